#include "Applications/Daxen/Interfaces/IDaxen.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"

#include <cmath>

namespace Kelvor {
namespace Daxen {

namespace {

// -1 (give or take rounding) asks to leave the resolution as it is; a value that is not a
// number at all cannot name a resolution either.
bool KeepsResolution(double requested)
{
    if (!std::isfinite(requested))
        return true;
    return requested >= -1.00001 && requested <= -0.99999;
}

} // namespace

SettingsCore IDaxen::PrepareFrameInfo(const SettingsCore& base, const SettingsCore& next)
{
    SettingsCore result(base);
    result.effects = next.effects;
    if (!KeepsResolution(next.passThrough.resolution))
        result.passThrough = next.passThrough;
    if (next.background)
        result.background = next.background->Clone();
    // A custom frame is set only by its own command, never carried into an application.
    result.customFrame = nullptr;
    return result;
}

SettingsCore IDaxen::PrepareFrameInfo(const SettingsCore& base, const EffectsSettings& effects)
{
    SettingsCore result(base);
    result.effects = effects;
    return result;
}

} // namespace Daxen
} // namespace Kelvor

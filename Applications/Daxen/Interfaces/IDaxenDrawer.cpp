/*
 * Default overloads that widen a request step by step, one effect to a list and a list to full
 * settings, until the pure virtual ApplyEffect does the work.
 */
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"

namespace Kelvor {
namespace Daxen {

IDaxenDrawer::ShapeFrameList
IDaxenDrawer::ApplyEffect(IDataVideoList& frames, EffectsSettings& effects, ApplyEffectMode mode)
{
    SettingsCore settings;
    // Works on a copy: changes made to these settings do not reach the caller's effects.
    settings.effects = effects;
    return ApplyEffect(frames, settings, mode);
}

IDaxenDrawer::ShapeFrameList IDaxenDrawer::ApplyEffect(IDataVideoList& frames,
                                                       SP<const IEffectSettings> settings,
                                                       ApplyEffectMode mode)
{
    // Named because a temporary cannot bind to the overload's non-const reference.
    EffectsSettings effects(settings);
    return ApplyEffect(frames, effects, mode);
}

bool IDaxenDrawer::ApplyStrokeEffect(const EffectsSettings& request,
                                     const std::map<std::string, int>& priorities)
{
    ApplyEffect(request, priorities);
    // ApplyEffect returns void, so only an override can report a dropped request.
    return true;
}

} // namespace Daxen
} // namespace Kelvor

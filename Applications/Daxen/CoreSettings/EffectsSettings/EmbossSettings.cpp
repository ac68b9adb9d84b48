// The parameters of Proc::SettingsEffectEmboss by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectEmboss {
namespace {

using P = Proc::SettingsEffectEmboss;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("X", &P::SetX, &P::GetX)
            ->Add("Y", &P::SetY, &P::GetY)
            ->Add("Colored", &P::SetColored, &P::GetColored);
    });

} // namespace
} // namespace initSettingsEffectEmboss

} // namespace Daxen
} // namespace Kelvor

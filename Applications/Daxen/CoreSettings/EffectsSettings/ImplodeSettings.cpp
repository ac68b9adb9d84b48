// The parameters of Proc::SettingsEffectImplode by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectImplode {
namespace {

using P = Proc::SettingsEffectImplode;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Strength", &P::SetStrength, &P::GetStrength)
            ->Add("Mode", &P::SetMode, &P::GetMode);
    });

} // namespace
} // namespace initSettingsEffectImplode

} // namespace Daxen
} // namespace Kelvor

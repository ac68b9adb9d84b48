// The parameters of Proc::SettingsEffectColoredGlass by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectColoredGlass {
namespace {

using P = Proc::SettingsEffectColoredGlass;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Color", &P::SetColor, &P::GetColor)->Add("Alpha", &P::SetAlpha, &P::GetAlpha);
    });

} // namespace
} // namespace initSettingsEffectColoredGlass

} // namespace Daxen
} // namespace Kelvor

// The parameters of Proc::SettingsEffectDirectionalAreaDeformation by name, registered while the
// library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectDirectionalAreaDeformation {
namespace {

using P = Proc::SettingsEffectDirectionalAreaDeformation;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Strength", &P::SetStrength, &P::GetStrength)
            ->Add("FromX", &P::SetFromX, &P::GetFromX)
            ->Add("FromY", &P::SetFromY, &P::GetFromY)
            ->Add("ToX", &P::SetToX, &P::GetToX)
            ->Add("ToY", &P::SetToY, &P::GetToY)
            ->Add("Size", &P::SetSize, &P::GetSize);
    });

} // namespace
} // namespace initSettingsEffectDirectionalAreaDeformation

} // namespace Daxen
} // namespace Kelvor

// The parameters of Proc::SettingsEffectRemoveBackground by name, registered while the library
// loads.
#include "Applications/Daxen/CoreSettings/EffectsSettings/RemoveBackgroundSettings.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectRemoveBackground {
namespace {

using P = Proc::SettingsEffectRemoveBackground;

// The alias P and this constant have internal scope here, while the two methods below reach the
// parameters through the reflection registry, not through these names.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Smooth", &P::SetSmooth, &P::GetSmooth)
            ->Add("Morph", &P::SetMorph, &P::GetMorph)
            ->Add("AdaptValue", &P::SetAdaptValue, &P::GetAdaptValue)
            ->Add("PositionX", &P::SetPositionX, &P::GetPositionX)
            ->Add("PositionY", &P::SetPositionY, &P::GetPositionY)
            ->Add("ScaleX", &P::SetScaleX, &P::GetScaleX)
            ->Add("ScaleY", &P::SetScaleY, &P::GetScaleY);
    });

} // namespace
} // namespace initSettingsEffectRemoveBackground

void RemoveBackgroundSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    // The parameters stored are the ones registered above, so one that is missing from that list
    // is not written.
    SerializeByReflection(serializer);
}

void RemoveBackgroundSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Goes through the same registration as Serialize, so a parameter added to the list is covered
    // in both directions.
    DeserializeByReflection(serializer);
}

} // namespace Daxen
} // namespace Kelvor

// The parameters of Proc::SettingsEffectImageBlender by name, registered while the library loads.
#include "Applications/Daxen/CoreSettings/EffectsSettings/BlendSettings.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectImageBlender {
namespace {

using P = Proc::SettingsEffectImageBlender;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        // These names serve as keys in the stored form, so renaming one would leave values stored
        // under the old name unread.
        meta.Add("PositionX", &P::SetPositionX, &P::GetPositionX)
            ->Add("PositionY", &P::SetPositionY, &P::GetPositionY)
            ->Add("Alpha", &P::SetAlpha, &P::GetAlpha);
    });

} // namespace
} // namespace initSettingsEffectImageBlender

// The plain two-input layer adds no stored form, so without this pair of overrides the blend
// parameters would be lost.
void BlendSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    SerializeByReflection(serializer);
}

// Reading starts from a copy of the current settings, so the unstored blend alpha mode keeps its
// value.
void BlendSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    DeserializeByReflection(serializer);
}

} // namespace Daxen
} // namespace Kelvor

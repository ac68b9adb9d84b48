// The parameters of Proc::SettingsEffectDeepRestorer by name, registered while the library loads.
#include "Applications/Daxen/CoreSettings/EffectsSettings/DeepRestorerSettings.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/NeuralSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectDeepRestorer {
namespace {

using P = Proc::SettingsEffectDeepRestorer;

// No parameter of this effect is registered, not even the inherited model path; its empty
// metaclass is registered all the same.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>&) {});

} // namespace
} // namespace initSettingsEffectDeepRestorer

void DeepRestorerSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    SerializeByReflection(serializer);
}

void DeepRestorerSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    DeserializeByReflection(serializer);
}

} // namespace Daxen
} // namespace Kelvor

// The parameters of Proc::SettingsEffectDeepRestorerEx by name, registered while the library loads.
#include "Applications/Daxen/CoreSettings/EffectsSettings/DeepRestorerExSettings.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"
#include "Platform/Proc/EffectSettings/NeuralSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectDeepRestorerEx {
namespace {

using P = Proc::SettingsEffectDeepRestorerEx;

// The overlaps are members of a base that holds the neural base virtually, so the
// properties reach them by a full dynamic cast. The inherited model path is not a
// parameter of this effect.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.AddBase("OverlapX", &Proc::BaseSettingsEffectDeepNeuralProcessor::SetOverlapX,
                     &Proc::BaseSettingsEffectDeepNeuralProcessor::GetOverlapX)
            ->AddBase("OverlapY", &Proc::BaseSettingsEffectDeepNeuralProcessor::SetOverlapY,
                      &Proc::BaseSettingsEffectDeepNeuralProcessor::GetOverlapY);
    });

} // namespace
} // namespace initSettingsEffectDeepRestorerEx

void DeepRestorerExSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    SerializeByReflection(serializer);
    CoreUtil::SerializerHelper::Serialize(serializer, GetTypedSettings().GetCropRect());
}

void DeepRestorerExSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    Proc::SettingsEffectDeepRestorerEx settings = GetTypedSettings();
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(serializer, settings);
    Proc::CropInfo cropRect(0, 0, 0, 0);
    CoreUtil::SerializerHelper::Deserialize(serializer, cropRect);
    settings.SetCropRect(cropRect);
    EffectSettings::Deserialize(serializer);
    GetTypedSettings() = settings;
}

} // namespace Daxen
} // namespace Kelvor

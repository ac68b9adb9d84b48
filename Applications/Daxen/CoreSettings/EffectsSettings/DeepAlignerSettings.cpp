// The parameters of Proc::SettingsEffectDeepAligner by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/NeuralSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectDeepAligner {
namespace {

using P = Proc::SettingsEffectDeepAligner;

// The model path is a member of the neural base: the property casts to that base, so it
// reads and writes the path of any neural settings object.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.AddBase("ModelPath", &Proc::BaseSettingsNeural::SetModelPath,
                     &Proc::BaseSettingsNeural::GetModelPath);
    });

} // namespace
} // namespace initSettingsEffectDeepAligner

} // namespace Daxen
} // namespace Kelvor

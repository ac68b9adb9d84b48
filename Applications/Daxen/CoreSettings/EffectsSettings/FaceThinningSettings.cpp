// The parameters of Proc::SettingsEffectFaceThinning by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <string>

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectFaceThinning {
namespace {

using P = Proc::SettingsEffectFaceThinning;

[[maybe_unused]] const bool Initialized = Reflection::RegisterMetaClass<P>(
    [](Reflection::MetaClass<P>& meta) { meta.Add("Strength", &P::SetStrength, &P::GetStrength); });

} // namespace
} // namespace initSettingsEffectFaceThinning

namespace {
// The key of the child under which the face-thinning effect settings store the face
// outline, beside the reflected strength; built after the registration above.
[[maybe_unused]] const std::string FACE_OUTLINE = "FACE_OUTLINE";
} // namespace

} // namespace Daxen
} // namespace Kelvor

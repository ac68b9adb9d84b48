// The parameters of Proc::SettingsEffectTexture by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <string>

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectTexture {
namespace {

using P = Proc::SettingsEffectTexture;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Alpha", &P::SetAlpha, &P::GetAlpha)
            ->Add("ResizeMode", &P::SetResizeMode, &P::GetResizeMode)
            ->Add("PosX", &P::SetPosX, &P::GetPosX)
            ->Add("PosY", &P::SetPosY, &P::GetPosY);
    });

} // namespace
} // namespace initSettingsEffectTexture

} // namespace Daxen
} // namespace Kelvor

namespace {
// Keys of the texture and of its folder in the texture's stored form, the two texts that the
// metaclass above does not cover; built after the registration, as this file's statics are
// built in order.
[[maybe_unused]] const std::string TEXTURE = "TEXTURE";
[[maybe_unused]] const std::string TEXTURE_FOLDER = "TEXTURE_FOLDER";
} // namespace

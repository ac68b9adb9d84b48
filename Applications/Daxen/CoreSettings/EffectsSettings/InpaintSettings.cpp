// The parameters of Proc::SettingsEffectInpaint by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectInpaint {
namespace {

using P = Proc::SettingsEffectInpaint;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("PatchSize", &P::SetPatchSize, &P::GetPatchSize)
            ->Add("LookupSize", &P::SetLookupSize, &P::GetLookupSize);
    });

} // namespace
} // namespace initSettingsEffectInpaint

} // namespace Daxen
} // namespace Kelvor

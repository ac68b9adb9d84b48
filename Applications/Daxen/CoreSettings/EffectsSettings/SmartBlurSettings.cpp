// The parameters of Proc::SettingsEffectSmartBlur by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectSmartBlur {
namespace {

using P = Proc::SettingsEffectSmartBlur;

// The lambda fills the metaclass with the luma parameters and then the same four for chroma.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        // The compiler cannot match a name's text to the member pointers beside it, so a chroma
        // name next to luma accessors would still compile; keep all three in step when adding or
        // reordering entries.
        meta.Add("LumaRadius", &P::SetLumaRadius, &P::GetLumaRadius)
            ->Add("LumaBlur", &P::SetLumaBlur, &P::GetLumaBlur)
            ->Add("LumaSharpen", &P::SetLumaSharpen, &P::GetLumaSharpen)
            ->Add("LumaThreshold", &P::SetLumaThreshold, &P::GetLumaThreshold)
            ->Add("ChromaRadius", &P::SetChromaRadius, &P::GetChromaRadius)
            ->Add("ChromaBlur", &P::SetChromaBlur, &P::GetChromaBlur)
            ->Add("ChromaSharpen", &P::SetChromaSharpen, &P::GetChromaSharpen)
            ->Add("ChromaThreshold", &P::SetChromaThreshold, &P::GetChromaThreshold);
    });

} // namespace
} // namespace initSettingsEffectSmartBlur

} // namespace Daxen
} // namespace Kelvor

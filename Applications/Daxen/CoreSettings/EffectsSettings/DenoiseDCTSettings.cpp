// The parameters of Proc::SettingsEffectDenoiseDCT by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectDenoiseDCT {
namespace {

using P = Proc::SettingsEffectDenoiseDCT;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("BlockSizeBits", &P::SetBlockSizeBits, &P::GetBlockSizeBits)
            ->Add("OverlapSize", &P::SetOverlapSize, &P::GetOverlapSize)
            ->Add("Sigma", &P::SetSigma, &P::GetSigma);
    });

} // namespace
} // namespace initSettingsEffectDenoiseDCT

} // namespace Daxen
} // namespace Kelvor

// The parameters of Proc::SettingsEffectBlackWhite by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectBlackWhite {
namespace {

using P = Proc::SettingsEffectBlackWhite;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Threshold", &P::SetThreshold, &P::GetThreshold)
            ->Add("Black", &P::SetBlack, &P::GetBlack)
            ->Add("White", &P::SetWhite, &P::GetWhite);
    });

} // namespace
} // namespace initSettingsEffectBlackWhite

} // namespace Daxen
} // namespace Kelvor

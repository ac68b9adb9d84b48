// The parameters of Proc::SettingsEffectColorChannelMixer by name, registered while the
// library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectColorChannelMixer {
namespace {

using P = Proc::SettingsEffectColorChannelMixer;

// The registration is a side effect of initialising this constant, so removing it as unused would
// leave the class without its named parameters.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        // The string and both accessors of an entry must carry the same two letters. The compiler
        // does not compare the string with the accessors, so an entry "RG" given SetGR and GetGR
        // would still build if the types agree, and would silently reach the wrong value.
        meta.Add("RR", &P::SetRR, &P::GetRR)
            ->Add("RG", &P::SetRG, &P::GetRG)
            ->Add("RB", &P::SetRB, &P::GetRB)
            ->Add("RA", &P::SetRA, &P::GetRA)
            ->Add("GR", &P::SetGR, &P::GetGR)
            ->Add("GG", &P::SetGG, &P::GetGG)
            ->Add("GB", &P::SetGB, &P::GetGB)
            ->Add("GA", &P::SetGA, &P::GetGA)
            ->Add("BR", &P::SetBR, &P::GetBR)
            ->Add("BG", &P::SetBG, &P::GetBG)
            ->Add("BB", &P::SetBB, &P::GetBB)
            ->Add("BA", &P::SetBA, &P::GetBA)
            ->Add("AR", &P::SetAR, &P::GetAR)
            ->Add("AG", &P::SetAG, &P::GetAG)
            ->Add("AB", &P::SetAB, &P::GetAB)
            ->Add("AA", &P::SetAA, &P::GetAA);
    });

} // namespace
} // namespace initSettingsEffectColorChannelMixer

} // namespace Daxen
} // namespace Kelvor

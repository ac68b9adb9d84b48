// The parameters of Proc::SettingsEffectSegmentation by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectSegmentation {
namespace {

using P = Proc::SettingsEffectSegmentation;

// The result is stored only to give the call a place in static initialization; the lambda captures
// nothing and fills in the metaclass it receives by reference.
[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        // Pointers to member functions need no object, so no P is created here; an instance comes
        // in only when a parameter is read or set.
        meta.Add("Algorithm", &P::SetAlgorithm, &P::GetAlgorithm)
            ->Add("Foreground", &P::SetForeground, &P::GetForeground)
            ->Add("Background", &P::SetBackground, &P::GetBackground)
            ->Add("Alpha", &P::SetAlpha, &P::GetAlpha)
            ->Add("Smooth", &P::SetSmooth, &P::GetSmooth)
            ->Add("KeepSelection", &P::SetKeepSelection, &P::GetKeepSelection)
            ->Add("ModelPath", &P::SetModelPath, &P::GetModelPath);
    });

} // namespace
} // namespace initSettingsEffectSegmentation

} // namespace Daxen
} // namespace Kelvor

// The parameters of Proc::SettingsEffectBlur by name, registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

namespace initSettingsEffectBlur {
namespace {

using P = Proc::SettingsEffectBlur;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("Algorithm", &P::SetAlgorithm, &P::GetAlgorithm)
            ->Add("KernelLength", &P::SetKernelLength, &P::GetKernelLength)
            ->Add("DevX", &P::SetDevX, &P::GetDevX)
            ->Add("DevY", &P::SetDevY, &P::GetDevY)
            ->Add("Iterations", &P::SetIterations, &P::GetIterations)
            ->Add("PlanesMask", &P::SetPlanesMask, &P::GetPlanesMask)
            ->Add("PixelFormat", &P::SetPixelFormat, &P::GetPixelFormat);
    });

} // namespace
} // namespace initSettingsEffectBlur

} // namespace Daxen
} // namespace Kelvor

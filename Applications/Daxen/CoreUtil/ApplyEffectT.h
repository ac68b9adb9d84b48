// CoreUtil::ApplyEffect<T>: runs the processing effect of one settings object on a frame, with
// the default implementation; for the engine's own conversions, crops, resizes and blends.
#pragma once

#include "Platform/Core/CoreManager.h"
#include "Platform/Core/PerformanceTimer.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Proc/ImplNames.h"

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// frame receives the result. Factory and effect failures propagate. The effect's statistics
// are fetched when a timer is given, and not used further.
template <class T>
void ApplyEffect(const T& settings, SP<Proc::IDataVideo>& frame, Core::PerformanceTimer* timer)
{
    const auto effect = Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
        settings.GetClassId(), Proc::ImplNames::DEFAULT);
    effect->SetSettings(settings);
    effect->Process(frame);
    if (timer)
        (void)effect->GetStatistics();
}

// The two-input form: second is the read-only second input (an alpha plane, an image to blend).
template <class T>
void ApplyEffect(const T& settings, SP<Proc::IDataVideo>& frame,
                 const SP<const Proc::IDataVideo>& second, Core::PerformanceTimer* timer)
{
    const auto effect = Core::CoreManager::Instance()->GetEffectFactory()->CreateTwoInputEffect(
        settings.GetClassId(), Proc::ImplNames::DEFAULT);
    effect->SetSettings(settings);
    effect->Process(frame, second);
    if (timer)
        (void)effect->GetStatistics();
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

// CoreUtil::ApplyEffect: runs one effect, described by its settings, on the frames of a step,
// choosing the implementation from the process-wide effect factory.
#pragma once

#include "Applications/Daxen/Helpers/IApplyEffectHelper.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Platform/Core/PerformanceTimer.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Proc/Effect.h"

namespace Kelvor {
namespace Daxen {

class SettingsCore;

namespace CoreUtil {

// Runs effect on frames: frames[0] is the picture and receives the result; a two-input effect
// takes frames[1] as its second input, a variable-input effect the whole list. The helper (may
// be null) prepares the frames before the run and reads the effect's results into core after
// it; extraEffect (may be null) runs on the result.
//
// A named implementation is run once and its failure passes unchanged. With
// Proc::ImplNames::DEFAULT every implementation the factory lists is tried in order until one
// succeeds; each attempt starts from the frames as they were passed in, and when all fail the
// first failure is rethrown with frames left as they were. None listed raises
// Proc::EffectException. A throw not derived from std::exception ends the attempts at once.
void ApplyEffect(IDaxenDrawer::IDataVideoList& frames, const IEffectSettings::ConstPtr& effect,
                 SettingsCore& core, const SP<Helpers::IApplyEffectHelper>& helper,
                 const SP<Core::IProgressController>& progress, Core::PerformanceTimer& timer,
                 const SP<Proc::IOneInputEffectVideo>& extraEffect);

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

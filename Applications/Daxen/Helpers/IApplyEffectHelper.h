// Helpers::IApplyEffectHelper: adapts the picture and the step's editing state to one
// processing effect and back, for one effect application.
//
// Call order for one effect:
//   1. PrepareEffect, once (frames: the picture, then the second input or null);
//   2. nothing more when the apply mode now holds HelperSettings::APPLY_SKIP_RUN;
//   3. CoreUtil::ApplyEffect, which calls PrepareFrames, runs the effect and calls
//      PostprocessEffect;
//   4. when that threw, CheckException with the error (it rethrows or translates it, or returns
//      and the application goes on as if the run succeeded);
//   5. for a one-input effect with APPLY_RUN_ON_MASK and a selection, a second ApplyEffect on
//      a copy of the current mask (PrepareFrames and PostprocessEffect run again);
//   6. unless stopped, Postprocess on the result, then ProcessShape when shapes are processed.
// A null helper is allowed wherever one is passed: then no hook runs. One thread at a time.
#pragma once

#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Applications/Daxen/Interfaces/IDaxenShape.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Platform/Core/Exception.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/Effect.h"

#include <exception>
#include <string>

namespace Kelvor {
namespace Daxen {

class SettingsCore;

namespace Helpers {

class IApplyEffectHelper : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IApplyEffectHelper);

    // The helper-factory key of the helper that only keeps the alpha plane aside:
    // "applyEffectAlphaHelper".
    static const std::string ALPHA_HELPER;

    ~IApplyEffectHelper() override = default;

    // May set HelperSettings::APPLY_SKIP_RUN in the effect's apply mode to skip the run.
    virtual void PrepareEffect(const IDaxenDrawer::IDataVideoList& frames,
                               IEffectSettings::Ptr effect, SettingsCore& core) const = 0;
    virtual void PrepareFrames(IDaxenDrawer::IDataVideoList& frames,
                               IEffectSettings::ConstPtr effect, const SettingsCore& core) = 0;
    virtual void Postprocess(SP<Proc::IDataVideo>& frame) = 0;
    virtual void PostprocessEffect(SettingsCore& core,
                                   const SP<Proc::IEffect>& processingEffect) = 0;
    virtual void ProcessShape(IDaxenShape& shapes, const SP<const Proc::IDataVideo>& frame,
                              IEffectSettings::Ptr effect) = 0;
    virtual void CheckException(Exception& e) const = 0;
    virtual void CheckException(std::exception& e) const = 0;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

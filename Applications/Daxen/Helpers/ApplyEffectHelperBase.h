// Helpers::ApplyEffectHelperBase: the root of the apply helpers; every hook does nothing and
// both CheckException forms rethrow, so an effect failure reaches the engine unchanged.
#pragma once

#include "Applications/Daxen/Helpers/IApplyEffectHelper.h"
#include "Platform/Core/PerformanceTimer.h"
#include "Platform/Core/RefCount.h"

namespace Kelvor {
namespace Daxen {

class IDaxenUndo;

namespace Helpers {

class ApplyEffectHelperBase : public virtual IApplyEffectHelper, public RefCountImpl {
public:
    // Both are the owner's objects, kept by reference: the helper sees the owner's current
    // undo store and must not outlive its owner.
    ApplyEffectHelperBase(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);

    void PrepareEffect(const IDaxenDrawer::IDataVideoList& frames, IEffectSettings::Ptr effect,
                       SettingsCore& core) const override;
    void PrepareFrames(IDaxenDrawer::IDataVideoList& frames, IEffectSettings::ConstPtr effect,
                       const SettingsCore& core) override;
    void Postprocess(SP<Proc::IDataVideo>& frame) override;
    void PostprocessEffect(SettingsCore& core, const SP<Proc::IEffect>& processingEffect) override;
    void ProcessShape(IDaxenShape& shapes, const SP<const Proc::IDataVideo>& frame,
                      IEffectSettings::Ptr effect) override;
    // Must be called while the exception is being handled: both rethrow it.
    void CheckException(Exception& e) const override;
    void CheckException(std::exception& e) const override;

protected:
    ~ApplyEffectHelperBase() override = default;

    Core::PerformanceTimer& m_timer;
    SP<IDaxenUndo>& m_undo;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

// Helpers::ApplyEffectHelper: the general apply helper: marks the effect's apply mode, keeps the
// alpha plane aside, halves frames larger than the effect's limits before the run and brings
// the result back to the size it had.
#pragma once

#include "Applications/Daxen/CoreSettings/HelperSettings.h"
#include "Applications/Daxen/Helpers/AlphaHelper.h"
#include "Platform/Conf/FrameInfo.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class ApplyEffectHelper : public AlphaHelper {
public:
    // APPLY_RUN_ON_MASK | APPLY_NO_ALPHA_SAVE: the effect also runs on the mask, and the alpha
    // plane is neither saved nor restored around it.
    static constexpr HelperSettings::ApplySettings s_applyWithMask_alphaStop =
        HelperSettings::APPLY_RUN_ON_MASK | HelperSettings::APPLY_NO_ALPHA_SAVE;

    static SP<IApplyEffectHelper> Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo,
                                         HelperSettings::ApplySettings applySettings);
    ApplyEffectHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo,
                      HelperSettings::ApplySettings applySettings);

    // ORs the helper's value into the effect's apply mode, where the step keeps it.
    void PrepareEffect(const IDaxenDrawer::IDataVideoList& frames, IEffectSettings::Ptr effect,
                       SettingsCore& core) const override;
    // Saves the alpha of the first frame (unless APPLY_NO_ALPHA_SAVE) and halves it until it
    // fits the effect's maximum width and height.
    void PrepareFrames(IDaxenDrawer::IDataVideoList& frames, IEffectSettings::ConstPtr effect,
                       const SettingsCore& core) override;
    // Enlarges a reduced result to its size before the reduction, then restores the alpha.
    void Postprocess(SP<Proc::IDataVideo>& frame) override;

    HelperSettings::ApplySettings GetApplySettings() const { return m_applySettings; }
    // All zero while no frame was reduced.
    const Conf::FrameInfo& GetSizeBeforeReduction() const { return m_sizeBeforeReduction; }

    // The first of side, side / 2, side / 4, ... that is at most limit.
    static std::uint32_t HalveToFit(std::uint32_t side, std::uint32_t limit);

protected:
    ~ApplyEffectHelper() override = default;

    void AddApplySettings(IEffectSettings& effect) const;
    // Resizes frame in place to exactly width x height with the given pixel aspect.
    void Resize(SP<Proc::IDataVideo>& frame, std::uint32_t width, std::uint32_t height,
                std::int32_t aspectX, std::int32_t aspectY) const;

    const HelperSettings::ApplySettings m_applySettings;
    Conf::FrameInfo m_sizeBeforeReduction{0, 0, 0, 0};
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

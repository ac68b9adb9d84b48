/*
 * Wraps an effect's run: its mode flags are set, the first frame's alpha is put aside and the
 * frame halved to the effect's limits, and afterwards the result is enlarged and gets its alpha
 * back. The saved alpha and m_sizeBeforeReduction carry the state from PrepareFrames to
 * Postprocess, so both must be called on the same helper, in that order.
 */
#include "Applications/Daxen/Helpers/ApplyEffectHelper.h"

#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

// Before C++17 a static constexpr member that is bound to a reference needs this definition
// outside the class to link.
constexpr HelperSettings::ApplySettings ApplyEffectHelper::s_applyWithMask_alphaStop;

SP<IApplyEffectHelper> ApplyEffectHelper::Create(Core::PerformanceTimer& timer,
                                                 SP<IDaxenUndo>& undo,
                                                 HelperSettings::ApplySettings applySettings)
{
    return MakeSP<ApplyEffectHelper>(timer, undo, applySettings);
}

ApplyEffectHelper::ApplyEffectHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo,
                                     HelperSettings::ApplySettings applySettings)
    : AlphaHelper(timer, undo), m_applySettings(applySettings)
{
}

void ApplyEffectHelper::AddApplySettings(IEffectSettings& effect) const
{
    // OR rather than assignment, so flags already set on the effect survive.
    effect.HelperSetting().applyMode |= m_applySettings;
}

void ApplyEffectHelper::PrepareEffect(const IDaxenDrawer::IDataVideoList&,
                                      IEffectSettings::Ptr effect, SettingsCore&) const
{
    if (effect)
        AddApplySettings(*effect);
}

std::uint32_t ApplyEffectHelper::HalveToFit(std::uint32_t side, std::uint32_t limit)
{
    // With side 5000 and limit 2048 this goes 5000, 2500, 1250; a side equal to the limit stays as
    // it is.
    while (side > limit)
        side >>= 1;
    return side;
}

void ApplyEffectHelper::Resize(SP<Proc::IDataVideo>& frame, std::uint32_t width,
                               std::uint32_t height, std::int32_t aspectX,
                               std::int32_t aspectY) const
{
    Proc::SettingsResizer settings;
    settings.SetFrameSizeMode(4);
    settings.SetMode(Proc::SettingsResizer::ResizeMode(1));
    settings.SetWidth(width);
    settings.SetHeight(height);
    settings.SetAspectX(static_cast<unsigned>(aspectX));
    settings.SetAspectY(static_cast<unsigned>(aspectY));
    // Halving can give an odd side (5002 becomes 2501), and the size restored later may be odd
    // too, so both must be accepted exactly.
    settings.SetOddWidthAllowed(true);
    settings.SetOddHeightAllowed(true);
    settings.SetMethod(Proc::SettingsResizer::ResizeMethods(2));
    CoreUtil::ApplyEffect(settings, frame, &m_timer);
}

void ApplyEffectHelper::PrepareFrames(IDaxenDrawer::IDataVideoList& frames,
                                      IEffectSettings::ConstPtr effect, const SettingsCore&)
{
    if (frames.empty() || !frames[0])
        return;
    // The alpha is saved before the reduction, so the saved plane has the full size that
    // Postprocess returns to.
    if (!(m_applySettings & HelperSettings::APPLY_NO_ALPHA_SAVE))
        SaveAlpha(frames[0]);
    if (!effect)
        return;

    const HelperSettings& helper = effect->GetHelperSettings();
    const Conf::FrameInfo info = frames[0]->GetFrameInfo();
    const auto width = static_cast<std::uint32_t>(info.width);
    const auto height = static_cast<std::uint32_t>(info.height);
    if (width <= helper.GetWidthLimit() && height <= helper.GetHeightLimit())
        return;

    // Marks the frame as reduced: the aspect of 1:1 keeps this value different from the all-zero
    // one that Postprocess tests for.
    m_sizeBeforeReduction = Conf::FrameInfo(info.width, info.height, 1, 1);
    // The sides are halved independently, so the proportions may change.
    Resize(frames[0], HalveToFit(width, helper.GetWidthLimit()),
           HalveToFit(height, helper.GetHeightLimit()), info.aspectX, info.aspectY);
}

void ApplyEffectHelper::Postprocess(SP<Proc::IDataVideo>& frame)
{
    if (!frame)
        return;
    if (m_sizeBeforeReduction != Conf::FrameInfo(0, 0, 0, 0))
        Resize(frame, static_cast<std::uint32_t>(m_sizeBeforeReduction.width),
               static_cast<std::uint32_t>(m_sizeBeforeReduction.height), 1, 1);
    // Comes after the enlargement because the saved alpha only goes back into a frame of its own
    // size.
    RestoreAlpha(frame);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

// The painter base: defaults, statistics and the working-mask source.
#include "Applications/Daxen/Painters/Impl.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Proc/DataVideoFF.h"

#include <limits>
#include <stdexcept>

namespace Kelvor {
namespace Daxen {
namespace Painters {

// The order of the members in the class matters: startStep is read through undo, and frame is
// taken from startStep, so undo must be declared before startStep and startStep before frame.
DaxenPainterImpl::DaxenPainterImpl(const IDaxenPainter::Initializer& init)
    : timer(Core::PerformanceTimer::Create()), drawer(init.drawer), undo(init.undo),
      statisticSettings(init.settings->GetStatisticSettings()),
      startStep(undo->GetStepSnapshot(CURRENT_STEP)), frame(startStep.frame)
{
}

IDaxenDrawer::PaintPatch DaxenPainterImpl::PaintXY(int /*x*/, int /*y*/)
{
    DAXEN_THROW(std::runtime_error("not implemented"));
}

SP<Proc::IDataVideo> DaxenPainterImpl::GetVideo(bool /*drawColour*/) const
{
    DAXEN_THROW(std::runtime_error("not implemented"));
}

Core::Property DaxenPainterImpl::GetStatistic() const
{
    // The totals go in as raw microseconds, while the two times below are divided by 1e6 into
    // seconds: a paintingTime of 2500000 is reported as 2.5.
    Core::Property statistic = Core::MakeStatistics("GetStatistic", totalTime, totalCount);
    statistic["Painting time"].SetDouble(double(paintingTime) / 1e6);
    statistic["Painted count"].SetInt64(std::int64_t(paintedCount));
    statistic["Patching time"].SetDouble(double(patchingTime) / 1e6);
    statistic["Patched count"].SetInt64(std::int64_t(patchedCount));
    return statistic;
}

SP<Proc::IDataVideo> DaxenPainterImpl::CreateAlpha(bool fresh) const
{
    // A missing mask falls through to the empty one. The copy is deep because a painter writes
    // into its working mask, and the mask stored in the history must keep its pixels.
    if (!fresh)
        if (const SP<Proc::IDataVideo> mask = undo->GetMask(CURRENT_STEP))
            return mask->Copy(Proc::IDataVideo::COPY_DEEP);
    return drawer.CreateEmptyMask();
}

SP<Proc::IDataVideo> DaxenPainterImpl::EmptyStartMask() const
{
    // Takes its size from the start picture, not from the drawer as CreateAlpha does, so it still
    // matches frame if the current picture has changed size since.
    const SP<Proc::IDataVideo> mask =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, frame->GetFrameInfo());
    mask->FillPlane(0, 0);
    return mask;
}

SP<Proc::IDataVideo> DaxenPainterImpl::AppliedPicture(const IDaxenDrawer::IDataVideoList& frames,
                                                      const EffectsSettings& effects)
{
    // A null first frame counts as no picture, just like an empty list.
    if (!frames.empty() && frames.front())
        return frames.front();
    // Builds the list for the message, such as "a, b"; null effects are skipped, and the separator
    // is added only once something precedes it.
    std::string ids;
    for (const SP<IEffectSettings>& effect : effects.effects)
        if (effect)
            ids += (ids.empty() ? "" : ", ") + effect->GetEffectSettings().GetClassId();
    DAXEN_THROW(DaxenException("the effects " + ids + " make no picture"));
}

MaskInfo DaxenPainterImpl::PaintedMaskInfo(const Proc::CropInfo& rect,
                                           const SP<const ISettingsPainter>& settings)
{
    MaskInfo info;
    info.SetRect(rect);
    info.infoEx = MaskInfo::MaskInfoEx(settings, Blender::IBlender::Initializer::Palette());
    return info;
}

Proc::Geometry::Point<int> DaxenPainterImpl::OutlinePoint(int x, int y)
{
    // Adding 1 to the largest int would be signed overflow, which is undefined, so that value is
    // passed through: 0 becomes 1, 2147483647 stays.
    const auto shifted = [](int v) { return v < std::numeric_limits<int>::max() ? v + 1 : v; };
    return Proc::Geometry::Point<int>(shifted(x), shifted(y));
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor

// The refine brush and its matting job.
#include "Applications/Daxen/Painters/SelBrushRefineRemoveBackground.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/InfoTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeType.h"
#include "Applications/Daxen/Interfaces/IDrawerEventHandler.h"
#include "Applications/Daxen/Interfaces/IPainterJobs.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Painters/MaskRebase.h"
#include "Applications/Daxen/Painters/RefineBase.h"
#include "Applications/Daxen/Painters/Settings/StrokeAction.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace Painters {

namespace {

// The line the frame event of a stroke without a matting result names.
constexpr std::int32_t NO_RESULT_LINE = 166;
// The refine brush's edge mark, and what the matting effect reads as unknown.
constexpr std::uint8_t REFINE_EDGE = 92;
constexpr std::uint8_t UNKNOWN = 128;

// A view of frame narrowed to rect, sharing its pixels.
SP<Proc::IDataVideo> Region(const SP<Proc::IDataVideo>& frame, const Proc::CropInfo& rect)
{
    SP<Proc::IDataVideo> region = frame->Copy(Proc::IDataVideo::COPY_SHARED);
    region->Crop(int(rect.left), int(rect.top), int(rect.Width()), int(rect.Height()));
    return region;
}

// A deep copy of mask, or an empty mask of the picture's size for none.
SP<Proc::IDataVideo> CopyOrEmpty(const SP<Proc::IDataVideo>& mask,
                                 const SP<Proc::IDataVideo>& picture)
{
    if (mask)
        return mask->Copy(Proc::IDataVideo::COPY_DEEP);
    SP<Proc::IDataVideo> empty = Proc::DataVideoFF::Create(PIX_FMT_GRAY8, picture->GetFrameInfo());
    empty->FillPlane(0, 0);
    return empty;
}

std::vector<std::int32_t> LassoIndices(const std::vector<ShapeInfo>& lassos)
{
    std::vector<std::int32_t> indices;
    for (const ShapeInfo& lasso : lassos)
        if (lasso)
            indices.push_back(lasso->GetIndex());
    return indices;
}

// One stroke's matting and commit, on the painter worker. Every member is a reference of its
// own; mask info shares the painter settings.
struct RefineJob {
    SP<Proc::IDataVideo> strokes;
    SP<Proc::IDataVideo> base;
    SP<IDaxenUndo> undo;
    SP<Core::IProgressController> progress;
    MaskInfo maskInfo;
    // The lassos active when the stroke ended, hidden by its commit if they still are.
    std::vector<std::int32_t> lassos;
    // The history's mask when the stroke began (shared; the history never writes into it). A
    // step and mask index would not do: an undo and a new commit give the same pair.
    SP<Proc::IDataVideo> selectionAtStart;
    // The action of its error events, as of every stroke command of the tool.
    std::string action;

    void operator()(IPainterJobs::IContext& context) const
    {
        try {
            Run(context);
        } catch (...) {
            LOG(ERROR) << "A refine stroke failed: "
                       << boost::current_exception_diagnostic_information();
            context.ReportCurrentFailure(action);
            SendFrameEvent();
        }
    }

private:
    void Run(IPainterJobs::IContext& context) const
    {
        SP<Proc::IVarInputEffectVideo> matting =
            Core::CoreManager::Instance()->GetEffectFactory()->CreateVarInputEffect(
                Proc::SettingsEffectMatting::CLASS_ID, Proc::ImplNames::DEFAULT);
        if (const SP<Core::IProgressController> controller = context.Progress(progress))
            matting->SetProgressController(controller);

        SP<Proc::IDataVideo> picture;
        SP<Proc::IDataVideo> start;
        SP<Proc::IDataVideo> seen;
        context.WithHistory([&] {
            picture = undo->GetVideo(CURRENT_STEP);
            seen = undo->GetMask(CURRENT_STEP);
            start = CopyOrEmpty(Base(seen), picture);
        });

        SP<Proc::IDataVideo> merged = start->Copy(Proc::IDataVideo::COPY_DEEP);
        const Proc::CropInfo R = MergeStrokes(merged);
        SP<Proc::IDataVideo> result;
        if (!R.IsEmpty()) {
            const SP<Proc::IDataVideo> mergedView = Region(merged, R);
            MarkUnknown(mergedView);
            result = matting->Process({Region(start, R), mergedView, Region(picture, R)});
        }
        if (!result) {
            context.WithHistory([&] { HideLassos(); });
            SendFrameEvent();
            return;
        }
        context.WithHistory([&] {
            // An undo or another commit since the matting began: the result goes onto the mask
            // as it is now, so that nothing committed meanwhile is lost.
            const SP<Proc::IDataVideo> now = undo->GetMask(CURRENT_STEP);
            const SP<Proc::IDataVideo> out =
                SameMask(now, seen) ? start : CopyOrEmpty(now, picture);
            Proc::CopyDataVideo(*result, *out, int(R.left), int(R.top));
            const RAII::CommittedUndoTransaction transaction(undo->GetTransactionManager());
            HideLassos();
            undo->AddMask(out, maskInfo);
        });
    }

    // The mask the stroke refines: its own base unless the history's mask (current) moved
    // since the stroke began, then that mask. Under the gate.
    SP<Proc::IDataVideo> Base(const SP<Proc::IDataVideo>& current) const
    {
        return SameMask(current, selectionAtStart) ? base : current;
    }

    // Copies every stroke pixel into merged; the rectangle of those pixels.
    Proc::CropInfo MergeStrokes(const SP<Proc::IDataVideo>& merged) const
    {
        Proc::CropInfo R(0xFFFFFFFF, 0, 0xFFFFFFFF, 0);
        const Proc::ConstPlaneView from =
            static_cast<const Proc::IDataVideo&>(*strokes).GetPlane(0);
        Proc::PlaneView to = merged->GetPlane(0);
        const std::int32_t width = std::min(from.GetWidth(), to.GetWidth());
        const std::int32_t height = std::min(from.GetHeight(), to.GetHeight());
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint8_t* stroke = from.GetData() + std::int64_t(y) * from.GetPitch();
            std::uint8_t* row = to.GetData() + std::int64_t(y) * to.GetPitch();
            for (std::int32_t x = 0; x < width; ++x)
                if (stroke[x] != 0) {
                    row[x] = stroke[x];
                    R.Apart(std::uint32_t(x), std::uint32_t(y));
                }
        }
        return R;
    }

    static void MarkUnknown(const SP<Proc::IDataVideo>& view)
    {
        Proc::PlaneView plane = view->GetPlane(0);
        for (std::int32_t y = 0; y < plane.GetHeight(); ++y) {
            std::uint8_t* row = plane.GetData() + std::int64_t(y) * plane.GetPitch();
            std::replace(row, row + plane.GetWidth(), REFINE_EDGE, UNKNOWN);
        }
    }

    // Under the gate.
    void HideLassos() const
    {
        std::vector<ShapeInfo> still;
        for (const ShapeInfo& lasso : undo->GetShapeActiveItems(ShapeType::LASSO))
            if (lasso && std::find(lassos.begin(), lassos.end(), lasso->GetIndex()) != lassos.end())
                still.push_back(lasso);
        Painters::HideLassos(*undo, still);
    }

    void SendFrameEvent() const
    {
        try {
            const IDrawerEventHandler::DrawerEventFrame event(
                IDrawerEventHandler::REASON_ADD,
                IDrawerEventHandler::DrawerEvent(
                    DaxenPainterSelBrushRefineRemoveBackground::SOURCE_FILE, NO_RESULT_LINE));
            undo->PerformForEachEventHandler(
                [&event](IDrawerEventHandler& handler) { handler.HandleFrame(event); });
        } catch (...) {
            LOG(ERROR) << "A drawer handler failed on a refine stroke's frame event: "
                       << boost::current_exception_diagnostic_information();
        }
    }
};

// Without an engine the job runs where the stroke ends, with no gate to take.
class CallerContext final : public IPainterJobs::IContext {
public:
    void WithHistory(const std::function<void()>& change) override { change(); }
    void ReportCurrentFailure(const std::string& action) noexcept override
    {
        LOG(ERROR) << "A refine stroke failed (" << action
                   << "): " << boost::current_exception_diagnostic_information();
    }
    SP<Core::IProgressController> Progress(const SP<Core::IProgressController>& host) override
    {
        return host;
    }
};

} // namespace

const char* const DaxenPainterSelBrushRefineRemoveBackground::SOURCE_FILE =
    "Applications/Daxen/Painters/SelBrushRefineRemoveBackground";

IDaxenPainter*
DaxenPainterSelBrushRefineRemoveBackground::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterSelBrushRefineRemoveBackground(init);
}

DaxenPainterSelBrushRefineRemoveBackground::DaxenPainterSelBrushRefineRemoveBackground(
    const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterSelBrush(init, true),
      refineBlender(init.blendersFactory->CreateBlender(RefineBlenderSettings())),
      progressController(init.progressController), jobs(init.jobs)
{
}

void DaxenPainterSelBrushRefineRemoveBackground::Start(int /*x*/, int /*y*/)
{
    // The selection the painter started from, of its picture's size.
    if (startStep.mask)
        base = startStep.mask->Copy(Proc::IDataVideo::COPY_DEEP);
    if (PrepareRefineBase(drawer, *undo, base, changedRect, settings->GetClassId()))
        statisticSettings.name.clear();
}

IDaxenDrawer::PaintPatch
DaxenPainterSelBrushRefineRemoveBackground::GetPatch(const Proc::CropInfo& rect,
                                                     bool /*drawColour*/) const
{
    if (rect.left >= rect.right)
        return {};
    ++totalCount;
    ++patchedCount;
    const Proc::CropInfo local(0, rect.Width(), 0, rect.Height());
    SP<Proc::IDataVideo> over;
    if (overlay) {
        over = overlay->Copy(Proc::IDataVideo::COPY_SHARED);
        over->Crop(int(rect.left) - overlayX, int(rect.top) - overlayY, int(rect.Width()),
                   int(rect.Height()));
    }
    SP<Proc::IDataVideo> shown = Region(frame, rect);
    if (base)
        shown = refineBlender->Process(shown, Region(base, rect), local, over, true, 0, 0);
    return {blender->Process(shown, Region(alpha, rect), local, over, true, 0, 0), rect};
}

SP<Proc::IDataVideo> DaxenPainterSelBrushRefineRemoveBackground::GetVideo(bool drawColour) const
{
    const Conf::FrameInfo& info = frame->GetFrameInfo();
    return GetPatch(Proc::CropInfo(0, std::uint32_t(info.width), 0, std::uint32_t(info.height)),
                    drawColour)
        .video;
}

void DaxenPainterSelBrushRefineRemoveBackground::Save(bool force)
{
    if (!changed && !force)
        return;
    if (FixTransparency(true))
        return;
    MaskInfo maskInfo;
    maskInfo.SetRect(changedRect);
    maskInfo.infoEx = MaskInfo::MaskInfoEx(settings, RefineBlenderSettings());
    const std::vector<ShapeInfo> lassos = drawer.GetShapeActiveItems(ShapeType::LASSO);

    if (!changed) {
        // The base alone, put onto the history's mask as it is now when a commit landed since
        // the stroke began.
        SP<Proc::IDataVideo> committed = base;
        const SP<Proc::IDataVideo> current = undo->GetMask(CURRENT_STEP);
        Proc::CropInfo rebasedRect = Proc::CropInfo::Empty();
        if (base && !SameMask(current, selectionAtStart))
            if (const SP<Proc::IDataVideo> rebased =
                    Rebase(base, selectionAtStart, current, rebasedRect)) {
                committed = rebased;
                maskInfo.SetRect(rebasedRect);
            }
        const RAII::CommittedUndoTransaction transaction(undo->GetTransactionManager());
        Painters::HideLassos(*undo, lassos);
        undo->AddMask(committed, maskInfo);
        return;
    }
    RefineJob job{alpha,
                  base,
                  undo,
                  progressController,
                  std::move(maskInfo),
                  LassoIndices(lassos),
                  selectionAtStart,
                  StrokeAction(*settings)};
    if (jobs) {
        jobs->Post(std::move(job));
    } else {
        CallerContext context;
        job(context);
    }
    ++totalCount;
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor

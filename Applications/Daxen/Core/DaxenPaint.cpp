// Painting: the tool and brush of the next stroke, the stroke itself, and the mask queries
// around it. The painter of a stroke is reached under painterMutex: an effect paint may run it
// on the apply threads while the host's thread goes on.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/Core/Blender/BlenderCreators.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreUtil/AlphaPlane.h"
#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Applications/Daxen/CoreUtil/DaxenBrush.h"
#include "Applications/Daxen/CoreUtil/MaskRegion.h"
#include "Applications/Daxen/CoreUtil/PaintLasso.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Helpers/AlphaHelper.h"
#include "Applications/Daxen/Helpers/StatisticsHelper.h"
#include "Applications/Daxen/Painters/Impl.h"
#include "Applications/Daxen/Painters/Settings/StrokeAction.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/ScopedFunctionCall.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/PixFmtDescription.h"

#include <boost/bind/bind.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace Kelvor {
namespace Daxen {

namespace {

// Runs one paint stroke at a time, from start to stop, and answers questions about the picture and
// mask of the current step. The tool, brush and starting mask are set beforehand; a start hands
// them to a new painter, which the later commands drive until a stop saves or drops it. Stroke
// commands take the stroke lock first, and a save then takes the history gate, in that order. Mask
// commands that need no painter take the gate alone and write to the undo history directly.
// Patches and preview frames pass through frameOut before the host gets them.
const char* const PAINT_SOURCE = "Applications/Daxen/Core/DaxenPaint";

using Params = std::map<std::string, std::string>;

// Either coordinate at MAX_POS: the host gives no point, so no paint step is made for it.
bool IsNoPoint(int x, int y)
{
    return x == IDaxenDrawerPainter::MAX_POS || y == IDaxenDrawerPainter::MAX_POS;
}

// Gives 640x480 for a frame 640 wide and 480 high; a refusal message sets two of these against
// each other.
std::string SizeText(const Conf::FrameInfo& info)
{
    return std::to_string(info.width) + "x" + std::to_string(info.height);
}

// A pixel of the colour picker: its byte count, whether its fourth byte is padding, and how its
// little-endian word reads as a colour.
struct PipetteRow {
    PixFmt format;
    // Both the step from one pixel to the next and the number of bytes read into the word: with 3,
    // the word's top byte stays 0.
    int bytes;
    // Also true for the three-byte formats, which have no fourth byte at all; Pipette then sets
    // the alpha to 255 whatever the word held.
    bool opaque;
    Proc::Color (*convert)(std::uint32_t);
};

// This and the three functions after it give the picker's table plain functions of one signature,
// so that a row can hold the conversion as a pointer.
Proc::Color FromRGBA(std::uint32_t word)
{
    return Proc::Color::FromRGBA(word);
}
Proc::Color FromBGRA(std::uint32_t word)
{
    return Proc::Color::FromBGRA(word);
}
Proc::Color FromARGB(std::uint32_t word)
{
    return Proc::Color::FromARGB(word);
}
Proc::Color FromABGR(std::uint32_t word)
{
    return Proc::Color::FromABGR(word);
}

} // namespace

// --- Tool and brush ---

void DaxenImpl::SetBrush(const SettingsBrush& settings)
{
    // Stamp and record go in by one Set, so they belong to the same settings. The record is a
    // copy: later changes to the caller's settings do not reach it.
    brush.Set({CoreUtil::DaxenBrush::Create(settings), MakeSP<SettingsBrush>(settings)});
}

void DaxenImpl::SetBrush(const SP<Proc::IDataVideo>& stamp)
{
    // Made before the update, so a stamp that cannot be created leaves the held brush as it was.
    // After the swap this variable owns the old stamp and releases it once Update has returned.
    SP<IDaxenBrush> next = CoreUtil::DaxenBrush::Create(stamp);
    // The record stays that of the last brush made from settings: the session keeps it.
    brush.Update([&next](ToolBrush& held) { std::swap(held.stamp, next); });
}

// Hands out a reference into what Answer gives. The stroke code does not use it; it takes its own
// shared pointer through Read, which stays valid when another brush is set.
const SP<IDaxenBrush>& DaxenImpl::GetBrush() const
{
    return brush.Answer().stamp;
}

// Only prepares the next PaintStart: a stroke already running keeps the tool in strokeSettings. A
// null mask skips the check and clears a starting mask set earlier.
void DaxenImpl::PaintInit(const SP<const ISettingsPainter>& settings, SP<Proc::IDataVideo> mask)
{
    const std::lock_guard<std::recursive_mutex> lock(painterMutex);
    // A starting mask of another size or kind would send the painters past its rows and past
    // the picture's; it is refused, and the tool and mask held stay as they were.
    if (mask) {
        // Measured against the current step at this moment.
        const std::string mismatch = MaskMismatch(*mask, undo->GetVideoInfo(CURRENT_STEP));
        if (!mismatch.empty())
            DAXEN_THROW(DaxenException(DAXEN_ERROR_MASK_SIZE,
                                       "the starting mask of the stroke is refused: " + mismatch));
    }
    painterSettings.Set(settings);
    paintMask = std::move(mask);
}

SP<const SettingsBrush> DaxenImpl::GetBrushSettings() const
{
    return brush.Read([](const ToolBrush& held) { return SP<const SettingsBrush>(held.settings); });
}

const SP<const ISettingsPainter>& DaxenImpl::GetPaintSettings() const
{
    return painterSettings.Answer();
}

// Moves the brush held now into the running stroke. Each paint step, effect paint and stop calls
// it under the stroke lock before it uses the painter, so a brush set in the middle of a stroke
// counts from the next step and not halfway through one.
void DaxenImpl::FollowBrush()
{
    strokeBrush = brush.Read([](const ToolBrush& held) { return held.stamp; });
}

// --- Stroke ---

IDaxenDrawer::PaintPatch DaxenImpl::PaintStart(int x, int y)
{
    // Taken before the stroke lock, as in the other stroke commands, so it is let go last.
    const CommandHold alive(*this);
    // The tool this start reads, for its report too.
    SP<const ISettingsPainter> tool;
    try {
        const auto lock = LockStroke();
        // Tool and stamp are read and checked before the open stroke is touched: a start refused
        // for lack of either leaves that stroke running.
        tool = painterSettings.Get();
        SP<IDaxenBrush> stamp = brush.Read([](const ToolBrush& held) { return held.stamp; });
        if (!tool)
            DAXEN_THROW(DaxenException("a stroke cannot start without a tool: PaintInit has "
                                       "given no painter settings"));
        if (!stamp)
            DAXEN_THROW(DaxenException("a stroke cannot start without a brush: SetBrush has "
                                       "given none"));
        if (painter) {
            // The stroke left open ends here, saved or not: one whose save fails is not kept
            // to fail every later start.
            const Core::ScopedFunctionCall drop([this] { DropStroke(); });
            // Previews end before the gate is taken for the save. At the end of this block the
            // gate is released first and the old stroke is dropped after it.
            EndStrokePreviews();
            const CoreUtil::HistoryGate::Hold writer(historyGate);
            painter->Save(false);
        }
        // A stroke must not take back the host's stop of a running application.
        if (!processing.load())
            stopRequested.store(false);
        TakeReportFileName();
        const bool noStartPoint = IsNoPoint(x, y);
        // The initializer below gets this member and not the local stamp; FollowBrush later
        // changes the same member.
        strokeBrush = std::move(stamp);
        SP<Core::IProgressController> progress = InnerProgress();
        const IDaxenPainter::Initializer init{
            tool,      strokeBrush, undo,       *this,        blendersFactory,
            paintMask, progress,    paintCache, noStartPoint, &painterJobs};
        painter.reset(Painters::DaxenPainterImpl::Create(init));
        strokeSettings = tool;
        // A stroke that failed to start is no stroke: a later stop must not save it.
        Core::ScopedFunctionCall dropUnstarted([this] { DropStroke(); });
        painter->Start(x, y);
        // Cleared only after Start has returned. If Create or Start throws, the starting mask is
        // still there for another try; after that it belongs to this stroke and must not begin the
        // next one too.
        paintMask = nullptr;
        // Without a start point the stroke is open but nothing is painted yet, and the host gets
        // an empty patch.
        PaintPatch patch = noStartPoint ? PaintPatch() : painter->PaintXY(x, y);
        patch.video = frameOut.Process(patch.video);
        // Past this line the stroke stays open. A throw before it, even from frameOut, still drops
        // the painter.
        dropUnstarted.Release();
        return patch;
    } catch (...) {
        // The tool is null here when the lock or the read of the settings failed, or when none was
        // set, so both arguments may be null.
        ReportPaintFailure("PaintStart error", tool ? &tool->GetStatisticSettings() : nullptr,
                           tool.get());
        throw;
    }
}

// Without an open stroke this is no error: the answer is an empty patch, and the brush is not
// followed either.
IDaxenDrawer::PaintPatch DaxenImpl::Paint(int x, int y)
{
    const CommandHold alive(*this);
    const auto lock = LockStroke();
    if (!painter || IsNoPoint(x, y))
        return {};
    FollowBrush();
    PaintPatch patch = painter->PaintXY(x, y);
    patch.video = frameOut.Process(patch.video);
    return patch;
}

// Picks one of three ways: background removal runs here under the lock and reports foreground
// frames; deep enhance that is not synchronous moves to the apply threads; everything else runs
// PaintImpl on this thread. Without an open stroke it returns before any of them.
void DaxenImpl::Paint(const EffectsSettings& effects, bool flag)
{
    const CommandHold alive(*this);
    try {
        {
            // The lock ends with this block, so it is not still held here when the work is handed
            // to another thread, which needs it in PaintImpl.
            const auto lock = LockStroke();
            if (!painter)
                return;
            // A null first entry asks the painter for a reset: it is the painter's to take.
            const SP<IEffectSettings> first =
                effects.effects.empty() ? nullptr : effects.effects.front();
            if (first && first->GetEffectSettings().GetClassId() ==
                             Proc::SettingsEffectRemoveBackground::CLASS_ID) {
                FollowBrush();
                StrokePaintEffect(
                    effects,
                    [this](SP<Proc::IDataVideo> frame) {
                        PerformForEachEventHandlerHandleForeground(std::move(frame));
                    },
                    flag);
                return;
            }
        }
        if (!effects.synchronous &&
            effects.package.packageName ==
                IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_DEEP_ENHANCE) {
            // The bind stores its own copy of the effects, so the request does not depend on the
            // caller's object. The last argument tells PaintImpl that no command waits to catch
            // its exception.
            MoveApplyToThread(boost::bind(&DaxenImpl::PaintImpl, this, effects, flag, true),
                              effects);
            return;
        }
        PaintImpl(effects, flag, false);
    } catch (...) {
        // The lock is released by now, so the tool comes from the guarded painterSettings and not
        // from strokeSettings, which belongs to the lock.
        const SP<const ISettingsPainter> tool = painterSettings.Get();
        ReportPaintFailure("Paint error", tool ? &tool->GetStatisticSettings() : nullptr,
                           tool.get());
        throw;
    }
}

// Takes the lock twice: once to note the tool's name for a failure report, and again for the paint
// itself. Started is sent between the two, and the stroke may end in that gap.
void DaxenImpl::PaintImpl(const EffectsSettings& effects, bool flag, bool onApplyThreads)
{
    std::string tool;
    try {
        {
            const auto lock = LockStroke();
            // Kept as text outside the try block, because the catch below may run after the stroke
            // and its settings are gone.
            tool = StrokeAction(strokeSettings ? &strokeSettings->GetStatisticSettings() : nullptr,
                                strokeSettings.get());
        }
        if (!effects.synchronous)
            InnerProgress()->Notify(Core::IProgressController::Started);
        const auto lock = LockStroke();
        // The stroke may have ended while the request waited for its thread.
        if (!painter)
            return;
        FollowBrush();
        StrokePaintEffect(
            effects,
            [this](SP<Proc::IDataVideo> frame) {
                PerformForEachEventHandlerHandleFrame(std::move(frame));
            },
            flag);
    } catch (...) {
        // Called by a command, the command reports and rethrows, on whichever thread; on the
        // apply threads this application ends as failed, with its error event.
        if (!onApplyThreads)
            throw;
        // The failed state is set before the error event goes out, so a handler that throws cannot
        // keep the application from ending as failed.
        SetStopPromise(Core::IProgressController::Failed);
        try {
            ThrowEventForCurrent(tool);
        } catch (...) {
            LOG(ERROR) << "A core handler failed on the error of an effect paint: "
                       << boost::current_exception_diagnostic_information();
        }
    }
}

// Gives false both when no stroke is open and when ending it failed; a failure is reported to the
// handlers and not thrown on. Either way no stroke is open afterwards.
bool DaxenImpl::PaintStop(int x, int y, bool save)
{
    const CommandHold alive(*this);
    const auto lock = LockStroke();
    if (!painter)
        return false;
    bool stopped = true;
    try {
        // The closing point is painted with the brush held now, like any other step, and before
        // the previews end and the save begins.
        FollowBrush();
        if (!IsNoPoint(x, y))
            (void)painter->PaintXY(x, y);
        EndStrokePreviews();
        {
            const CoreUtil::HistoryGate::Hold writer(historyGate);
            // Called for save false as well: the painter is told that its stroke ends unsaved,
            // where PaintStopWithoutSaving drops it without a word.
            painter->Save(save);
        }
        InnerProgress()->Notify(Core::IProgressController::Stopped);
        // The stroke is committed by now: a failure to describe it sends no event and does not
        // make the stroke a failed one.
        try {
            SendPaintStatistics();
        } catch (const std::exception& error) {
            LOG(WARNING) << "Cannot build the statistics of a stroke: " << DescriptionOf(error);
        }
    } catch (...) {
        // Needs the painter and strokeSettings alive, which is why DropStroke comes after the
        // whole try block and not inside it.
        ReportPaintFailure("PaintStop error", &painter->GetStatisticSettings(),
                           strokeSettings.get());
        stopped = false;
    }
    DropStroke();
    return stopped;
}

// Puts the members of a stroke back to none. The caller holds the stroke lock. Calling it with no
// stroke open changes nothing, so the guards in PaintStart may run it at any stage.
void DaxenImpl::DropStroke()
{
    {
        // Held only while the painter is destroyed; the plain members after it need no lending.
        const CoreUtil::PreviewDeliveries::Lend lent(previewDeliveries);
        painter.reset();
    }
    strokeSettings.reset();
    strokeBrush.reset();
    // The next stroke starts with an empty cache, as its painter is given this member.
    paintCache.reset();
}

// The one way to the painter's PaintEffect. It needs an open painter and the stroke lock; the
// callers differ only in show, which sends the frames on as foreground or as temporary frames.
void DaxenImpl::StrokePaintEffect(const EffectsSettings& effects,
                                  const IDaxenPainter::FrameCallback& show, bool flag)
{
    const CoreUtil::PreviewDeliveries::Lend lent(previewDeliveries);
    painter->PaintEffect(
        effects,
        [this, show](SP<Proc::IDataVideo> frame) {
            // Marks the delivery for as long as show runs, and the mark also ends when a handler
            // throws. The wrapper holds a copy of show, so it does not depend on the caller's
            // function object.
            const CoreUtil::PreviewDeliveries::Delivery delivering(&previewDeliveries);
            show(std::move(frame));
        },
        flag);
}

void DaxenImpl::EndStrokePreviews()
{
    const CoreUtil::PreviewDeliveries::Lend lent(previewDeliveries);
    painter->EndPreviews();
}

// Tries first and lends the preview deliveries only if it has to wait. The mutex is recursive, so
// a thread that already holds it gets it again at once and lends nothing.
std::unique_lock<std::recursive_mutex> DaxenImpl::LockStroke() const
{
    std::unique_lock<std::recursive_mutex> lock(painterMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        const CoreUtil::PreviewDeliveries::Lend lent(previewDeliveries);
        lock.lock();
    }
    return lock;
}

// Leaves the history untouched: the painter is destroyed without a save. Unless the display is to
// stay, the picture of the current step is then sent, which replaces the painted preview on the
// host's side.
void DaxenImpl::PaintStopWithoutSaving(bool keepDisplay)
{
    const CommandHold alive(*this);
    {
        // Frames cached for the abandoned stroke would stand for the picture of a later one, so
        // the cache goes with the stroke.
        const auto lock = LockStroke();
        DropStroke();
    }
    if (!keepDisplay)
        PerformForEachEventHandlerHandleFrame(undo->GetVideo(CURRENT_STEP));
}

// Without a stroke the answer is false. It takes the stroke lock, so it may itself wait while an
// effect paint is running.
bool DaxenImpl::IsPaintStopSlow() const
{
    const auto lock = LockStroke();
    return painter && painter->IsSaveSlow();
}

void DaxenImpl::PaintInvert()
{
    const CommandHold alive(*this);
    const auto lock = LockStroke();
    if (painter)
        painter->Invert();
}

void DaxenImpl::PaintClear()
{
    const CommandHold alive(*this);
    const auto lock = LockStroke();
    if (painter)
        painter->Clear();
}

// The three reports of a failed stroke command: the log line, a frame event so the host
// redraws, and the ThrowEvent under the tool's name. Only inside a catch block; a handler's own
// failure is logged, and the caller's exception goes on.
void DaxenImpl::ReportPaintFailure(const std::string& text, const StatisticSettings* tool,
                                   const ISettingsPainter* settings)
{
    LOG(ERROR) << text << ": " << boost::current_exception_diagnostic_information();
    try {
        const IDrawerEventHandler::DrawerEventFrame event(
            IDrawerEventHandler::REASON_CHANGE,
            IDrawerEventHandler::DrawerEvent(PAINT_SOURCE, __LINE__));
        // Sent ahead of the work on names and parameters, so the redraw does not depend on that
        // work succeeding.
        SendDrawerEvent([&event](IDrawerEventHandler& handler) { handler.HandleFrame(event); });
        const std::string action = StrokeAction(tool, settings);
        Params params = GetProgramErrorParams();
        // The tool's parameters only add to the report; failing to build them loses the
        // report of the stroke's own failure otherwise.
        if (tool) {
            try {
                std::string name = tool->name;
                // Filled apart from params: if the helper throws or declines, nothing half built
                // gets into the report.
                Params merged;
                if (Helpers::StatisticsHelper::PrepareStatisticsParameters(name, tool->params,
                                                                           merged))
                    params.insert(merged.begin(), merged.end());
            } catch (const std::exception& error) {
                LOG(WARNING) << "Cannot build the statistics of a failed stroke: "
                             << DescriptionOf(error);
            }
        }
        ThrowEventForCurrent(action, params);
    } catch (...) {
        LOG(ERROR) << "A handler failed on the report of a paint error: "
                   << boost::current_exception_diagnostic_information();
    }
}

// Reads the painter and strokeSettings, so it must run before DropStroke. Each pair of group and
// tool is tracked once for this object: a second stroke with the same pair ends at the search
// below.
void DaxenImpl::SendPaintStatistics()
{
    const StatisticSettings& statistic = painter->GetStatisticSettings();
    if (statistic.name.empty())
        return;
    Params parameters = statistic.params;
    // emplace keeps a value that is already there, so a tab or tool name given by the painter wins
    // over the one found here.
    parameters.emplace(IStatisticsEventHandler::KEY_TAB_NAME,
                       IToolsId::GetToolName(GetCurrentToolID()));
    parameters.emplace(IStatisticsEventHandler::KEY_TOOL_NAME, strokeSettings->GetClassId());
    // Read back from the map, because the painter may have named another tool than strokeSettings
    // does.
    const std::string tool = parameters[IStatisticsEventHandler::KEY_TOOL_NAME];
    if (!Helpers::StatisticsHelper::CheckPaintTool(tool))
        return;
    const std::string key = statistic.group + "." + tool;
    if (std::find(trackedPaintEvents.begin(), trackedPaintEvents.end(), key) !=
        trackedPaintEvents.end())
        return;
    std::string name = statistic.name;
    Params result;
    if (!Helpers::StatisticsHelper::PrepareStatisticsParameters(name, parameters, result))
        return;
    StatisticsHandlers().PerformForEachEventHandler(
        [&](IStatisticsEventHandler& handler) { handler.Track(name, result); });
    // Noted only after the handlers were called. A stroke whose parameters could not be prepared
    // leaves no key, so a later one may still be tracked.
    trackedPaintEvents.push_back(key);
}

void DaxenImpl::PerformForEachEventHandlerHandleFrame(const SP<Proc::IDataVideo>& frame)
{
    const IDrawerEventHandler::DrawerEventFrameTemporary event(
        frameOut.Process(frame), IDrawerEventHandler::DrawerEvent(PAINT_SOURCE, __LINE__));
    SendDrawerEvent(
        [&event](IDrawerEventHandler& handler) { handler.HandleFrameTemporary(event); });
}

void DaxenImpl::PerformForEachEventHandlerHandleForeground(const SP<Proc::IDataVideo>& frame)
{
    const IDrawerEventHandler::DrawerEventForeground event(
        frameOut.Process(frame), IDrawerEventHandler::DrawerEvent(PAINT_SOURCE, __LINE__));
    SendDrawerEvent([&event](IDrawerEventHandler& handler) { handler.HandleForeground(event); });
}

// --- Masks without a painter ---

std::string DaxenImpl::MaskMismatch(const Proc::IDataVideo& mask, const Conf::FrameInfo& picture)
{
    // Both faults may be named in one text. A 64x64 mask of a format without description, for a
    // 100x80 picture, gives: it has pixel format unknown, where a mask has one byte a pixel, and
    // it is 64x64, where a mask has the picture's size 100x80.
    std::string mismatch;
    if (mask.GetPixelFormat() != PIX_FMT_GRAY8) {
        const Proc::PixFmtDescription* format =
            Proc::PixFmtDescription::Find(mask.GetPixelFormat());
        mismatch = "it has pixel format " + std::string(format ? format->name : "unknown") +
                   ", where a mask has one byte a pixel";
    }
    const Conf::FrameInfo& size = mask.GetFrameInfo();
    if (size.width != picture.width || size.height != picture.height)
        mismatch += (mismatch.empty() ? "it is " : ", and it is ") + SizeText(size) +
                    ", where a mask has the picture's size " + SizeText(picture);
    return mismatch;
}

void DaxenImpl::Paint(const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo)
{
    const CommandHold alive(*this);
    // Held from the reading of the picture's size to AddMask, so the size checked is the one the
    // mask is added to.
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    const Conf::FrameInfo picture = undo->GetVideoInfo(CURRENT_STEP);
    // A mask of another size or kind, a rectangle past the picture, or a kind of mask no
    // blender draws, would send the blenders and the mask history out of range.
    std::string mismatch = mask ? MaskMismatch(*mask, picture) : "no mask is given";
    if (mismatch.empty()) {
        const std::string rectangle = "its rectangle, left " + std::to_string(maskInfo.left) +
                                      " right " + std::to_string(maskInfo.right) + " top " +
                                      std::to_string(maskInfo.top) + " bottom " +
                                      std::to_string(maskInfo.bottom) + ",";
        // Right and bottom are exclusive. For a 100x80 picture, right 100 and bottom 80 pass and
        // right 101 is refused. This test comes first, so left and top need no test of their own
        // against the picture: they cannot exceed right and bottom. Equal sides, an empty
        // rectangle, pass.
        if (maskInfo.left > maskInfo.right || maskInfo.top > maskInfo.bottom)
            mismatch = rectangle + " has its sides the wrong way round";
        else if (maskInfo.right > std::uint32_t(picture.width) ||
                 maskInfo.bottom > std::uint32_t(picture.height))
            mismatch = rectangle + " is not inside the picture's " + SizeText(picture);
        else if (!Blender::NamesBlender(maskInfo.infoEx.blender))
            mismatch = "no blender draws masks of type " +
                       std::to_string(maskInfo.infoEx.blender.GetMaskType());
    }
    if (!mismatch.empty())
        DAXEN_THROW(DaxenException(DAXEN_ERROR_MASK_SIZE, "the mask is refused: " + mismatch));
    undo->AddMask(mask, maskInfo);
}

void DaxenImpl::PaintReset(unsigned index)
{
    const CommandHold alive(*this);
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    undo->ResetMask(index);
}

bool DaxenImpl::HasPaintedArea(const std::vector<unsigned char>& ids) const
{
    return undo->GetMaskPixelCount(ids) != 0;
}

std::pair<SP<Proc::IDataVideo>, SP<Proc::IDataVideo>> DaxenImpl::PictureAndMask() const
{
    StepSnapshot step = undo->GetStepSnapshot(CURRENT_STEP);
    return std::make_pair(std::move(step.frame), std::move(step.mask));
}

// Tells whether any visible pixel is left unpainted. With an alpha plane it looks at each pixel,
// since fully transparent ones do not count; without one all pixels are visible and a count is
// enough.
bool DaxenImpl::HasNonPaintedArea(const std::vector<unsigned char>& ids) const
{
    if (fatalError.load(std::memory_order_acquire))
        return false;
    // Both come from one snapshot of the step, so the mask rows below belong to this picture and
    // not to one committed in between.
    const auto [picture, mask] = PictureAndMask();
    const SP<Proc::IDataVideo> pictureAlpha = CoreUtil::AlphaPlane(picture, timer.get());
    if (!pictureAlpha) {
        const Conf::FrameInfo info = undo->GetVideoInfo(CURRENT_STEP);
        // Multiplied in 64 bits: 70000 by 70000 is 4.9 billion, more than 32 bits hold.
        return undo->GetMaskPixelCount(ids) <
               std::uint64_t(info.width) * std::uint64_t(info.height);
    }
    const Proc::ConstPlaneView shown =
        static_cast<const Proc::IDataVideo&>(*pictureAlpha).GetPlane(0);
    // One entry for each value of a mask byte, so an id can never index past it.
    bool listed[256] = {};
    for (const unsigned char id : ids)
        listed[id] = true;
    // Without ids any value but 0 counts as painted. With ids 1 and 3, a pixel of value 2 is
    // unpainted, and so is one of value 0.
    const auto unpainted = [&](std::uint8_t m) { return ids.empty() ? m == 0 : !listed[m]; };
    for (std::int32_t y = 0; y < shown.GetHeight(); ++y) {
        const std::uint8_t* alphaRow = shown.GetData() + std::int64_t(y) * shown.GetPitch();
        // Stays null when the step has no mask; then the first visible pixel already gives true.
        const std::uint8_t* maskRow = nullptr;
        if (mask) {
            const Proc::ConstPlaneView plane =
                static_cast<const Proc::IDataVideo&>(*mask).GetPlane(0);
            maskRow = plane.GetData() + std::int64_t(y) * plane.GetPitch();
        }
        for (std::int32_t x = 0; x < shown.GetWidth(); ++x)
            if (alphaRow[x] != 0 && (!maskRow || unpainted(maskRow[x])))
                return true;
    }
    return false;
}

// Draws the first active lasso into a scratch mask and looks for a pixel inside it. With
// visibleOnly the pixel must also have an alpha other than 0; a picture without an alpha plane
// counts as visible throughout.
bool DaxenImpl::HasLassoSelectedArea(bool visibleOnly) const
{
    const std::vector<ShapeInfo> lassos = undo->GetShapeActiveItems(ShapeType::LASSO);
    if (lassos.empty())
        return false;
    // The lasso is drawn at the size of the picture read, whatever a commit makes it meanwhile.
    const SP<Proc::IDataVideo> picture = undo->GetVideo(CURRENT_STEP);
    SP<Proc::IDataVideo> lasso = Proc::DataVideoFF::Create(PIX_FMT_GRAY8, picture->GetFrameInfo());
    // The search below takes any value but 0 as inside, so the plane must start at 0 everywhere.
    lasso->FillPlane(0, 0);
    Proc::CropInfo bounds;
    CoreUtil::PaintLasso(lassos.front(), lasso, bounds, true);
    const SP<Proc::IDataVideo> pictureAlpha =
        visibleOnly ? CoreUtil::AlphaPlane(picture, timer.get()) : nullptr;
    const Proc::ConstPlaneView inside = static_cast<const Proc::IDataVideo&>(*lasso).GetPlane(0);
    for (std::int32_t y = 0; y < inside.GetHeight(); ++y) {
        const std::uint8_t* row = inside.GetData() + std::int64_t(y) * inside.GetPitch();
        const std::uint8_t* shown = nullptr;
        if (pictureAlpha) {
            const Proc::ConstPlaneView plane =
                static_cast<const Proc::IDataVideo&>(*pictureAlpha).GetPlane(0);
            shown = plane.GetData() + std::int64_t(y) * plane.GetPitch();
        }
        for (std::int32_t x = 0; x < inside.GetWidth(); ++x)
            if (row[x] != 0 && (!shown || shown[x] != 0))
                return true;
    }
    return false;
}

unsigned DaxenImpl::GetTransparentAreaInfo(const SP<const Proc::IDataVideo>& frame) const
{
    const SP<Helpers::IApplyEffectHelper> helper =
        helperFactory.Create(Helpers::IApplyEffectHelper::ALPHA_HELPER);
    const Helpers::AlphaInfo info =
        dynamic_cast<Helpers::AlphaHelper&>(*helper).GetAlphaInfo(frame);
    // Packs three values into one number: bit 0 for present, the minimum from bit 8, the maximum
    // from bit 16. Present with minimum 0 and maximum 255 gives 1 + 255 * 65536 = 16711681.
    return (info.present ? 1u : 0u) | (unsigned(info.min) << 8) | (unsigned(info.max) << 16);
}

// Works on the mask of the current step and adds the result as a new mask. A DaxenException, such
// as the one for a missing mask, ends as an event and does not reach the caller; other exceptions
// do.
void DaxenImpl::ResizePaintedArea(int size)
{
    const CommandHold alive(*this);
    try {
        const CoreUtil::HistoryGate::Hold writer(historyGate);
        SP<Proc::IDataVideo> mask = undo->GetMask(CURRENT_STEP);
        if (!mask)
            DAXEN_THROW(DaxenException(DAXEN_ERROR_MISSING_SECOND_INPUT,
                                       "there is no selection to resize: the current step "
                                       "has no mask"));
        // The effect changes its frame, and this one belongs to the history: without the copy,
        // undo would bring back a mask already resized.
        mask = mask->Copy(Proc::IDataVideo::COPY_DEEP);
        // The sign chooses the operation and the magnitude its strength: 5 gives operation 2 with
        // 5, and -3 gives operation 1 with 3.
        const Proc::SettingsEffectMorphology morphology(
            Proc::SettingsEffectMorphology::Operation(size > 0 ? 2 : 1), std::abs(size),
            Proc::SettingsEffectMorphology::Kernel(0), 2);
        CoreUtil::ApplyEffect(morphology, mask, timer.get());
        AddMaskKeepingSelection(mask, undo->CopyMaskInfo(CURRENT_STEP));
    } catch (const DaxenException&) {
        ThrowEventForCurrent(CoreAction::RESIZE_MASK);
    }
}

// Takes no gate itself; ResizePaintedArea holds it around the call. The info comes by value, so
// its rectangle can be replaced here without touching the caller's.
void DaxenImpl::AddMaskKeepingSelection(const SP<Proc::IDataVideo>& mask, MaskInfo info)
{
    const Proc::CropInfo selected =
        CoreUtil::SelectedBox(static_cast<const Proc::IDataVideo&>(*mask).GetPlane(0));
    // The step records the old selection's box as well as the new one's, so that undo brings
    // back what the change removed.
    Proc::CropInfo recorded = selected;
    // If the selection shrinks from columns 10 to 50 down to 20 to 40, the step records 10 to 50.
    // Without an old mask only the new box counts.
    if (undo->GetMask(CURRENT_STEP))
        recorded.Align(info.Rect());
    info.SetRect(recorded);
    // Nothing left selected clears the selection.
    undo->AddMask(selected.IsEmpty() ? nullptr : mask, info);
}

Proc::Color DaxenImpl::Pipette(unsigned x, unsigned y) const
{
    static const PipetteRow rows[] = {
        {PIX_FMT_RGB24, 3, true, &FromRGBA}, {PIX_FMT_BGR24, 3, true, &FromBGRA},
        {PIX_FMT_RGBA, 4, false, &FromRGBA}, {PIX_FMT_BGRA, 4, false, &FromBGRA},
        {PIX_FMT_ARGB, 4, false, &FromARGB}, {PIX_FMT_ABGR, 4, false, &FromABGR},
        {PIX_FMT_RGBX, 4, true, &FromRGBA},  {PIX_FMT_BGRX, 4, true, &FromBGRA},
        {PIX_FMT_XRGB, 4, true, &FromARGB},  {PIX_FMT_XBGR, 4, true, &FromABGR},
    };
    const SP<Proc::IDataVideo> picture = undo->GetVideo(CURRENT_STEP);
    const Conf::FrameInfo& info = picture->GetFrameInfo();
    // The coordinates are unsigned, so a negative one passed in has become very large and is
    // caught by the same test. The host gets black, not an error.
    if (x >= unsigned(info.width) || y >= unsigned(info.height))
        return Proc::Color::Black(1);
    const PipetteRow* row =
        std::find_if(std::begin(rows), std::end(rows), [&](const PipetteRow& candidate) {
            return candidate.format == picture->GetPixelFormat();
        });
    if (row == std::end(rows)) {
        const Proc::PixFmtDescription* format =
            Proc::PixFmtDescription::Find(picture->GetPixelFormat());
        DAXEN_THROW(DaxenException("the colour picker cannot read pixel format " +
                                   std::string(format ? format->name : "unknown") + " (" +
                                   std::to_string(picture->GetPixelFormat()) + ")"));
    }
    const Proc::ConstPlaneView plane = static_cast<const Proc::IDataVideo&>(*picture).GetPlane(0);
    // Rows are the pitch apart, not the width times the bytes, and the offsets are computed in 64
    // bits.
    const std::uint8_t* pixel =
        plane.GetData() + std::int64_t(y) * plane.GetPitch() + std::int64_t(x) * row->bytes;
    std::uint32_t word = 0;
    // The first byte lands lowest, whatever the machine's byte order. Bytes 10, 20, 30 give 10 +
    // 20 * 256 + 30 * 65536 = 1971210.
    for (int i = 0; i < row->bytes; ++i)
        word |= std::uint32_t(pixel[i]) << (8 * i);
    Proc::Color colour = row->convert(word);
    if (row->opaque)
        colour.SetA(255);
    return colour;
}

} // namespace Daxen
} // namespace Kelvor

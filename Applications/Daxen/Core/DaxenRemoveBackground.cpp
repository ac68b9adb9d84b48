// Background removal as an application runs it: the new background becomes the step's frame,
// the cut-out object a foreground item with its own frame, kept inside a new background image.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/CoreSettings/BackgroundSettings.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ForegroundInfo.h"
#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Applications/Daxen/CoreUtil/BackgroundCompose.h"
#include "Applications/Daxen/CoreUtil/CoreEvents.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/ErrorCallback.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/Exception.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Quessa/ImageLoaderException.h"

#include <vector>

namespace Kelvor {
namespace Daxen {

namespace {

// Carries out one background removal: settles the background, cuts the object out and queues it as
// a foreground item. ProcessEffectRemoveBackground leads. It makes a new background if the step
// asks for another one, runs the effect through CutOut with the mask and background in the frame
// list, and leaves the background in frames[0]. New foreground items and held error reports gather
// in scratch. Existing items are the exception: a background of another size moves them in the
// history at once.
constexpr std::int32_t NOT_STORED = -1;

// A cast to a reference: settings of another effect throw std::bad_cast here and never come back
// as null.
const Proc::SettingsEffectRemoveBackground& RemovalOf(const IEffectSettings& effect)
{
    return dynamic_cast<const Proc::SettingsEffectRemoveBackground&>(effect.GetEffectSettings());
}

// The aspect counts too: two frames of 100x100 with different aspects are not the same.
bool SameFrameInfo(const Conf::FrameInfo& a, const Conf::FrameInfo& b)
{
    return a.width == b.width && a.height == b.height && a.aspectX == b.aspectX &&
           a.aspectY == b.aspectY;
}

// Scaled down to the limit when the settings ask for one and the image exceeds it.
void LimitSize(const BackgroundSettings& settings, SP<Proc::IDataVideo>& frame,
               Core::PerformanceTimer* timer)
{
    // A copy, taken before the resizer replaces the frame the caller passed in.
    const Conf::FrameInfo info = frame->GetFrameInfo();
    // Each side must fit by itself. With a limit of 1000 by 1000, an image of 1000x1000 stays as
    // it is and one of 1000x1200 is resized.
    if (!settings.limitSize || (info.width <= std::int64_t(settings.maxWidth) &&
                                info.height <= std::int64_t(settings.maxHeight)))
        return;
    Proc::SettingsResizer resizer;
    resizer.SetFrameSizeMode(4);
    resizer.SetMode(Proc::SettingsResizer::ResizeMode(5));
    resizer.SetMethod(Proc::SettingsResizer::ResizeMethods(2));
    resizer.SetOddWidthAllowed(true);
    resizer.SetOddHeightAllowed(true);
    resizer.SetWidth(settings.maxWidth);
    resizer.SetHeight(settings.maxHeight);
    resizer.SetAspectX(static_cast<unsigned int>(info.aspectX));
    resizer.SetAspectY(static_cast<unsigned int>(info.aspectY));
    CoreUtil::ApplyEffect(resizer, frame, timer);
}

} // namespace

// Gives false only when the commit cannot be claimed; failures are thrown. On true, frames[0]
// holds the new background, or null when the background did not change.
bool DaxenImpl::ProcessEffectRemoveBackground(const SP<IEffectSettings>& effect, SettingsCore& step,
                                              IDataVideoList& frames,
                                              ProcessEffectSettings& scratch)
{
    // Read before anything is committed, so the step's background is compared with the one in
    // force until now.
    const SettingsCore current = undo->CopySettings(CURRENT_STEP);

    // The background of the step.
    bool fileBackground = current.background && !current.background->fileName.empty();
    bool newFileBackground = false;
    SP<Proc::IDataVideo> background;
    // A step without a background, or with an equal one, leaves background null. The later steps
    // take that as no change, and fileBackground still tells whether the unchanged one came from a
    // file.
    if (step.background && (!current.background || *current.background != *step.background)) {
        const BackgroundSettings& settings = *step.background;
        const Conf::FrameInfo size = GetVideoInfo(CURRENT_STEP);
        if (!settings.fileName.empty()) {
            background = LoadBackgroundImage(settings, scratch);
            fileBackground = true;
            newFileBackground = true;
        } else {
            // An opaque colour needs no alpha channel; any other is kept in a format that has one.
            background = Proc::DataVideoFF::Create(
                settings.color.IsOpaque() ? PIX_FMT_BGR24 : PIX_FMT_BGRA, size);
            background->Fill(settings.color);
            fileBackground = false;
        }
        const Conf::FrameInfo backgroundInfo = background->GetFrameInfo();
        if (!SameFrameInfo(backgroundInfo, size)) {
            // The items are committed here: in an application that is its first commit.
            if (scratch.processShape && !ClaimCommit(scratch))
                return false;
            // Centres the new background on the old picture. For an old size of 1000x800 and a new
            // one of 600x400, the region starts at 200, 200 and is 600 by 400.
            const ROI roi(static_cast<std::int32_t>((size.width - backgroundInfo.width) / 2),
                          static_cast<std::int32_t>((size.height - backgroundInfo.height) / 2),
                          static_cast<std::int32_t>(backgroundInfo.width),
                          static_cast<std::int32_t>(backgroundInfo.height));
            for (const ShapeInfo& item : undo->GetShapeActiveItems(ShapeType::ALL)) {
                ShapeInfo cropped = item.Crop(size, roi);
                // StoreForeground overwrites a position that is still the default. Clearing the
                // mark keeps the place just worked out by the crop.
                cropped->Position().SetDefault(false);
                SetShape(cropped, nullptr);
            }
        }
    }

    // The cut-out is still what the foreground item holds: nothing new to commit.
    if (!background && !fileBackground && scratch.processShape) {
        const std::vector<ShapeInfo> items = undo->GetShapeActiveItems(ShapeType::FOREGROUND);
        const Proc::SettingsEffectRemoveBackground& removal = RemovalOf(*effect);
        if (!items.empty()) {
            // These are the three values StoreForeground writes into the item after a run, so
            // equal ones mean that the effect would be run again with the same settings.
            const auto& rendering = items.front()->ToForegroundInfo().GetRenderingType();
            if (rendering.GetSmooth() == removal.GetSmooth() &&
                rendering.GetMorph() == removal.GetMorph() &&
                rendering.GetAdapt() == removal.GetAdaptValue()) {
                // Null tells that the step has no new picture, and no shape is queued either.
                frames[0] = nullptr;
                return true;
            }
        }
    }

    const SP<Proc::IDataVideo> foreground =
        CutOut(effect, step, frames, scratch, background, fileBackground);
    // Until here this slot held the cut-out, which foreground now keeps; the step's own picture is
    // the background.
    frames[0] = background;
    if (foreground)
        StoreForeground(*effect, foreground, !background, scratch);
    // A colour background is made at the current size, so only an image may leave the object
    // outside.
    if (newFileBackground)
        KeepForegroundOnBackground(*background, foreground, scratch);
    return true;
}

// Gives a private copy of the image, within the size limit. A failed load is noted in scratch and
// leaves as an ImageLoaderException, whatever kind of exception came from the storage.
SP<Proc::IDataVideo> DaxenImpl::LoadBackgroundImage(const BackgroundSettings& settings,
                                                    ProcessEffectSettings& scratch)
{
    SP<Proc::IDataVideo> image;
    try {
        image = GetBackground(ioPath(settings.fileName));
    } catch (const std::exception& error) {
        std::string description = error.what();
        // The description of the program's own exception is preferred, but only if it has one;
        // otherwise the text of what() stands.
        if (const auto* own = dynamic_cast<const Exception*>(&error))
            if (!own->GetDescription().empty())
                description = own->GetDescription();
        const OpenExceptionGrelvin open(DAXEN_ERROR_OPEN, description);
        scratch.heldReports.push_back({boost::copy_exception(AddStack(open)),
                                       CoreAction::OPEN,
                                       {{"FILE_NAME", settings.fileName}}});
        // The pipeline ends an application silently on the loader's exception: the report
        // above is the one the host gets. A file the storage refuses before decoding fails the
        // same way.
        if (dynamic_cast<const Quessa::ImageLoaderException*>(&error))
            throw;
        BOOST_THROW_EXCEPTION(AddStack(Quessa::ImageLoaderException(description)));
    }
    if (!image)
        BOOST_THROW_EXCEPTION(AddStack(Quessa::ImageLoaderException(
            "the background image " + settings.fileName + " is not available")));
    // A copy: the step's frame must not share pixels with the background storage.
    SP<Proc::IDataVideo> frame = image->Copy(Proc::IDataVideo::COPY_DEEP);
    // Done on the copy, so the stored image keeps its full size for other settings.
    LimitSize(settings, frame, timer.get());
    return frame;
}

// Fills the list as the effect reads it: picture in 0, mask in 1, background in 2. The list must
// already have its first two entries; the third is added if need be.
SP<Proc::IDataVideo> DaxenImpl::CutOut(const SP<IEffectSettings>& effect, SettingsCore& step,
                                       IDataVideoList& frames, ProcessEffectSettings& scratch,
                                       const SP<Proc::IDataVideo>& background, bool fileBackground)
{
    frames[1] = undo->GetMask(CURRENT_STEP);
    if (frames.size() < 3)
        frames.push_back(nullptr);
    else
        frames[2] = nullptr;
    // Without a mask on the current step, mask and picture are both taken from the package's
    // source step. They must come from the same step, or the selection would not match the pixels.
    if (!frames[1]) {
        // The selection of the step the current package was applied to.
        const unsigned int source = undo->CopySettings(CURRENT_STEP).effects.package.packageIndex;
        frames[1] = undo->GetMask(source);
        const SP<Proc::IDataVideo> picture = undo->GetVideo(source);
        if (!frames[1] || !picture)
            DAXEN_THROW(DaxenException(DAXEN_ERROR_MISSING_SECOND_INPUT,
                                       "no selection to remove the background with")
                        << TagLevelID(MESSAGE_LEVEL_DEFAULT));
        // The run replaces or changes this frame, so the history's picture is not handed over
        // itself.
        frames[0] = picture->Copy(Proc::IDataVideo::COPY_DEEP);
    }
    // Filled only for an image background: the new one, or else the picture of the current step.
    // For a colour the slot stays null.
    if (fileBackground)
        frames[2] = background ? background : undo->GetVideo(CURRENT_STEP);
    (void)ProcessEffectImpl(effect, step, frames, scratch);
    return frames[0];
}

// Queues the cut-out with its item in scratch and does not commit it. The host is told at once
// only when the step brings no new background.
void DaxenImpl::StoreForeground(const IEffectSettings& effect,
                                const SP<Proc::IDataVideo>& foreground, bool announce,
                                ProcessEffectSettings& scratch)
{
    // Read after the run: the helper has put the place the effect found into the settings.
    const Proc::SettingsEffectRemoveBackground& removal = RemovalOf(effect);
    const std::vector<ShapeInfo> items = undo->GetShapeItems(ShapeType::FOREGROUND);
    // Only the last foreground item can be taken up again, and only if it is visible or in use;
    // otherwise a new one is made for the current tool.
    const bool reuse =
        !items.empty() && (items.back()->IsVisible() ||
                           items.back()->ToForegroundInfo().GetRenderingType().GetInUse());
    ShapeInfo item = reuse ? ShapeInfo(*items.back().GetImpl())
                           : ShapeInfo(*ForegroundInfo::Create(GetCurrentToolID()));
    // A place the item already has is kept when the removal is run again; only a new item, or one
    // still at its default, goes to where the effect found the object.
    if (item->GetIndex() == NOT_STORED || item->GetPosition().IsDefault()) {
        item->Position().SetX(removal.GetPositionX());
        item->Position().SetY(removal.GetPositionY());
    }
    item->SetVisible(true);
    auto& rendering = item->ToForegroundInfo().GetRenderingType();
    // ProcessEffectRemoveBackground compares these three at the next run to see whether the
    // cut-out is still good.
    rendering.SetSmooth(removal.GetSmooth());
    rendering.SetMorph(removal.GetMorph());
    rendering.SetAdapt(removal.GetAdaptValue());
    scratch.shapes.emplace_back(item, foreground);
    if (announce) {
        const IDrawerEventHandler::DrawerEventForeground event(frameOut.Process(foreground),
                                                               IDrawerEventHandler::DrawerEvent());
        SendDrawerEvent(
            [&event](IDrawerEventHandler& handler) { handler.HandleForeground(event); });
    }
}

// Moves the foreground item, and scales it if needed, to stay inside the new image. It works on
// the item just cut out or, if there was none, on the last one in the history; with neither it
// does nothing.
void DaxenImpl::KeepForegroundOnBackground(const Proc::IDataVideo& background,
                                           const SP<Proc::IDataVideo>& foreground,
                                           ProcessEffectSettings& scratch)
{
    ShapeInfo item;
    SP<Proc::IDataVideo> frame;
    if (foreground) {
        // The pair just made: the handle shares its item, so the changes below reach it.
        item = scratch.shapes.front().first;
        frame = foreground;
    } else {
        const std::vector<ShapeInfo> items = undo->GetShapeItems(ShapeType::FOREGROUND);
        if (items.empty())
            return;
        item = ShapeInfo(*items.back().GetImpl());
        frame = undo->GetShapeItemVideo(static_cast<unsigned int>(item->GetIndex()), CURRENT_STEP);
    }
    // An item that has no frame has no size to keep inside.
    if (!frame)
        return;

    const Conf::FrameInfo fg = frame->GetFrameInfo();
    const Conf::FrameInfo bg = background.GetFrameInfo();
    // Works from the sizes of both frames and the item's present pose; the item itself is changed
    // only below.
    const CoreUtil::KeptForeground kept = CoreUtil::KeepForegroundInside(
        fg.width, fg.height, bg.width, bg.height, CoreUtil::ForegroundPoseOf(item));
    item->Position().SetX(kept.x);
    item->Position().SetY(kept.y);
    // The item's scale is left alone when no scaling is called for.
    if (!CoreUtil::IsUnitScale(kept.scale)) {
        ScaleType& scale = item->ToForegroundInfo().GetRenderingType().Scale();
        scale.SetX(kept.scale);
        scale.SetY(kept.scale);
    }
    // A fresh cut-out is already queued. An older item is queued only if it changed, with a null
    // frame because just its pose is new.
    if (kept.changed && !foreground)
        scratch.shapes.emplace_back(item, nullptr);
}

} // namespace Daxen
} // namespace Kelvor

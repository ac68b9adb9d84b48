// Rendering the current picture for the host: the display picture with its selection, the host's
// full render, the selected part cut out, previews and live effect previews. What a render
// combines (a picture, its mask, the mask's record) is of one step, read at once. No render
// writes into a frame the history holds: every frame that is changed in place is a deep copy
// first.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/Core/Blender/BlenderCreators.h"

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreUtil/AlphaPlane.h"
#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Applications/Daxen/CoreUtil/CoreEvents.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/ErrorCallback.h"
#include "Applications/Daxen/Interfaces/IDrawable.h"
#include "Applications/Daxen/Interfaces/MaskedVideoSettings.h"
#include "Applications/Daxen/Interfaces/PreviewPolicy.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/Exception.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Kelvor {
namespace Daxen {

namespace {

// The resizer's "Width x Height with the given aspect" size mode and its fit-and-pad mode.
constexpr unsigned int FRAME_SIZE_EXPLICIT = 4;
constexpr unsigned int RESIZE_FIT_PAD = 3;

// Whether a mask value counts as selected: any non-zero value, or one of values.
class Selection {
public:
    explicit Selection(const std::vector<unsigned char>& values)
    {
        for (int value = 1; value < 256; ++value)
            m_selected[value] = values.empty();
        for (const unsigned char value : values)
            m_selected[value] = true;
    }
    bool operator()(std::uint8_t value) const { return m_selected[value]; }

private:
    bool m_selected[256] = {};
};

// Narrows frame (a view) to the centre of the requested size; a side already within the size
// is kept whole.
void CentreCrop(SP<Proc::IDataVideo>& frame, const Conf::FrameInfo& size,
                Core::PerformanceTimer* timer)
{
    const std::int64_t w = frame->GetFrameInfo().width;
    const std::int64_t h = frame->GetFrameInfo().height;
    const std::int64_t tw = size.width;
    const std::int64_t th = size.height;
    const Proc::SettingsEffectCrop crop(static_cast<unsigned int>(w > tw ? (w - tw) >> 1 : 0),
                                        static_cast<unsigned int>(h > th ? (h - th) >> 1 : 0),
                                        static_cast<unsigned int>(std::min(w, tw)),
                                        static_cast<unsigned int>(std::min(h, th)));
    CoreUtil::ApplyEffect(crop, frame, timer);
}

Proc::SettingsColorspaceConverter ConverterTo(PixFmt format)
{
    Proc::SettingsColorspaceConverter converter({format});
    converter.SetPadColor(0, 0, 0);
    return converter;
}

} // namespace

bool DaxenImpl::ReadCurrentStep(StepSnapshot& step, bool withMask)
{
    if (fatalError.load(std::memory_order_acquire))
        return false;
    try {
        // The picture alone combines with nothing: no mask is read (or loaded back) for it.
        if (withMask)
            step = undo->GetStepSnapshot(CURRENT_STEP);
        else
            step.frame = undo->GetVideo(CURRENT_STEP);
        return true;
    } catch (...) {
        // The current picture cannot be read (its frame file is gone or damaged): nothing the
        // history holds can be shown any more.
        SetFatalError(boost::current_exception());
        LOG(ERROR) << "FATAL ERROR: cannot get video";
        CoreUtil::SendThrowEvent(CoreHandlers(), fatalException, CoreAction::FATAL_ERROR,
                                 GetProgramErrorParams());
        return false;
    }
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoImpl(bool withMask, const StepSnapshot* shown)
{
    if (fatalError.load(std::memory_order_acquire))
        return nullptr;
    statisticCounts[1].fetch_add(1, std::memory_order_relaxed);
    StepSnapshot read;
    if (!shown) {
        if (!ReadCurrentStep(read, withMask))
            return nullptr;
        shown = &read;
    }
    boost::exception_ptr failure;
    {
        const std::lock_guard<std::recursive_mutex> lock(videoMutex);
        try {
            return DrawStep(*shown, withMask, shown != &read);
        } catch (...) {
            failure = boost::current_exception();
        }
    }
    // The step itself was read: its picture shows, without what could not be drawn over it. The
    // report goes out once videoMutex is given back, as no handler may run under it.
    CoreUtil::SendThrowEvent(CoreHandlers(), failure, CoreAction::SCENE_RENDERING,
                             GetProgramErrorParams());
    return shown->frame;
}

SP<Proc::IDataVideo> DaxenImpl::DrawStep(const StepSnapshot& step, bool withMask, bool stepGiven)
{
    {
        // A painter busy on the apply threads is not waited for: the history's picture
        // shows meanwhile.
        const std::unique_lock<std::recursive_mutex> stroke(painterMutex, std::try_to_lock);
        if (stroke.owns_lock() && painter)
            if (SP<Proc::IDataVideo> painted = painter->GetVideo(withMask)) {
                // A stroke begun on a step of another size than the one the caller combines
                // it with does not stand for that step.
                const bool fits =
                    !stepGiven ||
                    (step.frame &&
                     painted->GetFrameInfo().width == step.frame->GetFrameInfo().width &&
                     painted->GetFrameInfo().height == step.frame->GetFrameInfo().height);
                if (fits)
                    return painted;
            }
    }
    if (!withMask || !step.mask)
        return step.frame;
    const MaskInfo::MaskInfoEx& infoEx = step.maskInfo.infoEx;
    if (!infoEx.painterSettings || infoEx.painterSettings->GetCurrentToolID() != GetCurrentToolID())
        return step.frame;
    if (defaultBlenderInitializer != infoEx.blender) {
        // A kind of mask no blender draws shows without its selection, as no failure.
        defaultBlender = Blender::NamesBlender(infoEx.blender)
                             ? blendersFactory->CreateBlender(infoEx.blender)
                             : nullptr;
        defaultBlenderInitializer = infoEx.blender;
    }
    // No blender for this kind of mask: the selection is not drawn.
    if (!defaultBlender)
        return step.frame;
    return defaultBlender->Process(step.frame, step.mask, step.maskInfo.Rect(), nullptr, true, 0,
                                   0);
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoOriginal()
{
    const CommandHold alive(*this);
    return frameOut.Process(undo->GetVideo(0));
}

SP<Proc::IDataVideo> DaxenImpl::GetVideo()
{
    const CommandHold alive(*this);
    return frameOut.Process(GetVideoImpl(true));
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoPure()
{
    const CommandHold alive(*this);
    return frameOut.Process(GetVideoImpl(false));
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoPackage(const std::string& packageName)
{
    const CommandHold alive(*this);
    const unsigned index = GetPackageIndex(packageName);
    return index < CURRENT_STEP ? undo->GetVideo(index) : nullptr;
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoFull(const Proc::CropInfo& area)
{
    const CommandHold alive(*this);
    return frameOut.Process(GetVideoFullImpl(area));
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoFullImpl(const Proc::CropInfo& area,
                                                 const StepSnapshot* shown)
{
    try {
        return GetVideoFullTry(area, shown);
    } catch (...) {
        CoreUtil::SendThrowEvent(CoreHandlers(), boost::current_exception(),
                                 CoreAction::SCENE_RENDERING, GetProgramErrorParams());
        return nullptr;
    }
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoFullTry(const Proc::CropInfo& area,
                                                const StepSnapshot* shown)
{
    IDrawable* const host = drawable.load();
    // The stored format: GetVideoFull converts for the host, and a save encodes it as it is.
    if (!host)
        return GetVideoImpl(false, shown);
    SP<Proc::IDataVideo> rendered = host->Render(area);
    if (!rendered)
        DAXEN_THROW(
            DaxenException(DAXEN_ERROR_NOT_ENOUGH_MEMORY, "the host's renderer gave no picture")
            << TagLevelID(MESSAGE_LEVEL_DEFAULT));
    return rendered;
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoMasked(const MaskedVideoSettings& settings)
{
    const CommandHold alive(*this);
    // What the settings leave to the history comes from one read of the current step, so the
    // bounds, the mask and the picture belong together whatever a commit, an undo or a redo
    // does meanwhile. The picture is rendered from it as GetVideo renders: in the fatal state,
    // or with a current step that cannot be read, there is nothing to cut from.
    const bool allBounds = settings.bounds == Proc::CropInfo();
    StepSnapshot step;
    if (!settings.video) {
        if (!ReadCurrentStep(step, true))
            return nullptr;
    } else if (!settings.mask || allBounds) {
        step = undo->GetStepSnapshot(CURRENT_STEP);
    }
    const Proc::CropInfo bounds = allBounds ? step.maskInfo.Rect() : settings.bounds;

    SP<Proc::IDataVideo> mask = settings.mask;
    if (!mask) {
        if (!step.mask)
            return nullptr;
        // A view: the history's mask is only read.
        mask = step.mask->Copy(Proc::IDataVideo::COPY_SHARED);
        mask->Crop(static_cast<int>(bounds.left), static_cast<int>(bounds.top),
                   static_cast<int>(bounds.Width()), static_cast<int>(bounds.Height()));
    }

    SP<Proc::IDataVideo> picture = settings.video;
    if (!picture) {
        if (!step.frame)
            return nullptr;
        const Conf::FrameInfo info = step.frame->GetFrameInfo();
        const auto margin = [](std::int64_t side, std::uint32_t edge) {
            return static_cast<std::uint32_t>(std::max<std::int64_t>(0, side - edge));
        };
        picture = frameOut.Process(
            GetVideoFullImpl(Proc::CropInfo(bounds.left, margin(info.width, bounds.right),
                                            bounds.top, margin(info.height, bounds.bottom)),
                             &step));
        // Nothing rendered (a failed render, or the fatal state): nothing to cut from.
        if (!picture)
            return nullptr;
        // Without a drawable the whole picture comes back, not the region the margins leave:
        // it is narrowed to the mask's region here.
        if (!bounds.IsEmpty() && picture->GetFrameInfo().width == info.width &&
            picture->GetFrameInfo().height == info.height &&
            (mask->GetFrameInfo().width != info.width ||
             mask->GetFrameInfo().height != info.height)) {
            picture = picture->Copy(Proc::IDataVideo::COPY_SHARED);
            picture->Crop(static_cast<int>(bounds.left), static_cast<int>(bounds.top),
                          static_cast<int>(bounds.Width()), static_cast<int>(bounds.Height()));
        }
    }

    const Selection selected(settings.values);
    SP<Proc::IDataVideo> work = CoreUtil::AlphaPlane(picture, timer.get());
    const bool alpha = work != nullptr;
    if (!alpha)
        work = mask->Copy(Proc::IDataVideo::COPY_DEEP);
    const Proc::ConstPlaneView maskPlane = static_cast<const Proc::IDataVideo&>(*mask).GetPlane(0);
    const Proc::PlaneView workPlane = work->GetPlane(0);
    const std::int32_t width = std::min(maskPlane.GetWidth(), workPlane.GetWidth());
    const std::int32_t height = std::min(maskPlane.GetRows(), workPlane.GetRows());
    if (maskPlane.GetWidth() != workPlane.GetWidth() || maskPlane.GetRows() != workPlane.GetRows())
        DAXEN_THROW(
            DaxenException(DAXEN_ERROR_MASK_SIZE, "the mask and the picture differ in size"));
    Proc::CropInfo region = Proc::CropInfo::Empty();
    bool allOpaque = true;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = maskPlane.GetData() + y * maskPlane.GetPitch();
        std::uint8_t* out = workPlane.GetData() + y * workPlane.GetPitch();
        for (std::int32_t x = 0; x < width; ++x) {
            if (selected(in[x])) {
                if (!alpha)
                    out[x] = 255;
                region.Apart(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            } else {
                out[x] = 0;
            }
        }
    }
    if (region.IsEmpty())
        return nullptr;

    // Deep copies narrowed to the selection: the alpha inserter writes into them.
    SP<Proc::IDataVideo> view = picture->Copy(Proc::IDataVideo::COPY_SHARED);
    view->Crop(static_cast<int>(region.left), static_cast<int>(region.top),
               static_cast<int>(region.Width()), static_cast<int>(region.Height()));
    SP<Proc::IDataVideo> cut = view->Copy(Proc::IDataVideo::COPY_DEEP);
    SP<Proc::IDataVideo> cutAlpha = work->Copy(Proc::IDataVideo::COPY_SHARED);
    cutAlpha->Crop(static_cast<int>(region.left), static_cast<int>(region.top),
                   static_cast<int>(region.Width()), static_cast<int>(region.Height()));
    if (!alpha) {
        const Proc::ConstPlaneView plane =
            static_cast<const Proc::IDataVideo&>(*cutAlpha).GetPlane(0);
        for (std::int32_t y = 0; y < plane.GetRows() && allOpaque; ++y) {
            const std::uint8_t* row = plane.GetData() + y * plane.GetPitch();
            allOpaque = std::all_of(row, row + plane.GetWidth(),
                                    [](std::uint8_t value) { return value == 255; });
        }
        if (!allOpaque)
            CoreUtil::ApplyEffect(ConverterTo(PIX_FMT_BGRA), cut, timer.get());
    }
    CoreUtil::ApplyEffect(Proc::SettingsEffectAlphaInserter(), cut,
                          SP<const Proc::IDataVideo>(cutAlpha), timer.get());
    return frameOut.Process(cut);
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoRenderable()
{
    const CommandHold alive(*this);
    // A copy of the record: an application on its worker may replace it meanwhile.
    if (undo->CopySettings(CURRENT_STEP).background)
        return frameOut.Process(BlendBackground());
    return frameOut.Process(GetVideoImpl(false));
}

bool DaxenImpl::IsVideoRenderable() const
{
    return !undo->GetMask(CURRENT_STEP) && !undo->CopySettings(CURRENT_STEP).background;
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoPreview(const SP<const Proc::IDataVideo>& frame,
                                                const Conf::FrameInfo& size) const
{
    const CommandHold alive(*this);
    SP<Proc::IDataVideo> preview = previewCache.GetPreview(frame, size);
    if (preview)
        CentreCrop(preview, size, timer.get());
    return frameOut.Process(preview);
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoEffectPreview(const EffectsSettings& effects,
                                                      const Conf::FrameInfo& size,
                                                      const PreviewPolicy& policy, unsigned index)
{
    const CommandHold alive(*this);
    // The cache answers independent copies, so the preview may be changed in place; with the
    // mask, both of one step as they stood together.
    CoreUtil::PreviewCache::StepPreview step =
        policy.useMask
            ? previewCache.GetPreviewWithMask(size, index)
            : CoreUtil::PreviewCache::StepPreview{previewCache.GetPreview(size, index), nullptr};
    SP<Proc::IDataVideo> preview = std::move(step.picture);
    if (!preview)
        return nullptr;
    SP<Proc::IDataVideo> mask = std::move(step.mask);
    if (policy.cropMode == PreviewPolicy::CROP_BEFORE) {
        CentreCrop(preview, size, timer.get());
        if (mask)
            CentreCrop(mask, size, timer.get());
    }
    const SP<Proc::IDataVideo> alpha = CoreUtil::AlphaPlane(preview, timer.get());

    // The effects run on a deep copy (an effect may write in place): the preview stays the
    // unprocessed picture.
    IDataVideoList frames{preview->Copy(Proc::IDataVideo::COPY_DEEP)};
    try {
        SettingsCore step;
        step.effects.effects = EffectsSettings(effects).effects;
        step.effects.synchronous = true;
        (void)ApplyEffect(frames, step, ApplyEffectMode::UNCONVERTED);
    } catch (const Exception& error) {
        LOG(ERROR) << "Error while generating image preview! " << error.what() << " "
                   << boost::diagnostic_information(error);
        frames.assign(1, preview->Copy(Proc::IDataVideo::COPY_DEEP));
    }
    SP<Proc::IDataVideo> result = frames.empty() ? nullptr : frames.front();

    if (mask && result) {
        // The effect's picture takes the mask as its alpha and is laid over the preview, so the
        // effect shows only through the mask. A format without alpha is blended in the alpha
        // format the inserter chooses and converted back.
        const PixFmt format = preview->GetPixelFormat();
        CoreUtil::ApplyEffect(ConverterTo(format), result, timer.get());
        CoreUtil::ApplyEffect(Proc::SettingsEffectAlphaInserter(), result,
                              SP<const Proc::IDataVideo>(mask), timer.get());
        SP<Proc::IDataVideo> under = preview;
        if (under->GetPixelFormat() != result->GetPixelFormat())
            CoreUtil::ApplyEffect(ConverterTo(result->GetPixelFormat()), under, timer.get());
        CoreUtil::ApplyEffect(Proc::SettingsEffectImageBlender(
                                  0, 0, 255, Proc::SettingsEffectImageBlender::BlendAlphaMode(1)),
                              under, SP<const Proc::IDataVideo>(result), timer.get());
        if (under->GetPixelFormat() != format)
            CoreUtil::ApplyEffect(ConverterTo(format), under, timer.get());
        if (alpha)
            CoreUtil::ApplyEffect(Proc::SettingsEffectAlphaInserter(), under,
                                  SP<const Proc::IDataVideo>(alpha), timer.get());
        result = under;
    }

    if (policy.cropMode == PreviewPolicy::CROP_AFTER && result)
        CentreCrop(result, size, timer.get());
    if (policy.resizeMode == PreviewPolicy::RESIZE_TO_SIZE && result) {
        Proc::SettingsResizer resizer;
        resizer.SetFrameSizeMode(FRAME_SIZE_EXPLICIT);
        resizer.SetMode(Proc::SettingsResizer::ResizeMode(RESIZE_FIT_PAD));
        resizer.SetWidth(static_cast<unsigned int>(size.width));
        resizer.SetHeight(static_cast<unsigned int>(size.height));
        resizer.SetAspectX(static_cast<unsigned int>(size.aspectX));
        resizer.SetAspectY(static_cast<unsigned int>(size.aspectY));
        resizer.SetPadColor(policy.padColor);
        if (policy.padColor.A() != 255)
            CoreUtil::ApplyEffect(ConverterTo(PIX_FMT_RGBA), result, timer.get());
        CoreUtil::ApplyEffect(resizer, result, timer.get());
    }
    return frameOut.Process(result);
}

Conf::FrameInfo DaxenImpl::GetVideoInfo(unsigned index) const
{
    return undo->GetVideoInfo(index);
}

void DaxenImpl::SetDrawable(IDrawable* host)
{
    drawable.store(host);
}

} // namespace Daxen
} // namespace Kelvor

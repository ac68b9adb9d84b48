// The brush painter base: the working mask, its rectangles, patches and the shared mask
// operations. Mask scans run row by row over the plane's own pitch.
#include "Applications/Daxen/Painters/Brush.h"

#include "Applications/Daxen/CoreUtil/AlphaPlane.h"
#include "Applications/Daxen/CoreUtil/MaskRegion.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Painters/MaskRebase.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/PixFmtDescription.h"

#include <algorithm>
#include <string>

namespace Kelvor {
namespace Daxen {
namespace Painters {

namespace {

// A view of frame narrowed to rect, sharing its pixels.
SP<Proc::IDataVideo> Region(const SP<Proc::IDataVideo>& frame, const Proc::CropInfo& rect, int dx,
                            int dy)
{
    // The crop is applied to a shared copy, so the painter's own frame keeps its full extent while
    // no pixels are duplicated.
    SP<Proc::IDataVideo> region = frame->Copy(Proc::IDataVideo::COPY_SHARED);
    // dx and dy are where the frame's own origin lies in picture coordinates: with dx = 100,
    // picture column 120 is column 20 of the frame. The casts come before the subtraction so that
    // a rectangle starting left of or above that origin gives a negative offset instead of
    // wrapping.
    region->Crop(int(rect.left) - dx, int(rect.top) - dy, int(rect.Width()), int(rect.Height()));
    return region;
}

// The starting mask, refused unless it is one byte a pixel of the picture's size: the painters
// walk the picture and the mask by one and the same rectangle.
const SP<Proc::IDataVideo>& CheckedStart(const SP<Proc::IDataVideo>& mask,
                                         const SP<Proc::IDataVideo>& picture)
{
    // No starting mask is a valid case and passes through as null, which sends the constructor on
    // to its other choices.
    if (mask) {
        const Conf::FrameInfo& size = mask->GetFrameInfo();
        const Conf::FrameInfo& shown = picture->GetFrameInfo();
        if (mask->GetPixelFormat() != PIX_FMT_GRAY8 || size.width != shown.width ||
            size.height != shown.height)
            DAXEN_THROW(DaxenException(
                DAXEN_ERROR_MASK_SIZE,
                "The starting mask is not one 8-bit plane of the picture's " +
                    std::to_string(shown.width) + "x" + std::to_string(shown.height) + " pixels"));
    }
    return mask;
}

} // namespace

// Members are built in the order Brush.h declares them, and that order carries data:
// selectionAtStart feeds alpha, and alpha's size feeds the three rectangles. The deep copies keep
// painting out of the caller's mask and the history's. DaxenPainterImpl is a virtual base, so a
// further derived painter has to construct it itself; the call here then has no effect.
DaxenPainterBrush::DaxenPainterBrush(const IDaxenPainter::Initializer& init,
                                     const SP<Blender::IBlender>& blender, bool fresh)
    : DaxenPainterImpl(init), selectionAtStart(startStep.mask),
      alpha(CheckedStart(init.mask, frame) ? init.mask->Copy(Proc::IDataVideo::COPY_DEEP)
            : !fresh && selectionAtStart   ? selectionAtStart->Copy(Proc::IDataVideo::COPY_DEEP)
                                           : EmptyStartMask()),
      alphaRect(CreateAlphaInfo(fresh, bool(init.mask))), changedRect(EmptyRect()),
      fullRect(0, std::uint32_t(alpha->GetFrameInfo().width), 0,
               std::uint32_t(alpha->GetFrameInfo().height)),
      brush(init.brush), blender(blender)
{
    // A starting mask replaces the selection wherever it differs from it: that is part of what
    // the stroke changed, so that its commit records it and undo brings the selection back.
    if (init.mask) {
        const Proc::ConstPlaneView start = static_cast<const Proc::IDataVideo&>(*alpha).GetPlane(0);
        // With no earlier selection there is nothing to compare against, so every selected pixel
        // of the starting mask counts as changed.
        changedRect.Align(
            selectionAtStart
                ? CoreUtil::ChangedBox(
                      static_cast<const Proc::IDataVideo&>(*selectionAtStart).GetPlane(0), start)
                : CoreUtil::SelectedBox(start));
    }
}

// The bounds are deliberately inverted, (640, 0, 480, 0) for a 640x480 mask: left and top start at
// their highest and right and bottom at their lowest, so the first pixel added sets all four.
Proc::CropInfo DaxenPainterBrush::EmptyRect() const
{
    const Conf::FrameInfo& info = alpha->GetFrameInfo();
    return Proc::CropInfo(std::uint32_t(info.width), 0, std::uint32_t(info.height), 0);
}

SP<Proc::IDataVideo> DaxenPainterBrush::MaskToCommit(Proc::CropInfo& rect) const
{
    const SP<Proc::IDataVideo> current = undo->GetMask(CURRENT_STEP);
    // The history still holds the mask the stroke began from, so nothing has to be merged and rect
    // stays as the caller passed it.
    if (SameMask(current, selectionAtStart))
        return alpha;
    Proc::CropInfo changedHere = Proc::CropInfo::Empty();
    // The stroke's own change is the difference between alpha and its base, and Rebase puts it
    // onto the current mask. A painter that swapped in its own mask has set strokeBase; measured
    // against selectionAtStart, that swap would count as painting.
    const SP<Proc::IDataVideo> rebased =
        Rebase(alpha, strokeBase ? strokeBase : selectionAtStart, current, changedHere);
    // Of another size than the picture now: committed as it is, and refused by the history.
    if (!rebased)
        return alpha;
    rect = changedHere;
    return rebased;
}

void DaxenPainterBrush::FitClipToMask()
{
    const Conf::FrameInfo& info = alpha->GetFrameInfo();
    fullRect = Proc::CropInfo(0, std::uint32_t(info.width), 0, std::uint32_t(info.height));
}

// Runs inside the constructor's initialiser list to build alphaRect, so it may read only the base
// class and the members declared before alphaRect.
Proc::CropInfo DaxenPainterBrush::CreateAlphaInfo(bool fresh, bool maskGiven) const
{
    const Conf::FrameInfo& info = alpha->GetFrameInfo();
    // The content of a given mask has not been measured, so the bounds are the whole picture,
    // which covers it wherever it lies.
    if (maskGiven)
        return Proc::CropInfo(0, std::uint32_t(info.width), 0, std::uint32_t(info.height));
    // The record read with the selection: a commit of another thread (an application, the
    // painter worker) may replace the history's meanwhile.
    if (!fresh && selectionAtStart)
        return startStep.maskInfo.Rect();
    return EmptyRect();
}

SP<Proc::IDataVideo> DaxenPainterBrush::PictureAlpha(const SP<Proc::IDataVideo>& picture) const
{
    return CoreUtil::AlphaPlane(picture, timer.get());
}

SP<Proc::IDataVideo> DaxenPainterBrush::GetVideo(bool drawColour) const
{
    return GetVideoImpl(frame, overlay, drawColour);
}

SP<Proc::IDataVideo> DaxenPainterBrush::GetVideoImpl(const SP<Proc::IDataVideo>& picture,
                                                     const SP<Proc::IDataVideo>& overlayFrame,
                                                     bool drawColour) const
{
    // Returns the caller's own frame, not a copy, and skips the blend when there is no mask
    // content to draw.
    if (!alpha || alphaRect.IsEmpty())
        return picture;
    return blender->Process(picture, alpha, alphaRect, overlayFrame, drawColour, overlayX,
                            overlayY);
}

IDaxenDrawer::PaintPatch DaxenPainterBrush::GetPatch(const Proc::CropInfo& rect,
                                                     bool drawColour) const
{
    if (rect.left >= rect.right)
        return {};
    ++totalCount;
    ++patchedCount;
    const SP<Proc::IDataVideo> picture = Region(frame, rect, 0, 0);
    const SP<Proc::IDataVideo> mask = Region(alpha, rect, 0, 0);
    const SP<Proc::IDataVideo> over = overlay ? Region(overlay, rect, overlayX, overlayY) : nullptr;
    const Proc::CropInfo local(0, rect.Width(), 0, rect.Height());
    // The three regions already start at rect's corner, so the blend runs in local coordinates
    // with a zero overlay offset; Region has taken overlayX and overlayY into account. The patch
    // carries rect itself so that the receiver knows where it belongs in the picture.
    return {blender->Process(picture, mask, local, over, drawColour, 0, 0), rect};
}

void DaxenPainterBrush::Invert()
{
    DaxenPainterImpl::Invert();
    Proc::PlaneView mask = alpha->GetPlane(0);
    // With nothing painted the peak stays 255, so inverting an empty mask paints it fully.
    std::uint8_t peak = 255;
    if (!alphaRect.IsEmpty()) {
        peak = 0;
        const std::uint32_t right = std::min<std::uint32_t>(alphaRect.right, mask.GetWidth());
        const std::uint32_t bottom = std::min<std::uint32_t>(alphaRect.bottom, mask.GetHeight());
        for (std::uint32_t y = alphaRect.top; y < bottom; ++y) {
            const std::uint8_t* row = mask.GetData() + std::int64_t(y) * mask.GetPitch();
            // On an empty range max_element returns its end, which must not be read, hence the
            // test of left against right first.
            if (alphaRect.left < right)
                peak = std::max(peak, *std::max_element(row + alphaRect.left, row + right));
        }
    }
    // Pixels over fully transparent picture pixels are left alone.
    const SP<Proc::IDataVideo> pictureAlpha = PictureAlpha(frame);
    const std::uint8_t* shownData = nullptr;
    std::int64_t shownPitch = 0;
    if (pictureAlpha) {
        const Proc::ConstPlaneView shown =
            static_cast<const Proc::IDataVideo&>(*pictureAlpha).GetPlane(0);
        shownData = shown.GetData();
        shownPitch = shown.GetPitch();
    }
    // Reset only now, because the peak scan above needed the old bounds; the loop grows it again
    // from the pixels that come out non-zero.
    alphaRect = EmptyRect();
    for (std::int32_t y = 0; y < mask.GetHeight(); ++y) {
        std::uint8_t* row = mask.GetData() + std::int64_t(y) * mask.GetPitch();
        const std::uint8_t* shown = shownData ? shownData + std::int64_t(y) * shownPitch : nullptr;
        for (std::int32_t x = 0; x < mask.GetWidth(); ++x) {
            if (shown && shown[x] == 0)
                continue;
            changedRect.Apart(std::uint32_t(x), std::uint32_t(y));
            changed = true;
            // With a peak of 200, a value of 200 becomes 0, 50 becomes 150 and 0 becomes 200.
            // Using the peak instead of 255 keeps a mask painted at partial strength at that
            // strength.
            row[x] = std::uint8_t(peak - row[x]);
            if (row[x] != 0)
                alphaRect.Apart(std::uint32_t(x), std::uint32_t(y));
        }
    }
    if (changedRect.IsEmpty())
        changed = false;
}

void DaxenPainterBrush::Clear()
{
    // Has to come before the reset on the next line, which would lose the bounds of what is being
    // cleared.
    changedRect = alphaRect;
    alphaRect = EmptyRect();
    Proc::PlaneView mask = alpha->GetPlane(0);
    for (std::int32_t y = 0; y < mask.GetHeight(); ++y) {
        std::uint8_t* row = mask.GetData() + std::int64_t(y) * mask.GetPitch();
        std::uint8_t* end = row + mask.GetWidth();
        // Rows that are already zero are skipped, so clearing an empty mask does not raise the
        // changed flag.
        if (std::find_if(row, end, [](std::uint8_t m) { return m != 0; }) != end) {
            std::fill(row, end, std::uint8_t(0));
            changed = true;
        }
    }
}

bool DaxenPainterBrush::AlphaExists() const
{
    if (!alpha || alphaRect.IsEmpty())
        return false;
    const Proc::ConstPlaneView mask = static_cast<const Proc::IDataVideo&>(*alpha).GetPlane(0);
    const std::uint32_t right = std::min<std::uint32_t>(alphaRect.right, mask.GetWidth());
    const std::uint32_t bottom = std::min<std::uint32_t>(alphaRect.bottom, mask.GetHeight());
    // Non-empty bounds do not prove content: the erasing sweeps zero pixels without shrinking
    // alphaRect, so the bytes themselves have to be read.
    for (std::uint32_t y = alphaRect.top; y < bottom; ++y) {
        const std::uint8_t* row = mask.GetData() + std::int64_t(y) * mask.GetPitch();
        for (std::uint32_t x = alphaRect.left; x < right; ++x)
            if (row[x] != 0)
                return true;
    }
    return false;
}

bool DaxenPainterBrush::FixTransparency(bool requirePainted)
{
    const Proc::PixFmtDescription* description =
        Proc::PixFmtDescription::Find(frame->GetPixelFormat());
    if (!description || !description->HasAlpha())
        return false;
    Proc::PlaneView mask = alpha->GetPlane(0);
    // Without a recorded change the whole mask is scanned, and the box of its non-zero pixels is
    // kept in changedRect, where it remains after the call.
    if (changedRect.IsEmpty()) {
        for (std::int32_t y = 0; y < mask.GetHeight(); ++y) {
            const std::uint8_t* row = mask.GetData() + std::int64_t(y) * mask.GetPitch();
            for (std::int32_t x = 0; x < mask.GetWidth(); ++x)
                if (row[x] != 0)
                    changedRect.Apart(std::uint32_t(x), std::uint32_t(y));
        }
        if (changedRect.IsEmpty())
            return !requirePainted;
    }
    // Only right and bottom are clipped, since fullRect starts at 0 and the bounds are unsigned.
    const Proc::CropInfo rect(changedRect.left, std::min(changedRect.right, fullRect.right),
                              changedRect.top, std::min(changedRect.bottom, fullRect.bottom));
    if (rect.IsEmpty())
        return !requirePainted;
    // The alpha plane is taken for rect alone, so below it is indexed from 0 while the mask, still
    // full size, needs rect.left and rect.top added.
    const SP<Proc::IDataVideo> pictureAlpha = PictureAlpha(Region(frame, rect, 0, 0));
    const Proc::ConstPlaneView shown =
        static_cast<const Proc::IDataVideo&>(*pictureAlpha).GetPlane(0);
    bool painted = false;
    bool visible = false;
    for (std::uint32_t y = 0; y < rect.Height(); ++y) {
        std::uint8_t* row = mask.GetData() + std::int64_t(rect.top + y) * mask.GetPitch();
        const std::uint8_t* over = shown.GetData() + std::int64_t(y) * shown.GetPitch();
        for (std::uint32_t x = 0; x < rect.Width(); ++x) {
            std::uint8_t& m = row[rect.left + x];
            if (m == 0)
                continue;
            // Noted before the pixel may be cleared, so that paint lying wholly over transparent
            // pixels still counts as painted.
            painted = true;
            if (over[x] == 0)
                m = 0;
            else
                visible = true;
        }
    }
    // Three painted pixels all over alpha 0 are cleared and give true; if one lies over alpha 1 it
    // stays and the answer is false. With no painted pixel in rect, the answer is true only when
    // requirePainted is false.
    return (!requirePainted || painted) && !visible;
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor

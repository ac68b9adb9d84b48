// The magic wand painters. Mask and picture planes are walked row by row over their own pitch;
// the stamp is read through the offset of the step's area within it.
#include "Applications/Daxen/Painters/SelWand.h"

#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/CoreUtil/AlphaPlane.h"
#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Applications/Daxen/Painters/MaskHoles.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/ImplNames.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Kelvor {
namespace Daxen {
namespace Painters {

namespace {

SP<Proc::IOneInputEffectVideo> CreateEffect(const std::string& classId)
{
    // The effect arrives without settings of its own choice, so Wand sets them before each
    // Process.
    return Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
        classId, Proc::ImplNames::DEFAULT);
}

// The closing pass that every fill gets, so the fill's one-pixel gaps and specks go.
const Proc::SettingsEffectMorphology& ClosingPass()
{
    // Built at the first call and shared by all wands from then on. The language makes this
    // initialisation thread-safe, and the reference stays valid because the object is static.
    static const Proc::SettingsEffectMorphology closing(
        Proc::SettingsEffectMorphology::Operation(4), 1, Proc::SettingsEffectMorphology::Kernel(0),
        2);
    return closing;
}

const std::uint8_t* Row(const Proc::ConstPlaneView& plane, std::int64_t y)
{
    // The row number is 64 bits wide, so the product with the pitch cannot overflow in a large
    // plane. The caller keeps y within the plane.
    return plane.GetData() + y * plane.GetPitch();
}

} // namespace

IDaxenPainter* DaxenPainterSelWand::Create(const IDaxenPainter::Initializer& init)
{
    return new DaxenPainterSelWand(init);
}

DaxenPainterSelWand::DaxenPainterSelWand(const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterBrush(init, init.CreateBlender(), false),
      settings(init.settings), floodFill(CreateEffect(Proc::SettingsEffectFloodFill::CLASS_ID)),
      morphology(CreateEffect(Proc::SettingsEffectMorphology::CLASS_ID)),
      morphologySettings(Proc::SettingsEffectMorphology::Operation(0), 1,
                         Proc::SettingsEffectMorphology::Kernel(0), 2)
{
    // Settings of another type throw std::bad_cast. The fill, morphology, hole and tolerance
    // values are copied here, so the stroke works with those of its start; Save still hands the
    // settings object itself to the commit.
    const auto& wand = dynamic_cast<const SettingsPainterSelWand&>(*settings);
    fillSettings.SetColor(Proc::Color::White(0));
    // MergeFill reads plane 0 of the result as reached or not reached, so the fill must put out a
    // mask and not a coloured picture.
    fillSettings.SetMaskOutput(true);
    fillSettings.SetFillMode(wand.GetFillMode());
    morphologySettings = wand.GetMorphology();
    holeSize = wand.GetHoleSize();
    tolerance = wand.GetTolerance();
}

int DaxenPainterSelWand::ConvertFromPct(int p)
{
    // Up to 50 the value stands as it is; above that each percent adds about 4.1, so 51 gives 205
    // / 50 + 50 = 54 and 100 gives 10250 / 50 + 50 = 255. The division drops the fraction.
    if (p < 51)
        return p;
    // In 64 bits: a stored tolerance may be as large as the int range, and its spread is not.
    const std::int64_t spread = (std::int64_t(p) * 205 - 10250) / 50 + 50;
    return int(std::min<std::int64_t>(spread, std::numeric_limits<int>::max()));
}

// Works in two stages: PaintCore raises the inside of the stamp's core directly, then the core
// pixels still below the index each seed a flood fill of the picture, which MergeFill adds to the
// mask. The step rectangle gathers the changes of both.
IDaxenDrawer::PaintPatch DaxenPainterSelWand::PaintXY(int x, int y)
{
    lastX = x;
    lastY = y;
    // Counted ahead of the early returns, so a point that paints nothing counts too.
    ++totalCount;
    ++paintedCount;
    const SP<Proc::IDataVideo> stamp = brush ? brush->GetBrush() : nullptr;
    if (!stamp)
        return {};
    const Proc::ConstPlaneView stampPlane =
        static_cast<const Proc::IDataVideo&>(*stamp).GetPlane(0);
    const std::int64_t W = fullRect.right;
    const std::int64_t H = fullRect.bottom;
    const std::int64_t B = stampPlane.GetWidth();
    const std::int64_t r = B / 2;
    // A brush narrower than two pixels works on the pixel under the point alone, and only when
    // that pixel lies in the picture.
    const std::int64_t left = std::max<std::int64_t>(x - r, 0);
    const std::int64_t top = std::max<std::int64_t>(y - r, 0);
    // The part of the stamp cut off by the picture's left edge. With x = 2 and a stamp 10 wide, r
    // is 5, left is 0 and stampX is 3, so stamp columns 3 to 9 fall on picture columns 0 to 6.
    const std::int64_t stampX = std::max<std::int64_t>(r - x, 0);
    const std::int64_t stampY = std::max<std::int64_t>(r - y, 0);
    const std::int64_t right =
        std::min<std::int64_t>({B >= 2 ? x + r : std::int64_t(x) + 1, W, left + B - stampX});
    // The offset r comes from the stamp's width in both directions, so the last bound is what
    // keeps a stamp of lesser height from being read past its end.
    const std::int64_t bottom = std::min<std::int64_t>(
        {B >= 2 ? y + r : std::int64_t(y) + 1, H, top + stampPlane.GetHeight() - stampY});
    // Must precede the unsigned casts below, where a negative bound would wrap. A point at x = -20
    // with r = 5 has left 0 and right -15, and ends here.
    if (right - left < 1 || bottom - top < 1)
        return {};
    const Proc::CropInfo area{std::uint32_t(left), std::uint32_t(right), std::uint32_t(top),
                              std::uint32_t(bottom)};
    // With index 0 no mask byte is below it, so the step changes nothing.
    const auto idx = std::uint8_t(brush->GetIndex());

    // Run before the seeds are looked for: the pixels it raises are no longer below the index,
    // which spares a flood fill for each of them.
    Proc::CropInfo step = PaintCore(stampPlane, area, stampX, stampY, idx);
    bool stepChanged = !step.IsEmpty();

    // Null for a picture without alpha: then every pixel may be selected.
    const SP<Proc::IDataVideo> pictureAlpha = CoreUtil::AlphaPlane(frame, nullptr);
    const Proc::ConstPlaneView mask = static_cast<const Proc::IDataVideo&>(*alpha).GetPlane(0);
    for (std::int64_t py = top; py < bottom; ++py) {
        // Shifted so that picture columns index the stamp directly: stampRow[left] is stamp column
        // stampX.
        const std::uint8_t* stampRow = Row(stampPlane, stampY + py - top) + stampX - left;
        for (std::int64_t px = left; px < right; ++px) {
            // The mask is read anew for each pixel, so a seed that an earlier fill has already
            // covered drops out here.
            if (stampRow[px] != idx || Row(mask, py)[px] >= idx)
                continue;
            if (pictureAlpha &&
                Row(static_cast<const Proc::IDataVideo&>(*pictureAlpha).GetPlane(0), py)[px] == 0)
                continue;
            // Wand takes its seed from these two members, so they have to be set before the call.
            lastX = int(px);
            lastY = int(py);
            // Wand turns its argument into the fill's mask, so each seed starts from the picture
            // again.
            SP<Proc::IDataVideo> fill = frame->Copy(Proc::IDataVideo::COPY_SHARED);
            Wand(fill);
            // The compound assignment evaluates its right side each time. A short-circuit || would
            // stop merging after the first change.
            stepChanged |= MergeFill(*fill, pictureAlpha.get(), idx, step);
        }
    }
    if (!stepChanged)
        return {};
    changed = true;
    // A fill may reach far beyond the brush, so the rectangles and the patch follow step and not
    // the stamp's area.
    changedRect.Align(step);
    alphaRect.Align(step);
    return GetPatch(step, true);
}

Proc::CropInfo DaxenPainterSelWand::PaintCore(const Proc::ConstPlaneView& stamp,
                                              const Proc::CropInfo& area, std::int64_t stampX,
                                              std::int64_t stampY, std::uint8_t idx)
{
    Proc::PlaneView mask = alpha->GetPlane(0);
    const std::int64_t width = area.Width();
    const std::int64_t height = area.Height();
    // Neighbours beyond the area count as core.
    const auto core = [&](std::int64_t i, std::int64_t j) {
        // The range tests come first and keep the stamp read within the area.
        return i < 0 || j < 0 || i >= width || j >= height ||
               Row(stamp, stampY + j)[stampX + i] == idx;
    };
    Proc::CropInfo painted = EmptyRect();
    for (std::int64_t j = 0; j < height; ++j) {
        std::uint8_t* maskRow = mask.GetData() + (area.top + j) * mask.GetPitch() + area.left;
        for (std::int64_t i = 0; i < width; ++i) {
            if (!core(i, j) || maskRow[i] >= idx)
                continue;
            // A core pixel with a neighbour outside the core is left unpainted, to serve as a
            // seed. Of a 3 x 3 core within a 5 x 5 area only the middle pixel is painted here, and
            // the eight around it remain for PaintXY.
            if (!core(i - 1, j) || !core(i + 1, j) || !core(i, j - 1) || !core(i, j + 1))
                continue;
            maskRow[i] = idx;
            // The rectangle is in picture coordinates, so PaintXY can go on growing it with the
            // fills.
            painted.Apart(std::uint32_t(area.left + i), std::uint32_t(area.top + j));
        }
    }
    return painted;
}

bool DaxenPainterSelWand::MergeFill(const Proc::IDataVideo& fill,
                                    const Proc::IDataVideo* pictureAlpha, std::uint8_t idx,
                                    Proc::CropInfo& step)
{
    const Proc::ConstPlaneView reached = fill.GetPlane(0);
    Proc::PlaneView mask = alpha->GetPlane(0);
    const std::int64_t width = std::min(reached.GetWidth(), mask.GetWidth());
    const std::int64_t height = std::min(reached.GetHeight(), mask.GetHeight());
    bool merged = false;
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* fillRow = Row(reached, y);
        const std::uint8_t* shown = pictureAlpha ? Row(pictureAlpha->GetPlane(0), y) : nullptr;
        std::uint8_t* maskRow = mask.GetData() + y * mask.GetPitch();
        for (std::int64_t x = 0; x < width; ++x) {
            // The size of a fill byte does not matter, only that it is not 0. With index 128 a
            // mask byte of 60 becomes 128, while 200 is kept and does not grow step.
            if (fillRow[x] == 0 || maskRow[x] >= idx || (shown && shown[x] == 0))
                continue;
            maskRow[x] = idx;
            step.Apart(std::uint32_t(x), std::uint32_t(y));
            merged = true;
        }
    }
    return merged;
}

void DaxenPainterSelWand::Wand(SP<Proc::IDataVideo>& picture) const
{
    // The seed and tolerances go into a copy, so fillSettings stays a template and the method can
    // be const.
    Proc::SettingsEffectFloodFill seeded = fillSettings;
    seeded.SetSeedX(lastX);
    seeded.SetSeedY(lastY);
    seeded.SetLowerTolerance(ConvertFromPct(tolerance));
    seeded.SetUpperTolerance(ConvertFromPct(tolerance));
    floodFill->SetSettings(seeded);
    floodFill->Process(picture);
    // Operation 0 or size 0 skips the tool's own morphology; the closing pass below runs in either
    // case.
    if (std::uint32_t(morphologySettings.GetOperation()) != 0 &&
        morphologySettings.GetSize() != 0) {
        morphology->SetSettings(morphologySettings);
        morphology->Process(picture);
    }
    // The same effect object serves both passes, so its settings must be replaced before the
    // second one.
    morphology->SetSettings(ClosingPass());
    morphology->Process(picture);
}

Proc::CropInfo DaxenPainterSelWand::RemoveHoles(SP<Proc::IDataVideo>& mask) const
{
    // Save joins the returned rectangle to its own. The smooth wand drops it, because it compares
    // the masks pixel by pixel afterwards.
    return FillEnclosedHoles(mask->GetPlane(0), std::uint8_t(brush->GetIndex()), holeSize);
}

void DaxenPainterSelWand::Save(bool force)
{
    if (!changed && !force)
        return;
    if (FixTransparency(true))
        return;
    if (holeSize != 0) {
        // Holes may lie beside what the stroke changed: the commit must cover them too.
        const Proc::CropInfo filled = RemoveHoles(alpha);
        changedRect.Align(filled);
        alphaRect.Align(filled);
    }
    // A forced save of a stroke without changes can get this far; an empty rectangle commits
    // nothing.
    if (changedRect.IsEmpty())
        return;
    // The mask and its info share this one copy, so changedRect itself is not handed out.
    Proc::CropInfo rect = changedRect;
    const SP<Proc::IDataVideo> mask = MaskToCommit(rect);
    undo->AddMask(mask, PaintedMaskInfo(rect, settings));
}

DaxenPainterSelSmoothWand::DaxenPainterSelSmoothWand(const IDaxenPainter::Initializer& init)
    : DaxenPainterImpl(init), DaxenPainterSelWand(init),
      startMask(alpha->Copy(Proc::IDataVideo::COPY_DEEP))
{
}

void DaxenPainterSelSmoothWand::Save(bool force)
{
    if ((!changed && !force) || inverted)
        return;
    // Puts the starting mask back as the working mask and keeps the painted one aside. The hard
    // edge of the stroke would otherwise stay in the mask, and its blurred form could not show,
    // since the last loop only raises bytes.
    std::swap(alpha, startMask);
    SP<Proc::IDataVideo>& painted = startMask;

    // Keep only what the stroke changed.
    Proc::PlaneView added = painted->GetPlane(0);
    const Proc::ConstPlaneView start = static_cast<const Proc::IDataVideo&>(*alpha).GetPlane(0);
    constexpr std::uint32_t FAR = std::numeric_limits<std::uint32_t>::max();
    // Starts inverted, so that the first differing pixel sets all four sides.
    Proc::CropInfo difference(FAR, 0, FAR, 0);
    for (std::int64_t y = 0; y < added.GetHeight(); ++y) {
        std::uint8_t* addedRow = added.GetData() + y * added.GetPitch();
        const std::uint8_t* startRow = Row(start, y);
        for (std::int64_t x = 0; x < added.GetWidth(); ++x) {
            if (addedRow[x] != startRow[x])
                difference.Apart(std::uint32_t(x), std::uint32_t(y));
            else
                addedRow[x] = 0;
        }
    }
    // Without a difference the restored mask equals the painted one, so returning here loses
    // nothing, although painted has been zeroed.
    if (difference.left >= difference.right)
        return;

    // Thousandths of the changed area's shorter side: 300 x 200 with smooth 100 gives a deviation
    // of 20.
    const double smooth = double(brush->GetSettings().smooth) * 0.001;
    const double sigma =
        std::min(double(std::min(difference.Height(), difference.Width())) * smooth, 1024.0);
    Proc::SettingsEffectBlur blur;
    blur.SetAlgorithm(Proc::SettingsEffectBlur::Algorithm(1));
    blur.SetDevX(sigma);
    blur.SetDevY(sigma);
    CoreUtil::ApplyEffect(blur, painted, timer.get());
    if (holeSize != 0)
        (void)RemoveHoles(painted);

    Proc::PlaneView mask = alpha->GetPlane(0);
    const Proc::ConstPlaneView softened =
        static_cast<const Proc::IDataVideo&>(*painted).GetPlane(0);
    // Lays the softened addition over the starting mask, keeping the greater byte. Nothing is
    // committed; the result stays in alpha, and changedRect still includes what PaintXY recorded
    // during the stroke.
    for (std::int64_t y = 0; y < mask.GetHeight(); ++y) {
        std::uint8_t* maskRow = mask.GetData() + y * mask.GetPitch();
        const std::uint8_t* softRow = Row(softened, y);
        for (std::int64_t x = 0; x < mask.GetWidth(); ++x) {
            if (maskRow[x] >= softRow[x])
                continue;
            maskRow[x] = softRow[x];
            changedRect.Apart(std::uint32_t(x), std::uint32_t(y));
        }
    }
    alphaRect.Align(changedRect);
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor

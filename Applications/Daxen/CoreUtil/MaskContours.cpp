/*
 * Traces a selection mask into outlines and answers questions about the selected area: how far it
 * may move, whether a point lies in it, whether it shows, and how a picture looks with it cut out.
 * The outlines are made at creation, while mask and rectangle arrive later through SetMask; until
 * then the hit and visibility queries answer false. Smoothed outlines and visibility are worked
 * out on demand and kept in mutable members, so code that moves the outlines or replaces the mask
 * has to drop what was derived from them.
 */
#include "Applications/Daxen/CoreUtil/MaskContours.h"

#include "Applications/Daxen/CoreUtil/AlphaPlane.h"
#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Applications/Daxen/CoreUtil/PaintContours.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"
#include "Platform/Proc/PixFmtDescription.h"
#include "Platform/Proc/SmoothContour.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

using Contours = IMaskContours::Contours;

// The contour finder's approximation that keeps only the ends of straight runs.
constexpr auto APPROX_ENDS_OF_RUNS = Proc::SettingsEffectFindContours::Approx(3);
// Alpha at or below this counts as not shown.
constexpr std::uint8_t ALPHA_HIDDEN_MAX = 5;

// The outlines of the pixels of mask whose value is listed, without those of fewer than three
// points; the effect runs on a view, so mask is not touched.
Contours FindContours(const SP<const Proc::IDataVideo>& mask,
                      const std::vector<unsigned char>& values)
{
    if (!mask)
        return {};
    const auto effect = Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
        Proc::SettingsEffectFindContours::CLASS_ID, Proc::ImplNames::DEFAULT);
    effect->SetSettings(Proc::SettingsEffectFindContours(values, APPROX_ENDS_OF_RUNS));
    SP<Proc::IDataVideo> view = mask->Copy(Proc::IDataVideo::COPY_SHARED);
    effect->Process(view);
    const auto& traced =
        dynamic_cast<const Proc::SettingsEffectFindContours&>(effect->GetSettings());
    Contours contours;
    for (const auto& outline : traced.GetOutlines())
        if (outline.size() >= 3)
            contours.push_back(outline);
    return contours;
}

// A pixel format without a description counts as having no alpha, so GetIsVisible takes such a
// picture as showing and Cut converts it.
bool HasAlpha(const Proc::IDataVideo& frame)
{
    const Proc::PixFmtDescription* description =
        Proc::PixFmtDescription::Find(frame.GetPixelFormat());
    return description && description->HasAlpha();
}

// The upper bound is applied first, so low wins when the range is inverted. For a rectangle from 0
// to 120 on a picture 100 wide, CheckShift passes low 0 and high -20; a delta of 5 becomes -20 and
// then 0.
std::int64_t Clamp(std::int64_t value, std::int64_t low, std::int64_t high)
{
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return value;
}

// Adds in signed 64 bits so that a negative delta subtracts: 10 moved by -4 gives 6. A sum below 0
// wraps on the way back, 2 moved by -5 giving 4294967293, so the delta must have passed
// CheckShift.
std::uint32_t Moved(std::uint32_t bound, int delta)
{
    return std::uint32_t(std::int64_t(bound) + delta);
}

} // namespace

MaskContours::MaskContours(IDaxenDrawer& drawer) : m_drawer(drawer) {}

MaskContours::~MaskContours() = default;

SP<IMaskContours> MaskContours::Create(IDaxenDrawer& drawer, const SP<const Proc::IDataVideo>& mask,
                                       const std::vector<unsigned char>& values)
{
    const SP<MaskContours> contours = MakeSP<MaskContours>(drawer);
    contours->m_contours = FindContours(mask, values);
    return contours;
}

SP<IMaskContours> MaskContours::Create(IDaxenDrawer& drawer, const Proc::CropInfo& /*rect*/)
{
    return MakeSP<MaskContours>(drawer);
}

void MaskContours::SetMask(const SP<Proc::IDataVideo>& mask, const Proc::CropInfo& rect)
{
    m_visibility = UNKNOWN;
    m_mask = mask;
    m_rect = rect;
}

SP<Proc::IDataVideo> MaskContours::MaskInRect() const
{
    SP<Proc::IDataVideo> view = m_mask->Copy(Proc::IDataVideo::COPY_SHARED);
    if (!m_rect.IsEmpty())
        view->Crop(int(m_rect.left), int(m_rect.top), int(m_rect.Width()), int(m_rect.Height()));
    return view;
}

void MaskContours::Shift(const Proc::Geometry::Point<int>& delta)
{
    for (auto& outline : m_contours)
        for (auto& point : outline)
            point = point + delta;
    // 0 marks that no smoothed outlines are held, so the next request with another value smooths
    // the moved outlines anew.
    m_smooth = 0;
    m_smoothedContours.clear();
    if (!m_mask)
        return;

    m_visibility = UNKNOWN;
    const SP<Proc::IDataVideo> moved =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, m_mask->GetFrameInfo());
    // A view, so that the frame the caller handed to SetMask keeps its size.
    const SP<Proc::IDataVideo> selected = m_rect.IsEmpty() ? SP<Proc::IDataVideo>() : MaskInRect();
    // The view has to be taken before this step, since MaskInRect crops by the old rectangle; the
    // copy below places it at the new corner. With left 10, right 30 and a delta of 5, columns 10
    // to 29 land at 15 to 34.
    m_rect = Proc::CropInfo(Moved(m_rect.left, delta.X), Moved(m_rect.right, delta.X),
                            Moved(m_rect.top, delta.Y), Moved(m_rect.bottom, delta.Y));
    if (selected)
        Proc::CopyDataVideo(*selected, *moved, int(m_rect.left), int(m_rect.top));
    m_mask = moved;
}

// On a picture 100 wide, a rectangle from 20 to 60 allows -20 to 40, so a delta of 50 becomes 40.
// Widening the unsigned bounds to 64 bits before the minus keeps them from wrapping.
Proc::Geometry::Point<int> MaskContours::CheckShift(const Proc::Geometry::Point<int>& delta) const
{
    const Conf::FrameInfo info = m_drawer.GetVideoInfo(CURRENT_STEP);
    const std::int64_t x =
        Clamp(delta.X, -std::int64_t(m_rect.left), std::int64_t(info.width) - m_rect.right);
    const std::int64_t y =
        Clamp(delta.Y, -std::int64_t(m_rect.top), std::int64_t(info.height) - m_rect.bottom);
    return Proc::Geometry::Point<int>(int(x), int(y));
}

// The bounds test must precede the read, as the pixel address is built from the point. The
// rectangle plays no part here.
bool MaskContours::GetIsInside(const Proc::Geometry::Point<int>& point) const
{
    if (!m_mask)
        return false;
    const Conf::FrameInfo& info = m_mask->GetFrameInfo();
    if (point.X < 0 || point.Y < 0 || point.X >= info.width || point.Y >= info.height)
        return false;
    const SP<const Proc::IDataVideo> mask = m_mask;
    return *mask->GetPlane(0).GetOffsetPtr(point.X, point.Y) != 0;
}

const IMaskContours::Contours& MaskContours::GetMaskContours(int smooth, unsigned char inside,
                                                             unsigned char outside) const
{
    // 0 must be answered before the comparison with m_smooth, where 0 means that nothing smoothed
    // is held; otherwise the empty cache would be returned.
    if (smooth == 0)
        return m_contours;
    if (smooth == m_smooth)
        return m_smoothedContours;

    const Conf::FrameInfo info = m_drawer.GetVideoInfo(CURRENT_STEP);
    Contours smoothed(m_contours.size());
    for (std::size_t i = 0; i < m_contours.size(); ++i)
        smoothed[i] = Proc::SmoothContour(m_contours[i], info, smooth, true);
    // Swapped in only when each outline is done, so an exception while smoothing leaves the held
    // outlines and m_smooth matching. A reference returned for an earlier smoothing now sees the
    // new outlines.
    m_smoothedContours.swap(smoothed);
    m_smooth = smooth;

    if (inside != outside && (inside != m_retraceInside || outside != m_retraceOutside)) {
        Retrace(inside, outside);
        m_retraceInside = inside;
        m_retraceOutside = outside;
    }
    return m_smoothedContours;
}

// Smoothing moves outline points across pixels whose selection is known; the redrawn mask gets
// those pixels back from the current mask before it is traced again.
void MaskContours::Retrace(unsigned char inside, unsigned char outside) const
{
    const SP<const Proc::IDataVideo> current = m_drawer.GetMask(CURRENT_STEP);
    if (!current)
        return;
    const Proc::ConstPlaneView known = current->GetPlane(0);
    const auto isKnown = [&](const Proc::Geometry::Point<int>& p) {
        if (p.X < 0 || p.Y < 0 || p.X >= known.GetWidth() || p.Y >= known.GetHeight())
            return false;
        const std::uint8_t value = *known.GetOffsetPtr(p.X, p.Y);
        return value == inside || value == outside;
    };
    const bool found =
        std::any_of(m_smoothedContours.begin(), m_smoothedContours.end(), [&](const auto& outline) {
            return std::any_of(outline.begin(), outline.end(), isKnown);
        });
    if (!found)
        return;

    SP<Proc::IDataVideo> redrawn = m_drawer.CreateEmptyMask();
    PaintContours(m_smoothedContours, redrawn, false);
    const Proc::PlaneView plane = redrawn->GetPlane(0);
    const std::int32_t rows = std::min(plane.GetRows(), known.GetRows());
    const std::int32_t columns = std::min(plane.GetWidth(), known.GetWidth());
    for (std::int32_t y = 0; y < rows; ++y) {
        const std::uint8_t* knownRow = known.GetOffsetPtr(0, y);
        std::uint8_t* row = plane.GetOffsetPtr(0, y);
        for (std::int32_t x = 0; x < columns; ++x) {
            // Known pixels overrule the painted outlines. With inside 1 and outside 2, a 1 becomes
            // 255, a 2 becomes 0 and a 7 keeps what was painted; the trace below then follows 255
            // alone.
            if (knownRow[x] == inside)
                row[x] = 255;
            else if (knownRow[x] == outside)
                row[x] = 0;
        }
    }
    m_smoothedContours = FindContours(redrawn, {255});
}

bool MaskContours::GetIsVisible() const
{
    if (!m_mask)
        return false;
    if (m_visibility != UNKNOWN)
        return m_visibility == VISIBLE;

    const Conf::FrameInfo info = m_drawer.GetVideoInfo(CURRENT_STEP);
    const auto margin = [](std::int64_t value) {
        return std::uint32_t(std::max<std::int64_t>(value, 0));
    };
    // These are distances from the picture's edges, not coordinates: a rectangle from 20 to 60 on
    // a picture 100 wide gives left 20 and right 40. One that reaches past the picture gives 0
    // instead of a wrapped unsigned value.
    const Proc::CropInfo margins(m_rect.left, margin(std::int64_t(info.width) - m_rect.right),
                                 m_rect.top, margin(std::int64_t(info.height) - m_rect.bottom));
    SP<Proc::IDataVideo> picture = m_drawer.GetVideoFull(margins);
    // A missing picture settles nothing, so m_visibility stays UNKNOWN and the next call asks the
    // drawer again.
    if (!picture)
        return false;
    if (!HasAlpha(*picture)) {
        m_visibility = VISIBLE;
        return true;
    }

    bool visible = false;
    // An empty rectangle must skip the comparison and end as HIDDEN, because MaskInRect would
    // widen it to the whole mask. Otherwise equal x and y in both planes are taken as the same
    // pixel of the rectangle.
    if (!m_rect.IsEmpty()) {
        const SP<const Proc::IDataVideo> selected = MaskInRect();
        const SP<const Proc::IDataVideo> readAlpha = AlphaPlane(picture, nullptr);
        const Proc::ConstPlaneView maskPlane = selected->GetPlane(0);
        const Proc::ConstPlaneView alphaPlane = readAlpha->GetPlane(0);
        // The host's renderer decides the picture's size; only the common part is compared.
        const std::int32_t rows = std::min(maskPlane.GetRows(), alphaPlane.GetRows());
        const std::int32_t columns = std::min(maskPlane.GetWidth(), alphaPlane.GetWidth());
        for (std::int32_t y = 0; y < rows && !visible; ++y) {
            const std::uint8_t* maskRow = maskPlane.GetOffsetPtr(0, y);
            const std::uint8_t* alphaRow = alphaPlane.GetOffsetPtr(0, y);
            for (std::int32_t x = 0; x < columns; ++x)
                if (maskRow[x] != 0 && alphaRow[x] > ALPHA_HIDDEN_MAX) {
                    visible = true;
                    break;
                }
        }
    }
    m_visibility = visible ? VISIBLE : HIDDEN;
    return visible;
}

SP<Proc::IDataVideo> MaskContours::GetFrame() const
{
    if (!m_mask)
        return {};
    MaskedVideoSettings settings;
    settings.mask = MaskInRect();
    settings.bounds = m_rect;
    return m_drawer.GetVideoMasked(settings);
}

SP<Proc::IDataVideo> MaskContours::Cut(const SP<const Proc::IDataVideo>& frame) const
{
    if (!frame)
        DAXEN_THROW(DaxenException("Cut: no frame to cut from"));
    // The clearing loop takes its bounds from the mask alone, so without this check a smaller
    // frame would be written past the end of its alpha plane.
    if (m_mask) {
        const Conf::FrameInfo& frameInfo = frame->GetFrameInfo();
        const Conf::FrameInfo& maskInfo = m_mask->GetFrameInfo();
        if (frameInfo.width != maskInfo.width || frameInfo.height != maskInfo.height) {
            std::ostringstream text;
            text << "Cut: the frame is " << frameInfo.width << "x" << frameInfo.height
                 << ", the mask " << maskInfo.width << "x" << maskInfo.height;
            DAXEN_THROW(DaxenException(text.str()));
        }
    }

    SP<Proc::IDataVideo> result = frame->Copy(Proc::IDataVideo::COPY_CLONE);
    SP<Proc::IDataVideo> alpha;
    // Both branches end with a one-byte alpha plane that is edited apart from the picture: 255
    // throughout for a frame that had none, its own alpha otherwise.
    if (!HasAlpha(*result)) {
        ApplyEffect(Proc::SettingsColorspaceConverter(std::vector<PixFmt>{PIX_FMT_BGRA}), result,
                    nullptr);
        alpha = Proc::DataVideoFF::Create(PIX_FMT_GRAY8, result->GetFrameInfo());
        alpha->FillPlane(0, 255);
    } else {
        alpha = AlphaPlane(result, nullptr);
    }

    if (m_mask) {
        const SP<const Proc::IDataVideo> mask = m_mask;
        const Proc::ConstPlaneView maskPlane = mask->GetPlane(0);
        const Proc::PlaneView alphaPlane = alpha->GetPlane(0);
        // Mask pixels may be wider than one byte, and their first byte decides. With a step of 4,
        // column 3 is read at byte 12, while alpha is indexed by x itself.
        const int step = maskPlane.GetBytesPerPixel();
        for (std::int32_t y = 0; y < maskPlane.GetRows(); ++y) {
            const std::uint8_t* maskRow = maskPlane.GetOffsetPtr(0, y);
            std::uint8_t* alphaRow = alphaPlane.GetOffsetPtr(0, y);
            for (std::int32_t x = 0; x < maskPlane.GetWidth(); ++x)
                if (maskRow[std::int64_t(x) * step] != 0)
                    alphaRow[x] = 0;
        }
    }
    // Runs with or without a mask, so that a frame converted above also gets its opaque alpha.
    ApplyEffect(Proc::SettingsEffectAlphaInserter(), result, SP<const Proc::IDataVideo>(alpha),
                nullptr);
    return result;
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

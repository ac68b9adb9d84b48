// The host interfaces' getters and forwarders: the serializer and part getters, the history's
// settings and masks, outlines of polygons and rectangles, empty masks, the custom frame and
// the progress controller.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/CoreSettings/CustomFrameSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/StoredRecord.h"
#include "Applications/Daxen/CoreUtil/ContourToFrame.h"
#include "Applications/Daxen/CoreUtil/MaskContours.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Proc/DataVideoFF.h"

#include <glog/logging.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kelvor {
namespace Daxen {

namespace {

// The one-byte masks outlines are traced from: black, of the current picture's size.
SP<Proc::IDataVideo> BlackMask(const Conf::FrameInfo& info)
{
    const SP<Proc::IDataVideo> mask = Proc::DataVideoFF::Create(PIX_FMT_GRAY8, info);
    mask->FillPlane(0, 0);
    return mask;
}

// The value the outlines of a polygon or rectangle are traced at.
constexpr unsigned char OUTLINE_VALUE = 128;

using Point = Proc::Geometry::Point<int>;

// The part of a closed polygon inside [left, right] x [top, bottom]. The tracer walks every
// edge pixel by pixel, so a corner far off the picture (a drag beyond the window) would cost
// time and memory in proportion to its distance; the part on the picture is all it can fill.
// Corners made on the box's sides are rounded, which moves an edge by less than a pixel.
std::vector<Point> ClipPolygon(const std::vector<Point>& polygon, int left, int right, int top,
                               int bottom)
{
    const auto outside = [&](const Point& p) {
        return p.X < left || p.X > right || p.Y < top || p.Y > bottom;
    };
    if (std::none_of(polygon.begin(), polygon.end(), outside))
        return polygon;

    struct Side {
        bool vertical; // a side of constant x
        double value;
        bool keepBelow; // the inside lies at coordinates up to value
    };
    const Side sides[] = {{true, double(left), false},
                          {true, double(right), true},
                          {false, double(top), false},
                          {false, double(bottom), true}};
    struct Vertex {
        double x, y;
    };
    std::vector<Vertex> current;
    current.reserve(polygon.size());
    for (const Point& p : polygon)
        current.push_back({double(p.X), double(p.Y)});
    for (const Side& side : sides) {
        const auto inside = [&side](const Vertex& v) {
            const double c = side.vertical ? v.x : v.y;
            return side.keepBelow ? c <= side.value : c >= side.value;
        };
        std::vector<Vertex> next;
        for (std::size_t i = 0; i < current.size(); ++i) {
            const Vertex& a = current[i];
            const Vertex& b = current[(i + 1) % current.size()];
            if (inside(a))
                next.push_back(a);
            if (inside(a) != inside(b)) {
                const double t = side.vertical ? (side.value - a.x) / (b.x - a.x)
                                               : (side.value - a.y) / (b.y - a.y);
                next.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
            }
        }
        current = std::move(next);
    }
    std::vector<Point> clipped;
    clipped.reserve(current.size());
    for (const Vertex& v : current)
        clipped.emplace_back(static_cast<int>(std::lround(v.x)),
                             static_cast<int>(std::lround(v.y)));
    return clipped;
}

} // namespace

void DaxenImpl::SetOutputColorSpace(const Proc::Settings& colorSpace)
{
    frameOut.SetSettings(colorSpace);
}

void DaxenImpl::SetProgressController(const SP<Core::IProgressController>& controller)
{
    const CommandHold alive(*this);
    // The engine hears the stop requests of the one controller it reports to, and of no other:
    // a controller it leaves must not keep a pointer to it.
    // A null controller would leave the engine nothing to report to.
    const SP<Core::IProgressController> next =
        controller ? controller : Core::ProgressControllerStub::Create();
    // Two calls at once would each leave the controller before them and join their own: one
    // of them could join a controller the other has replaced already, and keep it pointing at
    // the engine. They run one after the other.
    const std::lock_guard<std::mutex> change(progressChangeMutex);
    SP<Core::IProgressController> previous;
    {
        // An application's threads read the controller meanwhile.
        const std::lock_guard<std::mutex> lock(progressMutex);
        previous = std::move(progressController);
        progressController = next;
    }
    previous->UnregisterEventHandler(this);
    next->RegisterEventHandler(this);
}

SP<Quessa::ISerializer> DaxenImpl::GetSerializeEngine() const
{
    return uiSettingsSerializer;
}

IDaxenIO& DaxenImpl::GetIOEngine()
{
    return *this;
}

const IDaxenIO& DaxenImpl::GetIOEngine() const
{
    return *this;
}

IDaxenTracker& DaxenImpl::GetTrackerEngine()
{
    return *this;
}

IDaxenBackground& DaxenImpl::GetBackgroundEngine()
{
    return *this;
}

IDebug& DaxenImpl::GetDebug()
{
    return *this;
}

bool DaxenImpl::HasChange() const
{
    return undo->HasChange();
}

void DaxenImpl::SetCustomFrame(const SP<CustomFrameSettings>& settings,
                               std::vector<ShapeInfo>&& shapes)
{
    const CommandHold alive(*this);
    // The frame's settings go into the step it makes: refused first when no session could
    // read them back.
    if (settings) {
        CustomFrameSettings settingsBack;
        RequireReadBack(*settings, settingsBack, "the custom frame's settings");
    }
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    customFrameSetter.SetCustomFrame(settings, std::move(shapes));
    saveSettings.Update([](SettingsSave& save) { save.customFrameSet = true; });
}

void DaxenImpl::ResetCustomFrame(const ResetSettings& settings)
{
    const CommandHold alive(*this);
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    customFrameSetter.ResetCustomFrame(settings);
    saveSettings.Update([](SettingsSave& save) { save.customFrameSet = false; });
}

const SettingsCore& DaxenImpl::GetSettings(unsigned index) const
{
    return undo->GetSettings(index);
}

unsigned DaxenImpl::GetSettingsNoResetIndex(unsigned index) const
{
    Index step = index == CURRENT_STEP ? undo->GetCurrentIndex() : index;
    // Each reset names an earlier step; a stored chain that leads back to itself would never
    // end, so the walk takes at most one pass over the history.
    const std::uint64_t steps = undo->GetVideoCount();
    for (std::uint64_t walked = 0; walked <= steps; ++walked) {
        const EffectsSettings effects = undo->CopySettings(step).effects;
        if (!effects.IsReset())
            return step;
        step = effects.package.packageIndex;
        if (step == 0 || step == INDEX_NONE)
            return step;
    }
    LOG(WARNING) << "The resets before step " << index << " lead back to themselves";
    return 0;
}

unsigned DaxenImpl::GetCustomFrameIndex(const std::string& settingsName)
{
    return undo->GetCustomFrameIndex(settingsName);
}

SP<const IEffectSettings> DaxenImpl::GetSettingsEffect(const std::string& classId) const
{
    return IEffectSettings::Find(undo->CopySettings(CURRENT_STEP).effects.effects, classId);
}

unsigned DaxenImpl::GetCurrentIndex() const
{
    return undo->GetCurrentIndex();
}

SP<Proc::IDataVideo> DaxenImpl::GetMask(unsigned index) const
{
    return undo->GetMask(index);
}

SP<Proc::IDataVideo> DaxenImpl::CreateEmptyMask() const
{
    return BlackMask(undo->GetVideoInfo(CURRENT_STEP));
}

const MaskInfo& DaxenImpl::GetMaskInfo(unsigned index) const
{
    return undo->GetMaskInfo(index);
}

SP<IMaskContours> DaxenImpl::GetMaskContours(const std::vector<unsigned char>& values) const
{
    return maskContoursCache.GetMaskContours(undo->GetMask(CURRENT_STEP), values);
}

SP<IMaskContours> DaxenImpl::GetContours(const std::vector<Proc::Geometry::Point<int>>& points)
{
    if (points.empty())
        return nullptr;
    const auto [minX, maxX] = std::minmax_element(
        points.begin(), points.end(), [](const auto& a, const auto& b) { return a.X < b.X; });
    const auto [minY, maxY] = std::minmax_element(
        points.begin(), points.end(), [](const auto& a, const auto& b) { return a.Y < b.Y; });
    const std::int64_t width = std::int64_t(maxX->X) - minX->X;
    const std::int64_t height = std::int64_t(maxY->Y) - minY->Y;
    if (width == 0 || height == 0 || (width < 2 && height < 2))
        return nullptr;

    const SP<Proc::IDataVideo> mask = BlackMask(GetVideoInfo(CURRENT_STEP));
    // Kept one pixel clear of the picture on every side, then shifted: the tracer counts
    // pixels from one.
    const Conf::FrameInfo& info = mask->GetFrameInfo();
    std::vector<Point> shifted = ClipPolygon(points, -1, info.width, -1, info.height);
    if (shifted.empty())
        return nullptr;
    for (Point& point : shifted) {
        point.X += 1;
        point.Y += 1;
    }
    const Proc::CropInfo rect = CoreUtil::ContourToFrame(mask, shifted, OUTLINE_VALUE, nullptr);
    if (rect.right <= rect.left)
        return nullptr;
    const SP<IMaskContours> contours = CoreUtil::MaskContours::Create(*this, mask, {OUTLINE_VALUE});
    contours->SetMask(mask, rect);
    return contours;
}

SP<IMaskContours> DaxenImpl::GetContours(const Proc::CropInfo& rect)
{
    if (rect.left == rect.right && rect.top == rect.bottom)
        return nullptr;
    // An inverted rectangle has no inside.
    if (rect.left > rect.right || rect.top > rect.bottom)
        return nullptr;
    Proc::CropInfo area = rect;
    // A line of no width or height is taken one pixel wide.
    if (area.left == area.right) {
        if (area.right == 0)
            area.right = 1;
        else
            --area.left;
    }
    if (area.top == area.bottom) {
        if (area.bottom == 0)
            area.bottom = 1;
        else
            --area.top;
    }

    // Only the part on the picture is selected; a rectangle beside it selects nothing (the
    // region view would refuse it and leave the whole mask to be filled).
    const Conf::FrameInfo info = GetVideoInfo(CURRENT_STEP);
    area.right = std::min(area.right, static_cast<std::uint32_t>(std::max(info.width, 0)));
    area.bottom = std::min(area.bottom, static_cast<std::uint32_t>(std::max(info.height, 0)));
    if (area.left >= area.right || area.top >= area.bottom)
        return nullptr;

    const SP<Proc::IDataVideo> mask = BlackMask(info);
    const SP<Proc::IDataVideo> inside = mask->Copy(Proc::IDataVideo::COPY_SHARED);
    inside->Crop(static_cast<int>(area.left), static_cast<int>(area.top),
                 static_cast<int>(area.Width()), static_cast<int>(area.Height()));
    inside->FillPlane(0, OUTLINE_VALUE);
    const SP<IMaskContours> contours = CoreUtil::MaskContours::Create(*this, area);
    contours->SetMask(mask, area);
    return contours;
}

} // namespace Daxen
} // namespace Kelvor

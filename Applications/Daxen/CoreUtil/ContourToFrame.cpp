#include "Applications/Daxen/CoreUtil/ContourToFrame.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/Color.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

using Point = Proc::Geometry::Point<int>;

// The working frame: white until known, the polygon's edge, and 0 once flooded from outside.
constexpr std::uint8_t UNKNOWN = 255;
constexpr std::uint8_t EDGE = 128;

// a, then the points of the segment to b at unit steps of its length, without repeats.
void AppendLine(std::vector<Point>& path, const Point& a, const Point& b)
{
    const std::int64_t dx = std::int64_t(b.X) - a.X;
    const std::int64_t dy = std::int64_t(b.Y) - a.Y;
    const auto steps = static_cast<std::int64_t>(std::sqrt(double(dx * dx + dy * dy)));
    path.push_back(a);
    for (std::int64_t i = 1; i <= steps; ++i) {
        const Point next(int(a.X + dx * i / steps), int(a.Y + dy * i / steps));
        if (next != path.back())
            path.push_back(next);
    }
}

// The segment from a to b with every point clamped to [0, maxX] x [0, maxY], as a path: the
// clamped segment is straight between the places where it crosses a side of that window, so
// it is split there and each piece, short now, is walked on its own. A segment far outside
// costs no more than one along the window's sides.
void AppendClampedLine(std::vector<Point>& path, const Point& a, const Point& b, std::int64_t maxX,
                       std::int64_t maxY)
{
    const auto inside = [&](const Point& p) {
        return p.X >= 0 && p.X <= maxX && p.Y >= 0 && p.Y <= maxY;
    };
    if (inside(a) && inside(b)) {
        AppendLine(path, a, b);
        return;
    }
    const double ax = a.X, ay = a.Y;
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    std::vector<double> cuts{0.0, 1.0};
    const auto cut = [&](double start, double delta, double side) {
        if (delta == 0)
            return;
        const double t = (side - start) / delta;
        if (t > 0 && t < 1)
            cuts.push_back(t);
    };
    cut(ax, dx, 0), cut(ax, dx, double(maxX)), cut(ay, dy, 0), cut(ay, dy, double(maxY));
    std::sort(cuts.begin(), cuts.end());
    const auto at = [&](double t) {
        const double x = std::clamp(std::round(ax + dx * t), 0.0, double(maxX));
        const double y = std::clamp(std::round(ay + dy * t), 0.0, double(maxY));
        return Point(int(x), int(y));
    };
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
        AppendLine(path, at(cuts[i]), at(cuts[i + 1]));
}

// The closed contour as a path of points about one pixel apart, clamped to the working frame
// [0, maxX] x [0, maxY]; it ends where it starts.
std::vector<Point> Densify(const std::vector<Point>& contour, std::int64_t maxX, std::int64_t maxY)
{
    std::vector<Point> path;
    for (std::size_t i = 0; i + 1 < contour.size(); ++i)
        AppendClampedLine(path, contour[i], contour[i + 1], maxX, maxY);
    AppendClampedLine(path, contour.back(), contour.front(), maxX, maxY);
    return path;
}

void CheckMask(const SP<Proc::IDataVideo>& mask, const char* role)
{
    if (!mask || mask->GetPixelFormat() != PIX_FMT_GRAY8) {
        std::ostringstream text;
        text << "ContourToFrame: the " << role << " must be a one-byte mask";
        DAXEN_THROW(DaxenException(text.str()));
    }
}

// Marks the path's pixels as EDGE, with every step between two path points at most one pixel
// along each axis; points beyond the frame land on its one-pixel margin.
void Rasterise(Proc::IDataVideo& work, const std::vector<Point>& path)
{
    const Proc::PlaneView plane = work.GetPlane(0);
    const std::int64_t maxX = plane.GetWidth() - 1;
    const std::int64_t maxY = plane.GetHeight() - 1;
    const auto put = [&](std::int64_t x, std::int64_t y) {
        *plane.GetOffsetPtr(std::clamp<std::int64_t>(x, 0, maxX),
                            std::clamp<std::int64_t>(y, 0, maxY)) = EDGE;
    };
    for (std::size_t k = 0; k + 1 < path.size(); ++k) {
        const Point& p = path[k];
        const Point& q = path[k + 1];
        put(p.X, p.Y);
        Point last = p;
        const std::int64_t dx = std::int64_t(q.X) - p.X;
        const std::int64_t dy = std::int64_t(q.Y) - p.Y;
        const std::int64_t steps = std::llabs(dx) + std::llabs(dy);
        for (std::int64_t i = 1; i <= steps; ++i) {
            const Point next(int(p.X + dx * i / steps), int(p.Y + dy * i / steps));
            if (next == last)
                continue;
            put(next.X, next.Y);
            last = next;
        }
    }
}

// Turns every white area that reaches the border to 0, seeding in the order top row, bottom
// row, left column, right column. A flood only turns white to 0, so the scan resumes where the
// last seed was found instead of starting over.
void FloodOutside(SP<Proc::IDataVideo>& work)
{
    const Conf::FrameInfo& info = work->GetFrameInfo();
    const std::int64_t width = info.width;
    const std::int64_t height = info.height;
    const std::int64_t border = 2 * width + 2 * height;
    const auto at = [&](std::int64_t k, std::int64_t& x, std::int64_t& y) {
        if (k < width) {
            x = k, y = 0;
        } else if (k < 2 * width) {
            x = k - width, y = height - 1;
        } else if (k < 2 * width + height) {
            x = 0, y = k - 2 * width;
        } else {
            x = width - 1, y = k - 2 * width - height;
        }
    };

    SP<Proc::IOneInputEffectVideo> flood;
    Proc::SettingsEffectFloodFill settings;
    settings.SetColor(Proc::Color(0, 0, 0, 255));
    for (std::int64_t k = 0; k < border; ++k) {
        std::int64_t x = 0, y = 0;
        at(k, x, y);
        if (*work->GetPlane(0).GetOffsetPtr(x, y) != UNKNOWN)
            continue;
        if (!flood)
            flood = Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
                Proc::SettingsEffectFloodFill::CLASS_ID, Proc::ImplNames::DEFAULT);
        settings.SetSeedX(int(x));
        settings.SetSeedY(int(y));
        flood->SetSettings(settings);
        flood->Process(work);
    }
}

// Even-odd rule for the point (x, y) in the contour's own coordinates.
bool Encloses(const std::vector<Point>& contour, double x, double y)
{
    bool inside = false;
    for (std::size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++) {
        const double xi = contour[i].X, yi = contour[i].Y;
        const double xj = contour[j].X, yj = contour[j].Y;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

} // namespace

Proc::CropInfo ContourToFrame(const SP<Proc::IDataVideo>& target, const std::vector<Point>& contour,
                              unsigned char value, const SP<Proc::IDataVideo>& source)
{
    CheckMask(target, "target");
    const Conf::FrameInfo& info = target->GetFrameInfo();
    if (source) {
        CheckMask(source, "source");
        const Conf::FrameInfo& sourceInfo = source->GetFrameInfo();
        if (sourceInfo.width != info.width || sourceInfo.height != info.height)
            DAXEN_THROW(DaxenException("ContourToFrame: the source mask is not the target's size"));
    }
    if (contour.empty())
        return Proc::CropInfo::Empty();

    const std::int32_t width = info.width;
    const std::int32_t height = info.height;
    // The working frame has a one-pixel margin; Rasterise puts every point beyond it there.
    const std::vector<Point> path =
        Densify(contour, std::int64_t(width) + 1, std::int64_t(height) + 1);
    const bool touches = std::any_of(path.begin(), path.end(), [&](const Point& p) {
        return p.X > 0 && p.X <= width && p.Y > 0 && p.Y <= height;
    });
    // No edge crosses the frame, so the frame lies wholly inside or wholly outside. A polygon
    // drawn around the whole picture must select all of it, not nothing.
    const bool enclosed =
        !touches && Encloses(contour, 1 + (width - 1) / 2.0, 1 + (height - 1) / 2.0);
    if (!touches && !enclosed)
        return Proc::CropInfo::Empty();

    // Stays 255 everywhere for an enclosed frame.
    SP<Proc::IDataVideo> work = Proc::DataVideoFF::Create(
        PIX_FMT_GRAY8, Conf::FrameInfo(width + 2, height + 2, info.aspectX, info.aspectY));
    work->FillPlane(0, UNKNOWN);
    if (!enclosed) {
        Rasterise(*work, path);
        FloodOutside(work);
    }

    const Proc::ConstPlaneView inside = static_cast<const Proc::IDataVideo&>(*work).GetPlane(0);
    const Proc::PlaneView written = target->GetPlane(0);
    std::int64_t minX = width, maxX = -1, minY = height, maxY = -1;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* insideRow = inside.GetOffsetPtr(1, y + 1);
        std::uint8_t* targetRow = written.GetOffsetPtr(0, y);
        const std::uint8_t* sourceRow =
            source ? static_cast<const Proc::IDataVideo&>(*source).GetPlane(0).GetOffsetPtr(0, y)
                   : nullptr;
        bool rowChanged = false;
        for (std::int32_t x = 0; x < width; ++x) {
            if (insideRow[x] == 0 || (sourceRow && sourceRow[x] == 0) || targetRow[x] >= value)
                continue;
            targetRow[x] = value;
            minX = std::min<std::int64_t>(minX, x);
            maxX = std::max<std::int64_t>(maxX, x);
            rowChanged = true;
        }
        if (rowChanged) {
            minY = std::min<std::int64_t>(minY, y);
            maxY = y;
        }
    }
    if (maxX < 0)
        return Proc::CropInfo::Empty();
    return Proc::CropInfo(std::uint32_t(minX), std::uint32_t(maxX + 1), std::uint32_t(minY),
                          std::uint32_t(maxY + 1));
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

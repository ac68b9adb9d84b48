/*
 * Turns a lasso item into a mask and a rectangle around what the lassos may have touched. The
 * first lasso sets the starting state of both; then each lasso with points grows the rectangle and
 * is filled through one shared ContourPainter. Order counts, since a later fill overwrites an
 * earlier one.
 */
#include "Applications/Daxen/CoreUtil/PaintLasso.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/LassoInfo.h"
#include "Applications/Daxen/CoreUtil/PaintContours.h"
#include "Platform/Proc/Color.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

// Grows rect over the part of the points' bounding box that lies on a width x height frame.
// Hosts let a lasso run past the picture's edges; such points must not wrap into huge unsigned
// bounds.
void GrowOverFrame(Proc::CropInfo& rect, const std::vector<LassoInfoDetails::Point>& points,
                   std::int32_t width, std::int32_t height)
{
    // Reads front(), so points must not be empty; PaintLasso skips such lassos.
    std::int64_t minX = points.front().x, maxX = minX;
    std::int64_t minY = points.front().y, maxY = minY;
    for (const auto& point : points) {
        minX = std::min<std::int64_t>(minX, point.x);
        maxX = std::max<std::int64_t>(maxX, point.x);
        minY = std::min<std::int64_t>(minY, point.y);
        maxY = std::max<std::int64_t>(maxY, point.y);
    }
    // Must come before the clamping, which would pull a lasso lying wholly off the frame onto its
    // border.
    if (maxX < 0 || maxY < 0 || minX >= width || minY >= height)
        return;
    rect.Apart(std::uint32_t(std::max<std::int64_t>(minX, 0)),
               std::uint32_t(std::max<std::int64_t>(minY, 0)));
    // Corners are pixels inside the box, hence width - 1: on a frame 100 wide, x from -20 to 130
    // gives columns 0 and 99.
    rect.Apart(std::uint32_t(std::min<std::int64_t>(maxX, width - 1)),
               std::uint32_t(std::min<std::int64_t>(maxY, height - 1)));
}

} // namespace

void PaintLasso(const ShapeInfo& lasso, SP<Proc::IDataVideo>& mask, Proc::CropInfo& rect,
                bool drawing)
{
    const std::vector<LassoInfoDetails::Lasso>& lassos =
        lasso->ToLassoInfo().GetRenderingType().GetLassos();
    const Conf::FrameInfo& info = mask->GetFrameInfo();

    // Only the first lasso's flag is read here, even if that lasso has no points and is skipped
    // below.
    if (!lassos.empty() && lassos.front().isMinus) {
        mask->Fill(Proc::Color::White());
        rect = Proc::CropInfo(0, std::uint32_t(info.width), 0, std::uint32_t(info.height));
    } else {
        mask->Fill(Proc::Color::Black());
        rect = Proc::CropInfo::Empty();
    }

    const std::vector<Proc::Color>& colors = DefaultContourColors();
    ContourPainter painter(drawing);
    for (const LassoInfoDetails::Lasso& item : lassos) {
        if (item.points.empty())
            continue;
        std::vector<Proc::Geometry::Point<int>> outline;
        outline.reserve(item.points.size());
        for (const auto& point : item.points)
            outline.emplace_back(point.x, point.y);
        GrowOverFrame(rect, item.points, info.width, info.height);
        // The colour follows isMinus and not the outline's direction, so a lasso may be drawn
        // either way round.
        painter.Paint(outline, item.isMinus ? colors[1] : colors[0], mask);
    }
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

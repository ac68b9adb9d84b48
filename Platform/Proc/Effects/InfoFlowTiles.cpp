#include "Platform/Proc/Effects/InfoFlowTiles.h"

#include <opencv2/alphamat.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

struct Seen {
    bool object;
    bool background;
    bool unknown;
};

Seen Look(const cv::Mat& sides)
{
    return {cv::countNonZero(sides == FLOW_OBJECT) > 0,
            cv::countNonZero(sides == FLOW_BACKGROUND) > 0,
            cv::countNonZero(sides == FLOW_UNKNOWN) > 0};
}

cv::Rect Grow(const cv::Rect& rect, int by)
{
    return cv::Rect(rect.x - by, rect.y - by, rect.width + 2 * by, rect.height + 2 * by);
}

// The solver's alpha of a window that holds known pixels of both sides.
cv::Mat Solve(const cv::Mat& colour, const cv::Mat& sides)
{
    if (!Look(sides).unknown)
        return sides.clone();
    cv::Mat three = colour;
    if (colour.channels() == 1)
        cv::cvtColor(colour, three, cv::COLOR_GRAY2BGR);
    cv::Mat found;
    cv::alphamat::infoFlow(three, sides, found);
    return found;
}

// Writes the alpha of the unknown pixels of region (inside window) from the solve of window,
// reduced by scale; false, and nothing written, when the window lacks known pixels of a side.
// seen: what the window holds.
bool SolveIn(const cv::Mat& colour, const cv::Mat& sides, cv::Mat& alpha, const cv::Rect& window,
             const cv::Rect& region, int scale, Seen& seen)
{
    cv::Mat windowColour = colour(window);
    cv::Mat windowSides = sides(window);
    if (scale > 1) {
        const cv::Size reduced(std::max(1, window.width / scale),
                               std::max(1, window.height / scale));
        cv::resize(colour(window), windowColour, reduced, 0, 0, cv::INTER_AREA);
        cv::resize(sides(window), windowSides, reduced, 0, 0, cv::INTER_NEAREST);
    }
    seen = Look(windowSides);
    if (!seen.object || !seen.background)
        return false;
    cv::Mat found = Solve(windowColour, windowSides);
    if (scale > 1)
        cv::resize(found, found, window.size(), 0, 0, cv::INTER_LINEAR);
    const cv::Mat unknown = sides(region) == FLOW_UNKNOWN;
    found(region - window.tl()).copyTo(alpha(region), unknown);
    return true;
}

// The unknown pixels of tile: from its window, else from the wider, reduced ones.
void SolveTile(const cv::Mat& colour, const cv::Mat& sides, cv::Mat& alpha, const cv::Rect& tile,
               const FlowTiles& tiles)
{
    const cv::Rect picture(0, 0, sides.cols, sides.rows);
    Seen seen{};
    for (int scale = 1; scale <= std::max(1, tiles.coarsest); scale *= 2) {
        // The window of scale reaches as far around the tile as scale windows of its own.
        const int reach = tiles.margin * scale + tiles.tile * (scale - 1) / 2;
        const cv::Rect window = Grow(tile, reach) & picture;
        if (SolveIn(colour, sides, alpha, window, tile, scale, seen))
            return;
        if (window == picture)
            break;
    }
    if (seen.object != seen.background)
        alpha(tile).setTo(seen.object ? FLOW_OBJECT : FLOW_BACKGROUND, sides(tile) == FLOW_UNKNOWN);
}

} // namespace

bool InfoFlowInTiles(const cv::Mat& colour, const cv::Mat& sides, cv::Mat& alpha,
                     const FlowTiles& tiles, const StopPoll& stop)
{
    const cv::Mat unknown = sides == FLOW_UNKNOWN;
    const cv::Rect bounds = cv::boundingRect(unknown);
    if (bounds.empty())
        return true;
    const cv::Rect picture(0, 0, sides.cols, sides.rows);
    const double window = double(tiles.tile + 2 * tiles.margin);
    if (double(picture.area()) <= window * window) {
        if (stop())
            return false;
        SolveTile(colour, sides, alpha, picture, tiles);
        return true;
    }
    const int side = std::max(1, tiles.tile);
    for (int y = bounds.y; y < bounds.br().y; y += side)
        for (int x = bounds.x; x < bounds.br().x; x += side) {
            const cv::Rect tile = cv::Rect(x, y, side, side) & bounds;
            if (cv::countNonZero(unknown(tile)) == 0)
                continue;
            if (stop())
                return false;
            SolveTile(colour, sides, alpha, tile, tiles);
        }
    return true;
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

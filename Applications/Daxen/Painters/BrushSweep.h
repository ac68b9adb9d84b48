// The brush sweep: the one paint step of every brush-like painter. It stamps the brush at both
// ends of the segment from the last point to the new one and drags the stamp's cross-section
// along it, so a stroke has no gaps and no pixel is visited twice per step by the drag. The
// painters differ only in their pixel operation (below).
#pragma once

#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Applications/Daxen/Painters/Brush.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <utility>

namespace Kelvor {
namespace Daxen {
namespace Painters {

// Pixel operations: operator() changes the mask byte m for a non-zero stamp byte v and answers
// whether it changed; growsAlphaRect says whether a changed pixel is mask content.
struct SweepSet {
    static constexpr bool growsAlphaRect = true;
    bool operator()(std::uint8_t& m, std::uint8_t v) const
    {
        if (m == v)
            return false;
        m = v;
        return true;
    }
};

struct SweepMax {
    static constexpr bool growsAlphaRect = true;
    bool operator()(std::uint8_t& m, std::uint8_t v) const
    {
        if (m >= v)
            return false;
        m = v;
        return true;
    }
};

// Lowers the mask to the stamp's complement: a stamp byte of full, the value the stamp holds at
// its core, erases, smaller ones in proportion (255 - v * 255 / full).
struct SweepMinComplement {
    static constexpr bool growsAlphaRect = true;
    std::uint8_t full = 255;
    bool operator()(std::uint8_t& m, std::uint8_t v) const
    {
        const int weight =
            full == 255 || full == 0 ? v : std::min(255, (v * 255 + full / 2) / full);
        const auto complement = std::uint8_t(255 - weight);
        if (m <= complement)
            return false;
        m = complement;
        return true;
    }
};

// SweepMinComplement that leaves the mask bounds alone, so that they keep covering what was
// once painted.
struct SweepLowerToComplement {
    static constexpr bool growsAlphaRect = false;
    bool operator()(std::uint8_t& m, std::uint8_t v) const { return SweepMinComplement()(m, v); }
};

struct SweepErase {
    static constexpr bool growsAlphaRect = false;
    bool operator()(std::uint8_t& m, std::uint8_t /*v*/) const
    {
        if (m == 0)
            return false;
        m = 0;
        return true;
    }
};

// Erases only the marks above the stamp byte.
struct SweepEraseAbove {
    static constexpr bool growsAlphaRect = false;
    bool operator()(std::uint8_t& m, std::uint8_t v) const
    {
        if (m <= v)
            return false;
        m = 0;
        return true;
    }
};

// The positions of the walk along one step: position i of 0..n is the start moved by i / n of
// the step, each coordinate divided with truncation toward zero. n is at most the int range,
// so no product below leaves 64 bits.
struct SweepWalk {
    std::int64_t startX;
    std::int64_t startY;
    std::int64_t dx;
    std::int64_t dy;
    std::int64_t n;

    std::int64_t X(std::int64_t i) const { return startX + (dx * i) / n; }
    std::int64_t Y(std::int64_t i) const { return startY + (dy * i) / n; }

    // The positions whose x lies in [left, right] and y in [top, bottom]: one run of
    // consecutive i, since each coordinate moves one way only. first > second for none.
    std::pair<std::int64_t, std::int64_t> Within(std::int64_t left, std::int64_t right,
                                                 std::int64_t top, std::int64_t bottom) const
    {
        const auto xs = Run([this](std::int64_t i) { return X(i); }, dx >= 0, left, right);
        const auto ys = Run([this](std::int64_t i) { return Y(i); }, dy >= 0, top, bottom);
        return {std::max(xs.first, ys.first), std::min(xs.second, ys.second)};
    }

private:
    // The run of i where low <= at(i) <= high, for at monotone in i (rising or falling).
    template <class At>
    std::pair<std::int64_t, std::int64_t> Run(At at, bool rising, std::int64_t low,
                                              std::int64_t high) const
    {
        // The first i for which below(i) no longer holds; below must hold for a leading run.
        const auto firstNot = [&](auto below) {
            std::int64_t lo = 0;
            std::int64_t hi = n + 1;
            while (lo < hi) {
                const std::int64_t mid = lo + (hi - lo) / 2;
                if (below(mid))
                    lo = mid + 1;
                else
                    hi = mid;
            }
            return lo;
        };
        if (rising)
            return {firstNot([&](std::int64_t i) { return at(i) < low; }),
                    firstNot([&](std::int64_t i) { return at(i) <= high; }) - 1};
        return {firstNot([&](std::int64_t i) { return at(i) > high; }),
                firstNot([&](std::int64_t i) { return at(i) >= low; }) - 1};
    }
};

// One paint step to (x, y) with operation; the patch covers exactly the pixels it changed.
template <class Operation>
IDaxenDrawer::PaintPatch DaxenPainterBrush::Sweep(int x, int y, Operation operation)
{
    const Proc::CropInfo step = SweepMask(x, y, operation);
    if (step.IsEmpty())
        return {};
    changed = true;
    changedRect.Align(step);
    return GetPatch(step, true);
}

template <class Operation>
Proc::CropInfo DaxenPainterBrush::SweepMask(int x, int y, Operation operation)
{
    const SP<Proc::IDataVideo> stamp = brush ? brush->GetBrush() : nullptr;
    if (lastX == IDaxenDrawer::MAX_POS)
        lastX = x;
    if (lastY == IDaxenDrawer::MAX_POS)
        lastY = y;
    const std::int64_t lx = lastX;
    const std::int64_t ly = lastY;
    ++totalCount;
    ++paintedCount;

    Proc::CropInfo step = EmptyRect();
    bool stepChanged = false;
    Proc::PlaneView mask = alpha->GetPlane(0);
    const std::int64_t minX = fullRect.left;
    const std::int64_t maxX = std::int64_t(fullRect.right) - 1;
    const std::int64_t minY = fullRect.top;
    const std::int64_t maxY = std::int64_t(fullRect.bottom) - 1;
    const auto paint = [&](std::int64_t tx, std::int64_t ty, std::uint8_t v) {
        if (ty > maxY || tx > maxX || tx < minX || ty < minY)
            return;
        if (!operation(mask.GetData()[ty * mask.GetPitch() + tx], v))
            return;
        step.Apart(std::uint32_t(tx), std::uint32_t(ty));
        stepChanged = true;
        if (Operation::growsAlphaRect)
            alphaRect.Apart(std::uint32_t(tx), std::uint32_t(ty));
    };

    if (stamp) {
        const Proc::ConstPlaneView s = static_cast<const Proc::IDataVideo&>(*stamp).GetPlane(0);
        const std::int32_t W = s.GetWidth();
        const std::int32_t H = s.GetHeight();
        const std::int32_t hx = W / 2;
        const std::int32_t hy = H / 2;
        const auto at = [&](std::int32_t r, std::int32_t c) {
            return s.GetData()[std::int64_t(r) * s.GetPitch() + c];
        };

        // End caps: each offset lands on the new point unless it points back along the motion.
        for (std::int32_t r = 0; r < H; ++r) {
            const std::int64_t dy = r - hy;
            for (std::int32_t c = 0; c < W; ++c) {
                const std::uint8_t v = at(r, c);
                if (v == 0)
                    continue;
                const std::int64_t dx = c - hx;
                const bool forward = (ly - y) * dy <= dx * (x - lx);
                paint((forward ? x : lx) + dx, (forward ? y : ly) + dy, v);
            }
        }

        if (x != lx || y != ly) {
            // The stamp's profile across the motion, sampled every 0.42 pixel along the stamp
            // axis closer to the perpendicular; each offset once, keeping its first value.
            std::map<std::pair<std::int32_t, std::int32_t>, std::uint8_t> section;
            const auto insert = [&](std::int32_t r, std::int32_t c) {
                const std::uint8_t v = at(r, c);
                if (v != 0)
                    section.emplace(std::make_pair(c - hx, r - hy), v);
            };
            if (std::llabs(y - ly) > std::llabs(x - lx)) {
                for (int k = 0;; ++k) {
                    const double sx = k * 0.42;
                    if (!(sx < W))
                        break;
                    const auto c = std::int32_t(sx);
                    const double t = double(x - lx) * (sx - W * 0.5) / double(ly - y) + H * 0.5;
                    for (const double candidate : {t - 0.5, t, t + 0.5})
                        if (candidate >= 0 && candidate < H)
                            insert(std::int32_t(candidate), c);
                }
            } else {
                for (double sy = 0; sy < H; sy += 0.42) {
                    const auto r = std::int32_t(sy);
                    const double t = double(ly - y) * (sy - H * 0.5) / double(x - lx) + W * 0.5;
                    for (const double candidate : {t - 0.5, t, t + 0.5})
                        if (candidate >= 0 && candidate < W)
                            insert(r, std::int32_t(candidate));
                }
            }

            // A step longer than the int range paints its head and tail only. Otherwise the
            // walk visits only the positions from which the cross-section can reach the mask,
            // so a segment far off the picture costs nothing however long it is.
            const std::int64_t n = std::llabs(x - lx) + std::llabs(y - ly);
            if (n <= std::numeric_limits<std::int32_t>::max()) {
                const SweepWalk walk{lx, ly, x - lx, y - ly, n};
                const auto reach = walk.Within(minX - W, maxX + W, minY - H, maxY + H);
                std::int64_t previousX = 0;
                std::int64_t previousY = 0;
                for (std::int64_t i = reach.first; i <= reach.second; ++i) {
                    const std::int64_t px = walk.X(i);
                    const std::int64_t py = walk.Y(i);
                    if (i > reach.first && px == previousX && py == previousY)
                        continue;
                    previousX = px;
                    previousY = py;
                    for (const auto& entry : section)
                        paint(px + entry.first.first, py + entry.first.second, entry.second);
                }
            }
        }
    }
    lastX = x;
    lastY = y;
    return stepChanged ? step : EmptyRect();
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor

// The hole filler: one pass labels the areas of other values by a depth-first walk, a second
// walk fills the areas that qualify. The walks keep pixel indices, never recursion.
#include "Applications/Daxen/Painters/MaskHoles.h"

#include <algorithm>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace Painters {

namespace {

enum Visit : std::uint8_t { UNSEEN = 0, SEEN = 1, FILLED = 2 };

struct Area {
    std::int64_t left, right, top, bottom; // inclusive
    bool touchesEdge = false;
};

class HoleWalker {
public:
    HoleWalker(Proc::PlaneView mask, std::uint8_t value)
        : m_mask(mask), m_value(value), m_width(mask.GetWidth()), m_height(mask.GetHeight()),
          m_visit(std::size_t(m_width * m_height), UNSEEN)
    {
    }

    std::int64_t Width() const { return m_width; }
    std::int64_t Height() const { return m_height; }
    bool Unseen(std::int64_t x, std::int64_t y) const
    {
        return m_visit[std::size_t(y * m_width + x)] == UNSEEN && At(x, y) != m_value;
    }

    // Marks the area of (x, y) as seen and measures it.
    Area Measure(std::int64_t x, std::int64_t y)
    {
        Area area{x, x, y, y};
        Walk(x, y, SEEN, [&](std::int64_t px, std::int64_t py) {
            area.left = std::min(area.left, px);
            area.right = std::max(area.right, px);
            area.top = std::min(area.top, py);
            area.bottom = std::max(area.bottom, py);
            if (px == 0 || py == 0 || px == m_width - 1 || py == m_height - 1)
                area.touchesEdge = true;
        });
        return area;
    }

    // Sets the zero pixels of the (already measured) area of (x, y) to the value.
    void Fill(std::int64_t x, std::int64_t y, Proc::CropInfo& filled)
    {
        Walk(x, y, FILLED, [&](std::int64_t px, std::int64_t py) {
            std::uint8_t& pixel = At(px, py);
            if (pixel != 0)
                return;
            pixel = m_value;
            filled.Apart(std::uint32_t(px), std::uint32_t(py));
        });
    }

private:
    std::uint8_t& At(std::int64_t x, std::int64_t y) const
    {
        return m_mask.GetData()[y * m_mask.GetPitch() + x];
    }

    // Visits every pixel 4-connected to (x, y) through pixels other than the value that are not
    // yet marked mark, marking them. The hole's own zero pixels turn into the value during the
    // fill walk, so membership is decided by the mark set before, not by the pixel.
    template <class Visitor>
    void Walk(std::int64_t x, std::int64_t y, Visit mark, const Visitor& visit)
    {
        const auto joins = [&](std::int64_t px, std::int64_t py) {
            std::uint8_t& state = m_visit[std::size_t(py * m_width + px)];
            if (mark == SEEN ? (state != UNSEEN || At(px, py) == m_value) : state != SEEN)
                return false;
            state = mark;
            return true;
        };
        m_pending.clear();
        joins(x, y);
        m_pending.push_back(y * m_width + x);
        while (!m_pending.empty()) {
            const std::int64_t at = m_pending.back();
            m_pending.pop_back();
            const std::int64_t px = at % m_width;
            const std::int64_t py = at / m_width;
            visit(px, py);
            if (px > 0 && joins(px - 1, py))
                m_pending.push_back(at - 1);
            if (px + 1 < m_width && joins(px + 1, py))
                m_pending.push_back(at + 1);
            if (py > 0 && joins(px, py - 1))
                m_pending.push_back(at - m_width);
            if (py + 1 < m_height && joins(px, py + 1))
                m_pending.push_back(at + m_width);
        }
    }

    Proc::PlaneView m_mask;
    const std::uint8_t m_value;
    const std::int64_t m_width;
    const std::int64_t m_height;
    std::vector<std::uint8_t> m_visit;
    std::vector<std::int64_t> m_pending;
};

} // namespace

Proc::CropInfo FillEnclosedHoles(Proc::PlaneView mask, std::uint8_t value, std::uint32_t maxSize)
{
    Proc::CropInfo filled = Proc::CropInfo::Empty();
    if (maxSize == 0 || mask.GetWidth() <= 0 || mask.GetHeight() <= 0)
        return filled;
    HoleWalker walker(mask, value);
    for (std::int64_t y = 0; y < walker.Height(); ++y)
        for (std::int64_t x = 0; x < walker.Width(); ++x) {
            if (!walker.Unseen(x, y))
                continue;
            const Area area = walker.Measure(x, y);
            if (area.touchesEdge || area.right - area.left + 1 > std::int64_t(maxSize) ||
                area.bottom - area.top + 1 > std::int64_t(maxSize))
                continue;
            walker.Fill(x, y, filled);
        }
    return filled;
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor

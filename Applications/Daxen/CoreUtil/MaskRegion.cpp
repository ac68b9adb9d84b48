/*
 * Finds, copies and counts bytes in rectangles of one-byte-per-pixel planes. The kernels that take
 * a plane and a box test the pixel size first, clip the box to the plane, and then walk it row by
 * row through pointers from RowOf, which checks no bounds itself. The searches hand the outermost
 * hits of a row to Apart, which grows the resulting box. CopyBox and PasteBox are a pair that must
 * be given the same box. No state outlives a call: counting uses a RowHistogram local to
 * CountValues.
 */
#include "Applications/Daxen/CoreUtil/MaskRegion.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/DataVideoFF.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

void CheckBytePlane(const Proc::ConstPlaneView& plane)
{
    if (plane.GetBytesPerPixel() != 1)
        DAXEN_THROW(DaxenException("A mask plane has one byte per pixel, not " +
                                   std::to_string(plane.GetBytesPerPixel())));
}

Proc::CropInfo ClipToPlane(const Proc::CropInfo& box, const Proc::ConstPlaneView& plane)
{
    return ClipBox(box, static_cast<std::uint32_t>(plane.GetWidth()),
                   static_cast<std::uint32_t>(plane.GetRows()));
}

Proc::CropInfo WholePlane(const Proc::ConstPlaneView& plane)
{
    return Proc::CropInfo(0, static_cast<std::uint32_t>(plane.GetWidth()), 0,
                          static_cast<std::uint32_t>(plane.GetRows()));
}

// Neither coordinate is checked, so callers clip first. The product is 64-bit because y times the
// pitch can pass 32 bits on a large plane.
const std::uint8_t* RowOf(const Proc::ConstPlaneView& plane, std::uint32_t y, std::uint32_t x)
{
    return plane.GetData() + std::int64_t(y) * plane.GetPitch() + x;
}

// Mostly-empty rows are skipped eight bytes at a time.
std::uint32_t FirstNonZero(const std::uint8_t* row, std::uint32_t width)
{
    std::uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        std::uint64_t word;
        // memcpy allows a load from an address that is not aligned to eight. The word is only
        // compared with zero, so byte order does not matter.
        std::memcpy(&word, row + x, sizeof word);
        if (word != 0)
            break;
    }
    // Finds the exact byte within the word that stopped the loop, or scans the last width % 8
    // bytes. With width 20 and the first non-zero byte at 13, x goes 0, 8, then bytewise to 13. An
    // all-zero row gives width, which callers take as "none".
    while (x < width && row[x] == 0)
        ++x;
    return x;
}

// Only for a row with a non-zero byte at or after first. Empty row ends are skipped eight bytes
// at a time, as FirstNonZero skips empty starts.
std::uint32_t LastNonZero(const std::uint8_t* row, std::uint32_t width, std::uint32_t first)
{
    std::uint32_t end = width;
    // The bound keeps the eight bytes read at or after first. With width 20, first 3 and the last
    // non-zero byte at 5, bytes 12 to 19 are skipped, the word at 4 to 11 stops the loop, and the
    // byte loop walks from 11 down to 5.
    while (end >= first + 8) {
        std::uint64_t word;
        std::memcpy(&word, row + end - 8, sizeof word);
        if (word != 0)
            break;
        end -= 8;
    }
    std::uint32_t last = end - 1;
    while (last > first && row[last] == 0)
        --last;
    return last;
}

// Counts of byte values over rows of a mask, 64-bit in total. Four 32-bit lane tables take
// the bytes in turn, so that a run of equal bytes does not wait on one counter; they are folded
// into the totals before any lane could wrap.
class RowHistogram {
public:
    void AddRow(const std::uint8_t* row, std::uint32_t width)
    {
        // m_pending is the number of bytes added since the last fold, and no lane counter can
        // exceed it. The test subtracts instead of adding so that it cannot wrap, which needs
        // width to be at most FOLD_LIMIT.
        if (m_pending > FOLD_LIMIT - width)
            Fold();
        m_pending += width;
        std::uint32_t x = 0;
        // Masks are mostly runs of one value: eight equal bytes are counted at once, and a run
        // is kept in a register until its value changes.
        std::uint8_t runValue = 0;
        std::uint32_t runLength = 0;
        for (; x + 8 <= width; x += 8) {
            std::uint64_t word;
            std::memcpy(&word, row + x, sizeof word);
            const std::uint8_t value = row[x];
            // The multiplication repeats the byte eight times, 0x05 becoming 0x0505050505050505,
            // so equality means that all eight bytes match, in either byte order.
            if (word == value * 0x0101010101010101ull) {
                if (value != runValue) {
                    m_lanes[0][runValue] += runLength;
                    runValue = value;
                    runLength = 0;
                }
                runLength += 8;
                continue;
            }
            // A mixed word leaves the current run open: counts do not depend on order, so the run
            // can go on after it.
            for (std::uint32_t i = x; i < x + 8; i += 4)
                AddFour(row + i);
        }
        // The last run is still only in runLength and would be lost without this. The loops below
        // take what the words left over: for width 23, four bytes at 16 and then three single
        // ones.
        m_lanes[0][runValue] += runLength;
        for (; x + 4 <= width; x += 4)
            AddFour(row + x);
        for (; x < width; ++x)
            ++m_lanes[0][row[x]];
    }

    // Folds first, as recent rows may still be only in the lanes. The reference points into the
    // histogram, so it must be copied to outlive it.
    const MaskValueCounts& Totals()
    {
        Fold();
        return m_totals;
    }

private:
    static constexpr std::uint32_t FOLD_LIMIT = 0x7FFFFFFFu;

    void AddFour(const std::uint8_t* bytes)
    {
        ++m_lanes[0][bytes[0]];
        ++m_lanes[1][bytes[1]];
        ++m_lanes[2][bytes[2]];
        ++m_lanes[3][bytes[3]];
    }

    // Widens the first operand before adding, so the sum of four lanes is 64-bit. Lanes and
    // m_pending are cleared together: the limit test in AddRow relies on both describing the same
    // bytes.
    void Fold()
    {
        for (std::size_t value = 0; value < m_totals.size(); ++value)
            m_totals[value] += std::uint64_t(m_lanes[0][value]) + m_lanes[1][value] +
                               m_lanes[2][value] + m_lanes[3][value];
        m_lanes = {};
        m_pending = 0;
    }

    std::array<std::array<std::uint32_t, 256>, 4> m_lanes{};
    MaskValueCounts m_totals{};
    std::uint32_t m_pending = 0;
};

} // namespace

Proc::CropInfo ClipBox(const Proc::CropInfo& box, std::uint32_t width, std::uint32_t height)
{
    if (box.IsEmpty())
        return Proc::CropInfo::Empty();
    // Clamping can leave a box without area: columns 50 to 60 on a width of 40 become 40 to 40.
    // Such a box is replaced by Empty(), so that callers can grow the result without keeping a
    // stray edge.
    const Proc::CropInfo clipped(std::min(box.left, width), std::min(box.right, width),
                                 std::min(box.top, height), std::min(box.bottom, height));
    return clipped.IsEmpty() ? Proc::CropInfo::Empty() : clipped;
}

Proc::CropInfo SelectedBox(const Proc::ConstPlaneView& mask, const Proc::CropInfo& within)
{
    CheckBytePlane(mask);
    const Proc::CropInfo visit = ClipToPlane(within, mask);
    const std::uint32_t width = visit.Width();
    Proc::CropInfo box = Proc::CropInfo::Empty();
    for (std::uint32_t y = visit.top; y < visit.bottom; ++y) {
        const std::uint8_t* row = RowOf(mask, y, visit.left);
        const std::uint32_t first = FirstNonZero(row, width);
        // Also secures the precondition of LastNonZero, which needs a non-zero byte at first.
        if (first == width)
            continue;
        // The two outermost pixels are enough, since the others of the row lie between them.
        // Positions count from visit.left and are shifted back: with visit.left 10, first 3 means
        // column 13.
        box.Apart(visit.left + first, y);
        box.Apart(visit.left + LastNonZero(row, width, first), y);
    }
    return box;
}

Proc::CropInfo SelectedBox(const Proc::ConstPlaneView& mask)
{
    return SelectedBox(mask, WholePlane(mask));
}

Proc::CropInfo ChangedBox(const Proc::ConstPlaneView& before, const Proc::ConstPlaneView& after)
{
    CheckBytePlane(before);
    CheckBytePlane(after);
    const std::uint32_t width =
        static_cast<std::uint32_t>(std::min(before.GetWidth(), after.GetWidth()));
    const std::uint32_t rows =
        static_cast<std::uint32_t>(std::min(before.GetRows(), after.GetRows()));
    Proc::CropInfo changed = Proc::CropInfo::Empty();
    for (std::uint32_t y = 0; y < rows; ++y) {
        const std::uint8_t* rowA = RowOf(before, y, 0);
        const std::uint8_t* rowB = RowOf(after, y, 0);
        // Past this test some byte differs, which is why the two searches below need no bound. A
        // width of 0 compares equal and leaves here, before width - 1 could wrap.
        if (std::memcmp(rowA, rowB, width) == 0)
            continue;
        std::uint32_t first = 0;
        while (rowA[first] == rowB[first])
            ++first;
        std::uint32_t last = width - 1;
        while (rowA[last] == rowB[last])
            --last;
        changed.Apart(first, y);
        changed.Apart(last, y);
    }
    return changed;
}

SP<Proc::IDataVideo> MakeEmptyMask(std::uint32_t width, std::uint32_t height)
{
    return Proc::DataVideoFF::Create(
        PIX_FMT_GRAY8,
        Conf::FrameInfo(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 1, 1));
}

// The patch has the size of the unclipped box, so PasteBox accepts it with the same box.
SP<Proc::IDataVideo> CopyBox(const Proc::ConstPlaneView& mask, const Proc::CropInfo& box)
{
    CheckBytePlane(mask);
    if (box.IsEmpty())
        return SP<Proc::IDataVideo>();
    const SP<Proc::IDataVideo> patch = MakeEmptyMask(box.Width(), box.Height());
    const Proc::PlaneView to = patch->GetPlane(0);
    // Only the part on the mask is copied; the rest keeps the zeros of the new mask. A box over
    // columns 30 to 50 of a mask 40 wide gives a patch 20 wide, of which the first 10 columns are
    // filled.
    const Proc::CropInfo inside = ClipToPlane(box, mask);
    for (std::uint32_t y = inside.top; y < inside.bottom; ++y)
        std::memcpy(to.GetData() + std::int64_t(y - box.top) * to.GetPitch() +
                        (inside.left - box.left),
                    RowOf(mask, y, inside.left), inside.Width());
    return patch;
}

void PasteBox(const Proc::ConstPlaneView& patch, const Proc::PlaneView& mask,
              const Proc::CropInfo& box)
{
    CheckBytePlane(patch);
    CheckBytePlane(mask);
    // Tested against the unclipped box and before the first write, so a mismatch leaves mask
    // untouched.
    if (std::uint32_t(patch.GetWidth()) != box.Width() ||
        std::uint32_t(patch.GetRows()) != box.Height())
        DAXEN_THROW(DaxenException("A mask patch of " + std::to_string(patch.GetWidth()) + "x" +
                                   std::to_string(patch.GetRows()) + " does not fit a box of " +
                                   std::to_string(box.Width()) + "x" +
                                   std::to_string(box.Height())));
    // Clipping limits the writes to mask, while patch is addressed relative to the box's corner:
    // with box.top 5, mask row 7 comes from patch row 2.
    const Proc::CropInfo inside = ClipToPlane(box, mask);
    for (std::uint32_t y = inside.top; y < inside.bottom; ++y)
        std::memcpy(mask.GetData() + std::int64_t(y) * mask.GetPitch() + inside.left,
                    RowOf(patch, y - box.top, inside.left - box.left), inside.Width());
}

MaskValueCounts CountValues(const Proc::ConstPlaneView& mask, const Proc::CropInfo& box)
{
    CheckBytePlane(mask);
    const Proc::CropInfo visit = ClipToPlane(box, mask);
    RowHistogram histogram;
    for (std::uint32_t y = visit.top; y < visit.bottom; ++y)
        histogram.AddRow(RowOf(mask, y, visit.left), visit.Width());
    return histogram.Totals();
}

// Stricter than CheckBytePlane, which sees only the pixel size of a plane: this compares the
// frame's pixel format and both sides exactly.
void CheckMaskFrame(const Proc::IDataVideo& mask, std::uint32_t width, std::uint32_t height)
{
    const Conf::FrameInfo& size = mask.GetFrameInfo();
    if (mask.GetPixelFormat() != PIX_FMT_GRAY8 || std::uint32_t(size.width) != width ||
        std::uint32_t(size.height) != height)
        DAXEN_THROW(DaxenException("A mask must be one 8-bit plane of " + std::to_string(width) +
                                   "x" + std::to_string(height) + " pixels"));
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

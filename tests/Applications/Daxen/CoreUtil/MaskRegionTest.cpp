// The mask region kernels against plain per-pixel models: boxes of selected and changed pixels,
// patches cut out and put back, value counts, on odd sizes, at the picture edges and over rows
// with padding that must never be read or written.
#include "Applications/Daxen/CoreUtil/MaskRegion.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/DataVideoFF.h"
#include "tests/Applications/Daxen/CoreUtil/MaskRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace DaxenTest;
using Proc::CropInfo;

namespace {

// The box kernels must return exactly this value when no pixel is left, since the tests compare
// with ==. Other empty boxes, such as (3, 3, 0, 5), have to be turned into it by ClipBox.
const CropInfo NONE = CropInfo::Empty();

Proc::ConstPlaneView PlaneOf(const SP<Proc::IDataVideo>& mask)
{
    // Going through a pointer to const picks the read-only GetPlane, which gives a ConstPlaneView.
    // A mask made inside the call, as in PlaneOf(MaskOf(rows)), is a temporary that lives to the
    // end of the full expression, so it is still there while the kernel reads the view.
    return SP<const Proc::IDataVideo>(mask)->GetPlane(0);
}

// A mask whose rows are pitch bytes apart with every padding byte 255, so a kernel that strays
// into the padding sees selected pixels there.
class PaddedMask {
public:
    // rows must not be empty and its rows must be equally long, as the first one sets the width.
    // With 7 columns and padding 5 the pitch is 12. The buffer starts as all 255 and only real
    // pixels are overwritten, so the last row is followed by padding as well.
    PaddedMask(const Rows& rows, std::int64_t padding)
        : m_width(std::int32_t(rows.front().size())), m_rows(std::int32_t(rows.size())),
          m_pitch(m_width + padding), m_bytes(std::size_t(m_pitch * m_rows), 255)
    {
        for (std::int32_t y = 0; y < m_rows; ++y)
            for (std::int32_t x = 0; x < m_width; ++x)
                m_bytes[std::size_t(y * m_pitch + x)] = ValueOf(rows[y][x]);
    }

    // The view points into m_bytes, so this object must outlive it.
    Proc::PlaneView View() { return Proc::PlaneView(m_bytes.data(), m_pitch, m_width, m_rows, 1); }
    Proc::ConstPlaneView ConstView() const
    {
        return Proc::ConstPlaneView(m_bytes.data(), m_pitch, m_width, m_rows, 1);
    }
    // True when every padding byte still holds 255.
    bool PaddingUntouched() const
    {
        for (std::int32_t y = 0; y < m_rows; ++y)
            for (std::int64_t x = m_width; x < m_pitch; ++x)
                if (m_bytes[std::size_t(y * m_pitch + x)] != 255)
                    return false;
        return true;
    }

private:
    // The constructor relies on this order of declaration: m_pitch is computed from m_width, and
    // m_bytes is sized from m_pitch and m_rows.
    std::int32_t m_width;
    std::int32_t m_rows;
    std::int64_t m_pitch;
    std::vector<std::uint8_t> m_bytes;
};

// The counts of each character of rows inside box, as the model of CountValues.
std::map<std::uint8_t, std::uint64_t> PlainCounts(const Rows& rows, const CropInfo& box)
{
    std::map<std::uint8_t, std::uint64_t> counts;
    // The second condition of each loop cuts the box at the picture. Box (4, 30, 1, 30) on the 7 x
    // 3 rows of the counting test leaves columns 4 to 6 of rows 1 and 2: five zeros and one 255.
    for (std::uint32_t y = box.top; y < box.bottom && y < rows.size(); ++y)
        for (std::uint32_t x = box.left; x < box.right && x < rows[y].size(); ++x)
            ++counts[ValueOf(rows[y][x])];
    return counts;
}

std::map<std::uint8_t, std::uint64_t> NonZero(const CoreUtil::MaskValueCounts& counts)
{
    // PlainCounts has no entry for a value that does not occur, so zero counts are left out here
    // too; otherwise the two maps would differ.
    std::map<std::uint8_t, std::uint64_t> found;
    for (std::size_t value = 0; value < counts.size(); ++value)
        if (counts[value] != 0)
            found[std::uint8_t(value)] = counts[value];
    return found;
}

TEST(MaskRegionClipBox, KeepsThePartInsideThePicture)
{
    struct Case {
        const char* name;
        CropInfo box;
        CropInfo expected;
    };
    // Right and bottom are exclusive, so (7, 9, 0, 5) starts just past column 6, the last of a
    // picture 7 wide, and nothing remains. (5, 20, 3, 9) keeps its left and top and is cut to (5,
    // 7, 3, 5).
    const Case cases[] = {
        {"inside", CropInfo(1, 3, 2, 4), CropInfo(1, 3, 2, 4)},
        {"the whole picture", CropInfo(0, 7, 0, 5), CropInfo(0, 7, 0, 5)},
        {"past the right and bottom edges", CropInfo(5, 20, 3, 9), CropInfo(5, 7, 3, 5)},
        {"wholly past the edge", CropInfo(7, 9, 0, 5), NONE},
        {"empty", CropInfo(3, 3, 0, 5), NONE},
        {"Empty()", NONE, NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoreUtil::ClipBox(c.box, 7, 5), c.expected) << c.name;
}

TEST(MaskRegionSelectedBox, BoundsTheNonZeroPixelsInsideTheGivenBox)
{
    struct Case {
        const char* name;
        Rows rows;
        CropInfo within;
        CropInfo expected;
    };
    // 19 wide: two whole eight-byte words and a tail of three.
    const Rows edges = {"a..................", "...................", "..................#"};
    const Rows odd = {".......", "..a....", ".....b.", "...c...", "......."};
    // The single-row cases move the first and last selected byte around the borders of eight-byte
    // words. With 'b' at byte 8, the first of the second word, right must be 9; in the row of 26
    // the selection runs from byte 9 to byte 14 and gives (9, 15). On the odd mask a left edge of
    // 3 drops the 90 at (2, 1), and the pixels (5, 2) and (3, 3) give (3, 6, 2, 4).
    const Case cases[] = {
        {"an empty mask", {".......", ".......", "......."}, CropInfo(0, 7, 0, 3), NONE},
        {"both corners", edges, CropInfo(0, 19, 0, 3), CropInfo(0, 19, 0, 3)},
        {"the tail after the words", edges, CropInfo(1, 19, 0, 3), CropInfo(18, 19, 2, 3)},
        {"inside the first word", {"...a........"}, CropInfo(0, 12, 0, 1), CropInfo(3, 4, 0, 1)},
        {"after the first word", {"........a.."}, CropInfo(0, 11, 0, 1), CropInfo(8, 9, 0, 1)},
        {"an empty end of whole words",
         {"a.b....................."},
         CropInfo(0, 24, 0, 1),
         CropInfo(0, 3, 0, 1)},
        {"the last byte a word before the end",
         {"a.......b......."},
         CropInfo(0, 16, 0, 1),
         CropInfo(0, 9, 0, 1)},
        {"a late start and an empty end",
         {".........a....b..........."},
         CropInfo(0, 26, 0, 1),
         CropInfo(9, 15, 0, 1)},
        {"an odd size", odd, CropInfo(0, 7, 0, 5), CropInfo(2, 6, 1, 4)},
        {"a box cutting the selection", odd, CropInfo(3, 7, 0, 5), CropInfo(3, 6, 2, 4)},
        {"a box past the edges", odd, CropInfo(4, 100, 2, 100), CropInfo(5, 6, 2, 3)},
        {"a box missing the selection", odd, CropInfo(0, 2, 0, 5), NONE},
        {"an empty box", odd, NONE, NONE},
    };
    for (const Case& c : cases) {
        const SP<Proc::IDataVideo> mask = MaskOf(c.rows);
        EXPECT_EQ(CoreUtil::SelectedBox(PlaneOf(mask), c.within), c.expected) << c.name;
        // The same box must come out with 255 after each row. With a right edge of 100 the kernel
        // has to stop at the plane width, or padding would count as selected.
        EXPECT_EQ(CoreUtil::SelectedBox(PaddedMask(c.rows, 5).ConstView(), c.within), c.expected)
            << c.name << ", padded";
    }
    EXPECT_EQ(CoreUtil::SelectedBox(PlaneOf(MaskOf(odd))), CropInfo(2, 6, 1, 4));
}

TEST(MaskRegionChangedBox, BoundsThePixelsThatDifferOverTheCommonPart)
{
    struct Case {
        const char* name;
        Rows before;
        Rows after;
        CropInfo expected;
    };
    const Rows base = {"a.....b", "..a....", "......."};
    // The box takes in each differing pixel and the gaps between them. In the case of two places,
    // columns 0 and 2 of row 1 and column 3 of row 2 differ, giving (0, 4, 1, 3).
    const Case cases[] = {
        {"equal masks", base, base, NONE},
        {"both empty", {"...", "..."}, {"...", "..."}, NONE},
        {"one pixel at the last corner",
         base,
         {"a.....b", "..a....", "......#"},
         CropInfo(6, 7, 2, 3)},
        {"a value changed, not cleared",
         base,
         {"b.....b", "..a....", "......."},
         CropInfo(0, 1, 0, 1)},
        {"two places", base, {"a.....b", "a......", "...#..."}, CropInfo(0, 4, 1, 3)},
        {"everything cleared", base, {".......", ".......", "......."}, CropInfo(0, 7, 0, 2)},
        // Only the columns and rows both masks have are compared.
        {"a larger after", {"a.", ".."}, {"a..#", "...#", "####"}, NONE},
        {"a smaller after", {"a..#", ".b.#", "####"}, {"a.", ".."}, CropInfo(1, 2, 1, 2)},
    };
    for (const Case& c : cases) {
        const SP<Proc::IDataVideo> before = MaskOf(c.before);
        const SP<Proc::IDataVideo> after = MaskOf(c.after);
        EXPECT_EQ(CoreUtil::ChangedBox(PlaneOf(before), PlaneOf(after)), c.expected) << c.name;
        // The two paddings differ, so each plane has to be walked with its own pitch.
        EXPECT_EQ(CoreUtil::ChangedBox(PaddedMask(c.before, 3).ConstView(),
                                       PaddedMask(c.after, 9).ConstView()),
                  c.expected)
            << c.name << ", padded";
    }
}

TEST(MaskRegionCopyBox, CutsTheBoxOutWithZerosPastTheEdge)
{
    const Rows rows = {"a.b....", "..c#...", "......#"};
    struct Case {
        const char* name;
        CropInfo box;
        Rows expected;
    };
    // The patch has the size of the box, not of its clipped part. Box (5, 9, 1, 4) gives 4 x 3
    // pixels, of which only columns 5 and 6 of rows 1 and 2 exist in the mask; the 255 at (6, 2)
    // lands at (1, 1) of the patch and the rest is zero.
    const Case cases[] = {
        {"inside", CropInfo(1, 4, 0, 2), {".b.", ".c#"}},
        {"the whole mask", CropInfo(0, 7, 0, 3), rows},
        {"the corner pixel", CropInfo(6, 7, 2, 3), {"#"}},
        {"past the right and bottom edges", CropInfo(5, 9, 1, 4), {"....", ".#..", "...."}},
        {"wholly outside", CropInfo(8, 10, 0, 2), {"..", ".."}},
    };
    for (const Case& c : cases) {
        const SP<Proc::IDataVideo> patch = CoreUtil::CopyBox(PlaneOf(MaskOf(rows)), c.box);
        ASSERT_TRUE(patch) << c.name;
        EXPECT_EQ(patch->GetPixelFormat(), PIX_FMT_GRAY8) << c.name;
        EXPECT_EQ(RowsOf(*patch), c.expected) << c.name;
        const SP<Proc::IDataVideo> fromPadded =
            CoreUtil::CopyBox(PaddedMask(rows, 4).ConstView(), c.box);
        EXPECT_EQ(RowsOf(*fromPadded), c.expected) << c.name << ", padded";
    }
    // A box without pixels gives null, unlike a box wholly outside the mask, which gives a patch
    // of zeros.
    EXPECT_FALSE(CoreUtil::CopyBox(PlaneOf(MaskOf(rows)), NONE)) << "an empty box";
    EXPECT_FALSE(CoreUtil::CopyBox(PlaneOf(MaskOf(rows)), CropInfo(2, 2, 0, 3)));
}

TEST(MaskRegionPasteBox, PutsAPatchBackAtItsBoxAndSkipsWhatLiesPastTheEdge)
{
    const Rows target = {"#######", "#######", "#######"};
    struct Case {
        const char* name;
        Rows patch;
        CropInfo box;
        Rows expected;
    };
    // A zero in the patch is written like any other value and clears the pixel under it. In the
    // last case the 3 x 2 patch starts at (5, 2), so only its first two bytes land on the mask.
    const Case cases[] = {
        {"inside", {"a.", ".b"}, CropInfo(2, 4, 1, 3), {"#######", "##a.###", "##.b###"}},
        {"at the top-left corner", {"."}, CropInfo(0, 1, 0, 1), {".######", "#######", "#######"}},
        {"past the right and bottom edges",
         {"ab.", "c.."},
         CropInfo(5, 8, 2, 4),
         {"#######", "#######", "#####ab"}},
    };
    for (const Case& c : cases) {
        const SP<Proc::IDataVideo> mask = MaskOf(target);
        CoreUtil::PasteBox(PlaneOf(MaskOf(c.patch)), mask->GetPlane(0), c.box);
        EXPECT_EQ(RowsOf(*mask), c.expected) << c.name;

        // In that last case the third patch byte is 0 and belongs to column 7, the first padding
        // byte. A write past the width would turn its 255 into 0 and be noticed.
        PaddedMask padded(target, 3);
        CoreUtil::PasteBox(PaddedMask(c.patch, 2).ConstView(), padded.View(), c.box);
        EXPECT_TRUE(padded.PaddingUntouched()) << c.name;
        const SP<Proc::IDataVideo> copied =
            CoreUtil::CopyBox(padded.ConstView(), CropInfo(0, 7, 0, 3));
        EXPECT_EQ(RowsOf(*copied), c.expected) << c.name << ", padded";
    }
}

TEST(MaskRegionPasteBox, APatchOfAnotherSizeThanItsBoxWritesNothing)
{
    const Rows target = {"....", "....", "...."};
    const SP<Proc::IDataVideo> patch = MaskOf({"##", "##"});
    // The patch is 2 x 2, and the boxes are too wide, too low and empty. The sizes must be
    // compared before the first write, since the mask has to be unchanged after the throw.
    for (const CropInfo& box : {CropInfo(0, 3, 0, 2), CropInfo(0, 2, 0, 1), NONE}) {
        const SP<Proc::IDataVideo> mask = MaskOf(target);
        EXPECT_THROW(CoreUtil::PasteBox(PlaneOf(patch), mask->GetPlane(0), box), DaxenException)
            << box;
        EXPECT_EQ(RowsOf(*mask), target) << box;
    }
}

TEST(MaskRegionCopyBox, AndPasteBoxRestoreEveryBoxOfAnOddMask)
{
    const Rows rows = {"a.b..#.", ".cc.a..", "#...b.a", "..a...#", "b.#.c.."};
    const SP<Proc::IDataVideo> source = MaskOf(rows);
    // There are 15 row ranges and 28 column ranges, so 420 boxes cover each start and width a row
    // of 7 allows.
    for (std::uint32_t top = 0; top < 5; ++top)
        for (std::uint32_t bottom = top + 1; bottom <= 5; ++bottom)
            for (std::uint32_t left = 0; left < 7; ++left)
                for (std::uint32_t right = left + 1; right <= 7; ++right) {
                    const CropInfo box(left, right, top, bottom);
                    const SP<Proc::IDataVideo> patch = CoreUtil::CopyBox(PlaneOf(source), box);
                    // The target starts with each selected pixel as 255, so 90, 91 and 92 can
                    // appear only where the patch was pasted, and a write outside the box shows.
                    const SP<Proc::IDataVideo> target = MaskOf(Selected(rows));
                    CoreUtil::PasteBox(PlaneOf(patch), target->GetPlane(0), box);
                    Rows expected = Selected(rows);
                    for (std::uint32_t y = top; y < bottom; ++y)
                        for (std::uint32_t x = left; x < right; ++x)
                            expected[y][x] = rows[y][x];
                    ASSERT_EQ(RowsOf(*target), expected) << box;
                }
}

TEST(MaskRegionCountValues, CountsEachValueInsideTheBoxZeroIncluded)
{
    const Rows rows = {"aab..##", "a.c#...", "......#"};
    struct Case {
        const char* name;
        CropInfo box;
    };
    const Case cases[] = {
        {"the whole mask", CropInfo(0, 7, 0, 3)},
        {"a part", CropInfo(1, 4, 0, 2)},
        {"the corner pixel", CropInfo(6, 7, 2, 3)},
        {"past the edges", CropInfo(4, 30, 1, 30)},
        {"an empty box", NONE},
        {"wholly outside", CropInfo(7, 9, 0, 3)},
    };
    for (const Case& c : cases) {
        const std::map<std::uint8_t, std::uint64_t> expected = PlainCounts(rows, c.box);
        EXPECT_EQ(NonZero(CoreUtil::CountValues(PlaneOf(MaskOf(rows)), c.box)), expected) << c.name;
        EXPECT_EQ(NonZero(CoreUtil::CountValues(PaddedMask(rows, 7).ConstView(), c.box)), expected)
            << c.name << ", padded";
    }
}

// Counting takes runs of equal bytes in one go and mixed stretches byte by byte; both, and row
// ends that split them, must give the plain per-pixel counts and box.
TEST(MaskRegionCountValues, MatchesAPlainCountOverRunsAndMixedBytes)
{
    // 203 is 25 words of eight bytes and a tail of 3, so each row ends in a part that fills no
    // word.
    const int width = 203;
    const int height = 37;
    SP<Proc::IDataVideo> mask =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(width, height));
    const Proc::PlaneView plane = mask->GetPlane(0);
    // A fixed seed gives the same mask on each run. The product below wraps at 32 bits, which is
    // well defined for unsigned arithmetic.
    std::uint32_t seed = 12345;
    // Row 0 and the last column stay empty, so the box is not the whole picture.
    for (int y = 1; y < height; ++y) {
        // Only the inner loop advances x. It takes at least one step each time, because run is 1
        // or more and x is still below the limit.
        for (int x = 0; x < width - 1;) {
            seed = seed * 1103515245u + 12345u;
            const int run = 1 + int((seed >> 8) % 23);
            const std::uint8_t value = (seed >> 20) % 3 == 0 ? 0 : std::uint8_t(seed >> 24);
            const bool broken = (seed >> 4) % 5 == 0; // one other byte inside the run
            // The odd byte is the fourth of its run, so a run of three or fewer stays whole.
            for (int i = 0; i < run && x < width - 1; ++i, ++x)
                *plane.GetOffsetPtr(x, y) = broken && i == 3 ? 91 : value;
        }
    }
    std::uint64_t counts[256] = {};
    CropInfo box = CropInfo::Empty();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t value = *plane.GetOffsetPtr(x, y);
            ++counts[value];
            // Apart widens box to take in the pixel, so after the loops it is the bound
            // SelectedBox must find.
            if (value != 0)
                box.Apart(std::uint32_t(x), std::uint32_t(y));
        }

    const CropInfo whole(0, width, 0, height);
    EXPECT_EQ(CoreUtil::SelectedBox(PlaneOf(mask), whole), box);
    const CoreUtil::MaskValueCounts found = CoreUtil::CountValues(PlaneOf(mask), whole);
    // The index is an int because a byte would wrap from 255 to 0 and the loop would not end.
    for (int value = 0; value < 256; ++value)
        EXPECT_EQ(found[value], counts[value]) << value;
}

TEST(MaskRegion, RefusesPlanesOfMoreThanOneBytePerPixel)
{
    const SP<const Proc::IDataVideo> picture =
        Proc::DataVideoFF::Create(PIX_FMT_BGR24, Conf::FrameInfo(4, 3));
    const Proc::ConstPlaneView wide = picture->GetPlane(0);
    // The mask has the same 4 x 3 size as the picture and the boxes fit both, so the pixel size is
    // the only ground for a refusal.
    const SP<Proc::IDataVideo> mask = MaskOf({"....", "....", "...."});
    const CropInfo box(0, 2, 0, 2);
    // ChangedBox gets the wide plane second, so a check of its first argument alone is not enough.
    // PasteBox gets the box of the full 4 x 3 patch, since a smaller one would throw for its size.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"SelectedBox", [&] { CoreUtil::SelectedBox(wide, box); }},
        {"ChangedBox", [&] { CoreUtil::ChangedBox(PlaneOf(mask), wide); }},
        {"CopyBox", [&] { CoreUtil::CopyBox(wide, box); }},
        {"PasteBox", [&] { CoreUtil::PasteBox(wide, mask->GetPlane(0), CropInfo(0, 4, 0, 3)); }},
        {"CountValues", [&] { CoreUtil::CountValues(wide, box); }},
    };
    for (const auto& call : calls)
        EXPECT_THROW(call.second(), DaxenException) << call.first;
}

TEST(MaskRegion, CheckMaskFrameTakesOnlyOneBytePlaneOfThePictureSize)
{
    struct Case {
        const char* name;
        PixFmt format;
        int width;
        int height;
        bool accepted;
    };
    // Each refused mask differs from the fitting one in a single property, so one failing check
    // cannot stand in for another.
    const Case cases[] = {
        {"a fitting mask", PIX_FMT_GRAY8, 7, 5, true},
        {"another width", PIX_FMT_GRAY8, 6, 5, false},
        {"another height", PIX_FMT_GRAY8, 7, 4, false},
        {"another format", PIX_FMT_BGR24, 7, 5, false},
    };
    for (const Case& c : cases) {
        const SP<Proc::IDataVideo> mask =
            Proc::DataVideoFF::Create(c.format, Conf::FrameInfo(c.width, c.height));
        if (c.accepted)
            EXPECT_NO_THROW(CoreUtil::CheckMaskFrame(*mask, 7, 5)) << c.name;
        else
            EXPECT_THROW(CoreUtil::CheckMaskFrame(*mask, 7, 5), DaxenException) << c.name;
    }
}

} // namespace

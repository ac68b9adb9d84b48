// The brush stamp: its falloff for hard and soft brushes of odd and even diameters, the lazy
// refill on an index change, frames given by the host, colours and the size bound.
#include "Applications/Daxen/CoreUtil/DaxenBrush.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/DataVideoFF.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using CoreUtil::DaxenBrush;

namespace {

using Rows = std::vector<std::vector<int>>;

SettingsBrush Settings(std::int32_t index, std::uint32_t size, std::uint32_t smooth)
{
    SettingsBrush settings;
    settings.index = index;
    settings.size = size;
    settings.smooth = smooth;
    return settings;
}

Rows Bytes(const SP<Proc::IDataVideo>& stamp)
{
    // The cast to const selects the GetPlane overload with the read-only view that ConstPlaneView
    // needs.
    const Proc::ConstPlaneView plane = static_cast<const Proc::IDataVideo&>(*stamp).GetPlane(0);
    Rows rows(plane.GetRows());
    for (int y = 0; y < plane.GetRows(); ++y)
        for (int x = 0; x < plane.GetWidth(); ++x)
            rows[y].push_back(*plane.GetOffsetPtr(x, y));
    return rows;
}

TEST(DaxenBrush, StampFollowsTheFalloff)
{
    struct Case {
        std::int32_t index;
        std::uint32_t size;
        std::uint32_t smooth;
        Rows expected;
    };
    // A hard brush gives the whole index to pixels whose centre lies within half the diameter and
    // 0 to the rest. At size 3 the corner centre is sqrt(2) = 1.41 from the middle, inside 1.5, so
    // the stamp is a full square. In the last row the radius is 3.5 and 30 percent softness leaves
    // 2.45 of it full: distance sqrt(5) = 2.24 still gives 92, sqrt(8) = 2.83 gives 63, 3 gives
    // 43, and sqrt(13) = 3.61 lies outside and gives 0.
    const Case cases[] = {
        {90, 1, 0, {{90}}},
        {90, 1, 100, {{90}}},
        // Every pixel centre lies within the radius of one.
        {90, 2, 0, {{90, 90}, {90, 90}}},
        {90, 3, 0, {{90, 90, 90}, {90, 90, 90}, {90, 90, 90}}},
        // The corner centres lie at sqrt(4.5) > 2 and sqrt(8) > 2.5.
        {90, 4, 0, {{0, 90, 90, 0}, {90, 90, 90, 90}, {90, 90, 90, 90}, {0, 90, 90, 0}}},
        {91,
         5,
         0,
         {{0, 91, 91, 91, 0},
          {91, 91, 91, 91, 91},
          {91, 91, 91, 91, 91},
          {91, 91, 91, 91, 91},
          {0, 91, 91, 91, 0}}},
        // Fully soft: the centre pixel sits at distance 0 and keeps the whole index.
        {100,
         5,
         100,
         {{0, 5, 13, 5, 0},
          {5, 41, 64, 41, 5},
          {13, 64, 100, 64, 13},
          {5, 41, 64, 41, 5},
          {0, 5, 13, 5, 0}}},
        // Half soft: full inside radius 2, then the rim.
        {255,
         8,
         50,
         {{0, 0, 11, 41, 41, 11, 0, 0},
          {0, 41, 142, 202, 202, 142, 41, 0},
          {11, 142, 249, 255, 255, 249, 142, 11},
          {41, 202, 255, 255, 255, 255, 202, 41},
          {41, 202, 255, 255, 255, 255, 202, 41},
          {11, 142, 249, 255, 255, 249, 142, 11},
          {0, 41, 142, 202, 202, 142, 41, 0},
          {0, 0, 11, 41, 41, 11, 0, 0}}},
        {92,
         7,
         30,
         {{0, 0, 24, 43, 24, 0, 0},
          {0, 63, 92, 92, 92, 63, 0},
          {24, 92, 92, 92, 92, 92, 24},
          {43, 92, 92, 92, 92, 92, 43},
          {24, 92, 92, 92, 92, 92, 24},
          {0, 63, 92, 92, 92, 63, 0},
          {0, 0, 24, 43, 24, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " smooth " << c.smooth);
        auto brush = DaxenBrush::Create(Settings(c.index, c.size, c.smooth));
        const auto& stamp = brush->GetBrush();
        ASSERT_TRUE(stamp);
        // The stamp is a single plane of index values, one byte for each pixel, as wide and high
        // as the brush size.
        EXPECT_EQ(stamp->GetPixelFormat(), PIX_FMT_GRAY8);
        EXPECT_EQ(stamp->GetFrameInfo(), Conf::FrameInfo(c.size, c.size, 1, 1));
        EXPECT_EQ(Bytes(stamp), c.expected);
    }
}

TEST(DaxenBrush, SoftRimFadesFromTheCentreToTheEdge)
{
    struct Case {
        std::uint32_t smooth;
        std::vector<int> topRow;
        std::vector<int> centreRow;
    };
    // Softness above 100 puts even the centre on the curve.
    const Case cases[] = {
        {100, {0, 0, 0, 2, 4, 4, 2, 0, 0, 0}, {4, 23, 49, 74, 92, 92, 74, 49, 23, 4}},
        {200, {0, 0, 0, 1, 2, 2, 1, 0, 0, 0}, {2, 8, 17, 29, 40, 40, 29, 17, 8, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.smooth);
        // At an even size no pixel centre falls on the middle. With size 10 the nearest four are
        // 0.71 away, so even at softness 100 the highest value is 92 and not 100.
        auto brush = DaxenBrush::Create(Settings(100, 10, c.smooth));
        const Rows rows = Bytes(brush->GetBrush());
        EXPECT_EQ(rows[0], c.topRow);
        // Rows 4 and 5 lie half a pixel above and below the middle and must match, as must the
        // outer rows 0 and 9.
        EXPECT_EQ(rows[4], c.centreRow);
        EXPECT_EQ(rows[5], c.centreRow);
        EXPECT_EQ(rows[9], c.topRow);
    }
}

// An off-by-half in the pixel centres shows as a lopsided stamp.
TEST(DaxenBrush, StampIsSymmetricForOddAndEvenDiameters)
{
    for (const std::uint32_t size : {9u, 10u, 33u, 64u}) {
        SCOPED_TRACE(size);
        auto brush = DaxenBrush::Create(Settings(255, size, 60));
        const Rows rows = Bytes(brush->GetBrush());
        for (std::uint32_t y = 0; y < size; ++y)
            for (std::uint32_t x = 0; x < size; ++x) {
                // The three comparisons mirror the stamp top to bottom, left to right and along
                // the diagonal. The last one would catch an error in which x and y are treated
                // differently.
                ASSERT_EQ(rows[y][x], rows[size - 1 - y][x]) << x << "," << y;
                ASSERT_EQ(rows[y][x], rows[y][size - 1 - x]) << x << "," << y;
                ASSERT_EQ(rows[y][x], rows[x][y]) << x << "," << y;
            }
        // Softness 60 leaves 40 percent of the radius full. At size 10 that is 2 pixels, and the
        // pixel checked is 0.71 from the middle, so it has the whole index. The corner lies
        // outside the circle at each of these sizes.
        EXPECT_EQ(rows[size / 2][size / 2], 255);
        EXPECT_EQ(rows[0][0], 0);
    }
}

TEST(DaxenBrush, ChangedIndexRescalesTheSameStampAtTheNextGetBrush)
{
    auto brush = DaxenBrush::Create(Settings(90, 4, 0));
    const SP<Proc::IDataVideo> stamp = brush->GetBrush();
    // Marks the stamp, so a refill can be told from a kept stamp.
    stamp->FillPlane(0, 7);

    // Setting the index it already has must not trigger a refill, so the mark of 7 survives.
    brush->SetIndex(90);
    EXPECT_EQ(Bytes(brush->GetBrush())[1][1], 7);

    brush->SetIndex(92);
    EXPECT_EQ(brush->GetIndex(), 92);
    EXPECT_EQ(brush->GetSettings().index, 92);
    // This call does the refill, so it must come before the bytes are read. The same frame object
    // comes back, so whoever holds the stamp sees the new values too.
    EXPECT_EQ(brush->GetBrush(), stamp);
    EXPECT_EQ(Bytes(stamp),
              (Rows{{0, 92, 92, 0}, {92, 92, 92, 92}, {92, 92, 92, 92}, {0, 92, 92, 0}}));
}

TEST(DaxenBrush, HostFrameIsReturnedAsItIs)
{
    // The frame is not square and its bytes match no index in use, so any refill by the brush
    // would show.
    const auto frame = Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(3, 2));
    frame->FillPlane(0, 33);
    auto brush = DaxenBrush::Create(frame);

    EXPECT_EQ(brush->GetIndex(), IDaxenBrush::INDEX_DEFAULT);
    // A size of 0 tells that there is no stamp of the brush's own to compute. The index still
    // changes below, but the host's bytes stay at 33.
    EXPECT_EQ(brush->GetSettings().size, 0u);
    EXPECT_EQ(brush->GetBrush(), frame);
    brush->SetIndex(91);
    EXPECT_EQ(brush->GetBrush(), frame);
    EXPECT_EQ(Bytes(frame), (Rows{{33, 33, 33}, {33, 33, 33}}));
}

TEST(DaxenBrush, SizeZeroHasNoStamp)
{
    auto brush = DaxenBrush::Create(Settings(90, 0, 50));
    // No size and no host frame both give a null pointer, not an empty frame, so callers have to
    // test the result before using it.
    EXPECT_FALSE(brush->GetBrush());
    EXPECT_FALSE(DaxenBrush::Create(SP<Proc::IDataVideo>())->GetBrush());
}

TEST(DaxenBrush, ColourIsThePaletteEntryOfTheIndexLowByte)
{
    const auto& palette = IDaxenBrush::GetPalette();
    struct Case {
        int index;
        unsigned char entry;
    };
    // The index is an int but only its low byte chooses the entry: 256 plus an index finds the
    // same colour as the index itself. The values 200 and 0 have no colour of their own and take
    // the default one.
    const Case cases[] = {
        {IDaxenBrush::INDEX_SELECT_BACKGROUND, IDaxenBrush::INDEX_SELECT_BACKGROUND},
        {IDaxenBrush::INDEX_TRANSPARENT, IDaxenBrush::INDEX_TRANSPARENT},
        {256 + IDaxenBrush::INDEX_SELECT_REFINE_EDGE, IDaxenBrush::INDEX_SELECT_REFINE_EDGE},
        {200, IDaxenBrush::INDEX_DEFAULT},
        {0, IDaxenBrush::INDEX_DEFAULT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto brush = DaxenBrush::Create(Settings(90, 2, 0));
        // The brush starts with 90, so the colour must follow the index set last and not the one
        // it was created with.
        brush->SetIndex(c.index);
        EXPECT_EQ(brush->GetColor(), palette.at(c.entry));
    }
}

// Sizes whose square wraps in 32 bits would give a falloff far smaller than the stamp.
TEST(DaxenBrush, SizeAboveTheBoundIsRefused)
{
    // The first value is the smallest that is refused. In 32 bits the square of 0x10000 wraps to 0
    // and that of 0xFFFFFFFF to 1. The refusal comes from Create already, not from the first
    // GetBrush.
    for (const std::uint32_t size : {DaxenBrush::MAX_SIZE + 1, 0x10000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(size);
        EXPECT_THROW(DaxenBrush::Create(Settings(90, size, 0)), DaxenException);
    }
}

} // namespace

// The edge-removal effect: it repaints the painted pixels along the segment in the working
// picture, inside the region only, and leaves the other inputs alone.
#include "EffectTestSupport.h"

#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <gtest/gtest.h>

#include <climits>

using namespace EffectTest;
using namespace Kelvor::Proc;

namespace {

constexpr int W = 32;
constexpr int H = 16;
constexpr int EDGE = 16;

// Dark left of EDGE, bright from it, with an opaque alpha byte.
SP<IDataVideo> EdgePicture()
{
    const SP<IDataVideo> picture = DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(W, H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::uint8_t* pixel = picture->GetPlane(0).GetOffsetPtr(x, y);
            std::fill(pixel, pixel + 3, std::uint8_t(x < EDGE ? 20 : 230));
            pixel[3] = 255;
        }
    return picture;
}

SP<IVarInputEffectVideo> EdgeRemover(const CropInfo& region, Geometry::Point<int> from,
                                     Geometry::Point<int> to, unsigned brushSize)
{
    const SP<IVarInputEffectVideo> effect =
        Factory()->CreateVarInputEffect(SettingsEffectEdgeRemove::CLASS_ID, ImplNames::DEFAULT);
    SettingsEffectEdgeRemove settings;
    settings.SetRegion(region);
    settings.SetFrom(from);
    settings.SetTo(to);
    settings.SetBrushSize(brushSize);
    settings.SetBrushIndex(90);
    effect->SetSettings(settings);
    return effect;
}

// A mask painted over the columns [left, right) of every row.
SP<IDataVideo> Painted(int left, int right)
{
    const SP<IDataVideo> mask = Mask(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = left; x < right; ++x)
            *mask->GetPlane(0).GetOffsetPtr(x, y) = 255;
    return mask;
}

TEST(EdgeRemove, RepaintsTheBandInsideTheRegionOnly)
{
    const SP<IDataVideo> picture = EdgePicture();
    const SP<IDataVideo> mask = Painted(EDGE - 3, EDGE + 3);
    const SP<IDataVideo> working = EdgePicture();
    const Bytes pictureBefore = PixelsOf(picture);
    const Bytes maskBefore = PixelsOf(mask);
    // The segment runs down the edge; the region covers the upper half.
    const SP<IDataVideo> result =
        EdgeRemover(CropInfo(EDGE - 3, EDGE + 3, 0, H / 2), {EDGE, 0}, {EDGE, H - 1}, 6)
            ->Process({picture, mask, working});
    EXPECT_EQ(result, working);
    EXPECT_EQ(PixelsOf(picture), pictureBefore);
    EXPECT_EQ(PixelsOf(mask), maskBefore);
    // Repainted: the hard step at the edge is softened inside the region.
    const int inside = At(working, EDGE, 3);
    EXPECT_LT(inside, 230);
    EXPECT_EQ(At(working, EDGE, 3, 3), 255) << "alpha kept";
    // Outside the region, outside the band and outside the mask: unchanged.
    EXPECT_EQ(At(working, EDGE, 12), 230);
    EXPECT_EQ(At(working, 2, 3), 20);
    EXPECT_EQ(At(working, EDGE + 5, 3), 230);

    // The same inputs again give the same pixels.
    const SP<IDataVideo> again = EdgePicture();
    EdgeRemover(CropInfo(EDGE - 3, EDGE + 3, 0, H / 2), {EDGE, 0}, {EDGE, H - 1}, 6)
        ->Process({EdgePicture(), Painted(EDGE - 3, EDGE + 3), again});
    EXPECT_EQ(PixelsOf(again), PixelsOf(working));
}

TEST(EdgeRemove, AnEmptyRegionOrMaskLeavesTheWorkingPicture)
{
    const struct {
        CropInfo region;
        int maskLeft;
        int maskRight;
    } cases[] = {
        {CropInfo(W, 0, H, 0), 0, W},         // the empty rectangle
        {CropInfo(W + 5, W + 9, 0, H), 0, W}, // outside the picture
        {CropInfo(0, W, 0, H), 0, 0},         // nothing painted
    };
    for (const auto& c : cases) {
        const SP<IDataVideo> working = EdgePicture();
        const Bytes before = PixelsOf(working);
        EdgeRemover(c.region, {EDGE, 0}, {EDGE, H - 1}, 6)
            ->Process({EdgePicture(), Painted(c.maskLeft, c.maskRight), working});
        EXPECT_EQ(PixelsOf(working), before) << c.region.left;
    }
}

// A segment's end points may lie anywhere in the int range, also left of or above a region
// that starts inside the picture: what is repainted is what the same segment repaints with
// near end points on its line.
TEST(EdgeRemove, FarEndPointsRepaintAsTheSameSegmentWithNearOnes)
{
    using P = Geometry::Point<int>;
    const struct {
        const char* name;
        CropInfo region;
        P farFrom;
        P farTo;
        P nearFrom;
        P nearTo;
    } cases[] = {
        {"from the left end of the int range",
         CropInfo(10, W, 0, H),
         {INT_MIN, 5},
         {W - 6, 5},
         {-40, 5},
         {W - 6, 5}},
        {"between both ends",
         CropInfo(10, W, 0, H),
         {INT_MIN, 5},
         {INT_MAX, 5},
         {-40, 5},
         {W + 40, 5}},
        {"down from the top end",
         CropInfo(0, W, 10, H),
         {EDGE, INT_MIN},
         {EDGE, H - 3},
         {EDGE, -40},
         {EDGE, H - 3}},
        {"from the far bottom up",
         CropInfo(0, W, 10, H),
         {EDGE, INT_MAX},
         {EDGE, INT_MIN},
         {EDGE, H + 40},
         {EDGE, -40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SP<IDataVideo> far = EdgePicture();
        EdgeRemover(c.region, c.farFrom, c.farTo, 4)->Process({EdgePicture(), Painted(0, W), far});
        const SP<IDataVideo> near = EdgePicture();
        EdgeRemover(c.region, c.nearFrom, c.nearTo, 4)
            ->Process({EdgePicture(), Painted(0, W), near});
        ASSERT_NE(PixelsOf(near), PixelsOf(EdgePicture())) << "the segment repaints the edge";
        EXPECT_TRUE(PixelsOf(far) == PixelsOf(near)) << "the far segment repaints otherwise";
    }
}

TEST(EdgeRemove, RefusesInputsItCannotPair)
{
    const auto effect = EdgeRemover(CropInfo(0, W, 0, H), {0, 0}, {5, 5}, 4);
    EXPECT_ANY_THROW(effect->Process({EdgePicture(), Painted(0, W)}));
    EXPECT_ANY_THROW(effect->Process({EdgePicture(), EdgePicture(), EdgePicture()}));
    const SP<IDataVideo> small = DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(W / 2, H));
    EXPECT_ANY_THROW(effect->Process({EdgePicture(), Painted(0, W), small}));
}

} // namespace

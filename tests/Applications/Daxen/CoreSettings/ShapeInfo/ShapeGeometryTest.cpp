/*
 * Checks how shape items adjust when the picture under them is turned, cropped or resized.
 * Positions and sizes are fractions of the frame, so an item that keeps its pixel size needs new
 * fractions whenever the frame changes its width or height. Tables of kinds are crossed with
 * tables of changes, and each pair gets a new item, so no result leaks into the next case. The
 * group tests then cover how a change to the group reaches its children, nested ones included.
 */
#include "tests/Applications/Daxen/CoreSettings/ShapeInfo/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using DaxenTest::QuarterTurns;

namespace {

// The sides differ on purpose: a quarter turn makes the frame 300 x 400, so mixing up width and
// height shows in the expected fractions. With a square frame it would not.
const Conf::FrameInfo g_frame(400, 300);

// The three line kinds share one geometry; each reports its length and thickness.
struct LineKind {
    const char* name;
    std::function<SP<ShapeInfoBase>()> create;
    // Returns the line part by reference, which works for the arrows because their rendering types
    // can be bound as a line's. The lambdas must spell out the reference return type: with a
    // deduced one they would hand back a copy, and the thickness set through it would not reach
    // the item.
    std::function<LineInfoDetails::RenderingType&(ShapeInfoBase&)> line;
};

const LineKind g_lineKinds[] = {
    {"line", [] { return LineInfo::Create(IToolsId::NONE); },
     [](ShapeInfoBase& i) -> LineInfoDetails::RenderingType& {
         return i.ToLineInfo().GetRenderingType();
     }},
    {"arrow", [] { return ArrowInfo::Create(IToolsId::NONE); },
     [](ShapeInfoBase& i) -> LineInfoDetails::RenderingType& {
         return i.ToArrowInfo().GetRenderingType();
     }},
    {"shaped arrow", [] { return ShapedArrowInfo::Create(IToolsId::NONE); },
     [](ShapeInfoBase& i) -> LineInfoDetails::RenderingType& {
         return i.ToShapedArrowInfo().GetRenderingType();
     }},
};

// The four box kinds; each reports its width and height.
struct BoxKind {
    const char* name;
    std::function<SP<ShapeInfoBase>()> create;
    // Gives the values at the time of the call, so it has to be called again after a change to see
    // the new size.
    std::function<std::pair<double, double>(const ShapeInfoBase&)> size;
};

// A template because the four rendering types are reached through different casts; all it asks of
// them is GetWidth and GetHeight.
template <class Box>
std::pair<double, double> SizeOf(const Box& box)
{
    return {box.GetWidth(), box.GetHeight()};
}

const BoxKind g_boxKinds[] = {
    {"ellipse", [] { return EllipseInfo::Create(IToolsId::NONE); },
     [](const ShapeInfoBase& i) { return SizeOf(i.ToEllipseInfo().GetRenderingType()); }},
    {"rectangle", [] { return RectangleInfo::Create(IToolsId::NONE); },
     [](const ShapeInfoBase& i) { return SizeOf(i.ToRectangleInfo().GetRenderingType()); }},
    {"marker", [] { return MarkerInfo::Create(IToolsId::NONE); },
     [](const ShapeInfoBase& i) { return SizeOf(i.ToMarkerInfo().GetRenderingType()); }},
    {"balloon",
     [] {
         SP<BalloonInfo> balloon = BalloonInfo::Create(IToolsId::NONE);
         // The expected fractions below assume a box of 0.25 by 0.25, so the balloon is given that
         // size explicitly.
         balloon->GetRenderingType().SetWidth(0.25);
         balloon->GetRenderingType().SetHeight(0.25);
         return balloon;
     },
     [](const ShapeInfoBase& i) { return SizeOf(i.ToBalloonInfo().GetRenderingType()); }},
};

} // namespace

// The length is a fraction of the frame width and stands for 0.25 * 400 = 100 pixels. A quarter
// turn makes the frame 300 wide, which gives 100 / 300, or 0.25 / 0.75. A half turn leaves the
// frame, and so the fraction, alone.
TEST(ShapeGeometryLines, FollowTheTurnTheCropAndTheResize)
{
    struct Case {
        const char* name;
        std::function<void(ShapeInfoBase&)> apply;
        double length;
        unsigned int thickness;
    };
    const Case cases[] = {
        {"quarter turn", [](ShapeInfoBase& i) { i.Transpose(g_frame, QuarterTurns(1)); },
         0.25 / 0.75, 3},
        {"half turn", [](ShapeInfoBase& i) { i.Transpose(g_frame, QuarterTurns(2)); }, 0.25, 3},
        {"crop to half the width",
         [](ShapeInfoBase& i) {
             // The cut frame is 200 pixels wide, so the same 100 pixels become 100 / 200 = 0.5.
             i.Crop(g_frame, {100, 0, 200, 300});
         },
         0.5, 3},
        {"crop of the height only",
         [](ShapeInfoBase& i) {
             // The width stays 400, so cutting the height must leave the length alone.
             i.Crop(g_frame, {0, 50, 400, 100});
         },
         0.25, 3},
        {"twice the frame",
         [](ShapeInfoBase& i) {
             // Length and frame both double, which keeps the fraction at 0.25, while the thickness
             // is in pixels and has to grow from 3 to 6.
             i.Resize(g_frame, {800, 600});
         },
         0.25, 6},
        // The stroke runs across the line, which the wider frame does not stretch.
        {"wider frame",
         [](ShapeInfoBase& i) {
             i.Resize(g_frame, {800, 300});
         },
         0.25, 3},
    };
    for (const LineKind& kind : g_lineKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << kind.name << ": " << c.name);
            const SP<ShapeInfoBase> item = kind.create();
            kind.line(*item).SetThickness(3);
            c.apply(*item);
            EXPECT_NEAR(kind.line(*item).GetLength(), c.length, 1e-12);
            EXPECT_EQ(kind.line(*item).GetThickness(), c.thickness);
        }
    }
}

// A box of 0.25 by 0.25 covers 100 x 75 pixels. After a quarter turn the frame is 300 x 400, which
// gives 100 / 300 and 75 / 400 = 0.1875. Width and height are not swapped.
TEST(ShapeGeometryBoxes, KeepTheirPixelSizeThroughTurnsAndCrops)
{
    struct Case {
        const char* name;
        std::function<void(ShapeInfoBase&)> apply;
        double width, height;
    };
    const Case cases[] = {
        {"quarter turn", [](ShapeInfoBase& i) { i.Transpose(g_frame, QuarterTurns(1)); },
         0.25 / 0.75, 0.1875},
        {"three quarter turns", [](ShapeInfoBase& i) { i.Transpose(g_frame, QuarterTurns(3)); },
         0.25 / 0.75, 0.1875},
        {"half turn", [](ShapeInfoBase& i) { i.Transpose(g_frame, QuarterTurns(2)); }, 0.25, 0.25},
        {"crop",
         [](ShapeInfoBase& i) {
             // The 100 x 75 pixels are now measured against 200 x 100, which gives 0.5 and 0.75.
             i.Crop(g_frame, {0, 0, 200, 100});
         },
         0.5, 0.75},
        {"uniform resize",
         [](ShapeInfoBase& i) {
             i.Resize(g_frame, {200, 150});
         },
         0.25, 0.25},
    };
    for (const BoxKind& kind : g_boxKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << kind.name << ": " << c.name);
            const SP<ShapeInfoBase> item = kind.create();
            c.apply(*item);
            EXPECT_NEAR(kind.size(*item).first, c.width, 1e-12);
            EXPECT_NEAR(kind.size(*item).second, c.height, 1e-12);
        }
    }
}

TEST(ShapeGeometryBoxes, TheStrokeScalesButTheRadiusNever)
{
    const SP<RectangleInfo> rectangle = RectangleInfo::Create(IToolsId::NONE);
    auto& r = rectangle->GetRenderingType();
    r.SetThickness(4);
    r.SetRadius(12.0);
    // Halving both sides of the frame halves the stroke from 4 to 2, but the radius of 12 must
    // come through this and the next two changes exactly, hence the comparison without tolerance
    // at the end.
    rectangle->Resize(g_frame, {200, 150});
    EXPECT_EQ(r.GetThickness(), 2u);
    rectangle->Crop(g_frame, {0, 0, 10, 10});
    rectangle->Transpose(g_frame, QuarterTurns(1));
    EXPECT_EQ(r.GetRadius(), 12.0);
}

TEST(ShapeGeometryFixedKinds, TheDrawingDataStaysWhileThePositionFollows)
{
    const char* kinds[] = {"BorderInfo",     "CollageInfo", "PixmapInfo", "TranscalableImageInfo",
                           "ForegroundInfo", "LassoInfo",   "TextInfo"};
    struct Change {
        const char* name;
        // Run on one item only, while its clone keeps the state from before.
        std::function<void(ShapeInfoBase&)> apply;
        // A resize keeps the position's fractions.
        bool movesPosition;
    };
    const Change changes[] = {
        {"transpose", [](ShapeInfoBase& i) { i.Transpose(g_frame, QuarterTurns(1)); }, true},
        {"crop",
         [](ShapeInfoBase& i) {
             i.Crop(g_frame, {100, 0, 100, 100});
         },
         true},
        {"resize",
         [](ShapeInfoBase& i) {
             i.Resize(g_frame, {40, 900});
         },
         false},
    };
    for (const char* kind : kinds) {
        for (const Change& change : changes) {
            // Text follows a resize with its font size; it has a test of its own.
            if (std::string(kind) == "TextInfo" && !change.movesPosition)
                continue;
            SCOPED_TRACE(testing::Message() << kind << ", " << change.name);
            const SP<ShapeInfoBase> item =
                ShapeInfoBase::GetCreatorItem(kind)->creator(IToolsId::NONE);
            // Off centre in both directions, because a point in the middle of the frame would stay
            // put under a turn and the check for a moved position would fail.
            item->Position().SetX(0.25);
            item->Position().SetY(0.1);
            // An unset centre makes an image unequal even to its own clone, so the last comparison
            // needs one.
            if (item->GetShapeType() == ShapeType::TRANSCALABLE_IMAGE)
                item->ToTranscalableImageInfo().GetRenderingType().SetImageCenterPoint({0.1, 0.2});
            // Gives the lasso a point, so the final comparison has drawing data to check and not
            // just an empty list.
            if (item->GetShapeType() == ShapeType::LASSO)
                item->ToLassoInfo().GetRenderingType().Lassos().push_back({{{5, 6, true}}, true});
            const SP<ShapeInfoBase> before = item->Clone();
            change.apply(*item);
            EXPECT_EQ(item->GetPosition() != before->GetPosition(), change.movesPosition);
            // Back at the old position the items compare equal: only the position moved.
            item->Position() = before->GetPosition();
            EXPECT_EQ(*item, *before);
        }
    }
}

// The font size follows the change in frame width: 96 becomes 48 at half the width and 192 at
// twice. A result under 10 is raised to 10, as for 12, which would become 6. With no measured
// width or no old frame width there is no ratio to use, so the size stays, and a size of 4 is then
// not raised either.
TEST(ShapeGeometryText, ResizeScalesTheFontThroughTheMeasuredWidth)
{
    struct Case {
        const char* name;
        double pixelWidth;
        std::int32_t fontSize;
        Conf::FrameInfo oldFrame, newFrame;
        std::int32_t newFontSize;
    };
    const Case cases[] = {
        {"half the width", 200.0, 96, {1000, 800}, {500, 400}, 48},
        {"twice the width", 200.0, 96, {1000, 800}, {2000, 1600}, 192},
        {"never below ten", 200.0, 12, {1000, 800}, {500, 400}, 10},
        {"not measured keeps its size", 0.0, 96, {1000, 800}, {500, 400}, 96},
        {"not measured stays small", 0.0, 4, {1000, 800}, {500, 400}, 4},
        {"no old width keeps its size", 200.0, 96, {0, 800}, {500, 400}, 96},
        {"stays within 32 bits",
         200.0,
         2000000000,
         {100, 100},
         {800, 800},
         std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SP<TextInfo> text = TextInfo::Create(IToolsId::TEXT);
        auto& r = text->GetRenderingType();
        r.SetPixelWidth(c.pixelWidth);
        // Set to a value other than zero so that the clearing checked below is visible.
        r.SetPixelHeight(30.0);
        r.SetFontSize(c.fontSize);
        text->Resize(c.oldFrame, c.newFrame);
        EXPECT_EQ(r.GetFontSize(), c.newFontSize);
        // The measurements are dropped in each case, even where the font size stays. Until the
        // text is measured again, a further resize would find no width and leave the font size
        // alone.
        EXPECT_EQ(r.GetPixelWidth(), 0.0);
        EXPECT_EQ(r.GetPixelHeight(), 0.0);
    }
}

// The group angle takes up the turn, 10 + 90 = 100 degrees, so the child keeps its own 20 degrees
// and its offset is not rotated. Adding the turn to the child as well would count it twice.
TEST(ShapeGeometryGroups, ChildrenTurnAboutTheGroupCentreAndKeepTheirAngles)
{
    const SP<GroupInfo> group = GroupInfo::Create(IToolsId::NONE);
    group->Position().SetAngle(10.0);
    const SP<LineInfo> child = LineInfo::Create(IToolsId::NONE);
    child->Position().SetX(0.75);
    child->Position().SetAngle(20.0);
    group->GetRenderingType().AddItem(*child);

    group->Transpose(g_frame, QuarterTurns(1));
    EXPECT_TRUE(IsEqual(group->GetPosition().GetPoint(), {0.5, 0.5}));
    EXPECT_DOUBLE_EQ(group->GetPosition().GetAngle(), 100.0);
    const ShapeInfoBase& turned = group->GetRenderingType().GetItem(0);
    // 250 and 200 pixels in the turned 300 x 400 frame: 100 pixels right of the centre, as before.
    EXPECT_NEAR(turned.GetPosition().GetX(), 250.0 / 300.0, 1e-12);
    EXPECT_NEAR(turned.GetPosition().GetY(), 0.5, 1e-12);
    EXPECT_EQ(turned.GetPosition().GetAngle(), 20.0);
    // The child's own data turned with the picture.
    EXPECT_NEAR(turned.ToLineInfo().GetRenderingType().GetLength(), 0.25 / 0.75, 1e-12);
}

TEST(ShapeGeometryGroups, AHalfTurnMirrorsTheOffsetsAboutTheCentre)
{
    // The group point is mirrored through the middle of the frame, from (0.4, 0.6) to (0.6, 0.4).
    // The child goes with it at the same offset of (0.1, 0.1) and ends at (0.7, 0.5); the turn
    // itself is left to the group's angle.
    const SP<GroupInfo> group = GroupInfo::Create(IToolsId::NONE);
    group->Position() = PositionType(0.4, 0.6);
    const SP<MarkerInfo> child = MarkerInfo::Create(IToolsId::NONE);
    child->Position() = PositionType(0.5, 0.7);
    group->GetRenderingType().AddItem(*child);
    group->Transpose(g_frame, QuarterTurns(2));
    EXPECT_TRUE(IsEqual(group->GetPosition().GetPoint(), {0.6, 0.4}));
    EXPECT_TRUE(IsEqual(group->GetRenderingType().GetItem(0).GetPosition().GetPoint(), {0.7, 0.5}));
}

TEST(ShapeGeometryGroups, ShiftAndMoveToCarryEveryChildNestedOnesIncluded)
{
    const SP<GroupInfo> inner = GroupInfo::Create(IToolsId::NONE);
    const SP<TextInfo> text = TextInfo::Create(IToolsId::NONE);
    text->Position() = PositionType(0.1, 0.2);
    inner->GetRenderingType().AddItem(*text);
    const SP<GroupInfo> outer = GroupInfo::Create(IToolsId::NONE);
    outer->GetRenderingType().AddItem(*inner);
    outer->GetRenderingType().AddItem(*LineInfo::Create(IToolsId::NONE));

    // The same offset is added at each level, so the text two levels down goes from (0.1, 0.2) to
    // (0.2, 0.2). Children hold positions in the frame, not relative to the group, and would stay
    // behind otherwise.
    outer->Shift({0.1, 0.0});
    const auto& children = outer->GetRenderingType();
    EXPECT_TRUE(IsEqual(outer->GetPosition().GetPoint(), {0.6, 0.5}));
    EXPECT_TRUE(IsEqual(children.GetItem(0).GetPosition().GetPoint(), {0.6, 0.5}));
    EXPECT_TRUE(IsEqual(
        children.GetItem(0).ToGroupInfo().GetRenderingType().GetItem(0).GetPosition().GetPoint(),
        {0.2, 0.2}));
    EXPECT_TRUE(IsEqual(children.GetItem(1).GetPosition().GetPoint(), {0.6, 0.5}));

    // Moving from (0.6, 0.5) to the origin is a shift by (-0.6, -0.5). The text lands at (-0.4,
    // -0.3): positions outside the frame are kept and not clamped.
    outer->MoveTo({0.0, 0.0});
    EXPECT_TRUE(IsEqual(outer->GetPosition().GetPoint(), {0.0, 0.0}));
    EXPECT_TRUE(IsEqual(
        children.GetItem(0).ToGroupInfo().GetRenderingType().GetItem(0).GetPosition().GetPoint(),
        {-0.4, -0.3}));
}

TEST(ShapeGeometryGroups, ResizeAndCropTreatEachChildAsIfItStoodAlone)
{
    const SP<ArrowInfo> arrow = ArrowInfo::Create(IToolsId::NONE);
    arrow->Position() = PositionType(0.3, 0.6);
    // A slanted arrow under an uneven resize makes the result depend on the angle, so a group that
    // handled its children more simply than a lone item would be noticed.
    arrow->Position().SetAngle(45.0);
    arrow->GetRenderingType().SetThickness(4);
    const SP<GroupInfo> group = GroupInfo::Create(IToolsId::NONE);
    group->GetRenderingType().AddItem(*arrow);

    const std::function<void(ShapeInfoBase&)> changes[] = {
        [](ShapeInfoBase& i) {
            i.Resize(g_frame, {800, 300});
        },
        [](ShapeInfoBase& i) {
            i.Crop(g_frame, {40, 30, 200, 100});
        },
    };
    for (const auto& change : changes) {
        // Both sides are cloned for each change, so the crop does not start from an item that was
        // already resized.
        const SP<ShapeInfoBase> grouped = group->Clone();
        const SP<ShapeInfoBase> alone = arrow->Clone();
        change(*grouped);
        change(*alone);
        EXPECT_EQ(grouped->ToGroupInfo().GetRenderingType().GetItem(0), *alone);
    }
}

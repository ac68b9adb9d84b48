/*
 * Pins down when two shape items count as equal and which differences a comparison lets pass. The
 * table-driven tests give a base item and a second one a single change per case, then ask for
 * equality or inequality, so a failing case points to one field. The doubles in the first table
 * have a small tolerance and the image scale a much tighter one, while the listed flags, integers
 * and dash pattern entries must match exactly. Two narrower comparisons, for text size and for
 * foreground effects, are checked beside the full one.
 */
#include "tests/Applications/Daxen/CoreSettings/ShapeInfo/ShapeTestSupport.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;

TEST(ShapeCompare, DoublesCountAsEqualWithinTheToleranceOfTheirKind)
{
    struct Case {
        const char* name;
        const char* className;
        // Moves one compared double of the item by delta.
        std::function<void(ShapeInfoBase&, double)> move;
    };
    const Case cases[] = {
        {"line length", "LineInfo",
         [](ShapeInfoBase& i, double d) {
             // Delta is added to the length the new line already has, whereas the other cases
             // write an absolute value.
             auto& r = i.ToLineInfo().GetRenderingType();
             r.SetLength(r.GetLength() + d);
         }},
        {"arrow outline thickness", "ArrowInfo",
         [](ShapeInfoBase& i, double d) {
             i.ToArrowInfo().GetRenderingType().SetOutlineThickness(d);
         }},
        {"ellipse width", "EllipseInfo",
         [](ShapeInfoBase& i, double d) {
             i.ToEllipseInfo().GetRenderingType().SetWidth(0.25 + d);
         }},
        {"rectangle radius", "RectangleInfo",
         [](ShapeInfoBase& i, double d) { i.ToRectangleInfo().GetRenderingType().SetRadius(d); }},
        {"marker height", "MarkerInfo",
         [](ShapeInfoBase& i, double d) {
             // Subtracting puts the near item at 0.249995, below the base, so the tolerance is
             // also tried downwards.
             i.ToMarkerInfo().GetRenderingType().SetHeight(0.25 - d);
         }},
        {"balloon width", "BalloonInfo",
         [](ShapeInfoBase& i, double d) {
             i.ToBalloonInfo().GetRenderingType().SetWidth(-1.0 + d);
         }},
        {"border width extra", "BorderInfo",
         [](ShapeInfoBase& i, double d) { i.ToBorderInfo().GetRenderingType().SetWidthExtra(d); }},
        {"collage width", "CollageInfo",
         [](ShapeInfoBase& i, double d) { i.ToCollageInfo().GetRenderingType().SetWidth(d); }},
        {"text deformation strength", "TextInfo",
         [](ShapeInfoBase& i, double d) {
             i.ToTextInfo().GetRenderingType().SetDeformationStrength(d);
         }},
        {"text pixel width", "TextInfo",
         [](ShapeInfoBase& i, double d) { i.ToTextInfo().GetRenderingType().SetPixelWidth(d); }},
        {"pixmap shadow intensity", "PixmapInfo",
         [](ShapeInfoBase& i, double d) {
             i.ToPixmapInfo().GetRenderingType().SetShadowIntensity(0.25 + d);
         }},
        {"position", "ForegroundInfo",
         [](ShapeInfoBase& i, double d) { i.Position().SetY(0.5 + d); }},
        {"z value", "GroupInfo", [](ShapeInfoBase& i, double d) { i.SetZValue(1000.0 + d); }},
        {"projection factor", "LassoInfo",
         [](ShapeInfoBase& i, double d) {
             // The reference form of the cast throws std::bad_cast if the settings are not a
             // RenderingTypeBase, so a mismatch fails the test instead of going unnoticed.
             dynamic_cast<RenderingTypeBase&>(i.RenderingSettings()).SetProjectionFactor(1.0 + d);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto create = ShapeInfoBase::GetCreatorItem(c.className)->creator;
        const SP<ShapeInfoBase> base = create(IToolsId::NONE);
        // The base takes the same move with a zero delta. Without it the ellipse case would
        // compare 0.250005 with whatever width a new ellipse has, not with 0.25.
        c.move(*base, 0.0);
        const SP<ShapeInfoBase> near = create(IToolsId::NONE);
        c.move(*near, 0.000005);
        const SP<ShapeInfoBase> far = create(IToolsId::NONE);
        c.move(*far, 0.00002);
        EXPECT_EQ(*near, *base);
        EXPECT_NE(*far, *base);
    }
}

TEST(ShapeCompare, ScalableImagesUseTheirOwnScaleToleranceAndAnUnsetCentreEqualsNothing)
{
    // Gives the item a centre so that the scale can decide the result; with the centre unset, two
    // items are unequal whatever their scales.
    const auto image = [](double scale, Proc::Geometry::Point<double> centre) {
        const SP<TranscalableImageInfo> item = TranscalableImageInfo::Create(IToolsId::NONE);
        item->GetRenderingType().SetImageScale(scale);
        item->GetRenderingType().SetImageCenterPoint(centre);
        return item;
    };
    const Proc::Geometry::Point<double> centre(0.5, 0.5);
    EXPECT_NE(*TranscalableImageInfo::Create(IToolsId::NONE),
              *TranscalableImageInfo::Create(IToolsId::NONE));
    // The scales differ by 0.00000005 here and by 0.0000002 in the next check, so the tolerance
    // must lie between those two.
    EXPECT_EQ(*image(1.0, centre), *image(1.00000005, centre));
    EXPECT_NE(*image(1.0, centre), *image(1.0000002, centre));
    // The centre has no such slack: 0.000000001 in one coordinate already makes the items differ.
    EXPECT_NE(*image(1.0, centre), *image(1.0, {0.5, 0.500000001}));

    EXPECT_TRUE(CmpDouble(1.0, 1.0, 1e-7));
    // The bound is exclusive: a difference of 0.5 is not within a tolerance of 0.5. Both numbers
    // are exact in binary, so rounding cannot blur the result.
    EXPECT_FALSE(CmpDouble(0.0, 0.5, 0.5));
}

TEST(ShapeCompare, TextSizeComparisonLeavesOutColoursAndThePixelSize)
{
    struct Case {
        const char* name;
        std::function<void(TextInfoDetails::RenderingType&)> change;
        // The two expectations are kept apart because a change can alter the item without altering
        // its size: a colour gives true here and false for full equality.
        bool sameSize;
        bool equal;
    };
    const Case cases[] = {
        {"colour", [](auto& r) { r.SetColor(Proc::Color(1, 2, 3, 4)); }, true, false},
        {"border colour", [](auto& r) { r.SetBorderColor(Proc::Color(1, 2, 3, 4)); }, true, false},
        {"pixel width", [](auto& r) { r.SetPixelWidth(0.5); }, true, false},
        {"font size", [](auto& r) { r.SetFontSize(95); }, false, false},
        {"font", [](auto& r) { r.SetFont("Mono"); }, false, false},
        {"scale", [](auto& r) { r.Scale().SetY(2.0); }, false, false},
        // Pattern entries take no tolerance.
        {"dash pattern entry",
         [](auto& r) {
             // The entry is off by 0.000001, less than the 0.000005 that the outline size is
             // allowed in the last case, and still counts as different.
             r.SetOutlineDashPattern({4.0, 2.000001});
         },
         false, false},
        {"outline size within tolerance", [](auto& r) { r.SetOutlineSize(0.000005); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextInfoDetails::RenderingType base;
        // Set before the copy is taken, so both sides share the pattern and only the dash pattern
        // case makes it differ.
        base.SetOutlineDashPattern({4.0, 2.0});
        TextInfoDetails::RenderingType changed = base;
        c.change(changed);
        EXPECT_EQ(changed.IsEqualSize(base), c.sameSize);
        EXPECT_EQ(changed == base, c.equal);
    }
}

TEST(ShapeCompare, ExactFieldsTakeNoTolerance)
{
    struct Case {
        const char* name;
        // Key passed to GetCreatorItem. The shaped arrow is listed there without the Info ending
        // that the other names in this table carry.
        const char* className;
        std::function<void(ShapeInfoBase&)> change;
    };
    const Case cases[] = {
        {"line thickness", "LineInfo",
         [](ShapeInfoBase& i) { i.ToLineInfo().GetRenderingType().SetThickness(2); }},
        {"shaped arrow shape", "ShapedArrow",
         [](ShapeInfoBase& i) { i.ToShapedArrowInfo().GetRenderingType().SetArrowShape(1); }},
        {"balloon flag", "BalloonInfo",
         [](ShapeInfoBase& i) { i.ToBalloonInfo().GetRenderingType().SetAdjustSizeByText(true); }},
        {"collage cell", "CollageInfo",
         [](ShapeInfoBase& i) { i.ToCollageInfo().GetRenderingType().Grid().cells = {{}}; }},
        {"lasso button", "LassoInfo",
         [](ShapeInfoBase& i) {
             i.ToLassoInfo().GetRenderingType().Lassos()[0].points[0].isButton = true;
         }},
        {"foreground in use", "ForegroundInfo",
         [](ShapeInfoBase& i) { i.ToForegroundInfo().GetRenderingType().SetInUse(true); }},
        {"pixmap opacity", "PixmapInfo",
         [](ShapeInfoBase& i) { i.ToPixmapInfo().GetRenderingType().SetOpacity(254); }},
        {"group child", "GroupInfo",
         [](ShapeInfoBase& i) { i.ToGroupInfo().GetRenderingType().GetItem(0).SetPresetId("x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SP<ShapeInfoBase> base =
            ShapeInfoBase::GetCreatorItem(c.className)->creator(IToolsId::NONE);
        // The lasso and group cases index element 0 of a list, so one lasso with one point, or one
        // child, has to exist before the item is cloned. The point starts with isButton false,
        // which makes setting it to true a real change.
        if (base->GetShapeType() == ShapeType::LASSO)
            base->ToLassoInfo().GetRenderingType().Lassos().push_back({{{1, 1, false}}, false});
        if (base->GetShapeType() == ShapeType::GROUP)
            base->ToGroupInfo().GetRenderingType().AddItem(*MarkerInfo::Create(IToolsId::NONE));
        const SP<ShapeInfoBase> changed = base->Clone();
        // Proves that the clone starts out equal, so the inequality below can only come from the
        // change.
        EXPECT_EQ(*changed, *base);
        c.change(*changed);
        EXPECT_NE(*changed, *base);
    }
}

TEST(ShapeCompare, ForegroundsCutOutAlikeIgnoreTheInUseFlag)
{
    ForegroundInfoDetails::RenderingType a;
    ForegroundInfoDetails::RenderingType b;
    b.SetInUse(true);
    // The colour is left out of the effect comparison just like the in-use flag, while full
    // equality sees the difference. Only the morph value, set further down, makes the effects
    // differ.
    b.SetColor(Proc::Color(5, 5, 5, 5));
    EXPECT_TRUE(a.IsEqualEffectInfo(b));
    EXPECT_NE(a, b);
    b.SetMorph(1);
    EXPECT_FALSE(a.IsEqualEffectInfo(b));
}

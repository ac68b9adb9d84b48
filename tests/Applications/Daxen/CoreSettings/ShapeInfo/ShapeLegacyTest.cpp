/*
 * Checks how stored nodes of several shape kinds are read, above all those with older keys or bad
 * values. Most tests build a node from a class name and raw key text, load it through a handle and
 * look at the rendering settings. Older balloon and text nodes are recognised by the keys they
 * hold and are converted while being read. Out-of-range sizes and malformed cell lists make the
 * read throw, whereas wide opacities are cut to a byte and unknown border names are ignored.
 */
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/CoreSettings/ShapeInfo/ShapeTestSupport.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using DaxenTest::ItemNode;
using DaxenTest::LoadHandle;

TEST(ShapeLegacyBalloon, AnOlderNodeTakesTheColourOfItsPreset)
{
    struct Case {
        const char* presetId;
        Proc::Color color;
    };
    // The preset alone decides the colour: the stored 1234 must be ignored in each row. Two
    // presets may share a colour, as brushstroke5 and ribbon3 do.
    const Case cases[] = {
        {"brushstroke1", {198, 180, 205, 255}},  {"brushstroke2", {236, 196, 143, 255}},
        {"brushstroke3", {105, 175, 198, 255}},  {"brushstroke4", {191, 133, 139, 255}},
        {"brushstroke5", {165, 187, 227, 255}},  {"circle", {109, 186, 128, 255}},
        {"ellipse", {83, 126, 192, 255}},        {"halfcircle", {231, 189, 72, 255}},
        {"heart", {209, 81, 78, 255}},           {"ribbon1", {226, 92, 66, 255}},
        {"ribbon2", {221, 144, 175, 255}},       {"ribbon3", {165, 187, 227, 255}},
        {"shapedcircle1", {255, 255, 255, 255}}, {"shapedcircle2", {100, 142, 221, 255}},
        {"sticker", {242, 190, 59, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presetId);
        // The TextColor key marks the node as an older one. Its presence is what counts, not its
        // value: 99 does not show up in the result, and the grouped balloon further down is
        // converted with a value of 0.
        const ShapeInfo balloon =
            LoadHandle(ItemNode("BalloonInfo", std::string(R"("PresetID":")") + c.presetId +
                                                   R"(","Color":1234,"TextColor":99)"));
        EXPECT_EQ(balloon->ToBalloonInfo().GetRenderingType().GetColor(), c.color);
    }
}

TEST(ShapeLegacyBalloon, OtherPresetsAndCurrentNodesKeepTheStoredColour)
{
    const Proc::Color stored = Proc::Color::FromRGBA(1234);
    // The first three nodes are marked as older, but their ids fail the exact match through case,
    // a trailing space or an unknown name. The last has a known id without the TextColor key, so
    // it is not converted.
    for (const char* keys : {R"("PresetID":"HEART","Color":1234,"TextColor":99)",
                             R"("PresetID":"heart ","Color":1234,"TextColor":99)",
                             R"("PresetID":"star","Color":1234,"TextColor":99)",
                             R"("PresetID":"heart","Color":1234)"}) {
        SCOPED_TRACE(keys);
        const ShapeInfo balloon = LoadHandle(ItemNode("BalloonInfo", keys));
        EXPECT_EQ(balloon->ToBalloonInfo().GetRenderingType().GetColor(), stored);
    }
}

TEST(ShapeLegacyBalloon, AGroupedBalloonIsConvertedToo)
{
    // The child is read through the same path as a single balloon, so the conversion applies
    // inside a group without any step by the group itself.
    const ShapeInfo group = LoadHandle(ItemNode(
        "GroupInfo",
        R"("Items":[{"Item":{"@class":"BalloonInfo","PresetID":"circle","TextColor":0}}])"));
    EXPECT_EQ(group->ToGroupInfo()
                  .GetRenderingType()
                  .GetItem(0)
                  .ToBalloonInfo()
                  .GetRenderingType()
                  .GetColor(),
              Proc::Color(109, 186, 128, 255));
}

TEST(ShapeLegacyText, AnOlderNodeGivesColourOpacitiesAndTheSmallerBorder)
{
    // TextColor replaces Color: 4278255360 is 0xFF00FF00, which is green with red in the low byte,
    // and Opacity 128 takes the place of its alpha. The outline, 0xFF0000FF, is red and gets the
    // same 128. The border size of 10.0 is read as 2.0, and the border opacity 300 becomes 300 -
    // 256 = 44.
    const ShapeInfo text = LoadHandle(
        ItemNode("TextInfo",
                 R"("Color":1,"OutlineColor":4278190335,"BorderSize":10.0,"TextColor":4278255360,)"
                 R"("Opacity":128,"BorderColor":4294967295,"BorderOpacity":300,)"
                 R"("BackgroundColor":0,"BackgroundOpacity":-1)"));
    const auto& r = text->ToTextInfo().GetRenderingType();
    EXPECT_EQ(r.GetColor(), Proc::Color(0, 255, 0, 128));
    EXPECT_EQ(r.GetOutlineColor(), Proc::Color(255, 0, 0, 128));
    EXPECT_DOUBLE_EQ(r.GetBorderSize(), 2.0);
    // The low 8 bits of each opacity.
    EXPECT_EQ(r.GetBorderColor(), Proc::Color(255, 255, 255, 44));
    // All bits of -1 are set, so its low byte is 255 and the background comes out opaque.
    EXPECT_EQ(r.GetBackgroundColor(), Proc::Color(0, 0, 0, 255));
}

TEST(ShapeLegacyText, WithoutTheOlderKeysTheStoredValuesStand)
{
    // The same border size of 10.0 stays as it is here, because none of the older colour or
    // opacity keys is present. The dash pattern is a list of nodes with one "Value" each.
    const ShapeInfo text = LoadHandle(ItemNode(
        "TextInfo",
        R"("Color":1,"OutlineColor":2,"BorderSize":10.0,"OutlineDashPattern":[{"Value":3.0}])"));
    const auto& r = text->ToTextInfo().GetRenderingType();
    EXPECT_EQ(r.GetColor(), Proc::Color::FromRGBA(1));
    EXPECT_EQ(r.GetOutlineColor(), Proc::Color::FromRGBA(2));
    EXPECT_EQ(r.GetBorderSize(), 10.0);
    EXPECT_EQ(r.GetOutlineDashPattern(), std::vector<double>{3.0});
}

TEST(ShapeLegacyPixmap, AWideOpacityKeepsItsLowByte)
{
    // 300 - 256 = 44. Opacity is cut to a byte and not refused, unlike the sizes in
    // ShapeStoredLimits.
    const ShapeInfo pixmap = LoadHandle(ItemNode("PixmapInfo", R"("Opacity":300)"));
    EXPECT_EQ(pixmap->ToPixmapInfo().GetRenderingType().GetOpacity(), 44);
}

TEST(ShapeBorderNames, EveryShapeIsStoredByItsName)
{
    using Shape = BorderInfoDetails::BorderShapeType;
    struct Case {
        Shape shape;
        const char* name;
    };
    const Case cases[] = {
        {Shape::Border2D, "Border2D"},
        {Shape::BorderDouble, "BorderDouble"},
        {Shape::BorderSimple, "BorderSimple"},
        {Shape::Corner, "Corner"},
        {Shape::Polaroid, "Polaroid"},
        {Shape::PostageStamp, "PostageStamp"},
        {Shape::Rect, "Rect"},
        {Shape::RectDouble, "RectDouble"},
        {Shape::RectDoubleCrossed, "RectDoubleCrossed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SP<BorderInfo> border = BorderInfo::Create(IToolsId::BORDER);
        border->GetRenderingType().SetShape(c.shape);
        const Core::Property tree = DaxenTest::Write(*border);
        EXPECT_EQ(tree.Find("BorderShape")->GetString(), c.name);
        EXPECT_EQ(LoadHandle(DaxenTest::StoreHandle(ShapeInfo(*border)))
                      ->ToBorderInfo()
                      .GetRenderingType()
                      .GetShape(),
                  c.shape);
    }
    // Only the listed shapes have a name to be stored under, so the setter already refuses a value
    // outside them.
    EXPECT_THROW(BorderInfo::Create(IToolsId::NONE)->GetRenderingType().SetShape(Shape(9)),
                 DaxenException);
}

TEST(ShapeBorderNames, AnUnknownOrMissingNameKeepsTheShape)
{
    using Shape = BorderInfoDetails::BorderShapeType;
    // Names are matched with regard to case, so "polaroid" is as unknown as an empty name. Neither
    // is an error: the new item just keeps its default, BorderSimple.
    for (const char* keys :
         {R"("BorderShape":"polaroid")", R"("BorderShape":"")", R"("Radius":1.0)"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(
            LoadHandle(ItemNode("BorderInfo", keys))->ToBorderInfo().GetRenderingType().GetShape(),
            Shape::BorderSimple);
    }
}

TEST(ShapeCollageCells, StoreEachCellAsItsJoinedText)
{
    const SP<CollageInfo> collage = CollageInfo::Create(IToolsId::COLLAGE);
    // The lowest 32-bit value is spelled as -2147483647 - 1 because the literal 2147483648 does
    // not fit an int before the minus is applied.
    collage->GetRenderingType().Grid().cells = {{1, 2, 3}, {}, {7}, {-4, -2147483647 - 1}};
    // Each cell is a node whose key is its position in the list. The empty cell is written as
    // empty text, so the cells after it keep their numbers.
    EXPECT_EQ(Core::PropertySerializer::ToText(*DaxenTest::WriteWith(*collage, false).Find("Cells"),
                                               false),
              R"([{"0":"1,2,3"},{"1":""},{"2":"7"},{"3":"-4,-2147483648"}])");
    const ShapeInfo read = LoadHandle(DaxenTest::StoreHandle(ShapeInfo(*collage), false));
    EXPECT_EQ(read->ToCollageInfo().GetRenderingType().GetGrid(),
              collage->GetRenderingType().GetGrid());
}

TEST(ShapeCollageCells, ReadsListsOfIntegersAndNothingElse)
{
    struct Case {
        const char* text;
        bool valid;
        std::vector<std::int32_t> cell;
    };
    // Blanks around a number, a plus sign and one comma at the end are accepted; an empty entry
    // between two commas is not. Numbers outside the signed 32-bit range are refused, not wrapped.
    // The "\\t" reaches the JSON parser as an escape and becomes a tab.
    const Case cases[] = {
        {"1,2,3", true, {1, 2, 3}},
        {"", true, {}},
        {" 5,+6 ,\\t-7", true, {5, 6, -7}},
        {"1,2,", true, {1, 2}},
        {"2147483647,-2147483648", true, {2147483647, -2147483647 - 1}},
        {"1,x", false, {}},
        {"x", false, {}},
        {"1,,2", false, {}},
        {"1x", false, {}},
        {"1 2", false, {}},
        {"-", false, {}},
        {"2147483648", false, {}},
        {"-2147483649", false, {}},
        {"99999999999999999999999", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Core::Property node =
            ItemNode("CollageInfo", std::string(R"("Cells":[{"0":")") + c.text + R"("}])");
        if (c.valid) {
            const ShapeInfo read = LoadHandle(node);
            EXPECT_EQ(read->ToCollageInfo().GetRenderingType().GetGrid().cells,
                      (std::vector<std::vector<std::int32_t>>{c.cell}));
        } else {
            EXPECT_THROW(LoadHandle(node), DaxenException);
        }
    }
}

TEST(ShapeCollageCells, AFailedReadLeavesTheCollageAsItWas)
{
    const SP<CollageInfo> collage = CollageInfo::Create(IToolsId::NONE);
    collage->GetRenderingType().Grid().cells = {{8}};
    collage->GetRenderingType().Grid().rows = 1;
    // In the first text Rows and cell 0 are valid and only cell 1 is bad, so a reader that stored
    // values as it went would leave 4 rows behind. The other texts fail on a size that is negative
    // or, with 4294967296, too large.
    for (const char* text :
         {R"({"Rows":4,"Cells":[{"0":"1"},{"1":"2,a"}]})", R"({"Rows":-1,"Cells":[]})",
          R"({"Cols":4294967296})", R"({"CellWidth":-5})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(DaxenTest::ReadText(*collage, text), DaxenException);
        EXPECT_EQ(collage->GetRenderingType().GetGrid().cells,
                  (std::vector<std::vector<std::int32_t>>{{8}}));
        EXPECT_EQ(collage->GetRenderingType().GetGrid().rows, 1);
    }
}

TEST(ShapeStoredLimits, NegativeOrHugeSizesAreRefused)
{
    struct Case {
        const char* className;
        const char* keys;
    };
    // Each value is one that a plain conversion would hide: 4294967296 cut to 32 bits is 0, and -1
    // as an unsigned number is huge. NaN is refused for a border size, though it is allowed for an
    // image centre. The group rows show that a bad child, an unknown class or a missing "Item"
    // wrapper fails the read of the whole group.
    const Case cases[] = {
        {"LineInfo", R"("Thickness":-1)"},
        {"EllipseInfo", R"("Thickness":4294967296)"},
        {"TextInfo", R"("FontSize":-3)"},
        {"TextInfo", R"("FontSize":2147483648)"},
        {"TextInfo", R"("BorderSize":{"@double":"nan"})"},
        {"ArrowInfo", R"("ArrowTypeHead":9999999999)"},
        {"TranscalableImageInfo", R"("ImageIndex":-1)"},
        {"LassoInfo", R"("LassoItems":[{"Points":[{"PositionX":4294967296}]}])"},
        {"GroupInfo", R"("Items":[{"Item":{"@class":"Unknown"}}])"},
        {"GroupInfo", R"("Items":[{"NotAnItem":{}}])"},
        {"GroupInfo", R"("Items":[{"Item":{"@class":"LineInfo","Length":{"@double":"inf"}}}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.className << " " << c.keys);
        EXPECT_THROW(LoadHandle(ItemNode(c.className, c.keys)), DaxenException);
    }
}

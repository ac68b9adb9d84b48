/*
 * Checks that each shape kind survives being stored as text and read back. One table row per kind
 * supplies a change to its own data and the exact text of an untouched item; the tests loop over
 * these rows, make items through the creator table, store them through a handle and load them
 * again. Some runs have the write-defaults flag off, where values at their default may be left out
 * and the reader has to supply them. The later tests look closer at border sizes, groups, lassos
 * and image centres.
 */
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/CoreSettings/ShapeInfo/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// A row works on the base type, so one loop can serve all kinds; the change function converts the
// item to its own kind before setting anything.
struct KindCase {
    // This is the stored class name, which can differ from the C++ type: ShapedArrowInfo is stored
    // as "ShapedArrow".
    const char* className;
    // Gives every field of the kind's own data a value other than its default.
    std::function<void(ShapeInfoBase&)> change;
    // A fresh item made with tool NONE, written with the write-defaults flag off.
    const char* defaultText;
};

// The rows must stand in the same order as the creator table, since EveryKindCoversTheTable
// compares the two index by index. A new kind needs its row at the matching place.
const KindCase g_kindCases[] = {
    {"ArrowInfo",
     [](ShapeInfoBase& item) {
         auto& r = item.ToArrowInfo().GetRenderingType();
         r.SetThickness(3);
         r.SetOutlineThickness(1.5);
         r.SetStyle(2);
         r.SetLength(0.6);
         r.SetHeadKind(4);
         r.SetTailKind(1);
     },
     R"({"PresetID":"","ToolName":"NONE","Thickness":1,"OutlineThickness":0.0,"Style":0,)"
     R"("Length":0.25,"ArrowTypeHead":2,"ArrowTypeTail":0})"},
    {"BalloonInfo",
     [](ShapeInfoBase& item) {
         auto& r = item.ToBalloonInfo().GetRenderingType();
         r.SetWidth(0.3);
         r.SetHeight(0.2);
         r.SetAdjustSizeByText(true);
     },
     R"({"PresetID":"","ToolName":"NONE","Width":-1.0,"Height":-1.0,"AdjustSizeByText":false})"},
    {"BorderInfo",
     [](ShapeInfoBase& item) {
         auto& r = item.ToBorderInfo().GetRenderingType();
         // Radius and the two widths are zero by default and are skipped when the defaults flag is
         // off, so the default text below holds just the shape name.
         r.SetShape(BorderInfoDetails::BorderShapeType::Polaroid);
         r.SetRadius(2.5);
         r.SetWidth(10.0);
         r.SetWidthExtra(4.0);
     },
     R"({"PresetID":"","ToolName":"NONE","BorderShape":"BorderSimple"})"},
    {"CollageInfo",
     [](ShapeInfoBase& item) {
         auto& r = item.ToCollageInfo().GetRenderingType();
         r.SetRadius(3.0);
         r.SetWidth(0.5);
         r.Grid().rows = 2;
         r.Grid().cols = 3;
         r.Grid().cellWidth = 100;
         // The empty cell in the middle must keep its place between its neighbours, and -4 shows
         // that the sign is stored too.
         r.Grid().cells = {{1, 2, 3}, {}, {-4}};
     },
     R"({"PresetID":"","ToolName":"NONE","Cells":[]})"},
    {"EllipseInfo",
     [](ShapeInfoBase& item) {
         auto& r = item.ToEllipseInfo().GetRenderingType();
         r.SetThickness(2);
         r.SetStyle(1);
         r.SetWidth(0.4);
         r.SetHeight(0.1);
     },
     R"({"PresetID":"","ToolName":"NONE","Thickness":1,"OutlineThickness":0.0,"Style":0,)"
     R"("Width":0.25,"Height":0.25})"},
    {"ForegroundInfo",
     [](ShapeInfoBase& item) {
         auto& r = item.ToForegroundInfo().GetRenderingType();
         r.SetSmooth(3);
         r.SetMorph(-2);
         r.SetAdapt(7);
         r.SetInUse(true);
     },
     R"({"PresetID":"","ToolName":"NONE","Smooth":0,"Morph":0,"Adapt":0,"InUse":false})"},
    {"GroupInfo",
     [](ShapeInfoBase& item) {
         auto& r = item.ToGroupInfo().GetRenderingType();
         // GroupChildrenAreStoredAsClassNamedItems reuses this change and expects two children,
         // head kind 9 and the text "inside", so keep both places in step.
         const SP<ArrowInfo> arrow = ArrowInfo::Create(IToolsId::SHAPE_ARROW);
         arrow->GetRenderingType().SetHeadKind(9);
         arrow->Position().SetX(0.7);
         r.AddItem(*arrow);
         const SP<TextInfo> text = TextInfo::Create(IToolsId::TEXT);
         text->GetRenderingType().SetText("inside");
         r.AddItem(*text);
     },
     R"({"PresetID":"","ToolName":"NONE","Items":[]})"},
    {"LassoInfo",
     [](ShapeInfoBase& item) {
         auto& r = item.ToLassoInfo().GetRenderingType();
         LassoInfoDetails::Lasso first;
         // Each point is x, y and the button flag. ALassoIsStoredPointByPoint spells out these
         // values in its expected text, so a change here must be made there as well.
         first.points = {{1, 2, false}, {3, -4, true}};
         first.isMinus = true;
         // The second lasso has no points, which covers an empty point list next to a filled one.
         r.Lassos() = {first, LassoInfoDetails::Lasso()};
         // Both indexes are -1 by default, so 0 already counts as a changed value.
         r.SetActiveLasso(0);
         r.SetActivePoint(1);
     },
     R"({"PresetID":"","ToolName":"NONE","ActiveLasso":-1,"ActivePoint":-1,"LassoItems":[]})"},
    {"LineInfo",
     [](ShapeInfoBase& item) {
         auto& r = item.ToLineInfo().GetRenderingType();
         r.SetThickness(5);
         r.SetLength(0.9);
     },
     R"({"PresetID":"","ToolName":"NONE","Thickness":1,"OutlineThickness":0.0,"Style":0,)"
     R"("Length":0.25})"},
    {"MarkerInfo",
     [](ShapeInfoBase& item) {
         auto& r = item.ToMarkerInfo().GetRenderingType();
         r.SetWidth(0.7);
         r.SetHeight(0.05);
     },
     R"({"PresetID":"","ToolName":"NONE","Width":0.25,"Height":0.25})"},
    {"PixmapInfo",
     [](ShapeInfoBase& item) {
         auto& r = item.ToPixmapInfo().GetRenderingType();
         r.SetThickness(2);
         r.SetOpacity(128);
         // Rounding is on by default, so false is the value that shows whether the flag is stored.
         // The default shadow colour in the text below, 4278190080, is 0xFF000000: alpha sits in
         // the high byte, so this is opaque black.
         r.SetRoundingEnabled(false);
         r.SetRoundingRadius(4.0);
         r.SetShadow(true);
         r.SetShadowColor(Proc::Color(1, 2, 3, 4));
         r.SetShadowIntensity(0.5);
         r.SetShadowOffsetX(-3);
         r.SetShadowOffsetY(5);
     },
     R"({"PresetID":"","ToolName":"NONE","Thickness":1,"OutlineThickness":0.0,"Style":0,)"
     R"("Opacity":255,"RoundingEnabled":true,"RoundingRadius":0.0,"Shadow":false,)"
     R"("ShadowColor":4278190080,"ShadowIntensity":0.25,"ShadowOffsetX":1,"ShadowOffsetY":1})"},
    {"RectangleInfo",
     [](ShapeInfoBase& item) {
         auto& r = item.ToRectangleInfo().GetRenderingType();
         r.SetOutlineThickness(2.0);
         r.SetWidth(0.1);
         r.SetHeight(0.2);
         r.SetRadius(6.0);
     },
     R"({"PresetID":"","ToolName":"NONE","Thickness":1,"OutlineThickness":0.0,"Style":0,)"
     R"("Width":0.25,"Height":0.25,"Radius":0.0})"},
    {"ShapedArrow",
     [](ShapeInfoBase& item) {
         auto& r = item.ToShapedArrowInfo().GetRenderingType();
         r.SetArrowShape(3);
         r.SetLength(0.4);
     },
     R"({"PresetID":"","ToolName":"NONE","Thickness":1,"OutlineThickness":0.0,"Style":0,)"
     R"("Length":0.25,"ArrowShape":0})"},
    {"TextInfo",
     [](ShapeInfoBase& item) {
         auto& r = item.ToTextInfo().GetRenderingType();
         // The quotes and the line break need escaping in the stored text, so this value also
         // checks that escaping is undone on reading.
         r.SetText("Hello, \"world\"\n");
         r.SetTextAlignment(2);
         r.SetFont("Serif Bold");
         r.SetFontSize(40);
         r.SetFontEffects(3);
         r.SetOutlineSize(1.5);
         r.SetOutlineStyle(2);
         // An empty dash pattern is not written at all, which is why the default text below has no
         // key for it.
         r.SetOutlineDashPattern({4.0, 2.5});
         r.SetBorderColor(Proc::Color(10, 20, 30, 40));
         r.SetBorderSize(2.0);
         r.SetBackgroundColor(Proc::Color(50, 60, 70, 80));
         r.SetDirection(90.0);
         r.SetDeformation(1);
         r.SetDeformationStrength(0.3);
     },
     R"({"PresetID":"","ToolName":"NONE","Text":"","TextAlignment":1,"Font":"","FontSize":96,)"
     R"("FontEffects":0,"OutlineSize":0.0,"OutlineStyle":0,"BorderSize":0.0,)"
     R"("BorderColor":4278190080,"BackgroundColor":4278190080,"Direction":0.0,"Deformation":0,)"
     R"("DeformationStrength":0.0})"},
    {"TranscalableImageInfo",
     [](ShapeInfoBase& item) {
         auto& r = item.ToTranscalableImageInfo().GetRenderingType();
         r.SetImageScale(2.5);
         // The centre is unset by default and then has no key in the stored text; it appears once
         // both coordinates are numbers.
         r.SetImageCenterPoint({0.5, 0.25});
         r.SetImageIndex(3);
     },
     R"({"PresetID":"","ToolName":"NONE","ImageScale":1.0,"ImageIndex":0})"},
};

// The common part away from every default: info record, tool id, position, rendering base.
void ChangeCommonPart(ShapeInfoBase& item)
{
    // The index, the saved flag, the change type and the tool ids play no part in comparing items,
    // so the round-trip test has to check them one by one.
    item.SetIndex(4);
    item.SetVisible(false);
    item.SetSaved(true);
    item.SetZValue(1234.5);
    item.SetChangeType(7);
    item.SetPresetId("preset");
    // This differs from the creating tool, TEXT, that the round-trip test passes to the creator,
    // so a mix-up of the two ids would show.
    item.SetCurrentTool(IToolsId::TILTSHIFT_BIGAIM);
    // The assignment replaces the whole position, so the angle and the default flag have to be set
    // after it.
    item.Position() = PositionType(0.2, 0.8);
    item.Position().SetAngle(33.0);
    item.Position().SetDefault(false);
    // The cast is to a reference, so a rendering type without this base would throw std::bad_cast
    // and fail the test instead of giving a null pointer.
    auto& rendering = dynamic_cast<RenderingTypeBase&>(item.RenderingSettings());
    rendering.SetColor(Proc::Color(200, 100, 50, 25));
    rendering.SetOutlineColor(Proc::Color(1, 1, 1, 1));
    rendering.Scale() = ScaleType(2.0, 0.5);
    rendering.Shear() = ShearType(0.1, 0.0);
    rendering.Projection() = ProjectionType(0.0, -0.2);
    rendering.SetProjectionFactor(0.5);
}

// Searches the rows for an exact name. An unknown name throws, so a misspelt one fails the test at
// once. The returned reference points into the static table and stays valid for the whole run.
const KindCase& CaseOf(const std::string& className)
{
    for (const KindCase& kind : g_kindCases)
        if (className == kind.className)
            return kind;
    throw std::invalid_argument(className);
}

// The lookup result is used without comparing it to end, so className must be a name the creator
// table holds.
SP<ShapeInfoBase> CreateKind(const char* className, IToolsId::Value tool)
{
    return ShapeInfoBase::GetCreatorItem(className)->creator(tool);
}

} // namespace

TEST(ShapeKindsStoredForm, EveryKindCoversTheTable)
{
    // The sizes must agree before the loop starts, because it uses one index for both tables; a
    // failed ASSERT leaves the test here.
    ASSERT_EQ(std::size(g_kindCases), ShapeInfoBase::GetCreators().size());
    for (std::size_t i = 0; i < std::size(g_kindCases); ++i)
        EXPECT_EQ(ShapeInfoBase::GetCreators()[i].name, g_kindCases[i].className);
}

TEST(ShapeKindsStoredForm, NonDefaultValuesSurviveTheSessionText)
{
    for (const KindCase& kind : g_kindCases) {
        // With the flag off, the reader has to fill in whatever was left out; with it on, the
        // additional keys have to be read back correctly too.
        for (const bool writeDefaults : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << kind.className << ", defaults flag " << writeDefaults);
            const SP<ShapeInfoBase> commonOnly = CreateKind(kind.className, IToolsId::TEXT);
            ChangeCommonPart(*commonOnly);
            // The clone is taken after the common part is set and before the kind's own change, so
            // the two items differ in the kind's own fields alone. If storing lost those fields,
            // the read item would equal commonOnly and the check below would fail.
            const SP<ShapeInfoBase> written = commonOnly->Clone();
            kind.change(*written);

            const ShapeInfo read =
                DaxenTest::LoadHandle(DaxenTest::StoreHandle(ShapeInfo(*written), writeDefaults));
            EXPECT_EQ(read.GetClassId(), kind.className);
            EXPECT_EQ(*read.GetImpl(), *written);
            // The kind's own fields were stored, not just the common part.
            EXPECT_NE(*read.GetImpl(), *commonOnly);
            // What the comparison leaves out is stored too.
            EXPECT_EQ(read->GetIndex(), 4);
            EXPECT_TRUE(read->GetSaved());
            EXPECT_EQ(read->GetChangeType(), 7);
            EXPECT_EQ(read->GetCreatingTool(), IToolsId::TEXT);
            EXPECT_EQ(read->GetCurrentToolID(), IToolsId::TILTSHIFT_BIGAIM);
            EXPECT_FALSE(read->GetPreserveToolIdOnUndo());
        }
    }
}

TEST(ShapeKindsStoredForm, AFreshItemWritesOnlyItsAlwaysWrittenKeysWithoutTheDefaultsFlag)
{
    for (const KindCase& kind : g_kindCases) {
        SCOPED_TRACE(kind.className);
        const SP<ShapeInfoBase> fresh = CreateKind(kind.className, IToolsId::NONE);
        // The whole text is compared, so key order and number form count as well: a floating value
        // is written as 0.0 and an integer as 0.
        EXPECT_EQ(DaxenTest::StoredText(*fresh, false), kind.defaultText);

        const ShapeInfo read =
            DaxenTest::LoadHandle(DaxenTest::StoreHandle(ShapeInfo(*fresh), false));
        // Storing the read item again must give the same text, which shows that the keys left out
        // were read as their defaults.
        EXPECT_EQ(DaxenTest::StoredText(read, false), kind.defaultText);
    }
}

TEST(ShapeKindsStoredForm, TheDefaultsFlagAddsTheCommonKeysAndTheSkippableZeros)
{
    struct Case {
        const char* className;
        std::vector<std::string> keys;
    };
    const std::vector<std::string> common = {
        "PresetID",         "ToolName", "Color",      "OutlineColor",
        "ProjectionFactor", "Scale",    "Projection", "Shear"};
    // The kind's own keys go after the common ones, and the vectors are compared in order, so this
    // also fixes the order in which the two groups are written.
    const auto with = [&](std::vector<std::string> own) {
        std::vector<std::string> keys = common;
        keys.insert(keys.end(), own.begin(), own.end());
        return keys;
    };
    // Border and collage gain keys of their own with the flag on, namely the zeros that are
    // otherwise skipped. The marker writes its width and height either way, so the flag adds only
    // common keys there.
    const Case cases[] = {
        {"BorderInfo", with({"BorderShape", "Radius", "Width", "WidthExtra"})},
        {"CollageInfo", with({"Radius", "Width", "Cols", "Rows", "CellWidth", "Cells"})},
        {"MarkerInfo", with({"Width", "Height"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        EXPECT_EQ(
            DaxenTest::KeysOf(DaxenTest::WriteWith(*CreateKind(c.className, IToolsId::NONE), true)),
            c.keys);
    }
}

TEST(ShapeKindsStoredForm, SmallSkippableValuesAreLeftOutAndReadAsTheDefault)
{
    const SP<BorderInfo> border = BorderInfo::Create(IToolsId::NONE);
    // The two values lie on either side of the limit for skipping: 0.000005 counts as zero and is
    // dropped, while 0.00002 is written. WidthExtra is still at its default and is dropped as
    // well.
    border->GetRenderingType().SetRadius(0.000005);
    border->GetRenderingType().SetWidth(0.00002);
    EXPECT_EQ(DaxenTest::KeysOf(DaxenTest::WriteWith(*border, false)),
              (std::vector<std::string>{"PresetID", "ToolName", "BorderShape", "Width"}));
    const ShapeInfo read = DaxenTest::LoadHandle(DaxenTest::StoreHandle(ShapeInfo(*border), false));
    // The small radius is lost for good: it comes back as exactly 0.0, not as 0.000005.
    EXPECT_EQ(read->ToBorderInfo().GetRenderingType().GetRadius(), 0.0);
}

TEST(ShapeKindsStoredForm, GroupChildrenAreStoredAsClassNamedItems)
{
    const SP<GroupInfo> group = GroupInfo::Create(IToolsId::NONE);
    CaseOf("GroupInfo").change(*group);
    const Core::Property tree = DaxenTest::WriteWith(*group, false);
    const Core::Property& items = *tree.Find("Items");
    // The count is asserted first because the next lines go straight to children 0 and 1.
    ASSERT_EQ(items.GetChildCount(), 2u);
    // Each child sits in a wrapper under the key "Item" that carries its class name, so a reader
    // can pick the kind for each child separately.
    EXPECT_EQ(items.GetChild(0).Find("Item")->GetClassName(), "ArrowInfo");
    EXPECT_EQ(items.GetChild(1).Find("Item")->GetClassName(), "TextInfo");

    const ShapeInfo read = DaxenTest::LoadHandle(DaxenTest::StoreHandle(ShapeInfo(*group)));
    const auto& children = read->ToGroupInfo().GetRenderingType();
    ASSERT_EQ(children.GetItemCount(), 2u);
    EXPECT_EQ(children.GetItem(0).ToArrowInfo().GetRenderingType().GetHeadKind(), 9);
    EXPECT_EQ(children.GetItem(1).ToTextInfo().GetRenderingType().GetText(), "inside");
}

TEST(ShapeKindsStoredForm, ALassoIsStoredPointByPoint)
{
    const SP<LassoInfo> lasso = LassoInfo::Create(IToolsId::NONE);
    CaseOf("LassoInfo").change(*lasso);
    // No defaults flag is passed here, yet the second lasso still writes its false flag and its
    // empty point list. It keeps its place in the list, which ActiveLasso refers to by index.
    EXPECT_EQ(
        DaxenTest::StoredText(*lasso),
        R"({"PresetID":"","ToolName":"NONE","ActiveLasso":0,"ActivePoint":1,"LassoItems":[)"
        R"({"LassoIsMinus":true,"Points":[{"PositionX":1,"PositionY":2,"IsButton":false},)"
        R"({"PositionX":3,"PositionY":-4,"IsButton":true}]},{"LassoIsMinus":false,"Points":[]}]})");
}

TEST(ShapeKindsStoredForm, TheScalableImageCentreIsWrittenOnlyWhenFullySet)
{
    const SP<TranscalableImageInfo> image = TranscalableImageInfo::Create(IToolsId::NONE);
    auto& r = image->GetRenderingType();
    // One NaN coordinate is enough to make the centre count as unset; the 0.5 beside it is not
    // written either.
    r.SetImageCenterPoint({0.5, std::nan("")});
    EXPECT_EQ(DaxenTest::StoredText(*image),
              R"({"PresetID":"","ToolName":"NONE","ImageScale":1.0,"ImageIndex":0})");
    r.SetImageCenterPoint({0.5, 0.25});
    EXPECT_EQ(DaxenTest::StoredText(*image),
              R"({"PresetID":"","ToolName":"NONE","ImageScale":1.0,"ImageIndex":0,)"
              R"("ImageCenterPoint":{"x":0.5,"y":0.25}})");

    // A stored NaN keeps its meaning, unset; an infinity has none.
    const ShapeInfo unset = DaxenTest::LoadHandle(DaxenTest::ItemNode(
        "TranscalableImageInfo", R"("ImageCenterPoint":{"x":{"@double":"nan"},"y":0.5})"));
    EXPECT_TRUE(
        std::isnan(unset->ToTranscalableImageInfo().GetRenderingType().GetImageCenterPoint().X));
    EXPECT_THROW(DaxenTest::LoadHandle(DaxenTest::ItemNode(
                     "TranscalableImageInfo", R"("ImageCenterPoint":{"x":{"@double":"inf"}})")),
                 DaxenException);
}

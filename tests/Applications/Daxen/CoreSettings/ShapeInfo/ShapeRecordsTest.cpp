/*
 * Pins down how the item base and its position are stored, read back, compared, reset and, for the
 * position, transformed. Tables of cases build a new record per row, apply the row's values and
 * check the result. Stored text comes from StoredText, which serializes into a property tree and
 * prints it compactly; reading goes through Read or ReadText, and round trips also pass the tree
 * through ThroughText. Equality skips some fields and tolerates small differences, so the tests
 * add getters or whole-text checks where a plain comparison would prove too little.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/InfoTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/PositionType.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/CoreSettings/ShapeInfo/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kelvor;
using Daxen::InfoTypeBase;
using Daxen::IToolsId;
using Daxen::PositionType;
using DaxenTest::StoredText;

// The text is compared whole, so key order and the spelling of numbers are fixed along with the
// choice of keys. A fresh item without a tool still writes an empty PresetID.
TEST(InfoTypeBaseStoredForm, WritesOnlyWhatDiffersFromAFreshItemAndAlwaysThePreset)
{
    struct Case {
        const char* name;
        IToolsId::Value tool;
        std::function<void(InfoTypeBase&)> change;
        const char* text;
    };
    const Case cases[] = {
        {"fresh, no tool", IToolsId::NONE, [](InfoTypeBase&) {}, R"({"PresetID":""})"},
        {"fresh, text tool", IToolsId::TEXT, [](InfoTypeBase&) {},
         R"({"InfoTypeBaseToolName":"TEXT","PresetID":""})"},
        {"every field", IToolsId::TEXT,
         [](InfoTypeBase& info) {
             // The z value is varied by the last two cases instead, so no ZValue key is expected
             // here.
             info.SetIndex(3);
             info.SetVisible(false);
             info.SetSaved(true);
             info.SetChangeType(2);
             info.SetPresetId("p1");
         },
         R"({"Index":3,"Visible":false,"Saved":true,"InfoTypeBaseToolName":"TEXT",)"
         R"("ChangeType":2,"PresetID":"p1"})"},
        {"z inside the tolerance", IToolsId::NONE,
         [](InfoTypeBase& info) { info.SetZValue(0.000005); }, R"({"PresetID":""})"},
        {"z outside the tolerance", IToolsId::NONE,
         [](InfoTypeBase& info) { info.SetZValue(0.00002); }, R"({"ZValue":2e-05,"PresetID":""})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InfoTypeBase info(c.tool);
        c.change(info);
        EXPECT_EQ(StoredText(info), c.text);
        // The write-defaults flag does not apply to this record.
        EXPECT_EQ(StoredText(info, true), c.text);
    }
}

// The reading record starts as a fresh item with another tool, so a field lost on the way through
// the text would show its default.
TEST(InfoTypeBaseStoredForm, ReadsBackEveryFieldThroughTheSessionText)
{
    InfoTypeBase written(IToolsId::CROP);
    written.SetIndex(-7);
    written.SetVisible(false);
    written.SetSaved(true);
    // The quotes inside the value make the text form escape and unescape them.
    written.SetPresetId("preset \"q\"");
    written.SetZValue(InfoTypeBase::ZValueMax);
    written.SetChangeType(-3);

    InfoTypeBase read(IToolsId::NONE);
    DaxenTest::Read(read, DaxenTest::ThroughText(DaxenTest::Write(written)));
    EXPECT_EQ(read, written);
    // Equality leaves out index, tool, saved flag and change type, so these need their own checks.
    // The z value is checked again because equality would accept a small deviation.
    EXPECT_EQ(read.GetIndex(), -7);
    EXPECT_EQ(read.GetCreatingTool(), IToolsId::CROP);
    EXPECT_TRUE(read.GetSaved());
    EXPECT_EQ(read.GetChangeType(), -3);
    EXPECT_EQ(read.GetZValue(), InfoTypeBase::ZValueMax);
}

TEST(InfoTypeBaseStoredForm, MissingKeysKeepTheCurrentValuesAndAnUnknownToolReadsAsNone)
{
    InfoTypeBase info(IToolsId::BRUSH);
    info.SetIndex(4);
    DaxenTest::ReadText(info, R"({"PresetID":"x"})");
    EXPECT_EQ(info.GetIndex(), 4);
    EXPECT_EQ(info.GetCreatingTool(), IToolsId::BRUSH);
    EXPECT_EQ(info.GetPresetId(), "x");

    // Names match by exact case, so "brush" is unknown and replaces BRUSH with NONE. An absent
    // key, as in the read above, leaves the tool alone.
    DaxenTest::ReadText(info, R"({"InfoTypeBaseToolName":"brush"})");
    EXPECT_EQ(info.GetCreatingTool(), IToolsId::NONE);
}

// A failed read must leave nothing half applied: each text also carries a valid PresetID, which
// would replace "old" if fields were assigned as they were read.
TEST(InfoTypeBaseStoredForm, RefusesValuesThatDoNotFitAndKeepsTheRecord)
{
    // 4294967296 is 2^32 and would wrap to 0 in 32 bits; -2147483649 is one below the lowest
    // 32-bit int. NaN and infinity are numbers to the text format, through its @double form, but
    // are refused as z values.
    for (const char* text : {R"({"Index":4294967296,"PresetID":"new"})",
                             R"({"PresetID":"new","ZValue":{"@double":"nan"}})",
                             R"({"PresetID":"new","ZValue":{"@double":"inf"}})",
                             R"({"PresetID":"new","ChangeType":-2147483649})"}) {
        SCOPED_TRACE(text);
        InfoTypeBase info(IToolsId::NONE);
        info.SetPresetId("old");
        EXPECT_THROW(DaxenTest::ReadText(info, text), Daxen::DaxenException);
        EXPECT_EQ(info.GetPresetId(), "old");
        EXPECT_EQ(info.GetIndex(), -1);
    }
}

TEST(InfoTypeBaseCompare, IgnoresBookkeepingAndAllowsTheZTolerance)
{
    struct Case {
        const char* name;
        std::function<void(InfoTypeBase&)> change;
        bool equal;
    };
    const Case cases[] = {
        {"index", [](InfoTypeBase& i) { i.SetIndex(9); }, true},
        {"tool", [](InfoTypeBase& i) { i.SetCreatingTool(IToolsId::CROP); }, true},
        {"saved", [](InfoTypeBase& i) { i.SetSaved(true); }, true},
        {"change type", [](InfoTypeBase& i) { i.SetChangeType(5); }, true},
        {"z by 0.000005", [](InfoTypeBase& i) { i.SetZValue(500.000005); }, true},
        {"z by 0.00002", [](InfoTypeBase& i) { i.SetZValue(500.00002); }, false},
        {"hidden", [](InfoTypeBase& i) { i.SetVisible(false); }, false},
        {"preset", [](InfoTypeBase& i) { i.SetPresetId("P"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InfoTypeBase base(IToolsId::NONE);
        // At 500 the same differences decide as in the stored form near zero: 0.000005 passes and
        // 0.00002 does not. The tolerance is therefore absolute; a relative one of 0.00001 would
        // allow 0.005 here.
        base.SetZValue(500.0);
        InfoTypeBase changed(base);
        c.change(changed);
        EXPECT_EQ(changed == base, c.equal);
    }
}

TEST(InfoTypeBaseReset, ReturnsToAFreshItemButKeepsTheChangeType)
{
    InfoTypeBase info(IToolsId::TEXT);
    info.SetIndex(2);
    info.SetVisible(false);
    info.SetSaved(true);
    info.SetZValue(300.0);
    info.SetPresetId("p");
    info.SetChangeType(6);
    info.Reset();
    // One text checks all fields, because a key appears only where a field differs from a fresh
    // item. The missing Index, Visible, Saved, ZValue and tool name show that those went back to
    // their defaults.
    EXPECT_EQ(StoredText(info), R"({"ChangeType":6,"PresetID":""})");
}

TEST(InfoTypeBaseZOrder, TheRangeOfNewItemsLeavesRoomAtBothEnds)
{
    EXPECT_EQ(InfoTypeBase::ZValueMin, 100.0);
    // The upper bound is 2147483547, a whole number that a double holds exactly, so comparing
    // without a tolerance is sound.
    EXPECT_EQ(InfoTypeBase::ZValueMax, 2147483647.0 - 100.0);
}

TEST(PositionTypeStoredForm, LeavesOutTheCentreWithinItsToleranceAndTheInitialFlag)
{
    struct Case {
        double x, y, angle;
        bool isDefault;
        const char* text;
    };
    // The centre's limit lies between 0.00001 and 0.0002: 0.49999 is left out, 0.5002 is written.
    // For the angle it lies between 0.000005 and 0.00002, and the sign does not matter.
    const Case cases[] = {
        {0.5, 0.5, 0.0, true, "{}"},
        {0.500005, 0.49999, 0.000005, true, "{}"},
        {0.5002, 0.5, 0.0, true, R"({"PositionX":0.5002})"},
        {0.5, 0.49, 0.0, true, R"({"PositionY":0.49})"},
        {0.5, 0.5, -0.00002, false, R"({"RotationAngle":-2e-05,"PositionDefault":false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PositionType position(c.x, c.y);
        position.SetAngle(c.angle);
        position.SetDefault(c.isDefault);
        EXPECT_EQ(StoredText(position, true), c.text);
    }
}

TEST(PositionTypeStoredForm, RoundTripsAndRefusesANaNWithoutChanging)
{
    // A y of 1.75 lies beyond the 0 to 1 span and has to come back as it is, so reading must not
    // clamp it.
    PositionType written(0.1, 1.75);
    written.SetAngle(-135.0);
    written.SetDefault(false);
    PositionType read(0.5, 0.5);
    DaxenTest::Read(read, DaxenTest::ThroughText(DaxenTest::Write(written)));
    EXPECT_EQ(read, written);

    EXPECT_THROW(DaxenTest::ReadText(read, R"({"PositionX":0.3,"PositionY":{"@double":"nan"}})"),
                 Daxen::DaxenException);
    // The valid PositionX of 0.3 came before the NaN and still must not be taken over. The exact
    // comparison also shows that 0.1 survived the earlier trip through the text unchanged.
    EXPECT_EQ(read.GetX(), 0.1);
}

TEST(PositionTypeTranspose, TurnsThePointAndFoldsTheAngle)
{
    struct Case {
        int turns;
        double x, y, angle;
        double newX, newY, newAngle;
    };
    // One turn takes (x, y) to (1 - y, x) and adds 90 degrees, so (0.25, 0.1) becomes (0.9, 0.25).
    // Three turns give (y, 1 - x), and their 270 degrees fold to -90; two turns make 100 into 280,
    // which folds to -80. An angle of exactly 180 stays positive.
    const Case cases[] = {
        {1, 0.25, 0.1, 0.0, 0.9, 0.25, 90.0},
        {3, 0.25, 0.1, 0.0, 0.1, 0.75, -90.0},
        {2, 0.25, 0.1, 100.0, 0.75, 0.9, -80.0},
        // Folded without a turn too.
        {0, 0.25, 0.1, 270.0, 0.25, 0.1, -90.0},
        {1, 0.5, 0.5, 90.0, 0.5, 0.5, 180.0},
        // A count outside 1..3 turns nothing.
        {5, 0.25, 0.1, 10.0, 0.25, 0.1, 10.0},
        {-1, 0.25, 0.1, 10.0, 0.25, 0.1, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.turns << " turns of angle " << c.angle);
        PositionType position(c.x, c.y);
        position.SetAngle(c.angle);
        position.Transpose(DaxenTest::QuarterTurns(c.turns));
        EXPECT_DOUBLE_EQ(position.GetX(), c.newX);
        EXPECT_DOUBLE_EQ(position.GetY(), c.newY);
        EXPECT_DOUBLE_EQ(position.GetAngle(), c.newAngle);
    }
}

TEST(PositionTypeCrop, GivesThePointAsAFractionOfTheKeptRectangle)
{
    struct Case {
        double x, y;
        Daxen::ROI roi;
        double newX, newY;
    };
    const Conf::FrameInfo frame(200, 100);
    // The rectangle is x, y, width, height in pixels, and each axis becomes (fraction * frame size
    // - offset) / kept size. In the third case x is (0.1 * 200 - 40) / 100 = -0.2 and y is (0.2 *
    // 100 - 40) / 10 = -2. Points outside the kept part go below 0 or above 1 and are not clamped.
    const Case cases[] = {
        {0.5, 0.5, {50, 0, 100, 100}, 0.5, 0.5},
        {0.5, 0.5, {0, 25, 50, 50}, 2.0, 0.5},
        {0.1, 0.2, {40, 40, 100, 10}, -0.2, -2.0},
        // An empty rectangle keeps the axis instead of making infinities.
        {0.3, 0.4, {10, 10, 0, 0}, 0.3, 0.4},
    };
    for (const Case& c : cases) {
        PositionType position(c.x, c.y);
        position.SetAngle(30.0);
        position.Crop(frame, c.roi);
        EXPECT_DOUBLE_EQ(position.GetX(), c.newX);
        EXPECT_DOUBLE_EQ(position.GetY(), c.newY);
        EXPECT_EQ(position.GetAngle(), 30.0);
    }
}

TEST(PositionTypeCompare, UsesTheInclusiveToleranceAndThePointTestTheStrictOne)
{
    PositionType a(0.3, 0.3);
    EXPECT_EQ(a, PositionType(0.300005, 0.299995));
    EXPECT_NE(a, PositionType(0.30002, 0.3));
    // The initial flag counts in equality, so two positions at the same place can still differ.
    PositionType moved = a;
    moved.SetDefault(false);
    EXPECT_NE(a, moved);

    using Point = Proc::Geometry::Point<double>;
    EXPECT_TRUE(Daxen::IsEqual(Point(1.0, 2.0), Point(1.000005, 2.0)));
    EXPECT_FALSE(Daxen::IsEqual(Point(1.0, 2.0), Point(1.00002, 2.0)));
}

TEST(PositionTypeReset, CentresButKeepsTheInitialFlag)
{
    PositionType position(0.1, 0.9);
    position.SetAngle(45.0);
    position.SetDefault(false);
    position.Reset();
    EXPECT_EQ(position.GetPoint(), Proc::Geometry::Point<double>(0.5, 0.5));
    EXPECT_EQ(position.GetAngle(), 0.0);
    EXPECT_FALSE(position.IsDefault());
    // Adding a point shifts the centre by plain addition, 0.5 + 0.25 and 0.5 - 0.5, and the result
    // takes its flag from the position, here still false after the reset.
    const PositionType shifted = position + Proc::Geometry::Point<double>(0.25, -0.5);
    EXPECT_EQ(shifted.GetPoint(), Proc::Geometry::Point<double>(0.75, 0.0));
    EXPECT_FALSE(shifted.IsDefault());
}

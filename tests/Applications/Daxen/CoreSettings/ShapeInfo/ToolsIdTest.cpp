/*
 * Fixes the tool table, meaning number, stored name and default of the preserve-on-undo flag, and
 * the way a current tool is set, stored and read. The table tests run each row in both directions,
 * from number to name and back, and then probe names and numbers outside it. The remaining tests
 * follow the flag, which is recomputed when a tool is set by value, copied when it is set from
 * another ToolsId, and left alone when a stored form lacks it.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/ToolsId.h"

#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using Daxen::IToolsId;
using Daxen::ToolsId;

namespace {

// One row ties a number to its stored name and to the flag a newly set tool starts with. Changing
// a name or number would make sessions already stored read differently.
struct ToolCase {
    int value;
    const char* name;
    bool preserved;
};

// The tool-name table as the stored format fixes it.
const ToolCase g_tools[] = {
    {-1, "NONE", true},
    {0, "ADJUST", true},
    {1, "AUTO_RESTORER", true},
    {2, "EFFECTS", true},
    {3, "ROTATE", true},
    {4, "CROP", true},
    {5, "COPYPASTE", true},
    {6, "RESIZE", true},
    {7, "OBJECT_ERASE", true},
    {8, "BACKGROUND_ERASE", true},
    {9, "TEXT", true},
    {10, "DENOISE", true},
    {11, "NOIR", true},
    {12, "SHAPE_ARROW", true},
    {13, "SHAPE_LINE", true},
    {14, "SHAPE_MARKER", true},
    {15, "SHAPE_FRAME", true},
    {16, "TILTSHIFT_BIGAIM", false},
    {17, "TILTSHIFT_SMALLAIM", false},
    {18, "TILTSHIFT_HORIZONTAL", false},
    {19, "TILTSHIFT_VERTICAL", false},
    {20, "TILTSHIFT_CUSTOM", false},
    {21, "SCIENCE", true},
    {22, "RETOUCH", true},
    {23, "BRUSH", true},
    {24, "BORDER", true},
    {25, "COLLAGE", true},
    {26, "QW_SYSTEM_BACKUP_RESTORE", true},
    {27, "STUB", true},
};

// The cast lets the tests pass numbers that have no row in the table.
IToolsId::Value ToolValue(int value)
{
    return static_cast<IToolsId::Value>(value);
}

} // namespace

TEST(ToolsIdTable, EveryValueHasItsNameAndPreserveDefault)
{
    for (const ToolCase& tool : g_tools) {
        SCOPED_TRACE(tool.name);
        EXPECT_EQ(IToolsId::GetToolName(ToolValue(tool.value)), tool.name);
        EXPECT_EQ(IToolsId::GetToolID(tool.name), tool.value);
        EXPECT_EQ(ToolsId::DefaultPreserveToolIdOnUndo(ToolValue(tool.value)), tool.preserved);
        EXPECT_EQ(ToolsId(ToolValue(tool.value)).GetPreserveToolIdOnUndo(), tool.preserved);
    }
}

TEST(ToolsIdTable, NamesOutsideTheTableReadAsNone)
{
    // Matching is exact: another case, a blank at either end, a longer name or a mere prefix such
    // as TILTSHIFT all miss.
    for (const char* name : {"", "crop", " CROP", "CROP ", "NONEX", "TILTSHIFT"})
        EXPECT_EQ(IToolsId::GetToolID(name), IToolsId::NONE) << '"' << name << '"';
}

TEST(ToolsIdTable, ValuesOutsideTheTableHaveNoNameAndArePreserved)
{
    // 28 and -2 are the nearest neighbours of the table's ends. The lowest int is spelled as a
    // subtraction because the literal 2147483648 does not fit an int.
    for (const int value : {28, -2, 1000, -2147483647 - 1, 2147483647}) {
        EXPECT_EQ(IToolsId::GetToolName(ToolValue(value)), "") << value;
        EXPECT_TRUE(ToolsId::DefaultPreserveToolIdOnUndo(ToolValue(value))) << value;
    }
}

TEST(ToolsIdTools, SettingAToolResetsTheFlagButCopyingATakesItsFlag)
{
    ToolsId crop(IToolsId::CROP);
    crop.SetPreserveToolIdOnUndo(false);
    // Setting the tool it already has still resets the flag, here from false to CROP's default of
    // true.
    crop.SetCurrentTool(IToolsId::CROP);
    EXPECT_TRUE(crop.GetPreserveToolIdOnUndo());

    ToolsId tilt(IToolsId::TILTSHIFT_CUSTOM);
    // True is the opposite of this tool's default, so the check after copying can tell a copied
    // flag from a recomputed one.
    tilt.SetPreserveToolIdOnUndo(true);
    crop.SetCurrentTool(tilt);
    EXPECT_EQ(crop.GetCurrentToolID(), IToolsId::TILTSHIFT_CUSTOM);
    EXPECT_TRUE(crop.GetPreserveToolIdOnUndo());
    // The current tool is the object itself seen through its base, not a separate copy.
    EXPECT_EQ(&crop.GetCurrentTool(), static_cast<const IToolsId*>(&crop));
}

TEST(ToolsIdStoredForm, WritesTheNameAndOnlyAFalseFlag)
{
    struct Case {
        int value;
        bool flag;
        std::vector<std::string> keys;
        const char* name;
    };
    // A true flag is left out even where the tool's default is false, as for 20, so the key's
    // absence does not mean the default. Number 28 has no name, is stored as an empty one and
    // comes back as NONE.
    const Case cases[] = {
        {-1, true, {"ToolName"}, "NONE"},
        {16, false, {"ToolName", "PreserveToolId"}, "TILTSHIFT_BIGAIM"},
        {4, false, {"ToolName", "PreserveToolId"}, "CROP"},
        {20, true, {"ToolName"}, "TILTSHIFT_CUSTOM"},
        {28, true, {"ToolName"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ToolsId written(ToolValue(c.value));
        written.SetPreserveToolIdOnUndo(c.flag);
        const Core::Property tree = DaxenTest::Write(written);
        EXPECT_EQ(DaxenTest::KeysOf(tree), c.keys);
        EXPECT_EQ(tree.Find("ToolName")->GetString(), c.name);
        if (!c.flag) {
            EXPECT_FALSE(tree.Find("PreserveToolId")->GetBool());
        }

        // A fresh NONE has its flag set, which is why a missing PreserveToolId ends up true here.
        ToolsId read(IToolsId::NONE);
        DaxenTest::Read(read, DaxenTest::ThroughText(tree));
        EXPECT_EQ(read.GetCurrentToolID(), c.value == 28 ? IToolsId::NONE : ToolValue(c.value));
        EXPECT_EQ(read.GetPreserveToolIdOnUndo(), c.flag);
    }
}

TEST(ToolsIdStoredForm, ReadingKeepsAnAbsentFlagAndForgetsAnAbsentTool)
{
    ToolsId read(IToolsId::CROP);
    DaxenTest::ReadText(read, R"({"ToolName": "TILTSHIFT_BIGAIM"})");
    EXPECT_EQ(read.GetCurrentToolID(), IToolsId::TILTSHIFT_BIGAIM);
    EXPECT_TRUE(read.GetPreserveToolIdOnUndo()); // not recomputed from the tool read

    read.SetPreserveToolIdOnUndo(false);
    // The two keys behave differently when absent: the tool falls back to NONE, while the flag
    // keeps the false set just before.
    DaxenTest::ReadText(read, "{}");
    EXPECT_EQ(read.GetCurrentToolID(), IToolsId::NONE);
    EXPECT_FALSE(read.GetPreserveToolIdOnUndo());

    DaxenTest::ReadText(read,
                        R"({"ToolName": "QW_SYSTEM_BACKUP_RESTORE", "PreserveToolId": true})");
    EXPECT_EQ(read.GetCurrentToolID(), 26);
    EXPECT_TRUE(read.GetPreserveToolIdOnUndo());
}

TEST(ToolsIdStoredForm, AWronglyTypedFlagLeavesTheToolAsItWas)
{
    ToolsId read(IToolsId::CROP);
    // The tool name is valid and only the flag is wrong, being a number instead of a boolean. The
    // tool must therefore not change before both values have been read.
    EXPECT_ANY_THROW(DaxenTest::ReadText(read, R"({"ToolName": "TEXT", "PreserveToolId": 1})"));
    EXPECT_EQ(read.GetCurrentToolID(), IToolsId::CROP);
}

/*
 * Checks how a brush record is written, read and compared. A brush is built in code and written to
 * a property tree, often taken through text, and read into a second brush that is compared with
 * operator==. Reads change just the keys present, and one value out of range makes the whole read
 * throw and leaves the target untouched.
 */
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using Daxen::SettingsBrush;

namespace {

// Arguments come in the order index, size, smooth, while the tree lists smooth, index, size, so
// take care when matching a call to a record.
SettingsBrush Brush(std::int32_t index, std::uint32_t size, std::uint32_t smooth)
{
    SettingsBrush brush;
    brush.index = index;
    brush.size = size;
    brush.smooth = smooth;
    return brush;
}

} // namespace

TEST(SettingsBrush, FreshBrushWritesItsDefaultsInKeyOrder)
{
    const SettingsBrush brush;
    EXPECT_EQ(brush, Brush(90, 0, 0));
    EXPECT_EQ(brush.GetClassId(), "typeBrush");
    const Core::Property tree = DaxenTest::Write(brush);
    EXPECT_EQ(DaxenTest::KeysOf(tree),
              (std::vector<std::string>{"brushSmooth", "brushIndex", "brushSize"}));
    EXPECT_EQ(tree.Find("brushIndex")->GetInt64(), 90);
}

TEST(SettingsBrush, FullWidthValuesRoundTripThroughText)
{
    // The extremes of each field: the lowest int is spelled as a difference because 2147483648
    // does not fit an int before the minus applies.
    const SettingsBrush cases[] = {
        Brush(-1, 1, 100),
        Brush(-2147483647 - 1, SettingsBrush::MAX_STORED_SIZE, 4294967295u),
        Brush(2147483647, 0, 0),
    };
    for (const SettingsBrush& written : cases) {
        const Core::Property tree = DaxenTest::Write(written);
        SettingsBrush read;
        DaxenTest::Read(read, DaxenTest::ThroughText(tree));
        EXPECT_EQ(read, written) << written.index << " " << written.size << " " << written.smooth;
    }
    // A negative index must be stored as -1, not as the unsigned 4294967295, while the same bit
    // pattern in smooth must stay positive.
    EXPECT_EQ(DaxenTest::Write(Brush(-1, 0, 0)).Find("brushIndex")->GetInt64(), -1);
    EXPECT_EQ(DaxenTest::Write(Brush(0, 0, 4294967295u)).Find("brushSmooth")->GetInt64(),
              4294967295LL);
}

TEST(SettingsBrush, AbsentKeysKeepTheirValues)
{
    SettingsBrush read = Brush(7, 30, 40);
    DaxenTest::ReadText(read, R"({"brushSize": 12})");
    EXPECT_EQ(read, Brush(7, 12, 40));

    // Only stored sizes are bounded: a wide brush set in code survives a record without one.
    SettingsBrush wide = Brush(7, SettingsBrush::MAX_STORED_SIZE + 1, 0);
    DaxenTest::ReadText(wide, R"({"brushIndex": 91})");
    EXPECT_EQ(wide, Brush(91, SettingsBrush::MAX_STORED_SIZE + 1, 0));
}

TEST(SettingsBrush, ValuesThatDoNotFitAreRefusedWholesale)
{
    // Most records pair a good brushSmooth of 5 with a bad value, so a reader that assigned fields
    // as it went would leave 5 where 40 was.
    const char* const records[] = {
        R"({"brushSmooth": 5, "brushIndex": 2147483648})",
        R"({"brushSmooth": 5, "brushIndex": -2147483649})",
        R"({"brushSmooth": -1})",
        R"({"brushSmooth": 4294967296})",
        R"({"brushSmooth": 5, "brushSize": -1})",
        R"({"brushSmooth": 5, "brushSize": 8193})",
    };
    for (const char* record : records) {
        SettingsBrush read = Brush(7, 30, 40);
        EXPECT_THROW(DaxenTest::ReadText(read, record), Daxen::DaxenException) << record;
        EXPECT_EQ(read, Brush(7, 30, 40)) << record;
    }
}

TEST(SettingsBrush, EveryFieldTakesPartInEquality)
{
    const SettingsBrush base = Brush(90, 10, 20);
    EXPECT_FALSE(base != Brush(90, 10, 20));
    EXPECT_NE(base, Brush(91, 10, 20));
    EXPECT_NE(base, Brush(90, 11, 20));
    EXPECT_NE(base, Brush(90, 10, 21));
}

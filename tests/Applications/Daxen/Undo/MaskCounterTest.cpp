/*
 * Exercises a pixel counter keyed by byte value: how it sums, how it is stored as a property tree,
 * and how it reads that tree back. Most tests start from a fixture holding 15 pixels over two
 * values. The storage tests pass a counter through Write and Read, in one case by way of text, and
 * the last one damages a written tree to show that a refused read leaves the receiving counter as
 * it was.
 */
#include "Applications/Daxen/Undo/MaskCounter.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kelvor;
using Daxen::MaskCounter;

namespace {

// 10 pixels of the default brush (90) and 5 of value 7.
class MaskCounterOfTwoValues : public ::testing::Test {
protected:
    MaskCounterOfTwoValues()
    {
        for (int i = 0; i < 10; ++i)
            counter.Add(90);
        counter.Add(7, 5);
    }

    // The total is checked along with both values, so a pixel wrongly credited to some third value
    // would still show up as a sum other than 15.
    void ExpectUnchanged(const MaskCounter& read) const
    {
        EXPECT_EQ(read.Get({}), 15u);
        EXPECT_EQ(read.Get({90}), 10u);
        EXPECT_EQ(read.Get({7}), 5u);
    }

    MaskCounter counter;
};

// Hands back a reference into the tree so a caller can alter it in place. The tree must already
// contain the detail list, as the result of Find is dereferenced unchecked.
Core::Property& DetailElement(Core::Property& tree, std::size_t index)
{
    return tree.Find("PixelCountDetail")->GetChild(index);
}

} // namespace

TEST_F(MaskCounterOfTwoValues, SumsTheListedValuesOrTheTotalForAnEmptyList)
{
    // Repeated values are summed once per mention: {7, 7} gives 5 + 5 = 10.
    const struct Case {
        std::vector<std::uint8_t> values;
        std::uint64_t expected;
    } cases[] = {
        {{}, 15}, {{7}, 5}, {{7, 7}, 10}, {{3}, 0}, {{90, 7}, 15}, {{0}, 0}, {{255}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(counter.Get(c.values), c.expected) << ::testing::PrintToString(c.values);

    counter.Reset();
    EXPECT_EQ(counter.Get({}), 0u);
    EXPECT_EQ(counter.Get({90, 7}), 0u);
}

TEST_F(MaskCounterOfTwoValues, WritesTheTotalAndOnlyTheValuesThatOccurAscending)
{
    // 255 and 0 are the two ends of the byte range, added highest first so that ascending output
    // can't come from insertion order. The total becomes 15 + 2 = 17.
    counter.Add(255);
    counter.Add(0);
    const Core::Property tree = DaxenTest::Write(counter);
    EXPECT_EQ(DaxenTest::KeysOf(tree),
              (std::vector<std::string>{"PixelCount", "PixelCountDetail"}));
    EXPECT_EQ(tree.Find("PixelCount")->GetInt64(), 17);
    const Core::Property& details = *tree.Find("PixelCountDetail");
    // Fatal on mismatch, because the loop below indexes four children.
    ASSERT_EQ(details.GetChildCount(), 4u);
    const std::int64_t expected[][2] = {{0, 1}, {7, 5}, {90, 10}, {255, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(details.GetChild(i).Find("PixelCountDetailId")->GetInt64(), expected[i][0]);
        EXPECT_EQ(details.GetChild(i).Find("PixelCountDetailVal")->GetInt64(), expected[i][1]);
    }
}

TEST_F(MaskCounterOfTwoValues, ReadsBackEqualThroughText)
{
    counter.Add(200, 5000000000ull); // beyond 32 bits: a 24-megapixel mask never gets there,
                                     // but counts are 64-bit throughout
    MaskCounter read;
    DaxenTest::Read(read, DaxenTest::ThroughText(DaxenTest::Write(counter)));
    // The loop variable is an int because a uint8_t would wrap from 255 to 0 and never end the
    // loop.
    for (int value = 0; value < 256; ++value)
        EXPECT_EQ(read.Get({std::uint8_t(value)}), counter.Get({std::uint8_t(value)})) << value;
    EXPECT_EQ(read.Get({}), 5000000015ull);
}

TEST(MaskCounter, AStoredTotalWithoutDetailsIsCreditedToTheDefaultBrush)
{
    Core::Property tree;
    tree["PixelCount"].SetInt64(1200);
    MaskCounter read;
    DaxenTest::Read(read, tree);
    EXPECT_EQ(read.Get({}), 1200u);
    EXPECT_EQ(read.Get({90}), 1200u);
    EXPECT_EQ(read.Get({7}), 0u);
}

TEST_F(MaskCounterOfTwoValues, RefusesStoredIdsAndCountsOutOfRangeAndKeepsItsCounts)
{
    // Two cases spoil element 1, leaving element 0 valid, so a reader that applies entries as it
    // goes would be caught with a partial update.
    const struct Case {
        const char* name;
        std::function<void(Core::Property&)> spoil;
    } cases[] = {
        {"id 256",
         [](Core::Property& t) { DetailElement(t, 0)["PixelCountDetailId"].SetInt64(256); }},
        {"id -1",
         [](Core::Property& t) { DetailElement(t, 1)["PixelCountDetailId"].SetInt64(-1); }},
        {"negative count",
         [](Core::Property& t) { DetailElement(t, 1)["PixelCountDetailVal"].SetInt64(-5); }},
        {"negative total", [](Core::Property& t) { t["PixelCount"].SetInt64(-1); }},
    };
    // Values 3 and 4 are absent from the fixture, so anything leaking from a refused tree is
    // visible in Get({3, 4}). Two values also give the two detail elements that the cases index.
    MaskCounter other;
    other.Add(3, 2);
    other.Add(4, 2);
    for (const Case& c : cases) {
        // Written afresh for each case, so only one entry is wrong at a time.
        Core::Property tree = DaxenTest::Write(other);
        c.spoil(tree);
        try {
            DaxenTest::Read(counter, tree);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const Daxen::DaxenException& error) {
            EXPECT_EQ(error.GetErrorCode(), Daxen::DAXEN_ERROR_FRAME_STORAGE) << c.name;
        }
        ExpectUnchanged(counter);
        EXPECT_EQ(counter.Get({3, 4}), 0u) << c.name;
    }
}

/*
 * Exercises the property tree: finding children by name, adding and removing them, copying, typed
 * reads and destruction. Names may repeat, and a lookup returns the first child of a name. Many
 * tests build nodes of different widths with one helper, because narrow and wide nodes are
 * searched in different ways and must give the same answers. Values convert between types on
 * reading only when nothing is lost.
 */
#include "Platform/Core/Property.h"
#include "Platform/Core/NumberText.h"

#include <gtest/gtest.h>

using Kelvor::Core::Property;
using Kelvor::Core::PropertyException;

namespace {

// Children named "k0" ... "k<count-1>", then a second "k0" holding -1.
Property Wide(int count)
{
    Property node("wide");
    for (int i = 0; i < count; ++i)
        node.AddChild("k" + std::to_string(i)).SetInt64(i);
    // The duplicate sits last, so a lookup that returned it would yield -1 instead of 0. The node
    // ends up with count + 1 children, and Wide(0) still holds this one.
    node.AddChild("k0").SetInt64(-1);
    return node;
}

} // namespace

// Small nodes search linearly, wide ones through their index; both must agree.
TEST(Property, LookupFindsTheFirstOfEachNameInNarrowAndWideNodes)
{
    // The counts lie around 16 and 32, and the extra "k0" shifts them by one: 15 gives 16
    // children, 31 gives 32.
    for (const int count : {3, 15, 16, 17, 31, 32, 33, 200}) {
        Property node = Wide(count);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(node.Find("k" + std::to_string(i))->GetInt64(), i) << count;
        EXPECT_EQ(node.Find("absent"), nullptr);
        EXPECT_EQ(node["k0"].GetInt64(), 0);

        const Property copy = node;
        EXPECT_EQ(copy, node);
        // Asks for the last numbered name, so the copy's own lookup has to cover the full width.
        EXPECT_EQ(copy.Find("k" + std::to_string(count - 1))->GetInt64(), count - 1);

        // Both "k0" children go, the first and the last. The remaining ones change position, so
        // "k1" is looked up afterwards to catch an index that still points at old places.
        EXPECT_EQ(node.RemoveChildren("k0"), 2u);
        EXPECT_EQ(node.Find("k0"), nullptr);
        if (count > 1) {
            EXPECT_EQ(node.Find("k1")->GetInt64(), 1);
        }
    }
}

// A unique add refuses every name present, in narrow nodes and through the index of wide ones,
// and what it adds is found like any other child, also once the index has grown past it.
TEST(Property, AddUniqueChildRefusesPresentNamesAndAddsFindableChildren)
{
    for (const int count : {0, 3, 17, 31, 32, 33, 200}) {
        Property node = Wide(count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(node.AddUniqueChild("k" + std::to_string(i)), nullptr) << count;
        // Forty additions take even the narrowest node from 1 child to 41, so the change in search
        // method happens during this loop.
        for (int i = 0; i < 40; ++i) {
            Property* added = node.AddUniqueChild("n" + std::to_string(i));
            ASSERT_NE(added, nullptr) << count << " n" << i;
            added->SetInt64(1000 + i);
            EXPECT_EQ(node.AddUniqueChild("n" + std::to_string(i)), nullptr) << count;
        }
        EXPECT_EQ(node.GetChildCount(), std::size_t(count) + 1 + 40);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(node.Find("n" + std::to_string(i))->GetInt64(), 1000 + i) << count;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(node.Find("k" + std::to_string(i))->GetInt64(), i) << count;
        EXPECT_EQ(Property(node), node);
    }
}

TEST(Property, AddAppendsAWholeTreeUnderItsNameBehindSiblingsOfThatName)
{
    Property record("GetStatistic");
    record.AddChild("count").SetInt64(7);
    for (const int count : {1, 16, 40}) {
        Property node = Wide(count);
        Property& added = node.Add(record);
        // Changes the tree inside the node through the returned reference; the record itself must
        // not gain "extra", which is checked after the loop.
        added.AddChild("extra");
        node.Add(Property("k0")).SetInt64(-2);
        // Wide gives count + 1 children, then the record and another "k0" follow: 19 for a count
        // of 16.
        EXPECT_EQ(node.GetChildCount(), static_cast<std::size_t>(count) + 3) << count;
        EXPECT_EQ(node.Find("GetStatistic")->Find("count")->GetInt64(), 7) << count;
        EXPECT_TRUE(node.Find("GetStatistic")->HasChild("extra")) << count;
        EXPECT_EQ(node.Find("k0")->GetInt64(), 0) << "the first of a name is still found";
        EXPECT_EQ(node.GetChild(node.GetChildCount() - 1).GetInt64(), -2) << count;
    }
    EXPECT_FALSE(record.HasChild("extra")) << "the tree was added as a copy";
}

TEST(Property, ChildrenKeepTheirAddressesWhileSiblingsAreAdded)
{
    Property node;
    // This reference is used again after a thousand more additions. Storage that moved its
    // children while growing would leave it dangling.
    Property& first = node.AddChild("first");
    for (int i = 0; i < 1000; ++i)
        node.AddChild("k" + std::to_string(i));
    first.SetString("still here");
    EXPECT_EQ(node.Find("first")->GetString(), "still here");
}

TEST(Property, TypedReadsConvertOnlyWhatSurvives)
{
    Property node("n");
    node.SetString("42");
    EXPECT_EQ(node.GetInt64(), 42);
    // 3.0 reads as the integer 3 and as the text "3", while 3.5 would lose its fraction and so
    // throws.
    node.SetDouble(3.0);
    EXPECT_EQ(node.GetInt64(), 3);
    EXPECT_EQ(node.GetString(), "3");
    node.SetDouble(3.5);
    EXPECT_THROW(node.GetInt64(), PropertyException);
    node.SetString("4x");
    EXPECT_THROW(node.GetInt64(), PropertyException);
    // Integer text in the form the text form writes: no '+', no leading zeros, whatever the
    // value.
    for (const char* text : {"-000000003584226547951598", "007", "+7", "00", "-01", "0x10"}) {
        node.SetString(text);
        EXPECT_THROW(node.GetInt64(), PropertyException) << text;
    }
    // Both ends of the signed 64-bit range must be readable. "-0" is accepted but yields plain
    // zero, so it does not come back as the same text.
    for (const char* text : {"0", "-0", "-9223372036854775808", "9223372036854775807"}) {
        node.SetString(text);
        EXPECT_EQ(Kelvor::Core::IntegerToText(node.GetInt64()),
                  std::string(text) == "-0" ? "0" : text);
    }
    node.ClearValue();
    EXPECT_THROW(node.GetString(), PropertyException);
}

TEST(Property, AVeryDeepTreeIsDestroyedWithoutRecursion)
{
    auto root = std::make_unique<Property>("root");
    Property* node = root.get();
    // A destructor that called itself for each level would need 200000 nested stack frames here.
    // Reaching SUCCEED after the reset is the whole check, as a stack overflow would end the
    // process.
    for (int i = 0; i < 200000; ++i)
        node = &node->AddChild("c");
    root.reset();
    SUCCEED();
}

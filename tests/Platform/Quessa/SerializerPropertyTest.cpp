/*
 * Exercises the serializer node that stores its data in a Property tree. Most tests write through
 * a node, send the tree through text and back with ThroughText, and read from a new node over the
 * parsed tree, so both the node and the text form must keep values and types. The tests about
 * repeated keys, conversions and shared flags work on one tree in memory. Point and Circle are
 * small serializable classes that let objects and mixed lists be tested.
 */
#include "Platform/Quessa/SerializerProperty.h"
#include "Platform/Core/PropertySerializer.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>

using namespace Kelvor;
using Core::Property;
using Core::PropertySerializer;
using Quessa::ISerializer;
using Quessa::SerializerProperty;

namespace {

// Writes through a node, renders the tree to text, parses it back and returns the tree.
Property ThroughText(const std::function<void(ISerializer&)>& write)
{
    // The node writes into this tree, so the tree has to outlive it. The node itself is a
    // temporary that lives until write returns, and the tree is rendered after that.
    Property tree;
    write(*SerializerProperty::Create(tree));
    std::string text;
    PropertySerializer::Serialize(tree, Core::DataOutputString::Create(&text), true);
    // A second tree, so nothing left in the first can hide a value that the text lost.
    Property read;
    PropertySerializer::Deserialize(read, Core::DataInputString::Create(&text), true);
    return read;
}

struct Point : Quessa::ISerializable {
    std::int64_t x = 0;
    std::string label;

    const std::string& GetClassId() const override
    {
        // The function returns a reference, so the string needs static storage to outlive the
        // call.
        static const std::string id = "typePoint";
        return id;
    }
    void Serialize(SP<ISerializer> node) const override
    {
        node->WriteInt("X", x);
        node->WriteString("Label", label);
    }
    void Deserialize(SP<const ISerializer> node) override
    {
        // The current value is passed as the default, so a key missing from the node leaves the
        // field as it was.
        x = node->ReadInt("X", x);
        label = node->ReadString("Label", label);
    }
};

struct Circle : Point {
    double radius = 0;
    const std::string& GetClassId() const override
    {
        static const std::string id = "typeCircle";
        return id;
    }
    void Serialize(SP<ISerializer> node) const override
    {
        // The base writes into the same node, so X, Label and Radius end up side by side under one
        // object. Deserialize has to follow the same scheme, or the base fields would keep their
        // defaults.
        Point::Serialize(node);
        node->WriteDouble("Radius", radius);
    }
    void Deserialize(SP<const ISerializer> node) override
    {
        Point::Deserialize(node);
        radius = node->ReadDouble("Radius", radius);
    }
};

// Comparing with == would accept 0.0 for -0.0; comparing the bytes also catches a lost sign bit.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(SerializerProperty, IntegersRoundTripExactly)
{
    // The values lie around the 32-bit limits and at the 64-bit ones. Cut to 32 bits, 4294967295
    // would come back as -1 and 2147483648 as -2147483648.
    const std::int64_t cases[] = {0,
                                  -1,
                                  4294967295LL,
                                  2147483648LL,
                                  -2147483649LL,
                                  std::numeric_limits<std::int64_t>::max(),
                                  std::numeric_limits<std::int64_t>::min()};
    for (const std::int64_t value : cases) {
        const Property read = ThroughText([&](ISerializer& node) { node.WriteInt("v", value); });
        // The default 7 is not among the cases, so a key that got lost cannot pass for a value
        // read back.
        EXPECT_EQ(SerializerProperty::Create(read)->ReadInt("v", 7), value) << value;
    }
}

TEST(SerializerProperty, DoublesRoundTripBitForBit)
{
    // Chosen to break careless text output: 0.1 needs enough digits, -0.0 its sign, the 18-digit
    // number lies beyond 2^53 where doubles no longer hold every integer, and JSON has no number
    // literal for infinity or NaN.
    const double cases[] = {-1.0,
                            1.0,
                            0.1,
                            -0.0,
                            1e300,
                            123456789012345678.0,
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (const double value : cases) {
        const Property read = ThroughText([&](ISerializer& node) { node.WriteDouble("v", value); });
        const auto node = SerializerProperty::Create(read);
        const double back = node->ReadDouble("v", 7.0);
        // NaN has many bit patterns, so only its being NaN is required, not the same bits.
        if (std::isnan(value))
            EXPECT_TRUE(std::isnan(back));
        else
            EXPECT_TRUE(SameBits(back, value)) << value << " came back as " << back;
        // The stored type survives: a double with no fraction is still a double, not an integer.
        EXPECT_EQ(read.Find("v")->GetType(), Property::Type::Double) << value;
    }
}

TEST(SerializerProperty, TextAndFlagsRoundTrip)
{
    // The string with a NUL is given its length, 3 + 1 + 6 = 10, since a plain literal would be
    // cut at the NUL. The last literal is split after \xbc because b and e are hex digits and
    // would be read as part of the escape.
    const std::string cases[] = {"",
                                 "plain",
                                 "quote \" backslash \\ slash /",
                                 "line\nfeed\ttab\rreturn\b\f",
                                 std::string("nul\0inside", 10),
                                 "\x01\x1f control",
                                 "\xc3\xbc"
                                 "ber \xe2\x82\xac \xf0\x9f\x98\x80"};
    for (const std::string& value : cases) {
        const Property read = ThroughText([&](ISerializer& node) {
            node.WriteString("t", value);
            node.WriteBool("yes", true);
            node.WriteBool("no", false);
        });
        const auto node = SerializerProperty::Create(read);
        // The defaults here and for the flags are the opposite of what was written, so a missing
        // key shows up as a failure.
        EXPECT_EQ(node->ReadString("t", "default"), value);
        EXPECT_TRUE(node->ReadBool("yes", false));
        EXPECT_FALSE(node->ReadBool("no", true));
    }
}

TEST(SerializerProperty, AbsentKeysGiveTheDefaultAndNullNodes)
{
    const Property read = ThroughText([](ISerializer& node) { node.WriteInt("present", 1); });
    const auto node = SerializerProperty::Create(read);
    EXPECT_EQ(node->ReadInt("absent", 7), 7);
    EXPECT_EQ(node->ReadString("absent", "x"), "x");
    EXPECT_TRUE(node->ReadBool("absent", true));
    EXPECT_EQ(node->ReadDouble("absent", 2.5), 2.5);
    EXPECT_FALSE(node->HasKey("absent"));
    // Scalars fall back to the caller's default, but a child or an array has none to offer, so
    // callers must test the pointer before they use it.
    EXPECT_EQ(node->GetChild("absent"), nullptr);
    EXPECT_EQ(node->GetArray("absent"), nullptr);

    Point untouched;
    // A value that differs from the member's initial 0, to tell an untouched object from one that
    // was reset.
    untouched.x = 42;
    node->ReadObject("absent", untouched);
    EXPECT_EQ(untouched.x, 42);
}

TEST(SerializerProperty, EmptyArraysAndChildrenSurviveAndDifferFromAbsence)
{
    // Nothing is written into either node; creating them must be enough to leave an entry in the
    // text.
    const Property read = ThroughText([](ISerializer& node) {
        node.CreateArray("keyEffectsCollection");
        node.CreateChild("empty");
    });
    const auto node = SerializerProperty::Create(read);
    ASSERT_TRUE(node->HasKey("keyEffectsCollection"));
    const auto array = node->GetArray("keyEffectsCollection");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetCount(), 0u);
    const auto child = node->GetChild("empty");
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->HasKey("anything"));
}

TEST(SerializerProperty, ObjectsRecordTheirClassAndListsReadBackPolymorphically)
{
    Circle circle;
    circle.x = -5;
    circle.label = "c";
    circle.radius = 2.5;
    Point point;
    point.x = 4294967295LL;
    point.label = "p";

    // The same key is written three times. On an array a repeated key opens a new element, so the
    // list gets three entries instead of keeping just the first.
    const Property read = ThroughText([&](ISerializer& node) {
        const auto list = node.CreateArray("keyEffectsCollection");
        list->WriteObject("keyEffectItem", circle);
        list->WriteObject("keyEffectItem", point);
        list->WriteObject("keyEffectItem", circle);
    });

    // The reading algorithm: class name of each element's entry, a fresh object, ReadObject.
    const std::map<std::string, std::function<std::unique_ptr<Point>()>> factory = {
        {"typePoint", [] { return std::make_unique<Point>(); }},
        {"typeCircle", [] { return std::make_unique<Circle>(); }},
    };
    // The root node is a temporary that goes away at the end of this statement, so the array node
    // must work without it. The tree in read stays alive.
    const auto array = SerializerProperty::Create(read)->GetArray("keyEffectsCollection");
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->GetCount(), 3u);
    std::vector<std::unique_ptr<Point>> items;
    for (std::size_t i = 0; i < array->GetCount(); ++i) {
        const auto element = array->GetItem(i);
        // The object sits one level down, under its key inside the element, so the class name is
        // asked of that child and not of the element.
        const std::string className = element->GetChild("keyEffectItem")->GetClassName();
        // The object must exist with its real class before ReadObject runs, because the virtual
        // Deserialize decides which fields are read. An unknown class name makes at() throw and
        // the test fail.
        items.push_back(factory.at(className)());
        element->ReadObject("keyEffectItem", *items.back());
    }
    // Fatal, because the reference cast below would throw if the first item had been made as a
    // plain Point.
    ASSERT_NE(dynamic_cast<Circle*>(items[0].get()), nullptr);
    EXPECT_EQ(items[0]->x, -5);
    EXPECT_EQ(dynamic_cast<Circle&>(*items[0]).radius, 2.5);
    EXPECT_EQ(items[1]->GetClassId(), "typePoint");
    EXPECT_EQ(items[1]->x, 4294967295LL);
    EXPECT_EQ(items[1]->label, "p");
    EXPECT_EQ(items[2]->GetClassId(), "typeCircle");
}

TEST(SerializerProperty, KeyedWritesOnAnArrayFormElements)
{
    const Property read = ThroughText([](ISerializer& node) {
        // A key that the current element already has starts the next one. COLOR, KEY, COLOR, KEY
        // therefore makes two elements of two values each, where one element for each write would
        // make four.
        const auto gradient = node.CreateArray("GRADIENTS");
        gradient->WriteInt("COLOR", 0xFF0000FFLL);
        gradient->WriteInt("KEY", 0);
        gradient->WriteInt("COLOR", 0xFFFFFFFFLL);
        gradient->WriteInt("KEY", 255);
        const auto formats = node.CreateArray("FORMATS");
        // With a single key, each write repeats it, so three writes make three elements.
        for (const int format : {3, 28, 8})
            formats->WriteInt("FORMAT", format);
        const auto points = node.CreateArray("CONTOUR");
        // AddItem opens an element explicitly, and the values are written to the node it returns
        // instead of to the array.
        points->AddItem()->WriteInt("X", 1);
        points->AddItem()->WriteInt("X", 2);
    });
    const auto node = SerializerProperty::Create(read);
    const auto gradient = node->GetArray("GRADIENTS");
    ASSERT_EQ(gradient->GetCount(), 2u);
    EXPECT_EQ(gradient->GetItem(1)->ReadInt("COLOR", 0), 0xFFFFFFFFLL);
    EXPECT_EQ(gradient->GetItem(1)->ReadInt("KEY", 0), 255);
    const auto formats = node->GetArray("FORMATS");
    ASSERT_EQ(formats->GetCount(), 3u);
    EXPECT_EQ(formats->GetItem(2)->ReadInt("FORMAT", -1), 8);
    EXPECT_EQ(node->GetArray("CONTOUR")->GetItem(1)->ReadInt("X", 0), 2);
}

TEST(SerializerProperty, AKeyWrittenTwiceKeepsItsFirstValue)
{
    Property tree;
    const auto node = SerializerProperty::Create(tree);
    node->WriteString("implName", "own");
    node->WriteString("implName", "fresh");
    // The type makes no difference: an integer written under a key that holds a string is dropped
    // as well.
    node->WriteInt("implName", 3);
    Point first;
    first.x = 1;
    Point second;
    second.x = 2;
    node->WriteObject("tagEffectSettingsHelper", first);
    node->WriteObject("tagEffectSettingsHelper", second);
    node->CreateChild("child")->WriteInt("a", 1);
    // The second request for the name still returns a node that can be written to, but nothing
    // written there reaches the tree: a stays 1 and list never appears.
    const auto again = node->CreateChild("child");
    again->WriteInt("a", 2);
    again->CreateArray("list")->WriteInt("b", 3);

    EXPECT_EQ(node->ReadString("implName", ""), "own");
    Point read;
    node->ReadObject("tagEffectSettingsHelper", read);
    EXPECT_EQ(read.x, 1);
    EXPECT_EQ(node->GetChild("child")->ReadInt("a", 0), 1);
    EXPECT_FALSE(node->GetChild("child")->HasKey("list"));
    // implName, tagEffectSettingsHelper and child; the repeated writes added no entries.
    EXPECT_EQ(tree.GetChildCount(), 3u);
}

TEST(SerializerProperty, ValuesOfAnotherTypeConvertOnlyWithoutLoss)
{
    // Read straight from memory, so the types are exactly those written and no parser has a say in
    // them.
    Property tree;
    const auto node = SerializerProperty::Create(tree);
    node->WriteInt("int", 5);
    node->WriteDouble("whole", 6.0);
    node->WriteDouble("fraction", 6.5);
    node->WriteDouble("huge", 1e30);
    node->WriteString("text", "5");
    node->WriteBool("flag", true);
    node->CreateChild("child");
    node->CreateArray("array");

    // Integer to double and back is allowed when the value is unchanged: 5 gives 5.0 and 6.0 gives
    // 6.
    EXPECT_EQ(node->ReadDouble("int", 0), 5.0);
    EXPECT_EQ(node->ReadInt("whole", 0), 6);

    struct Case {
        const char* key;
        std::function<void()> read;
    };
    // Each row would lose or invent something: 6.5 has a fraction, 1e30 is far above the 64-bit
    // limit of about 9.2e18, and text or flags are not turned into numbers even when the text is
    // "5". A present key of the wrong kind throws; the default is for absent keys.
    const Case failures[] = {
        {"fraction", [&] { node->ReadInt("fraction", 0); }},
        {"huge", [&] { node->ReadInt("huge", 0); }},
        {"text", [&] { node->ReadInt("text", 0); }},
        {"int", [&] { node->ReadString("int", ""); }},
        {"flag", [&] { node->ReadInt("flag", 0); }},
        {"int", [&] { node->ReadBool("int", false); }},
        {"child", [&] { node->ReadString("child", ""); }},
        {"array", [&] { node->ReadInt("array", 0); }},
        {"int", [&] { node->GetChild("int"); }},
        {"child", [&] { node->GetArray("child"); }},
    };
    for (const Case& failure : failures) {
        try {
            failure.read();
            ADD_FAILURE() << "no error reading " << failure.key;
        } catch (const Quessa::SerializerException& error) {
            // The message has to name the key, so that bad data can be found in a large document.
            EXPECT_NE(std::string(error.what()).find(failure.key), std::string::npos)
                << error.what();
        }
    }
}

TEST(SerializerProperty, ArraysAreReadThroughTheirElements)
{
    Property tree;
    const auto node = SerializerProperty::Create(tree);
    const auto array = node->CreateArray("a");
    array->AddItem()->WriteInt("x", 1);
    // x exists inside the first element, yet a keyed read on the array itself is an error and does
    // not return the default.
    EXPECT_THROW(array->ReadInt("x", 0), Quessa::SerializerException);
    EXPECT_THROW(array->HasKey("x"), Quessa::SerializerException);
    // One element was added, so index 1 is just past the end. This is std::out_of_range, a
    // different type from the error for wrong content.
    EXPECT_THROW(array->GetItem(1), std::out_of_range);

    // An element that is not a node (hostile text) is refused, not dereferenced.
    const Property hostile = PropertySerializer::FromText(R"({"a": [1, {"x": 2}]})");
    // Opening the array succeeds although element 0 is the number 1; the check comes when an
    // element is taken, so the object beside it can still be read.
    const auto read = SerializerProperty::Create(hostile)->GetArray("a");
    EXPECT_THROW(read->GetItem(0), Quessa::SerializerException);
    EXPECT_EQ(read->GetItem(1)->ReadInt("x", 0), 2);
}

TEST(SerializerProperty, WriteDefaultsFlagStartsTrueAndIsSharedByTheTree)
{
    Property tree;
    const auto root = SerializerProperty::Create(tree);
    const auto child = root->CreateChild("c");
    EXPECT_TRUE(child->WriteDefaultsFlag());
    // The accessor returns a reference, so the root changes the flag by assignment. Child nodes
    // that already exist see the change, and so do nodes created later.
    root->WriteDefaultsFlag() = false;
    EXPECT_FALSE(child->WriteDefaultsFlag());
    EXPECT_FALSE(child->CreateArray("a")->AddItem()->WriteDefaultsFlag());
}

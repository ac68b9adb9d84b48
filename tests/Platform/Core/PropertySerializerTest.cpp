/*
 * Checks the JSON text form of property trees in both directions. A tree covering the awkward
 * shapes must come back equal, compact or pretty, and a general JSON parser must be able to read
 * the same text. Bad input has to raise a property exception and leave the target as it was.
 * Nesting is limited, and strings that are not valid UTF-8 are refused on writing too.
 */
#include "Platform/Core/PropertySerializer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Kelvor;
using Core::Property;
using Core::PropertySerializer;

namespace {

Property SampleTree()
{
    Property tree("root");
    Property& session = tree["DaxenDump"];
    session.SetClassName("typeSession");
    session["ProductID"].SetString("id");
    session["@marker"].SetInt64(1); // a child that looks like one of the text form's markers
    // Must stay apart from the real class name set above. The class takes the key "@class", so
    // this child is written as "@@class".
    session["@class"].SetString("not a class");
    Property& list = session["keyEffectsCollection"];
    list.MakeArray();
    list.AddChild().MakeObject();
    list.AddChild().SetDouble(0.5);
    session["emptyArray"].MakeArray();
    session["emptyObject"].MakeObject();
    // Access alone creates the child; having neither value nor children, it is written as null.
    session["nothing"];
    Property& mixed = session["withValue"];
    // JSON has no node with both a value of its own and children, so this shape needs special
    // handling to survive.
    mixed.SetString("own value");
    mixed["child"].SetBool(false);
    session["dup"].SetInt64(1);
    // AddChild appends a second child of that name, where the subscript would return the first and
    // overwrite its 1.
    session.AddChild("dup").SetInt64(2);
    return tree;
}

} // namespace

TEST(PropertySerializer, TreeReadBackEqualsTreeWritten)
{
    const Property tree = SampleTree();
    for (const bool pretty : {true, false}) {
        std::string text;
        PropertySerializer::Serialize(tree, Core::DataOutputString::Create(&text), pretty);
        Property read("root");
        PropertySerializer::Deserialize(read, Core::DataInputString::Create(&text), pretty);
        EXPECT_EQ(read, tree) << text;
    }
}

TEST(PropertySerializer, TextIsPlainJsonThatOtherToolsRead)
{
    const std::string text = PropertySerializer::ToText(SampleTree(), false);
    const nlohmann::json document = nlohmann::json::parse(text);
    EXPECT_EQ(document["DaxenDump"]["@class"], "typeSession");
    EXPECT_EQ(document["DaxenDump"]["@@class"], "not a class");
    EXPECT_TRUE(document["DaxenDump"]["emptyArray"].is_array());
    EXPECT_TRUE(document["DaxenDump"]["nothing"].is_null());
}

TEST(PropertySerializer, MalformedTextIsRefusedAndTheTargetKept)
{
    // The range cases sit right at the edges: 18446744073709551615 fits an unsigned 64-bit integer
    // but not a signed one, and -9223372036854775809 is one below the signed minimum. The 2000
    // nested arrays are well formed and are refused for their depth alone.
    const std::string cases[] = {
        "",
        "{",
        R"({"a": 1)",
        R"({"a": 1,})",
        R"({"a": 1} trailing)",
        // A zero byte ends no document: what follows it is trailing text too.
        std::string("{\"a\": 1}\0", 9),
        std::string("{\"a\": 1}\0{\"b\": 2}", 17),
        std::string("{\"a\": 1} \0 ", 11),
        std::string("{\"a\": \"x\0y\"}", 13),
        std::string("\0{\"a\": 1}", 9),
        R"(-000000003584226547951598)",
        R"({"a": -000000003584226547951598})",
        R"({"a": 00000000000000000000001})",
        R"({"a": -01})",
        R"({"a": 18446744073709551615})",
        R"({"a": 18446744073709551616})",
        R"({"a": -9223372036854775809})",
        R"({"a": [1, 100000000000000000000000]})",
        R"({"a": {"@double": "1.5"}})",
        R"({"a": {"@double": "nan", "b": 1}})",
        R"({"a": {"@class": 5}})",
        R"({"a": {"@value": [1]}})",
        R"({"a": {"@unknown": 1}})",
        "{\"a\": \"\xff\"}",
        std::string(100000, '['),
        std::string(2000, '[') + std::string(2000, ']'),
    };
    for (const std::string& text : cases) {
        // Filled beforehand so that a partial read would show: a parser that cleared or extended
        // the target before failing would break the comparison below.
        Property target("target");
        target["kept"].SetInt64(7);
        const Property before = target;
        EXPECT_THROW(
            PropertySerializer::Deserialize(target, Core::DataInputString::Create(&text), true),
            Core::PropertyException)
            << text.substr(0, 60);
        EXPECT_EQ(target, before);
    }
}

TEST(PropertySerializer, NestingUpToTheLimitIsRead)
{
    const std::size_t depth = PropertySerializer::MAX_DEPTH - 1;
    const std::string text = std::string(depth, '[') + std::string(depth, ']');
    const Property read = PropertySerializer::FromText(text);
    const Property* node = &read;
    // Counting starts at 1 for the outermost array, and the innermost is empty and ends the loop:
    // "[[]]" gives 2 levels.
    std::size_t levels = 1;
    while (node->GetChildCount() == 1) {
        node = &node->GetChild(0);
        ++levels;
    }
    EXPECT_EQ(levels, depth);
}

TEST(PropertySerializer, InvalidUtf8IsRefusedWhenWritten)
{
    Property tree;
    // The byte e9 opens a three-byte UTF-8 sequence, but the string ends there.
    tree["path"].SetString("caf\xe9");
    EXPECT_THROW(PropertySerializer::ToText(tree, false), Core::PropertyException);
    tree["path"].SetString("\xed\xa0\x80"); // an encoded surrogate half
    EXPECT_THROW(PropertySerializer::ToText(tree, false), Core::PropertyException);
}

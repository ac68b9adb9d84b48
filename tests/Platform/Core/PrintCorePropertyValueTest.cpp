/*
 * Prints one sample tree under several flag settings and compares the whole text, so spacing and
 * line ends are part of what is checked. The sample mixes integers, a double, a boolean, strings,
 * an array and a child with no value.
 */
#include "Platform/Core/PrintCorePropertyValue.h"

#include <gtest/gtest.h>
#include <sstream>

using Kelvor::Core::PrintCorePropertyValue;
using Kelvor::Core::Property;

namespace {

// A statistics record with a nested record and an array, as the engine logs them.
Property Sample()
{
    Property root("GetStatistic");
    root["count"].SetInt64(3);
    root["milliseconds"].SetDouble(1.5);
    Property& inner = root.AddChild("GetStatistic");
    inner["count"].SetInt64(-1);
    inner["standIn"].SetBool(true);
    Property& names = root.AddChild("names");
    names.MakeArray();
    names.AddChild().SetString("blur");
    names.AddChild().SetString("");
    root.AddChild("none");
    return root;
}

std::string Printed(const Property& tree, int indent, bool withName, bool withChildren)
{
    std::ostringstream out;
    PrintCorePropertyValue(out, tree, indent, withName, withChildren);
    return out.str();
}

} // namespace

TEST(PrintCorePropertyValue, LinesFollowTheFlagsAndTheIndent)
{
    struct Case {
        int indent;
        bool withName;
        bool withChildren;
        const char* expected;
    };
    // Each indent level is two spaces, and a negative indent prints like zero. Array elements are
    // named by their index. Without names the nesting still shows through the indent, and a node
    // with no value leaves a line holding only its indent.
    const Case cases[] = {
        {0, true, true,
         "GetStatistic: \n"
         "  count: 3\n"
         "  milliseconds: 1.5\n"
         "  GetStatistic: \n"
         "    count: -1\n"
         "    standIn: true\n"
         "  names: \n"
         "    [0]: \"blur\"\n"
         "    [1]: \"\"\n"
         "  none: \n"},
        {1, true, false, "  GetStatistic: \n"},
        {-3, true, false, "GetStatistic: \n"},
        {0, false, true, "\n  3\n  1.5\n  \n    -1\n    true\n  \n    \"blur\"\n    \"\"\n  \n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Printed(Sample(), c.indent, c.withName, c.withChildren), c.expected)
            << c.indent << c.withName << c.withChildren;
}

/*
 * Prints a property tree depth first, one line per node, from an explicit stack that holds each
 * waiting node with its depth and label. Each round pops a node, writes its indent, label and
 * value, then pushes its children. The stack stores plain pointers into the tree, so the tree must
 * not change during the call.
 */
#include "Platform/Core/PrintCorePropertyValue.h"

#include "Platform/Core/NumberText.h"

#include <ostream>
#include <string>
#include <vector>

namespace Kelvor {
namespace Core {

namespace {

void PrintValue(std::ostream& out, const Property& property)
{
    switch (property.GetType()) {
    case Property::Type::Empty:
        return;
    case Property::Type::String:
        out << '"' << property.GetString() << '"';
        return;
    case Property::Type::Int:
        out << IntegerToText(property.GetInt64());
        return;
    case Property::Type::Double:
        out << DoubleToText(property.GetDouble());
        return;
    case Property::Type::Bool:
        out << (property.GetBool() ? "true" : "false");
        return;
    }
}

std::string LabelOf(const Property& child, std::size_t index)
{
    return child.GetName().empty() ? "[" + std::to_string(index) + "]" : child.GetName();
}

} // namespace

void PrintCorePropertyValue(std::ostream& out, const Property& property, int indent, bool withName,
                            bool withChildren)
{
    struct Pending {
        const Property* node;
        std::size_t depth;
        std::string label;
    };
    // A stack of its own rather than recursion: trees built in code may be deeper than the
    // thread's stack allows.
    std::vector<Pending> pending;
    // The root keeps its bare name, so an unnamed root prints no label rather than an index.
    pending.push_back(
        {&property, indent < 0 ? 0u : static_cast<std::size_t>(indent), property.GetName()});
    while (!pending.empty()) {
        // Moved out before the pop, since the pushes below may reallocate the stack.
        const Pending next = std::move(pending.back());
        pending.pop_back();
        out << std::string(next.depth * 2, ' ');
        if (withName && !next.label.empty())
            out << next.label << ": ";
        PrintValue(out, *next.node);
        out << '\n';
        if (!withChildren)
            continue;
        // Pushed last to first, so the first child is popped next and its whole subtree prints
        // before its siblings.
        for (std::size_t i = next.node->GetChildCount(); i-- > 0;) {
            const Property& child = next.node->GetChild(i);
            pending.push_back({&child, next.depth + 1, LabelOf(child, i)});
        }
    }
}

} // namespace Core
} // namespace Kelvor

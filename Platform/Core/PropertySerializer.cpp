/*
 * Turns a Property tree into JSON text and back, keeping what plain JSON has no place for under
 * keys that start with '@'. Going out, TextWriter walks the tree recursively and appends to one
 * growing buffer. Coming in, the nlohmann SAX parser reports values, keys and brackets to
 * TreeBuilder, which fills nodes directly and tracks open containers on its own stack. A callback
 * that returns false stops the parse, and Parse raises the first recorded reason as a
 * PropertyException. Writer and reader share the marker keys and escaping rule, so they must
 * change together.
 */
#include "Platform/Core/PropertySerializer.h"

#include "Platform/Core/NumberText.h"
#include "Platform/Core/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace Kelvor {
namespace Core {

namespace {

// A child's own name that starts with '@' gets a second one, so a child called "@class" is written
// as "@@class" and cannot be taken for the marker.
const char* const CLASS_KEY = "@class";
const char* const VALUE_KEY = "@value";
const char* const DOUBLE_KEY = "@double";

[[noreturn]] void Fail(const std::string& message)
{
    BOOST_THROW_EXCEPTION(AddStack(PropertyException(message)));
}

// The text as it is written: appends are plain copies into room made ahead, with no call into
// the string for each character.
class TextBuffer {
public:
    // Cuts off the spare room first. m_size is not reset, so this must be the last use of the
    // buffer.
    std::string Take()
    {
        m_text.resize(m_size);
        return std::move(m_text);
    }
    std::size_t size() const { return m_size; }
    bool HasAnyOf(std::size_t from, char a, char b) const
    {
        for (std::size_t i = from; i < m_size; ++i)
            if (m_text[i] == a || m_text[i] == b)
                return true;
        return false;
    }

    TextBuffer& operator+=(char c)
    {
        *Room(1) = c;
        return *this;
    }
    TextBuffer& operator+=(const char* text) { return Append(text, std::strlen(text)); }
    TextBuffer& operator+=(const std::string& text) { return Append(text.data(), text.size()); }
    // The source must not point into this buffer: Room may reallocate it before the bytes are
    // copied.
    TextBuffer& Append(const char* text, std::size_t size)
    {
        if (size > 0)
            std::memcpy(Room(size), text, size);
        return *this;
    }
    TextBuffer& Append(std::size_t count, char c)
    {
        if (count > 0)
            std::memset(Room(count), c, count);
        return *this;
    }

private:
    // Counts the bytes as written at once, so the caller must fill them all. The pointer holds
    // only until the next call, which may reallocate.
    char* Room(std::size_t size)
    {
        // Grows to double the size, or to the need plus 4096 if that is more: the first single
        // character makes 4097 bytes, and one more after those are full makes 8194.
        if (m_text.size() - m_size < size)
            m_text.resize(std::max(m_text.size() * 2, m_size + size + INITIAL_BYTES));
        char* const at = &m_text[m_size];
        m_size += size;
        return at;
    }

    static constexpr std::size_t INITIAL_BYTES = 4096;
    // The length of m_text is the room made so far; only its first m_size bytes are text.
    std::string m_text;
    std::size_t m_size = 0;
};

class TextWriter {
public:
    explicit TextWriter(bool pretty) : m_pretty(pretty) {}

    std::string Take() { return m_text.Take(); }

    void WriteNode(const Property& node, std::size_t depth)
    {
        if (node.IsArray())
            WriteArray(node, depth);
        else if (node.IsObject())
            WriteObject(node, depth);
        else
            WriteScalar(node);
    }

private:
    void WriteArray(const Property& node, std::size_t depth)
    {
        if (node.HasValue())
            Fail("array '" + node.GetName() + "' holds a value, which the text form cannot keep");
        m_text += '[';
        for (std::size_t i = 0; i < node.GetChildCount(); ++i) {
            if (i > 0)
                m_text += ',';
            NewLine(depth + 1);
            WriteNode(node.GetChild(i), depth + 1);
        }
        if (node.GetChildCount() > 0)
            NewLine(depth);
        m_text += ']';
    }

    void WriteObject(const Property& node, std::size_t depth)
    {
        m_text += '{';
        bool first = true;
        // Writes what stands before a member's value. The class name, the value and the children
        // share one first flag, so the commas come out right whichever of them is absent.
        const auto beginMember = [&](const std::string& key) {
            if (!first)
                m_text += ',';
            first = false;
            NewLine(depth + 1);
            WriteString(key);
            m_text += m_pretty ? ": " : ":";
        };
        if (!node.GetClassName().empty()) {
            beginMember(CLASS_KEY);
            WriteString(node.GetClassName());
        }
        if (node.HasValue()) {
            beginMember(VALUE_KEY);
            WriteScalar(node);
        }
        for (std::size_t i = 0; i < node.GetChildCount(); ++i) {
            const Property& child = node.GetChild(i);
            const std::string& name = child.GetName();
            if (!name.empty() && name[0] == '@')
                beginMember("@" + name);
            else
                beginMember(name);
            WriteNode(child, depth + 1);
        }
        if (!first)
            NewLine(depth);
        m_text += '}';
    }

    void WriteScalar(const Property& node)
    {
        switch (node.GetType()) {
        case Property::Type::Empty:
            m_text += "null";
            break;
        case Property::Type::String:
            WriteString(node.GetString());
            break;
        case Property::Type::Int:
            AppendNumber(node.GetInt64());
            break;
        case Property::Type::Bool:
            m_text += node.GetBool() ? "true" : "false";
            break;
        case Property::Type::Double:
            WriteDouble(node.GetDouble());
            break;
        }
    }

    void WriteDouble(double value)
    {
        // JSON numbers cannot express NaN or infinity, so these become a one-member object such as
        // {"@double":"inf"}, which end_object turns back into a double.
        if (!std::isfinite(value)) {
            m_text += "{\"";
            m_text += DOUBLE_KEY;
            m_text += "\":\"" + DoubleToText(value) + "\"}";
            return;
        }
        // Marks where this number begins, so a '.' or 'e' earlier in the text does not count. 3.0
        // comes out as "3" and gets ".0"; 1e30 comes out as "1e+30" and stays.
        const std::size_t start = m_text.size();
        AppendNumber(value);
        // Keep the type: a double without a fraction or exponent would read back as an integer.
        if (!m_text.HasAnyOf(start, '.', 'e'))
            m_text += ".0";
    }

    // The shortest text that reads back to the same value, as NumberText writes it, straight
    // into the text.
    template <class Number>
    void AppendNumber(Number value)
    {
        // The longest results are 20 characters for a 64-bit integer and 24 for a double, so the
        // conversion cannot run out of room.
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        m_text.Append(buffer, static_cast<std::size_t>(written.ptr - buffer));
    }

    void WriteString(const std::string& value)
    {
        static const char hex[] = "0123456789abcdef";
        m_text += '"';
        for (std::size_t i = 0; i < value.size();) {
            // Copy the run of characters that need no escape in one step.
            std::size_t end = i;
            while (end < value.size()) {
                const unsigned char c = static_cast<unsigned char>(value[end]);
                if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
                    break;
                ++end;
            }
            m_text.Append(value.data() + i, end - i);
            i = end;
            if (i == value.size())
                break;
            const unsigned char c = static_cast<unsigned char>(value[i]);
            if (c >= 0x80) {
                // Text beyond ASCII goes out as its own bytes, not as escapes, so each sequence is
                // checked here; a length of 0 means it is invalid.
                const std::size_t length = Utf8SequenceLength(value, i);
                if (length == 0)
                    Fail("text is not valid UTF-8 at byte " + std::to_string(i));
                m_text.Append(value.data() + i, length);
                i += length;
                continue;
            }
            switch (c) {
            case '"':
                m_text += "\\\"";
                break;
            case '\\':
                m_text += "\\\\";
                break;
            case '\n':
                m_text += "\\n";
                break;
            case '\r':
                m_text += "\\r";
                break;
            case '\t':
                m_text += "\\t";
                break;
            case '\b':
                m_text += "\\b";
                break;
            case '\f':
                m_text += "\\f";
                break;
            default:
                if (c < 0x20) {
                    m_text += "\\u00";
                    m_text += hex[c >> 4];
                    m_text += hex[c & 0x0F];
                } else {
                    m_text += static_cast<char>(c);
                }
            }
            ++i;
        }
        m_text += '"';
    }

    void NewLine(std::size_t depth)
    {
        if (!m_pretty)
            return;
        m_text += '\n';
        m_text.Append(depth * 2, ' ');
    }

    bool m_pretty;
    TextBuffer m_text;
};

// Builds a tree straight from the parser's events: no intermediate document, and nesting is
// bounded here rather than by the stack.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    // Fills root in place, so root must outlive the builder and is left partly filled when the
    // text is refused.
    explicit TreeBuilder(Property& root) : m_root(root) {}

    const std::string& Error() const { return m_error; }

    bool null() override
    {
        // A null still opens its node, so the array element or named member exists, only without a
        // value.
        return Scalar([](Property&) {});
    }
    bool boolean(bool value) override
    {
        return Scalar([value](Property& node) { node.SetBool(value); });
    }
    bool number_integer(number_integer_t value) override
    {
        return Scalar([value](Property& node) { node.SetInt64(value); });
    }
    // The parser reports non-negative integers here and negative ones to number_integer.
    // 9223372036854775807 is the largest accepted; one more is refused, as it would not survive
    // the cast.
    bool number_unsigned(number_unsigned_t value) override
    {
        if (value > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
            return Refuse("integer " + std::to_string(value) + " is outside the 64-bit range");
        return Scalar([value](Property& node) { node.SetInt64(static_cast<std::int64_t>(value)); });
    }
    bool number_float(number_float_t value, const string_t& text) override
    {
        // The parser hands integers beyond 64 bits over as doubles; they are refused, not
        // rounded to the nearest double and then clamped to a limit.
        if (text.find_first_of(".eE") == string_t::npos)
            return Refuse("integer " + text + " is outside the 64-bit range");
        return Scalar([value](Property& node) { node.SetDouble(value); });
    }
    bool string(string_t& value) override
    {
        // Strings for "@class" and "@double" are taken here, before Scalar, because Open refuses a
        // value for either marker.
        if (!m_frames.empty()) {
            Frame& frame = m_frames.back();
            if (frame.member == Member::ClassName) {
                frame.node->SetClassName(std::move(value));
                frame.member = Member::Child;
                return true;
            }
            if (frame.member == Member::NonFinite) {
                const auto parsed = TextToDouble(value);
                if (!parsed || std::isfinite(*parsed))
                    return Refuse("\"@double\" holds \"" + value + "\"");
                frame.nonFinite = *parsed;
                frame.member = Member::Child;
                return true;
            }
        }
        return Scalar([&value](Property& node) { node.SetString(std::move(value)); });
    }
    bool binary(binary_t&) override { return Refuse("binary values are not part of the text"); }

    bool start_object(std::size_t) override
    {
        Property* node = Open(true);
        if (!node)
            return false;
        node->MakeObject();
        m_frames.push_back(Frame{node, false, Member::Child, {}, std::nullopt});
        return true;
    }
    // Sorts a key into marker or child name. A plain name leaves member untouched, which works
    // because taking a marker's value sets it back to Child.
    bool key(string_t& name) override
    {
        Frame& frame = m_frames.back();
        if (frame.nonFinite)
            return Refuse("\"@double\" must stand alone");
        // The test for "@@" must come before the one for a single '@': "@@id" names the child
        // "@id", while "@id" or a lone "@" is an unknown marker.
        if (name == CLASS_KEY)
            frame.member = Member::ClassName;
        else if (name == VALUE_KEY)
            frame.member = Member::Value;
        else if (name == DOUBLE_KEY)
            frame.member = frame.node->GetChildCount() == 0 && !frame.node->HasValue()
                               ? Member::NonFinite
                               : Member::Misplaced;
        else if (name.size() > 1 && name[0] == '@' && name[1] == '@')
            frame.key = name.substr(1);
        else if (!name.empty() && name[0] == '@')
            return Refuse("unknown marker \"" + name + "\"");
        else
            frame.key = std::move(name);
        // Reached when a child or a value came before "@double", as in {"a":1,"@double":"nan"}.
        if (frame.member == Member::Misplaced)
            return Refuse("\"@double\" must stand alone");
        return true;
    }
    bool end_object() override
    {
        Frame frame = m_frames.back();
        m_frames.pop_back();
        // start_object made this node an object before "@double" was seen, so it is cleared and
        // then filled as a plain double.
        if (frame.nonFinite) {
            frame.node->Clear();
            frame.node->SetDouble(*frame.nonFinite);
        }
        return true;
    }
    bool start_array(std::size_t) override
    {
        Property* node = Open(true);
        if (!node)
            return false;
        node->MakeArray();
        m_frames.push_back(Frame{node, true, Member::Child, {}, std::nullopt});
        return true;
    }
    bool end_array() override
    {
        m_frames.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override
    {
        if (m_error.empty())
            m_error = "malformed text at byte " + std::to_string(position) + ": " + error.what();
        return false;
    }

private:
    // What the next value in the innermost container is for. Child is the resting state and the
    // only one an array frame has.
    enum class Member : std::uint8_t { Child, ClassName, Value, NonFinite, Misplaced };

    // One open container. Only the innermost one gains children, so a parent adds nothing while a
    // frame still points to one of its children.
    struct Frame {
        Property* node;
        bool isArray;
        Member member;
        std::string key;
        std::optional<double> nonFinite;
    };

    // The node that the next value fills: the root, an array element or a named member.
    Property* Open(bool container)
    {
        // A scalar needs a free level too: with the limit of 512, a number inside 511 brackets is
        // read, and the same number inside 512 is refused.
        if (m_frames.size() >= PropertySerializer::MAX_DEPTH) {
            Refuse("nesting deeper than " + std::to_string(PropertySerializer::MAX_DEPTH));
            return nullptr;
        }
        if (m_frames.empty()) {
            if (m_rootFilled) {
                Refuse("text holds more than one value");
                return nullptr;
            }
            m_rootFilled = true;
            return &m_root;
        }
        Frame& frame = m_frames.back();
        if (frame.isArray)
            return &frame.node->AddChild();
        // The value belongs to the object itself, so its own node is returned and no child is
        // added.
        if (frame.member == Member::Value) {
            frame.member = Member::Child;
            if (container) {
                Refuse("\"@value\" holds a container");
                return nullptr;
            }
            return frame.node;
        }
        // string() has already dealt with well-formed "@class" and "@double" members, so this
        // catches the others, such as "@class":5.
        if (frame.member != Member::Child) {
            Refuse("a marker holds a value of the wrong type");
            return nullptr;
        }
        return &frame.node->AddChild(std::move(frame.key));
    }

    // The shared path of plain values: fill runs only once Open has found a node, and when it
    // finds none the reason is already recorded.
    template <class Fill>
    bool Scalar(Fill fill)
    {
        Property* node = Open(false);
        if (!node)
            return false;
        fill(*node);
        return true;
    }

    // Keeps the first reason, which is the one reported, and returns false for the callback to
    // pass on to the parser.
    bool Refuse(const std::string& message)
    {
        if (m_error.empty())
            m_error = message;
        return false;
    }

    Property& m_root;
    std::vector<Frame> m_frames;
    bool m_rootFilled = false;
    std::string m_error;
};

} // namespace

std::string PropertySerializer::ToText(const Property& tree, bool pretty)
{
    TextWriter writer(pretty);
    writer.WriteNode(tree, 0);
    std::string text = writer.Take();
    if (pretty)
        text += '\n';
    return text;
}

namespace {

// tree may be half filled when this throws, so both callers pass a fresh one and give it up on
// failure.
void Parse(const std::string& text, Property& tree)
{
    // The parser takes a zero byte for the end of the input and would never look past it; no
    // document holds one (inside strings it must be escaped), so it is refused wherever it is.
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos)
        Fail("malformed text at byte " + std::to_string(zero) + ": a zero byte");
    TreeBuilder builder(tree);
    // False comes back both for malformed JSON and for a value the builder refused. Strict mode
    // also rejects a second value after the first, as in "1 2".
    const bool parsed =
        nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json,
                                  /*strict=*/true);
    if (!parsed)
        Fail(builder.Error().empty() ? "malformed text" : builder.Error());
}

} // namespace

Property PropertySerializer::FromText(const std::string& text)
{
    Property tree;
    Parse(text, tree);
    return tree;
}

void PropertySerializer::Serialize(const Property& tree, const SP<IDataOutput>& output, bool pretty)
{
    if (!output)
        Fail("PropertySerializer::Serialize: no output");
    // The whole text is built before the first byte goes out, so a tree that ToText refuses leaves
    // the output untouched.
    const std::string text = ToText(tree, pretty);
    WriteAll(*output, text.data(), text.size());
    output->Flush();
}

// The layout flag is ignored, since blanks between JSON tokens carry no meaning.
void PropertySerializer::Deserialize(Property& tree, const SP<IDataInput>& input, bool)
{
    if (!input)
        Fail("PropertySerializer::Deserialize: no input");
    // Read into a fresh tree and swap it in whole, so a failed read changes nothing.
    Property parsed(tree.GetName());
    Parse(ReadAll(*input), parsed);
    tree = std::move(parsed);
}

} // namespace Core
} // namespace Kelvor

/*
 * Keeps image metadata in a property tree of three levels, kind, block and tag, and converts it to
 * and from a text form with length-prefixed fields. The setters and the reader both store through
 * one helper, which gives each tag a text node and, if there is a raw value, a type and a bytes
 * node; the writer and the getters count on that layout. Reading builds a separate tree and
 * replaces the held one only when the whole text was good. Clearing removes nodes and then prunes
 * what it emptied.
 */
#include "Platform/Proc/ImageMetadata.h"

#include "Platform/Core/NumberText.h"

#include <stdexcept>

namespace Kelvor {
namespace Proc {

const std::string IImageMetadata::EXIF = "Exif";
const std::string IImageMetadata::COMMENT = "Comment";
const std::string IImageMetadata::IPTC = "Iptc";
const std::string IImageMetadata::XMP = "Xmp";
const std::string IImageMetadata::XMP_PACKET = "XmpPacket";
const std::string IImageMetadata::ICC_PROFILE = "IccProfile";
const std::string IImageMetadata::BASE_INFO = "BaseInfo";
const std::string IImageMetadata::BASE_INFO_MAIN = "Main";
const std::string IImageMetadata::BLOCK_IMAGE = "Image";
const std::string IImageMetadata::TAG_XRESOLUTION = "XResolution";
const std::string IImageMetadata::TAG_YRESOLUTION = "YResolution";
const std::string IImageMetadata::TAG_RESOLUTION_UOM = "ResolutionUnit";
const std::string IImageMetadata::TAG_COMPRESSION = "Compression";
// These three name the nodes under a tag and stay inside the tree: the text form tells its fields
// apart by position, not by these names.
const std::string IImageMetadata::TEXT_VALUE = "text";
const std::string IImageMetadata::RAW_TYPE = "rawType";
const std::string IImageMetadata::RAW_BYTES = "rawBytes";
const std::string IImageMetadata::VAL_RESOLUTION_UOM_PPI = "2";

namespace {

// The text form: a header line "imageMetadata <version> <entry count>", then one line per
// value, "<n>:<kind> <n>:<block> <n>:<tag> <n>:<value>", where each n is the byte length of
// the field after it. The lengths let any byte, a newline included, stand in a field. Version 2
// adds two fields to each line, " <n>:<raw type> <n>:<raw bytes>", the type in decimal and
// both empty for a value without a raw one; it is written only when some value has one, so
// metadata without raw values keeps the form of version 1.
const std::string FORMAT_NAME = "imageMetadata";
constexpr std::uint64_t FORMAT_VERSION = 1;
constexpr std::uint64_t FORMAT_VERSION_RAW = 2;
// The shortest entry: four empty fields, three blanks and the newline; two fields and two
// blanks more with raw values.
constexpr std::uint64_t MIN_ENTRY_SIZE = 12;
// An empty field is the two bytes "0:", so four of them and four separators make 12, and six of
// them and six separators make 18.
constexpr std::uint64_t MIN_ENTRY_SIZE_RAW = 18;
// The largest 64-bit value, 18446744073709551615, has 20 digits; the cap also keeps a long run of
// digits from growing the string without end.
constexpr std::size_t MAX_NUMBER_DIGITS = 20;

// Being noreturn, it lets callers use an optional right after the check that throws for an empty
// one.
[[noreturn]] void ThrowMalformed(const std::string& reason)
{
    BOOST_THROW_EXCEPTION(AddStack(ImageMetadataException("malformed image metadata: " + reason)));
}

// Runs before the tree is touched, so a refused call changes nothing. Only the kind must be
// non-empty; block and tag may be empty here.
void CheckKind(const std::string& kind)
{
    if (kind.empty())
        BOOST_THROW_EXCEPTION(AddStack(std::invalid_argument("image metadata: empty kind")));
}

// Replaces the tag's node whole, so a raw value set before does not outlive its text.
void SetIn(Core::Property& tree, const std::string& kind, const std::string& block,
           const std::string& tag, const std::string& value,
           const std::optional<IImageMetadata::RawValue>& raw = std::nullopt)
{
    Core::Property& node = tree[kind][block][tag];
    node.Clear();
    node[IImageMetadata::TEXT_VALUE].SetString(value);
    // Both raw nodes are written together, even for empty bytes, so RawOf can take the lack of
    // either as no raw value.
    if (raw) {
        node[IImageMetadata::RAW_TYPE].SetInt64(raw->type);
        node[IImageMetadata::RAW_BYTES].SetString(raw->bytes);
    }
}

std::optional<IImageMetadata::RawValue> RawOf(const Core::Property& tagNode)
{
    const Core::Property* type = tagNode.Find(IImageMetadata::RAW_TYPE);
    const Core::Property* bytes = tagNode.Find(IImageMetadata::RAW_BYTES);
    if (!type || !bytes)
        return std::nullopt;
    return IImageMetadata::RawValue{static_cast<std::uint16_t>(type->GetInt64()),
                                    bytes->GetString()};
}

// The length counts the field's bytes but not the separator: "Exif" with a blank becomes "4:Exif
// ". TextReader::Field is the counterpart and must be given the same end character.
void AppendField(std::string& text, const std::string& field, char end)
{
    text += Core::UnsignedToText(field.size());
    text += ':';
    text += field;
    text += end;
}

// Reads the text form field by field, checking each length against the bytes left.
class TextReader {
public:
    explicit TextReader(Core::IDataInput& input) : m_input(input) {}

    // Gives one byte or throws, so the loops in Expect and Number end on a text that is cut short.
    char Byte()
    {
        char byte = 0;
        if (m_input.Read(&byte, 1) != 1)
            ThrowMalformed("the text ends early");
        return byte;
    }

    void Expect(const std::string& literal)
    {
        for (const char wanted : literal)
            if (Byte() != wanted)
                ThrowMalformed("expected '" + literal + "'");
    }

    // Decimal digits up to end.
    std::uint64_t Number(char end)
    {
        std::string digits;
        for (char byte = Byte(); byte != end; byte = Byte()) {
            // The size is tested before the digit is added, so a twentieth digit is accepted and a
            // twenty-first refused. Signs and blanks fail as well.
            if (byte < '0' || byte > '9' || digits.size() == MAX_NUMBER_DIGITS)
                ThrowMalformed("a length or count is not a number");
            digits += byte;
        }
        const std::optional<std::uint64_t> number = Core::TextToUnsigned(digits);
        if (!number)
            ThrowMalformed("a length or count is not a number");
        return *number;
    }

    // A position at or past the end gives 0; the bare unsigned subtraction would wrap to a huge
    // count and defeat the checks built on it.
    std::uint64_t Left() const
    {
        const std::uint64_t position = m_input.GetPosition();
        const std::uint64_t size = m_input.GetSize();
        return position < size ? size - position : 0;
    }

    std::string Field(char end)
    {
        const std::uint64_t size = Number(':');
        // Checked before the string is allocated, so a wrong length cannot ask for more memory
        // than the input has bytes.
        if (size > Left())
            ThrowMalformed("a field is longer than the text left");
        std::string field(static_cast<std::size_t>(size), '\0');
        if (size > 0 && m_input.Read(field.data(), field.size()) != field.size())
            ThrowMalformed("the text ends early");
        // The separator lies outside the counted length, so a length that is off by a few bytes
        // usually shows up here instead of shifting the fields after it.
        if (Byte() != end)
            ThrowMalformed("a field is not followed by its separator");
        return field;
    }

private:
    Core::IDataInput& m_input;
};

// The two raw fields of an entry: both empty for none, else a type of at most 16 bits.
std::optional<IImageMetadata::RawValue> ReadRaw(TextReader& reader)
{
    // Both fields are read before either is judged, which leaves the reader at the start of the
    // next entry whether or not there is a raw value.
    const std::string type = reader.Field(' ');
    const std::string bytes = reader.Field('\n');
    if (type.empty() && bytes.empty())
        return std::nullopt;
    const std::optional<std::uint64_t> number = Core::TextToUnsigned(type);
    // The bound comes before the cast, which would otherwise drop high bits: 65535 passes, while
    // 65536 would turn into 0.
    if (!number || *number > 0xFFFF)
        ThrowMalformed("a raw type is not a number of 16 bits");
    return IImageMetadata::RawValue{static_cast<std::uint16_t>(*number), bytes};
}

Core::Property ReadTree(Core::IDataInput& input)
{
    TextReader reader(input);
    reader.Expect(FORMAT_NAME + " ");
    // The version has to be known first, as it decides the number of fields in an entry and which
    // separator follows the value.
    const std::uint64_t version = reader.Number(' ');
    if (version != FORMAT_VERSION && version != FORMAT_VERSION_RAW)
        ThrowMalformed("version " + Core::UnsignedToText(version) + " is not supported");
    const bool withRaw = version == FORMAT_VERSION_RAW;
    const std::uint64_t count = reader.Number('\n');
    // Dividing avoids the overflow that multiplying a huge count could cause. With 30 bytes left,
    // version 1 allows 30 / 12 = 2 entries and version 2 allows 30 / 18 = 1.
    if (count > reader.Left() / (withRaw ? MIN_ENTRY_SIZE_RAW : MIN_ENTRY_SIZE))
        ThrowMalformed("more entries announced than the text can hold");
    Core::Property tree;
    for (std::uint64_t entry = 0; entry < count; ++entry) {
        const std::string kind = reader.Field(' ');
        const std::string block = reader.Field(' ');
        const std::string tag = reader.Field(' ');
        const std::string value = reader.Field(withRaw ? ' ' : '\n');
        std::optional<IImageMetadata::RawValue> raw;
        if (withRaw)
            raw = ReadRaw(reader);
        if (kind.empty())
            ThrowMalformed("an entry has an empty kind");
        // An entry that repeats an earlier kind, block and tag replaces it, raw value included.
        // Bytes after the last counted entry are left unread.
        SetIn(tree, kind, block, tag, value, raw);
    }
    return tree;
}

// Every value enters the tree through SetIn, at a depth of exactly three names. ForEachValue,
// FindTag and Prune rely on that depth, so a new way of storing must keep it.
class ImageMetadataImpl : public IImageMetadata, public RefCountImpl {
public:
    SP<IImageMetadata> Clone() const override
    {
        const SP<ImageMetadataImpl> copy = MakeSP<ImageMetadataImpl>();
        copy->m_tree = m_tree;
        return copy;
    }

    Core::Property GetTree() const override { return m_tree; }

    void SetValue(const std::string& kind, const std::string& block, const std::string& tag,
                  const std::string& value) override
    {
        CheckKind(kind);
        SetIn(m_tree, kind, block, tag, value);
    }

    void SetValue(const std::string& kind, const std::string& block, const std::string& tag,
                  const std::string& value, const RawValue& raw) override
    {
        CheckKind(kind);
        SetIn(m_tree, kind, block, tag, value, raw);
    }

    // Empty when the kind, block or tag is missing; a tag set to an empty text gives an empty
    // string instead.
    std::optional<std::string> GetValue(const std::string& kind, const std::string& block,
                                        const std::string& tag) const override
    {
        const Core::Property* node = FindTag(kind, block, tag);
        if (node)
            node = node->Find(TEXT_VALUE);
        if (!node)
            return std::nullopt;
        return node->GetString();
    }

    std::optional<RawValue> GetRawValue(const std::string& kind, const std::string& block,
                                        const std::string& tag) const override
    {
        const Core::Property* node = FindTag(kind, block, tag);
        return node ? RawOf(*node) : std::nullopt;
    }

    // The tag and the keys form one list, and an empty tag adds nothing to it. Without names, the
    // whole kind goes, or just the given block. With names and an empty block, they go from every
    // block of the kind: kind "Exif", tag "XResolution" and key "YResolution" remove both tags
    // throughout "Exif".
    void Clear(const std::string& kind, const std::string& block, const std::string& tag,
               const std::vector<std::string>& keys) override
    {
        CheckKind(kind);
        Core::Property* kindNode = m_tree.Find(kind);
        if (!kindNode)
            return;
        std::vector<std::string> tags = keys;
        if (!tag.empty())
            tags.push_back(tag);
        // After this removal kindNode must not be used again, since its node is gone; Prune starts
        // over from the root.
        if (tags.empty() && block.empty())
            m_tree.RemoveChildren(kind);
        else if (tags.empty())
            kindNode->RemoveChildren(block);
        else
            RemoveTags(*kindNode, block, tags);
        Prune();
    }

    void WriteTo(const SP<Core::IDataOutput>& output) const override
    {
        // A first pass settles the version, because the header and every line depend on it: a
        // single raw value gives all entries the two extra fields.
        bool withRaw = false;
        ForEachValue([&](const std::string&, const std::string&, const std::string&,
                         const Core::Property& tagNode) { withRaw = withRaw || RawOf(tagNode); });
        // The entries are collected before anything is output, since the header that precedes them
        // needs their count. Two values without raw data give the header "imageMetadata 1 2".
        std::string text;
        std::uint64_t count = 0;
        ForEachValue([&](const std::string& kind, const std::string& block, const std::string& tag,
                         const Core::Property& tagNode) {
            AppendField(text, kind, ' ');
            AppendField(text, block, ' ');
            AppendField(text, tag, ' ');
            // SetIn gives every tag its value node.
            AppendField(text, tagNode.Find(TEXT_VALUE)->GetString(), withRaw ? ' ' : '\n');
            if (withRaw) {
                const std::optional<RawValue> raw = RawOf(tagNode);
                // A raw value of type 0 without bytes is written as "1:0 0:", which stays distinct
                // from the "0: 0:" of no raw value.
                AppendField(text, raw ? Core::UnsignedToText(raw->type) : std::string(), ' ');
                AppendField(text, raw ? raw->bytes : std::string(), '\n');
            }
            ++count;
        });
        const std::string header =
            FORMAT_NAME + " " +
            Core::UnsignedToText(withRaw ? FORMAT_VERSION_RAW : FORMAT_VERSION) + " " +
            Core::UnsignedToText(count) + "\n";
        Core::WriteAll(*output, header.data(), header.size());
        Core::WriteAll(*output, text.data(), text.size());
    }

    void ReadFrom(const SP<Core::IDataInput>& input) override
    {
        // The assignment happens only after ReadTree has returned, so a failed read leaves the
        // held metadata as it was; the input goes back to where it stood, and the caller gets the
        // original exception.
        const std::uint64_t start = input->GetPosition();
        try {
            m_tree = ReadTree(*input);
        } catch (...) {
            input->SetPosition(start);
            throw;
        }
    }

private:
    // Visits the tags in the tree's child order, which is thus the order of the written entries.
    // The visitor gets references into the tree and must not outlive them.
    template <class Visit>
    void ForEachValue(const Visit& visit) const
    {
        for (std::size_t k = 0; k < m_tree.GetChildCount(); ++k) {
            const Core::Property& kindNode = m_tree.GetChild(k);
            for (std::size_t b = 0; b < kindNode.GetChildCount(); ++b) {
                const Core::Property& blockNode = kindNode.GetChild(b);
                for (std::size_t t = 0; t < blockNode.GetChildCount(); ++t) {
                    const Core::Property& tagNode = blockNode.GetChild(t);
                    visit(kindNode.GetName(), blockNode.GetName(), tagNode.GetName(), tagNode);
                }
            }
        }
    }

    const Core::Property* FindTag(const std::string& kind, const std::string& block,
                                  const std::string& tag) const
    {
        const Core::Property* node = m_tree.Find(kind);
        // Once a level is missing, the pointer stays null through the remaining names.
        for (const std::string* name : {&block, &tag})
            if (node)
                node = node->Find(*name);
        return node;
    }

    static void RemoveTags(Core::Property& kindNode, const std::string& block,
                           const std::vector<std::string>& tags)
    {
        // Blocks left without tags stay in place here, so the index remains valid; Prune drops
        // them afterwards.
        for (std::size_t b = 0; b < kindNode.GetChildCount(); ++b) {
            Core::Property& blockNode = kindNode.GetChild(b);
            if (block.empty() || blockNode.GetName() == block)
                for (const std::string& name : tags)
                    blockNode.RemoveChildren(name);
        }
    }

    // Drops blocks without tags and kinds without blocks, so the tree shows only what is set.
    void Prune()
    {
        // Names are gathered first and removed after each loop, because removing a child during
        // the walk would shift the indices. Blocks go before their kind is tested, so a kind whose
        // last block was just dropped counts as empty too.
        std::vector<std::string> emptyKinds;
        for (std::size_t k = 0; k < m_tree.GetChildCount(); ++k) {
            Core::Property& kindNode = m_tree.GetChild(k);
            std::vector<std::string> emptyBlocks;
            for (std::size_t b = 0; b < kindNode.GetChildCount(); ++b)
                if (kindNode.GetChild(b).GetChildCount() == 0)
                    emptyBlocks.push_back(kindNode.GetChild(b).GetName());
            for (const std::string& name : emptyBlocks)
                kindNode.RemoveChildren(name);
            if (kindNode.GetChildCount() == 0)
                emptyKinds.push_back(kindNode.GetName());
        }
        for (const std::string& name : emptyKinds)
            m_tree.RemoveChildren(name);
        // Back to the state of a new object, so that emptied metadata equals empty metadata.
        if (m_tree.GetChildCount() == 0)
            m_tree.Clear();
    }

    Core::Property m_tree;
};

} // namespace

SP<IImageMetadata> ImageMetadata::Create()
{
    return MakeSP<ImageMetadataImpl>();
}

} // namespace Proc
} // namespace Kelvor

/*
 * Keeps the image metadata and the format settings of a record, and converts both to and from
 * their stored form. Metadata travels as text: valid UTF-8 is stored directly and other bytes go
 * through base64, and reading tries the base64 key first. Format settings are stored as an array
 * whose elements are re-created by class name. The metadata object belongs to one record and is
 * cloned on copy, while format settings entries are shared between copies.
 */
#include "Applications/Daxen/CoreSettings/MetadataSettings.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Core/Utf8.h"
#include "Platform/Quessa/StringUtil.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Kelvor {
namespace Daxen {

namespace {

const std::string IMAGE_METADATA = "imageMetadata";
// The session text holds UTF-8 only, while metadata values (ICC profiles, maker notes) may be
// any bytes. Such metadata text is stored here in base64, with IMAGE_METADATA left empty so a
// reader that knows only IMAGE_METADATA sees empty metadata rather than failing.
const std::string IMAGE_METADATA_BASE64 = "imageMetadataBase64";

// The position of a digit is its value. The encoder indexes this table and the decoder builds its
// reverse from it, so the order must not change.
const char BASE64_DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Turns each group of three bytes into four digits and pads the last group with '='. For example,
// "Ma" gives the 24-bit group 0x4D6100 and the text "TWE=".
std::string ToBase64(const std::string& bytes)
{
    std::string text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        // Missing bytes count as zero. The cast to unsigned char stops a byte of 0x80 or more from
        // being sign-extended over the bytes already in the group.
        for (std::size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // A group of count bytes needs count + 1 digits, hence <=: one byte gives two digits and
        // two '='.
        for (std::size_t k = 0; k < 4; ++k)
            text += k <= count ? BASE64_DIGITS[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return text;
}

[[noreturn]] void FailBase64()
{
    DAXEN_THROW(DaxenException("stored '" + IMAGE_METADATA_BASE64 + "' is not base64"));
}

// Strict: whole groups of four, padding only at the end, unused bits zero.
std::string FromBase64(const std::string& text)
{
    // One entry for each possible byte, with -1 for those that are not digits. '=' is among them,
    // so padding in a wrong place is refused by the same lookup.
    std::array<int, 256> values;
    values.fill(-1);
    for (int v = 0; v < 64; ++v)
        values[static_cast<unsigned char>(BASE64_DIGITS[v])] = v;
    // Empty text passes this test, skips the loop and decodes to no bytes.
    if (text.size() % 4 != 0)
        FailBase64();
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Only the last group can have padding: "TWE=" gives 1 and "TQ==" gives 2. A '=' in third
        // place followed by a digit gives 0 and then fails the digit lookup.
        const std::size_t padding = !last ? 0 : text[i + 3] != '=' ? 0 : text[i + 2] != '=' ? 1 : 2;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int value = k < 4 - padding ? values[static_cast<unsigned char>(text[i + k])] : 0;
            if (value < 0)
                FailBase64();
            group = group << 6 | static_cast<std::uint32_t>(value);
        }
        // The bits below the last real byte must be zero, so each byte string has a single
        // accepted text: "TWE=" passes, while "TWF=" leaves 0x40 in the low byte and is refused.
        if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0))
            FailBase64();
        for (std::size_t k = 0; k < 3 - padding; ++k)
            bytes += static_cast<char>((group >> (16 - 8 * k)) & 0xFF);
    }
    return bytes;
}

std::string MetadataText(const Proc::IImageMetadata& metadata)
{
    std::string text;
    metadata.WriteTo(Core::DataOutputString::Create(&text));
    return text;
}

// Empty text gives new, empty metadata without parsing. Other text must be consumed to its last
// byte.
SP<Proc::IImageMetadata> MetadataFromText(const std::string& text)
{
    const SP<Proc::IImageMetadata> metadata = Proc::ImageMetadata::Create();
    if (text.empty())
        return metadata;
    const SP<Core::IDataInput> input = Core::DataInputString::Create(&text);
    metadata->ReadFrom(input);
    if (input->GetPosition() != input->GetSize())
        DAXEN_THROW(DaxenException("stored image metadata has bytes after its end"));
    return metadata;
}

// With neither key present both reads yield an empty string, so the result is empty metadata.
SP<Proc::IImageMetadata> ReadMetadata(const Quessa::ISerializer& serializer)
{
    const std::string encoded = serializer.ReadString(IMAGE_METADATA_BASE64, "");
    if (!encoded.empty())
        return MetadataFromText(FromBase64(encoded));
    return MetadataFromText(serializer.ReadString(IMAGE_METADATA, ""));
}

// The codec's integer under tag as signed 32-bit text, or nullopt when it has none.
std::optional<std::string> CodecInt32Text(const Conf::IFormatCodecVideo& codec,
                                          const std::string& tag)
{
    const Core::Property* stored = codec.GetProperties().Find(tag);
    if (!stored || !stored->HasValue())
        return std::nullopt;
    // The cast keeps the low 32 bits, so 4294967295 becomes "-1".
    return std::to_string(static_cast<std::int32_t>(stored->GetInt64()));
}

// Copies the properties whose dotted name has exactly three parts, used as kind, block and tag:
// "a.b.c" is copied, while "a.b" and "a.b.c.d" are skipped.
void CopyCodecMetadata(const Conf::IFormatCodecVideo& codec, Proc::IImageMetadata& metadata)
{
    const Core::Property properties = codec.GetMetadataProperties();
    for (std::size_t i = 0; i < properties.GetChildCount(); ++i) {
        const Core::Property& value = properties.GetChild(i);
        const std::vector<std::string> name = Quessa::Split(value.GetName(), '.');
        // A value without a kind has no place in the metadata.
        if (name.size() == 3 && !name[0].empty())
            metadata.SetValue(name[0], name[1], name[2], value.GetString());
    }
}

} // namespace

void SerializeFormatSettings(Quessa::ISerializer& serializer, const FormatSettingsList& list)
{
    // Created even when list is empty, because the reader treats an array without elements as an
    // empty list and a missing array as no list. Null entries are left out, so the array can be
    // shorter than list.
    const SP<Quessa::ISerializerArray> array =
        serializer.CreateArray(Quessa::IFormatSettings::FORMAT_SETTINGS);
    for (const SP<Quessa::IFormatSettings>& entry : list)
        if (entry)
            array->WriteObject(Quessa::IFormatSettings::FORMAT_SETTING, *entry);
}

// Returns nullopt only for a missing array. A malformed element throws, and the entries read
// before it are dropped with the local list.
std::optional<FormatSettingsList> DeserializeFormatSettings(const Quessa::ISerializer& serializer)
{
    const SP<const Quessa::ISerializerArray> array =
        serializer.GetArray(Quessa::IFormatSettings::FORMAT_SETTINGS);
    if (!array)
        return std::nullopt;
    FormatSettingsList list;
    for (std::size_t i = 0; i < array->GetCount(); ++i) {
        const SP<const Quessa::ISerializer> element = array->GetItem(i);
        const SP<const Quessa::ISerializer> stored =
            element->GetChild(Quessa::IFormatSettings::FORMAT_SETTING);
        if (!stored)
            DAXEN_THROW(DaxenException("stored format settings element " + std::to_string(i) +
                                       " holds no '" + Quessa::IFormatSettings::FORMAT_SETTING +
                                       "'"));
        const std::string className = stored->GetClassName();
        const SP<Quessa::IFormatSettings> settings =
            Quessa::IFormatSettings::CreateFormatSettings(className);
        // Tested before the settings are used, since the factory result is null for a class name
        // it does not know.
        if (!settings)
            DAXEN_THROW(DaxenException("Unknown format settings type (" +
                                       QuoteStoredText(className) + ")"));
        settings->Deserialize(stored);
        list.push_back(settings);
    }
    return list;
}

// A hand-written copy constructor default-constructs the bases it does not name, so both are given
// other. The metadata is cloned because ClearMetadata changes it in place, which would otherwise
// show in every copy.
MetadataSettings::MetadataSettings(const MetadataSettings& other)
    : Quessa::ISerializableBase(other), Quessa::ISerializable(other),
      formatSettings(other.formatSettings),
      imageMetadata(other.imageMetadata ? other.imageMetadata->Clone() : nullptr)
{
}

MetadataSettings& MetadataSettings::operator=(const MetadataSettings& other)
{
    if (this != &other) {
        // Cloned first, so a failing clone leaves this record as it was.
        SP<Proc::IImageMetadata> metadata =
            other.imageMetadata ? other.imageMetadata->Clone() : nullptr;
        formatSettings = other.formatSettings;
        imageMetadata = std::move(metadata);
    }
    return *this;
}

// Replaces the metadata held. SetFormatCodecParameters and ClearMetadata do nothing while it is
// null, so this or a read has to come before them.
void MetadataSettings::CreateMetadata(const ioPath& path,
                                      const SP<const Conf::IFormatCodecVideo>& codec)
{
    imageMetadata = Proc::ImageMetadata::Create(path, codec);
}

// Edits a clone and installs it at the end, so a throw on the way leaves the old metadata in
// place.
void MetadataSettings::SetFormatCodecParameters(const SP<const Conf::IFormatCodecVideo>& codec)
{
    if (!codec || !imageMetadata)
        return;
    const SP<Proc::IImageMetadata> metadata = imageMetadata->Clone();
    const std::string& kind = Proc::IImageMetadata::BASE_INFO_MAIN;
    const std::string& block = Proc::IImageMetadata::BASE_INFO;
    for (const std::string* tag :
         {&Conf::IFormatCodecVideo::TAG_WIDTH, &Conf::IFormatCodecVideo::TAG_HEIGHT}) {
        // A size the codec does not report keeps the value already in the metadata.
        if (const std::optional<std::string> text = CodecInt32Text(*codec, *tag))
            metadata->SetValue(kind, block, *tag, *text);
    }
    metadata->SetValue(kind, block, Conf::IFormatCodec::TAG_CODEC_ID, codec->GetCodecId());
    // Metadata read from the file itself is more complete than the codec's.
    if (!metadata->GetTree().HasChild(Proc::IImageMetadata::EXIF))
        CopyCodecMetadata(*codec, *metadata);
    imageMetadata = metadata;
}

void MetadataSettings::ClearMetadata(const std::vector<std::string>& keys)
{
    if (!imageMetadata)
        return;
    // Only this call receives keys; the kinds in the loop below are cleared with an empty list.
    imageMetadata->Clear(Proc::IImageMetadata::EXIF, "", "", keys);
    for (const std::string* kind :
         {&Proc::IImageMetadata::COMMENT, &Proc::IImageMetadata::IPTC, &Proc::IImageMetadata::XMP,
          &Proc::IImageMetadata::XMP_PACKET, &Proc::IImageMetadata::ICC_PROFILE})
        imageMetadata->Clear(*kind, "", "", {});
}

void MetadataSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    // Null metadata is written as empty text and therefore reads back as an empty object, not as
    // null.
    const std::string text = imageMetadata ? MetadataText(*imageMetadata) : std::string();
    if (Core::IsValidUtf8(text)) {
        serializer->WriteString(IMAGE_METADATA, text);
    } else {
        serializer->WriteString(IMAGE_METADATA, "");
        // Text that fails the UTF-8 test has at least one byte, so the encoded value is not empty,
        // which is the condition ReadMetadata uses to choose this key.
        serializer->WriteString(IMAGE_METADATA_BASE64, ToBase64(text));
    }
    SerializeFormatSettings(*serializer, formatSettings);
}

void MetadataSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Both parts are read before either field changes, so a throw from the second read does not
    // leave new metadata beside old format settings.
    SP<Proc::IImageMetadata> metadata = ReadMetadata(*serializer);
    std::optional<FormatSettingsList> list = DeserializeFormatSettings(*serializer);
    imageMetadata = std::move(metadata);
    // Replaced, not appended to, so reading a record twice does not double its entries.
    if (list)
        formatSettings = std::move(*list);
}

} // namespace Daxen
} // namespace Kelvor

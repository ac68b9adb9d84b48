// Reading and writing the metadata of encoded images through Exiv2.
#include "Platform/Proc/ImageMetadata.h"

#include "Platform/Core/Files.h"
#include "Platform/Core/Ratio.h"
#include "Platform/Proc/Codec/PngChunks.h"
#include "Platform/Proc/Codec/TiffCodec.h"

#include <exiv2/exiv2.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace Kelvor {
namespace Proc {

namespace {

// The largest file whose metadata is read: the library takes a buffer of a long's size, and the
// image loader decodes no larger file.
constexpr std::uint64_t MAX_METADATA_FILE_SIZE = INT_MAX;

// EXIF groups whose entries stand alone; maker-note groups hang on offsets that a rewrite
// would break, and the thumbnail's group is rebuilt from the thumbnail itself.
const char* const WRITTEN_EXIF_GROUPS[] = {"Image", "Photo", "GPSInfo", "Iop"};

// Entries that only point at data elsewhere in the original file, or that repeat what is
// written apart.
const char* const OFFSET_TAGS[] = {
    "StripOffsets",
    "StripByteCounts",
    "TileOffsets",
    "TileByteCounts",
    "JPEGInterchangeFormat",
    "JPEGInterchangeFormatLength",
    "ExifTag",
    "GPSTag",
    "InteroperabilityTag",
    "SubIFDs",
    "MakerNote",
    // The profile goes as ICC_PROFILE, where each format keeps it.
    "InterColorProfile",
};

// Entries that describe the pixel data of the file they were read from, not of the new one.
const char* const STRUCTURE_TAGS[] = {
    "ImageWidth",      "ImageLength",  "BitsPerSample",       "PhotometricInterpretation",
    "SamplesPerPixel", "RowsPerStrip", "PlanarConfiguration", "Predictor",
    "ExtraSamples",    "SampleFormat", "FillOrder",           "TileWidth",
    "TileLength"};

template <std::size_t N>
bool IsOneOf(const std::string& name, const char* const (&names)[N])
{
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* candidate) { return name == candidate; });
}

void LogExiv2(int level, const char* message)
{
    std::string text(message ? message : "");
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (level >= Exiv2::LogMsg::error)
        LOG(WARNING) << "Exiv2: " << text;
    else
        VLOG(20) << "Exiv2: " << text;
}

// The XMP toolkit must be set up once before threads use it.
void InitExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setHandler(LogExiv2);
        Exiv2::XmpParser::initialize();
    });
}

bool IsInteger(Exiv2::TypeId type)
{
    switch (type) {
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedByte:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void ThrowWrongType(const Exiv2::Exifdatum& datum, const char* expected)
{
    const char* type = Exiv2::TypeInfo::typeName(datum.typeId());
    throw std::runtime_error(std::string("expected ") + expected + ", found " +
                             (type ? type : "an unknown type") + " with " +
                             std::to_string(datum.count()) + " values");
}

// The engine reads resolutions as ratios and the unit and compression as integers, so those
// tags are given that shape or left out.
std::string ExifText(const Exiv2::Exifdatum& datum)
{
    const std::string tag = datum.tagName();
    const bool resolution =
        tag == IImageMetadata::TAG_XRESOLUTION || tag == IImageMetadata::TAG_YRESOLUTION;
    const bool integer =
        tag == IImageMetadata::TAG_RESOLUTION_UOM || tag == IImageMetadata::TAG_COMPRESSION;
    if (!resolution && !integer)
        return datum.toString();
    const Exiv2::TypeId type = datum.typeId();
    if (datum.count() < 1)
        ThrowWrongType(datum, resolution ? "a ratio" : "an integer");
    // The library's toRational is signed: an unsigned part above 2^31 would turn negative.
    if (resolution && type == Exiv2::unsignedRational) {
        const auto* value = dynamic_cast<const Exiv2::URationalValue*>(&datum.value());
        if (value && !value->value_.empty())
            return std::to_string(value->value_[0].first) + "/" +
                   std::to_string(value->value_[0].second);
    }
    if (resolution && type == Exiv2::signedRational) {
        const Exiv2::Rational ratio = datum.toRational(0);
        return std::to_string(ratio.first) + "/" + std::to_string(ratio.second);
    }
    if (IsInteger(type))
        return std::to_string(datum.toLong(0)) + (resolution ? "/1" : "");
    ThrowWrongType(datum, resolution ? "a ratio" : "an integer");
}

template <class Datum, class Text>
void ReadEach(const std::string& kind, const Datum& datum, IImageMetadata& metadata,
              const Text& text)
{
    try {
        metadata.SetValue(kind, datum.groupName(), datum.tagName(), text(datum));
    } catch (const std::exception& error) {
        LOG(WARNING) << "Skipped the image metadata value " << datum.key() << ": " << error.what();
    }
}

// The TIFF field types, byte to double, that EXIF entries are written in. Other type numbers a
// file or a stored text may name are left to the text.
bool IsFieldType(std::uint16_t type)
{
    return type >= Exiv2::unsignedByte && type <= Exiv2::tiffDouble;
}

// The value's type and bytes as the file held them, each unit little-endian.
IImageMetadata::RawValue RawOf(const Exiv2::Exifdatum& datum)
{
    IImageMetadata::RawValue raw;
    raw.type = static_cast<std::uint16_t>(datum.typeId());
    raw.bytes.resize(static_cast<std::size_t>(datum.size()));
    if (!raw.bytes.empty())
        datum.copy(reinterpret_cast<Exiv2::byte*>(&raw.bytes[0]), Exiv2::littleEndian);
    return raw;
}

// The library hands its values and images out in the deprecated std::auto_ptr; they are held
// in a std::unique_ptr from the moment they are made.
using ValuePtr = std::unique_ptr<Exiv2::Value>;

ValuePtr NewValue(Exiv2::TypeId type)
{
    return ValuePtr(Exiv2::Value::create(type).release());
}

// Likewise the images it opens.
using ImagePtr = std::unique_ptr<Exiv2::Image>;

ImagePtr OpenImage(const Exiv2::byte* data, long size)
{
    return ImagePtr(Exiv2::ImageFactory::open(data, size).release());
}

// The library's value made from a raw value.
ValuePtr ValueOf(const IImageMetadata::RawValue& raw)
{
    ValuePtr value = NewValue(static_cast<Exiv2::TypeId>(raw.type));
    if (value->read(reinterpret_cast<const Exiv2::byte*>(raw.bytes.data()),
                    static_cast<long>(raw.bytes.size()), Exiv2::littleEndian) != 0)
        throw std::runtime_error("its raw bytes are not a value of type " +
                                 std::to_string(raw.type));
    return value;
}

void ReadExif(const Exiv2::Exifdatum& datum, IImageMetadata& metadata)
{
    try {
        const std::string text = ExifText(datum);
        if (IsFieldType(static_cast<std::uint16_t>(datum.typeId())))
            metadata.SetValue(IImageMetadata::EXIF, datum.groupName(), datum.tagName(), text,
                              RawOf(datum));
        else
            metadata.SetValue(IImageMetadata::EXIF, datum.groupName(), datum.tagName(), text);
    } catch (const std::exception& error) {
        LOG(WARNING) << "Skipped the image metadata value " << datum.key() << ": " << error.what();
    }
}

SP<IImageMetadata> ReadImage(Exiv2::Image& image)
{
    image.readMetadata();
    const SP<IImageMetadata> metadata = ImageMetadata::Create();
    for (const Exiv2::Exifdatum& datum : image.exifData())
        ReadExif(datum, *metadata);
    const auto asText = [](const auto& datum) { return datum.toString(); };
    for (const Exiv2::Iptcdatum& datum : image.iptcData())
        ReadEach(IImageMetadata::IPTC, datum, *metadata, asText);
    for (const Exiv2::Xmpdatum& datum : image.xmpData())
        ReadEach(IImageMetadata::XMP, datum, *metadata, asText);
    if (!image.comment().empty())
        metadata->SetValue(IImageMetadata::COMMENT, "", "", image.comment());
    if (image.iccProfileDefined()) {
        const Exiv2::DataBuf* profile = image.iccProfile();
        metadata->SetValue(IImageMetadata::ICC_PROFILE, "", "",
                           std::string(reinterpret_cast<const char*>(profile->pData_),
                                       static_cast<std::size_t>(profile->size_)));
    }
    return metadata;
}

// Calls write(block, tag, key, text, tag node) for each value of a kind of the tree.
template <class Write>
void ForEachValue(const Core::Property& tree, const std::string& kind, const Write& write)
{
    const Core::Property* kindNode = tree.Find(kind);
    if (!kindNode)
        return;
    for (std::size_t b = 0; b < kindNode->GetChildCount(); ++b) {
        const Core::Property& blockNode = kindNode->GetChild(b);
        for (std::size_t t = 0; t < blockNode.GetChildCount(); ++t) {
            const Core::Property& tagNode = blockNode.GetChild(t);
            const Core::Property* text = tagNode.Find(IImageMetadata::TEXT_VALUE);
            const std::string key = kind + "." + blockNode.GetName() + "." + tagNode.GetName();
            try {
                write(blockNode.GetName(), tagNode.GetName(), key, text ? text->GetString() : "",
                      tagNode);
            } catch (const std::exception& error) {
                LOG(WARNING) << "Skipped the image metadata value " << key
                             << " on writing: " << error.what();
            }
        }
    }
}

ValuePtr ParsedValue(Exiv2::TypeId type, const std::string& text)
{
    ValuePtr value = NewValue(type);
    if (value->read(text) != 0)
        throw std::runtime_error("'" + text + "' is not a value of type " +
                                 Exiv2::TypeInfo::typeName(type));
    return value;
}

// The value to write for an EXIF tag: its raw value when it has one (setting the text drops
// it), else its text read as the tag's own type.
ValuePtr ExifValue(const Exiv2::ExifKey& key, const std::string& text,
                   const Core::Property& tagNode)
{
    const Core::Property* type = tagNode.Find(IImageMetadata::RAW_TYPE);
    const Core::Property* bytes = tagNode.Find(IImageMetadata::RAW_BYTES);
    if (type && bytes && type->GetInt64() >= 0 && type->GetInt64() <= 0xFFFF &&
        IsFieldType(static_cast<std::uint16_t>(type->GetInt64())))
        return ValueOf({static_cast<std::uint16_t>(type->GetInt64()), bytes->GetString()});
    return ParsedValue(key.defaultTypeId(), text);
}

void WriteExif(const Core::Property& tree, Exiv2::ExifData& exif, const SP<const IBlob>& thumbnail)
{
    // The image's old thumbnail entries would point at bytes the new file does not hold.
    Exiv2::ExifThumb(exif).erase();
    ForEachValue(tree, IImageMetadata::EXIF,
                 [&](const std::string& block, const std::string& tag, const std::string& key,
                     const std::string& text, const Core::Property& tagNode) {
                     if (!IsOneOf(block, WRITTEN_EXIF_GROUPS) || IsOneOf(tag, OFFSET_TAGS))
                         return;
                     if (IsOneOf(tag, STRUCTURE_TAGS))
                         return;
                     const Exiv2::ExifKey exifKey(key);
                     const auto present = exif.findKey(exifKey);
                     // The compression is kept for a later save; an image with its own keeps that.
                     if (present != exif.end() && tag == IImageMetadata::TAG_COMPRESSION)
                         return;
                     const ValuePtr value = ExifValue(exifKey, text, tagNode);
                     if (present != exif.end())
                         present->setValue(value.get());
                     else
                         exif.add(exifKey, value.get());
                 });
    if (thumbnail && thumbnail->GetSize() > 0)
        Exiv2::ExifThumb(exif).setJpegThumbnail(thumbnail->GetData(),
                                                static_cast<long>(thumbnail->GetSize()));
}

void WriteIptc(const Core::Property& tree, Exiv2::IptcData& iptc)
{
    iptc.clear();
    ForEachValue(tree, IImageMetadata::IPTC,
                 [&](const std::string&, const std::string&, const std::string& key,
                     const std::string& text, const Core::Property&) {
                     const Exiv2::IptcKey iptcKey(key);
                     const ValuePtr value = ParsedValue(
                         Exiv2::IptcDataSets::dataSetType(iptcKey.tag(), iptcKey.record()), text);
                     iptc.add(iptcKey, value.get());
                 });
}

void WriteXmp(const Core::Property& tree, Exiv2::XmpData& xmp)
{
    xmp.clear();
    ForEachValue(tree, IImageMetadata::XMP,
                 [&](const std::string&, const std::string&, const std::string& key,
                     const std::string& text, const Core::Property&) {
                     const Exiv2::XmpKey xmpKey(key);
                     const ValuePtr value =
                         ParsedValue(Exiv2::XmpProperties::propertyType(xmpKey), text);
                     xmp.add(xmpKey, value.get());
                 });
}

// A resolution entry in dots per unit; 0 when absent or not a positive ratio.
double ExactResolution(const IImageMetadata& metadata, const std::string& tag)
{
    const std::optional<std::string> text =
        metadata.GetValue(IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE, tag);
    const std::optional<boost::rational<long long>> ratio =
        text ? Core::RatioFromString(*text) : std::nullopt;
    if (!ratio || *ratio <= 0 || *ratio > 1000000)
        return 0;
    return boost::rational_cast<double>(*ratio);
}

// The metadata library leaves the resolution of a TIFF to its pixel data, so the image is
// encoded again, with the same compression, carrying the metadata's resolution. Null when
// there is no resolution to give it, or the pixels cannot be read back.
SP<IBlob> TiffWithResolution(const IBlob& tiff, const IImageMetadata& metadata,
                             const Exiv2::ExifData& own)
{
    constexpr int TIFF_COMPRESSION_LZW = 5;
    TiffEncoding encoding;
    encoding.xResolution = ExactResolution(metadata, IImageMetadata::TAG_XRESOLUTION);
    encoding.yResolution = ExactResolution(metadata, IImageMetadata::TAG_YRESOLUTION);
    if (encoding.xResolution == 0 || encoding.yResolution == 0)
        return nullptr;
    encoding.resolutionPerCentimetre =
        metadata.GetValue(IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE,
                          IImageMetadata::TAG_RESOLUTION_UOM) == std::optional<std::string>("3");
    const auto compression = own.findKey(Exiv2::ExifKey("Exif.Image.Compression"));
    encoding.compression = compression != own.end() && compression->count() > 0
                               ? static_cast<int>(compression->toLong(0))
                               : TIFF_COMPRESSION_LZW;
    try {
        const std::optional<cv::Mat> image = DecodeTiff(tiff.GetData(), tiff.GetSize());
        if (!image)
            return nullptr;
        return Blob::Create(EncodeTiff(*image, encoding));
    } catch (const std::exception& error) {
        LOG(WARNING) << "The TIFF keeps its own resolution: " << error.what();
        return nullptr;
    }
}

bool Writable(const Exiv2::Image& image, Exiv2::MetadataId id)
{
    return (image.checkMode(id) & Exiv2::amWrite) != 0;
}

[[noreturn]] void ThrowMetadata(const std::string& message)
{
    BOOST_THROW_EXCEPTION(AddStack(ImageMetadataException(message)));
}

constexpr std::size_t ICC_HEADER_SIZE = 128;
// A JPEG holds a profile in at most 255 APP2 segments of 65519 bytes each.
constexpr std::size_t MAX_JPEG_PROFILE_SIZE = 255 * 65519;
constexpr std::size_t ICC_SIGNATURE_OFFSET = 36;

// The profile to write: one whose header gives its own length and the profile signature, as
// the metadata library and colour-managed readers require. Other bytes are skipped with a
// warning.
std::optional<std::string> ValidProfile(const IImageMetadata& metadata)
{
    const std::optional<std::string> profile =
        metadata.GetValue(IImageMetadata::ICC_PROFILE, "", "");
    if (!profile || profile->empty())
        return std::nullopt;
    const auto declaredSize = [&] {
        const auto* bytes = reinterpret_cast<const unsigned char*>(profile->data());
        return std::uint64_t(bytes[0]) << 24 | std::uint64_t(bytes[1]) << 16 |
               std::uint64_t(bytes[2]) << 8 | std::uint64_t(bytes[3]);
    };
    if (profile->size() < ICC_HEADER_SIZE || declaredSize() != profile->size() ||
        profile->compare(ICC_SIGNATURE_OFFSET, 4, "acsp") != 0) {
        LOG(WARNING) << "Skipped the colour profile on writing: its " << profile->size()
                     << " bytes are not an ICC profile";
        return std::nullopt;
    }
    return profile;
}

// JPEG (APP2 segments) and TIFF (the ICC tag) take a profile through the metadata library,
// although it does not list profiles among what it writes for them; PNG is done apart.
bool TakesProfile(const Exiv2::Image& image)
{
    const int type = image.imageType();
    return type == Exiv2::ImageType::jpeg || type == Exiv2::ImageType::tiff ||
           (type != Exiv2::ImageType::png && Writable(image, Exiv2::mdIccProfile));
}

// Puts the profile into the image object where the metadata library writes it; false when it
// does not.
bool EmbedProfile(Exiv2::Image& image, const IImageMetadata& metadata)
{
    const std::optional<std::string> profile =
        TakesProfile(image) ? ValidProfile(metadata) : std::nullopt;
    if (!profile)
        return false;
    if (image.imageType() == Exiv2::ImageType::jpeg && profile->size() > MAX_JPEG_PROFILE_SIZE) {
        LOG(WARNING) << "Skipped the colour profile on writing: its " << profile->size()
                     << " bytes do not fit the segments of a JPEG";
        return false;
    }
    Exiv2::DataBuf bytes(reinterpret_cast<const Exiv2::byte*>(profile->data()),
                         static_cast<long>(profile->size()));
    image.setIccProfile(bytes, false);
    return true;
}

// Puts every kind of metadata the image's format can take into the image object; false when
// its format takes none.
bool Embed(Exiv2::Image& image, const IImageMetadata& metadata, const Core::Property& tree,
           const SP<const IBlob>& thumbnail)
{
    bool written = false;
    if (Writable(image, Exiv2::mdExif)) {
        WriteExif(tree, image.exifData(), thumbnail);
        written = true;
    }
    if (Writable(image, Exiv2::mdIptc)) {
        WriteIptc(tree, image.iptcData());
        written = true;
    }
    if (Writable(image, Exiv2::mdXmp)) {
        WriteXmp(tree, image.xmpData());
        written = true;
    }
    const std::optional<std::string> comment = metadata.GetValue(IImageMetadata::COMMENT, "", "");
    if (comment && Writable(image, Exiv2::mdComment)) {
        image.setComment(*comment);
        written = true;
    }
    return EmbedProfile(image, metadata) || written;
}

// The library writes a PNG's profile under an empty name, which PNG readers reject, so the
// chunk is put in here instead, in place of any profile or sRGB chunk the bytes had.
SP<IBlob> PngWithProfile(const SP<IBlob>& png, const IImageMetadata& metadata)
{
    const std::optional<std::string> profile = ValidProfile(metadata);
    if (!profile)
        return png;
    try {
        return WithPngChunk(*png, PNG_CHUNK_ICCP, PngIccData(*profile),
                            {PNG_CHUNK_ICCP, PNG_CHUNK_SRGB});
    } catch (const std::exception& error) {
        LOG(WARNING) << "The PNG is written without its colour profile: " << error.what();
        return png;
    }
}

} // namespace

SP<IBlob> IImageMetadata::Write(const SP<const IBlob>& encoded,
                                const SP<const IBlob>& thumbnail) const
{
    if (!encoded)
        BOOST_THROW_EXCEPTION(AddStack(std::invalid_argument("IImageMetadata::Write: no image")));
    InitExiv2();
    const Core::Property tree = GetTree();
    try {
        // The metadata library reads the bytes in place until it writes, so they must outlive
        // the image object.
        SP<IBlob> resolved;
        ImagePtr image = OpenImage(encoded->GetData(), static_cast<long>(encoded->GetSize()));
        image->readMetadata();
        if (image->imageType() == Exiv2::ImageType::tiff) {
            resolved = TiffWithResolution(*encoded, *this, image->exifData());
            if (resolved) {
                image = OpenImage(resolved->GetData(), static_cast<long>(resolved->GetSize()));
                image->readMetadata();
            }
        }
        if (!Embed(*image, *this, tree, thumbnail))
            return Blob::Create(encoded->GetData(), encoded->GetSize());
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        io.open();
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf result = io.read(static_cast<long>(io.size()));
        io.close();
        const SP<IBlob> written =
            Blob::Create(result.pData_, static_cast<std::uint64_t>(result.size_));
        return image->imageType() == Exiv2::ImageType::png ? PngWithProfile(written, *this)
                                                           : written;
    } catch (const Exiv2::AnyError& error) {
        ThrowMetadata(std::string("cannot write image metadata: ") + error.what());
    }
}

SP<IImageMetadata> ImageMetadata::Create(const ioPath& path,
                                         const SP<const Conf::IFormatCodecVideo>& /*codec*/)
{
    // Read through a file opened as a regular one, so that a FIFO or a device never makes the
    // metadata library wait.
    std::string bytes;
    std::string why;
    if (!Core::ReadRegularFile(path, MAX_METADATA_FILE_SIZE, bytes, why))
        BOOST_THROW_EXCEPTION(AddStack(Core::IOException(
            "no image file to read metadata from at '" + path.utf8string() + "': " + why)));
    InitExiv2();
    try {
        const ImagePtr image = OpenImage(reinterpret_cast<const Exiv2::byte*>(bytes.data()),
                                         static_cast<long>(bytes.size()));
        return ReadImage(*image);
    } catch (const Exiv2::AnyError& failure) {
        LOG(WARNING) << "No image metadata read from " << path << ": " << failure.what();
    }
    return Create();
}

SP<IImageMetadata> ImageMetadata::Create(const SP<const IBlob>& encoded)
{
    if (!encoded)
        BOOST_THROW_EXCEPTION(AddStack(std::invalid_argument("ImageMetadata::Create: no image")));
    InitExiv2();
    try {
        const ImagePtr image = OpenImage(encoded->GetData(), static_cast<long>(encoded->GetSize()));
        return ReadImage(*image);
    } catch (const Exiv2::AnyError& failure) {
        LOG(WARNING) << "No image metadata read from encoded bytes: " << failure.what();
    }
    return Create();
}

} // namespace Proc
} // namespace Kelvor

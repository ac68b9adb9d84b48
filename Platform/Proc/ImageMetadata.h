// Proc::IImageMetadata: the metadata of an image (EXIF, IPTC, XMP, comments, ICC profile and
// the basic facts of the image), as text values addressed by kind, block and tag.
#pragma once

#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/Blob.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Core/Path.h"
#include "Platform/Core/Property.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kelvor {
namespace Proc {

// Metadata text that cannot be read back.
class ImageMetadataException : public virtual Exception {
public:
    using Exception::Exception;
};

class IImageMetadata : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IImageMetadata);

    virtual SP<IImageMetadata> Clone() const = 0;

    // Children are the kinds, in the order they were first set; below each its blocks, below
    // them the tags, and each tag holds its value in a child named TEXT_VALUE, and a raw value
    // in children named RAW_TYPE (an integer) and RAW_BYTES.
    virtual Core::Property GetTree() const = 0;

    // kind must not be empty; block and tag may be. Values may hold any bytes. Setting a text
    // drops any raw value the tag held, since the raw value no longer says what the text says.
    virtual void SetValue(const std::string& kind, const std::string& block, const std::string& tag,
                          const std::string& value) = 0;
    virtual std::optional<std::string> GetValue(const std::string& kind, const std::string& block,
                                                const std::string& tag) const = 0;

    // A value as the image file held it: its field type (the TIFF type number) and its bytes,
    // each unit in little-endian order. Writing an image takes it in place of the text while
    // the text is still the one read with it, so tags the metadata library does not know, and
    // values whose text does not read back (undefined bytes, a number under an unknown tag),
    // keep their type and bytes.
    struct RawValue {
        std::uint16_t type = 0;
        std::string bytes;

        bool operator==(const RawValue& other) const
        {
            return type == other.type && bytes == other.bytes;
        }
    };
    // The text with the raw value it was read from. An implementation that keeps no raw values
    // sets the text alone.
    virtual void SetValue(const std::string& kind, const std::string& block, const std::string& tag,
                          const std::string& value, const RawValue& raw)
    {
        static_cast<void>(raw);
        SetValue(kind, block, tag, value);
    }
    virtual std::optional<RawValue> GetRawValue(const std::string& kind, const std::string& block,
                                                const std::string& tag) const
    {
        static_cast<void>(kind);
        static_cast<void>(block);
        static_cast<void>(tag);
        return std::nullopt;
    }

    // Removes tag and the tags in keys from block, or from every block of kind when block is
    // empty. With no tag named at all, removes the block, or the whole kind when block is empty
    // too. Blocks and kinds left without tags go as well; absent names are no error.
    virtual void Clear(const std::string& kind, const std::string& block, const std::string& tag,
                       const std::vector<std::string>& keys) = 0;

    // Writes every value, with its raw value, as text; ReadFrom replaces the contents with what
    // such text holds and leaves the input just after it. Malformed text raises
    // ImageMetadataException, leaving the metadata and the input position as they were.
    virtual void WriteTo(const SP<Core::IDataOutput>& output) const = 0;
    virtual void ReadFrom(const SP<Core::IDataInput>& input) = 0;

    // A copy of the encoded image (JPEG, PNG, TIFF and the other formats the metadata library
    // writes) carrying the EXIF, IPTC, XMP, comment and ICC profile values of GetTree(), with
    // thumbnail (JPEG bytes; may be null) as its EXIF thumbnail. EXIF entries that describe the
    // pixel data (size, samples, strips, tiles), the EXIF copy of the profile and maker notes
    // are not copied; the compression is copied unless the image has its own. The profile
    // goes where each format keeps it: APP2 segments in JPEG, an iCCP chunk in PNG, the ICC
    // tag in TIFF; bytes that are not an ICC profile are skipped with a warning. A TIFF image,
    // whose resolution entries the metadata library does not replace, is encoded again with
    // the EXIF resolution (as libtiff holds it, to single precision), its unit and its own
    // compression. A value the metadata library cannot take is skipped with a warning. A
    // format that holds no metadata gives the bytes unchanged; bytes of no known format raise
    // ImageMetadataException.
    virtual SP<IBlob> Write(const SP<const IBlob>& image, const SP<const IBlob>& thumbnail) const;

    // Kinds.
    static const std::string EXIF;
    static const std::string COMMENT;
    static const std::string IPTC;
    static const std::string XMP;
    static const std::string XMP_PACKET;
    static const std::string ICC_PROFILE;
    // The basic facts of the image (resolution, compression) whatever the file format; its
    // block for the main image is BASE_INFO_MAIN.
    static const std::string BASE_INFO;
    static const std::string BASE_INFO_MAIN;
    // The EXIF block of the main image.
    static const std::string BLOCK_IMAGE;

    static const std::string TAG_XRESOLUTION;
    static const std::string TAG_YRESOLUTION;
    static const std::string TAG_RESOLUTION_UOM;
    static const std::string TAG_COMPRESSION;
    static const std::string TEXT_VALUE;
    static const std::string RAW_TYPE;
    static const std::string RAW_BYTES;
    // TAG_RESOLUTION_UOM: resolutions are in pixels per inch.
    static const std::string VAL_RESOLUTION_UOM_PPI;
};

class ImageMetadata {
public:
    static SP<IImageMetadata> Create();
    // The metadata of an image file: every EXIF, IPTC and XMP value as text under its family
    // (EXIF, IPTC, XMP), group and tag name, the comment under COMMENT and the ICC profile's
    // bytes under ICC_PROFILE (both with empty block and tag). The EXIF resolutions read as
    // "num/den" and the resolution unit and compression as decimal integers; such an entry of
    // another type, and any value that cannot be read, is skipped with a warning. A file of no
    // known image format gives empty metadata with a warning; a path that is not a regular
    // file raises Core::IOException. codec may be null; the format is found from the bytes.
    static SP<IImageMetadata> Create(const ioPath& path,
                                     const SP<const Conf::IFormatCodecVideo>& codec);
    // The same for an encoded image in memory; null raises std::invalid_argument.
    static SP<IImageMetadata> Create(const SP<const IBlob>& image);
};

} // namespace Proc
} // namespace Kelvor

/*
 * Checks image metadata by passing real encoded images through Create and Write and reading the
 * result back. For reading, the helpers build an EXIF block byte by byte and put it into a JPEG,
 * so that a test can give a tag any type or value. For writing, values are set on an empty or a
 * read metadata object, written into a freshly encoded picture and read again. Colour profiles are
 * also read through libjpeg, libpng or the TIFF fixture, so the writer is not judged by its own
 * reader alone.
 */
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/ImageMetadata.h"
#include "tests/Platform/Core/TempDirectory.h"
#include "tests/Platform/Proc/Codec/CodecTestSupport.h"
#include "tests/Platform/Proc/Codec/TiffFixture.h"

#include <gtest/gtest.h>
// libjpeg's header needs the standard types declared first.
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>

using namespace Kelvor;
using Proc::IImageMetadata;
using Testing::BytesOf;
using Testing::Encode;

namespace {

using Bytes = std::string;

// Appends the low 16 bits of value, low byte first, to match the "II" byte order of the directory
// built below.
void Put16(Bytes& bytes, unsigned value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8 & 0xFF);
}

void Put32(Bytes& bytes, unsigned value)
{
    // The low half goes first, so 600 = 0x258 becomes the bytes 58 02 00 00.
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// One directory entry with its value already in little-endian bytes. The count is of values, not
// bytes: a RATIONAL takes eight bytes with a count of 1, while "Cam" with its closing zero has a
// count of 4. Nothing checks the count against the value, so a test has to keep them in step.
struct Entry {
    unsigned tag;
    unsigned type; // 2 ASCII, 3 SHORT, 5 RATIONAL
    unsigned count;
    Bytes value; // at most four bytes inline, else stored after the directory
};

// A little-endian TIFF header with one directory of entries, sorted by tag as TIFF wants.
Bytes TiffDirectory(const std::vector<Entry>& entries)
{
    Bytes tiff = "II";
    Put16(tiff, 42);
    // The directory starts right after the eight bytes of the header: two for the byte order, two
    // for the number 42 and four for this offset.
    Put32(tiff, 8);
    Put16(tiff, static_cast<unsigned>(entries.size()));
    Bytes data;
    // Values too long for their entry start behind the header, the entry count, twelve bytes per
    // entry and the closing offset. With two entries that is 8 + 2 + 24 + 4 = 38. Offsets count
    // from the start of the TIFF header, not of the JPEG.
    const unsigned dataStart = 8 + 2 + 12 * static_cast<unsigned>(entries.size()) + 4;
    for (const Entry& entry : entries) {
        Put16(tiff, entry.tag);
        Put16(tiff, entry.type);
        Put32(tiff, entry.count);
        if (entry.value.size() <= 4) {
            // A short value sits at the front of the four-byte field and zeros fill the rest;
            // without them the entries after it would shift.
            tiff += entry.value + Bytes(4 - entry.value.size(), '\0');
        } else {
            // The offset is taken before the value is appended: with two rationals the first is at
            // 38 and the second at 46.
            Put32(tiff, dataStart + static_cast<unsigned>(data.size()));
            data += entry.value;
        }
    }
    // A next-directory offset of zero ends the chain, so no second directory is looked for.
    Put32(tiff, 0);
    return tiff + data;
}

// A JPEG whose EXIF segment, right after the start of image, holds the entries.
SP<IBlob> JpegWithExif(const std::vector<Entry>& entries)
{
    const Bytes jpeg = BytesOf(*Encode(Testing::PatternMat(8, 8, false), ".jpg"));
    // The zeros are added by length because a plain literal would end at the first of them. The
    // TIFF offsets count from behind these six bytes.
    const Bytes body = "Exif" + Bytes(2, '\0') + TiffDirectory(entries);
    Bytes segment = "\xFF\xE1";
    // JPEG stores the segment length high byte first, unlike the block inside. It counts its own
    // two bytes but not the marker: two rationals make 54 bytes of TIFF, a body of 60 and a length
    // of 62. The body has to stay below 64 KB to fit.
    segment += static_cast<char>((body.size() + 2) >> 8);
    segment += static_cast<char>((body.size() + 2) & 0xFF);
    // The first two bytes are the start-of-image marker, which has to stay in front; the rest of
    // the encoded file follows the new segment unchanged.
    const Bytes file = jpeg.substr(0, 2) + segment + body + jpeg.substr(2);
    return Blob::Create(file.data(), file.size());
}

Bytes Short(unsigned value)
{
    Bytes bytes;
    Put16(bytes, value);
    return bytes;
}

Bytes Rational(unsigned numerator, unsigned denominator)
{
    Bytes bytes;
    Put32(bytes, numerator);
    Put32(bytes, denominator);
    return bytes;
}

std::optional<std::string> ExifImage(const IImageMetadata& metadata, const std::string& tag)
{
    return metadata.GetValue(IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE, tag);
}

using Text = std::optional<std::string>;

} // namespace

TEST(ImageMetadataExiv2, MalformedTagsAreSkippedAndTheRestIsRead)
{
    // The entries mix tags whose type does not suit them with sound ones, so a reader that gave up
    // at the first bad tag would lose the later values. The explicit lengths keep the closing zero
    // that ASCII values carry.
    const SP<IBlob> jpeg = JpegWithExif({
        {0x0103, 2, 2, Bytes("x\0", 2)},   // Compression as text
        {0x010F, 2, 4, Bytes("Cam\0", 4)}, // Make
        {0x011A, 2, 4, Bytes("abc\0", 4)}, // XResolution as text
        {0x011B, 5, 1, Rational(600, 2)},  // YResolution
        {0x0128, 3, 1, Short(2)},          // ResolutionUnit
        {0x0131, 3, 1, Short(7)},          // Software, of the wrong type but kept
    });
    const Testing::TempDirectory dir;
    const ioPath file = dir.WriteFile("exif.jpg", BytesOf(*jpeg));
    // The same bytes are read once from memory and once from a file with a named codec, and both
    // ways have to give the same answers.
    const SP<IImageMetadata> fromSources[] = {
        Proc::ImageMetadata::Create(jpeg),
        Proc::ImageMetadata::Create(file, Conf::FormatCodecVideo::Create("mjpeg")),
    };
    for (const SP<IImageMetadata>& metadata : fromSources) {
        EXPECT_EQ(ExifImage(*metadata, IImageMetadata::TAG_XRESOLUTION), std::nullopt);
        EXPECT_EQ(ExifImage(*metadata, IImageMetadata::TAG_COMPRESSION), std::nullopt);
        // A ratio is returned as it was stored and not reduced: 600/2 does not become 300/1.
        EXPECT_EQ(ExifImage(*metadata, IImageMetadata::TAG_YRESOLUTION), Text("600/2"));
        EXPECT_EQ(ExifImage(*metadata, IImageMetadata::TAG_RESOLUTION_UOM), Text("2"));
        EXPECT_EQ(ExifImage(*metadata, "Make"), Text("Cam"));
        EXPECT_EQ(ExifImage(*metadata, "Software"), Text("7"));
    }
}

TEST(ImageMetadataExiv2, ResolutionRationalsReadWithTheirSign)
{
    // The first numerator is the largest unsigned 32-bit value, which would read as -1 if taken as
    // signed. The second has the bits of -3 in two's complement and is stored with type 10, the
    // signed ratio.
    const SP<IBlob> jpeg = JpegWithExif({
        {0x011A, 5, 1, Rational(4294967295u, 36364128u)}, // XResolution, RATIONAL
        {0x011B, 10, 1, Rational(0xFFFFFFFDu, 2)},        // YResolution, SRATIONAL -3/2
    });
    const SP<IImageMetadata> metadata = Proc::ImageMetadata::Create(jpeg);
    EXPECT_EQ(ExifImage(*metadata, IImageMetadata::TAG_XRESOLUTION), Text("4294967295/36364128"));
    EXPECT_EQ(ExifImage(*metadata, IImageMetadata::TAG_YRESOLUTION), Text("-3/2"));
}

// Tags the metadata library does not know, and undefined bytes, go back into a saved image with
// the type and bytes they were read with.
TEST(ImageMetadataExiv2, RawValuesAreWrittenAsRead)
{
    // The length is given because the bytes begin with a zero; the 0xFF checks that a byte above
    // 127 survives too.
    const Bytes undefined("\x00\x01\x00\xFF", 4);
    const SP<IBlob> jpeg = JpegWithExif({
        {0x010F, 2, 4, Bytes("Cam\0", 4)}, // Make
        {0x8895, 3, 1, Short(0)},          // unknown, SHORT
        {0xC6D2, 7, 4, undefined},         // unknown, UNDEFINED
        {0xC6D3, 5, 1, Rational(3, 7)},    // unknown, RATIONAL
    });
    const SP<IImageMetadata> read = Proc::ImageMetadata::Create(jpeg);
    // Each raw value pairs the TIFF type number with the bytes as stored. Tags without a known
    // name are looked up by their number as lower-case hex, such as 0xc6d2.
    const std::vector<std::pair<std::string, IImageMetadata::RawValue>> expected = {
        {"Make", {2, Bytes("Cam\0", 4)}},
        {"0x8895", {3, Short(0)}},
        {"0xc6d2", {7, undefined}},
        {"0xc6d3", {5, Rational(3, 7)}},
    };
    for (const auto& tag : expected)
        EXPECT_EQ(read->GetRawValue(IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE, tag.first),
                  tag.second)
            << tag.first;

    // The target is a new picture without these tags, so what is found in it afterwards came from
    // the metadata object.
    const SP<IBlob> written =
        read->Write(Encode(Testing::PatternMat(8, 8, false), ".jpg"), nullptr);
    const SP<IImageMetadata> again = Proc::ImageMetadata::Create(written);
    for (const auto& tag : expected) {
        SCOPED_TRACE(tag.first);
        EXPECT_EQ(again->GetRawValue(IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE, tag.first),
                  tag.second);
        // The text form is compared between the two readings, which leaves open how an unknown tag
        // is spelt out.
        EXPECT_EQ(ExifImage(*again, tag.first), ExifImage(*read, tag.first));
    }

    // A stored raw value of a type no entry is written in gives way to its text.
    const SP<IImageMetadata> odd = Proc::ImageMetadata::Create();
    // Text and raw value disagree here on purpose: type 99 is no TIFF type, so the entry has to be
    // built from "1/250", which comes back as type 5 with the two numbers 1 and 250.
    odd->SetValue(IImageMetadata::EXIF, "Photo", "ExposureTime", "1/250", {99, "xyz"});
    const SP<IImageMetadata> oddRead = Proc::ImageMetadata::Create(
        odd->Write(Encode(Testing::PatternMat(8, 8, false), ".jpg"), nullptr));
    EXPECT_EQ(oddRead->GetValue(IImageMetadata::EXIF, "Photo", "ExposureTime"), Text("1/250"));
    EXPECT_EQ(oddRead->GetRawValue(IImageMetadata::EXIF, "Photo", "ExposureTime"),
              (IImageMetadata::RawValue{5, Rational(1, 250)}));
}

TEST(ImageMetadataExiv2, WrittenValuesAndThumbnailReadBack)
{
    // What one file format is expected to give back for the shared metadata, where the formats
    // differ in what they can hold.
    struct Case {
        const char* extension;
        // TIFF keeps the compression of its own pixel data.
        const char* compression;
        const char* yResolution;
        bool lossless;
        // PNG holds the EXIF block compressed.
        bool thumbnailInPlainBytes;
    };
    // In the TIFF row the compression stays 5 although 32773 is set below: that tag describes how
    // the pixels are stored, and overwriting it would leave them undecodable.
    const Case cases[] = {{".jpg", "32773", "299/2", false, true},
                          {".png", "32773", "299/2", true, false},
                          {".tiff", "5", "299/2", true, true}};

    const SP<IImageMetadata> metadata = Proc::ImageMetadata::Create();
    const auto exif = [&](const std::string& tag, const std::string& value) {
        metadata->SetValue(IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE, tag, value);
    };
    exif(IImageMetadata::TAG_XRESOLUTION, "300/1");
    exif(IImageMetadata::TAG_YRESOLUTION, "299/2");
    exif(IImageMetadata::TAG_RESOLUTION_UOM, IImageMetadata::VAL_RESOLUTION_UOM_PPI);
    exif(IImageMetadata::TAG_COMPRESSION, "32773");
    // The width and strip offset are false for the small picture. They describe the stored image,
    // so copying them over, above all into a TIFF, would break its layout.
    exif("ImageWidth", "4000");
    exif("StripOffsets", "12345");
    metadata->SetValue(IImageMetadata::EXIF, "Photo", "ExposureTime", "1/250");
    // A maker's tag that is not expected back; its presence must not make the write fail.
    metadata->SetValue(IImageMetadata::EXIF, "Canon", "ModelID", "1");
    metadata->SetValue(IImageMetadata::IPTC, "Application2", "Caption", "harbour");
    metadata->SetValue(IImageMetadata::XMP, "xmp", "CreatorTool", "daxen tests");
    // No check below looks for this value; it shows that the write succeeds with a group that is
    // none of EXIF, IPTC or XMP.
    metadata->SetValue("BaseInfo", "Main", "width", "8");

    const cv::Mat picture = Testing::PatternMat(12, 10, false);
    const SP<IBlob> thumbnail = Encode(Testing::PatternMat(4, 3, false), ".jpg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const SP<IBlob> encoded = Encode(picture, c.extension);
        const SP<IBlob> written = metadata->Write(encoded, thumbnail);
        ASSERT_TRUE(written);

        // Decoding proves that the pixels are still reachable after the metadata went in; a JPEG's
        // values are not compared, as its coding is lossy.
        const cv::Mat decoded = Testing::Decode(*written);
        ASSERT_EQ(decoded.size(), picture.size());
        if (c.lossless) {
            EXPECT_EQ(Testing::MaxDifference(decoded, picture), 0);
        }

        const SP<IImageMetadata> read = Proc::ImageMetadata::Create(written);
        EXPECT_EQ(ExifImage(*read, IImageMetadata::TAG_XRESOLUTION), Text("300/1"));
        EXPECT_EQ(ExifImage(*read, IImageMetadata::TAG_YRESOLUTION), Text(c.yResolution));
        EXPECT_EQ(ExifImage(*read, IImageMetadata::TAG_RESOLUTION_UOM), Text("2"));
        EXPECT_EQ(ExifImage(*read, IImageMetadata::TAG_COMPRESSION), Text(c.compression));
        // Any other value passes, and so does an absent tag, since formats differ in whether they
        // store their own width and offsets here.
        EXPECT_NE(ExifImage(*read, "ImageWidth"), Text("4000"));
        EXPECT_NE(ExifImage(*read, "StripOffsets"), Text("12345"));
        EXPECT_EQ(read->GetValue(IImageMetadata::EXIF, "Photo", "ExposureTime"), Text("1/250"));
        EXPECT_EQ(read->GetValue(IImageMetadata::EXIF, "Canon", "ModelID"), std::nullopt);
        EXPECT_EQ(read->GetValue(IImageMetadata::IPTC, "Application2", "Caption"), Text("harbour"));
        EXPECT_EQ(read->GetValue(IImageMetadata::XMP, "xmp", "CreatorTool"), Text("daxen tests"));

        const Bytes bytes = BytesOf(*written);
        const Bytes thumbnailBytes = BytesOf(*thumbnail);
        if (c.thumbnailInPlainBytes) {
            // The search finds the thumbnail's JPEG bytes unchanged and in one piece within the
            // file.
            EXPECT_NE(bytes.find(thumbnailBytes), Bytes::npos);
        }
        // For PNG, where the bytes cannot be searched for, this length is the check on the
        // thumbnail.
        EXPECT_EQ(read->GetValue(IImageMetadata::EXIF, "Thumbnail", "JPEGInterchangeFormatLength"),
                  Text(std::to_string(thumbnail->GetSize())));
    }
}

TEST(ImageMetadataExiv2, WritingSkipsValuesItCannotTakeAndLeavesFormatsWithoutMetadata)
{
    const SP<IImageMetadata> metadata = Proc::ImageMetadata::Create();
    // Two values that cannot be written, a text that is no ratio and an unknown tag name, are set
    // before a good one, to show that the writer goes on after them.
    metadata->SetValue(IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE,
                       IImageMetadata::TAG_XRESOLUTION, "not a ratio");
    metadata->SetValue(IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE, "NoSuchTag", "1");
    metadata->SetValue(IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE,
                       IImageMetadata::TAG_YRESOLUTION, "72/1");
    metadata->SetValue(IImageMetadata::COMMENT, "", "", "a comment");

    const SP<IBlob> jpeg =
        metadata->Write(Encode(Testing::PatternMat(6, 6, false), ".jpg"), nullptr);
    const SP<IImageMetadata> read = Proc::ImageMetadata::Create(jpeg);
    EXPECT_EQ(ExifImage(*read, IImageMetadata::TAG_XRESOLUTION), std::nullopt);
    EXPECT_EQ(ExifImage(*read, IImageMetadata::TAG_YRESOLUTION), Text("72/1"));
    EXPECT_EQ(read->GetValue(IImageMetadata::COMMENT, "", ""), Text("a comment"));
    // A null thumbnail adds no thumbnail entry.
    EXPECT_EQ(read->GetValue(IImageMetadata::EXIF, "Thumbnail", "JPEGInterchangeFormat"),
              std::nullopt);

    const SP<IBlob> bmp = Encode(Testing::PatternMat(6, 6, false), ".bmp");
    // For BMP the write is no error: the picture comes back byte for byte, and the metadata is
    // dropped.
    EXPECT_EQ(BytesOf(*metadata->Write(bmp, nullptr)), BytesOf(*bmp));

    const Bytes garbage = "not an image at all";
    // The two directions treat unreadable bytes differently: writing into them throws, while
    // reading them gives metadata with an empty tree.
    EXPECT_THROW(metadata->Write(Blob::Create(garbage.data(), garbage.size()), nullptr),
                 Proc::ImageMetadataException);
    EXPECT_EQ(Proc::ImageMetadata::Create(Blob::Create(garbage.data(), garbage.size()))
                  ->GetTree()
                  .GetChildCount(),
              0u);
}

namespace {

// The profile's length and whether it is the one expected, so that a failure prints no bytes.
std::string Matches(const std::optional<Bytes>& found, const Bytes& expected)
{
    if (!found)
        return "no profile";
    return std::to_string(found->size()) + " bytes, " +
           (*found == expected ? "equal" : "different");
}

struct JpegFailure {
    // Has to stay the first member: the error handler gets a pointer to it and casts that to the
    // whole struct to reach the jump buffer.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The profile of a JPEG as libjpeg assembles it from the APP2 segments.
std::optional<Bytes> JpegProfile(const Bytes& jpeg)
{
    jpeg_decompress_struct reader{};
    // Zeroed so that the cleanup after a jump can run even if the failure came while the reader
    // was being created.
    JpegFailure failure{};
    reader.err = jpeg_std_error(&failure.manager);
    // Set after jpeg_std_error, which fills in the whole manager and would overwrite it. libjpeg
    // does not expect this handler to return, and its default one ends the process, so the jump
    // turns a bad file into a test failure.
    failure.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegFailure*>(common->err)->jump, 1);
    };
    // Reached a second time, with a value other than zero, when the handler jumps. It has to be
    // set before the first libjpeg call that can fail.
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&reader);
        ADD_FAILURE() << "libjpeg cannot read the file";
        return std::nullopt;
    }
    jpeg_create_decompress(&reader);
    // libjpeg reads straight from this memory, so the string has to outlive the reader.
    jpeg_mem_src(&reader, reinterpret_cast<const unsigned char*>(jpeg.data()),
                 static_cast<unsigned long>(jpeg.size()));
    // Asked for before the header is read, since libjpeg otherwise skips APP2 segments and finds
    // no profile afterwards. The limit of 0xFFFF keeps each segment whole.
    jpeg_save_markers(&reader, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&reader, TRUE);
    JOCTET* profile = nullptr;
    unsigned int length = 0;
    std::optional<Bytes> result;
    if (jpeg_read_icc_profile(&reader, &profile, &length)) {
        result = Bytes(reinterpret_cast<const char*>(profile), length);
        // libjpeg allocates the joined profile with malloc and leaves it to the caller, so it is
        // copied first and then freed.
        std::free(profile);
    }
    jpeg_destroy_decompress(&reader);
    return result;
}

// The profile of a PNG as libpng reads its iCCP chunk, checksum and all.
std::optional<Bytes> PngProfile(const Bytes& png)
{
    // The read position over the caller's bytes, which are referred to and not copied. libpng
    // hands it back to the callback as its I/O pointer.
    struct Source {
        const Bytes& bytes;
        std::size_t position;
    } source{png, 0};
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(reader);
    // With no error handlers given, libpng reports an error by jumping here, including the one
    // raised by the read callback.
    if (setjmp(png_jmpbuf(reader))) {
        png_destroy_read_struct(&reader, &info, nullptr);
        ADD_FAILURE() << "libpng cannot read the file";
        return std::nullopt;
    }
    png_set_read_fn(reader, &source, [](png_structp r, png_bytep data, png_size_t length) {
        Source& from = *static_cast<Source*>(png_get_io_ptr(r));
        // png_error does not return, so a file that ends early never reaches the copy.
        if (from.position + length > from.bytes.size())
            png_error(r, "read past the end");
        std::memcpy(data, from.bytes.data() + from.position, length);
        from.position += length;
    });
    // Reads the chunks in front of the pixel data, which is where iCCP has to stand.
    png_read_info(reader, info);
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    std::optional<Bytes> result;
    if (png_get_iCCP(reader, info, &name, &compression, &profile, &length))
        result = Bytes(reinterpret_cast<const char*>(profile), length);
    png_destroy_read_struct(&reader, &info, nullptr);
    return result;
}

// Picks the reader by extension; anything other than .jpg and .png is read as TIFF. An empty TIFF
// profile counts as none, so the three readers report absence alike.
std::optional<Bytes> ProfileAsReadersSeeIt(const std::string& extension, const Bytes& bytes)
{
    if (extension == ".jpg")
        return JpegProfile(bytes);
    if (extension == ".png")
        return PngProfile(bytes);
    const Bytes profile = Testing::ReadTiffTags(bytes).iccProfile;
    return profile.empty() ? std::nullopt : std::optional<Bytes>(profile);
}

} // namespace

TEST(ImageMetadataExiv2, ColourProfileIsKeptWhereEachFormatHoldsIt)
{
    const cv::Mat picture = Testing::PatternMat(12, 10, false);
    // The larger profile does not fit one JPEG segment.
    for (const std::size_t size : {std::size_t(300), std::size_t(150000)})
        for (const char* extension : {".jpg", ".png", ".tiff"}) {
            // Names both the format and the size, as six combinations share the checks below.
            SCOPED_TRACE(std::string(extension) + ", " + std::to_string(size) + " bytes");
            const Bytes profile = Testing::IccProfile(size);
            const SP<IImageMetadata> metadata = Proc::ImageMetadata::Create();
            metadata->SetValue(IImageMetadata::ICC_PROFILE, "", "", profile);
            // XMP goes in beside the profile to show that writing one does not displace the other.
            // In a JPEG both live in application segments.
            metadata->SetValue(IImageMetadata::XMP, "xmp", "CreatorTool", "daxen tests");
            const SP<IBlob> written = metadata->Write(Encode(picture, extension), nullptr);

            const std::string expected = std::to_string(size) + " bytes, equal";
            // First the bytes as an independent reader joins them, then below the same profile
            // through the project's own reading.
            EXPECT_EQ(Matches(ProfileAsReadersSeeIt(extension, BytesOf(*written)), profile),
                      expected);
            const SP<IImageMetadata> read = Proc::ImageMetadata::Create(written);
            EXPECT_EQ(Matches(read->GetValue(IImageMetadata::ICC_PROFILE, "", ""), profile),
                      expected);
            EXPECT_EQ(read->GetValue(IImageMetadata::XMP, "xmp", "CreatorTool"),
                      Text("daxen tests"));
            const cv::Mat decoded = Testing::Decode(*written);
            ASSERT_EQ(decoded.size(), picture.size());
            if (std::string(extension) != ".jpg") {
                EXPECT_EQ(Testing::MaxDifference(decoded, picture), 0);
            }
        }
}

TEST(ImageMetadataExiv2, BytesThatAreNoProfileAreLeftOutAndTheRestIsWritten)
{
    // An ICC profile begins with its own length, high byte first. 300 is 00 00 01 2C, so clearing
    // the fourth byte makes it claim 256 bytes while 300 are there.
    Bytes wrongLength = Testing::IccProfile(300);
    wrongLength[3] = 0;
    // The first is shorter than the 128-byte header of a profile, the second is long enough but
    // has x in place of a header, and the third fails by its length field alone.
    const Bytes notProfiles[] = {"not a profile", Bytes(300, 'x'), wrongLength};
    for (const Bytes& notProfile : notProfiles)
        for (const char* extension : {".jpg", ".png", ".tiff"}) {
            SCOPED_TRACE(extension);
            const SP<IImageMetadata> metadata = Proc::ImageMetadata::Create();
            metadata->SetValue(IImageMetadata::ICC_PROFILE, "", "", notProfile);
            metadata->SetValue(IImageMetadata::XMP, "xmp", "CreatorTool", "daxen tests");
            const SP<IBlob> written =
                metadata->Write(Encode(Testing::PatternMat(6, 6, false), extension), nullptr);
            // The outcome has to be an absent profile; bytes written in spite of their form would
            // read as "equal" or "different" here.
            EXPECT_EQ(Matches(ProfileAsReadersSeeIt(extension, BytesOf(*written)), notProfile),
                      "no profile");
            EXPECT_EQ(Proc::ImageMetadata::Create(written)->GetValue(IImageMetadata::XMP, "xmp",
                                                                     "CreatorTool"),
                      Text("daxen tests"));
        }
}

TEST(ImageMetadataExiv2, ATiffProfileReachesAJpegAsItsSegmentsNotAsAnExifEntry)
{
    // 70000 bytes are more than one JPEG segment can hold, so the profile needs at least two of
    // them and could not fit into the single EXIF segment either.
    const Bytes profile = Testing::IccProfile(70000);
    const SP<IImageMetadata> source = Proc::ImageMetadata::Create();
    source->SetValue(IImageMetadata::ICC_PROFILE, "", "", profile);
    const SP<IBlob> tiff =
        source->Write(Encode(Testing::PatternMat(6, 6, false), ".tiff"), nullptr);
    const SP<IImageMetadata> fromTiff = Proc::ImageMetadata::Create(tiff);
    // A TIFF keeps its profile as an ordinary tag of the image directory, so it turns up among the
    // EXIF values too. This is the precondition for the test: without it nothing could leak into
    // the JPEG.
    ASSERT_TRUE(ExifImage(*fromTiff, "InterColorProfile"));

    const SP<IBlob> jpeg =
        fromTiff->Write(Encode(Testing::PatternMat(6, 6, false), ".jpg"), nullptr);

    EXPECT_EQ(Matches(JpegProfile(BytesOf(*jpeg)), profile), "70000 bytes, equal");
    // The entry must be gone from the EXIF block, as the profile now has its own segments.
    EXPECT_EQ(ExifImage(*Proc::ImageMetadata::Create(jpeg), "InterColorProfile"), std::nullopt);
}

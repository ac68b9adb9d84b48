// The TIFF reader and writer over libtiff: alpha of each kind comes out straight, every common
// sample layout reads the same, the writer says what its fourth channel is and carries the
// resolution, and hostile files are refused before anything large is allocated.
#include "Platform/Proc/Codec/TiffCodec.h"

#include "Platform/Proc/Codec/Encoder.h"
#include "tests/Platform/Proc/Codec/CodecTestSupport.h"
#include "tests/Platform/Proc/Codec/TiffFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Kelvor;
using Testing::TiffSpec;
using Testing::WriteTiff;

namespace {

using Samples = std::vector<std::uint16_t>;

// EXPECT is used because ASSERT cannot return from a function that yields a value. If there is no
// image the failure is recorded and an empty Mat goes back, so the caller's comparison still runs.
cv::Mat Decoded(const std::string& bytes)
{
    const std::optional<cv::Mat> image =
        Proc::DecodeTiff(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EXPECT_TRUE(image);
    return image ? *image : cv::Mat();
}

// Three pixels in a row: half transparent, opaque, fully transparent.
const Samples STRAIGHT_RGBA = {200, 100, 50, 128, 30, 20, 10, 255, 9, 8, 7, 0};

// What STRAIGHT_RGBA must read as, with red and blue swapped into OpenCV's order. Each call builds
// a new Mat, so a test may alter its own without touching another's, which copies of one Mat would
// not allow since they share pixels.
cv::Mat StraightBgra()
{
    cv::Mat image(1, 3, CV_8UC4);
    image.at<cv::Vec4b>(0, 0) = cv::Vec4b(50, 100, 200, 128);
    image.at<cv::Vec4b>(0, 1) = cv::Vec4b(10, 20, 30, 255);
    image.at<cv::Vec4b>(0, 2) = cv::Vec4b(7, 8, 9, 0);
    return image;
}

// The remaining fields keep the TiffSpec defaults, three 8-bit RGB pixels of four samples in one
// row, which is the shape of STRAIGHT_RGBA. std::nullopt leaves the ExtraSamples tag out
// altogether.
TiffSpec Rgba(std::optional<std::uint16_t> extra)
{
    TiffSpec spec;
    spec.extra = extra;
    return spec;
}

// A picture of width x height whose samples differ everywhere, and the BGRA it reads as.
Samples PatternSamples(std::uint32_t width, std::uint32_t height)
{
    Samples samples;
    // Samples go in as red, green, blue, alpha, row by row. The pixel x = 1, y = 2 gets 13, 27, 7
    // and 2. The remainder by 256 keeps larger pictures within 8 bits.
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (const int value : {int(x * 11 + y), int(y * 13 + x), int(x + y * 3), int(x * y)})
                samples.push_back(static_cast<std::uint16_t>(value % 256));
    return samples;
}

cv::Mat PatternBgra(std::uint32_t width, std::uint32_t height)
{
    const Samples samples = PatternSamples(width, height);
    cv::Mat image(static_cast<int>(height), static_cast<int>(width), CV_8UC4);
    for (int y = 0; y < image.rows; ++y)
        for (int x = 0; x < image.cols; ++x) {
            // Four samples per pixel: with a width of 20, the pixel x = 1, y = 2 starts at (2 * 20
            // + 1) * 4 = 164 and becomes the BGRA value 7, 27, 13, 2.
            const std::uint16_t* rgba = &samples[(std::size_t(y) * width + x) * 4];
            image.at<cv::Vec4b>(y, x) = cv::Vec4b(rgba[2], rgba[1], rgba[0], rgba[3]);
        }
    return image;
}

} // namespace

TEST(TiffCodec, AlphaOfEveryKindComesOutStraight)
{
    struct Case {
        const char* name;
        TiffSpec spec;
        Samples samples;
        cv::Mat expected;
        // Associated alpha cannot be undone exactly: red 200 at alpha 128 is stored as 100, and
        // 100 * 255 / 128 = 199.2, so that case allows a difference of 1. The other two must match
        // exactly.
        double tolerance;
    };
    // The same colours premultiplied by their alpha, as associated alpha stores them; the
    // colour of the fully transparent pixel is gone then.
    const Samples associated = {100, 50, 25, 128, 30, 20, 10, 255, 0, 0, 0, 0};
    cv::Mat fromAssociated = StraightBgra();
    // The fixture stores zeros for this pixel, so zeros are expected here in place of the straight
    // 7, 8, 9.
    fromAssociated.at<cv::Vec4b>(0, 2) = cv::Vec4b(0, 0, 0, 0);
    const Case cases[] = {
        {"unassociated alpha as it is", Rgba(EXTRASAMPLE_UNASSALPHA), STRAIGHT_RGBA, StraightBgra(),
         0},
        // What OpenCV writes: no word on the fourth channel, which is kept as it is.
        {"unspecified extra sample as it is", Rgba(std::nullopt), STRAIGHT_RGBA, StraightBgra(), 0},
        {"associated alpha divided out", Rgba(EXTRASAMPLE_ASSOCALPHA), associated, fromAssociated,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LE(Testing::MaxDifference(Decoded(WriteTiff(c.spec, c.samples)), c.expected),
                  c.tolerance);
    }
}

TEST(TiffCodec, EverySampleLayoutReadsTheSamePixels)
{
    struct Case {
        const char* name;
        TiffSpec spec;
    };
    // The specs below are copied from one another, so each must reset what it does not want to
    // inherit, as tiled does with separatePlanes.
    TiffSpec separate;
    separate.width = 20;
    separate.height = 18;
    separate.separatePlanes = true;
    TiffSpec tiled = separate;
    tiled.separatePlanes = false;
    // Tiles of 16 over a picture of 20 x 18 make two columns and two rows. The right tiles hold 4
    // columns of picture and the lower ones 2 rows; the rest is padding that must not show up in
    // the result.
    tiled.tile = 16;
    TiffSpec tiledSeparate = tiled;
    tiledSeparate.separatePlanes = true;
    TiffSpec compressed = separate;
    compressed.separatePlanes = false;
    compressed.compression = COMPRESSION_LZW;
    const Case cases[] = {
        {"separate planes", separate},
        {"tiles over the edges", tiled},
        {"separate tiles", tiledSeparate},
        {"LZW strips", compressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat image =
            Decoded(WriteTiff(c.spec, PatternSamples(c.spec.width, c.spec.height)));
        // The same expected picture serves all four specs, so a layout that mixes up planes, tiles
        // or strips shows as a difference.
        EXPECT_EQ(Testing::MaxDifference(image, PatternBgra(c.spec.width, c.spec.height)), 0);
    }
}

TEST(TiffCodec, GrayDeepAndPalettePicturesKeepTheirKind)
{
    // Gray has a single sample and nothing after it, so the default extra sample must be cleared.
    // whiteIsZero, grayAlpha and palette start from this spec and inherit that.
    TiffSpec gray;
    gray.samples = 1;
    gray.photometric = PHOTOMETRIC_MINISBLACK;
    gray.extra = std::nullopt;
    TiffSpec whiteIsZero = gray;
    whiteIsZero.photometric = PHOTOMETRIC_MINISWHITE;
    TiffSpec grayAlpha = gray;
    grayAlpha.samples = 2;
    grayAlpha.extra = EXTRASAMPLE_UNASSALPHA;
    TiffSpec deep = Rgba(EXTRASAMPLE_UNASSALPHA);
    // The 16-bit samples for this spec are mostly 8-bit values times 257, such as 200 * 257 =
    // 51400 and 128 * 257 = 32896. The small values 1, 2, 3 would vanish if the reader cut the
    // picture down to 8 bits.
    deep.bits = 16;
    TiffSpec rgb = Rgba(std::nullopt);
    rgb.samples = 3;
    TiffSpec palette = gray;
    palette.photometric = PHOTOMETRIC_PALETTE;
    // Two bits allow 2^2 = 4 colours, so the map holds four entries each of red, green and blue.
    palette.bits = 2;
    // The map has 16-bit entries: 257 * 7 = 1799 comes out as the 8-bit value 7. Sample 3 thus
    // means red 7, green 8, blue 9, which is expected below as BGR 9, 8, 7.
    palette.colourMap = {65535,        0, 0,     257 * 7, /* green */ 0, 65535, 0, 257 * 8,
                         /* blue */ 0, 0, 65535, 257 * 9};

    struct Case {
        const char* name;
        TiffSpec spec;
        Samples samples;
        cv::Mat expected;
    };
    // A file where white is zero comes out inverted into the usual sense: 100 becomes 255 - 100 =
    // 155. Colour samples change from RGB to BGR order at either depth.
    const Case cases[] = {
        {"gray", gray, {0, 128, 255}, (cv::Mat_<std::uint8_t>(1, 3) << 0, 128, 255)},
        {"white is zero",
         whiteIsZero,
         {0, 100, 255},
         (cv::Mat_<std::uint8_t>(1, 3) << 255, 155, 0)},
        {"gray and alpha",
         grayAlpha,
         {200, 128, 30, 255, 9, 0},
         (cv::Mat_<cv::Vec2b>(1, 3) << cv::Vec2b(200, 128), cv::Vec2b(30, 255), cv::Vec2b(9, 0))},
        {"16 bits",
         deep,
         {51400, 25700, 12850, 32896, 1, 2, 3, 65535, 9, 8, 7, 0},
         (cv::Mat_<cv::Vec4w>(1, 3) << cv::Vec4w(12850, 25700, 51400, 32896),
          cv::Vec4w(3, 2, 1, 65535), cv::Vec4w(7, 8, 9, 0))},
        {"colour without alpha",
         rgb,
         {200, 100, 50, 30, 20, 10, 9, 8, 7},
         (cv::Mat_<cv::Vec3b>(1, 3) << cv::Vec3b(50, 100, 200), cv::Vec3b(10, 20, 30),
          cv::Vec3b(7, 8, 9))},
        // Through libtiff's RGBA reader, which has no alpha to add here.
        {"palette",
         palette,
         {0, 1, 3},
         (cv::Mat_<cv::Vec3b>(1, 3) << cv::Vec3b(0, 0, 255), cv::Vec3b(0, 255, 0),
          cv::Vec3b(9, 8, 7))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat image = Decoded(WriteTiff(c.spec, c.samples));
        // The type holds the depth and the channel count, which are the kind that has to be kept.
        // The pixels are compared only once it matches.
        ASSERT_EQ(image.type(), c.expected.type());
        EXPECT_EQ(Testing::MaxDifference(image, c.expected), 0);
    }
}

TEST(TiffCodec, OrientationIsLeftToTheCaller)
{
    // The decoder hands the pixels back as stored. Applying ORIENTATION_RIGHTTOP would turn the 3
    // x 1 picture into 1 x 3, and ORIENTATION_BOTRIGHT would reverse the order of its pixels.
    for (const std::uint16_t orientation : {ORIENTATION_BOTRIGHT, ORIENTATION_RIGHTTOP}) {
        SCOPED_TRACE(orientation);
        TiffSpec spec = Rgba(EXTRASAMPLE_UNASSALPHA);
        spec.orientation = orientation;
        EXPECT_EQ(Testing::MaxDifference(Decoded(WriteTiff(spec, STRAIGHT_RGBA)), StraightBgra()),
                  0);
    }
}

TEST(TiffCodec, WrittenFilesSayTheirAlphaIsUnassociatedAndCarryTheResolution)
{
    const cv::Mat bgra = PatternBgra(5, 4);
    struct Case {
        const char* name;
        cv::Mat image;
        Proc::TiffEncoding encoding;
        std::uint16_t samples;
        std::uint16_t photometric;
        std::vector<std::uint16_t> extra;
        // A 0 stands for a file without resolution tags, as ReadTiffTags leaves its fields at 0
        // for tags it does not find.
        float resolution;
        std::uint16_t unit;
    };
    cv::Mat gray;
    cv::extractChannel(bgra, gray, 1);
    Proc::TiffEncoding inches;
    inches.xResolution = inches.yResolution = 299.7;
    Proc::TiffEncoding centimetres;
    // 118.11 per centimetre is about 300 per inch (118.11 * 2.54), so a unit that got lost or
    // mixed up would change the picture's printed size.
    centimetres.xResolution = centimetres.yResolution = 118.11;
    centimetres.resolutionPerCentimetre = true;
    centimetres.compression = COMPRESSION_ADOBE_DEFLATE;
    const Case cases[] = {
        {"alpha, 299.7 dpi",
         bgra,
         inches,
         4,
         PHOTOMETRIC_RGB,
         {EXTRASAMPLE_UNASSALPHA},
         299.7f,
         RESUNIT_INCH},
        {"gray, per centimetre",
         gray,
         centimetres,
         1,
         PHOTOMETRIC_MINISBLACK,
         {},
         118.11f,
         RESUNIT_CENTIMETER},
        {"no resolution",
         bgra,
         Proc::TiffEncoding(),
         4,
         PHOTOMETRIC_RGB,
         {EXTRASAMPLE_UNASSALPHA},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> encoded = Proc::EncodeTiff(c.image, c.encoding);
        const std::string bytes(encoded.begin(), encoded.end());
        const Testing::TiffTags tags = Testing::ReadTiffTags(bytes);
        EXPECT_EQ(tags.samples, c.samples);
        EXPECT_EQ(tags.photometric, c.photometric);
        EXPECT_EQ(tags.extra, c.extra);
        EXPECT_FLOAT_EQ(tags.xResolution, c.resolution);
        EXPECT_FLOAT_EQ(tags.yResolution, c.resolution);
        // Without a resolution there is no unit to check, and the 0 in that case is just a filler.
        if (c.resolution > 0) {
            EXPECT_EQ(tags.resolutionUnit, c.unit);
        }
        // The first row as libtiff reads it: straight samples in TIFF's order.
        ASSERT_FALSE(tags.rows.empty());
        std::string expectedRow;
        for (int x = 0; x < c.image.cols; ++x) {
            // The cases have either one channel or four. A picture of three channels would need
            // its own branch, since the Vec4b access below assumes four bytes per pixel.
            if (c.samples == 1) {
                expectedRow += static_cast<char>(c.image.at<std::uint8_t>(0, x));
                continue;
            }
            const cv::Vec4b pixel = c.image.at<cv::Vec4b>(0, x);
            // Channels 2, 1, 0, 3 turn BGRA into RGBA. The pixel at x = 1 of the first row is 1,
            // 1, 11, 0 in memory and must be stored as 11, 1, 1, 0.
            for (const int channel : {2, 1, 0, 3})
                expectedRow += static_cast<char>(pixel[channel]);
        }
        EXPECT_EQ(tags.rows[0], expectedRow);
        // The file also goes back through the decoder, so reader and writer must agree on channel
        // order and alpha, exactly and under each compression used here.
        EXPECT_EQ(Testing::MaxDifference(Decoded(bytes), c.image), 0);
    }
}

TEST(TiffCodec, PicturesAndSchemesTheWriterCannotTakeAreRefused)
{
    Proc::TiffEncoding unknown;
    unknown.compression = 12345;
    // Each call has one thing wrong: here the picture is of a kind written above and only the
    // scheme is refused, while the next two pair default settings with a float picture and an
    // empty one.
    EXPECT_THROW(Proc::EncodeTiff(PatternBgra(2, 2), unknown), Proc::CodecException);
    EXPECT_THROW(Proc::EncodeTiff(cv::Mat(2, 2, CV_32FC3), Proc::TiffEncoding()),
                 Proc::CodecException);
    EXPECT_THROW(Proc::EncodeTiff(cv::Mat(), Proc::TiffEncoding()), Proc::CodecException);
}

namespace {

// Appends the lowest count bytes of value, least significant first: 42 in two bytes becomes 2A 00.
// count may be at most 4, since shifting a 32-bit value by 32 or more is undefined.
void PutLe(std::string& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A little-endian TIFF of one directory whose entries all hold one inline value: a file
// that claims whatever size it is told, with one strip of stripBytes at offset 8.
std::string ClaimingTiff(std::uint32_t width, std::uint32_t height, std::uint32_t stripBytes)
{
    // TIFF wants the entries of a directory in ascending tag order. Tag 278, the rows per strip,
    // is given the full height, so the single strip claims to hold the entire picture.
    const std::pair<std::uint16_t, std::uint32_t> entries[] = {
        {256, width}, {257, height}, {258, 8},      {259, 1},          {262, 1},
        {273, 8},     {277, 1},      {278, height}, {279, stripBytes},
    };
    std::string tiff = "II";
    PutLe(tiff, 42, 2);
    // The directory follows the 8 header bytes and the strip: with 16 strip bytes it starts at
    // offset 24.
    const std::uint32_t directory = 8 + stripBytes;
    PutLe(tiff, directory, 4);
    tiff += std::string(stripBytes, '\x55');
    PutLe(tiff, std::size(entries), 2);
    // Each entry takes 12 bytes: tag and type with two each, then count and value with four each.
    // A LONG with a count of 1 fits the value field, so nothing is stored elsewhere.
    for (const auto& entry : entries) {
        PutLe(tiff, entry.first, 2);
        PutLe(tiff, 4, 2); // LONG
        PutLe(tiff, 1, 4);
        PutLe(tiff, entry.second, 4);
    }
    // A next-directory offset of 0 ends the chain.
    PutLe(tiff, 0, 4);
    return tiff;
}

} // namespace

TEST(TiffCodec, HostileFilesAreRefusedWithAReason)
{
    TiffSpec big = Rgba(EXTRASAMPLE_UNASSALPHA);
    big.width = 64;
    big.height = 64;
    big.compression = COMPRESSION_LZW;
    // This file is the source of the cut one below and is decoded uncut at the end, which shows
    // that the refusal comes from the cut and not from the fixture.
    const std::string whole = WriteTiff(big, PatternSamples(64, 64));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The ClaimingTiff files store 16 bytes whatever they claim: 100000 x 100000 is 10 billion
    // pixels, 30000 x 30000 is 900 million, and even 16 x 16 needs 256 bytes at 8 bits per pixel.
    const Case cases[] = {
        {"strips cut off", whole.substr(0, whole.size() / 2)},
        {"header only", "II*\0" + std::string("\x08\0\0\0", 4)},
        {"directory past the end", "II*\0" + std::string("\xFF\xFF\0\0", 4)},
        {"more pixels than any picture", ClaimingTiff(100000, 100000, 16)},
        // Under the pixel limit, but far more than 16 stored bytes can expand to.
        {"more pixels than the file can hold", ClaimingTiff(30000, 30000, 16)},
        {"no pixels", ClaimingTiff(0, 5, 16)},
        {"strip shorter than its rows", ClaimingTiff(16, 16, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT_THROW would check just the type; catching the error here lets the test check its
        // message too.
        try {
            Proc::DecodeTiff(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                             c.bytes.size());
            // Reached when DecodeTiff returns at all, whether with a picture or with an empty
            // optional.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            // rfind with position 0 can match at the very start and nowhere else, so this tests
            // for a prefix.
            EXPECT_EQ(std::string(error.what()).rfind("damaged TIFF file: ", 0), 0u)
                << error.what();
        }
    }
    EXPECT_EQ(Testing::MaxDifference(Decoded(whole), PatternBgra(64, 64)), 0);
}

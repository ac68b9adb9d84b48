// Bitmaps with the 12-byte core header and with bit-field pixels (RGB565 and the like), read
// through the platform's decoding: colours right, rows from the top, and damaged files refused
// with a reason.
#include "Platform/Proc/Codec/BmpDecoder.h"

#include "Platform/Proc/Codec/ImageDecoding.h"
#include "tests/Platform/Proc/Codec/CodecTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kelvor;

namespace {

using Bytes = std::string;

// Appends the low count bytes of value, least significant first: 0x7C00 with a count of 2 gives 00
// 7C. The shift binds tighter than the mask, so each round picks out one byte.
void PutLe(Bytes& bytes, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

// The 12 bytes are the header's own size, then width, height, planes (1) and bits per pixel in two
// bytes each. The sizes are unsigned, so this header cannot ask for rows from the top as a
// negative height does in an info header.
Bytes CoreHeader(std::uint16_t width, std::uint16_t height, std::uint16_t bits)
{
    Bytes header;
    PutLe(header, 12, 4);
    PutLe(header, width, 2);
    PutLe(header, height, 2);
    PutLe(header, 1, 2);
    PutLe(header, bits, 2);
    return header;
}

// An info header of size bytes; from 52 bytes on the masks (red, green, blue, then alpha from
// 56) stand inside it.
Bytes InfoHeader(std::uint32_t size, std::int32_t width, std::int32_t height, std::uint16_t bits,
                 std::uint32_t compression, const std::vector<std::uint32_t>& masks = {})
{
    Bytes header;
    PutLe(header, size, 4);
    PutLe(header, static_cast<std::uint32_t>(width), 4);
    PutLe(header, static_cast<std::uint32_t>(height), 4);
    PutLe(header, 1, 2);
    PutLe(header, bits, 2);
    PutLe(header, compression, 4);
    // The fields so far take 20 bytes; these 20 zeros complete the plain 40-byte header, so that
    // masks added next start at offset 40, where the larger headers hold them.
    header += Bytes(20, '\0');
    for (const std::uint32_t mask : masks)
        PutLe(header, mask, 4);
    // Fills a 108 or 124-byte header up to its stated size. The size must leave room for the masks
    // passed in, as resize would cut them off otherwise.
    header.resize(size, '\0');
    return header;
}

// The same mask bytes as a block of their own, for a 40-byte header, which has no room for them
// and is followed by them.
Bytes Masks(const std::vector<std::uint32_t>& masks)
{
    Bytes bytes;
    for (const std::uint32_t mask : masks)
        PutLe(bytes, mask, 4);
    return bytes;
}

// The file: its header, the palette or masks after the info header, then the rows as stored
// (each padded to four bytes here).
Bytes BmpFile(const Bytes& infoHeader, const Bytes& between, const std::vector<Bytes>& rows)
{
    Bytes pixels;
    // The outer modulo keeps full rows unchanged: a row of 9 bytes gets 3 bytes of padding, one of
    // 4 bytes gets none and not 4.
    for (const Bytes& row : rows)
        pixels += row + Bytes((4 - row.size() % 4) % 4, '\0');
    Bytes file = "BM";
    // The file header takes 14 bytes: the two letters, the file size, a reserved word and this
    // offset. For a core header without a palette the pixels start at 14 + 12 = 26.
    const std::uint64_t offset = 14 + infoHeader.size() + between.size();
    PutLe(file, offset + pixels.size(), 4);
    PutLe(file, 0, 4);
    PutLe(file, offset, 4);
    return file + infoHeader + between + pixels;
}

// Packs one row only; BmpFile adds the padding, so an odd number of pixels is fine.
Bytes Pixels16(const std::vector<std::uint32_t>& values)
{
    Bytes row;
    for (const std::uint32_t value : values)
        PutLe(row, value, 2);
    return row;
}

Bytes Pixels32(const std::vector<std::uint32_t>& values)
{
    Bytes row;
    for (const std::uint32_t value : values)
        PutLe(row, value, 4);
    return row;
}

// Goes through the general entry point and not DecodeBmp, so the tests also cover the choice of
// decoder, and a refusal comes back as text in failure.
Proc::DecodedImage Decode(const Bytes& bytes)
{
    return Proc::DecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The order of the masks is the order in which they are written to the file: red, green, blue and,
// in the last table, alpha.
const std::vector<std::uint32_t> RGB565 = {0xF800, 0x07E0, 0x001F};
const std::vector<std::uint32_t> RGB555 = {0x7C00, 0x03E0, 0x001F};
const std::vector<std::uint32_t> ARGB32 = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

// Builds the expected picture from the top row down, with pixels in OpenCV's blue, green, red
// order. The width is taken from the first row, so there must be at least one row and all rows
// must have the same length.
cv::Mat Bgr(std::initializer_list<std::initializer_list<cv::Vec3b>> rows)
{
    cv::Mat image(static_cast<int>(rows.size()), static_cast<int>(rows.begin()->size()), CV_8UC3);
    int y = 0;
    for (const auto& row : rows) {
        int x = 0;
        for (const cv::Vec3b& pixel : row)
            image.at<cv::Vec3b>(y, x++) = pixel;
        ++y;
    }
    return image;
}

} // namespace

TEST(BmpDecoder, CoreHeaderBitmapsComeOutInColour)
{
    // Seen from the top: red, green, blue over white, black, a mid colour.
    const cv::Mat upright =
        Bgr({{{0, 0, 255}, {0, 255, 0}, {255, 0, 0}}, {{255, 255, 255}, {0, 0, 0}, {30, 60, 90}}});
    // Three bytes an entry, blue first. The explicit length of 18 is needed because the data
    // starts with a zero byte, at which a plain C string would end.
    const Bytes palette = Bytes("\x00\x00\xFF"
                                "\x00\xFF\x00"
                                "\xFF\x00\x00"
                                "\xFF\xFF\xFF"
                                "\x00\x00\x00"
                                "\x1E\x3C\x5A",
                                18);
    // Rows are stored from the bottom.
    struct Case {
        const char* name;
        Bytes file;
    };
    // All three files hold the same picture. The 8-bit one fills its palette up to 6 + 250 = 256
    // entries. In the 4-bit one the bytes 34 50 are the indices 3, 4 and 5, high half first, with
    // the last half byte unused; they form the bottom row and so come first.
    const Case cases[] = {
        {"24 bits", BmpFile(CoreHeader(3, 2, 24), "",
                            {Bytes("\xFF\xFF\xFF\x00\x00\x00\x1E\x3C\x5A", 9),
                             Bytes("\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00", 9)})},
        {"8-bit palette", BmpFile(CoreHeader(3, 2, 8), palette + Bytes(250 * 3, '\0'),
                                  {Bytes("\x03\x04\x05", 3), Bytes("\x00\x01\x02", 3)})},
        // The file holds fewer entries than the bits allow.
        {"4-bit short palette",
         BmpFile(CoreHeader(3, 2, 4), palette, {Bytes("\x34\x50", 2), Bytes("\x01\x20", 2)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Proc::DecodedImage decoded = Decode(c.file);
        ASSERT_EQ(decoded.failure, "");
        ASSERT_EQ(decoded.pixels.type(), CV_8UC3);
        EXPECT_FALSE(decoded.upright);
        EXPECT_EQ(Testing::MaxDifference(decoded.pixels, upright), 0);
    }

    // A palette of grays stays gray; indices past the palette are black.
    const Bytes grays = Bytes("\x00\x00\x00\xFF\xFF\xFF", 6);
    // The byte A0 starts with the bits 1, 0, 1, 0, which pick white, black, white, black. The
    // result has a single channel because both palette entries are gray.
    const Proc::DecodedImage gray = Decode(BmpFile(CoreHeader(4, 1, 1), grays, {Bytes("\xA0", 1)}));
    ASSERT_EQ(gray.pixels.type(), CV_8UC1);
    EXPECT_EQ(Testing::MaxDifference(gray.pixels, (cv::Mat_<std::uint8_t>(1, 4) << 255, 0, 255, 0)),
              0);
}

TEST(BmpDecoder, BitFieldPixelsReadInEveryHeader)
{
    // Red, green, blue, white and a gray of 16 of 31 (132) and 32 of 63 (130).
    const std::vector<std::uint32_t> row565 = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x8410};
    const cv::Mat colours565 =
        Bgr({{{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}, {132, 130, 132}}});
    // With five bits for each channel, 0x4210 holds 16 in all three, so green becomes 132 here and
    // not the 130 that six bits give.
    const std::vector<std::uint32_t> row555 = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x4210};
    const cv::Mat colours555 =
        Bgr({{{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}, {132, 132, 132}}});
    struct Case {
        const char* name;
        Bytes file;
        cv::Mat expected;
    };
    // The 40-byte header has its masks between header and pixels, the 108 and 124-byte ones
    // inside, so nothing stands between there. The last two cases store the same rows, blue then
    // red: a height of 2 puts the red row on top, -2 the blue one.
    const Case cases[] = {
        {"RGB565, masks after the plain header",
         BmpFile(InfoHeader(40, 5, 1, 16, 3), Masks(RGB565), {Pixels16(row565)}), colours565},
        {"RGB565, V4 header", BmpFile(InfoHeader(108, 5, 1, 16, 3, RGB565), "", {Pixels16(row565)}),
         colours565},
        {"RGB565, V5 header", BmpFile(InfoHeader(124, 5, 1, 16, 3, RGB565), "", {Pixels16(row565)}),
         colours565},
        {"RGB555 as bit fields",
         BmpFile(InfoHeader(40, 5, 1, 16, 3), Masks(RGB555), {Pixels16(row555)}), colours555},
        {"two rows from the bottom",
         BmpFile(InfoHeader(108, 1, 2, 16, 3, RGB565), "",
                 {Pixels16({0x001F}), Pixels16({0xF800})}),
         Bgr({{{0, 0, 255}}, {{255, 0, 0}}})},
        {"two rows from the top",
         BmpFile(InfoHeader(108, 1, -2, 16, 3, RGB565), "",
                 {Pixels16({0x001F}), Pixels16({0xF800})}),
         Bgr({{{255, 0, 0}}, {{0, 0, 255}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Proc::DecodedImage decoded = Decode(c.file);
        ASSERT_EQ(decoded.failure, "");
        ASSERT_EQ(decoded.pixels.type(), CV_8UC3);
        EXPECT_EQ(Testing::MaxDifference(decoded.pixels, c.expected), 0);
    }
}

TEST(BmpDecoder, AlphaMaskGivesAlphaUnlessItsBitsAreUnused)
{
    // The top byte is alpha: 0x80FF0000 is red with alpha 128. The last pixel has alpha 0 and must
    // keep it, since other pixels show that the alpha bits are in use.
    const std::vector<std::uint32_t> pixels = {0x80FF0000, 0xFF00FF00, 0x000000FF};
    cv::Mat withAlpha(1, 3, CV_8UC4);
    withAlpha.at<cv::Vec4b>(0, 0) = cv::Vec4b(0, 0, 255, 128);
    withAlpha.at<cv::Vec4b>(0, 1) = cv::Vec4b(0, 255, 0, 255);
    withAlpha.at<cv::Vec4b>(0, 2) = cv::Vec4b(255, 0, 0, 0);
    // The same colours with full alpha, expected when no pixel sets an alpha bit. The image still
    // needs four channels, as MaxDifference can only compare images of the same type.
    cv::Mat opaque = withAlpha.clone();
    for (int x = 0; x < 3; ++x)
        opaque.at<cv::Vec4b>(0, x)[3] = 255;
    struct Case {
        const char* name;
        Bytes file;
        cv::Mat expected;
    };
    const Case cases[] = {
        {"V5 header", BmpFile(InfoHeader(124, 3, 1, 32, 3, ARGB32), "", {Pixels32(pixels)}),
         withAlpha},
        {"alpha bit fields after the plain header",
         BmpFile(InfoHeader(40, 3, 1, 32, 6), Masks(ARGB32), {Pixels32(pixels)}), withAlpha},
        {"alpha bits all zero",
         BmpFile(InfoHeader(124, 3, 1, 32, 3, ARGB32), "",
                 {Pixels32({0x00FF0000, 0x0000FF00, 0x000000FF})}),
         opaque},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Proc::DecodedImage decoded = Decode(c.file);
        ASSERT_EQ(decoded.failure, "");
        EXPECT_EQ(Testing::MaxDifference(decoded.pixels, c.expected), 0);
    }
}

TEST(BmpDecoder, OtherBitmapsAreLeftToOpenCv)
{
    // A bitmap from OpenCV's own encoder needs no special decoder. DecodeBmp refuses such a file
    // by throwing, so callers have to ask BmpNeedsOwnDecoder first.
    const SP<IBlob> plain = Testing::Encode(Testing::PatternMat(5, 3, false), ".bmp");
    EXPECT_FALSE(Proc::BmpNeedsOwnDecoder(plain->GetData(), plain->GetSize()));
    const Proc::DecodedImage decoded = Decode(Testing::BytesOf(*plain));
    EXPECT_EQ(Testing::MaxDifference(decoded.pixels, Testing::PatternMat(5, 3, false)), 0);
    EXPECT_THROW(Proc::DecodeBmp(plain->GetData(), plain->GetSize()), std::runtime_error);
}

TEST(BmpDecoder, DamagedBitmapsAreRefusedWithAReason)
{
    const Bytes core = BmpFile(CoreHeader(3, 2, 24), "", {Bytes(9, '\1'), Bytes(9, '\2')});
    Bytes pixelsPastTheEnd = core;
    // Byte 10 is the low byte of the pixel offset. It changes from 26 to 127, past the end of a
    // file of 26 + 2 * 12 = 50 bytes.
    pixelsPastTheEnd[10] = '\x7F';
    const Bytes palette = BmpFile(CoreHeader(2, 1, 8), Bytes(6, '\0'), {Bytes(2, '\0')});
    Bytes paletteOverlapsHeader = palette;
    // The pixels really start at 14 + 12 + 6 = 32. An offset of 20 points into the core header,
    // which ends at 26.
    paletteOverlapsHeader[10] = 20;
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    // The first case loses only a byte of padding, as each row is 9 bytes of pixels and 3 of
    // filler, and is refused all the same. The two oversized pictures hold no rows at all, yet the
    // reason named is their size, so the size has to be checked before the length of the pixel
    // data.
    const Case cases[] = {
        {"last row cut short", core.substr(0, core.size() - 1), "the pixel data is cut short"},
        {"pixels past the end", pixelsPastTheEnd, "the pixel data is cut short"},
        {"larger than any picture", BmpFile(CoreHeader(65535, 65535, 24), "", {}),
         "the image is too large (65535 x 65535)"},
        {"wider than any picture", BmpFile(InfoHeader(108, 0x7FFFFFFF, 1, 16, 3, RGB565), "", {}),
         "the image is too large (2147483647 x 1)"},
        {"no pixels", BmpFile(InfoHeader(108, 0, 1, 16, 3, RGB565), "", {}),
         "the image has no pixels"},
        {"palette overlapping the header", paletteOverlapsHeader, "the pixels overlap the header"},
        {"two bits in a core header", BmpFile(CoreHeader(2, 1, 2), "", {Bytes(1, '\0')}),
         "2 bits per pixel in a core header"},
        {"24 bits as bit fields",
         BmpFile(InfoHeader(108, 1, 1, 24, 3, RGB565), "", {Bytes(3, '\0')}),
         "24 bits per pixel with bit fields"},
        {"masks cut off", BmpFile(InfoHeader(40, 1, 1, 16, 3), "", {}).substr(0, 58),
         "the header is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Proc::DecodedImage decoded = Decode(c.file);
        EXPECT_TRUE(decoded.pixels.empty());
        // The whole message is compared, so the prefix and the wording of each reason are part of
        // what callers can rely on.
        EXPECT_EQ(decoded.failure, std::string("damaged BMP file: ") + c.reason);
    }
}

/*
 * Checks the reading of pixel densities from the JFIF header of a JPEG file. Each case starts from
 * a real encoded image, patches or rearranges its first bytes, writes the result to a temporary
 * file and compares the pair returned for it. Whatever yields no usable density gives 0, 0 and not
 * an exception.
 */
#include "Platform/Proc/OpenCV/JpegDensity.h"
#include "tests/Platform/Core/TempDirectory.h"
#include "tests/Platform/Proc/Codec/CodecTestSupport.h"

#include <gtest/gtest.h>

using namespace Kelvor;

namespace {

using Density = std::pair<int, int>;

// A JPEG as OpenCV writes it: the JFIF segment right after the start of image, with the units
// byte at offset 13 and the two densities after it.
std::string OpenCvJpeg()
{
    return Testing::BytesOf(*Testing::Encode(Testing::PatternMat(8, 8, false), ".jpg"));
}

// Works on its own copy of the bytes, which must be at least 18 long. Densities are stored high
// byte first: 0x1234 puts 0x12 at offset 14 and 0x34 at 15.
std::string WithDensity(std::string jpeg, int unit, int x, int y)
{
    jpeg[13] = static_cast<char>(unit);
    jpeg[14] = static_cast<char>(x >> 8);
    jpeg[15] = static_cast<char>(x & 0xFF);
    jpeg[16] = static_cast<char>(y >> 8);
    jpeg[17] = static_cast<char>(y & 0xFF);
    return jpeg;
}

} // namespace

TEST(JpegDensity, ReadsTheJfifHeaderWhereverItStandsBeforeTheImageData)
{
    const std::string jpeg = OpenCvJpeg();
    // The slices below rely on this layout. The segment length 0x0010 counts its own two bytes but
    // not the marker, so the segment takes 2 + 16 = 18 bytes and the rest starts at offset 20.
    ASSERT_EQ(jpeg.substr(0, 11), std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11));
    const std::string soi = jpeg.substr(0, 2);
    const std::string app0 = jpeg.substr(2, 18);
    const std::string rest = jpeg.substr(20);
    const std::string comment = std::string("\xFF\xFE\x00\x05hi!", 7);

    struct Case {
        const char* what;
        std::string bytes;
        Density expected;
    };
    // Results are in dots per inch, rounded to the nearest whole number: 118 per centimetre times
    // 2.54 is 299.72, giving 300, and 40 gives 101.6, hence 102. Unit 0 states just an aspect
    // ratio, so it counts as no density.
    const Case cases[] = {
        {"dots per inch", WithDensity(jpeg, 1, 300, 200), {300, 200}},
        {"large densities", WithDensity(jpeg, 1, 0x1234, 0xFFFF), {0x1234, 0xFFFF}},
        {"dots per centimetre", WithDensity(jpeg, 2, 118, 40), {300, 102}},
        {"aspect only", WithDensity(jpeg, 0, 3, 2), {0, 0}},
        {"fill bytes before the marker",
         soi + "\xFF\xFF" + WithDensity(jpeg, 1, 96, 96).substr(2),
         {96, 96}},
        {"after another segment", soi + comment + WithDensity(jpeg, 1, 72, 72).substr(2), {72, 72}},
        {"no JFIF segment", soi + comment + rest, {0, 0}},
        {"another APP0 identifier", soi + "\xFF\xE0\x00\x10JFXX" + app0.substr(8) + rest, {0, 0}},
        {"a segment length below two",
         soi + std::string("\xFF\xFE\x00\x01", 4) + app0 + rest,
         {0, 0}},
        {"a PNG",
         Testing::BytesOf(*Testing::Encode(Testing::PatternMat(4, 4, false), ".png")),
         {0, 0}},
        {"empty", "", {0, 0}},
    };
    const Testing::TempDirectory dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Proc::OpenCV::GetJpegDensity(dir.WriteFile("image.jpg", c.bytes)), c.expected);
    }
    EXPECT_EQ(Proc::OpenCV::GetJpegDensity(dir.Path() / "missing.jpg"), Density(0, 0));
    EXPECT_EQ(Proc::OpenCV::GetJpegDensity(dir.Path()), Density(0, 0));
}

TEST(JpegDensity, EveryTruncationBeforeTheDensitiesGivesZero)
{
    const std::string jpeg = WithDensity(OpenCvJpeg(), 1, 300, 300);
    const Testing::TempDirectory dir;
    // The last density byte is at offset 17, so 17 bytes are still too few and 18 are enough, even
    // with no image data following.
    for (std::size_t size = 0; size < 18; ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(Proc::OpenCV::GetJpegDensity(dir.WriteFile("cut.jpg", jpeg.substr(0, size))),
                  Density(0, 0));
    }
    EXPECT_EQ(Proc::OpenCV::GetJpegDensity(dir.WriteFile("cut.jpg", jpeg.substr(0, 18))),
              Density(300, 300));
}

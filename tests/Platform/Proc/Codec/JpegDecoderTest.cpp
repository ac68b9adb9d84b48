// The JPEG reader: whole files read as OpenCV reads them, a file cut short keeps what it holds
// and is grey below it with a warning, and bytes that are no JPEG are refused.
#include "Platform/Proc/Codec/JpegDecoder.h"
#include "Platform/Proc/Codec/ImageDecoding.h"
#include "tests/Platform/Proc/Codec/CodecTestSupport.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
// libjpeg's header needs the standard types declared first.
#include <cstdio>
#include <jpeglib.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Kelvor;

namespace {

// JPEG loses detail, so the tests compare a decoder's result with OpenCV's reading of the same
// bytes, not with the picture passed in. Without parameters OpenCV's own defaults apply.
std::string Jpeg(const cv::Mat& picture, std::vector<int> parameters = {})
{
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(cv::imencode(".jpg", picture, bytes, parameters));
    return std::string(bytes.begin(), bytes.end());
}

// A CMYK JPEG (with the inverted inks of the Adobe marker libjpeg writes), which OpenCV cannot
// write itself.
std::string CmykJpeg(int width, int height)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // errors through it.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // A null buffer and a size of 0 make jpeg_mem_dest allocate the output itself and grow it as
    // needed; the caller then owns the memory.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    // The defaults depend on in_color_space, so that field is set first. Calling this earlier
    // would choose the file's colour space from an unset value.
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        // Sums above 255 wrap in the cast: x = 20, y = 12, c = 3 gives 180 + 60 + 180 = 420,
        // stored as 164.
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                row[static_cast<std::size_t>(x) * 4 + c] =
                    static_cast<unsigned char>(x * 9 + y * 5 + c * 60);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&cinfo, &pointer, 1);
    }
    // Finishing flushes the last data and sets buffer and size to their final values, so neither
    // may be read before this.
    jpeg_finish_compress(&cinfo);
    // This frees libjpeg's own structures but not the output buffer, which is still copied and
    // freed below.
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

// The pointer borrows from bytes, so the string must outlive its use and stay unchanged meanwhile.
const unsigned char* Data(const std::string& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

// IMREAD_UNCHANGED keeps a gray file at one channel instead of widening it to three, so Same can
// compare types too.
cv::Mat WithOpenCv(const std::string& bytes)
{
    const std::vector<unsigned char> data(bytes.begin(), bytes.end());
    return cv::imdecode(data, cv::IMREAD_UNCHANGED);
}

bool Same(const cv::Mat& left, const cv::Mat& right)
{
    // Size and type come first because cv::norm throws when they differ. NORM_INF is the largest
    // single difference, so 0 means that all samples are equal.
    return left.size() == right.size() && left.type() == right.type() &&
           cv::norm(left, right, cv::NORM_INF) == 0;
}

} // namespace

TEST(JpegDecoder, WholeFilesReadAsOpenCvReadsThem)
{
    // Neither 37 nor 23 is a multiple of 8, so the blocks at the right and bottom edges are only
    // partly covered by the picture.
    const cv::Mat colour = Testing::PatternMat(37, 23, false);
    cv::Mat gray;
    cv::extractChannel(colour, gray, 1);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"colour", Jpeg(colour)},
        {"gray", Jpeg(gray)},
        {"progressive", Jpeg(colour, {cv::IMWRITE_JPEG_PROGRESSIVE, 1})},
        {"restart markers", Jpeg(colour, {cv::IMWRITE_JPEG_RST_INTERVAL, 2})},
        {"CMYK", CmykJpeg(21, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Proc::DecodedJpeg decoded = Proc::DecodeJpeg(Data(c.bytes), c.bytes.size());
        EXPECT_TRUE(Same(decoded.pixels, WithOpenCv(c.bytes)));
        // A whole file must also leave the warning empty, which the test of the halved file relies
        // on to tell the two apart.
        EXPECT_EQ(decoded.warning, "");
    }
}

TEST(JpegDecoder, AFileCutInHalfKeepsWhatItHoldsAndIsGreyBelowIt)
{
    constexpr int WIDTH = 64;
    constexpr int HEIGHT = 256;
    const std::string whole = Jpeg(Testing::PatternMat(WIDTH, HEIGHT, false));
    const std::string half = whole.substr(0, whole.size() / 2);
    const cv::Mat expected = WithOpenCv(whole);

    // This goes through DecodeImage, which reports trouble in its failure and warning fields,
    // where DecodeJpeg throws.
    const Proc::DecodedImage decoded = Proc::DecodeImage(Data(half), half.size());

    // These two are ASSERTs because the row ranges below would be out of bounds on an empty or
    // smaller picture.
    ASSERT_EQ(decoded.failure, "");
    ASSERT_EQ(decoded.pixels.size(), cv::Size(WIDTH, HEIGHT));
    EXPECT_NE(decoded.warning.find("Premature end of JPEG file"), std::string::npos)
        << decoded.warning;
    // The first rows of blocks come whole; the last ones had no data at all.
    EXPECT_TRUE(Same(decoded.pixels.rowRange(0, 32), expected.rowRange(0, 32)));
    const cv::Mat bottom = decoded.pixels.rowRange(HEIGHT - 32, HEIGHT);
    // Blocks without data have zero coefficients, which decode to a luma of 128 with neutral
    // chroma, and so to 128 in each channel.
    EXPECT_TRUE(Same(bottom, cv::Mat(bottom.size(), bottom.type(), cv::Scalar::all(128))));
}

TEST(JpegDecoder, BytesThatAreNoJpegAreRefused)
{
    const std::string whole = Jpeg(Testing::PatternMat(16, 16, false));
    // The frame header's height and width, two bytes each, set to their largest.
    std::string huge = whole;
    // FF C0 marks a baseline frame header. Two marker bytes, two length bytes and one precision
    // byte precede the height, which is why the sizes start at frame + 5.
    const std::size_t frame = huge.find("\xFF\xC0");
    // Without this stop a missing marker would go unnoticed: npos + 5 wraps round to 4, and the
    // replacement would hit the start of the file.
    ASSERT_NE(frame, std::string::npos);
    huge.replace(frame + 5, 4, "\xFF\xFF\xFF\xFF");
    // The cases are a bare start, a file cut within its headers, a segment whose length field
    // reads 0x5555 = 21845 with just 200 bytes there, and a frame claiming 65535 x 65535.
    const std::string cases[] = {
        "\xFF\xD8\xFF",
        whole.substr(0, 20),
        std::string("\xFF\xD8\xFF\xE0") + std::string(200, '\x55'),
        huge,
    };
    // Both entry points are held to the same refusal: DecodeJpeg throws, while DecodeImage returns
    // an empty picture and a reason.
    for (const std::string& bytes : cases) {
        EXPECT_THROW(Proc::DecodeJpeg(Data(bytes), bytes.size()), std::runtime_error)
            << bytes.size();
        const Proc::DecodedImage decoded = Proc::DecodeImage(Data(bytes), bytes.size());
        EXPECT_TRUE(decoded.pixels.empty());
        EXPECT_NE(decoded.failure, "");
    }
}

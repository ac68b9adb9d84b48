#include "Platform/Proc/Codec/JpegDecoder.h"

// libjpeg's header needs the standard types declared first.
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace Kelvor {
namespace Proc {

namespace {

// OpenCV's limits on what its readers allocate.
constexpr std::uint64_t MAX_SIDE = 1u << 20;
constexpr std::uint64_t MAX_PIXELS = 1u << 30;

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back
// into DecodeJpeg. Nothing with a destructor may live between the setjmp and a jump, so the
// decoder keeps its C++ objects outside that frame.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char failure[JMSG_LENGTH_MAX];
    char warning[JMSG_LENGTH_MAX];
};

void ExitOnError(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->failure);
    std::longjmp(manager->jump, 1);
}

// Keeps the first warning (level -1) instead of printing it; trace messages are dropped.
void KeepWarning(j_common_ptr cinfo, int level)
{
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level < 0 && manager->warning[0] == '\0')
        (*cinfo->err->format_message)(cinfo, manager->warning);
    if (level < 0)
        ++cinfo->err->num_warnings;
}

// Adobe's CMYK and YCCK JPEGs hold inverted inks; this is the conversion OpenCV's reader makes,
// so a picture reads the same whichever reader took it.
void CmykRowToBgr(const unsigned char* cmyk, unsigned char* bgr, int width)
{
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const int k = cmyk[3];
        bgr[2] = static_cast<unsigned char>(k - ((255 - cmyk[0]) * k >> 8));
        bgr[1] = static_cast<unsigned char>(k - ((255 - cmyk[1]) * k >> 8));
        bgr[0] = static_cast<unsigned char>(k - ((255 - cmyk[2]) * k >> 8));
    }
}

// The output the decoder is set up for, chosen after the header is read.
struct Layout {
    bool cmyk = false;
    int channels = 0;
};

bool CreateDecompress(jpeg_decompress_struct& cinfo, ErrorManager& errors)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&cinfo);
    return true;
}

// Only plain data here: the C++ objects (the result, the row buffer) are made by the callers
// around each step, outside the frame that a jump returns to.
bool ReadHeader(jpeg_decompress_struct& cinfo, ErrorManager& errors, const unsigned char* bytes,
                std::uint64_t size, Layout& layout)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    layout.cmyk = cinfo.num_components == 4;
    layout.channels = cinfo.num_components == 1 ? 1 : 3;
    if (layout.cmyk)
        cinfo.out_color_space = JCS_CMYK;
    else
        cinfo.out_color_space = layout.channels == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
    return true;
}

bool ReadRows(jpeg_decompress_struct& cinfo, ErrorManager& errors, cv::Mat& pixels,
              unsigned char* cmykRow, bool cmyk)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW row = cmyk ? cmykRow : pixels.ptr<unsigned char>(y);
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            break;
        if (cmyk)
            CmykRowToBgr(cmykRow, pixels.ptr<unsigned char>(y), pixels.cols);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

[[noreturn]] void Fail(const std::string& reason)
{
    throw std::runtime_error("the JPEG cannot be decoded: " + reason);
}

} // namespace

DecodedJpeg DecodeJpeg(const unsigned char* bytes, std::uint64_t size)
{
    if (size == 0 || size > static_cast<std::uint64_t>(static_cast<unsigned long>(-1)))
        Fail("no bytes or too many");
    jpeg_decompress_struct cinfo{};
    ErrorManager errors;
    std::memset(&errors, 0, sizeof errors);
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ExitOnError;
    errors.base.emit_message = KeepWarning;
    if (!CreateDecompress(cinfo, errors))
        Fail(errors.failure);
    struct Destroy {
        jpeg_decompress_struct& cinfo;
        ~Destroy() { jpeg_destroy_decompress(&cinfo); }
    } destroy{cinfo};

    Layout layout;
    if (!ReadHeader(cinfo, errors, bytes, size, layout))
        Fail(errors.failure);
    const std::uint64_t width = cinfo.image_width;
    const std::uint64_t height = cinfo.image_height;
    if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE ||
        width * height > MAX_PIXELS)
        Fail("a picture of " + std::to_string(width) + "x" + std::to_string(height) +
             " is too large");

    DecodedJpeg decoded;
    decoded.pixels.create(static_cast<int>(height), static_cast<int>(width),
                          CV_8UC(layout.channels));
    std::vector<unsigned char> cmykRow(layout.cmyk ? width * 4 : 0);
    if (!ReadRows(cinfo, errors, decoded.pixels, cmykRow.data(), layout.cmyk))
        Fail(errors.failure);
    decoded.warning = errors.warning;
    return decoded;
}

} // namespace Proc
} // namespace Kelvor

/*
 * Converts between TIFF bytes held in memory and OpenCV matrices, with libtiff doing the parsing
 * and compression. Decoding opens the bytes through a set of callbacks, reads the tags into a
 * layout, and then takes one of two paths: plain 8 or 16-bit gray and RGB are read block by block
 * and reordered, while other kinds go through libtiff's 8-bit RGBA reader. Encoding sets the tags,
 * writes row by row into a growing vector and closes the handle before the vector is returned.
 * Both directions share the in-memory file object, which must outlive the libtiff handle because
 * libtiff keeps a raw pointer to it.
 */
#include "Platform/Proc/Codec/TiffCodec.h"

#include "Platform/Proc/Codec/Encoder.h"

#include <glog/logging.h>
#include <opencv2/imgproc.hpp>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace Kelvor {
namespace Proc {

namespace {

// The most pixels a picture may have, as OpenCV's own readers allow.
constexpr std::uint64_t MAX_PIXELS = std::uint64_t(1) << 30;
// Decoded bytes per stored byte that the compression schemes can reach (LZW's codes stand for
// at most 4096 bytes each); a file announcing more pixels than that is not believed.
constexpr std::uint64_t MAX_EXPANSION = 4096;
// libtiff's largest single allocation, which bounds directory arrays and strip buffers.
constexpr tmsize_t MAX_LIBRARY_ALLOCATION = tmsize_t(1) << 30;
// A strip or tile buffer of our own; larger blocks are refused.
constexpr std::uint64_t MAX_BLOCK_BYTES = std::uint64_t(1) << 28;
// More samples per pixel than gray or RGB with a few extra channels go to the RGBA reader.
constexpr std::uint16_t MAX_DIRECT_SAMPLES = 8;

[[noreturn]] void ThrowDamaged(const std::string& reason)
{
    throw std::runtime_error("damaged TIFF file: " + reason);
}

// The bytes libtiff reads from or writes to, with the position it seeks to. Callbacks never
// throw: libtiff is C code and cannot pass an exception on.
class MemoryFile {
public:
    // A reader only borrows the bytes, so they must stay valid as long as libtiff may read. With
    // m_output left null, Write refuses.
    MemoryFile(const unsigned char* bytes, std::uint64_t size) : m_input(bytes), m_size(size) {}
    explicit MemoryFile(std::vector<std::uint8_t>& output) : m_output(&output) {}

    // Only the first message is kept, since later ones are often mere consequences of it. The
    // callers put it into their exceptions and take an empty string to mean that libtiff reported
    // nothing.
    std::string firstError;

    // Copies what is left from the current position, at most count bytes, and moves the position
    // on. With 100 bytes and the position at 90, a request for 20 returns 10 and the next one
    // returns 0.
    static tmsize_t Read(thandle_t handle, void* buffer, tmsize_t count)
    {
        MemoryFile& file = *static_cast<MemoryFile*>(handle);
        const std::uint64_t size = file.Size();
        // Seek may leave the position past the end; without this test the subtraction below would
        // wrap to a huge length.
        if (count < 0 || file.m_position > size)
            return count < 0 ? -1 : 0;
        const std::uint64_t taken =
            std::min<std::uint64_t>(std::uint64_t(count), size - file.m_position);
        if (taken > 0)
            std::memcpy(buffer, file.Data() + file.m_position, static_cast<std::size_t>(taken));
        file.m_position += taken;
        return static_cast<tmsize_t>(taken);
    }

    // Overwrites or extends the vector at the current position. A write beyond the end first grows
    // it, and resize fills the gap with zeros.
    static tmsize_t Write(thandle_t handle, void* buffer, tmsize_t count)
    {
        MemoryFile& file = *static_cast<MemoryFile*>(handle);
        // The sum of position and count must stay within the signed 64-bit range that Seek works
        // in.
        if (!file.m_output || count < 0 ||
            std::uint64_t(count) >
                std::uint64_t(std::numeric_limits<std::int64_t>::max()) - file.m_position)
            return -1;
        // Growing may throw on lack of memory, and the exception has to become an error return
        // before it reaches libtiff's C frames.
        try {
            const std::uint64_t end = file.m_position + std::uint64_t(count);
            if (end > file.m_output->size())
                file.m_output->resize(static_cast<std::size_t>(end));
        } catch (const std::exception&) {
            return -1;
        }
        if (count > 0)
            std::memcpy(file.m_output->data() + file.m_position, buffer,
                        static_cast<std::size_t>(count));
        file.m_position += std::uint64_t(count);
        return count;
    }

    // Moves the position and returns it, or returns all ones and leaves the position alone when
    // the target would be negative or overflow. A target past the end is accepted, as in ordinary
    // files.
    static toff_t Seek(thandle_t handle, toff_t offset, int whence)
    {
        MemoryFile& file = *static_cast<MemoryFile*>(handle);
        // Offsets from the current position or the end may be negative, passed as two's
        // complement.
        if (whence == SEEK_SET) {
            if (offset > toff_t(std::numeric_limits<std::int64_t>::max()))
                return static_cast<toff_t>(-1);
            file.m_position = offset;
            return offset;
        }
        if (whence != SEEK_CUR && whence != SEEK_END)
            return static_cast<toff_t>(-1);
        // With a size of 100 and SEEK_END, an offset of 2^64 - 8 becomes -8 here and the position
        // becomes 92.
        const auto signedOffset = static_cast<std::int64_t>(offset);
        const auto base =
            static_cast<std::int64_t>(whence == SEEK_CUR ? file.m_position : file.Size());
        if ((signedOffset < 0 && base < -signedOffset) ||
            (signedOffset > 0 && base > std::numeric_limits<std::int64_t>::max() - signedOffset))
            return static_cast<toff_t>(-1);
        file.m_position = static_cast<std::uint64_t>(base + signedOffset);
        return file.m_position;
    }

    // Nothing is released on closing, because the bytes belong to whoever made the MemoryFile.
    static int Close(thandle_t) { return 0; }
    static toff_t Size(thandle_t handle) { return static_cast<MemoryFile*>(handle)->Size(); }
    // Returning 0 tells libtiff that mapping is not available, so it falls back to Read.
    static int Map(thandle_t, void**, toff_t*) { return 0; }
    static void Unmap(thandle_t, void*, toff_t) {}

    // The handle is the MemoryFile that Open registered, so messages stay with their own file.
    // Text beyond 511 characters is cut off.
    static int OnError(TIFF*, void* handle, const char* module, const char* format,
                       va_list arguments)
    {
        MemoryFile& file = *static_cast<MemoryFile*>(handle);
        if (file.firstError.empty()) {
            char text[512] = {};
            std::vsnprintf(text, sizeof(text), format, arguments);
            file.firstError = std::string(module ? module : "libtiff") + ": " + text;
        }
        // A nonzero result marks the message as handled, which keeps libtiff from passing it on to
        // its global handler.
        return 1;
    }

    static int OnWarning(TIFF*, void*, const char* module, const char* format, va_list arguments)
    {
        char text[512] = {};
        std::vsnprintf(text, sizeof(text), format, arguments);
        VLOG(20) << "libtiff: " << (module ? module : "") << ": " << text;
        return 1;
    }

private:
    // While writing, this is the vector's present size, so it grows with each write past the end.
    std::uint64_t Size() const { return m_output ? m_output->size() : m_size; }
    const unsigned char* Data() const { return m_output ? m_output->data() : m_input; }

    const unsigned char* m_input = nullptr;
    std::uint64_t m_size = 0;
    std::vector<std::uint8_t>* m_output = nullptr;
    std::uint64_t m_position = 0;
};

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// mode "rm": reading without mapping, so libtiff never holds pointers into the caller's bytes.
TiffHandle Open(MemoryFile& file, const char* mode)
{
    // The options are needed only during the opening call and are freed when this function
    // returns, whether or not it succeeded.
    const std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(
        TIFFOpenOptionsAlloc(), &TIFFOpenOptionsFree);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), MAX_LIBRARY_ALLOCATION);
    // The error handler is given at opening, not afterwards, so that failures in the header itself
    // also reach firstError.
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &MemoryFile::OnError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &MemoryFile::OnWarning, &file);
    return TiffHandle(TIFFClientOpenExt("memory", mode, &file, &MemoryFile::Read,
                                        &MemoryFile::Write, &MemoryFile::Seek, &MemoryFile::Close,
                                        &MemoryFile::Size, &MemoryFile::Map, &MemoryFile::Unmap,
                                        options.get()));
}

// T must be exactly the type libtiff stores for the tag: the value is written through a variadic
// pointer that the compiler cannot check. The fallback is used when the tag has neither a stored
// nor a default value.
template <class T>
T Field(TIFF* tiff, ttag_t tag, T fallback)
{
    T value = fallback;
    return TIFFGetFieldDefaulted(tiff, tag, &value) == 1 ? value : fallback;
}

// The tags that decide how the pixels are read, filled once by ReadLayout and then passed on as
// const.
struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t samples = 1;
    std::uint16_t bits = 1;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    bool separatePlanes = false;
    // The meaning of the first extra sample; none when the pixel has only its colours.
    std::optional<std::uint16_t> extra;

    int ColourSamples() const { return photometric == PHOTOMETRIC_RGB ? 3 : 1; }
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and slip under the size
    // limit.
    std::uint64_t Pixels() const { return std::uint64_t(width) * height; }
};

// Reads the tags and refuses sizes that cannot be handled. After it returns, both sides are from 1
// to 2^30, so later casts of them to int cannot overflow.
Layout ReadLayout(TIFF* tiff)
{
    Layout layout;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width) != 1 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height) != 1)
        ThrowDamaged("no image size");
    layout.samples = Field<std::uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    layout.bits = Field<std::uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    layout.sampleFormat = Field<std::uint16_t>(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    layout.separatePlanes = Field<std::uint16_t>(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) ==
                            PLANARCONFIG_SEPARATE;
    // A file without this tag gets a value that ReadsDirectly does not accept, which sends it to
    // the RGBA reader. It has to be known before the extra samples, because ColourSamples depends
    // on it.
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric) != 1)
        layout.photometric = std::numeric_limits<std::uint16_t>::max();
    std::uint16_t extraCount = 0;
    std::uint16_t* extraKinds = nullptr;
    // The array stays libtiff's property; only its first entry is copied. When the tag is missing
    // but there are surplus samples, such as 4 for RGB, the first of them is taken as unspecified,
    // which HasAlpha treats as alpha.
    if (TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) == 1 &&
        extraCount > 0 && extraKinds)
        layout.extra = extraKinds[0];
    else if (layout.samples > layout.ColourSamples())
        layout.extra = EXTRASAMPLE_UNSPECIFIED;
    if (layout.width == 0 || layout.height == 0)
        ThrowDamaged("the image has no pixels");
    if (layout.Pixels() > MAX_PIXELS)
        ThrowDamaged("the image is too large (" + std::to_string(layout.width) + " x " +
                     std::to_string(layout.height) + ")");
    return layout;
}

// The sample count is tested as well as the tag, since a file may name an extra sample that its
// pixels do not have.
bool HasAlpha(const Layout& layout)
{
    return layout.samples > layout.ColourSamples() && layout.extra &&
           (*layout.extra == EXTRASAMPLE_UNSPECIFIED || *layout.extra == EXTRASAMPLE_ASSOCALPHA ||
            *layout.extra == EXTRASAMPLE_UNASSALPHA);
}

// Guards BlockReader and ToOpenCvOrder, which rely on whole-byte unsigned samples and on there
// being at least as many samples as colours.
bool ReadsDirectly(const Layout& layout)
{
    const bool photometric = layout.photometric == PHOTOMETRIC_MINISBLACK ||
                             layout.photometric == PHOTOMETRIC_MINISWHITE ||
                             layout.photometric == PHOTOMETRIC_RGB;
    return photometric && layout.sampleFormat == SAMPLEFORMAT_UINT &&
           (layout.bits == 8 || layout.bits == 16) && layout.samples >= layout.ColourSamples() &&
           layout.samples <= MAX_DIRECT_SAMPLES;
}

// Stops a tiny file from causing a huge allocation, so it has to run before the pixel buffers are
// made. A file of 1000 bytes may announce at most 4,096,000 decoded bytes.
void CheckExpansion(std::uint64_t decodedBytes, std::uint64_t fileSize)
{
    // For sizes this large the product below would overflow, and the pixel limit already keeps the
    // decoded size far smaller.
    if (fileSize > std::numeric_limits<std::uint64_t>::max() / MAX_EXPANSION)
        return;
    if (decodedBytes > fileSize * MAX_EXPANSION)
        ThrowDamaged("the image announces more pixels than the file can hold");
}

// Reads every strip or tile into a matrix of all the file's samples, in their stored order.
class BlockReader {
public:
    // Allocates the full matrix at once, so the layout must have passed ReadsDirectly and
    // CheckExpansion. File and layout are held by reference and must outlive the reader.
    BlockReader(TIFF* tiff, const MemoryFile& file, const Layout& layout)
        : m_tiff(tiff), m_file(file), m_layout(layout), m_sampleBytes(layout.bits / 8),
          m_raw(static_cast<int>(layout.height), static_cast<int>(layout.width),
                CV_MAKETYPE(layout.bits == 8 ? CV_8U : CV_16U, layout.samples))
    {
    }

    // Treats strips as blocks as wide as the image, so one loop serves strips and tiles. The
    // returned matrix shares its pixels with m_raw.
    cv::Mat ReadAll()
    {
        const bool tiled = TIFFIsTiled(m_tiff) != 0;
        std::uint32_t blockWidth = m_layout.width;
        std::uint32_t blockHeight =
            Field<std::uint32_t>(m_tiff, TIFFTAG_ROWSPERSTRIP, m_layout.height);
        if (tiled) {
            blockWidth = Field<std::uint32_t>(m_tiff, TIFFTAG_TILEWIDTH, 0);
            blockHeight = Field<std::uint32_t>(m_tiff, TIFFTAG_TILELENGTH, 0);
        }
        if (blockWidth == 0 || blockHeight == 0)
            ThrowDamaged("strips or tiles of no size");
        // The default for rows per strip is 2^32 - 1, meaning one strip for the whole image;
        // without the cut the buffer size would be refused below.
        blockHeight = tiled ? blockHeight : std::min(blockHeight, m_layout.height);
        const std::uint16_t planes = m_layout.separatePlanes ? m_layout.samples : 1;
        // With separate planes a block holds one sample per pixel, and each position is read once
        // per plane.
        const std::uint64_t blockSamples = m_layout.separatePlanes ? 1 : m_layout.samples;
        const std::uint64_t blockRowBytes =
            std::uint64_t(blockWidth) * blockSamples * m_sampleBytes;
        // Dividing the limit avoids an overflow in rows times bytes; the zero check above makes
        // the division valid.
        if (blockRowBytes > MAX_BLOCK_BYTES / blockHeight)
            ThrowDamaged("strips or tiles too large");
        m_block.resize(static_cast<std::size_t>(blockRowBytes * blockHeight));
        for (std::uint32_t y = 0; y < m_layout.height; y += blockHeight)
            for (std::uint32_t x = 0; x < m_layout.width; x += blockWidth)
                for (std::uint16_t plane = 0; plane < planes; ++plane)
                    ReadBlock(tiled, x, y, plane, blockWidth, blockHeight, blockRowBytes);
        return m_raw;
    }

private:
    // Decodes one block into m_block and copies the part that lies inside the image into m_raw.
    void ReadBlock(bool tiled, std::uint32_t x, std::uint32_t y, std::uint16_t plane,
                   std::uint32_t blockWidth, std::uint32_t blockHeight, std::uint64_t blockRowBytes)
    {
        // Edge blocks reach beyond the image. For a width of 100 and tiles of 64, the tile at x =
        // 64 gives 36 columns and its remaining 28 are padding.
        const std::uint32_t rows = std::min(blockHeight, m_layout.height - y);
        const std::uint32_t columns = std::min(blockWidth, m_layout.width - x);
        // A strip holds only its rows; a tile is always whole.
        const std::uint64_t wanted = blockRowBytes * (tiled ? blockHeight : rows);
        const tmsize_t read =
            tiled ? TIFFReadEncodedTile(m_tiff, TIFFComputeTile(m_tiff, x, y, 0, plane),
                                        m_block.data(), static_cast<tmsize_t>(wanted))
                  : TIFFReadEncodedStrip(m_tiff, TIFFComputeStrip(m_tiff, y, plane), m_block.data(),
                                         static_cast<tmsize_t>(wanted));
        // A short read would leave bytes of the previous block in the buffer, so it counts as
        // damage.
        if (read < 0 || std::uint64_t(read) < wanted)
            ThrowDamaged(m_file.firstError.empty() ? "pixel data cut short" : m_file.firstError);
        const std::uint64_t pixelBytes = std::uint64_t(m_layout.samples) * m_sampleBytes;
        for (std::uint32_t row = 0; row < rows; ++row) {
            const unsigned char* source = m_block.data() + row * blockRowBytes;
            unsigned char* target = m_raw.ptr(static_cast<int>(y + row)) + x * pixelBytes;
            if (!m_layout.separatePlanes) {
                std::memcpy(target, source, static_cast<std::size_t>(columns * pixelBytes));
                continue;
            }
            // Interleaves one plane: for 8-bit RGB, plane 1 of the pixel at column 10 lands at
            // byte 31 of the target.
            for (std::uint32_t column = 0; column < columns; ++column)
                std::memcpy(target + column * pixelBytes + plane * m_sampleBytes,
                            source + std::uint64_t(column) * m_sampleBytes, m_sampleBytes);
        }
    }

    TIFF* m_tiff;
    const MemoryFile& m_file;
    const Layout& m_layout;
    const std::uint64_t m_sampleBytes;
    cv::Mat m_raw;
    std::vector<unsigned char> m_block;
};

// Flips the first channels of each pixel and leaves the others, so alpha keeps its value. In 8
// bits, 10 becomes 245.
template <class T>
void Invert(cv::Mat& image, int channels)
{
    const T top = std::numeric_limits<T>::max();
    for (int y = 0; y < image.rows; ++y) {
        T* sample = image.ptr<T>(y);
        for (int x = 0; x < image.cols; ++x, sample += image.channels())
            for (int c = 0; c < channels; ++c)
                sample[c] = static_cast<T>(top - sample[c]);
    }
}

// Colours divided by their alpha; the last channel is alpha.
template <class T>
void Unpremultiply(cv::Mat& image)
{
    const std::uint64_t top = std::numeric_limits<T>::max();
    const int alphaIndex = image.channels() - 1;
    for (int y = 0; y < image.rows; ++y) {
        T* sample = image.ptr<T>(y);
        for (int x = 0; x < image.cols; ++x, sample += image.channels()) {
            const std::uint64_t alpha = sample[alphaIndex];
            // Half of alpha is added to round to nearest. In 8 bits, a colour of 64 with alpha 128
            // gives (64 * 255 + 64) / 128 = 128. A colour above its alpha would exceed the range
            // and is capped, and alpha 0 gives black instead of a division by zero.
            for (int c = 0; c < alphaIndex; ++c)
                sample[c] = alpha == 0 ? T(0)
                                       : static_cast<T>(std::min<std::uint64_t>(
                                             top, (sample[c] * top + alpha / 2) / alpha));
        }
    }
}

// Picks the sample type from the depth; anything but CV_8U is handled as 16-bit.
void Unpremultiply(cv::Mat& image)
{
    if (image.depth() == CV_8U)
        Unpremultiply<std::uint8_t>(image);
    else
        Unpremultiply<std::uint16_t>(image);
}

// The stored samples in OpenCV's order: colours, then alpha when there is one; other extra
// samples are dropped.
cv::Mat ToOpenCvOrder(const cv::Mat& raw, const Layout& layout)
{
    const int colours = layout.ColourSamples();
    const bool alpha = HasAlpha(layout);
    const int channels = colours + (alpha ? 1 : 0);
    cv::Mat image(raw.rows, raw.cols, CV_MAKETYPE(raw.depth(), channels));
    // Source and target channel numbers in turn. RGB with alpha gives 2,0, 1,1, 0,2, 3,3, which
    // swaps red and blue; samples without a pair are not copied.
    std::vector<int> pairs;
    for (int c = 0; c < colours; ++c) {
        pairs.push_back(colours == 3 ? 2 - c : c);
        pairs.push_back(c);
    }
    if (alpha) {
        pairs.push_back(colours);
        pairs.push_back(colours);
    }
    cv::mixChannels(&raw, 1, &image, 1, pairs.data(), pairs.size() / 2);
    if (layout.photometric == PHOTOMETRIC_MINISWHITE) {
        if (image.depth() == CV_8U)
            Invert<std::uint8_t>(image, colours);
        else
            Invert<std::uint16_t>(image, colours);
    }
    if (alpha && layout.extra == EXTRASAMPLE_ASSOCALPHA)
        Unpremultiply(image);
    return image;
}

// libtiff's RGBA reader, asked for the stored orientation so that it turns nothing. Its
// output is always associated alpha.
std::optional<cv::Mat> ReadThroughRgba(TIFF* tiff, const Layout& layout)
{
    // Here libtiff says whether it can convert this kind of image at all; a refusal is the nullopt
    // case, while failures after this point raise.
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff, message))
        return std::nullopt;
    TIFFRGBAImage reader{};
    if (!TIFFRGBAImageBegin(&reader, tiff, 1, message))
        ThrowDamaged(message);
    // Set up only after a successful begin, so that the reader's buffers are released on the
    // throwing path below too.
    const std::unique_ptr<TIFFRGBAImage, void (*)(TIFFRGBAImage*)> end(&reader, &TIFFRGBAImageEnd);
    // The reader would otherwise deliver the bottom row first, and the rows below are copied in
    // raster order.
    reader.req_orientation = reader.orientation;
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(layout.Pixels()));
    if (!TIFFRGBAImageGet(&reader, raster.data(), layout.width, layout.height))
        ThrowDamaged("the pixels cannot be read");
    const bool alpha = reader.alpha != 0;
    cv::Mat image(static_cast<int>(layout.height), static_cast<int>(layout.width),
                  alpha ? CV_8UC4 : CV_8UC3);
    for (int y = 0; y < image.rows; ++y) {
        const std::uint32_t* source = raster.data() + std::uint64_t(y) * layout.width;
        unsigned char* target = image.ptr(y);
        for (int x = 0; x < image.cols; ++x, target += image.channels()) {
            // Each raster value packs four 8-bit samples, so 16-bit sources that come this way
            // lose their lower bits.
            target[0] = static_cast<unsigned char>(TIFFGetB(source[x]));
            target[1] = static_cast<unsigned char>(TIFFGetG(source[x]));
            target[2] = static_cast<unsigned char>(TIFFGetR(source[x]));
            if (alpha)
                target[3] = static_cast<unsigned char>(TIFFGetA(source[x]));
        }
    }
    if (alpha)
        Unpremultiply(image);
    const bool gray = layout.photometric == PHOTOMETRIC_MINISBLACK ||
                      layout.photometric == PHOTOMETRIC_MINISWHITE;
    // Gray sources come back with equal R, G and B, so one channel is enough. Gray with alpha
    // stays BGRA.
    if (gray && !alpha)
        cv::cvtColor(image, image, cv::COLOR_BGR2GRAY);
    return image;
}

// Encoding failures carry a stack and their own exception type, unlike the plain
// std::runtime_error for damaged input.
[[noreturn]] void ThrowEncoding(const std::string& reason)
{
    BOOST_THROW_EXCEPTION(AddStack(CodecException("cannot encode the frame as TIFF: " + reason)));
}

// The picture's channels in TIFF's order (RGB, RGBA), in a copy the encoder may change: its
// predictor works in place.
cv::Mat InTiffOrder(const cv::Mat& image)
{
    cv::Mat ordered;
    if (image.channels() == 3)
        cv::cvtColor(image, ordered, cv::COLOR_BGR2RGB);
    else if (image.channels() == 4)
        cv::cvtColor(image, ordered, cv::COLOR_BGRA2RGBA);
    else
        ordered = image.clone();
    return ordered;
}

} // namespace

// The file object is declared before the handle, so it is destroyed after it; closing still calls
// back into the file.
std::optional<cv::Mat> DecodeTiff(const unsigned char* bytes, std::uint64_t size)
{
    MemoryFile file(bytes, size);
    const TiffHandle tiff = Open(file, "rm");
    if (!tiff)
        ThrowDamaged(file.firstError.empty() ? "the header cannot be read" : file.firstError);
    const Layout layout = ReadLayout(tiff.get());
    if (!ReadsDirectly(layout)) {
        // The RGBA raster takes 4 bytes per pixel, whatever the file stores.
        CheckExpansion(layout.Pixels() * 4, size);
        return ReadThroughRgba(tiff.get(), layout);
    }
    CheckExpansion(layout.Pixels() * layout.samples * (layout.bits / 8), size);
    BlockReader reader(tiff.get(), file, layout);
    return ToOpenCvOrder(reader.ReadAll(), layout);
}

// Writes the picture as interleaved rows into a vector. If a step throws, the handle is closed
// during unwinding while the file and vector still exist.
std::vector<std::uint8_t> EncodeTiff(const cv::Mat& image, const TiffEncoding& encoding)
{
    const int channels = image.channels();
    if (image.empty() || (image.depth() != CV_8U && image.depth() != CV_16U) || channels > 4)
        ThrowEncoding("unsupported picture layout");
    if (!TIFFIsCODECConfigured(static_cast<std::uint16_t>(encoding.compression)))
        ThrowEncoding("compression scheme " + std::to_string(encoding.compression) +
                      " is not available");
    std::vector<std::uint8_t> bytes;
    MemoryFile file(bytes);
    {
        // The inner block ends the handle's life before the bytes are used, since closing may
        // still write to them.
        const TiffHandle tiff = Open(file, "w");
        if (!tiff)
            ThrowEncoding(file.firstError);
        TIFF* t = tiff.get();
        const bool colour = channels >= 3;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.cols));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.rows));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(channels));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE,
                     static_cast<std::uint16_t>(image.depth() == CV_8U ? 8 : 16));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, colour ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(t, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(encoding.compression));
        // The predictor tag belongs to these codecs and is known to libtiff only once the
        // compression is set. It stores differences between neighbouring pixels, so gray values
        // 100, 102, 103 become 100, 2, 1, which compress better.
        if (encoding.compression == COMPRESSION_LZW ||
            encoding.compression == COMPRESSION_DEFLATE ||
            encoding.compression == COMPRESSION_ADOBE_DEFLATE)
            TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        // An even channel count means the last one is alpha. Without this tag, readers could not
        // tell whether the colours are already multiplied by it.
        if (channels == 2 || channels == 4) {
            const std::uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &alpha);
        }
        if (encoding.xResolution > 0 && encoding.yResolution > 0) {
            TIFFSetField(t, TIFFTAG_XRESOLUTION, encoding.xResolution);
            TIFFSetField(t, TIFFTAG_YRESOLUTION, encoding.yResolution);
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT,
                         encoding.resolutionPerCentimetre ? RESUNIT_CENTIMETER : RESUNIT_INCH);
        }
        // The default size is worked out from the row size and the codec, so the tags above must
        // be set first.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        cv::Mat ordered = InTiffOrder(image);
        for (int y = 0; y < ordered.rows; ++y)
            if (TIFFWriteScanline(t, ordered.ptr(y), static_cast<std::uint32_t>(y), 0) != 1)
                ThrowEncoding(file.firstError.empty() ? "a row cannot be written"
                                                      : file.firstError);
        if (!TIFFWriteDirectory(t))
            ThrowEncoding(file.firstError.empty() ? "the directory cannot be written"
                                                  : file.firstError);
    }
    // Closing returns no result, so an error raised while it flushed shows up only here.
    if (!file.firstError.empty())
        ThrowEncoding(file.firstError);
    return bytes;
}

} // namespace Proc
} // namespace Kelvor

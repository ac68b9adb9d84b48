/*
 * Decodes bitmaps with a core header or with bit-field pixels straight from a byte buffer into a
 * cv::Mat. ReadHeader fills a Header, whose size and compression choose between DecodeCore and
 * DecodeBitfields. Both check the bit count first, then call CheckedStride, and only then fetch
 * rows through RowAt, because the raw pointers from Bytes::At carry no check of their own.
 * Malformed input ends in ThrowDamaged, which BmpNeedsOwnDecoder turns into false and DecodeBmp
 * lets through to its caller.
 */
#include "Platform/Proc/Codec/BmpDecoder.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kelvor {
namespace Proc {

namespace {

constexpr std::uint64_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t CORE_HEADER_SIZE = 12;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;
// The info header sizes that carry bit fields: the plain one with the masks after it, and
// the longer ones with the masks inside (RGB from 52 bytes, alpha too from 56). The OS/2
// header of 64 bytes gives compression 3 another meaning and is not among them.
constexpr std::array<std::uint32_t, 5> BITFIELD_HEADER_SIZES = {40, 52, 56, 108, 124};
constexpr std::uint32_t COMPRESSION_BITFIELDS = 3;
constexpr std::uint32_t COMPRESSION_ALPHABITFIELDS = 6;
constexpr std::uint64_t MASKS_OFFSET = FILE_HEADER_SIZE + INFO_HEADER_SIZE;
constexpr std::uint64_t ALPHA_MASK_OFFSET = MASKS_OFFSET + 12;
// The most pixels a picture may have, as OpenCV's own readers allow.
constexpr std::uint64_t MAX_PIXELS = std::uint64_t(1) << 30;

[[noreturn]] void ThrowDamaged(const std::string& reason)
{
    throw std::runtime_error("damaged BMP file: " + reason);
}

// Little-endian reads that check the end of the bytes.
class Bytes {
public:
    Bytes(const unsigned char* bytes, std::uint64_t size) : m_bytes(bytes), m_size(size) {}

    // Compares by subtraction because offset + count could wrap round in 64 bits and pass for a
    // small number; the first test keeps m_size - offset from going below zero.
    bool Has(std::uint64_t offset, std::uint64_t count) const
    {
        return offset <= m_size && count <= m_size - offset;
    }

    std::uint32_t U16(std::uint64_t offset) const
    {
        if (!Has(offset, 2))
            ThrowDamaged("the header is cut short");
        return std::uint32_t(m_bytes[offset]) | std::uint32_t(m_bytes[offset + 1]) << 8;
    }

    std::uint32_t U32(std::uint64_t offset) const { return U16(offset) | U16(offset + 2) << 16; }

    // Unchecked: the caller must have shown that the bytes exist. For rows CheckedStride does so;
    // for palette entries it is enough that they end at or before pixelOffset, which CheckedStride
    // has found to lie within the file.
    const unsigned char* At(std::uint64_t offset) const { return m_bytes + offset; }
    std::uint64_t Size() const { return m_size; }

private:
    const unsigned char* m_bytes;
    std::uint64_t m_size;
};

// The defaults stand for what a header does not store: a core header has no compression field and
// no sign on its height, so it stays at compression 0 and bottom-up.
struct Header {
    std::uint32_t headerSize = 0;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    bool topDown = false;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint64_t pixelOffset = 0;
};

bool IsBitfieldHeader(std::uint32_t headerSize)
{
    return std::find(BITFIELD_HEADER_SIZES.begin(), BITFIELD_HEADER_SIZES.end(), headerSize) !=
           BITFIELD_HEADER_SIZES.end();
}

// The header fields; false when the bytes are not a bitmap at all.
bool ReadHeader(const Bytes& bytes, Header& header)
{
    // The four extra bytes are the header size field, so the reads down to headerSize cannot
    // throw; later fields still can when the file is cut short.
    if (!bytes.Has(0, FILE_HEADER_SIZE + 4) || bytes.U16(0) != ('B' | 'M' << 8))
        return false;
    header.pixelOffset = bytes.U32(10);
    header.headerSize = bytes.U32(FILE_HEADER_SIZE);
    const std::uint64_t fields = FILE_HEADER_SIZE + 4;
    if (header.headerSize == CORE_HEADER_SIZE) {
        header.width = bytes.U16(fields);
        header.height = bytes.U16(fields + 2);
        header.bitCount = bytes.U16(fields + 6);
        return true;
    }
    // A size that is neither 12 nor at least 40 leaves the other fields at zero. It still counts
    // as a bitmap, but neither IsCore nor IsBitfields accepts it.
    if (header.headerSize < INFO_HEADER_SIZE)
        return true;
    // Width and height are signed here. A negative height means rows stored from the top, and it
    // is widened to 64 bits before negation because -2147483648 has no positive 32-bit
    // counterpart. A negative width becomes 0, which CheckedStride refuses.
    const auto height = static_cast<std::int32_t>(bytes.U32(fields + 4));
    header.width = static_cast<std::uint64_t>(
        std::max<std::int64_t>(0, static_cast<std::int32_t>(bytes.U32(fields))));
    header.topDown = height < 0;
    header.height =
        static_cast<std::uint64_t>(height < 0 ? -std::int64_t(height) : std::int64_t(height));
    header.bitCount = bytes.U16(fields + 10);
    header.compression = bytes.U32(fields + 12);
    return true;
}

bool IsCore(const Header& header)
{
    return header.headerSize == CORE_HEADER_SIZE;
}

bool IsBitfields(const Header& header)
{
    return IsBitfieldHeader(header.headerSize) &&
           (header.compression == COMPRESSION_BITFIELDS ||
            header.compression == COMPRESSION_ALPHABITFIELDS);
}

// One colour channel of a bit-field pixel: where its bits are and how many values they hold.
class Channel {
public:
    explicit Channel(std::uint32_t mask) : m_mask(mask)
    {
        if (mask == 0)
            return;
        // Counts the zero bits below the mask; what remains is the largest value the channel can
        // hold. Mask 0xF800 gives shift 11 and top 31. A zero mask has to return earlier, since
        // this loop would never end on it.
        while ((mask & 1u) == 0) {
            mask >>= 1;
            ++m_shift;
        }
        m_top = mask;
    }

    bool Used() const { return m_mask != 0; }

    // The value scaled to 0..255, rounded.
    unsigned char Value(std::uint32_t pixel) const
    {
        if (m_top == 0)
            return 0;
        // Needs 64 bits, as a channel of up to 32 bits times 255 overflows 32. Adding half of
        // m_top rounds to nearest: value 16 of 31 gives (4080 + 15) / 31 = 132, and the top value
        // gives exactly 255.
        const std::uint64_t value = (pixel & m_mask) >> m_shift;
        return static_cast<unsigned char>((value * 255 + m_top / 2) / m_top);
    }

private:
    std::uint32_t m_mask;
    std::uint32_t m_shift = 0;
    std::uint64_t m_top = 0;
};

// Row bytes padded to four, and the check that every row lies in the file.
std::uint64_t CheckedStride(const Bytes& bytes, const Header& header)
{
    if (header.width == 0 || header.height == 0)
        ThrowDamaged("the image has no pixels");
    // Must come before the stride is computed: with at most 2^30 pixels, neither side exceeds
    // 2^30, so the products below fit in 64 bits and the callers' casts to int keep their value.
    if (header.width * header.height > MAX_PIXELS)
        ThrowDamaged("the image is too large (" + std::to_string(header.width) + " x " +
                     std::to_string(header.height) + ")");
    // Rounds the bits of a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 +
    // 31) / 32 = 3 words, so 12 bytes.
    const std::uint64_t stride = (header.width * header.bitCount + 31) / 32 * 4;
    if (!bytes.Has(header.pixelOffset, stride * header.height))
        ThrowDamaged("the pixel data is cut short");
    return stride;
}

const unsigned char* RowAt(const Bytes& bytes, const Header& header, std::uint64_t stride,
                           std::uint64_t y)
{
    // Output row 0 is the top of the picture, which a bottom-up file stores last, at index height
    // - 1.
    const std::uint64_t stored = header.topDown ? y : header.height - 1 - y;
    return bytes.At(header.pixelOffset + stored * stride);
}

cv::Mat DecodeCore(const Bytes& bytes, const Header& header)
{
    const std::uint32_t bits = header.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        ThrowDamaged(std::to_string(bits) + " bits per pixel in a core header");
    const std::uint64_t stride = CheckedStride(bytes, header);
    const int rows = static_cast<int>(header.height);
    const int columns = static_cast<int>(header.width);
    if (bits == 24) {
        cv::Mat image(rows, columns, CV_8UC3);
        // The file already stores blue, green, red, the order of the result, so rows are copied as
        // they are, without the padding at their end.
        for (int y = 0; y < rows; ++y)
            std::copy_n(RowAt(bytes, header, stride, std::uint64_t(y)), std::uint64_t(columns) * 3,
                        image.ptr(y));
        return image;
    }
    // The palette's three-byte entries (blue, green, red) lie between the headers and the
    // pixels; a file may hold fewer than the bits allow, and pixels past them are black.
    const std::uint64_t paletteStart = FILE_HEADER_SIZE + CORE_HEADER_SIZE;
    // Without this test the unsigned subtraction below would wrap and admit palette entries beyond
    // the file. With pixels at offset 32, (32 - 26) / 3 leaves room for two entries.
    if (header.pixelOffset < paletteStart)
        ThrowDamaged("the pixels overlap the header");
    const std::uint64_t entries =
        std::min<std::uint64_t>(std::uint64_t(1) << bits, (header.pixelOffset - paletteStart) / 3);
    // Sized for every index the bits can form, not for the entries present, so the lookup below
    // stays in range whatever the pixels hold.
    std::vector<cv::Vec3b> palette(std::size_t(1) << bits, cv::Vec3b(0, 0, 0));
    for (std::uint64_t i = 0; i < entries; ++i) {
        const unsigned char* entry = bytes.At(paletteStart + 3 * i);
        palette[i] = cv::Vec3b(entry[0], entry[1], entry[2]);
    }
    const bool gray = std::all_of(palette.begin(), palette.end(),
                                  [](const cv::Vec3b& c) { return c[0] == c[1] && c[1] == c[2]; });
    cv::Mat image(rows, columns, gray ? CV_8UC1 : CV_8UC3);
    const unsigned mask = (1u << bits) - 1;
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row = RowAt(bytes, header, stride, std::uint64_t(y));
        unsigned char* target = image.ptr(y);
        for (int x = 0; x < columns; ++x) {
            // The leftmost pixel sits in the highest bits of a byte. With 4 bits, x = 2 starts at
            // bit 8, so it is byte 1 with shift 4; x = 3 is the same byte with shift 0.
            const std::uint64_t bit = std::uint64_t(x) * bits;
            const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
            const cv::Vec3b& colour = palette[(row[bit / 8] >> shift) & mask];
            if (gray)
                target[x] = colour[0];
            else
                std::copy_n(colour.val, 3, target + 3 * x);
        }
    }
    return image;
}

cv::Mat DecodeBitfields(const Bytes& bytes, const Header& header)
{
    const std::uint32_t bits = header.bitCount;
    if (bits != 16 && bits != 32)
        ThrowDamaged(std::to_string(bits) + " bits per pixel with bit fields");
    // A 16-bit pixel has no upper half, so mask bits there are dropped; kept, they would raise
    // m_top above any value the pixel can reach and darken the channel.
    const std::uint32_t significant = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    const Channel red(bytes.U32(MASKS_OFFSET) & significant);
    const Channel green(bytes.U32(MASKS_OFFSET + 4) & significant);
    const Channel blue(bytes.U32(MASKS_OFFSET + 8) & significant);
    // The masks begin at byte 54 whether they follow a 40-byte header or lie inside a longer one,
    // so alpha is at 66 in both cases. Compression 3 with a 40- or 52-byte header has no alpha
    // mask, and the bytes there must not be read as one.
    const bool alphaMask =
        header.compression == COMPRESSION_ALPHABITFIELDS || header.headerSize >= 56;
    const Channel alpha(alphaMask ? bytes.U32(ALPHA_MASK_OFFSET) & significant : 0);
    const std::uint64_t stride = CheckedStride(bytes, header);
    const int rows = static_cast<int>(header.height);
    const int columns = static_cast<int>(header.width);
    const std::uint64_t pixelBytes = bits / 8;
    cv::Mat image(rows, columns, alpha.Used() ? CV_8UC4 : CV_8UC3);
    bool anyAlpha = false;
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row = RowAt(bytes, header, stride, std::uint64_t(y));
        unsigned char* target = image.ptr(y);
        for (int x = 0; x < columns; ++x, target += image.channels()) {
            const unsigned char* stored = row + std::uint64_t(x) * pixelBytes;
            std::uint32_t pixel = std::uint32_t(stored[0]) | std::uint32_t(stored[1]) << 8;
            if (bits == 32)
                pixel |= std::uint32_t(stored[2]) << 16 | std::uint32_t(stored[3]) << 24;
            target[0] = blue.Value(pixel);
            target[1] = green.Value(pixel);
            target[2] = red.Value(pixel);
            if (alpha.Used()) {
                target[3] = alpha.Value(pixel);
                anyAlpha = anyAlpha || target[3] != 0;
            }
        }
    }
    // Writers that name an alpha mask and leave its bits at zero mean an opaque picture.
    if (alpha.Used() && !anyAlpha)
        for (int y = 0; y < rows; ++y)
            for (cv::Vec4b* pixel = image.ptr<cv::Vec4b>(y);
                 pixel != image.ptr<cv::Vec4b>(y) + columns; ++pixel)
                (*pixel)[3] = 255;
    return image;
}

} // namespace

bool BmpNeedsOwnDecoder(const unsigned char* data, std::uint64_t size)
{
    const Bytes bytes(data, size);
    Header header;
    try {
        // Looks at the header alone, so true does not promise that DecodeBmp succeeds: a wrong bit
        // count or missing pixels show up only there.
        return ReadHeader(bytes, header) && (IsCore(header) || IsBitfields(header));
    } catch (const std::runtime_error&) {
        // A header cut short: OpenCV says so in its own words.
        return false;
    }
}

cv::Mat DecodeBmp(const unsigned char* data, std::uint64_t size)
{
    const Bytes bytes(data, size);
    Header header;
    if (!ReadHeader(bytes, header))
        ThrowDamaged("no bitmap signature");
    if (IsCore(header))
        return DecodeCore(bytes, header);
    if (IsBitfields(header))
        return DecodeBitfields(bytes, header);
    // Reached by ordinary bitmaps, such as uncompressed ones with a 40-byte header, which
    // BmpNeedsOwnDecoder answers with false.
    ThrowDamaged("a bitmap of a kind this reader does not take");
}

} // namespace Proc
} // namespace Kelvor

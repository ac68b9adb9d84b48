/*
 * Reads the pixel density from a BMP file, or checks encoded BMP bytes so that a density can later
 * be written into them. The path constructor reads the headers in stream order and hands the
 * densities to ParseResolution. The blob constructor takes no density from the bytes: it decides,
 * through m_hasResolution, whether SetResolution may patch them at fixed offsets. Integers are
 * assembled byte by byte, so the little-endian layout holds on any host. A failed check throws,
 * which FormatHelper::Create turns into the plain helper.
 */
#include "Applications/Daxen/Helpers/FormatHelperBmp.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/DataStream.h"

#include <algorithm>
#include <array>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

namespace {

constexpr std::size_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t CORE_HEADER_SIZE = 12;
constexpr std::uint64_t INFO_HEADER_SIZE_OFFSET = FILE_HEADER_SIZE;

// Filled field by field from a 14-byte buffer, not by copying over the struct: usual alignment
// puts padding after type, so the struct's layout differs from the file's.
struct FileHeader {
    std::uint16_t type = 0;
    std::uint32_t size = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t offBits = 0;
};

// The fields of the long info header; the rest of a longer header is not needed.
struct InfoHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::uint32_t xPelsPerMeter = 0;
    std::uint32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};

// Puts the first character in the low byte, matching what LoadU16 gives for the same two bytes:
// 'B', 'M' becomes 0x4D42.
constexpr std::uint16_t Signature(char first, char second)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(first) |
                                      (static_cast<unsigned char>(second) << 8));
}

constexpr std::uint16_t SIGNATURE_BITMAP_ARRAY = Signature('B', 'A');

void CheckForBitmap(std::uint16_t type)
{
    static constexpr std::array<std::uint16_t, 5> accepted = {
        Signature('B', 'M'), Signature('B', 'A'), Signature('C', 'I'), Signature('C', 'P'),
        Signature('I', 'C')};
    if (std::find(accepted.begin(), accepted.end(), type) == accepted.end())
        DAXEN_THROW(DaxenException("File is not a bitmap: wrong signature"));
}

std::uint16_t LoadU16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t LoadU32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void StoreU32(unsigned char* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Reads count bytes into a zeroed buffer, so a short file reads as zeros: no signature, or no
// resolution, rather than bytes of whatever was there before.
template <std::size_t N>
std::array<unsigned char, N> ReadZeroPadded(Core::IDataInput& input, std::size_t count)
{
    std::array<unsigned char, N> bytes{};
    input.Read(bytes.data(), std::min(count, N));
    return bytes;
}

FileHeader ReadFileHeader(Core::IDataInput& input)
{
    const auto bytes = ReadZeroPadded<FILE_HEADER_SIZE>(input, FILE_HEADER_SIZE);
    FileHeader header;
    header.type = LoadU16(&bytes[0]);
    header.size = LoadU32(&bytes[2]);
    header.reserved1 = LoadU16(&bytes[6]);
    header.reserved2 = LoadU16(&bytes[8]);
    header.offBits = LoadU32(&bytes[10]);
    return header;
}

InfoHeader ReadInfoHeader(Core::IDataInput& input)
{
    InfoHeader header;
    header.size = LoadU32(ReadZeroPadded<4>(input, 4).data());
    // The 12-byte header has 16-bit sizes and no density fields. The densities stay 0, so
    // ParseResolution later leaves the default resolution in place.
    if (header.size == CORE_HEADER_SIZE) {
        const auto bytes = ReadZeroPadded<8>(input, 8);
        header.width = LoadU16(&bytes[0]);
        header.height = LoadU16(&bytes[2]);
        header.planes = LoadU16(&bytes[4]);
        header.bitCount = LoadU16(&bytes[6]);
        return header;
    }
    // Only the bytes that belong to the header are read: a short header (an OS/2 variant of
    // 16 bytes) would otherwise take palette or pixel bytes for its resolution.
    constexpr std::size_t longFields = FormatHelperBmp::INFO_HEADER_MIN_SIZE - 4;
    // The size field counts itself, so its 4 bytes are taken off: 40 leaves 36, the whole buffer,
    // while 16 leaves 12, which ends after bitCount. A declared size below 4 would wrap round
    // without the test; a larger header such as 124 is cut to 36 by ReadZeroPadded.
    const std::size_t inHeader = header.size > 4 ? header.size - 4 : 0;
    const auto bytes = ReadZeroPadded<longFields>(input, inHeader);
    header.width = static_cast<std::int32_t>(LoadU32(&bytes[0]));
    // Signed, because a BMP stored from the top row down has a negative height.
    header.height = static_cast<std::int32_t>(LoadU32(&bytes[4]));
    header.planes = LoadU16(&bytes[8]);
    header.bitCount = LoadU16(&bytes[10]);
    header.compression = LoadU32(&bytes[12]);
    header.sizeImage = LoadU32(&bytes[16]);
    header.xPelsPerMeter = LoadU32(&bytes[20]);
    header.yPelsPerMeter = LoadU32(&bytes[24]);
    header.clrUsed = LoadU32(&bytes[28]);
    header.clrImportant = LoadU32(&bytes[32]);
    return header;
}

} // namespace

std::unique_ptr<FormatHelper> FormatHelperBmp::CreateFromFile(const ioPath& file)
{
    return std::make_unique<FormatHelperBmp>(file);
}

std::unique_ptr<FormatHelper> FormatHelperBmp::CreateFromBlob(const SP<IBlob>& blob)
{
    return std::make_unique<FormatHelperBmp>(blob);
}

FormatHelperBmp::FormatHelperBmp(const ioPath& file)
{
    const SP<Core::IDataInput> input = Core::DataInputFile::Create(file);
    FileHeader fileHeader = ReadFileHeader(*input);
    // A bitmap array: the header of its first bitmap follows right after.
    if (fileHeader.type == SIGNATURE_BITMAP_ARRAY)
        fileHeader = ReadFileHeader(*input);
    CheckForBitmap(fileHeader.type);
    const InfoHeader infoHeader = ReadInfoHeader(*input);
    ParseResolution(infoHeader.xPelsPerMeter, infoHeader.yPelsPerMeter);
}

FormatHelperBmp::FormatHelperBmp(const SP<IBlob>& blob)
{
    m_blob = blob;
    // A null blob counts as 0 bytes, so it is refused below before GetData is called on it.
    const std::uint64_t size = blob ? blob->GetSize() : 0;
    if (size < 2)
        DAXEN_THROW(DaxenException("File is not a bitmap: too short"));
    const unsigned char* bytes = blob->GetData();
    CheckForBitmap(LoadU16(bytes));
    if (size <= INFO_HEADER_SIZE_OFFSET + 3)
        DAXEN_THROW(DaxenException("File is not a bitmap: header not found"));
    // Both the declared header size and the real byte count must cover the density fields. With a
    // 12-byte header, offset 38 lies past the header, and a write there would damage palette or
    // pixel bytes.
    m_hasResolution = LoadU32(bytes + INFO_HEADER_SIZE_OFFSET) >= INFO_HEADER_MIN_SIZE &&
                      size > OFFSET_Y_PELS_PER_METER + 4;
}

void FormatHelperBmp::SetResolution(const Resolution& resolution)
{
    m_resolution = resolution;
    if (!m_hasResolution || !m_blob || m_blob->GetSize() < OFFSET_Y_PELS_PER_METER + 4)
        return;
    unsigned char* bytes = m_blob->GetData();
    // Patches the blob the caller passed in, so other holders of it see the change. 300 dpi
    // becomes (300 * 5000 + 64) / 127 = 11811, stored as 23 2E 00 00. A value of 0 or below is
    // stored as 0, which ParseResolution takes as no resolution.
    StoreU32(bytes + OFFSET_X_PELS_PER_METER, PelsPerMeterFromDpi(resolution.first));
    StoreU32(bytes + OFFSET_Y_PELS_PER_METER, PelsPerMeterFromDpi(resolution.second));
}

void FormatHelperBmp::ParseResolution(unsigned int xPelsPerMeter, unsigned int yPelsPerMeter)
{
    if (xPelsPerMeter == 0 || yPelsPerMeter == 0)
        return;
    // 11811 gives (11811 * 127 + 2500) / 5000 = 300. Values from 1 to 19 round to 0 dpi, which
    // IOHelper::LoadPrepareResolution replaces with its default.
    m_resolution =
        Resolution(DpiFromPelsPerMeter(xPelsPerMeter), DpiFromPelsPerMeter(yPelsPerMeter));
    // Does not make a file-based helper write anything: its m_blob is null, so SetResolution still
    // returns early.
    m_hasResolution = true;
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

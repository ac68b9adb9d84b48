/*
 * Reads and rewrites the chunks that stand before the pixel data of a PNG, without decoding the
 * pixels. ListPngHeaderChunks is the one parser: it checks the signature and each chunk header up
 * to the first IDAT or IEND, and ReadPngChunk and WithPngChunk rely on its bounds checks for their
 * own access. A broken structure throws, while a chunk that is absent, too long or has a wrong
 * checksum reads as no value. PngPhysData and PngIccData make chunk contents that WithPngChunk can
 * frame, and ParsePngPhys takes apart what ReadPngChunk returns.
 */
#include "Platform/Proc/Codec/PngChunks.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace Kelvor {
namespace Proc {

const char* const PNG_CHUNK_PHYS = "pHYs";
const char* const PNG_CHUNK_ICCP = "iCCP";
const char* const PNG_CHUNK_SRGB = "sRGB";

namespace {

constexpr std::array<unsigned char, 8> SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Length, type and checksum around each chunk's data.
constexpr std::uint64_t CHUNK_FRAME = 12;
// PNG's largest chunk length.
constexpr std::uint32_t MAX_CHUNK_LENGTH = 0x7FFFFFFF;
// Two four-byte counts and one unit byte.
constexpr std::size_t PHYS_SIZE = 9;
// The profile's name in the file; readers show it, nothing depends on it.
const char* const ICC_PROFILE_NAME = "ICC profile";

[[noreturn]] void ThrowDamaged(const std::string& reason)
{
    throw std::runtime_error("damaged PNG file: " + reason);
}

std::uint32_t LoadU32BigEndian(const unsigned char* bytes)
{
    // Each byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted by
    // 24 would not fit a signed int. The bytes 00 00 0B 13 give 2835.
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
           std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
}

void AppendU32BigEndian(std::string& bytes, std::uint32_t value)
{
    // The shift runs from 24 down to 0, so the highest byte is appended first, the order
    // LoadU32BigEndian reads.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>(value >> shift & 0xFF);
}

// The sum covers the type and the data but not the length field. The type must hold four
// characters, as that many are read without a check. Data must not be null even when size is 0,
// since zlib answers a null buffer with its starting value and would lose the type's part.
std::uint32_t Checksum(const std::string& type, const unsigned char* data, std::uint64_t size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(type.data()), 4);
    // zlib takes at most 4 GiB a call; a chunk is shorter than 2 GiB.
    crc = crc32(crc, data, static_cast<uInt>(size));
    return static_cast<std::uint32_t>(crc);
}

bool IsChunkType(const std::string& type)
{
    // The ranges are spelled out because isalpha depends on the locale and could let other bytes
    // through.
    return type.size() == 4 && std::all_of(type.begin(), type.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

} // namespace

std::vector<PngChunkPlace> ListPngHeaderChunks(Core::IDataInput& input)
{
    input.SetPosition(0);
    std::array<unsigned char, SIGNATURE.size()> signature{};
    if (input.Read(signature.data(), signature.size()) != signature.size() ||
        signature != SIGNATURE)
        ThrowDamaged("no PNG signature");
    const std::uint64_t size = input.GetSize();
    std::vector<PngChunkPlace> chunks;
    std::uint64_t start = SIGNATURE.size();
    for (;;) {
        // Only the eight header bytes of a chunk are read; its data is skipped by seeking, so
        // large chunks cost no memory here.
        input.SetPosition(start);
        unsigned char head[8] = {};
        if (input.Read(head, sizeof(head)) != sizeof(head))
            ThrowDamaged("the chunks end before the pixels");
        PngChunkPlace chunk;
        chunk.type.assign(reinterpret_cast<const char*>(head + 4), 4);
        chunk.start = start;
        chunk.length = LoadU32BigEndian(head);
        if (chunk.length > MAX_CHUNK_LENGTH || !IsChunkType(chunk.type))
            ThrowDamaged("a chunk header is not valid");
        // The first test keeps size - start from wrapping below zero. With size 100, start 33 and
        // length 60, the chunk needs 72 bytes but 67 remain, so it is refused. The final IDAT or
        // IEND passes this test as well.
        if (start > size || CHUNK_FRAME + chunk.length > size - start)
            ThrowDamaged("the " + chunk.type + " chunk runs past the end of the file");
        // The chunk that ends the listing is not part of it. A file that opens with IDAT therefore
        // gives an empty list, which WithPngChunk has to check for.
        if (chunk.type == "IDAT" || chunk.type == "IEND")
            return chunks;
        if (chunks.empty() && chunk.type != "IHDR")
            ThrowDamaged("the first chunk is not IHDR");
        chunks.push_back(chunk);
        // The header chunk starts at 8 and holds 13 bytes, so the next one starts at 8 + 12 + 13 =
        // 33. Each step is at least 12, so the loop moves on even over empty chunks.
        start += CHUNK_FRAME + chunk.length;
    }
}

std::optional<std::string> ReadPngChunk(Core::IDataInput& input, const std::string& type,
                                        std::uint32_t maxLength)
{
    // The first chunk of the type decides; if it is too long or fails its checksum, a later one of
    // the same type is not tried.
    for (const PngChunkPlace& chunk : ListPngHeaderChunks(input)) {
        if (chunk.type != type)
            continue;
        // The limit is tested before the buffer is made, so the length field cannot force a larger
        // allocation than the caller accepts.
        if (chunk.length > maxLength)
            return std::nullopt;
        // The listing checked that the data and the checksum lie inside the input.
        std::string data(chunk.length + 4, '\0');
        // Skips the length and type fields. The buffer has four extra bytes, so one read brings in
        // the data and its checksum together.
        input.SetPosition(chunk.start + 8);
        if (input.Read(data.data(), data.size()) != data.size())
            ThrowDamaged("the " + type + " chunk cannot be read");
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
        if (LoadU32BigEndian(bytes + chunk.length) != Checksum(type, bytes, chunk.length))
            return std::nullopt;
        // Cuts off the checksum, leaving only the data for the caller.
        data.resize(chunk.length);
        return data;
    }
    return std::nullopt;
}

SP<IBlob> WithPngChunk(const IBlob& png, const std::string& type, const std::string& data,
                       const std::vector<std::string>& removed)
{
    // A bad type or oversized data is the caller's mistake and raises invalid_argument, unlike a
    // damaged file, which raises runtime_error.
    if (!IsChunkType(type) || data.size() > MAX_CHUNK_LENGTH)
        throw std::invalid_argument("not a PNG chunk: '" + type + "' of " +
                                    std::to_string(data.size()) + " bytes");
    const SP<Core::IDataInput> input = Core::DataInputMemory::Create(png.GetData(), png.GetSize());
    const std::vector<PngChunkPlace> chunks = ListPngHeaderChunks(*input);
    if (chunks.empty())
        ThrowDamaged("no IHDR chunk");
    const auto* bytes = reinterpret_cast<const char*>(png.GetData());
    std::string result;
    result.reserve(static_cast<std::size_t>(png.GetSize() + CHUNK_FRAME + data.size()));
    const PngChunkPlace& header = chunks.front();
    // Copies everything through the end of IHDR. The new chunk follows at once, which puts it
    // ahead of the palette and the pixels, as a colour profile needs.
    result.append(bytes, static_cast<std::size_t>(header.start + CHUNK_FRAME + header.length));
    AppendU32BigEndian(result, static_cast<std::uint32_t>(data.size()));
    result += type;
    result += data;
    AppendU32BigEndian(
        result, Checksum(type, reinterpret_cast<const unsigned char*>(data.data()), data.size()));
    // IHDR is already copied, so the loop starts at 1 and naming it in removed has no effect. An
    // older chunk of the new type stays in the file unless removed names it. Kept chunks are
    // copied with their checksums as they stand.
    for (std::size_t i = 1; i < chunks.size(); ++i)
        if (std::find(removed.begin(), removed.end(), chunks[i].type) == removed.end())
            result.append(bytes + chunks[i].start,
                          static_cast<std::size_t>(CHUNK_FRAME + chunks[i].length));
    const PngChunkPlace& last = chunks.back();
    // The tail begins at the first IDAT or IEND and is copied whole, so chunks after that point
    // are not filtered by removed.
    const std::uint64_t rest = last.start + CHUNK_FRAME + last.length;
    result.append(bytes + rest, static_cast<std::size_t>(png.GetSize() - rest));
    return Blob::Create(std::move(result));
}

std::string PngPhysData(const PngPhysicalSize& size)
{
    std::string data;
    AppendU32BigEndian(data, size.x);
    AppendU32BigEndian(data, size.y);
    data += static_cast<char>(size.perMetre ? 1 : 0);
    return data;
}

std::optional<PngPhysicalSize> ParsePngPhys(const std::string& data)
{
    if (data.size() != PHYS_SIZE)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // The unit byte is 1 for counts per metre and 0 when only the ratio of x to y is meant; any
    // other value gives no result.
    if (bytes[8] > 1)
        return std::nullopt;
    return PngPhysicalSize{LoadU32BigEndian(bytes), LoadU32BigEndian(bytes + 4), bytes[8] == 1};
}

std::string PngIccData(const std::string& profile)
{
    // compressBound gives the largest size the output can take. compress2 then stores the real
    // size in the same variable, and the string is cut to it below.
    uLongf compressedSize = compressBound(static_cast<uLong>(profile.size()));
    std::string compressed(compressedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize,
                  reinterpret_cast<const Bytef*>(profile.data()),
                  static_cast<uLong>(profile.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("the colour profile cannot be compressed");
    compressed.resize(compressedSize);
    std::string data = ICC_PROFILE_NAME;
    // The name's terminator, then compression method 0 (deflate).
    data += '\0';
    // Both zeros are appended as characters, because a "\0" string literal would append nothing.
    // The compressed stream thus starts after 11 name bytes and 2 zeros, at offset 13.
    data += '\0';
    return data + compressed;
}

} // namespace Proc
} // namespace Kelvor

// Hand-made BMP, JPEG and PNG headers for the resolution tests: just the bytes the helpers look
// at, followed by a little filler (or, for PNG, a one-pixel picture).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace DaxenTest {

inline void PutLe(std::string& bytes, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::uint32_t GetLe32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// The 14-byte file header.
inline std::string BmpFileHeader(const std::string& signature = "BM")
{
    std::string bytes = signature;
    PutLe(bytes, 0, 4); // file size, not read
    PutLe(bytes, 0, 4); // reserved
    PutLe(bytes, 54, 4);
    return bytes;
}

// An info header of infoSize bytes (12 is the core header, 40 and more the long one) with the
// given pixels per metre, then filler of 0xAB bytes.
inline std::string BmpInfoHeader(std::uint32_t infoSize, std::uint32_t xPpm, std::uint32_t yPpm,
                                 std::size_t filler = 16)
{
    std::string bytes;
    PutLe(bytes, infoSize, 4);
    if (infoSize == 12) {
        PutLe(bytes, 2, 2);  // width
        PutLe(bytes, 2, 2);  // height
        PutLe(bytes, 1, 2);  // planes
        PutLe(bytes, 24, 2); // bit count
    } else {
        PutLe(bytes, 2, 4);
        PutLe(bytes, 2, 4);
        PutLe(bytes, 1, 2);
        PutLe(bytes, 24, 2);
        PutLe(bytes, 0, 4); // compression
        PutLe(bytes, 0, 4); // image size
        PutLe(bytes, xPpm, 4);
        PutLe(bytes, yPpm, 4);
        PutLe(bytes, 0, 4);
        PutLe(bytes, 0, 4);
        if (infoSize > 40)
            bytes += std::string(infoSize - 40, '\0');
        else
            bytes.resize(infoSize);
    }
    return bytes + std::string(filler, '\xAB');
}

inline std::string Bmp(std::uint32_t infoSize, std::uint32_t xPpm, std::uint32_t yPpm)
{
    return BmpFileHeader() + BmpInfoHeader(infoSize, xPpm, yPpm);
}

// Start of image, fillCount extra 0xFF fill bytes, then a JFIF APP0 segment of the usual
// layout (version 1.1, no thumbnail) with the given units and densities, and a quantisation
// marker.
inline std::string Jfif(int fillCount = 0, std::uint16_t segmentLength = 16, int units = 0,
                        std::uint16_t xDensity = 1, std::uint16_t yDensity = 1)
{
    std::string bytes = "\xFF\xD8\xFF";
    bytes += std::string(static_cast<std::size_t>(fillCount), '\xFF');
    bytes += '\xE0';
    bytes += static_cast<char>(segmentLength >> 8);
    bytes += static_cast<char>(segmentLength & 0xFF);
    bytes += std::string("JFIF\0", 5);
    bytes += "\x01\x01"; // version
    bytes += static_cast<char>(units);
    for (const std::uint16_t density : {xDensity, yDensity}) {
        bytes += static_cast<char>(density >> 8);
        bytes += static_cast<char>(density & 0xFF);
    }
    bytes += std::string("\x00\x00", 2); // thumbnail size
    bytes += "\xFF\xDB\x00\x43";
    return bytes;
}

inline std::string JfifWithDensity(int units, std::uint16_t x, std::uint16_t y)
{
    return Jfif(0, 16, units, x, y);
}

inline void PutBe32(std::string& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
}

inline std::uint32_t GetBe32(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// PNG's CRC-32 over a chunk's type and data, bit by bit.
inline std::uint32_t PngCrc(const std::string& typeAndData)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : typeAndData) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

inline std::string PngChunk(const std::string& type, const std::string& data)
{
    std::string bytes;
    PutBe32(bytes, static_cast<std::uint32_t>(data.size()));
    bytes += type + data;
    PutBe32(bytes, PngCrc(type + data));
    return bytes;
}

// pHYs data: pixels per unit in each direction and the unit (1: metre, 0: unknown).
inline std::string PhysData(std::uint32_t x, std::uint32_t y, int unit)
{
    std::string data;
    PutBe32(data, x);
    PutBe32(data, y);
    return data + static_cast<char>(unit);
}

// A one-pixel gray PNG with the given chunks (type, data) between IHDR and IDAT.
inline std::string Png(const std::vector<std::pair<std::string, std::string>>& chunks)
{
    std::string header;
    PutBe32(header, 1);
    PutBe32(header, 1);
    header += std::string("\x08\x00\x00\x00\x00", 5); // 8-bit gray, no interlace
    std::string bytes = "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", header);
    for (const auto& chunk : chunks)
        bytes += PngChunk(chunk.first, chunk.second);
    // The compressed row: filter 0, pixel 0.
    bytes += PngChunk("IDAT", std::string("\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01", 10));
    return bytes + PngChunk("IEND", "");
}

} // namespace DaxenTest

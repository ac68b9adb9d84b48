// The numbers of the zip format that the archive writer and reader share: record signatures,
// method codes, extra field ids and the little-endian field codecs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kelvor {
namespace Quessa {
namespace ZipFormat {

constexpr std::uint32_t LOCAL_HEADER_SIGNATURE = 0x04034b50;
constexpr std::uint32_t CENTRAL_HEADER_SIGNATURE = 0x02014b50;
constexpr std::uint32_t END_SIGNATURE = 0x06054b50;
constexpr std::uint32_t ZIP64_END_SIGNATURE = 0x06064b50;
constexpr std::uint32_t ZIP64_LOCATOR_SIGNATURE = 0x07064b50;

// Fixed parts of the records, before their variable fields.
constexpr std::size_t LOCAL_HEADER_BYTES = 30;
constexpr std::size_t CENTRAL_HEADER_BYTES = 46;
constexpr std::size_t END_BYTES = 22;
constexpr std::size_t ZIP64_END_BYTES = 56;
constexpr std::size_t ZIP64_LOCATOR_BYTES = 20;
// The end record may be followed by a comment of up to this many bytes.
constexpr std::size_t MAX_COMMENT_BYTES = 0xFFFF;

constexpr std::uint16_t METHOD_STORE = 0;
constexpr std::uint16_t METHOD_DEFLATE = 8;
// Every AES entry declares this method; its real one is in the AES extra field.
constexpr std::uint16_t METHOD_AES = 99;

constexpr std::uint16_t FLAG_ENCRYPTED = 1 << 0;
constexpr std::uint16_t FLAG_UTF8_NAME = 1 << 11;

constexpr std::uint16_t EXTRA_ZIP64 = 0x0001;
constexpr std::uint16_t EXTRA_AES = 0x9901;
// Vendor version 2, vendor "AE", strength, method.
constexpr std::uint16_t EXTRA_AES_BYTES = 7;
// AE-1 entries carry the CRC of their plain bytes; AE-2 entries carry 0 and rely on the MAC.
constexpr std::uint16_t AES_VERSION_AE1 = 1;
constexpr std::uint16_t AES_VERSION_AE2 = 2;
constexpr std::uint8_t AES_STRENGTH_256 = 3;

// A 32-bit size or offset field holding this, or a 16-bit count holding 0xFFFF, says that the
// value is in the ZIP64 records instead.
constexpr std::uint32_t ZIP64_MARK_32 = 0xFFFFFFFF;
constexpr std::uint16_t ZIP64_MARK_16 = 0xFFFF;

inline std::uint16_t Load16(const unsigned char* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

inline std::uint32_t Load32(const unsigned char* at)
{
    return static_cast<std::uint32_t>(Load16(at)) |
           (static_cast<std::uint32_t>(Load16(at + 2)) << 16);
}

inline std::uint64_t Load64(const unsigned char* at)
{
    return static_cast<std::uint64_t>(Load32(at)) |
           (static_cast<std::uint64_t>(Load32(at + 4)) << 32);
}

inline void Store16(unsigned char* at, std::uint16_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

inline void Store32(unsigned char* at, std::uint32_t value)
{
    Store16(at, static_cast<std::uint16_t>(value));
    Store16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void Store64(unsigned char* at, std::uint64_t value)
{
    Store32(at, static_cast<std::uint32_t>(value));
    Store32(at + 4, static_cast<std::uint32_t>(value >> 32));
}

inline void Append16(std::string& out, std::uint16_t value)
{
    unsigned char bytes[2];
    Store16(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

inline void Append32(std::string& out, std::uint32_t value)
{
    unsigned char bytes[4];
    Store32(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

inline void Append64(std::string& out, std::uint64_t value)
{
    unsigned char bytes[8];
    Store64(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

} // namespace ZipFormat
} // namespace Quessa
} // namespace Kelvor

// Quessa::ReadZipCentralDirectory: walks an archive's central directory for what libzip reads
// but does not show: the AES extra field of each entry, which names the real compression method
// and whether the entry carries a CRC.
#pragma once

#include "Platform/Quessa/ZipException.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kelvor {
namespace Quessa {

struct ZipAesExtraField {
    // 1 (AE-1, with a CRC) or 2 (AE-2, without).
    std::uint16_t version = 0;
    // 1, 2 or 3 for AES-128, -192 or -256.
    std::uint8_t strength = 0;
    std::uint16_t method = 0;
};

struct ZipCentralEntry {
    // As stored, in no particular encoding.
    std::string rawName;
    // As the record holds it; libzip does not show it for every AES entry.
    std::uint32_t crc = 0;
    std::optional<ZipAesExtraField> aes;
};

// Fills size bytes at offset of the archive, or raises ZipException.
using ZipArchiveBytes =
    std::function<void(std::uint64_t offset, unsigned char* data, std::size_t size)>;

// The records in directory order, ZIP64 end records included. Raises ZipException when the end
// record, the ZIP64 records or a directory record is missing or does not fit in archiveSize.
std::vector<ZipCentralEntry> ReadZipCentralDirectory(const ZipArchiveBytes& bytes,
                                                     std::uint64_t archiveSize);

} // namespace Quessa
} // namespace Kelvor

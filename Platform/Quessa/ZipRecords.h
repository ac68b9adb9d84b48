// Quessa::ZipRecords: the records of a zip container around AES-256 entries in the AE-2 form:
// local headers, central directory headers and the end records, with ZIP64 fields and records
// wherever a size, an offset or the entry count passes the plain fields.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace Kelvor {
namespace Quessa {

// The largest values the plain fields take; larger ones go into ZIP64 fields. Only tests lower
// them, to see the ZIP64 layout without writing gigabytes.
struct ZipRecordLimits {
    std::uint64_t maxField32 = 0xFFFFFFFE;
    std::uint64_t maxCount16 = 0xFFFE;
};

struct ZipEntryRecord {
    // UTF-8, at most 65535 bytes.
    std::string name;
    // The real method, store or deflate; the headers declare the AES method and carry it in the
    // AES extra field.
    std::uint16_t method = 0;
    std::uint64_t size = 0;
    // Salt, verifier, ciphertext and MAC.
    std::uint64_t storedSize = 0;
    // Of the local header, from the start of the archive.
    std::uint64_t offset = 0;
};

struct ZipDosTime {
    std::uint16_t time = 0;
    std::uint16_t date = 0;
};

// Local time; times before 1980 become 1980-01-01.
ZipDosTime DosTimeOf(std::time_t when);

// The CRC fields hold 0: AE-2 entries rely on their MAC.
std::string LocalHeader(const ZipEntryRecord& entry, const ZipDosTime& when,
                        const ZipRecordLimits& limits);
std::string CentralHeader(const ZipEntryRecord& entry, const ZipDosTime& when,
                          const ZipRecordLimits& limits);
// What follows a central directory of count headers, size bytes long, at offset: the ZIP64 end
// record and its locator when any of the three passes its plain field, then the end record.
std::string EndRecords(std::uint64_t count, std::uint64_t offset, std::uint64_t size,
                       const ZipRecordLimits& limits);

} // namespace Quessa
} // namespace Kelvor

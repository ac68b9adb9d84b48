// Archives for the zip layer's tests: built by libzip directly, as another zip tool would, and
// rewritten in place into the forms other tools write (AE-1 or AE-2, damaged bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kelvor {
namespace Testing {

struct NamedBytes {
    std::string name;
    std::string bytes;
};

std::string PseudoRandomBytes(std::size_t size, std::uint32_t seed);

// Every entry with method (ZIP_CM_STORE or ZIP_CM_DEFLATE), AES-256 encrypted with password
// unless it is empty.
std::string LibzipArchive(const std::vector<NamedBytes>& entries, std::int32_t method,
                          const std::string& password);

// Where an entry of an archive without ZIP64 records or comment lies.
struct ZipEntryPlace {
    std::size_t centralHeader = 0;
    std::size_t localHeader = 0;
    // The stored bytes: for AES entries salt, verifier, ciphertext and MAC.
    std::size_t data = 0;
    std::size_t storedSize = 0;
};
std::vector<ZipEntryPlace> ZipEntryPlaces(const std::string& archive);

// Sets the vendor version of every AES extra field, local and central; with zeroCrc also sets
// the CRC fields of both headers to 0, as AE-2 writers do.
std::string WithAesVersion(std::string archive, std::uint16_t version, bool zeroCrc);
// Sets the compression method that every AES extra field names, local and central.
std::string WithAesMethod(std::string archive, std::uint16_t method);

} // namespace Testing
} // namespace Kelvor

// Reads a password-protected zip archive, written by BlobSerializerZip or by other zip tools with
// WinZip AES-256 entries (AE-1 or AE-2): lists its entries and extracts them after checking the
// password.
#pragma once

#include "Platform/Core/Blob.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Core/Path.h"
#include "Platform/Quessa/ZipException.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kelvor {
namespace Quessa {

enum class ZipEncryption : std::uint8_t {
    None,
    Aes256,
    // Any other scheme (traditional zip encryption, AES-128 or AES-192).
    Other,
};

struct ZipEntryInfo {
    // Position in the central directory; names are not unique in a damaged or crafted archive.
    std::uint64_t index = 0;
    // As the archive spells it, in UTF-8.
    std::string name;
    // As the central directory declares them; extraction never yields more than size bytes.
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
    ZipEncryption encryption = ZipEncryption::None;
};

// Not thread-safe: one thread reads one archive at a time.
class BlobDeserializerZip : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(BlobDeserializerZip);

    // Opens the archive and checks the password on its first entry. Raises ZipException when
    // the archive cannot be read and ZipWrongPasswordException when the password is wrong.
    static SP<BlobDeserializerZip> Create(const ioPath& file, const std::string& password);
    // The same over archive bytes in memory, which must not change while the reader lives.
    static SP<BlobDeserializerZip> Create(const SP<const IBlob>& archive,
                                          const std::string& password);

    // In central-directory order.
    virtual const std::vector<ZipEntryInfo>& GetEntries() const = 0;
    virtual std::vector<std::string> GetEntryNames() const = 0;

    // Writes the entry's bytes to output, in chunks, so memory does not grow with the entry.
    // Raises ZipWrongPasswordException when the entry's password verifier does not match, and
    // only then; ZipException for an index out of range, an entry that is not AES-256 encrypted
    // or not stored or deflated, and an entry that is damaged (a wrong authentication code or
    // CRC, bad deflate data, fewer or more bytes than declared); Core::IOException when output
    // takes fewer bytes than given. On a failure output may hold part of the bytes.
    virtual void Extract(std::uint64_t index, Core::IDataOutput& output) const = 0;
    // By name; raises ZipException when no entry, or more than one, has that name.
    virtual void Extract(const std::string& name, Core::IDataOutput& output) const = 0;
    // Reserves no more than the stored bytes and a few MiB before the plain bytes arrive, whatever
    // size the entry declares.
    virtual SP<IBlob> ExtractBlob(const std::string& name) const = 0;
};

} // namespace Quessa
} // namespace Kelvor

// Builds a password-protected zip archive in memory: every entry is encrypted with AES-256.
#pragma once

#include "Platform/Core/Blob.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Core/Path.h"
#include "Platform/Quessa/ZipException.h"
#include "Platform/Quessa/ZipRecords.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Quessa {

enum class ZipCompression : std::uint8_t {
    Store,
    Deflate,
};

struct ZipCompressionSettings {
    ZipCompression method = ZipCompression::Deflate;
    // 1 (fastest) to 9 (smallest); 0 is the method's own default. Ignored by Store.
    std::uint32_t level = 0;
};

// The archive is a standard zip file that common zip tools open with the password: entries in
// the WinZip AES-256 form AE-2 (no CRC; a MAC over the ciphertext instead), stored or raw
// deflated, names in UTF-8, and ZIP64 fields and records wherever sizes, offsets or the entry
// count need them.
//
// Not thread-safe: one thread builds one archive. Entries keep the order in which they were
// added; a name may be added once.
class BlobSerializerZip : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(BlobSerializerZip);

    // password must not be empty. With an empty path the archive exists only as Finish's blob;
    // otherwise Finish also writes it to that file, created or truncated. compression is the
    // default of the entries that do not name their own.
    static SP<BlobSerializerZip> Create(const std::string& password, const ioPath& path,
                                        const ZipCompressionSettings& compression = {});
    // The same with other limits for the plain fields of the zip records.
    static SP<BlobSerializerZip> Create(const std::string& password, const ioPath& path,
                                        const ZipCompressionSettings& compression,
                                        const ZipRecordLimits& limits);

    // The output of a new entry; its bytes become the entry at Finish. Writes after Finish
    // write nothing (Write returns 0). Raises ZipException for an empty name, a name with a
    // NUL byte or longer than 65535 bytes, a name already added, or after Finish.
    virtual SP<Core::IDataOutput> CreateEntry(const std::string& name) = 0;
    // The same with the entry's own compression.
    virtual SP<Core::IDataOutput> CreateEntry(const std::string& name,
                                              const ZipCompressionSettings& compression) = 0;

    // Adds the blob's bytes as a new entry without copying them; the blob must not change
    // until Finish. Same rules for the name as CreateEntry.
    virtual void AddEntry(const std::string& name, const SP<const IBlob>& bytes) = 0;
    virtual void AddEntry(const std::string& name, const SP<const IBlob>& bytes,
                          const ZipCompressionSettings& compression) = 0;

    // Compresses and encrypts every entry and returns the complete archive. Callable once;
    // raises ZipException when the archive cannot be built and Core::IOException when the file
    // cannot be written.
    virtual SP<IBlob> Finish() = 0;
};

} // namespace Quessa
} // namespace Kelvor

// Quessa::ZipAesEntryReader: decodes one WinZip AES-256 entry from its stored bytes, as zip
// tools write it (AE-1 with a CRC, AE-2 without), streaming in chunks.
#pragma once

#include "Platform/Core/DataStream.h"
#include "Platform/Quessa/ZipException.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Kelvor {
namespace Quessa {

class ZipAesCipher;

// What the archive's directory says about the entry.
struct ZipAesEntryLayout {
    std::string name;
    // Of the plain bytes.
    std::uint64_t size = 0;
    // Of the stored bytes: salt, verifier, ciphertext and MAC.
    std::uint64_t storedSize = 0;
    // The real compression method, from the AES extra field: store or deflate.
    std::uint16_t method = 0;
    // AE-1 entries are checked against crc; AE-2 entries carry none.
    bool checkCrc = false;
    std::uint32_t crc = 0;
};

class ZipAesEntryReader {
public:
    // Fills exactly size bytes with the entry's next stored bytes, or raises ZipException.
    using StoredBytes = std::function<void(unsigned char* data, std::size_t size)>;

    ZipAesEntryReader(ZipAesEntryLayout layout, StoredBytes stored);

    // Reads the salt and the verifier: whether password opens the entry. A wrong password
    // passes by chance once in 65536 tries; Extract then finds the MAC wrong.
    bool PasswordOpens(const std::string& password);

    // Writes the plain bytes to output in chunks, never more than the declared size. Raises
    // ZipException for a method other than store and deflate, ZipWrongPasswordException when the
    // verifier does not match, which is the only sign of a wrong password; ZipException saying the
    // entry is damaged for a wrong MAC or CRC, bad deflate data or a length other than declared;
    // Core::IOException when output takes fewer bytes. Bytes already written when a later check
    // fails are not taken back: the caller discards them. Callable once, and not after
    // PasswordOpens.
    void Extract(const std::string& password, Core::IDataOutput& output);

private:
    // Reads the salt and the verifier and derives the keys.
    std::unique_ptr<ZipAesCipher> Start(const std::string& password, bool& passwordOpens);

    const ZipAesEntryLayout m_layout;
    const StoredBytes m_stored;
    bool m_started = false;
};

} // namespace Quessa
} // namespace Kelvor

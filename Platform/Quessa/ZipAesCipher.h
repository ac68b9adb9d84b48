// Quessa::ZipAesCipher: the encryption of one WinZip AES-256 entry. Its keys come from the
// password and the entry's salt; the bytes are AES-256 in counter mode with a little-endian
// counter starting at 1, and the ciphertext is authenticated with HMAC-SHA1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Kelvor {
namespace Quessa {

// The stored form of an entry: salt, password verifier, ciphertext, the first bytes of the MAC.
struct ZipAesLayout {
    static constexpr std::size_t SALT_BYTES = 16;
    static constexpr std::size_t VERIFIER_BYTES = 2;
    static constexpr std::size_t MAC_BYTES = 10;
    static constexpr std::size_t HEADER_BYTES = SALT_BYTES + VERIFIER_BYTES;
    // Stored bytes beyond the ciphertext, which is as long as the plain (compressed) bytes.
    static constexpr std::size_t OVERHEAD_BYTES = HEADER_BYTES + MAC_BYTES;
};

using ZipAesSalt = std::array<unsigned char, ZipAesLayout::SALT_BYTES>;
using ZipAesVerifier = std::array<unsigned char, ZipAesLayout::VERIFIER_BYTES>;
using ZipAesMac = std::array<unsigned char, ZipAesLayout::MAC_BYTES>;

// Threads: Crypt and Authenticate use state of their own, so one thread may encrypt while
// another authenticates what is already encrypted; each of the two is called from one thread
// at a time.
class ZipAesCipher {
public:
    // Derives the keys (PBKDF2-HMAC-SHA1, 1000 iterations). Raises ZipException when OpenSSL
    // fails.
    ZipAesCipher(const std::string& password, const ZipAesSalt& salt);
    ~ZipAesCipher();
    ZipAesCipher(const ZipAesCipher&) = delete;
    ZipAesCipher& operator=(const ZipAesCipher&) = delete;

    // A new random salt for an entry; a salt is never used for two entries, since the counter
    // starts at 1 for every entry.
    static ZipAesSalt RandomSalt();

    // Stored after the salt; a reader compares it before decrypting.
    const ZipAesVerifier& GetVerifier() const;

    // XORs the next size bytes of the key stream into input, giving output (which may be
    // input). Encryption and decryption are the same operation.
    void Crypt(const unsigned char* input, unsigned char* output, std::size_t size);
    // Adds ciphertext to the MAC, in stream order.
    void Authenticate(const unsigned char* ciphertext, std::size_t size);
    // The stored part of the MAC over everything authenticated; callable once.
    ZipAesMac FinishMac();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace Quessa
} // namespace Kelvor

#include "Platform/Quessa/ZipAesEntryWriter.h"

#include "Platform/Quessa/ZipAesCipher.h"

#include <algorithm>

namespace Kelvor {
namespace Quessa {

namespace {

// Encrypted and then authenticated in pieces of this size, so the MAC reads the ciphertext while
// it is still in the cache.
constexpr std::size_t PIECE_BYTES = std::size_t(64) << 10;

} // namespace

void WriteZipAesEntry(const std::string& password, const std::vector<ByteSpan>& plain,
                      unsigned char* out)
{
    const ZipAesSalt salt = ZipAesCipher::RandomSalt();
    ZipAesCipher cipher(password, salt);
    out = std::copy(salt.begin(), salt.end(), out);
    out = std::copy(cipher.GetVerifier().begin(), cipher.GetVerifier().end(), out);
    for (const ByteSpan& span : plain)
        for (std::size_t at = 0; at < span.size; at += PIECE_BYTES) {
            const std::size_t size = std::min(PIECE_BYTES, span.size - at);
            cipher.Crypt(span.data + at, out, size);
            cipher.Authenticate(out, size);
            out += size;
        }
    const ZipAesMac mac = cipher.FinishMac();
    std::copy(mac.begin(), mac.end(), out);
}

} // namespace Quessa
} // namespace Kelvor

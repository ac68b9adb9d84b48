/*
 * Derives an entry's keys once, then turns bytes into ciphertext or back and sums the ciphertext
 * into a MAC. The constructor feeds the derived bytes to an AES context and an HMAC context, both
 * kept in State. Crypt draws on a buffer of key stream that NextKeyStream refills from the
 * counter, so calls may have any length and continue where the last one stopped. Authenticate and
 * FinishMac touch just the HMAC context and its finished flag, which is what lets them run beside
 * Crypt.
 */
#include "Platform/Quessa/ZipAesCipher.h"

#include "Platform/Quessa/ZipException.h"

#include <algorithm>
#include <cstring>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

namespace Kelvor {
namespace Quessa {

namespace {

// Fixed by the entry format: another count gives other keys and another verifier, so existing
// entries would no longer open.
constexpr int KEY_ITERATIONS = 1000;
constexpr std::size_t KEY_BYTES = 32;
constexpr std::size_t AES_BLOCK = 16;
// Counter blocks are encrypted this many at a time: one OpenSSL call keeps the AES units busy
// far better than one call per block, and the batch stays in the first-level cache.
constexpr std::size_t BATCH_BLOCKS = 1024;
constexpr std::size_t BATCH_BYTES = BATCH_BLOCKS * AES_BLOCK;

[[noreturn]] void ThrowCrypto(const std::string& what)
{
    BOOST_THROW_EXCEPTION(AddStack(ZipException("zip archive: AES: " + what)));
}

struct CipherFreer {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct MacFreer {
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

// Derived key bytes: encryption key, MAC key, password verifier.
struct DerivedKeys {
    // One derivation yields all 2 * 32 + 2 = 66 bytes, and the three accessors cut them at offsets
    // 0, 32 and 64. Changing the order or a length changes what every password opens.
    unsigned char bytes[2 * KEY_BYTES + ZipAesLayout::VERIFIER_BYTES];

    DerivedKeys(const std::string& password, const ZipAesSalt& salt)
    {
        if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                              static_cast<int>(salt.size()), KEY_ITERATIONS, EVP_sha1(),
                              static_cast<int>(sizeof(bytes)), bytes) != 1) {
            // A constructor that throws gets no destructor call, so the bytes are wiped here as
            // well.
            OPENSSL_cleanse(bytes, sizeof(bytes));
            ThrowCrypto("key derivation failed");
        }
    }
    // Both contexts have taken in their keys by the time the cipher's constructor ends, so this
    // copy need not live longer.
    ~DerivedKeys() { OPENSSL_cleanse(bytes, sizeof(bytes)); }
    DerivedKeys(const DerivedKeys&) = delete;
    DerivedKeys& operator=(const DerivedKeys&) = delete;

    const unsigned char* EncryptionKey() const { return bytes; }
    const unsigned char* MacKey() const { return bytes + KEY_BYTES; }
    const unsigned char* Verifier() const { return bytes + 2 * KEY_BYTES; }
};

void XorInto(const unsigned char* input, const unsigned char* keyStream, unsigned char* output,
             std::size_t size)
{
    // Eight bytes at a time; memcpy keeps the loads and stores free of alignment and aliasing
    // rules, and compiles to plain moves.
    std::size_t at = 0;
    // Both words are loaded before the result is stored, so output may be the same buffer as
    // input. For size 20 this loop handles bytes 0 to 15 and the one below the last four.
    for (; at + 8 <= size; at += 8) {
        std::uint64_t data;
        std::uint64_t key;
        std::memcpy(&data, input + at, 8);
        std::memcpy(&key, keyStream + at, 8);
        data ^= key;
        std::memcpy(output + at, &data, 8);
    }
    for (; at < size; ++at)
        output[at] = static_cast<unsigned char>(input[at] ^ keyStream[at]);
}

// The counter's halves in the byte order of the block: little-endian.
void StoreCounter(unsigned char* block, std::uint64_t low, std::uint64_t high)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(block, &low, 8);
    std::memcpy(block + 8, &high, 8);
#else
    for (int byte = 0; byte < 8; ++byte) {
        block[byte] = static_cast<unsigned char>(low >> (8 * byte));
        block[8 + byte] = static_cast<unsigned char>(high >> (8 * byte));
    }
#endif
}

} // namespace

// Everything here belongs to one entry. The counter and the key stream move forward and never
// back, so bytes must pass through in stream order.
struct ZipAesCipher::State {
    std::unique_ptr<EVP_CIPHER_CTX, CipherFreer> blocks;
    std::unique_ptr<EVP_MAC_CTX, MacFreer> mac;
    ZipAesVerifier verifier{};
    // The 128-bit counter of the next block, little-endian: low and high halves.
    std::uint64_t counterLow = 1;
    std::uint64_t counterHigh = 0;
    // Key stream not yet used: keyStream[keyStreamAt, keyStreamEnd).
    alignas(64) unsigned char keyStream[BATCH_BYTES];
    // Equal positions mean an empty buffer, so the first call of Crypt makes the first batch.
    std::size_t keyStreamAt = 0;
    std::size_t keyStreamEnd = 0;
    bool macFinished = false;

    // Fills keyStream with the encryptions of the next `blocks` counter values.
    void NextKeyStream(std::size_t blockCount)
    {
        // Locals, so that the stores into the batch need not reload the counter.
        std::uint64_t low = counterLow;
        std::uint64_t high = counterHigh;
        for (std::size_t block = 0; block < blockCount; ++block) {
            // The counter values are laid out in keyStream itself and then encrypted in place, so
            // no second buffer is needed.
            StoreCounter(keyStream + block * AES_BLOCK, low, high);
            // A wrap of the low half to 0 carries one into the high half, which keeps the two a
            // single 128-bit counter.
            if (++low == 0)
                ++high;
        }
        counterLow = low;
        counterHigh = high;
        int produced = 0;
        const int bytes = static_cast<int>(blockCount * AES_BLOCK);
        // ECB on distinct counter blocks, with the XOR in Crypt, makes up counter mode. OpenSSL's
        // own CTR mode counts big-endian and would give a different key stream from the second
        // block on. The length is at most 1024 * 16 = 16384, so it fits an int.
        if (EVP_EncryptUpdate(this->blocks.get(), keyStream, &produced, keyStream, bytes) != 1 ||
            produced != bytes)
            ThrowCrypto("block encryption failed");
        keyStreamAt = 0;
        keyStreamEnd = static_cast<std::size_t>(bytes);
    }
};

ZipAesCipher::ZipAesCipher(const std::string& password, const ZipAesSalt& salt)
    : m_state(std::make_unique<State>())
{
    // Lives until the end of the constructor, also when a later step throws, and its destructor
    // then wipes the keys.
    const DerivedKeys keys(password, salt);
    std::copy_n(keys.Verifier(), ZipAesLayout::VERIFIER_BYTES, m_state->verifier.begin());

    m_state->blocks.reset(EVP_CIPHER_CTX_new());
    if (!m_state->blocks ||
        EVP_EncryptInit_ex(m_state->blocks.get(), EVP_aes_256_ecb(), nullptr, keys.EncryptionKey(),
                           nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(m_state->blocks.get(), 0) != 1)
        ThrowCrypto("cannot set up AES-256");

    EVP_MAC* hmac = EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr);
    if (!hmac)
        ThrowCrypto("no HMAC");
    m_state->mac.reset(EVP_MAC_CTX_new(hmac));
    // The context holds its own reference to the algorithm, so this one is released at once,
    // before the check below can throw.
    EVP_MAC_free(hmac);
    char digest[] = "SHA1";
    const OSSL_PARAM parameters[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_END};
    if (!m_state->mac ||
        EVP_MAC_init(m_state->mac.get(), keys.MacKey(), KEY_BYTES, parameters) != 1)
        ThrowCrypto("cannot set up HMAC-SHA1");
}

ZipAesCipher::~ZipAesCipher()
{
    // Key stream left in the buffer would turn the matching ciphertext back into plain bytes, so
    // it is wiped before State is freed.
    OPENSSL_cleanse(m_state->keyStream, sizeof(m_state->keyStream));
}

ZipAesSalt ZipAesCipher::RandomSalt()
{
    ZipAesSalt salt;
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        ThrowCrypto("no random salt");
    return salt;
}

const ZipAesVerifier& ZipAesCipher::GetVerifier() const
{
    return m_state->verifier;
}

void ZipAesCipher::Crypt(const unsigned char* input, unsigned char* output, std::size_t size)
{
    State& state = *m_state;
    while (size > 0) {
        if (state.keyStreamAt == state.keyStreamEnd) {
            // Rounds up to whole blocks, so a small call does not pay for a full batch. For size
            // 20 it asks for (20 + 15) / 16 = 2 blocks, 32 bytes of key stream; the 12 left over
            // serve the next call. A larger size is capped at 1024 blocks and the loop comes round
            // again.
            const std::size_t blocks = std::min(BATCH_BLOCKS, (size + AES_BLOCK - 1) / AES_BLOCK);
            state.NextKeyStream(blocks);
        }
        const std::size_t count = std::min(size, state.keyStreamEnd - state.keyStreamAt);
        XorInto(input, state.keyStream + state.keyStreamAt, output, count);
        state.keyStreamAt += count;
        input += count;
        output += count;
        size -= count;
    }
}

void ZipAesCipher::Authenticate(const unsigned char* ciphertext, std::size_t size)
{
    // An empty piece adds nothing to the MAC, so OpenSSL is not called for it.
    if (size > 0 && EVP_MAC_update(m_state->mac.get(), ciphertext, size) != 1)
        ThrowCrypto("HMAC failed");
}

ZipAesMac ZipAesCipher::FinishMac()
{
    if (m_state->macFinished)
        ThrowCrypto("MAC finished twice");
    // Set before the MAC is computed, so a failed attempt also counts as the one allowed.
    m_state->macFinished = true;
    unsigned char full[EVP_MAX_MD_SIZE];
    std::size_t length = 0;
    // HMAC-SHA1 gives 20 bytes, of which the format stores the first 10. The length check keeps
    // the copy below within what was written.
    if (EVP_MAC_final(m_state->mac.get(), full, &length, sizeof(full)) != 1 ||
        length < ZipAesLayout::MAC_BYTES)
        ThrowCrypto("HMAC failed");
    ZipAesMac mac;
    std::copy_n(full, mac.size(), mac.begin());
    return mac;
}

} // namespace Quessa
} // namespace Kelvor

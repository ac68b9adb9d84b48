/*
 * Turns a product id into a hexadecimal password with PBKDF2-HMAC-SHA256. The one-argument form
 * takes a copy of the process-wide settings under a mutex and hands it to the two-argument form,
 * so the slow derivation runs without the lock. Settings pass through Check both when they are
 * stored and when a key is derived.
 */
#include "Platform/Quessa/SaltPassword.h"

#include <limits>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <vector>

namespace Kelvor {
namespace Quessa {

namespace {

// Far beyond any sensible key; keeps a mistyped setting from allocating without bound.
constexpr std::uint32_t MAX_KEY_BYTES = 1024;

std::mutex g_settingsMutex;

// Callers must hold g_settingsMutex while they use the returned reference.
SaltPasswordSettings& ProcessSettings()
{
    static SaltPasswordSettings settings;
    return settings;
}

// OpenSSL takes the iteration count as an int, so a larger value would not survive the cast in
// SaltPassword.
void Check(const SaltPasswordSettings& settings)
{
    // The texts name the offending setting but never its value: the salt is a secret input.
    if (settings.iterations == 0 ||
        settings.iterations > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        BOOST_THROW_EXCEPTION(
            AddStack(SaltPasswordException("SaltPassword: iterations must be 1 to 2^31-1")));
    if (settings.keyBytes == 0 || settings.keyBytes > MAX_KEY_BYTES)
        BOOST_THROW_EXCEPTION(AddStack(SaltPasswordException(
            "SaltPassword: key length must be 1 to " + std::to_string(MAX_KEY_BYTES) + " bytes")));
}

// High half first: byte 0x3A becomes "3a".
std::string LowercaseHex(const std::vector<unsigned char>& bytes)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0x0F];
    }
    return text;
}

} // namespace

std::string SaltPassword(const std::string& productId)
{
    return SaltPassword(productId, GetSaltPasswordSettings());
}

std::string SaltPassword(const std::string& productId, const SaltPasswordSettings& settings)
{
    // Must precede the allocation, whose size comes from keyBytes.
    Check(settings);
    std::vector<unsigned char> key(settings.keyBytes);
    const int done = PKCS5_PBKDF2_HMAC(productId.data(), static_cast<int>(productId.size()),
                                       reinterpret_cast<const unsigned char*>(settings.salt.data()),
                                       static_cast<int>(settings.salt.size()),
                                       static_cast<int>(settings.iterations), EVP_sha256(),
                                       static_cast<int>(key.size()), key.data());
    // The vector frees its memory without clearing it, so the key bytes are wiped on this path as
    // well as after success.
    if (done != 1) {
        OPENSSL_cleanse(key.data(), key.size());
        BOOST_THROW_EXCEPTION(AddStack(SaltPasswordException("SaltPassword: PBKDF2 failed")));
    }
    std::string password = LowercaseHex(key);
    OPENSSL_cleanse(key.data(), key.size());
    return password;
}

void SetSaltPasswordSettings(const SaltPasswordSettings& settings)
{
    // Refused settings raise here, before the assignment, and leave the former ones in force.
    Check(settings);
    const std::lock_guard<std::mutex> lock(g_settingsMutex);
    ProcessSettings() = settings;
}

SaltPasswordSettings GetSaltPasswordSettings()
{
    // The returned copy is complete before the lock is released.
    const std::lock_guard<std::mutex> lock(g_settingsMutex);
    return ProcessSettings();
}

} // namespace Quessa
} // namespace Kelvor

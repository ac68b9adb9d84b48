// Derives the password of project archives from the product id, so that only the product that
// wrote an archive opens it. This binds archives to a product; it is not secrecy against anyone
// who knows the product id and these settings.
#pragma once

#include "Platform/Core/Exception.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Quessa {

// PBKDF2-HMAC-SHA256 parameters. Changing any of them changes every password, so archives
// written under other settings no longer open.
struct SaltPasswordSettings {
    std::string salt = "Quessa project archive salt, version 1";
    std::uint32_t iterations = 100000;
    // Bytes of derived key; the password is twice as many lowercase hex digits.
    std::uint32_t keyBytes = 32;
};

// Settings that PBKDF2 cannot work with: no iterations, or no or too many key bytes.
class SaltPasswordException : public virtual Exception {
public:
    using Exception::Exception;
};

// Uses the process-wide settings.
std::string SaltPassword(const std::string& productId);
std::string SaltPassword(const std::string& productId, const SaltPasswordSettings& settings);

// The process-wide settings; they start as a default SaltPasswordSettings. Set them before any
// archive is written or read. Raises SaltPasswordException for settings that cannot be used.
void SetSaltPasswordSettings(const SaltPasswordSettings& settings);
SaltPasswordSettings GetSaltPasswordSettings();

} // namespace Quessa
} // namespace Kelvor

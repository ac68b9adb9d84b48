// Quessa::ScopedPassword: holds an archive password for as long as the zip layer needs it and
// wipes it afterwards, so that no copy of it stays behind in freed memory.
#pragma once

#include <string>

namespace Kelvor {
namespace Quessa {

// Typical use: `const ScopedPassword password(SaltPassword(productId));`, then password.Get()
// for the zip layer, which keeps and wipes its own copy.
class ScopedPassword {
public:
    // Takes the password over; the bytes left in the argument are wiped as well.
    explicit ScopedPassword(std::string&& password);
    ~ScopedPassword();
    ScopedPassword(const ScopedPassword&) = delete;
    ScopedPassword& operator=(const ScopedPassword&) = delete;

    const std::string& Get() const { return m_password; }

    // Overwrites every byte with zero, keeping the length; the destructor calls it. Idempotent.
    void Wipe() noexcept;

private:
    std::string m_password;
};

} // namespace Quessa
} // namespace Kelvor

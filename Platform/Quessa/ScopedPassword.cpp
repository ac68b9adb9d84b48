#include "Platform/Quessa/ScopedPassword.h"

#include <openssl/crypto.h>

namespace Kelvor {
namespace Quessa {

namespace {

void Cleanse(std::string& text) noexcept
{
    if (!text.empty())
        OPENSSL_cleanse(&text[0], text.size());
}

} // namespace

// A copy rather than a move: a short string moved out of leaves its bytes in the source's own
// storage, where only an explicit wipe reaches them.
ScopedPassword::ScopedPassword(std::string&& password) : m_password(password)
{
    Cleanse(password);
    password.clear();
}

ScopedPassword::~ScopedPassword()
{
    Wipe();
}

void ScopedPassword::Wipe() noexcept
{
    Cleanse(m_password);
}

} // namespace Quessa
} // namespace Kelvor

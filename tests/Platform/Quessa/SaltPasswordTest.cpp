/*
 * Checks the password derivation against fixed answers, then its defaults, its dependence on each
 * input, and its refusal of settings out of range. Most tests pass their settings explicitly; the
 * last two also touch the process-wide settings, which the one-argument SaltPassword reads, and
 * hold a ProcessSettingsGuard so that later tests in the same process see the earlier values
 * again.
 */
#include "Platform/Quessa/SaltPassword.h"

#include <gtest/gtest.h>
#include <set>

using namespace Kelvor;

namespace {

Quessa::SaltPasswordSettings MakeSettings(const std::string& salt, std::uint32_t iterations,
                                          std::uint32_t keyBytes)
{
    Quessa::SaltPasswordSettings settings;
    settings.salt = salt;
    settings.iterations = iterations;
    settings.keyBytes = keyBytes;
    return settings;
}

// Restores the process-wide settings however a test ends.
class ProcessSettingsGuard {
public:
    // Takes a copy at construction, so the guard must be made before the test changes anything.
    ProcessSettingsGuard() : m_saved(Quessa::GetSaltPasswordSettings()) {}
    ~ProcessSettingsGuard() { Quessa::SetSaltPasswordSettings(m_saved); }

private:
    Quessa::SaltPasswordSettings m_saved;
};

} // namespace

// PBKDF2-HMAC-SHA256 vectors of RFC 7914 section 11 and the widely used "password"/"salt" set.
TEST(SaltPassword, KnownAnswers)
{
    struct Case {
        std::string password;
        std::string salt;
        std::uint32_t iterations;
        std::uint32_t keyBytes;
        std::string hex;
    };
    // SHA-256 yields 32 bytes, so the 64-byte rows need two PBKDF2 blocks and also cover how
    // blocks are joined. The expected text has two hex digits for each key byte, 128 for those
    // rows.
    const Case cases[] = {
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000, 64,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
        {"password", "salt", 1, 32,
         "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 4096, 32,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Quessa::SaltPassword(c.password, MakeSettings(c.salt, c.iterations, c.keyBytes)),
                  c.hex)
            << c.password << " / " << c.salt << " / " << c.iterations;
}

TEST(SaltPassword, DefaultsGiveStableLowercaseHex)
{
    const Quessa::SaltPasswordSettings defaults;
    EXPECT_EQ(defaults.iterations, 100000u);
    const std::string first = Quessa::SaltPassword("product-7", defaults);
    EXPECT_EQ(first, Quessa::SaltPassword("product-7", defaults));
    // 32 key bytes at two digits each. The check is fatal because the digit test below would pass
    // on an empty string.
    ASSERT_EQ(first.size(), 64u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    // The derivation the README gives hosts, worked out apart from this code.
    EXPECT_EQ(Quessa::SaltPassword("test product", defaults),
              "6210bd49f9766d83f63473698a9176977407350d1aecf66157cd62a985551797");
    // An empty product id still yields a full password rather than an empty one.
    EXPECT_EQ(Quessa::SaltPassword("", defaults).size(), 64u);
}

TEST(SaltPassword, EveryInputChangesThePassword)
{
    const Quessa::SaltPasswordSettings base = MakeSettings("salt-a", 1000, 32);
    struct Case {
        std::string productId;
        Quessa::SaltPasswordSettings settings;
    };
    // The first row is the reference and each later row changes one input of it. In PBKDF2 a
    // shorter key is a prefix of the longer one, so the 16-byte row differs from the first by its
    // length alone.
    const Case cases[] = {
        {"product", base},
        {"product2", base},
        {"", base},
        {"product", MakeSettings("salt-b", 1000, 32)},
        {"product", MakeSettings("", 1000, 32)},
        {"product", MakeSettings("salt-a", 1001, 32)},
        {"product", MakeSettings("salt-a", 1000, 16)},
    };
    // A set drops repeats, so its size equals the number of rows only if no two passwords match.
    std::set<std::string> passwords;
    for (const Case& c : cases)
        passwords.insert(Quessa::SaltPassword(c.productId, c.settings));
    EXPECT_EQ(passwords.size(), std::size(cases));
}

TEST(SaltPassword, ProcessWideSettingsAreUsed)
{
    const ProcessSettingsGuard guard;
    const Quessa::SaltPasswordSettings custom = MakeSettings("custom salt", 10, 20);
    // Taken under the settings in force before the change, to prove below that the setter has an
    // effect and that the one-argument form does not keep using the old values.
    const std::string before = Quessa::SaltPassword("product");
    Quessa::SetSaltPasswordSettings(custom);
    EXPECT_EQ(Quessa::SaltPassword("product"), Quessa::SaltPassword("product", custom));
    EXPECT_NE(Quessa::SaltPassword("product"), before);
    EXPECT_EQ(Quessa::GetSaltPasswordSettings().salt, "custom salt");
}

TEST(SaltPassword, UnusableSettingsAreRefusedWithoutTheSalt)
{
    const ProcessSettingsGuard guard;
    // Each row breaks one limit: no iterations, 2^31 iterations (one more than a signed 32-bit
    // integer holds), no key bytes, and too many key bytes. The salt is a recognisable text so
    // that it can be searched for in the error message.
    const Quessa::SaltPasswordSettings bad[] = {
        MakeSettings("secret-salt-text", 0, 32),
        MakeSettings("secret-salt-text", 0x80000000u, 32),
        MakeSettings("secret-salt-text", 1, 0),
        MakeSettings("secret-salt-text", 1, 4096),
    };
    const std::string before = Quessa::GetSaltPasswordSettings().salt;
    for (const Quessa::SaltPasswordSettings& settings : bad) {
        try {
            Quessa::SaltPassword("product", settings);
            ADD_FAILURE() << "accepted " << settings.iterations << " / " << settings.keyBytes;
        } catch (const Quessa::SaltPasswordException& error) {
            EXPECT_EQ(std::string(error.what()).find("secret-salt-text"), std::string::npos);
        }
        // The setter has to refuse the same values itself, rather than leave the failure to a
        // later derivation.
        EXPECT_THROW(Quessa::SetSaltPasswordSettings(settings), Quessa::SaltPasswordException);
    }
    // A refused call must leave the stored settings as they were; the salt stands in for them
    // since no bad row shares it.
    EXPECT_EQ(Quessa::GetSaltPasswordSettings().salt, before);
}

/*
 * Checks that the cipher gives the same output and authentication code however the input is cut
 * up, and that password and salt both change the keys. Crypted runs one cipher over a whole string
 * piece by piece, passing each piece to Crypt and then to Authenticate, and takes the code at the
 * end.
 */
#include "Platform/Quessa/ZipAesCipher.h"

#include "tests/Platform/Quessa/ZipFixtures.h"

#include <gtest/gtest.h>

using namespace Kelvor;

namespace {

const Quessa::ZipAesSalt SALT = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

std::string Crypted(const std::string& input, const std::vector<std::size_t>& pieces,
                    Quessa::ZipAesMac* mac = nullptr)
{
    Quessa::ZipAesCipher cipher("password", SALT);
    std::string output(input.size(), '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(input.data());
    auto* out = reinterpret_cast<unsigned char*>(&output[0]);
    std::size_t at = 0;
    for (std::size_t piece = 0; at < input.size(); ++piece) {
        // The piece sizes are used in turn and start over when the list ends. {15, 16, 17} puts
        // pieces at 0, 15, 31 and 48; the last piece is cut to what is left.
        const std::size_t size = std::min(
            input.size() - at, pieces.empty() ? input.size() : pieces[piece % pieces.size()]);
        cipher.Crypt(in + at, out + at, size);
        // The code covers the encrypted bytes, so each piece is authenticated after it has been
        // crypted, and in stream order.
        cipher.Authenticate(out + at, size);
        at += size;
    }
    if (mac)
        *mac = cipher.FinishMac();
    return output;
}

} // namespace

// The key stream and the MAC continue across calls whatever their sizes, block boundaries and
// batch boundaries included; crypting twice gives the input back.
TEST(ZipAesCipher, PiecesOfAnySizeGiveTheSameStream)
{
    const std::string input = Testing::PseudoRandomBytes(100000, 21);
    Quessa::ZipAesMac whole;
    const std::string expected = Crypted(input, {}, &whole);
    EXPECT_NE(expected, input);
    const std::vector<std::vector<std::size_t>> splits = {
        {1}, {15, 16, 17}, {16}, {4095, 1, 16384}, {16383, 16385}, {33333}};
    for (const auto& split : splits) {
        Quessa::ZipAesMac mac;
        EXPECT_EQ(Crypted(input, split, &mac), expected) << split.front();
        EXPECT_EQ(mac, whole) << split.front();
    }
    // A new cipher is needed because the key stream must start from the beginning again. Input and
    // output are the same buffer, so this also covers crypting in place.
    Quessa::ZipAesCipher cipher("password", SALT);
    std::string back = expected;
    cipher.Crypt(reinterpret_cast<const unsigned char*>(back.data()),
                 reinterpret_cast<unsigned char*>(&back[0]), back.size());
    EXPECT_EQ(back, input);
}

TEST(ZipAesCipher, PasswordAndSaltChangeKeysAndVerifier)
{
    const Quessa::ZipAesCipher base("password", SALT);
    Quessa::ZipAesSalt otherSalt = SALT;
    // One changed bit, 1 becoming 0, is enough for a different salt.
    otherSalt[0] ^= 1;
    const Quessa::ZipAesCipher salted("password", otherSalt);
    const Quessa::ZipAesCipher other("passwore", SALT);
    EXPECT_NE(base.GetVerifier(), other.GetVerifier());
    EXPECT_NE(base.GetVerifier(), salted.GetVerifier());
    EXPECT_NE(Quessa::ZipAesCipher::RandomSalt(), Quessa::ZipAesCipher::RandomSalt());
}

#include "Platform/Quessa/ScopedPassword.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <new>

using namespace Kelvor;

namespace {

bool AllZero(const char* bytes, std::size_t size)
{
    return std::all_of(bytes, bytes + size, [](char byte) { return byte == 0; });
}

} // namespace

// Short passwords live inside the string object, long ones on the heap; both must be wiped.
TEST(ScopedPassword, WipeZeroesEveryByteOfTheHeldAndTheGivenPassword)
{
    for (const std::string& text : {std::string("short"), std::string(64, 'f')}) {
        std::string given = text;
        const char* givenBytes = given.data();
        Quessa::ScopedPassword password(std::move(given));
        EXPECT_TRUE(AllZero(givenBytes, text.size())) << text;
        EXPECT_TRUE(given.empty());
        EXPECT_EQ(password.Get(), text);

        password.Wipe();
        EXPECT_EQ(password.Get().size(), text.size());
        EXPECT_TRUE(AllZero(password.Get().data(), text.size())) << text;
        password.Wipe();
        EXPECT_TRUE(AllZero(password.Get().data(), text.size())) << text;
    }
}

// A short password's bytes sit in the holder's own storage, which outlives the holder here, so
// the destructor's wipe can be seen without reading freed memory.
TEST(ScopedPassword, DestructorWipes)
{
    const std::string text = "pw123";
    alignas(Quessa::ScopedPassword) unsigned char storage[sizeof(Quessa::ScopedPassword)];
    auto* password = new (storage) Quessa::ScopedPassword(std::string(text));
    const char* bytes = password->Get().data();
    const bool inside =
        bytes >= reinterpret_cast<const char*>(storage) &&
        bytes + text.size() <= reinterpret_cast<const char*>(storage + sizeof(storage));
    if (!inside)
        GTEST_SKIP() << "this standard library keeps short strings outside the object";
    const std::size_t at = static_cast<std::size_t>(bytes - reinterpret_cast<const char*>(storage));
    ASSERT_EQ(std::memcmp(storage + at, text.data(), text.size()), 0);
    password->~ScopedPassword();
    EXPECT_TRUE(AllZero(reinterpret_cast<const char*>(storage + at), text.size()));
}

/*
 * Checks that a blob can start zeroed, as a copy of the caller's bytes or by taking over a
 * string's buffer, and that writes through the data pointer are seen by other holders of the same
 * blob.
 */
#include "Platform/Core/Blob.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace Kelvor;

TEST(Blob, CreatesZeroedCopiedAndTakenOverBytes)
{
    const SP<IBlob> zeroed = Blob::Create(std::uint64_t{16});
    ASSERT_EQ(zeroed->GetSize(), 16u);
    for (std::uint64_t i = 0; i < zeroed->GetSize(); ++i)
        EXPECT_EQ(zeroed->GetData()[i], 0);

    char source[] = "abc";
    const SP<IBlob> copied = Blob::Create(source, 3);
    source[0] = 'X';
    EXPECT_EQ(std::memcmp(copied->GetData(), "abc", 3), 0);

    // Long enough for the bytes to live on the heap, so a move can hand over the buffer itself; a
    // short string may keep its bytes inside the object, and the address would then differ.
    std::string bytes(4096, 'q');
    const char* const buffer = bytes.data();
    const SP<const IBlob> taken = Blob::Create(std::move(bytes));
    EXPECT_EQ(taken->GetSize(), 4096u);
    EXPECT_EQ(static_cast<const void*>(taken->GetData()), static_cast<const void*>(buffer));
}

TEST(Blob, WritesThroughTheDataPointer)
{
    const SP<IBlob> blob = Blob::Create(std::uint64_t{2});
    blob->GetData()[1] = 0xAB;
    const SP<const IBlob> view = blob;
    EXPECT_EQ(view->GetData()[1], 0xAB);
    EXPECT_THROW(Blob::Create(nullptr, 1), std::invalid_argument);
    EXPECT_EQ(Blob::Create(nullptr, 0)->GetSize(), 0u);
}

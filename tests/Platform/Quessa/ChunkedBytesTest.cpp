/*
 * Checks that a byte buffer built from many appends returns its content in order through a list of
 * spans, and that clearing it leaves no size and no spans.
 */
#include "Platform/Quessa/ChunkedBytes.h"

#include "tests/Platform/Quessa/ZipFixtures.h"

#include <gtest/gtest.h>

using namespace Kelvor;

namespace {

std::string Joined(const std::vector<Quessa::ByteSpan>& spans)
{
    std::string bytes;
    for (const Quessa::ByteSpan& span : spans)
        bytes.append(reinterpret_cast<const char*>(span.data), span.size);
    return bytes;
}

} // namespace

// Small writes and one frame-sized write: the bytes come back in order, in few chunks, and
// bytes already written never move.
TEST(ChunkedBytes, KeepsBytesInPlaceAndInOrder)
{
    const std::string frame = Testing::PseudoRandomBytes(5 * 1024 * 1024 + 3, 4);
    Quessa::ChunkedBytes bytes;
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        // Lengths run from 0 to 36, so empty appends are covered too. The thousand pieces add up
        // to 17982 bytes.
        const std::string piece(static_cast<std::size_t>(i % 37), static_cast<char>(i));
        bytes.Append(piece.data(), piece.size());
        expected += piece;
    }
    // Taken before the large append, so that the first span's address can be compared afterwards;
    // a buffer that reallocated and copied would fail there.
    const std::vector<Quessa::ByteSpan> before = bytes.GetSpans();
    bytes.Append(frame.data(), frame.size());
    expected += frame;

    EXPECT_EQ(bytes.GetSize(), expected.size());
    EXPECT_EQ(Quessa::SizeOf(bytes.GetSpans()), expected.size());
    EXPECT_EQ(Joined(bytes.GetSpans()), expected);
    EXPECT_LE(bytes.GetSpans().size(), 3u);
    EXPECT_EQ(bytes.GetSpans().front().data, before.front().data);

    bytes.Clear();
    EXPECT_EQ(bytes.GetSize(), 0u);
    EXPECT_TRUE(bytes.GetSpans().empty());
}

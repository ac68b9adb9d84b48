/*
 * Checks the file and memory streams by writing and reading known bytes and comparing content,
 * size and position. Both kinds of input share the same rules: reads advance the position, a read
 * at the end returns 0, and a position past the end is pulled back to it. Output replaces an
 * existing file. A failed open throws an IOException that names the path.
 */
#include "Platform/Core/DataStream.h"
#include "Platform/Core/Path.h"

#include "tests/Platform/Core/TempDirectory.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Kelvor;

namespace {

// Every byte value, repeated past one read buffer, so that buffering and zero bytes both show.
std::string AllBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    // 7 shares no factor with 256, so any 256 neighbouring positions hold each byte value once;
    // position 37, for example, gives 259 % 256 = 3.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 % 256);
    return bytes;
}

} // namespace

TEST(DataStreamFile, RoundTripWithPositions)
{
    const Testing::TempDirectory dir;
    const ioPath path = dir.Path() / "data.bin";
    const std::string bytes = AllBytes(200000);
    {
        // The enclosing block destroys the output before the file is opened for reading. The two
        // writes of unequal size must join without a gap.
        const auto output = Core::DataOutputFile::Create(path);
        Core::WriteAll(*output, bytes.data(), 100);
        Core::WriteAll(*output, bytes.data() + 100, bytes.size() - 100);
        output->Flush();
    }

    const auto input = Core::DataInputFile::Create(path);
    EXPECT_EQ(input->GetSize(), bytes.size());
    EXPECT_EQ(Core::ReadAll(*input), bytes);
    EXPECT_EQ(input->GetPosition(), bytes.size());

    input->SetPosition(1000);
    char chunk[3] = {};
    ASSERT_EQ(input->Read(chunk, 3), 3u);
    // Reading 3 bytes from position 1000 must return those at 1000 to 1002 and leave the position
    // at 1003.
    EXPECT_EQ(std::string(chunk, 3), bytes.substr(1000, 3));
    EXPECT_EQ(input->GetPosition(), 1003u);

    // A position past the end stops at the end, as the other inputs do.
    input->SetPosition(bytes.size() + 50);
    // 200050 was asked for and 200000 is the size, so the position becomes 200000 and the next
    // read returns 0.
    EXPECT_EQ(input->GetPosition(), bytes.size());
    EXPECT_EQ(input->Read(chunk, 3), 0u);
}

TEST(DataStreamFile, OutputTruncatesAnExistingFile)
{
    const Testing::TempDirectory dir;
    const ioPath path = dir.WriteFile("old.bin", "a much longer old content");
    {
        // The new content is shorter than the old, so without truncation the tail of the old text
        // would follow "new".
        const auto output = Core::DataOutputFile::Create(path);
        Core::WriteAll(*output, "new", 3);
    }
    EXPECT_EQ(Core::ReadAll(*Core::DataInputFile::Create(path)), "new");
}

TEST(DataStreamFile, OpenFailuresNameThePath)
{
    const Testing::TempDirectory dir;
    const ioPath missing = dir.Path() / "missing.bin";
    const ioPath inMissingDir = dir.Path() / "no-such-dir" / "out.bin";
    struct Case {
        const char* what;
        std::function<void()> open;
        ioPath path;
    };
    const Case cases[] = {
        {"input of a missing file", [&] { Core::DataInputFile::Create(missing); }, missing},
        {"input of a directory", [&] { Core::DataInputFile::Create(dir.Path()); }, dir.Path()},
        {"output in a missing directory", [&] { Core::DataOutputFile::Create(inMissingDir); },
         inMissingDir},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.open();
            // Reached only when the open returned normally; without it a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const Core::IOException& error) {
            EXPECT_NE(error.GetDescription().find(c.path.utf8string()), std::string::npos)
                << error.GetDescription();
        }
    }
    // The failed open must not have created the missing directory or the file on its way.
    EXPECT_FALSE(inMissingDir.exists());
}

TEST(DataStreamMemory, ReadsTheCallersBytesWithPositions)
{
    const unsigned char bytes[] = {0, 1, 2, 0xFF, 4};
    const auto input = Core::DataInputMemory::Create(bytes, sizeof bytes);
    EXPECT_EQ(input->GetSize(), 5u);

    unsigned char read[4] = {};
    // Five bytes read in fours give 4, then 1, then 0; a short count is no error, and only the
    // first byte of the buffer is new after the second read.
    EXPECT_EQ(input->Read(read, 4), 4u);
    EXPECT_EQ(read[3], 0xFF);
    EXPECT_EQ(input->Read(read, 4), 1u);
    EXPECT_EQ(read[0], 4);
    EXPECT_EQ(input->Read(read, 4), 0u);

    input->SetPosition(2);
    // The length is given explicitly so that the expected text does not depend on a terminator.
    EXPECT_EQ(Core::ReadAll(*input), std::string("\x02\xFF\x04", 3));
    input->SetPosition(99);
    EXPECT_EQ(input->GetPosition(), 5u);
}

TEST(DataStreamMemory, NullDataOnlyWhenEmpty)
{
    EXPECT_EQ(Core::ReadAll(*Core::DataInputMemory::Create(nullptr, 0)), "");
    EXPECT_THROW(Core::DataInputMemory::Create(nullptr, 1), std::invalid_argument);
}

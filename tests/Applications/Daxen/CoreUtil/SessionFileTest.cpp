// The session file's place and its replacing write: a failed write leaves the old file whole.
#include "Applications/Daxen/CoreUtil/SessionFile.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Platform/Core/TempDirectory.h"

#include "tests/Support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

// Reads in binary mode so the comparison sees the bytes as stored. A missing file also reads as an
// empty string, so this cannot prove that a file exists.
std::string ReadFile(const ioPath& path)
{
    std::ifstream in(path.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Sorted because directory iteration has no set order. Subdirectories are listed by name but not
// entered, and a leftover temporary file would show up as an extra name.
std::vector<std::string> Listing(const ioPath& directory)
{
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(directory.path()))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SessionFilePath, JoinsByConcatenationAndRefusesIdsThatLeaveTheDirectory)
{
    // An empty expected path means the input is refused.
    struct Case {
        std::string tempDir;
        std::string sessionId;
        std::string expected;
    };
    // An id is refused for containing "..", even inside a name as in "a..b". The id with a zero
    // byte needs its explicit length of 3; without it the string would end at "a", which is a
    // valid id.
    const Case cases[] = {
        {"/t/d/", "s1", "/t/d/s1.json"},
        // Without the trailing separator the file lies beside the directory.
        {"/t/d", "s1", "/t/ds1.json"},
        {"", "s1", ""},
        {"/t/d/", "", ""},
        {"/t/d/", "../s1", ""},
        {"/t/d/", "a/b", ""},
        {"/t/d/", "a\\b", ""},
        {"/t/d/", "..", ""},
        {"/t/d/", "a..b", ""},
        {"/t/d/", std::string("a\0b", 3), ""},
        {"/t/d/", "a\nb", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tempDir + " + " + c.sessionId);
        EXPECT_EQ(CoreUtil::SessionFilePath(ioPath(c.tempDir), c.sessionId).utf8string(),
                  c.expected);
    }
}

TEST(WriteFileReplacing, ReplacesTheFileAndLeavesNothingBeside)
{
    const TempDirectory dir;
    const ioPath file = dir.Path() / "s.json";
    CoreUtil::WriteFileReplacing(file, "first");
    // The second text is longer than the first, and the listing must still show one file.
    CoreUtil::WriteFileReplacing(file, "second, longer");
    EXPECT_EQ(ReadFile(file), "second, longer");
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"s.json"});
}

TEST(WriteFileReplacing, AShortWriteKeepsTheOldFileAndIsReported)
{
    const TempDirectory dir;
    const ioPath file = dir.Path() / "s.json";
    CoreUtil::WriteFileReplacing(file, "the previous session");
    try {
        // Set after the old file is written, since its 20 bytes would already exceed the limit. Of
        // the 4096 bytes 8 get through, which the message must state. Leaving the try block lifts
        // the limit again.
        const FileSizeLimit limit(8);
        CoreUtil::WriteFileReplacing(file, std::string(4096, 'x'));
        ADD_FAILURE() << "a short write passed";
    } catch (const IOExceptionGrelvin& error) {
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_SAVE_SHORT_WRITE);
        EXPECT_NE(error.GetDescription().find("8 of 4096 bytes"), std::string::npos)
            << error.GetDescription();
    }
    EXPECT_EQ(ReadFile(file), "the previous session");
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"s.json"});
}

TEST(WriteFileReplacing, ATargetThatCannotBeReplacedLeavesNoPartialFile)
{
    const TempDirectory dir;
    const ioPath target = dir.Path() / "s.json";
    // Makes the target a directory with something in it, so the final replacing step fails after
    // the text has been written elsewhere.
    std::filesystem::create_directories(target.path() / "inside");
    try {
        CoreUtil::WriteFileReplacing(target, "text");
        ADD_FAILURE() << "a directory was replaced";
    } catch (const IOExceptionGrelvin& error) {
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_SAVE_IO);
    }
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"s.json"});
    EXPECT_TRUE(std::filesystem::is_directory(target.path() / "inside"));

    // A missing parent directory is an error; it is not created on the way.
    const ioPath missing = dir.Path() / "no" / "s.json";
    EXPECT_THROW(CoreUtil::WriteFileReplacing(missing, "text"), IOExceptionGrelvin);
}

} // namespace

/*
 * Pins down how paths are joined, split, compared, printed, removed from disk and checked as bare
 * file names. Most tests walk a table of cases and attach the input to a failure, so a new rule is
 * usually one more row. Text goes in and comes out as UTF-8, and one test touches real files
 * inside a temporary directory.
 */
#include "Platform/Core/Path.h"

#include "tests/Platform/Core/TempDirectory.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace Kelvor;

TEST(Path, JoinAddsOneSeparatorWhereConcatenationAddsNone)
{
    struct Case {
        const char* left;
        const char* right;
        const char* joined;
        const char* concatenated;
    };
    // The third row shows why the two operators are not interchangeable: "a/b" / ".tmp" names a
    // file inside a/b, while "a/b" + ".tmp" names a sibling of it. An absolute right side replaces
    // the left when joined but is merely pasted on when concatenated.
    const Case cases[] = {
        {"a", "b", "a/b", "ab"},
        {"dir/", "file", "dir/file", "dir/file"},
        {"a/b", ".tmp", "a/b/.tmp", "a/b.tmp"},
        {"", "x", "x", "x"},
        {"a", "/abs", "/abs", "a/abs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " | " + c.right);
        EXPECT_EQ((ioPath(c.left) / c.right).utf8string(), c.joined);
        EXPECT_EQ((ioPath(c.left) + c.right).utf8string(), c.concatenated);
    }
}

TEST(Path, Parts)
{
    struct Case {
        const char* path;
        const char* filename;
        bool hasParent;
        const char* parent;
        const char* extension;
    };
    // Only the last suffix counts as the extension, and a name whose sole dot is the leading one
    // has none.
    const Case cases[] = {
        {"dir/image.png", "image.png", true, "dir", ".png"},
        {"image", "image", false, "", ""},
        {"/data/archive.tar.gz", "archive.tar.gz", true, "/data", ".gz"},
        {"dir/.hidden", ".hidden", true, "dir", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ioPath path(c.path);
        EXPECT_EQ(path.filename(), ioPath(c.filename));
        EXPECT_EQ(path.has_parent_path(), c.hasParent);
        EXPECT_EQ(path.parent_path(), ioPath(c.parent));
        EXPECT_EQ(path.extension(), c.extension);
    }
}

TEST(Path, KeepsUtf8TextAndComparesByElements)
{
    const std::string name = "Bilder/\xC3\xA4pfel \xE2\x82\xAC.png";
    EXPECT_EQ(ioPath(name).utf8string(), name);
    EXPECT_EQ(ioPath(name).filename().utf8string(), "\xC3\xA4pfel \xE2\x82\xAC.png");

    // Repeated separators collapse, but a trailing one adds an empty last element, which makes
    // "a/b/" differ from "a/b".
    EXPECT_EQ(ioPath("a//b"), ioPath("a/b"));
    EXPECT_NE(ioPath("a/b/"), ioPath("a/b"));
    EXPECT_LT(ioPath("a/b"), ioPath("a/c"));
    EXPECT_FALSE(ioPath("a") < ioPath("a"));

    ioPath path("x");
    EXPECT_FALSE(path.empty());
    path.clear();
    EXPECT_TRUE(path.empty());

    std::ostringstream text;
    text << ioPath("dir/a b.png");
    EXPECT_EQ(text.str(), "dir/a b.png");
}

TEST(Path, ExistsAndRemoveOnTheFileSystem)
{
    const Testing::TempDirectory dir;
    const ioPath file = dir.WriteFile("\xC3\xA4.txt", "x");
    EXPECT_TRUE(file.exists());
    EXPECT_TRUE(file.remove());
    EXPECT_FALSE(file.exists());
    // Nothing left to remove is no failure.
    EXPECT_TRUE(file.remove());
    // A directory is not a file.
    EXPECT_FALSE(dir.Path().remove());
    EXPECT_TRUE(dir.Path().exists());
}

TEST(Path, PlainFileNamesCannotLeaveTheirDirectory)
{
    struct Case {
        std::string name;
        bool plain;
    };
    // The explicit length 3 keeps the zero byte in the name; without it the string would end at
    // "a" and be plain.
    const Case cases[] = {
        {"frame_0001.raw", true},
        {"...", true},
        {".hidden", true},
        {"b\xC3\xA4r", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"/abs", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"tab\there", false},
        {"del\x7F", false},
        {"dir/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

/*
 * Checks removal of files and directories and the opening of files by name, on real paths inside a
 * temporary directory. Removal acts only on its own kind of path, counts a missing path as success
 * and leaves the targets of links alone. The opening tests run each opener against each kind of
 * path that is no regular file, then cover missing paths and symbolic links. Errors are compared
 * by wording, because callers are told what the path is.
 */
#include "Platform/Core/Files.h"

#include "Platform/Core/DataStream.h"
#include "tests/Platform/Core/TempDirectory.h"
#include "tests/Support/Bounded.h"
#include "tests/Support/PathKinds.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <functional>
#include <string>

using namespace Kelvor;

TEST(Files, RemoveDirRemovesTheWholeTree)
{
    const Testing::TempDirectory dir;
    dir.WriteFile("tree/a.bin", "a");
    dir.WriteFile("tree/sub/b.bin", "b");
    dir.WriteFile("tree/sub/deeper/c.bin", "c");
    std::filesystem::create_directories((dir.Path() / "tree/empty").path());

    EXPECT_TRUE(Core::RemoveDir(dir.Path() / "tree"));
    EXPECT_FALSE((dir.Path() / "tree").exists());
    EXPECT_TRUE(dir.Path().exists());
}

TEST(Files, RemoveDirDoesNotFollowLinksOutOfTheTree)
{
    const Testing::TempDirectory dir;
    const ioPath kept = dir.WriteFile("outside/kept.bin", "k");
    dir.WriteFile("tree/a.bin", "a");
    // The link points to a directory outside the tree; a removal that descended through it would
    // delete kept.bin. Only the link itself may go.
    std::filesystem::create_directory_symlink((dir.Path() / "outside").path(),
                                              (dir.Path() / "tree/link").path());

    EXPECT_TRUE(Core::RemoveDir(dir.Path() / "tree"));
    EXPECT_FALSE((dir.Path() / "tree").exists());
    EXPECT_TRUE(kept.exists());
}

TEST(Files, EachRemovesOnlyItsOwnKind)
{
    const Testing::TempDirectory dir;
    const ioPath file = dir.WriteFile("file.bin", "f");
    const ioPath folder = dir.Path() / "folder";
    std::filesystem::create_directories(folder.path());

    // Refused with false, and the path of the other kind stays in place.
    EXPECT_FALSE(Core::RemoveDir(file));
    EXPECT_TRUE(file.exists());
    EXPECT_FALSE(Core::RemoveFile(folder));
    EXPECT_TRUE(folder.exists());

    EXPECT_TRUE(Core::RemoveFile(file));
    EXPECT_FALSE(file.exists());
    // Missing paths are already removed.
    EXPECT_TRUE(Core::RemoveFile(file));
    EXPECT_TRUE(Core::RemoveDir(dir.Path() / "missing"));
}

// Every way of opening a file by name refuses at once what is no regular file, and says what the
// path is; a FIFO with nobody at its other end would make a plain open or read wait for ever.
TEST(Files, WhatIsNoRegularFileIsRefusedAtOnceSayingWhatItIs)
{
    struct Opener {
        const char* name;
        // The error text of opening path; empty when it opened.
        std::function<std::string(const ioPath&)> open;
    };
    // Turns the throwing openers into the same form as the others: the error text, or an empty
    // string when nothing was thrown.
    const auto described = [](const std::function<void()>& open) {
        try {
            open();
        } catch (const Core::IOException& error) {
            return error.GetDescription();
        }
        return std::string();
    };
    const Opener openers[] = {
        {"RegularFile for reading",
         [](const ioPath& path) { return Core::RegularFile(path, O_RDONLY).Why(); }},
        {"RegularFile for writing",
         [](const ioPath& path) {
             return Core::RegularFile(path, O_WRONLY | O_CREAT | O_TRUNC).Why();
         }},
        {"ReadRegularFile",
         [](const ioPath& path) {
             // ReadRegularFile reports failure by returning false and filling why, so why counts
             // only in that case.
             std::string bytes;
             std::string why;
             return Core::ReadRegularFile(path, 1 << 20, bytes, why) ? std::string() : why;
         }},
        {"DataInputFile",
         [&](const ioPath& path) { return described([&] { Core::DataInputFile::Create(path); }); }},
        {"DataOutputFile",
         [&](const ioPath& path) {
             return described([&] { Core::DataOutputFile::Create(path); });
         }},
    };
    const Testing::TempDirectory dir;
    for (const Testing::PathKindCase& kind : Testing::NotRegularFileKinds()) {
        const ioPath path = dir.Path() / "p";
        ASSERT_TRUE(kind.make(path)) << kind.name;
        for (const Opener& opener : openers) {
            SCOPED_TRACE(std::string(kind.name) + ", " + opener.name);
            std::string why;
            // The open runs under FinishesWithin because a blocked one, as on a FIFO, would
            // otherwise hold up the whole test run.
            Testing::FinishesWithin(opener.name, [&] { why = opener.open(path); });
            EXPECT_NE(why.find(kind.words), std::string::npos) << why;
            // Some openers pass O_CREAT and O_TRUNC or create an output, and even those must not
            // put a regular file in the place of what was there.
            EXPECT_NE(Core::KindOfPath(path), Core::PathKind::Regular) << "left as it was";
        }
        // Here the words must match exactly, whereas an opener's message only has to contain them.
        EXPECT_EQ(Core::WhyNotRegularFile(path), kind.words);
        // Each kind is made under the same name "p", so the path must be free again before the
        // next round.
        std::filesystem::remove_all(path.path());
    }
}

TEST(Files, AFileThatIsNotThereIsSaidToBeMissingOrItsDirectory)
{
    const Testing::TempDirectory dir;
    const ioPath file = dir.WriteFile("file.bin", "bytes");
    const ioPath broken = dir.Path() / "broken";
    const ioPath linked = dir.Path() / "linked";
    // A relative link target is resolved from the directory of the link, where nothing by this
    // name exists.
    std::filesystem::create_symlink("nothing", broken.path());
    std::filesystem::create_symlink("file.bin", linked.path());
    struct Case {
        ioPath path;
        int flags;
        const char* why;
    };
    // The first three cannot be opened, each for its own reason: no entry, a link without a
    // target, and a missing parent that O_CREAT does not create. The last two must open, one of
    // them through a link.
    const Case cases[] = {
        {dir.Path() / "missing", O_RDONLY, "it does not exist"},
        {broken, O_RDONLY, "it is a symbolic link to nothing"},
        {dir.Path() / "no dir" / "new", O_WRONLY | O_CREAT, "its directory does not exist"},
        {linked, O_RDONLY, ""},
        {file, O_RDWR, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.utf8string());
        const Core::RegularFile opened(c.path, c.flags);
        EXPECT_EQ(opened.Why(), c.why);
        // The file is open exactly when there is no reason against it.
        EXPECT_EQ(opened.IsOpen(), std::string(c.why).empty());
        // False for missing paths too: this flag tells a path of the wrong kind from one that is
        // not there.
        EXPECT_FALSE(opened.IsOtherKind());
    }
    std::string bytes;
    std::string why;
    // The size limit is inclusive: the file holds 5 bytes, so a limit of 5 reads it and a limit of
    // 4 is refused. The link is followed to its target.
    ASSERT_TRUE(Core::ReadRegularFile(linked, 5, bytes, why)) << why;
    EXPECT_EQ(bytes, "bytes");
    EXPECT_FALSE(Core::ReadRegularFile(file, 4, bytes, why));
    EXPECT_EQ(why, "the file is too large");
}

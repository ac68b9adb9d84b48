#include "Platform/Core/Files.h"

#include "tests/Platform/Core/TempDirectory.h"

#include <gtest/gtest.h>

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

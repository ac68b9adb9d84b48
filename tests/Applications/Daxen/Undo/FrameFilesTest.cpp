#include "Applications/Daxen/Undo/FrameFiles.h"

#include "tests/Platform/Core/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

using namespace Kelvor;
using Daxen::FrameFiles;
using Daxen::FrameFilesRecord;

namespace {

void Write(const ioPath& file, const std::string& text)
{
    std::ofstream(file.path(), std::ios::binary) << text;
}

std::string Read(const ioPath& file)
{
    std::ifstream in(file.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> Names(const ioPath& directory)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
        names.insert(entry.path().filename().string());
    return names;
}

// The record a crashed engine left is read as it was meant: its names are the history's, a
// removed one is not, a last line cut short names nothing; the cleaning after the next session
// takes their files and the scratch files away, and writes the record anew with what is kept.
TEST(FrameFiles, TheRecordACrashLeftIsCleanedAfterTheNextSession)
{
    const Testing::TempDirectory directory;
    const ioPath dir = directory.Path();
    for (const char* name : {"a.raw", "b.raw", "c.raw", "c.ra", "host.raw", "kept.raw"})
        Write(dir / name, name);
    Write(dir / "s1.json.partial-77-1", "a session cut short");
    Write(dir / "s1.frames.partial-77", "a record cut short");
    std::filesystem::create_directory((dir / ".unpack-s1-77-2").path());
    // The unpacking of sessions "s1-x" and "s1-5" begins like this session's own.
    for (const char* other : {".unpack-s1-x-77-3", ".unpack-s1-5-77-4"})
        std::filesystem::create_directory((dir / other).path());
    Write(dir / "s1.frames", "+a.raw\n+b.raw\n-b.raw\n+kept.raw\n+c.raw\n+c.ra");

    FrameFiles files(dir);
    files.KeepStored({"kept.raw"});
    files.Attach(FrameFilesRecord{dir / "s1.frames",
                                  {"s1.json.partial-", "s1.frames.partial-", ".unpack-s1-"}});
    // A drawn name that is the history's own, or any file's, is drawn again.
    int draws = 0;
    EXPECT_EQ(files.Claim("a.raw", [&draws] { return ++draws == 1 ? "host.raw" : "d.raw"; }),
              "d.raw");
    files.Record();
    Write(dir / "d.raw", "d.raw");
    files.BeginSession({"d.raw"});
    files.CommitSession({"d.raw"});

    EXPECT_EQ(Names(dir), (std::set<std::string>{".unpack-s1-5-77-4", ".unpack-s1-x-77-3", "b.raw",
                                                 "c.ra", "d.raw", "host.raw", "s1.frames"}));
    EXPECT_EQ(Read(dir / "s1.frames"), "+d.raw\n");
    EXPECT_EQ(Read(dir / "host.raw"), "host.raw");
}

// A file the last saved session names, or the one being saved, survives its release until a
// newer session that no longer names it has taken its place; a file of another history never
// goes.
TEST(FrameFiles, AReleasedFileOfTheSavedSessionWaitsForTheNextOne)
{
    const Testing::TempDirectory directory;
    const ioPath dir = directory.Path();
    FrameFiles files(dir);
    const auto none = [] { return std::string("never drawn"); };
    for (const char* name : {"saved.raw", "pending.raw", "own.raw"}) {
        EXPECT_EQ(files.Claim(name, none), name);
        Write(dir / name, name);
    }
    Write(dir / "other.raw", "other");
    files.BeginSession({"saved.raw"});
    files.CommitSession({"saved.raw", "pending.raw", "own.raw"});
    files.BeginSession({"pending.raw"});

    for (const char* name : {"saved.raw", "pending.raw", "own.raw", "other.raw"})
        files.Release(name);
    EXPECT_EQ(Names(dir), (std::set<std::string>{"other.raw", "pending.raw", "saved.raw"}));

    // The save failed: the session saved before is still the last.
    files.AbortSession();
    files.Release("pending.raw");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"other.raw", "saved.raw"}));
    files.BeginSession({});
    files.CommitSession({});
    EXPECT_EQ(Names(dir), (std::set<std::string>{"other.raw"}));
}

} // namespace

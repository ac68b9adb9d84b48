/*
 * Checks how BackgroundStorage turns picture paths into frames of a FrameStorage, and how its list
 * of paths and indices is written and read back. The fixture gives each test a directory of its
 * own with two small bitmaps and a storage that swaps into it. Tests delete picture files or count
 * stored frames to tell a frame served from the storage from one loaded from disk. A test that
 * checks warnings has to call CaptureWarnings before it builds a BackgroundStorage, because that
 * call replaces the storage whose pointer the object is given.
 */
#include "Applications/Daxen/Undo/BackgroundStorage.h"
#include "tests/Support/WaitFor.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/Files.h"
#include "tests/Applications/Daxen/StoredForm.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace Kelvor;
using Daxen::BackgroundStorage;
using Daxen::FrameStorage;
using Daxen::Index;

namespace {

namespace fs = std::filesystem;

// Writes the lowest bytes of value, least significant first, whatever the byte order of the
// machine: 54 in 4 bytes gives 36 00 00 00 in hex. At most 4 bytes may be asked for, as a shift by
// 32 or more is undefined for this type.
void PutLE(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 24-bit bottom-up bitmap of one colour.
void WriteBmp(const fs::path& path, int width, int height, std::uint8_t blue, std::uint8_t green,
              std::uint8_t red)
{
    // Bitmap rows are padded to a multiple of 4 bytes. A width of 4 needs 12 bytes and stays at
    // 12; a width of 5 needs 15 and is rounded up to 16.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = std::uint32_t(rowBytes * height);
    std::ofstream out(path, std::ios::binary);
    // The 14-byte file header: signature, file size, a reserved field and the offset of the
    // pixels. The offset is 54 because the 40-byte info header follows. For the 4x3 picture the
    // size is 54 + 36 = 90.
    out.put('B');
    out.put('M');
    PutLE(out, 54 + pixelBytes, 4);
    PutLE(out, 0, 4);
    PutLE(out, 54, 4);
    // The info header starts with its own size. The positive height is what makes the rows run
    // bottom-up, and the later fields give one plane, 24 bits per pixel and no compression.
    PutLE(out, 40, 4);
    PutLE(out, std::uint32_t(width), 4);
    PutLE(out, std::uint32_t(height), 4);
    PutLE(out, 1, 2);
    PutLE(out, 24, 2);
    PutLE(out, 0, 4);
    PutLE(out, pixelBytes, 4);
    PutLE(out, 2835, 4);
    PutLE(out, 2835, 4);
    PutLE(out, 0, 4);
    PutLE(out, 0, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            out.put(char(blue));
            out.put(char(green));
            out.put(char(red));
        }
        // Fills the row up to rowBytes, which is one zero byte for a width of 5. Without it the
        // next row would start at the wrong offset.
        for (int pad = width * 3; pad < rowBytes; ++pad)
            out.put(0);
    }
}

using Kelvor::Testing::WaitFor;

// Gives the blue value of a pixel in the formats the tests accept: 200 for picture A and 0 for
// picture B. The frame must not be null.
std::uint8_t FirstByte(const SP<Proc::IDataVideo>& frame)
{
    return *SP<const Proc::IDataVideo>(frame)->GetPlane(0).GetOffsetPtr(0, 0);
}

// Two picture files A (blue, 4x3) and B (red, 5x2) beside a frame storage swapping into the
// same directory.
class Backgrounds : public ::testing::Test {
protected:
    // The process id and the test name keep tests that run at the same time out of each other's
    // files. The storage is made last because it needs the directory.
    Backgrounds()
        : directory(fs::temp_directory_path() /
                    ("backgrounds-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::create_directories(directory);
        pathA = ioPath(directory / "a.bmp");
        pathB = ioPath(directory / "b.bmp");
        WriteBmp(pathA.path(), 4, 3, 200, 0, 0);
        WriteBmp(pathB.path(), 5, 2, 0, 0, 210);
        storage = MakeStorage();
    }
    // The order matters: resetting the storage joins its swap worker, after which the log can go,
    // and only then is the directory removed that the worker writes into.
    ~Backgrounds() override
    {
        storage.reset();
        warnings.reset();
        Core::RemoveDir(ioPath(directory));
    }

    std::unique_ptr<FrameStorage> MakeStorage()
    {
        // The counter belongs to the fixture and runs on when the storage is replaced, so a second
        // storage does not reuse the file names of the first. The first name handed out is f1.raw.
        return std::make_unique<FrameStorage>(
            ioPath(directory), [this] { return "f" + std::to_string(++names) + ".raw"; });
    }

    // The WARNING lines of BackgroundStorage.cpp from now on, over a fresh storage: the log
    // flags change before its swap worker starts and are put back once it is joined, so the
    // worker never reads them while they change.
    const Testing::WarningLog& CaptureWarnings()
    {
        storage.reset();
        warnings = std::make_unique<Testing::WarningLog>("BackgroundStorage.cpp");
        storage = MakeStorage();
        return *warnings;
    }

    // True once the frames held in memory take exactly size bytes.
    bool SettlesAt(std::uint64_t size) const
    {
        // Frames are swapped out on a worker thread, so the size may reach its value only some
        // time after Get has returned. A single comparison would depend on timing.
        return WaitFor([&] { return storage->GetSize() == size; });
    }

    fs::path directory;
    ioPath pathA;
    ioPath pathB;
    int names = 0;
    // Declared before the storage: it outlives the storage's worker.
    std::unique_ptr<Testing::WarningLog> warnings;
    std::unique_ptr<FrameStorage> storage;
};

} // namespace

TEST_F(Backgrounds, LoadsAFileOnceAndServesItFromTheStorageAfterwards)
{
    BackgroundStorage backgrounds(storage.get());
    EXPECT_EQ(backgrounds.GetLastActiveFrameIndex(), Daxen::INDEX_NONE);
    const SP<Proc::IDataVideo> first = backgrounds.Get(pathA);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetFrameInfo().width, 4);
    EXPECT_EQ(first->GetFrameInfo().height, 3);
    EXPECT_TRUE(first->GetPixelFormat() == PIX_FMT_BGR24 ||
                first->GetPixelFormat() == PIX_FMT_BGRA);
    EXPECT_EQ(FirstByte(first), 200); // blue comes first in both formats

    // The file is not read again: the second call gets the stored frame.
    fs::remove(pathA.path());
    // Compares the pointers: the very same frame object is expected, not an equal copy.
    EXPECT_EQ(backgrounds.Get(pathA), first);
    EXPECT_EQ(storage->GetCount(), 1u);
    EXPECT_EQ(backgrounds.GetLastActiveFrameIndex(), 0u);
}

TEST_F(Backgrounds, SwitchingBackgroundsKeepsOnlyTheActiveOneInMemory)
{
    BackgroundStorage backgrounds(storage.get());
    // The frame is released again at the end of this statement, and only its size is kept for the
    // later check.
    const std::uint64_t sizeA =
        SP<const Proc::IDataVideo>(backgrounds.Get(pathA))->GetPlane(0).GetSize();
    const SP<const Proc::IDataVideo> b = backgrounds.Get(pathB);
    const std::uint64_t sizeB = b->GetPlane(0).GetSize();
    EXPECT_TRUE(SettlesAt(sizeB)) << "A swapped out";

    fs::remove(pathA.path());
    const SP<Proc::IDataVideo> a = backgrounds.Get(pathA); // loaded back from its swap file
    ASSERT_TRUE(a);
    EXPECT_EQ(FirstByte(a), 200);
    // The test still holds b at this point, so the size must count what the storage itself keeps
    // in memory and not what callers hold.
    EXPECT_TRUE(SettlesAt(sizeA)) << "B swapped out";
    EXPECT_EQ(storage->GetCount(), 2u);
    // A, at index 0, was asked for last, yet 1 is expected: the value is the largest index
    // registered, not the one used most recently.
    EXPECT_EQ(backgrounds.GetLastActiveFrameIndex(), 1u);
}

TEST_F(Backgrounds, RefusesPathsThatAreNotRegularFilesAndPassesLoaderErrorsOn)
{
    BackgroundStorage backgrounds(storage.get());
    const fs::path fifo = directory / "pipe.bmp";
    // Opening a pipe for reading blocks until a writer appears, so the path has to be refused
    // before it is opened or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is asked for.
    std::ofstream(directory / "broken.bmp") << "not a picture";

    for (const fs::path& path : {directory, fifo, directory / "missing.bmp"}) {
        try {
            backgrounds.Get(ioPath(path));
            ADD_FAILURE() << path << " accepted";
        } catch (const Daxen::DaxenException& error) {
            EXPECT_EQ(error.GetErrorCode(), Daxen::DAXEN_ERROR_OPEN) << path;
        }
    }
    // This is a regular file and passes the path check, so the error comes from loading it. Its
    // type is left open.
    EXPECT_ANY_THROW(backgrounds.Get(ioPath(directory / "broken.bmp")));
    // None of the four failures may leave a frame or a registered path behind.
    EXPECT_EQ(storage->GetCount(), 0u);
    EXPECT_EQ(backgrounds.GetLastActiveFrameIndex(), Daxen::INDEX_NONE);
}

TEST_F(Backgrounds, TheStoredFormReadsBackTheSamePathsAndIndices)
{
    BackgroundStorage backgrounds(storage.get());
    // The order of these two calls decides the indices checked below: A gets 0 and B gets 1.
    backgrounds.Get(pathA);
    backgrounds.Get(pathB);
    const Core::Property tree = DaxenTest::ThroughText(DaxenTest::Write(backgrounds));
    EXPECT_EQ(DaxenTest::KeysOf(tree), std::vector<std::string>{"Items"});
    const Core::Property& items = *tree.Find("Items");
    ASSERT_EQ(items.GetChildCount(), 2u);
    EXPECT_EQ(items.GetChild(0).Find("Path")->GetString(), pathA.utf8string());
    EXPECT_EQ(items.GetChild(0).Find("Index")->GetInt64(), 0);
    EXPECT_EQ(items.GetChild(1).Find("Path")->GetString(), pathB.utf8string());
    EXPECT_EQ(items.GetChild(1).Find("Index")->GetInt64(), 1);

    // Uses the same frame storage, because the stored form holds only paths and indices and no
    // pixels.
    BackgroundStorage read(storage.get());
    DaxenTest::Read(read, tree);
    EXPECT_EQ(DaxenTest::Write(read), DaxenTest::Write(backgrounds));
    EXPECT_EQ(read.GetLastActiveFrameIndex(), 1u);
    // Served from the stored frames, not the files.
    fs::remove(pathA.path());
    fs::remove(pathB.path());
    ASSERT_TRUE(read.Get(pathB));
    EXPECT_EQ(FirstByte(read.Get(pathA)), 200);
}

// A stored session is outside input: a path it names is never opened on disk.
TEST_F(Backgrounds, AStoredPathWithoutAStoredFrameIsNotOpened)
{
    const Testing::WarningLog& warnings = CaptureWarnings();
    // Adds an item that has an index but no frame. It is also the one item counted at the end of
    // the stored paths' check.
    const Index empty = storage->AddFrame(nullptr);
    Core::Property tree;
    Core::Property& items = tree["Items"];
    items.MakeArray();
    const std::pair<ioPath, std::int64_t> stored[] = {
        {pathA, 0xFFFFFFFFll},             // no frame at all
        {pathB, empty},                    // an item without a frame
        {ioPath(directory / "c.bmp"), 77}, // beyond the storage
    };
    // With this file all three stored paths name readable pictures, so a null result can only mean
    // that the path was refused.
    WriteBmp(directory / "c.bmp", 2, 2, 1, 2, 3);
    for (const auto& entry : stored) {
        Core::Property& item = items.AddChild();
        item["Path"].SetString(entry.first.utf8string());
        item["Index"].SetInt64(entry.second);
    }
    BackgroundStorage read(storage.get());
    DaxenTest::Read(read, tree);
    // The stored indices are 0xFFFFFFFF, that of the empty item, and 77. The first stands for no
    // frame and is left out of the maximum.
    EXPECT_EQ(read.GetLastActiveFrameIndex(), 77u) << "none is not the largest index";

    for (const auto& entry : stored)
        EXPECT_FALSE(read.Get(entry.first)) << entry.first;
    // One warning for each of the three refused paths.
    EXPECT_EQ(warnings.Lines().size(), 3u);
    EXPECT_EQ(storage->GetCount(), 1u) << "nothing was loaded";

    // A path first asked for in this session is loaded from its file.
    const ioPath fresh(directory / "d.bmp");
    WriteBmp(fresh.path(), 3, 3, 9, 9, 9);
    EXPECT_TRUE(read.Get(fresh));
}

TEST_F(Backgrounds, RefusesAStoredIndexThatIsNotAnIndexAndAppendsNothing)
{
    BackgroundStorage backgrounds(storage.get());
    backgrounds.Get(pathA);
    const Core::Property good = DaxenTest::Write(backgrounds);
    // The values just outside the range on either side. Cut to 32 bits they would become
    // 0xFFFFFFFF, which means no frame, and 0, the index of A, so the check has to come before any
    // narrowing.
    for (const std::int64_t index : {-1ll, 0x100000000ll}) {
        Core::Property tree;
        Core::Property& items = tree["Items"];
        items.MakeArray();
        // Stands ahead of the bad item, so a reader that appended entries as it went could leave
        // this path behind.
        items.AddChild()["Path"].SetString(pathB.utf8string());
        Core::Property& bad = items.AddChild();
        bad["Path"].SetString("x.bmp");
        bad["Index"].SetInt64(index);
        try {
            DaxenTest::Read(backgrounds, tree);
            ADD_FAILURE() << index << " accepted";
        } catch (const Daxen::DaxenException& error) {
            EXPECT_EQ(error.GetErrorCode(), Daxen::DAXEN_ERROR_FRAME_STORAGE);
        }
        // The same object is used for both indices, so the second round also relies on the first
        // having changed nothing.
        EXPECT_EQ(DaxenTest::Write(backgrounds), good) << index;
    }
}

// Paths kept closed are never opened; a path already held keeps its frame, and each path is
// registered once.
TEST_F(Backgrounds, KeepClosedRegistersOnlyPathsNotHeldAndNeverOpensThem)
{
    const Testing::WarningLog& warnings = CaptureWarnings();
    BackgroundStorage backgrounds(storage.get());
    ASSERT_TRUE(backgrounds.Get(pathA));
    // B is listed twice, A already has a frame, and one path is empty, so only a single new entry
    // may result.
    backgrounds.KeepClosed({pathB, pathA, ioPath(), pathB});

    const Core::Property written = DaxenTest::Write(backgrounds);
    const Core::Property* items = written.Find("Items");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->GetChildCount(), 2u) << "A once, B once, no empty path";
    EXPECT_EQ(items->GetChild(0).Find("Path")->GetString(), pathA.utf8string());
    EXPECT_EQ(items->GetChild(0).Find("Index")->GetInt64(), 0);
    EXPECT_EQ(items->GetChild(1).Find("Path")->GetString(), pathB.utf8string());
    // B is registered without a frame, and this index is what marks it as closed in the stored
    // form.
    EXPECT_EQ(items->GetChild(1).Find("Index")->GetInt64(), Daxen::INDEX_NONE);

    EXPECT_EQ(FirstByte(backgrounds.Get(pathA)), 200) << "A still comes from its frame";
    // Checked before B is asked for, so the single warning counted afterwards must come from B.
    EXPECT_TRUE(warnings.Lines().empty());
    EXPECT_FALSE(backgrounds.Get(pathB)) << "B exists on disk but is never opened";
    EXPECT_EQ(warnings.Lines().size(), 1u);
    EXPECT_EQ(storage->GetCount(), 1u);
}

/*
 * Exercises a storage that keeps video frames by index and moves them between memory and files in
 * one directory. A test adds frames, asks for a swap, waits until the background worker has
 * written them or uses sync mode to write before returning, then compares memory size, file names
 * and pixels. Other tests store the list of frames through a serializer and read it into a fresh
 * storage, or make writes and reloads fail. The fixture supplies the directory, a counter that
 * numbers the file names and a list of reported errors. Many expectations depend on that counter,
 * so the order of swaps within a test matters.
 */
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "tests/Support/WaitFor.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Conf/FormatFile.h"
#include "Platform/Core/Files.h"
#include "Platform/Core/Property.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Quessa/SerializerProperty.h"
#include "tests/Support/Frames.h"
#include "tests/Support/Gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace Kelvor;
using Daxen::FrameStorage;
using Daxen::Index;

namespace {

namespace fs = std::filesystem;

// The same arguments are used to rebuild an equal frame for comparison, so a test need not keep
// the original; the seed tells frames of one size apart.
SP<Proc::IDataVideo> MakeFrame(int width, int height, int seed, PixFmt format = PIX_FMT_BGRA)
{
    return Testing::PatternFrame(format, width, height, seed);
}

using Testing::SamePixels;

// The number the tests expect a frame to add to the storage's GetSize while it is in memory. The
// frame is read through a const pointer, as no write access is needed.
std::uint64_t Plane0Size(const SP<Proc::IDataVideo>& frame)
{
    return static_cast<std::uint64_t>(SP<const Proc::IDataVideo>(frame)->GetPlane(0).GetSize());
}

using Kelvor::Testing::WaitFor;

// Returns the code of the DaxenException the call raises, or 0 when it returns normally, so a
// missing exception shows up as a wrong code. Exceptions of other types pass through and fail the
// test. The description is written only when a DaxenException was caught.
Daxen::DaxenError CodeOf(const std::function<void()>& call, std::string* description = nullptr)
{
    try {
        call();
    } catch (const Daxen::DaxenException& error) {
        if (description)
            *description = error.GetDescription();
        return error.GetErrorCode();
    }
    return static_cast<Daxen::DaxenError>(0);
}

using Testing::Gate;

// Accepts nothing: every write comes back short.
class FullOutput : public Core::IDataOutput, public RefCountImpl {
public:
    std::size_t Write(const void*, std::size_t) override { return 0; }
};

// What the error callback keeps of an exception, copied out because the exception itself is passed
// by reference and need not outlive the callback.
struct ReportedError {
    Daxen::DaxenError code;
    std::string action;
};

// Owns one temporary directory and at most one storage over it at a time. The name counter and the
// error list are used by callbacks that run inside the storage, some of them on its worker thread,
// so they must outlive it.
class FrameStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, hence a writable array and not a pointer to
        // a literal.
        char pattern[] = "/tmp/frame-storage-test-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_dir = pattern;
    }
    void TearDown() override
    {
        // The storage goes first: its destruction still writes queued batches, and these need the
        // directory.
        m_storage.reset();
        fs::remove_all(m_dir);
    }

    // Replaces the fixture's storage and returns the new one; references from earlier calls dangle
    // afterwards. The new storage is built before the old one is destroyed, so tests that need the
    // old one finished reset m_storage first. The name counter runs on across storages unless a
    // test sets it to 0.
    FrameStorage& Storage(const ioPath& dir = ioPath())
    {
        m_storage = std::make_unique<FrameStorage>(
            dir.empty() ? ioPath(m_dir) : dir,
            [this] { return "frame_" + std::to_string(m_names++) + ".raw"; },
            [this](const std::exception& error, const std::string& action) {
                // A failed background write is reported from the worker while the test thread may
                // be polling Errors, so both take the mutex.
                std::lock_guard<std::mutex> lock(m_errorsMutex);
                m_errors.push_back({Daxen::ErrorCodeOf(error), action});
            });
        return *m_storage;
    }

    // Names of everything in the directory, subdirectories and foreign files included, so an
    // unexpected leftover makes a comparison fail.
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Returns a copy made under the lock, which the caller can index while the worker adds further
    // reports.
    std::vector<ReportedError> Errors()
    {
        std::lock_guard<std::mutex> lock(m_errorsMutex);
        return m_errors;
    }

    // Frames written by a storage that is gone, as the files of a stored session that the host
    // keeps: the stored list, and each file's bytes.
    Core::Property WriteSession(int count, std::map<std::string, std::string>& files)
    {
        Core::Property tree;
        FrameStorage& writer = Storage();
        // In sync mode each write is finished, or has raised, when the call returns; nothing is
        // left to a worker.
        writer.SetSyncMode(true);
        for (int i = 0; i < count; ++i)
            writer.AddFrame(MakeFrame(4, 4, i));
        writer.Serialize(Quessa::SerializerProperty::Create(tree));
        // Destroying the writer leaves the files of the stored list in place. The loop below takes
        // in every file it finds, so the directory must be empty when this method is called.
        m_storage.reset();
        for (const std::string& name : Files()) {
            std::ifstream in(m_dir + "/" + name, std::ios::binary);
            files[name].assign(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
        }
        return tree;
    }

    // Waits until the worker has dropped every frame, i.e. written every queued batch.
    bool WaitSwappedOut(FrameStorage& storage)
    {
        return WaitFor([&] { return storage.GetSize() == 0; });
    }

    std::string m_dir;
    std::atomic<int> m_names{0};
    std::mutex m_errorsMutex;
    std::vector<ReportedError> m_errors;
    // Declared last, so it is destroyed first, while the counter, the mutex and the list its
    // callbacks use still exist.
    std::unique_ptr<FrameStorage> m_storage;
};

// One item is taken through its whole life, and after each step both the bytes in memory and the
// files on disk are compared.
TEST_F(FrameStorageTest, ItemWalksThroughItsStates)
{
    FrameStorage& storage = Storage();
    const SP<Proc::IDataVideo> original = MakeFrame(8, 4, 1);
    const Index index = storage.AddFrame(original);
    const std::uint64_t bytes = Plane0Size(original);

    struct Step {
        const char* state;
        std::function<void()> action;
        std::uint64_t sizeInMemory;
        std::set<std::string> files;
    };
    // The steps build on each other and cannot be reordered. The third swap writes frame_2.raw,
    // not frame_1.raw: the swap before it examined the item and drew frame_1.raw, but left it
    // unused because the item already had a file. That swap needs no wait either, since dropping a
    // frame with a file involves no write.
    const Step steps[] = {
        {"in memory", [] {}, bytes, {}},
        {"swapped out",
         [&] {
             storage.SwapExcept({});
             ASSERT_TRUE(WaitSwappedOut(storage));
         },
         0,
         {"frame_0.raw"}},
        {"reloaded: in memory and on disk",
         [&] { EXPECT_TRUE(SamePixels(*original, *storage.GetFrame(index))); },
         bytes,
         {"frame_0.raw"}},
        {"swapped again without a write", [&] { storage.SwapExcept({}); }, 0, {"frame_0.raw"}},
        {"reset: in memory, old file gone",
         [&] { storage.Reset(index, MakeFrame(8, 4, 2)); },
         bytes,
         {}},
        {"swapped under a new name",
         [&] {
             storage.SwapExcept({});
             ASSERT_TRUE(WaitSwappedOut(storage));
         },
         0,
         {"frame_2.raw"}},
        {"truncated", [&] { storage.Truncate(0); }, 0, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.state);
        step.action();
        EXPECT_EQ(step.sizeInMemory, storage.GetSize());
        EXPECT_EQ(step.files, Files());
    }
    EXPECT_EQ(0u, storage.GetCount());
    EXPECT_TRUE(Errors().empty());
}

// An empty item still takes an index, here 1, and reports a frame info of zeros.
TEST_F(FrameStorageTest, NullFrameGivesAnEmptyItemThatIsNeverWritten)
{
    FrameStorage& storage = Storage();
    storage.AddFrame(MakeFrame(2, 2, 0));
    EXPECT_EQ(1u, storage.AddFrame(nullptr));
    EXPECT_EQ(nullptr, storage.GetFrame(1));
    EXPECT_EQ(Conf::FrameInfo(0, 0, 0, 0), storage.GetFrameInfo(1));
    // Frame 0 is kept in memory, so the empty item is the only one offered for writing. Teardown
    // writes queued batches only, so frame 0 leaves no file either.
    storage.SwapExcept({0});
    m_storage.reset();
    EXPECT_TRUE(Files().empty());
}

// Once a frame has a file, that file is taken as its content. Changes made to the pixels after a
// reload are lost at the next swap; new content has to come in through Reset.
TEST_F(FrameStorageTest, FrameChangedInPlaceAfterReloadIsNotWrittenAgain)
{
    FrameStorage& storage = Storage();
    const SP<Proc::IDataVideo> original = MakeFrame(4, 4, 3);
    // The storage gets a deep copy so that nothing done to its frame can alter the original used
    // for the comparison.
    storage.AddFrame(original->Copy(Proc::IDataVideo::COPY_DEEP));
    storage.SwapExcept({});
    ASSERT_TRUE(WaitSwappedOut(storage));
    storage.GetFrame(0)->FillPlane(0, 0);
    storage.SwapExcept({});
    // Checked without waiting: the frame is dropped within the swap call, as nothing has to be
    // written.
    EXPECT_EQ(0u, storage.GetSize());
    EXPECT_TRUE(SamePixels(*original, *storage.GetFrame(0)));
}

// The counterpart of the previous test: a reloaded frame may be dropped without a write only while
// its file still exists.
TEST_F(FrameStorageTest, ReloadedFrameWhoseFileVanishedIsWrittenAgainInsteadOfDropped)
{
    FrameStorage& storage = Storage();
    const SP<Proc::IDataVideo> original = MakeFrame(4, 4, 9);
    storage.AddFrame(original);
    storage.SwapExcept({});
    ASSERT_TRUE(WaitSwappedOut(storage));
    storage.GetFrame(0);
    // From here on the copy in memory is the only one, and dropping it would lose the frame.
    fs::remove(m_dir + "/frame_0.raw");
    storage.SwapExcept({});
    ASSERT_TRUE(WaitSwappedOut(storage));
    // The second swap drew frame_1.raw, and the frame was written under that new name.
    EXPECT_EQ((std::set<std::string>{"frame_1.raw"}), Files());
    EXPECT_TRUE(SamePixels(*original, *storage.GetFrame(0)));
}

TEST_F(FrameStorageTest, SwapPicksOnlyTheListedIndicesAndDrawsANamePerExaminedIndex)
{
    struct Case {
        std::vector<Index> swapped;
        std::set<Index> expectedOut;
    };
    // Out of five frames, index 7 does not exist and is skipped without drawing a name. In the
    // list 4, 1, 4 the repeated index counts once, so two names are drawn and two files written.
    const Case cases[] = {
        {{2}, {2}},
        {{7}, {}},
        {{}, {}},
        {{4, 1, 4}, {1, 4}},
    };
    for (const Case& c : cases) {
        FrameStorage& storage = Storage();
        m_names = 0;
        std::vector<SP<Proc::IDataVideo>> frames;
        for (int i = 0; i < 5; ++i)
            frames.push_back(MakeFrame(4, 2, i));
        for (const auto& frame : frames)
            storage.AddFrame(frame);
        storage.Swap(c.swapped);
        // The frames expected to stay make up the target size: swapping out index 2 alone leaves
        // the bytes of the other four.
        std::uint64_t expectedSize = 0;
        for (Index i = 0; i < 5; ++i)
            if (!c.expectedOut.count(i))
                expectedSize += Plane0Size(frames[i]);
        // An exact size is awaited, not 0, because the frames outside the list must stay in
        // memory. For the cases that swap nothing it holds at once.
        EXPECT_TRUE(WaitFor([&] { return storage.GetSize() == expectedSize; }));
        // Every index outside the kept list drew a name; written items kept the one drawn.
        EXPECT_EQ(int(c.expectedOut.size()), m_names.load());
        m_storage.reset();
        EXPECT_EQ(c.expectedOut.size(), Files().size());
        // Each case starts with an empty directory, since the number of files is part of the
        // check.
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
    }
}

TEST_F(FrameStorageTest, TruncateDiscardsItemsWithTheirFiles)
{
    FrameStorage& storage = Storage();
    for (int i = 0; i < 4; ++i)
        storage.AddFrame(MakeFrame(4, 4, i));
    storage.SwapExcept({});
    ASSERT_TRUE(WaitSwappedOut(storage));
    ASSERT_EQ(4u, Files().size());

    // Truncating to the present count or beyond it changes nothing; only a smaller count discards
    // items, from the end, along with their files.
    storage.Truncate(4);
    storage.Truncate(9);
    EXPECT_EQ(4u, storage.GetCount());
    storage.Truncate(2);
    EXPECT_EQ(2u, storage.GetCount());
    EXPECT_EQ((std::set<std::string>{"frame_0.raw", "frame_1.raw"}), Files());
    storage.Truncate(0);
    EXPECT_TRUE(Files().empty());
    // Discarding the last file must not take the directory with it.
    EXPECT_TRUE(fs::is_directory(m_dir));
}

// Discards both items of a batch while the worker is in the middle of writing it, one by Reset and
// one by Truncate.
TEST_F(FrameStorageTest, ItemDiscardedWhileItsBatchIsWrittenLeavesNoFile)
{
    FrameStorage& storage = Storage();
    // Shared ownership, because the storage keeps the creator and its worker may call it for as
    // long as the storage lives.
    auto gate = std::make_shared<Gate>();
    storage.SetDataOutputCreator([gate](const ioPath& dir, const ioPath& name) {
        gate->Pass();
        return Daxen::DefaultDataOutputCreator(dir, name);
    });
    storage.AddFrame(MakeFrame(4, 4, 0));
    storage.AddFrame(MakeFrame(4, 4, 1));
    storage.SwapExcept({});
    // Without this wait the discards could happen before the worker reached the batch, and the
    // test would not cover a write in progress.
    ASSERT_TRUE(gate->WaitForArrivals(1));
    storage.Reset(0, MakeFrame(4, 4, 5));
    storage.Truncate(1);
    gate->Open();
    // Destruction lets the worker finish, so a file left behind by the interrupted batch would be
    // seen below. The frame given to Reset was never offered for swapping and adds no file.
    m_storage.reset();
    EXPECT_TRUE(Files().empty());
}

TEST_F(FrameStorageTest, FailedBackgroundWriteKeepsTheFrameAndReportsIt)
{
    // Four ways for a write to fail: the creator throws, the stream takes no bytes, the creator
    // returns no stream, or there is no creator at all. Each must end in the same code and action,
    // even when the original exception is a plain runtime_error.
    const std::pair<const char*, Daxen::IDataOutputable::DataOutputCreator> creators[] = {
        {"creator throws",
         [](const ioPath&, const ioPath&) -> SP<Core::IDataOutput> {
             throw std::runtime_error("disk gone");
         }},
        {"stream full", [](const ioPath&, const ioPath&) { return MakeSP<FullOutput>(); }},
        {"no stream", [](const ioPath&, const ioPath&) { return SP<Core::IDataOutput>(); }},
        {"empty creator", Daxen::IDataOutputable::DataOutputCreator()},
    };
    for (const auto& creator : creators) {
        SCOPED_TRACE(creator.first);
        // Done without the mutex, as no storage and therefore no worker exists at this point.
        m_errors.clear();
        FrameStorage& storage = Storage();
        const SP<Proc::IDataVideo> frame = MakeFrame(4, 4, 7);
        storage.AddFrame(frame);
        storage.SetDataOutputCreator(creator.second);
        storage.SwapExcept({});
        ASSERT_TRUE(WaitFor([&] { return !Errors().empty(); }));
        EXPECT_EQ(Daxen::DAXEN_ERROR_FRAME_STORAGE, Errors()[0].code);
        EXPECT_EQ("SAVE", Errors()[0].action);
        // Still in memory and readable; a later swap with a working creator writes it.
        EXPECT_EQ(frame, storage.GetFrame(0));
        EXPECT_EQ(Plane0Size(frame), storage.GetSize());
        storage.SetDataOutputCreator(Daxen::DefaultDataOutputCreator);
        storage.SwapExcept({});
        ASSERT_TRUE(WaitSwappedOut(storage));
        EXPECT_TRUE(SamePixels(*frame, *storage.GetFrame(0)));
        m_storage.reset();
        EXPECT_EQ(1u, Files().size());
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
    }
}

// Writes for memory that keep failing are reported once per run of failures, and are tried
// again only after a commit (or a delay longer than a test takes), never at every move.
TEST_F(FrameStorageTest, FailingWritesForMemoryBackOffUntilACommitAndReportAgainAfterASuccess)
{
    FrameStorage& storage = Storage();
    // The flag and the counter are atomic because the worker reads and changes them inside the
    // creator while the test thread switches and polls them.
    auto failing = std::make_shared<std::atomic<bool>>(true);
    auto attempts = std::make_shared<std::atomic<int>>(0);
    storage.SetDataOutputCreator([failing, attempts](const ioPath& dir, const ioPath& name) {
        ++*attempts;
        if (*failing)
            throw std::runtime_error("disk full");
        return Daxen::DefaultDataOutputCreator(dir, name);
    });
    storage.AddFrame(MakeFrame(4, 4, 1));
    // The second argument marks a commit. The result tells whether a write was attempted: true
    // here, as no failure has happened yet.
    EXPECT_TRUE(storage.SwapForMemory({}, false));
    ASSERT_TRUE(WaitFor([&] { return Errors().size() == 1; }));

    // Five moves after a failure must each be refused, and the counter stays at 1 to show that the
    // creator was not called again.
    for (int move = 0; move < 5; ++move)
        EXPECT_FALSE(storage.SwapForMemory({}, false));
    EXPECT_EQ(*attempts, 1);

    // A commit gets one new attempt, which fails as well. It belongs to the same run of failures,
    // so it adds no second report, and moves are refused again afterwards.
    EXPECT_TRUE(storage.SwapForMemory({}, true));
    ASSERT_TRUE(WaitFor([&] { return *attempts == 2; }));
    EXPECT_FALSE(storage.SwapForMemory({}, false));

    *failing = false;
    // The successful write ends the run of failures, so both the refusal of moves and the silence
    // about further failures are lifted.
    EXPECT_TRUE(storage.SwapForMemory({}, true));
    ASSERT_TRUE(WaitSwappedOut(storage));
    // Written again: the next failure is a new one, reported, and moves may try again.
    *failing = true;
    storage.AddFrame(MakeFrame(4, 4, 2));
    EXPECT_TRUE(storage.SwapForMemory({}, false));
    ASSERT_TRUE(WaitFor([&] { return Errors().size() == 2; }));
    // The storage is destroyed before the final count so that a late third report would be
    // included.
    m_storage.reset();
    EXPECT_EQ(Errors().size(), 2u);
}

// The storage is created over a directory that does not exist. Constructing it raises nothing; the
// failure appears with the first write, through the error callback, and the frame stays available
// in memory.
TEST_F(FrameStorageTest, UnwritableDirectoryIsReportedAndLeavesFramesReadable)
{
    FrameStorage& storage = Storage(ioPath(m_dir) / "missing");
    const SP<Proc::IDataVideo> frame = MakeFrame(4, 4, 1);
    storage.AddFrame(frame);
    storage.SwapExcept({});
    ASSERT_TRUE(WaitFor([&] { return !Errors().empty(); }));
    EXPECT_EQ(frame, storage.GetFrame(0));
}

TEST_F(FrameStorageTest, SyncModeWritesBeforeReturningAndFailsOnAFailedWrite)
{
    FrameStorage& storage = Storage();
    storage.SetSyncMode(true);
    const SP<Proc::IDataVideo> kept = MakeFrame(4, 4, 1);
    storage.AddFrame(MakeFrame(4, 4, 0));
    storage.AddFrame(kept);
    storage.AddFrame(MakeFrame(4, 4, 2));
    // Only the second frame fails, so the test can tell whether the batch goes on after a failure.
    storage.SetDataOutputCreator([](const ioPath& dir, const ioPath& name) {
        if (name == ioPath("frame_1.raw"))
            return SP<Core::IDataOutput>(MakeSP<FullOutput>());
        return Daxen::DefaultDataOutputCreator(dir, name);
    });
    // In sync mode the caller receives the failure as an exception, and the error callback stays
    // unused, as the empty error list below confirms.
    EXPECT_EQ(Daxen::DAXEN_ERROR_FRAME_STORAGE, CodeOf([&] { storage.SwapExcept({}); }));
    // The rest of the batch was written; the failed frame stays in memory and readable.
    EXPECT_EQ((std::set<std::string>{"frame_0.raw", "frame_2.raw"}), Files());
    EXPECT_EQ(Plane0Size(kept), storage.GetSize());
    EXPECT_EQ(kept, storage.GetFrame(1));
    EXPECT_TRUE(Errors().empty());

    storage.SetDataOutputCreator(Daxen::DefaultDataOutputCreator);
    // Frames 0 and 2 already have files, so this retry has just one frame to write, which brings
    // the number of files to three.
    storage.SwapExcept({});
    EXPECT_EQ(0u, storage.GetSize());
    EXPECT_EQ(3u, Files().size());
}

// Serialize itself writes frames that are still in memory, since a stored list refers to files. If
// one cannot be written, the call raises.
TEST_F(FrameStorageTest, SerializeInSyncModeFailsWhenAFrameCannotBeWritten)
{
    FrameStorage& storage = Storage();
    storage.SetSyncMode(true);
    storage.AddFrame(MakeFrame(4, 4, 0));
    storage.SetDataOutputCreator([](const ioPath&, const ioPath&) { return MakeSP<FullOutput>(); });
    Core::Property tree;
    EXPECT_EQ(Daxen::DAXEN_ERROR_FRAME_STORAGE,
              CodeOf([&] { storage.Serialize(Quessa::SerializerProperty::Create(tree)); }));
}

// A swapped-out frame exists only in its file, so a failed reload loses it. The storage then
// refuses every further read and, when destroyed, removes the files it wrote but nothing else in
// the directory.
TEST_F(FrameStorageTest, FailedReloadIsFatalAndCleanupRemovesOnlyOwnFiles)
{
    // The file is missing, cut to 30 bytes, or replaced by a small complete one: five 32-bit
    // values that include the pixel format and a size of 2 x 2, then four bytes, one for each
    // GRAY8 pixel. The last does not match the 4 x 4 frame the storage expects.
    const std::pair<const char*, std::function<void(const std::string&)>> damages[] = {
        {"file deleted", [](const std::string& path) { fs::remove(path); }},
        {"file cut short", [](const std::string& path) { fs::resize_file(path, 30); }},
        {"file of another size",
         [](const std::string& path) {
             std::ofstream out(path, std::ios::binary | std::ios::trunc);
             const std::int32_t header[5] = {PIX_FMT_GRAY8, 2, 2, 1, 1};
             out.write(reinterpret_cast<const char*>(header), sizeof(header));
             out.write("abcd", 4);
         }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.first);
        FrameStorage& storage = Storage();
        // Restarts the numbering so that item 0 is written to frame_0.raw, the file damaged below.
        m_names = 0;
        storage.AddFrame(MakeFrame(4, 4, 0));
        storage.AddFrame(MakeFrame(4, 4, 1));
        storage.SwapExcept({});
        ASSERT_TRUE(WaitSwappedOut(storage));
        // Brings frame 1 back into memory before the damage. That it is refused later shows the
        // failure closes the whole storage, not just the damaged item.
        storage.GetFrame(1);
        std::ofstream(m_dir + "/host-file.txt") << "keep me";

        damage.second(m_dir + "/frame_0.raw");
        std::string description;
        EXPECT_EQ(Daxen::DAXEN_ERROR_FRAME_STORAGE, CodeOf([&] { storage.GetFrame(0); }));
        EXPECT_EQ(Daxen::DAXEN_ERROR_FRAME_STORAGE,
                  CodeOf([&] { storage.GetFrame(1); }, &description));
        EXPECT_EQ("Fatal error occurred, reading frame unavailable", description);

        m_storage.reset();
        // frame_1.raw was intact, yet it is gone too. After a normal teardown written files stay;
        // after a fatal read error the storage cleans up what it wrote itself.
        EXPECT_EQ((std::set<std::string>{"host-file.txt"}), Files());
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
    }
}

// Files named in a list the storage has read in belong to the stored session, not to the storage.
// Whatever happens to the items, these files must remain with their bytes unchanged.
TEST_F(FrameStorageTest, FilesOfAStoredSessionOutliveEveryWayOfDroppingTheirItems)
{
    struct Case {
        const char* path;
        std::function<void(FrameStorage&)> act;
        // Removed by the case itself, not by the storage.
        std::set<std::string> removedHere;
    };
    // Each case drops items in another way: replacement, replacement by nothing, truncation, or
    // teardown with and without a fatal read error. Those that reload first check that a frame
    // being back in memory does not turn its file into one the storage may delete.
    const Case cases[] = {
        {"reset to a new frame, swapped out",
         [](FrameStorage& storage) {
             storage.Reset(0, MakeFrame(4, 4, 9));
             storage.SwapExcept({});
         },
         {}},
        {"reset to nothing", [](FrameStorage& storage) { storage.Reset(1, nullptr); }, {}},
        {"reset after a reload",
         [](FrameStorage& storage) {
             storage.GetFrame(0);
             storage.Reset(0, MakeFrame(4, 4, 9));
         },
         {}},
        {"reloaded, swapped again onto its file, then reset",
         [](FrameStorage& storage) {
             storage.GetFrame(2);
             storage.SwapExcept({});
             storage.Reset(2, nullptr);
         },
         {}},
        {"truncation of the last", [](FrameStorage& storage) { storage.Truncate(2); }, {}},
        {"truncation of everything", [](FrameStorage& storage) { storage.Truncate(0); }, {}},
        {"teardown", [](FrameStorage&) {}, {}},
        {"teardown after a failed reload",
         [this](FrameStorage& storage) {
             fs::remove(m_dir + "/frame_1.raw");
             EXPECT_EQ(Daxen::DAXEN_ERROR_FRAME_STORAGE, CodeOf([&] { storage.GetFrame(1); }));
         },
         {"frame_1.raw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The counter is set to 0 before the session is written, so its files are frame_0.raw to
        // frame_2.raw. It is not reset again before the case runs: new frames must get new names
        // and not overwrite the session's files.
        m_names = 0;
        std::map<std::string, std::string> session;
        const Core::Property tree = WriteSession(3, session);
        ASSERT_EQ(3u, session.size());
        FrameStorage& storage = Storage();
        storage.SetSyncMode(true);
        // The tree is passed as const to obtain a serializer for reading; the non-const form is
        // the one used for writing.
        storage.Deserialize(
            Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(tree)));
        c.act(storage);
        m_storage.reset();
        for (const auto& file : session) {
            if (c.removedHere.count(file.first))
                continue;
            std::ifstream in(m_dir + "/" + file.first, std::ios::binary);
            if (!in) {
                ADD_FAILURE() << file.first << " was removed";
                continue;
            }
            const std::string bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
            // Compares content as well as presence, because a file written over under the same
            // name would also break the session.
            EXPECT_TRUE(bytes == file.second) << file.first << " was changed";
        }
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
    }
}

// Swaps the contents of two storages and then destroys one of them. Items have to take their file
// names and their share of the memory total along, without depending on the storage they came
// from.
TEST_F(FrameStorageTest, ExchangedItemsKeepTheirFilesAndTotalsInAStorageThatOutlivesTheOther)
{
    FrameStorage& kept = Storage();
    const SP<Proc::IDataVideo> own = MakeFrame(2, 2, 5);
    kept.AddFrame(own);
    std::vector<SP<Proc::IDataVideo>> frames = {MakeFrame(4, 4, 1), MakeFrame(6, 2, 2)};
    // This name source returns the same name each time, so this storage may write one frame at
    // most. Both storages use the same directory, which lets the other one find the file later.
    auto other =
        std::make_unique<FrameStorage>(ioPath(m_dir), [] { return std::string("other.raw"); });
    other->SetSyncMode(true);
    other->AddFrame(frames[0]);
    other->AddFrame(frames[1]);
    // Puts one item on disk and leaves one in memory, so the exchange covers both states.
    other->Swap({0});
    const std::uint64_t otherBytes = other->GetSize();

    kept.ExchangeItems(*other);
    EXPECT_EQ(2u, kept.GetCount());
    EXPECT_EQ(otherBytes, kept.GetSize());
    EXPECT_EQ(1u, other->GetCount());
    EXPECT_EQ(Plane0Size(own), other->GetSize());
    other.reset();
    // Item 0 comes back from the file the other storage wrote.
    EXPECT_TRUE(SamePixels(*frames[0], *kept.GetFrame(0)));
    EXPECT_EQ(frames[1], kept.GetFrame(1));
    kept.Reset(1, nullptr);
    // Reloading item 0 added its bytes and resetting item 1 took its bytes away, so the size of
    // the first frame remains. A total not exchanged with the items would be off here.
    EXPECT_EQ(Plane0Size(frames[0]), kept.GetSize());
}

// Stores a list with an empty item between two frames and reads it into a new storage. The empty
// item must keep its place, or the last frame would move from index 2 to 1.
TEST_F(FrameStorageTest, StoredFormRoundTripsThroughAFreshStorage)
{
    Core::Property tree;
    // The second frame has odd sides and a planar format whose colour planes are subsampled, so
    // rounding of plane sizes is covered as well.
    std::vector<SP<Proc::IDataVideo>> frames = {MakeFrame(6, 4, 1),
                                                MakeFrame(5, 3, 2, PIX_FMT_YUV420P)};
    {
        FrameStorage& storage = Storage();
        storage.AddFrame(frames[0]);
        storage.AddFrame(nullptr);
        storage.AddFrame(frames[1]);
        // No swap was requested before; Serialize has to write the frames before it can name their
        // files.
        storage.Serialize(Quessa::SerializerProperty::Create(tree));
        m_storage.reset();
    }
    const SP<const Quessa::ISerializer> node =
        Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(tree));
    const auto items = node->GetArray("StorageItems");
    ASSERT_TRUE(items);
    ASSERT_EQ(3u, items->GetCount());
    const auto first = items->GetItem(0)->GetChild("StorageItem");
    EXPECT_EQ("frame_0.raw", first->ReadString(Conf::IFormatFile::TAG_FILENAME, ""));
    EXPECT_EQ(6, first->ReadInt(Conf::IFormatCodecVideo::TAG_WIDTH, 0));

    FrameStorage& restored = Storage();
    restored.Deserialize(node);
    ASSERT_EQ(3u, restored.GetCount());
    // Reading the list loads no pixels. The frame info compared next is asked for before any frame
    // has been fetched.
    EXPECT_EQ(0u, restored.GetSize());
    EXPECT_EQ(frames[1]->GetFrameInfo(), restored.GetFrameInfo(2));
    EXPECT_TRUE(SamePixels(*frames[0], *restored.GetFrame(0)));
    EXPECT_EQ(nullptr, restored.GetFrame(1));
    EXPECT_TRUE(SamePixels(*frames[1], *restored.GetFrame(2)));
}

TEST_F(FrameStorageTest, AStoredListIsWrittenOnlyOnceEveryFrameItNamesIsOnDisk)
{
    FrameStorage& storage = Storage();
    auto gate = std::make_shared<Gate>();
    storage.SetDataOutputCreator([gate](const ioPath& dir, const ioPath& name) {
        gate->Pass();
        return Daxen::DefaultDataOutputCreator(dir, name);
    });
    storage.AddFrame(MakeFrame(8, 8, 0));
    storage.SwapExcept({});
    // Ensures that the worker is already inside the write when Serialize starts on the other
    // thread.
    ASSERT_TRUE(gate->WaitForArrivals(1));

    // The background write of frame_0 is held; the list must wait for it, not skip it.
    auto serialized = std::async(std::launch::async, [&] {
        Core::Property tree;
        storage.Serialize(Quessa::SerializerProperty::Create(tree));
        return Files();
    });
    // Timing out is the expected result: Serialize must still be waiting after 100 ms because the
    // gate is closed.
    EXPECT_EQ(std::future_status::timeout, serialized.wait_for(std::chrono::milliseconds(100)));
    gate->Open();
    // The directory was listed on the serializing thread right after the call, so the file was
    // there by then. A single name also shows that the frame was not written a second time.
    EXPECT_EQ((std::set<std::string>{"frame_0.raw"}), serialized.get());
}

TEST_F(FrameStorageTest, AStoredListWritesAgainAFrameWhoseBackgroundWriteFailed)
{
    FrameStorage& storage = Storage();
    auto failures = std::make_shared<std::atomic<int>>(1);
    storage.SetDataOutputCreator([failures](const ioPath& dir, const ioPath& name) {
        // fetch_sub returns the value before the subtraction: 1 for the first call, which throws,
        // then 0 and below, which let the writes through.
        if (failures->fetch_sub(1) > 0)
            throw std::runtime_error("disk busy");
        return Daxen::DefaultDataOutputCreator(dir, name);
    });
    const SP<Proc::IDataVideo> frame = MakeFrame(8, 8, 3);
    storage.AddFrame(frame);
    storage.SwapExcept({});

    Core::Property tree;
    storage.Serialize(Quessa::SerializerProperty::Create(tree));
    const auto items = Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(tree))
                           ->GetArray("StorageItems");
    ASSERT_EQ(1u, items->GetCount());
    // The name is read from the list, not assumed, because the repeated write may use another name
    // than the failed one. The list and the directory have to agree.
    const std::string name =
        items->GetItem(0)->GetChild("StorageItem")->ReadString(Conf::IFormatFile::TAG_FILENAME, "");
    EXPECT_EQ((std::set<std::string>{name}), Files());
    EXPECT_TRUE(SamePixels(*frame, *storage.GetFrame(0)));
}

TEST_F(FrameStorageTest, EmptyStorageStoresAnEmptyList)
{
    Core::Property tree;
    Storage().Serialize(Quessa::SerializerProperty::Create(tree));
    const SP<const Quessa::ISerializer> node =
        Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(tree));
    // The array must be present even with no items in it, so that reading the list back works like
    // any other.
    ASSERT_TRUE(node->GetArray("StorageItems"));
    EXPECT_EQ(0u, node->GetArray("StorageItems")->GetCount());
    FrameStorage& restored = Storage();
    restored.Deserialize(node);
    EXPECT_EQ(0u, restored.GetCount());
}

// Sizes are 64 bits wide so that tests can store values outside the range a frame allows.
struct StoredItem {
    std::string name;
    std::int64_t width;
    std::int64_t height;
};

// Builds the stored form by hand: an array StorageItems whose items each have a child StorageItem
// with file name, width and height. This allows lists that Serialize would not produce. Aspect
// values are left out.
void WriteItems(Core::Property& tree, const std::vector<StoredItem>& items)
{
    const auto array = Quessa::SerializerProperty::Create(tree)->CreateArray("StorageItems");
    for (const StoredItem& item : items) {
        const auto child = array->AddItem()->CreateChild("StorageItem");
        child->WriteString(Conf::IFormatFile::TAG_FILENAME, item.name);
        child->WriteInt(Conf::IFormatCodecVideo::TAG_WIDTH, item.width);
        child->WriteInt(Conf::IFormatCodecVideo::TAG_HEIGHT, item.height);
    }
}

// A stored name is reduced to its last part and looked up in the storage's own directory, so a
// list cannot point to a file elsewhere.
TEST_F(FrameStorageTest, StoredNameWithDirectoryPartsKeepsOnlyTheFileName)
{
    {
        FrameStorage& storage = Storage();
        storage.SetSyncMode(true);
        storage.AddFrame(MakeFrame(4, 2, 0));
        storage.SwapExcept({});
        m_storage.reset();
    }
    Core::Property tree;
    WriteItems(tree, {{"/elsewhere/../frame_0.raw", 4, 2}});
    FrameStorage& storage = Storage();
    storage.Deserialize(
        Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(tree)));
    EXPECT_TRUE(SamePixels(*MakeFrame(4, 2, 0), *storage.GetFrame(0)));
    Core::Property again;
    // Storing again must give the reduced name; the directory parts are not carried on.
    storage.Serialize(Quessa::SerializerProperty::Create(again));
    const auto node = Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(again));
    EXPECT_EQ("frame_0.raw", node->GetArray("StorageItems")
                                 ->GetItem(0)
                                 ->GetChild("StorageItem")
                                 ->ReadString(Conf::IFormatFile::TAG_FILENAME, ""));
}

// A list is accepted as a whole or not at all. Several cases put a good item before the bad one to
// check that the good one is not kept.
TEST_F(FrameStorageTest, BadStoredListRaisesAndAppendsNothing)
{
    // The content is no valid frame and need not be, since each of these lists is rejected before
    // any pixels are read.
    std::ofstream(m_dir + "/a.raw") << "x";
    std::ofstream(m_dir + "/b.raw") << "x";
    fs::create_directory(m_dir + "/sub");
    struct Case {
        const char* name;
        std::vector<StoredItem> items;
        // True when the last item is wrong by itself, so that DeserializeItem must reject it too.
        // For the file named twice, the last item is wrong only because of the first.
        bool lastAloneIsBad;
    };
    // The height 0xFFFFFFFF is positive in 64 bits but is -1 when taken as a signed 32-bit number,
    // hence the name of the case.
    const Case cases[] = {
        {"missing file", {{"a.raw", 4, 4}, {"gone.raw", 4, 4}}, true},
        {"parent directory as name", {{"a.raw", 4, 4}, {"..", 4, 4}}, true},
        {"directory as file", {{"sub", 4, 4}}, true},
        {"zero width with a file", {{"a.raw", 0, 4}}, true},
        {"negative height", {{"a.raw", 4, 0xFFFFFFFF}}, true},
        {"width beyond the limit", {{"a.raw", 70000, 4}}, true},
        {"file named twice", {{"a.raw", 4, 4}, {"b.raw", 4, 4}, {"a.raw", 4, 4}}, false},
        {"file held already", {{"held.raw", 4, 4}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameStorage& storage = Storage();
        storage.SetSyncMode(true);
        m_names = 0;
        storage.AddFrame(MakeFrame(2, 2, 0));
        storage.SwapExcept({});
        // The file is renamed before the truncation below, which would otherwise delete it with
        // its item. Read back from the list as held.raw, it becomes the file the storage already
        // holds in the last case.
        fs::rename(m_dir + "/frame_0.raw", m_dir + "/held.raw");
        Core::Property held;
        WriteItems(held, {{"held.raw", 2, 2}});
        storage.Truncate(0);
        storage.Deserialize(
            Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(held)));
        ASSERT_EQ(1u, storage.GetCount());

        Core::Property tree;
        WriteItems(tree, c.items);
        const auto node =
            Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(tree));
        EXPECT_EQ(Daxen::DAXEN_ERROR_FRAME_STORAGE, CodeOf([&] { storage.Deserialize(node); }));
        // Still the one held item: nothing from the rejected list was appended.
        EXPECT_EQ(1u, storage.GetCount());
        if (c.lastAloneIsBad) {
            const auto item = node->GetArray("StorageItems")
                                  ->GetItem(c.items.size() - 1)
                                  ->GetChild("StorageItem");
            EXPECT_EQ(Daxen::DAXEN_ERROR_FRAME_STORAGE,
                      CodeOf([&] { storage.DeserializeItem(item); }));
            EXPECT_EQ(1u, storage.GetCount());
        }
        m_storage.reset();
        // The storage leaves held.raw behind because it came from a stored list, so it is removed
        // here for the next case.
        fs::remove(m_dir + "/held.raw");
    }
}

TEST_F(FrameStorageTest, AMissingStoredFrameFileIsNamedQuoted)
{
    // A backslash and a control byte: the message shows both escaped.
    Core::Property tree;
    WriteItems(tree, {{std::string("gone\\") + '\x01' + ".raw", 4, 4}});
    std::string description;
    FrameStorage& storage = Storage();
    EXPECT_EQ(Daxen::DAXEN_ERROR_FRAME_STORAGE,
              CodeOf(
                  [&] {
                      storage.Deserialize(Quessa::SerializerProperty::Create(
                          static_cast<const Core::Property&>(tree)));
                  },
                  &description));
    // The literal stands for three backslashes followed by x01: two are the escaped backslash of
    // the name, and the third begins the escape of the control byte.
    EXPECT_NE(std::string::npos, description.find("gone\\\\\\x01.raw")) << description;
    EXPECT_EQ(0u, storage.GetCount());
}

// Queues five batches of three frames and destroys the storage without waiting. The 15 files can
// only be complete if destruction finishes the queue.
TEST_F(FrameStorageTest, DestructionWritesEveryQueuedBatch)
{
    FrameStorage& storage = Storage();
    std::vector<SP<Proc::IDataVideo>> frames;
    std::vector<Index> handedOver;
    for (int batch = 0; batch < 5; ++batch) {
        const std::vector<Index> before = handedOver;
        for (int i = 0; i < 3; ++i) {
            frames.push_back(MakeFrame(64, 64, batch * 3 + i));
            handedOver.push_back(storage.AddFrame(frames.back()));
        }
        // Leaving earlier batches alone makes item i the one named frame_i.
        storage.SwapExcept(before);
    }
    m_storage.reset();
    EXPECT_EQ(15u, Files().size());
    FrameStorage& reread = Storage();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Each file is read back through a hand-made item, which ties frame i to the name frame_i
        // and so checks that no two frames were mixed up.
        Core::Property item;
        const auto child = Quessa::SerializerProperty::Create(item);
        child->WriteString(Conf::IFormatFile::TAG_FILENAME, "frame_" + std::to_string(i) + ".raw");
        child->WriteInt(Conf::IFormatCodecVideo::TAG_WIDTH, 64);
        child->WriteInt(Conf::IFormatCodecVideo::TAG_HEIGHT, 64);
        child->WriteInt(Conf::IFormatCodecVideo::TAG_ASPECTX, 1);
        child->WriteInt(Conf::IFormatCodecVideo::TAG_ASPECTY, 1);
        const Index index = reread.DeserializeItem(
            Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(item)));
        EXPECT_TRUE(SamePixels(*frames[i], *reread.GetFrame(index)));
    }
}

TEST_F(FrameStorageTest, CallerNeverWaitsForABatchBeingWritten)
{
    FrameStorage& storage = Storage();
    auto gate = std::make_shared<Gate>();
    storage.SetDataOutputCreator([gate](const ioPath& dir, const ioPath& name) {
        gate->Pass();
        return Daxen::DefaultDataOutputCreator(dir, name);
    });
    storage.AddFrame(MakeFrame(16, 16, 0));
    storage.SwapExcept({});
    ASSERT_TRUE(gate->WaitForArrivals(1));

    // The worker is stuck inside the write of item 0; everything a caller does must finish.
    auto caller = std::async(std::launch::async, [&] {
        const SP<Proc::IDataVideo> frame = storage.GetFrame(0);
        storage.AddFrame(MakeFrame(16, 16, 1));
        // Examines both items. Item 0 is queued already, so the frame_1.raw drawn for it goes
        // unused, and item 1 gets frame_2.raw. The Swap that follows must not queue item 0 again
        // either.
        storage.SwapExcept({});
        storage.Swap({0});
        return storage.GetSize();
    });
    // The result is saved and the gate opened before the assertion. Leaving the test with the gate
    // closed would hang, because the future's destructor waits for the caller thread and the
    // storage's for its worker.
    const bool finished = caller.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    gate->Open();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(WaitSwappedOut(storage));
    // The item queued twice was written once, under its first name.
    m_storage.reset();
    EXPECT_EQ((std::set<std::string>{"frame_0.raw", "frame_2.raw"}), Files());
}

// Mixes adding, swapping, reading, resetting and truncating while the worker is writing, and keeps
// a plain list beside the storage to compare with at the end.
TEST_F(FrameStorageTest, CallerAddsAndSwapsWhileTheWorkerWrites)
{
    FrameStorage& storage = Storage();
    // What each index must hold; kept beside the storage through resets and truncations.
    std::vector<SP<Proc::IDataVideo>> expected;
    for (int round = 0; round < 60; ++round) {
        expected.push_back(MakeFrame(32, 32, round));
        const Index index = storage.AddFrame(expected.back());
        // Keeps the newest frame in memory and offers the older ones, so the worker has writes to
        // do while the next calls run.
        storage.SwapExcept({index});
        storage.GetSize();
        if (round % 3 == 0) {
            // The modulo keeps the index within the list after truncations have made it shorter
            // than the number of rounds.
            const Index probe = static_cast<Index>(round / 2) % storage.GetCount();
            EXPECT_TRUE(SamePixels(*expected[probe], *storage.GetFrame(probe)));
        }
        if (round % 7 == 6) {
            // Replaces a frame from the middle, which may be in memory, queued or on disk by now.
            // Adding 100 gives a seed no added frame uses, so an old file read back by mistake
            // would be noticed.
            expected[index / 2] = MakeFrame(32, 32, round + 100);
            storage.Reset(index / 2, expected[index / 2]);
        }
        if (round % 10 == 9) {
            // Drops the frame added in this round. This happens in 6 of the 60 rounds, so 54
            // frames remain at the end.
            storage.Truncate(index);
            expected.resize(index);
        }
    }
    // Forces every remaining frame out of memory, so the comparison below reads each one from its
    // file.
    storage.SwapExcept({});
    ASSERT_TRUE(WaitSwappedOut(storage));
    ASSERT_EQ(expected.size(), storage.GetCount());
    for (Index i = 0; i < storage.GetCount(); ++i)
        EXPECT_TRUE(SamePixels(*expected[i], *storage.GetFrame(i))) << i;
    EXPECT_TRUE(Errors().empty());
}

} // namespace

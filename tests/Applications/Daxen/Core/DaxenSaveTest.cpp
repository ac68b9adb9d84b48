// Saving images and projects through the engine, automatic names beside the opened file, and
// mask files: every file replaces its target whole or not at all.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LassoInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/ErrorCallback.h"
#include "Applications/Daxen/Helpers/FormatHelper.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/ImageMetadata.h"
#include "Platform/Quessa/FormatHelper.h"
#include "Platform/Quessa/JpegFormatSettings.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/Bounded.h"
#include "tests/Support/FileSizeLimit.h"
#include "tests/Support/Frames.h"
#include "tests/Support/Gate.h"
#include "tests/Support/Unprivileged.h"
#include "tests/Support/WaitFor.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

// Stands in the tests below for the step index of GetMask and GetMaskInfo when the selection of
// the step now current is wanted, as after LoadMask or Undo.
constexpr unsigned CURRENT = 0xFFFFFFFF;

// Masks the file type out of st_mode and keeps the permission, set-id and sticky bits: a regular
// private file has 0100600 and gives 0600. It follows symbolic links, and gives 0 when stat fails.
mode_t ModeOf(const ioPath& file)
{
    struct stat info;
    return ::stat(file.path().c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Two names with the same nonzero inode in one directory are the same file, which is how the tests
// tell writing in place from replacing by rename. A failed stat gives 0.
ino_t InodeOf(const ioPath& file)
{
    struct stat info;
    return ::stat(file.path().c_str(), &info) == 0 ? info.st_ino : 0;
}

class DaxenSave : public EngineTest {
protected:
    // io is bound to an object reached through engine, so engine has to be declared before it.
    // Once engine is reset, io must not be used again.
    DaxenSave() : engine(Create()), io(engine->GetIOEngine()) {}

    // A request for an image file of the codec in the test's directory.
    SettingsSave Request(const std::string& name, const std::string& codecId) const
    {
        SettingsSave request;
        request.fileName = (m_dir.Path() / name).utf8string();
        // Drops the leading dot, so "out.png" gives "png". The name therefore needs an extension;
        // it may contain a subdirectory, as "out/old.png" does.
        request.fileExtension = ioPath(name).extension().substr(1);
        request.codecId = codecId;
        return request;
    }

    // A step with the pattern picture at the resolution.
    void AddPicture(double resolution, int seed = 3)
    {
        SettingsCore step;
        step.passThrough.resolution = resolution;
        // The seed varies the pattern, so a test can add two steps with different pixels. The null
        // mask with a default MaskInfo adds the step without a selection.
        engine->Add(step, PatternFrame(PIX_FMT_BGR24, WIDTH, HEIGHT, seed), nullptr, MaskInfo());
    }

    std::vector<std::string> Actions() const { return core.Actions(); }

    SP<IDaxen> engine;
    IDaxenIO& io;
};

// A selection mask of the picture's size with value inside the box [left, right) x [top, bottom).
SP<Proc::IDataVideo> BoxMask(int left, int right, int top, int bottom, std::uint8_t value = 200)
{
    // The mask starts as zeros and the loops fill the box: (2, 12, 3, 9) sets 10 x 6 = 60 pixels,
    // while (0, 0, 0, 0) sets none and serves as an empty selection.
    const SP<Proc::IDataVideo> mask = FilledFrame(PIX_FMT_GRAY8, 40, 30, 0);
    const Proc::PlaneView plane = mask->GetPlane(0);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            plane.GetOffsetPtr(x, y)[0] = value;
    return mask;
}

// Takes its bounds in the same order as BoxMask, so one set of four numbers describes both the
// pixels and the box handed to Add with them.
MaskInfo BoxInfo(std::uint32_t left, std::uint32_t right, std::uint32_t top, std::uint32_t bottom)
{
    MaskInfo info;
    info.left = left;
    info.right = right;
    info.top = top;
    info.bottom = bottom;
    return info;
}

TEST_F(DaxenSave, ImagesCarryTheStepsResolutionAndTheSessionFollowsTheSavedFile)
{
    // A fractional resolution shows the rounding: 299.5 has to be read back from the files as 300
    // in both directions.
    AddPicture(299.5);
    struct Case {
        const char* name;
        const std::string& codecId;
        bool metadata;
    };
    for (const Case& c : {Case{"out.jpg", Conf::IFormatCodecVideo::CODEC_ID_MJPEG, false},
                          Case{"exif.jpg", Conf::IFormatCodecVideo::CODEC_ID_MJPEG, true},
                          Case{"out.png", Conf::IFormatCodecVideo::CODEC_ID_PNG, false}}) {
        SCOPED_TRACE(c.name);
        // Clears the mark left by the previous case, so that IsSaved below can be true only
        // through this save.
        io.SetSaved(false);
        SettingsSave request = Request(c.name, c.codecId);
        // The same codec is saved with and without metadata, because the resolution must come out
        // rounded in both kinds of JPEG.
        if (c.metadata)
            request.metadataSettings.imageMetadata = Proc::ImageMetadata::Create();
        ASSERT_EQ(io.Save(request), 0);

        const ioPath file = m_dir.Path() / c.name;
        EXPECT_EQ(Helpers::FormatHelper::Create(c.codecId, file)->GetResolution(),
                  Helpers::FormatHelper::Resolution(300, 300));
        const cv::Mat decoded = cv::imread(file.utf8string(), cv::IMREAD_UNCHANGED);
        EXPECT_EQ(decoded.cols, WIDTH);
        EXPECT_EQ(decoded.rows, HEIGHT);
        EXPECT_TRUE(io.IsSaved());
        EXPECT_EQ(io.GetSaveSettings().fileName, request.fileName);
        EXPECT_EQ(io.GetSaveSettings().codecId, c.codecId);
    }
    // Saving again replaces the file, and nothing is left beside it.
    ASSERT_EQ(io.Save(Request("out.png", Conf::IFormatCodecVideo::CODEC_ID_PNG)), 0);
    // Four saves under three names leave three files beside the opened picture and the session
    // directory; a leftover temporary file would show up in this list.
    EXPECT_EQ(Listing(m_dir.Path()), (std::vector<std::string>{"exif.jpg", "out.jpg", "out.png",
                                                               "picture.png", "session"}));
    EXPECT_TRUE(Actions().empty());
}

// What the saved events of queued saves tell: the thread each came on, and the size of its
// file at that moment.
class DaxenQueuedSave : public DaxenSave {
protected:
    // One record for each saved event. Equal bytesOnDisk and bytesSaved mean that the file was
    // complete when the event came; a file that could not be measured counts as 0 bytes.
    struct Heard {
        std::string file;
        std::thread::id thread;
        std::uintmax_t bytesOnDisk;
        std::size_t bytesSaved;
    };

    DaxenQueuedSave()
    {
        // The handler runs on whichever thread sends the event, so it records that thread's id and
        // measures the file at once, before a later save can change the directory.
        core.onSaved = [this](const ICoreEventHandler::SavedEvent& event) {
            const ioPath file(event.settings->GetSettings().fileName);
            // The overload with an error code keeps a missing file from throwing out of the
            // handler on the worker's thread.
            std::error_code missing;
            const std::uintmax_t size = std::filesystem::file_size(file.path(), missing);
            {
                // The lock ends before onHeard is called. The hook may stop at the gate, and a
                // test calling HeardSoFar meanwhile would otherwise wait for a mutex held by the
                // stopped worker.
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_heard.push_back({file.filename().utf8string(), std::this_thread::get_id(),
                                   missing ? 0 : size, event.blob ? event.blob->GetSize() : 0});
            }
            if (onHeard)
                onHeard(file.filename().utf8string());
        };
    }

    SettingsSave Queued(const std::string& name, const std::string& codecId) const
    {
        SettingsSave request = Request(name, codecId);
        // This flag makes Save queue the work: a return of 0 then means accepted, and the outcome
        // comes later as a saved event or a thrown one.
        request.synchronous = false;
        return request;
    }

    // Returns a copy made under the lock, so a test can go through the records while the worker
    // adds more.
    std::vector<Heard> HeardSoFar() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_heard;
    }
    // Polls the records until count events have come, and gives false if they do not come in the
    // time WaitFor allows, so callers assert on the result.
    bool WaitForHeard(std::size_t count) const
    {
        return WaitFor([&] { return HeardSoFar().size() >= count; });
    }

    // The saved event of file, come from another thread, holds the save worker until
    // LetWorkerGo (or the end of the test), so that the saves after it are seen waiting.
    void HoldWorkerAt(const std::string& file)
    {
        // Has to be set before the save is queued, since the worker reads onHeard without a lock.
        onHeard = [this, file](const std::string& heard) {
            // An event on the test's own thread is let through: stopping it would block the very
            // thread that has to open the gate. WorkerHeld then fails the test instead of hanging
            // it.
            if (heard == file && std::this_thread::get_id() != host)
                m_worker.Pass();
        };
    }
    // Returns true once the worker has arrived at the gate, which means that it is inside the
    // saved event and its file has been recorded.
    bool WorkerHeld() const { return m_worker.WaitForArrivals(1); }
    void LetWorkerGo() { m_worker.Open(); }

    // The worker is let go and the engine released while the members its events reach live.
    ~DaxenQueuedSave() override
    {
        // The gate opens first because releasing the engine waits for a running save, which may be
        // standing at it. The engine belongs to the base class, so without the reset it would
        // outlive the mutex, the records and the gate that the events use.
        m_worker.Open();
        engine.reset();
    }

    // The fixture is constructed on the thread that runs the test, so comparing with this id tells
    // the worker's events from the caller's.
    const std::thread::id host = std::this_thread::get_id();
    // Runs in each saved event, after it was recorded.
    std::function<void(const std::string&)> onHeard;

private:
    mutable std::mutex m_mutex; // guards m_heard
    std::vector<Heard> m_heard;
    Gate m_worker;
};

// The save worker writes a queued image: Save returns before the file exists, the file is whole
// when the saved event comes, from the worker, and the step is marked saved only when the
// history is still the one that was written.
TEST_F(DaxenQueuedSave, AnImageIsWrittenOnTheSaveWorkerAndMarksOnlyTheStepItHolds)
{
    AddPicture(72);
    io.SetSaved(false);
    HoldWorkerAt("first.png");

    ASSERT_EQ(io.Save(Queued("first.png", Conf::IFormatCodecVideo::CODEC_ID_PNG)), 0);
    ASSERT_TRUE(WorkerHeld()) << "no saved event came from another thread";
    // The worker is still inside the first event here, so the mark must have been set before the
    // event was sent.
    EXPECT_TRUE(io.IsSaved()) << "the history did not change: its step is saved";
    const cv::Mat first = cv::imread((m_dir.Path() / "first.png").utf8string());
    EXPECT_EQ(first.cols, WIDTH);
    EXPECT_EQ(first.rows, HEIGHT);

    // Takes back the mark of the first save, so that a true value at the end could come only from
    // the second.
    io.SetSaved(false);
    ASSERT_EQ(io.Save(Queued("second.png", Conf::IFormatCodecVideo::CODEC_ID_PNG)), 0);
    // With the worker held, a file present now could only have been written by the calling thread.
    EXPECT_FALSE((m_dir.Path() / "second.png").exists()) << "written by the caller";
    // The session's target moves when the save is accepted, not when the file is written.
    EXPECT_EQ(io.GetSaveSettings().fileName, (m_dir.Path() / "second.png").utf8string());
    // A change after the save was asked for: the file will hold the step before it.
    AddPicture(72, 5);
    LetWorkerGo();
    // The second event also settles the mark: as the first save showed, it is set before the
    // event, so IsSaved can be read below without a further wait.
    ASSERT_TRUE(WaitForHeard(2));

    const std::vector<Heard> heard = HeardSoFar();
    ASSERT_EQ(heard.size(), 2u);
    for (const Heard& event : heard) {
        SCOPED_TRACE(event.file);
        EXPECT_NE(event.thread, host);
        EXPECT_EQ(event.thread, heard[0].thread) << "one save worker";
        // Rules out a match of two zeros in the next check, where a missing file and an absent
        // blob would both count as 0 bytes.
        EXPECT_GT(event.bytesSaved, 0u);
        EXPECT_EQ(event.bytesOnDisk, event.bytesSaved) << "the file is whole before the event";
    }
    EXPECT_FALSE(io.IsSaved()) << "the step saved is not the current one";
    EXPECT_EQ(cv::imread((m_dir.Path() / "second.png").utf8string()).cols, WIDTH);
    EXPECT_TRUE(Actions().empty());
}

// The host lets the engine go while the worker is busy with one queued save and another waits:
// the release waits for the running save, whose file is whole, and the waiting one is either
// written whole or reported as not written.
TEST_F(DaxenQueuedSave, ReleasingTheEngineMeanwhileLeavesEachQueuedFileWholeOrReported)
{
    AddPicture(72);
    HoldWorkerAt("first.png");
    ASSERT_EQ(io.Save(Queued("first.png", Conf::IFormatCodecVideo::CODEC_ID_PNG)), 0);
    ASSERT_TRUE(WorkerHeld()) << "no saved event came from another thread";
    ASSERT_EQ(io.Save(Queued("second.png", Conf::IFormatCodecVideo::CODEC_ID_PNG)), 0);

    // The reset runs on another thread because it waits for the worker, which is held until this
    // thread calls LetWorkerGo. Done here before that call, it would never return.
    std::thread releasing([this] { engine.reset(); });
    LetWorkerGo();
    // Bounded, so that a release that never ends is a failure of this test and does not stall the
    // whole run.
    FinishesWithin("the release of the engine", [&] { releasing.join(); });

    EXPECT_EQ(cv::imread((m_dir.Path() / "first.png").utf8string()).cols, WIDTH);
    // Both outcomes are accepted, since the release may come before or after the worker takes up
    // the second save. Whether the file exists decides which of the two the checks below require.
    const bool written = (m_dir.Path() / "second.png").exists();
    if (written) {
        EXPECT_EQ(cv::imread((m_dir.Path() / "second.png").utf8string()).cols, WIDTH);
    }
    // A waiting save that was dropped must give one SAVE event, and a written one none. The
    // recorder belongs to the fixture, so it can be read after the engine is gone.
    EXPECT_EQ(Actions(),
              written ? std::vector<std::string>() : std::vector<std::string>{CoreAction::SAVE});
}

TEST_F(DaxenQueuedSave, AProjectIsWrittenOnTheSaveWorkerAndLeavesTheSavedStateAlone)
{
    AddPicture(72);
    io.SetSaved(false);
    const SettingsSave project = Queued("picture.dxp", Quessa::FormatHelper::FORMAT_PROJECT);

    ASSERT_EQ(io.Save(project), 0);
    ASSERT_TRUE(WaitForHeard(1));

    const Heard heard = HeardSoFar().front();
    EXPECT_NE(heard.thread, host);
    EXPECT_GT(heard.bytesSaved, 0u);
    EXPECT_EQ(heard.bytesOnDisk, heard.bytesSaved);
    // "PK" begins every ordinary zip archive, the container a project file is written in.
    EXPECT_EQ(ReadText(m_dir.Path() / "picture.dxp").substr(0, 2), "PK");
    // An image written from an unchanged history would set this mark; a project must not, even
    // though its step is the current one.
    EXPECT_FALSE(io.IsSaved());
    EXPECT_EQ(io.GetSaveSettings().codecId, Conf::IFormatCodecVideo::CODEC_ID_PNG)
        << "a project keeps the image's own target";
    EXPECT_TRUE(Actions().empty());
}

TEST_F(DaxenQueuedSave, AFailedWriteIsReportedFromTheSaveWorkerAndMarksNothing)
{
    AddPicture(72);
    io.SetSaved(false);

    // The directory "missing" does not exist, yet Save returns 0: queueing succeeds, and the
    // worker meets the failure when it writes.
    ASSERT_EQ(io.Save(Queued("missing/out.png", Conf::IFormatCodecVideo::CODEC_ID_PNG)), 0);
    ASSERT_TRUE(WaitFor([&] { return !core.ThrowEvents().empty(); }));

    const auto thrown = core.ThrowEvents();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0].action, CoreAction::SAVE);
    EXPECT_NE(thrown[0].thread, host);
    EXPECT_TRUE(HeardSoFar().empty()) << "no saved event for a file that was not written";
    EXPECT_FALSE(io.IsSaved());
    // Neither a partial file nor the missing directory itself may have been created.
    EXPECT_EQ(Listing(m_dir.Path()), (std::vector<std::string>{"picture.png", "session"}));
}

// The header of a queued encoding names the resolution rounded, as a synchronous one does.
TEST_F(DaxenQueuedSave, AnEncodingForTheHostCarriesTheRoundedResolution)
{
    AddPicture(299.5);
    SettingsSave request = Queued("unused.jpg", Conf::IFormatCodecVideo::CODEC_ID_MJPEG);
    request.metadataSettings.imageMetadata = Proc::ImageMetadata::Create();
    SP<IBlob> encoded;
    std::mutex mutex;
    // Replaces the handler the fixture installed, so HeardSoFar records nothing in this test and
    // the blob needs a mutex of its own.
    core.onSaved = [&](const ICoreEventHandler::SavedEvent& event) {
        const std::lock_guard<std::mutex> lock(mutex);
        encoded = event.blob;
    };

    // This form of Save takes the picture and hands the encoded bytes to the host. When queued, it
    // returns an empty blob and the bytes come with the saved event.
    EXPECT_FALSE(io.Save(engine->GetVideoPure(), request).blob) << "queued: no bytes yet";
    ASSERT_TRUE(WaitFor([&] {
        const std::lock_guard<std::mutex> lock(mutex);
        return encoded != nullptr;
    }));

    const ioPath file = m_dir.Path() / "encoded.jpg";
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // The resolution is read from a file, so the bytes are written out unchanged under a name
        // other than the requested one.
        WriteText(file, std::string(reinterpret_cast<const char*>(encoded->GetData()),
                                    encoded->GetSize()));
    }
    EXPECT_EQ(Helpers::FormatHelper::Create(request.codecId, file)->GetResolution(),
              Helpers::FormatHelper::Resolution(300, 300));
    EXPECT_FALSE((m_dir.Path() / "unused.jpg").exists()) << "only the bytes, for the host";
}

// What a failed save must leave: the previous target's bytes, nothing beside it, the session's
// save settings as they were, the history unsaved, and one "SAVE" event.
class DaxenSaveFailure : public DaxenSave {
protected:
    // The target must be alone in its directory, since the listing is compared with its name
    // alone. The recorded events must hold just this one failure, so a test with several cases
    // clears them before each.
    void ExpectUntouched(const ioPath& target, const std::string& before,
                         const SettingsSave& settingsBefore)
    {
        EXPECT_EQ(ReadText(target), before);
        EXPECT_EQ(Listing(target.parent_path()),
                  std::vector<std::string>{target.filename().utf8string()});
        EXPECT_EQ(io.GetSaveSettings().fileName, settingsBefore.fileName);
        EXPECT_EQ(io.GetSaveSettings().codecId, settingsBefore.codecId);
        EXPECT_FALSE(io.IsSaved());
        EXPECT_EQ(Actions(), std::vector<std::string>{CoreAction::SAVE});
    }
};

TEST_F(DaxenSaveFailure, AFullDiskKeepsThePreviousFile)
{
    AddPicture(72);
    const ioPath directory = m_dir.Path() / "out";
    std::filesystem::create_directories(directory.path());
    const ioPath target = directory / "old.png";
    WriteText(target, "the previous picture");
    // Taken before the save, because a failed one must not move the session's target to the
    // requested file.
    const SettingsSave before = io.GetSaveSettings();

    SettingsSave request = Request("out/old.png", Conf::IFormatCodecVideo::CODEC_ID_PNG);
    int result = -1;
    {
        // The limit stands in for a full disk by making the write fail partway. The inner scope
        // lifts it before the results are read.
        const FileSizeLimit limit(16);
        result = io.Save(request);
    }

    // 2 is the result for a file that cannot be written, here as for a missing directory; a
    // picture that cannot be encoded gives 3.
    EXPECT_EQ(result, 2);
    ExpectUntouched(target, "the previous picture", before);
}

// A directory that takes no new file: a file the user may write is written in place, whole; one
// the user may not write keeps its bytes. Root writes anywhere, so as root the test runs again as
// nobody.
TEST_F(DaxenSaveFailure, ADirectoryThatTakesNoNewFileSavesInPlaceOrKeepsThePreviousFile)
{
    // Permission bits do not stop root, so the second case would succeed instead of failing.
    if (::geteuid() == 0)
        return RunAgainAsNobody();
    AddPicture(72);
    struct Case {
        const char* name;
        std::filesystem::perms file;
        int result;
    };
    const Case cases[] = {
        {"a file the user may write",
         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, 0},
        {"a file the user may not write", std::filesystem::perms::owner_read, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ExpectUntouched wants exactly one SAVE event, so nothing recorded in an earlier case may
        // remain.
        core.Clear();
        const ioPath directory = m_dir.Path() / "locked";
        std::filesystem::create_directories(directory.path());
        const ioPath target = directory / "old.jpg";
        WriteText(target, "the previous picture");
        std::filesystem::permissions(target.path(), c.file);
        // Taken before the save, for comparison afterwards: writing in place keeps the inode,
        // while a new file renamed over the old one would bring its own.
        const ino_t inode =
            std::filesystem::status(target.path()).type() == std::filesystem::file_type::regular
                ? InodeOf(target)
                : 0;
        // Read and execute let the files inside be found and opened but forbid creating, renaming
        // or removing an entry. This comes after the target is written, which itself needs a
        // writable directory.
        std::filesystem::permissions(directory.path(), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
        const SettingsSave before = io.GetSaveSettings();

        const int result =
            io.Save(Request("locked/old.jpg", Conf::IFormatCodecVideo::CODEC_ID_MJPEG));

        // Gives the directory its rights back straight after the save, because remove_all at the
        // end of the case has to delete the entry in it.
        std::filesystem::permissions(directory.path(), std::filesystem::perms::owner_all);
        EXPECT_EQ(result, c.result);
        if (c.result == 0) {
            const cv::Mat decoded = cv::imread(target.utf8string(), cv::IMREAD_UNCHANGED);
            EXPECT_EQ(decoded.cols, WIDTH);
            EXPECT_EQ(InodeOf(target), inode);
            EXPECT_EQ(Listing(directory), std::vector<std::string>{"old.jpg"});
            EXPECT_TRUE(Actions().empty());
        } else {
            ExpectUntouched(target, "the previous picture", before);
        }
        std::filesystem::permissions(target.path(), std::filesystem::perms::owner_all);
        std::filesystem::remove_all(directory.path());
        // The first case succeeds and marks the history saved; without this the second would fail
        // the IsSaved check in ExpectUntouched.
        io.SetSaved(false);
    }
}

// Saving replaces a file's bytes and never what the file is: its mode, its owner, the symbolic
// link it is reached through, the other names of a hard-linked file.
TEST_F(DaxenSave, ASavedFileStaysWhatItWas)
{
    AddPicture(72);
    const bool root = ::geteuid() == 0;
    // getpwnam gives null when the system has no such user. The ownership case then changes no
    // owner and checks the mode and the picture alone.
    const passwd* nobody = ::getpwnam("nobody");
    // make prepares the files and check inspects them after the save. Both get the directory,
    // which is created anew for each case, so the cases cannot affect one another.
    struct Case {
        const char* name;
        // Makes the files of the case in directory; answers the name saved to.
        std::function<std::string(const ioPath& directory)> make;
        std::function<void(const ioPath& directory)> check;
    };
    // A file that cannot be decoded gives an empty matrix with 0 columns, so the answer is false
    // for the old text as well as for a broken picture.
    const auto picture = [](const ioPath& file) {
        const cv::Mat decoded = cv::imread(file.utf8string(), cv::IMREAD_UNCHANGED);
        return decoded.cols == WIDTH && decoded.rows == HEIGHT;
    };
    const Case cases[] = {
        {"a private file",
         [](const ioPath& directory) {
             WriteText(directory / "private.jpg", "old");
             ::chmod((directory / "private.jpg").path().c_str(), 0600);
             return std::string("private.jpg");
         },
         [&](const ioPath& directory) {
             // A new file put in place of the old one would get the default mode, often 0644, and
             // open a private picture to other users unless the mode is carried over.
             EXPECT_EQ(ModeOf(directory / "private.jpg"), 0600u);
             EXPECT_TRUE(picture(directory / "private.jpg"));
         }},
        {"a file of another user's, as root",
         [&](const ioPath& directory) {
             WriteText(directory / "theirs.jpg", "old");
             ::chmod((directory / "theirs.jpg").path().c_str(), 0640);
             if (root && nobody) {
                 // Giving a file to another user takes root's rights, so the owner is changed and
                 // compared only in that case.
                 EXPECT_EQ(::chown((directory / "theirs.jpg").path().c_str(), nobody->pw_uid,
                                   nobody->pw_gid),
                           0);
             }
             return std::string("theirs.jpg");
         },
         [&](const ioPath& directory) {
             struct stat info;
             ASSERT_EQ(::stat((directory / "theirs.jpg").path().c_str(), &info), 0);
             EXPECT_EQ(info.st_mode & 07777, 0640u);
             if (root && nobody) {
                 EXPECT_EQ(info.st_uid, nobody->pw_uid);
                 EXPECT_EQ(info.st_gid, nobody->pw_gid);
             }
             EXPECT_TRUE(picture(directory / "theirs.jpg"));
         }},
        {"a symbolic link",
         [](const ioPath& directory) {
             std::filesystem::create_directories((directory / "real").path());
             WriteText(directory / "real" / "target.jpg", "old");
             // The link's target is relative to the directory holding the link, so it resolves to
             // identity/real/target.jpg whatever the working directory is.
             std::filesystem::create_symlink("real/target.jpg", (directory / "link.jpg").path());
             return std::string("link.jpg");
         },
         [&](const ioPath& directory) {
             // Renaming a new file onto the link's name would turn the link into a regular file
             // and leave the real target with its old bytes.
             EXPECT_TRUE(std::filesystem::is_symlink((directory / "link.jpg").path()));
             EXPECT_EQ(std::filesystem::read_symlink((directory / "link.jpg").path()),
                       std::filesystem::path("real/target.jpg"));
             EXPECT_TRUE(picture(directory / "real" / "target.jpg"));
             EXPECT_EQ(Listing(directory / "real"), std::vector<std::string>{"target.jpg"});
         }},
        {"a hard link",
         [](const ioPath& directory) {
             WriteText(directory / "one.jpg", "old");
             std::filesystem::create_hard_link((directory / "one.jpg").path(),
                                               (directory / "two.jpg").path());
             return std::string("one.jpg");
         },
         [&](const ioPath& directory) {
             // Replacing one.jpg by rename would give it a new inode and leave two.jpg with the
             // old bytes. That is why the picture is then read through the name that was not saved
             // to.
             EXPECT_EQ(InodeOf(directory / "one.jpg"), InodeOf(directory / "two.jpg"));
             EXPECT_TRUE(picture(directory / "two.jpg"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ioPath directory = m_dir.Path() / "identity";
        std::filesystem::create_directories(directory.path());
        const std::string name = c.make(directory);
        // Listed after make and before the save, so the comparison below allows the files of the
        // case itself and nothing more.
        const std::vector<std::string> files = Listing(directory);

        ASSERT_EQ(io.Save(Request("identity/" + name, Conf::IFormatCodecVideo::CODEC_ID_MJPEG)), 0);

        c.check(directory);
        EXPECT_EQ(Listing(directory), files) << "nothing is left beside the file";
        std::filesystem::remove_all(directory.path());
    }
    EXPECT_TRUE(Actions().empty());
}

TEST_F(DaxenSaveFailure, AMissingDirectoryIsAnIOFailure)
{
    AddPicture(72);
    // The save reports the failure and does not create the directory for the caller.
    EXPECT_EQ(io.Save(Request("none/out.png", Conf::IFormatCodecVideo::CODEC_ID_PNG)), 2);
    EXPECT_EQ(Actions(), std::vector<std::string>{CoreAction::SAVE});
    EXPECT_FALSE((m_dir.Path() / "none").exists());
}

TEST_F(DaxenSaveFailure, AnEncodingFailureOverTheOpenedPhotoLeavesIt)
{
    AddPicture(72);
    // The opened photo itself is the target, so its full bytes are kept to show that failing to
    // encode never touched it.
    const std::string photo = ReadText(m_image);
    const SettingsSave before = io.GetSaveSettings();
    // No encoder answers to this codec id, so the save fails before there are bytes to write. That
    // gives 3, not the 2 of a failed write.
    SettingsSave request = Request("picture.png", "no such codec");

    EXPECT_EQ(io.Save(request), 3);

    EXPECT_EQ(ReadText(m_image), photo);
    EXPECT_EQ(io.GetSaveSettings().codecId, before.codecId);
    EXPECT_EQ(Actions(), std::vector<std::string>{CoreAction::SAVE});
    EXPECT_EQ(Listing(m_dir.Path()), (std::vector<std::string>{"picture.png", "session"}));
}

TEST_F(DaxenSave, SavingOverTheOpenedPhotoReplacesItWhole)
{
    // Another seed than the default gives the step a picture of its own before it is saved over
    // the file the engine was opened from.
    AddPicture(72, 9);
    ASSERT_EQ(io.Save(Request("picture.png", Conf::IFormatCodecVideo::CODEC_ID_PNG)), 0);

    const cv::Mat decoded = cv::imread(m_image.utf8string(), cv::IMREAD_UNCHANGED);
    ASSERT_EQ(decoded.cols, WIDTH);
    // The original step still answers from the engine's own copy.
    EXPECT_TRUE(engine->GetVideoOriginal());
    EXPECT_EQ(Listing(m_dir.Path()), (std::vector<std::string>{"picture.png", "session"}));
}

TEST_F(DaxenSave, AutomaticNamesTakeTheFirstFreeNumber)
{
    // The session's target is the opened picture, which exists.
    ioPath first;
    // This form of Save picks the name itself and returns it through its argument. Since
    // picture.png is taken, the number goes before the extension: picture_1.png.
    ASSERT_EQ(io.Save(first), 0);
    EXPECT_EQ(first, m_dir.Path() / "picture_1.png");
    EXPECT_EQ(io.GetSaveSettings().fileName, first.utf8string());

    // The next engine on the same picture finds picture_1.png taken as well.
    io.SaveSettings().fileName = m_image.utf8string();
    ioPath second;
    ASSERT_EQ(io.Save(second), 0);
    EXPECT_EQ(second, m_dir.Path() / "picture_2.png");
    EXPECT_TRUE(second.exists());
    EXPECT_EQ(io.GetSaveSettings().fileName, second.utf8string());
}

TEST_F(DaxenSave, AReadOnlySourceFormatBecomesJpegWithoutTransparency)
{
    // Sets the session up as if a PGM had been opened. The codec, the extension and the name are
    // changed together, as they describe one target.
    io.SaveSettings().codecId = Conf::IFormatCodecVideo::CODEC_ID_PGM;
    io.SaveSettings().fileExtension = "pgm";
    io.SaveSettings().fileName = (m_dir.Path() / "scan.pgm").utf8string();

    ioPath chosen;
    ASSERT_EQ(io.Save(chosen), 0);

    // No scan.jpg exists, so the new extension alone gives a free name and no number is added.
    EXPECT_EQ(chosen, m_dir.Path() / "scan.jpg");
    EXPECT_EQ(io.GetSaveSettings().codecId, Conf::IFormatCodecVideo::CODEC_ID_MJPEG);
    // The session has taken over the JPEG codec, so a further save would not need to switch format
    // again.
    EXPECT_FALSE(io.IsFormatReadOnly());
}

// The project of a history: one flattened step, the carried shapes in z order, the others left.
TEST_F(DaxenSave, AProjectOpensAgainWithItsShapesInDepthOrder)
{
    AddPicture(72, 5);
    // Kept before the shapes are set, to compare with the picture of the reopened project.
    const SP<Proc::IDataVideo> picture = engine->GetVideoPure();
    const SP<TextInfo> back = TextInfo::Create(IToolsId::TEXT);
    back->GetRenderingType().SetText("back");
    back->SetZValue(1);
    const SP<ArrowInfo> front = ArrowInfo::Create(IToolsId::SHAPE_ARROW);
    front->SetZValue(2);
    // The arrow with z value 2 is set before the text with z value 1. An order by insertion would
    // put the arrow first, so finding the text first below proves the order by depth.
    engine->SetShape(ShapeInfo(*front), nullptr);
    engine->SetShape(ShapeInfo(*back), nullptr);
    engine->SetShape(ShapeInfo(*LassoInfo::Create(IToolsId::NONE)), nullptr);
    // The lasso counts as an active shape here, so finding two shapes in the project means that
    // the saving left it out, not that it was never set.
    ASSERT_EQ(engine->GetShapeActiveItemCount(ShapeType::ALL), 3u);
    io.SetSaved(false);

    SettingsSave request = Request("work.dxp", Quessa::FormatHelper::FORMAT_PROJECT);
    ASSERT_EQ(io.Save(request), 0);
    EXPECT_FALSE(io.IsSaved()) << "a project leaves the history's saved state";
    EXPECT_EQ(io.GetSaveSettings().codecId, Conf::IFormatCodecVideo::CODEC_ID_PNG)
        << "a project keeps the image's own target";

    IDaxen::Initializer initializer = MakeInitializer("p2");
    initializer.filePath = m_dir.Path() / "work.dxp";
    const SP<IDaxen> reopened = IDaxen::Create(initializer);
    EXPECT_EQ(reopened->GetCurrentIndex(), 0u) << "one flattened picture step";
    EXPECT_TRUE(SamePixels(*reopened->GetVideoPure(), *picture));
    const std::vector<ShapeInfo> shapes = reopened->GetShapeActiveItems(ShapeType::ALL);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->GetShapeType(), ShapeType::TEXT);
    EXPECT_EQ(shapes[1]->GetShapeType(), ShapeType::ARROW);
    EXPECT_EQ(reopened->GetShapeItemCount(ShapeType::LASSO), 0u);
}

TEST_F(DaxenSave, MasksAreSavedAsGreyMapsAndReadBackByteEqual)
{
    const SP<Proc::IDataVideo> mask = PatternFrame(PIX_FMT_GRAY8, WIDTH, HEIGHT, 1);
    // The mask enters the history as the selection of a step, and its box covers the whole picture
    // because the pattern does.
    engine->Add(SettingsCore(), engine->GetVideoPure(), mask, BoxInfo(0, WIDTH, 0, HEIGHT));
    const ioPath file = m_dir.Path() / "mask.pgm";

    // A null mask asks for the current selection, here the one just added; MaskFile below passes a
    // mask of its own instead.
    io.SaveMask(file, nullptr);

    // "P5" is the signature of a binary grey map. The format is uncompressed, so the pixels can be
    // required to come back unchanged.
    EXPECT_EQ(ReadText(file).substr(0, 2), "P5");
    const SP<Proc::IDataVideo> read = io.ReadMask(file);
    ASSERT_TRUE(read);
    EXPECT_TRUE(SamePixels(*read, *mask));
    EXPECT_TRUE(Actions().empty());
}

TEST_F(DaxenSave, MaskFileFailuresAreEventsOnly)
{
    const ioPath file = m_dir.Path() / "mask.pgm";
    // No step has a selection yet, so there is nothing to write for the null mask. The failure is
    // a SAVE_MASK event, and the call itself returns normally.
    io.SaveMask(file, nullptr);
    EXPECT_FALSE(file.exists()) << "no selection, no file";
    WriteText(file, "not an image");
    EXPECT_FALSE(io.ReadMask(file));
    // LoadMask reports an unreadable file with the same event as ReadMask, which accounts for the
    // second READ_MASK in the list.
    io.LoadMask(file);
    EXPECT_EQ(Actions(), (std::vector<std::string>{CoreAction::SAVE_MASK, CoreAction::READ_MASK,
                                                   CoreAction::READ_MASK}));
    // The failed load added no step, so there is still nothing to undo.
    EXPECT_FALSE(engine->IsUndoEnabled());
}

class DaxenLoadMask : public DaxenSave {
protected:
    DaxenLoadMask()
    {
        // Uses the member before, which is declared further down but initialised ahead of this
        // body. The box repeats the numbers the mask was built with.
        engine->Add(SettingsCore(), engine->GetVideoPure(), before, BoxInfo(2, 12, 3, 9));
        // A tool is chosen so that a test can find its id again in the painter settings of the
        // step that LoadMask adds.
        engine->SetCurrentTool(IToolsId::TEXT);
    }

    // Writes the given mask without touching the history, so the step that follows in a test comes
    // from LoadMask alone. A second call would replace the same file.
    ioPath MaskFile(const SP<Proc::IDataVideo>& mask)
    {
        const ioPath file = m_dir.Path() / "loaded.pgm";
        io.SaveMask(file, mask);
        return file;
    }

    const SP<Proc::IDataVideo> before = BoxMask(2, 12, 3, 9);
};

TEST_F(DaxenLoadMask, UndoBringsThePreviousSelectionBackWhole)
{
    // This box shares no pixel with the earlier one at columns 2 to 11 and rows 3 to 8, and its
    // value is 90 instead of 200. A load that merged the two would leave the old box visible.
    const SP<Proc::IDataVideo> loaded = BoxMask(20, 35, 15, 28, 90);
    io.LoadMask(MaskFile(loaded));

    EXPECT_TRUE(SamePixels(*engine->GetMask(CURRENT), *loaded))
        << "the old selection outside the new one's box is gone";
    const MaskInfo& info = engine->GetMaskInfo(CURRENT);
    ASSERT_TRUE(info.infoEx.painterSettings);
    EXPECT_EQ(info.infoEx.painterSettings->GetClassId(), "typePaintEmpty");
    // The cast is to a reference, so settings that are not an IToolsId throw std::bad_cast and
    // fail the test.
    EXPECT_EQ(dynamic_cast<const IToolsId&>(*info.infoEx.painterSettings).GetCurrentToolID(),
              IToolsId::TEXT);

    engine->Undo();
    EXPECT_TRUE(SamePixels(*engine->GetMask(CURRENT), *before));
}

TEST_F(DaxenLoadMask, AnEmptyFileClearsTheSelectionAsOneStep)
{
    io.LoadMask(MaskFile(BoxMask(0, 0, 0, 0)));

    const SP<Proc::IDataVideo> cleared = engine->GetMask(CURRENT);
    // A cleared selection may be stored as no mask or as a mask of zeros; both count as empty.
    EXPECT_TRUE(!cleared || SamePixels(*cleared, *BoxMask(0, 0, 0, 0)));
    // A single undo has to restore the old selection, which shows that clearing it took one step
    // and not several.
    engine->Undo();
    EXPECT_TRUE(SamePixels(*engine->GetMask(CURRENT), *before));
}

TEST_F(DaxenLoadMask, AMaskOfAnotherSizeIsRefusedWithoutAStep)
{
    const ioPath file = m_dir.Path() / "wide.pgm";
    // One column more than the picture has is enough to be refused, though the file itself is a
    // valid mask.
    io.SaveMask(file, FilledFrame(PIX_FMT_GRAY8, WIDTH + 1, HEIGHT, 50));
    // Both counters are read before the attempt, since a refusal must change neither the number of
    // steps nor the step the selection comes from.
    const unsigned steps = engine->GetCoreSize();
    const unsigned maskIndex = engine->GetCurrentMaskIndex();

    try {
        // A wrong size is thrown to the caller, unlike the unreadable file above, which is only an
        // event. The line after the call fails the test if nothing is thrown.
        io.LoadMask(file);
        ADD_FAILURE() << "a mask of another size was loaded";
    } catch (const DaxenException& error) {
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_MASK_SIZE);
    }
    EXPECT_EQ(engine->GetCoreSize(), steps);
    EXPECT_EQ(engine->GetCurrentMaskIndex(), maskIndex);
    EXPECT_TRUE(SamePixels(*engine->GetMask(CURRENT), *before));
}

} // namespace

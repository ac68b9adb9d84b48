// The frame files a saved session names: all on the disk once SaveSession returns, so that a
// session file never outlives its frames (a crash right after the save, or a second engine
// reading it while the first still runs); a frame that cannot be written fails only that save.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/FileSizeLimit.h"
#include "tests/Support/Frames.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/WaitFor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

using DaxenSessionFrames = EngineTest;

// The names of the frame files the text mentions.
std::set<std::string> FrameFileNames(const std::string& text)
{
    std::set<std::string> names;
    for (std::size_t end = text.find(".raw\""); end != std::string::npos;
         end = text.find(".raw\"", end + 1)) {
        const std::size_t begin = text.rfind('"', end) + 1;
        names.insert(text.substr(begin, end + 4 - begin));
    }
    return names;
}

TEST_F(DaxenSessionFrames, EveryFrameFileTheSessionNamesIsWrittenWhenSaveSessionReturns)
{
    SP<IDaxen> engine = Create();
    // Enough frames that a background writer would still be busy with some of them.
    constexpr int steps = 100;
    for (int step = 1; step < steps; ++step)
        engine->Add(SettingsCore(), PatternFrame(PIX_FMT_BGR24, 256, 256, step), nullptr,
                    MaskInfo());

    engine->GetIOEngine().SaveSession();

    const std::set<std::string> names = FrameFileNames(ReadText(SessionFile()));
    ASSERT_EQ(names.size(), std::size_t(steps));
    for (const std::string& name : names) {
        const ioPath file = m_tempDir + name;
        EXPECT_TRUE(file.exists()) << name;
        // No file is shorter than the pixels of the smallest frame, the opened picture.
        if (file.exists()) {
            EXPECT_GE(std::filesystem::file_size(file.path()), std::uintmax_t(WIDTH * HEIGHT * 3))
                << name;
        }
    }
    EXPECT_TRUE(core.ThrowEvents().empty());

    // The next engine on the id reads the session whole.
    const SP<Proc::IDataVideo> saved = engine->GetVideoPure();
    engine = nullptr;
    const SP<IDaxen> resumed = Create();
    EXPECT_EQ(resumed->GetCurrentIndex(), unsigned(steps - 1));
    EXPECT_TRUE(SamePixels(*resumed->GetVideoPure(), *saved));
}

// A session save writes the history's frames first; a frame that cannot be written fails that
// save alone: the host hears "SAVE" with the picture's parameters, the previous session file
// stays, and the engine goes on (the frame is still in memory).
TEST_F(DaxenSessionFrames, AFrameThatCannotBeWrittenFailsOnlyThatSave)
{
    const SP<IDaxen> engine = Create();
    WriteText(SessionFile(), "the previous session");

    {
        // Not even a frame file fits.
        const FileSizeLimit full(64);
        engine->GetIOEngine().SaveSession();
    }

    const auto thrown = core.ThrowEvents();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown.front().action, "SAVE");
    EXPECT_EQ(thrown.front().thread, std::this_thread::get_id());
    EXPECT_FALSE(thrown.front().params.empty());
    EXPECT_TRUE(thrown.front().exception);
    EXPECT_EQ(ReadText(SessionFile()), "the previous session");

    // Not fatal: the picture is whole, and once there is room the next save succeeds.
    EXPECT_TRUE(engine->GetVideoPure());
    engine->GetIOEngine().SaveSession();
    EXPECT_EQ(core.ThrowEvents().size(), 1u);
    EXPECT_NE(ReadText(SessionFile()), "the previous session");
}

// A frame file is never written over an existing file: a name the host's generator gives that is
// taken (by another session's frame, by a directory) is drawn again.
TEST_F(DaxenSessionFrames, ANameThatIsTakenIsDrawnAgain)
{
    // What a host's counter that starts anew in each process would give next.
    WriteText(m_tempDir + "f1.raw", "another session's frame");
    std::filesystem::create_directories((m_tempDir + "f2.raw").path());
    SP<IDaxen> engine = Create();
    engine->Add(SettingsCore(), PatternFrame(PIX_FMT_BGR24, WIDTH, HEIGHT, 1), nullptr, MaskInfo());

    engine->GetIOEngine().SaveSession();

    EXPECT_TRUE(core.ThrowEvents().empty());
    EXPECT_EQ(ReadText(m_tempDir + "f1.raw"), "another session's frame");
    EXPECT_TRUE(std::filesystem::is_directory((m_tempDir + "f2.raw").path()));
    const std::set<std::string> names = FrameFileNames(ReadText(SessionFile()));
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(names.count("f1.raw") + names.count("f2.raw"), 0u);
    const SP<Proc::IDataVideo> saved = engine->GetVideoPure();
    engine = nullptr;
    const SP<IDaxen> resumed = Create();
    EXPECT_EQ(resumed->GetCurrentIndex(), 1u);
    EXPECT_TRUE(SamePixels(*resumed->GetVideoPure(), *saved));
}

// Background writes under memory pressure that keep failing (the temporary directory is gone)
// are reported once, and undo and redo do not queue them again: only a commit tries again.
TEST_F(DaxenSessionFrames, FailingBackgroundWritesAreReportedOnceAndRetriedOnlyOnACommit)
{
    const LogCapture log("", google::GLOG_INFO);
    const auto swaps = [&log] {
        std::size_t started = 0;
        for (const std::string& line : log.Lines())
            started += line == "Swap started" ? 1 : 0;
        return started;
    };
    const auto workerSaves = [this] {
        std::size_t count = 0;
        for (const auto& thrown : core.ThrowEvents())
            count += thrown.action == "SAVE" && thrown.thread != std::this_thread::get_id();
        return count;
    };
    const SP<IDaxen> engine = Create();
    // One 16 MiB frame in every step: the history counts it once a step, and reaches its 250 MiB
    // at the sixteenth.
    const SP<Proc::IDataVideo> large = FilledFrame(PIX_FMT_BGRA, 2048, 2048, 7);
    for (int step = 0; step < 15; ++step)
        engine->Add(SettingsCore(), large, nullptr, MaskInfo());
    ASSERT_EQ(swaps(), 0u);
    std::filesystem::remove_all(m_tempDir.path());
    engine->Add(SettingsCore(), large, nullptr, MaskInfo());
    ASSERT_TRUE(WaitFor([&] { return workerSaves() == 1; }));

    for (int move = 0; move < 10; ++move)
        engine->Undo();
    for (int move = 0; move < 10; ++move)
        engine->Redo();
    // The session save waits for every queued write, then fails on its own, on this thread.
    engine->GetIOEngine().SaveSession();
    EXPECT_EQ(core.Actions().size(), 2u);
    EXPECT_EQ(workerSaves(), 1u);
    EXPECT_EQ(swaps(), 1u) << "undo and redo queued the writes again";

    // A commit tries again; the run of failures is not reported twice.
    engine->Add(SettingsCore(), large, nullptr, MaskInfo());
    EXPECT_TRUE(WaitFor([&] { return swaps() == 2; }));
    engine->GetIOEngine().SaveSession();
    EXPECT_EQ(workerSaves(), 1u);
    EXPECT_TRUE(engine->GetVideoPure());
}

} // namespace

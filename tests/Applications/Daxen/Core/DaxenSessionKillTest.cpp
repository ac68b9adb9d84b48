// A kill at any moment leaves either the previous or the new session whole. A host process (the
// session editor) edits and saves its session in a loop and is killed with SIGKILL at varying
// moments: while it starts, while it saves, between saves. After each kill the session is resumed
// as a restarted host would: it must resume at a step that was being saved, never a fresh start,
// with every frame whole, and once the next save is done the directory holds no file that no
// session names. Every process names its frame files with a counter that starts anew, so each one
// draws the names of the files the one before left.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Processes/SessionEditorPattern.h"
#include "tests/Support/Frames.h"
#include "tests/Support/SessionEditorProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

constexpr int ROUNDS = 9;
// Generous for a sanitizer build on a busy machine; a hang fails the test instead of the suite.
constexpr std::chrono::seconds LINE_DEADLINE{60};

// The current step of a session and the tag of its frame.
using State = std::pair<unsigned, long>;

// Whether frame, as the engine renders it (in its display format), is the editor's frame of tag.
bool IsPatternOf(const Proc::IDataVideo& frame, int tag)
{
    const SP<Proc::IDataVideo> pattern = SessionEditorPattern(tag);
    if (frame.GetPixelFormat() == pattern->GetPixelFormat())
        return SamePixels(frame, *pattern);
    // ARGB holds the bytes of BGRA in the opposite order.
    if (frame.GetPixelFormat() != PIX_FMT_ARGB || frame.GetFrameInfo() != pattern->GetFrameInfo())
        return false;
    const Proc::ConstPlaneView got = frame.GetPlane(0);
    const Proc::ConstPlaneView want = static_cast<const Proc::IDataVideo&>(*pattern).GetPlane(0);
    for (int row = 0; row < want.GetRows(); ++row)
        for (std::int64_t x = 0; x < want.GetRowBytes(); ++x)
            if (got.GetOffsetPtr(0, row)[x] != want.GetOffsetPtr(0, row)[(x & ~3) + 3 - (x & 3)])
                return false;
    return true;
}

// "saving 4 30012" as the word and the state.
bool Parse(const std::string& line, std::string& word, State& state)
{
    std::istringstream in(line);
    return static_cast<bool>(in >> word >> state.first >> state.second);
}

class DaxenSessionKill : public EngineTest {
protected:
    // What a restarted host gives: a counter of frame names that starts anew.
    IDaxen::Initializer Restarted() const
    {
        IDaxen::Initializer initializer = MakeInitializer();
        auto counter = std::make_shared<int>(0);
        initializer.frameNameGenerator = [counter] {
            return "f" + std::to_string(++*counter) + ".raw";
        };
        return initializer;
    }

    static State StateOf(const IDaxen& engine)
    {
        const unsigned step = engine.GetCurrentIndex();
        return {step, static_cast<long>(engine.GetSettings(step).passThrough.resolution)};
    }

    // Every step but the opened picture holds the frame of its tag; the walk ends where it began.
    void ExpectEveryFrameWhole(IDaxen& engine)
    {
        const unsigned current = engine.GetCurrentIndex();
        for (unsigned step = current; step >= 1; --step) {
            ASSERT_EQ(engine.GetCurrentIndex(), step);
            const int tag = static_cast<int>(engine.GetSettings(step).passThrough.resolution);
            const SP<Proc::IDataVideo> frame = engine.GetVideoPure();
            ASSERT_TRUE(frame) << "step " << step;
            EXPECT_TRUE(IsPatternOf(*frame, tag)) << "step " << step << ", tag " << tag;
            if (step > 1)
                engine.Undo();
        }
        while (engine.GetCurrentIndex() < current)
            engine.Redo();
    }

    // Once a save is done, every file is the session's: its file, its record and its frames.
    void ExpectOnlySessionFiles() const
    {
        // With the lock of the engine that is still open.
        std::set<std::string> allowed = {"s1.json", "s1.frames", "s1.lock"};
        for (const std::string& name : NamedFrameFiles(SessionFile()))
            allowed.insert(name);
        for (const std::string& name : Listing(m_tempDir))
            EXPECT_EQ(allowed.count(name), 1u) << name << " is named by no session";
    }
};

TEST_F(DaxenSessionKill, EveryRoundResumesAtASavedStepWhereverTheKillFell)
{
    std::set<State> accepted;
    {
        const SP<IDaxen> engine = Create(Restarted());
        for (const int tag : {1, 2}) {
            SettingsCore settings;
            settings.passThrough.resolution = tag;
            engine->Add(settings, SessionEditorPattern(tag), nullptr, MaskInfo());
        }
        engine->GetIOEngine().SaveSession();
        accepted.insert(StateOf(*engine));
    }
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const ioPath log = m_dir.Path() / ("editor-" + std::to_string(round) + ".log");
        {
            SessionEditorProcess editor({DAXEN_SESSION_EDITOR, m_tempDir.utf8string(),
                                         m_image.utf8string(), "s1", std::to_string(round + 1)},
                                        log);
            ASSERT_TRUE(editor.Started());
            std::string line;
            std::string word;
            State state;
            ASSERT_TRUE(editor.ReadLine(line, LINE_DEADLINE)) << ReadText(log);
            ASSERT_TRUE(Parse(line, word, state) && word == "ready") << line;
            // The editor resumed what was saved last.
            EXPECT_EQ(accepted.count(state), 1u) << line;
            // Where the kill falls: while it starts, inside a save, or between saves, a little
            // later each round.
            const int mode = round % 3;
            const int saves = 1 + round / 3;
            for (int seen = 0; mode != 0 && seen < saves;) {
                ASSERT_TRUE(editor.ReadLine(line, LINE_DEADLINE)) << ReadText(log);
                ASSERT_TRUE(Parse(line, word, state)) << line;
                if (word == "saving")
                    accepted.insert(state);
                if (word == (mode == 1 ? "saving" : "saved"))
                    ++seen;
            }
            // Inside a save, either at once (the frames are being written) or a little later.
            const bool atOnce = mode == 1 && round % 2 == 1;
            std::this_thread::sleep_for(std::chrono::microseconds(atOnce ? 0 : 300 * round));
            editor.Kill();
            // What it announced before it died may have been saved too.
            while (editor.ReadLine(line, std::chrono::milliseconds(0)))
                if (Parse(line, word, state) && word == "saving")
                    accepted.insert(state);
        }

        // A host that starts again resumes what was saved, whole.
        const SP<IDaxen> engine = Create(Restarted());
        ASSERT_TRUE(engine->IsUndoEnabled()) << "a fresh start";
        const State resumed = StateOf(*engine);
        EXPECT_EQ(accepted.count(resumed), 1u)
            << "step " << resumed.first << " with tag " << resumed.second;
        ExpectEveryFrameWhole(*engine);
        engine->GetIOEngine().SaveSession();
        EXPECT_TRUE(core.ThrowEvents().empty());
        ExpectOnlySessionFiles();
        accepted = {StateOf(*engine)};
    }
}

} // namespace

// The frame files of a session through the host's interfaces: a file the last saved session
// names stays on the disk until a newer session that no longer names it has taken its place,
// whatever drops its step meanwhile (an undo and a new step, a replaced step, a reset, a frame
// that cannot be read, the release of the engine); the files of a session id that no session
// names go with the next save; the files of other session ids and of the host stay.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/ResetSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/FileSizeLimit.h"
#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

constexpr unsigned CURRENT = 0xFFFFFFFF;

class DaxenSessionFiles : public EngineTest {
protected:
    void AddStep(IDaxen& engine, int seed)
    {
        engine.Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, seed), nullptr,
                   MaskInfo());
    }

    // What a saved session holds: its frame files with their bytes, its current step and
    // picture.
    struct Saved {
        std::map<std::string, std::string> files;
        unsigned index = 0;
        SP<Proc::IDataVideo> picture;
    };

    Saved Save(IDaxen& engine, const std::string& sessionId = "s1")
    {
        engine.GetIOEngine().SaveSession();
        Saved saved;
        for (const std::string& name : NamedFrameFiles(SessionFile(sessionId)))
            saved.files[name] = ReadText(m_tempDir / name);
        saved.index = engine.GetCurrentIndex();
        saved.picture = engine.GetVideoPure();
        return saved;
    }

    // Every file the session names is on the disk with the bytes it was saved with.
    void ExpectWhole(const Saved& saved) const
    {
        ASSERT_FALSE(saved.files.empty());
        for (const auto& file : saved.files) {
            const ioPath path = m_tempDir / file.first;
            if (!path.exists()) {
                ADD_FAILURE() << file.first << " was removed";
                continue;
            }
            EXPECT_TRUE(ReadText(path) == file.second) << file.first << " was changed";
        }
    }

    // A new engine on the session id resumes the saved step with the saved picture. It opens a
    // copy of the directory as it is now, as a host restarted after a crash finds it: the engine
    // that may still hold the id is the one that crashed.
    void ExpectResumes(const Saved& saved, const std::string& sessionId = "s1")
    {
        const ioPath copy =
            ioPath(m_dir.Path().utf8string() + "/resumed-" + std::to_string(++m_resumes) + "/");
        std::filesystem::copy(m_tempDir.path(), copy.path());
        IDaxen::Initializer initializer = MakeInitializer(sessionId);
        initializer.tempDir = copy;
        RecordingCoreHandler events;
        const SP<IDaxen> resumed = IDaxen::Create(initializer);
        resumed->GetEventHandlerRegistrator().RegisterCoreEventHandler(&events);
        EXPECT_EQ(resumed->GetCurrentIndex(), saved.index);
        const SP<Proc::IDataVideo> picture = resumed->GetVideoPure();
        ASSERT_TRUE(picture);
        EXPECT_TRUE(SamePixels(*picture, *saved.picture));
        EXPECT_TRUE(events.ThrowEvents().empty());
    }

    int m_resumes = 0;

    // The ".raw" files of the temporary directory.
    std::set<std::string> RawFiles() const
    {
        std::set<std::string> names;
        for (const std::string& name : Listing(m_tempDir))
            if (ioPath(name).extension() == ".raw")
                names.insert(name);
        return names;
    }
};

TEST_F(DaxenSessionFiles, FilesTheSavedSessionNamesOutliveEveryWayOfDroppingTheirSteps)
{
    struct Case {
        const char* name;
        std::function<void(IDaxen&)> drop;
    };
    const Case cases[] = {
        {"two undos and a new step",
         [this](IDaxen& engine) {
             engine.Undo();
             engine.Undo();
             AddStep(engine, 9);
         }},
        {"the current step replaced",
         [this](IDaxen& engine) {
             engine.Set(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 9), nullptr,
                        MaskInfo());
         }},
        {"an undo and a reset to the first step",
         [](IDaxen& engine) {
             engine.Undo();
             ResetSettings reset;
             reset.index = 0;
             engine.Reset(reset);
         }},
    };
    // One directory for all cases: no case may touch the files of another case's session.
    std::vector<std::pair<std::string, Saved>> sessions;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sessionId = "s" + std::to_string(sessions.size() + 1);
        Saved saved;
        {
            const SP<IDaxen> engine = Create(MakeInitializer(sessionId));
            for (int seed = 1; seed <= 3; ++seed)
                AddStep(*engine, seed);
            saved = Save(*engine, sessionId);

            c.drop(*engine);

            ExpectWhole(saved);
            // A crash now: the next engine resumes what was saved.
            ExpectResumes(saved, sessionId);
        }
        // Nor does the release of the engine touch them.
        ExpectWhole(saved);
        ExpectResumes(saved, sessionId);
        sessions.emplace_back(sessionId, saved);
        for (const auto& session : sessions) {
            SCOPED_TRACE(session.first);
            ExpectWhole(session.second);
        }
    }
}

TEST_F(DaxenSessionFiles, ASaveTakesAwayTheFilesOfItsIdThatNoSessionNamesAndNothingElse)
{
    // Another session in the same directory, and files of the host's own.
    Saved other;
    {
        const SP<IDaxen> engine = Create(MakeInitializer("other"));
        AddStep(*engine, 7);
        other = Save(*engine, "other");
    }
    WriteText(m_tempDir / "notes.txt", "the host's notes");
    WriteText(m_tempDir / "host.raw", "a raw file of the host's");
    {
        const SP<IDaxen> engine = Create();
        for (int seed = 1; seed <= 4; ++seed)
            AddStep(*engine, seed);
        Save(*engine);
    }
    const std::vector<std::string> first = NamedFrameFiles(SessionFile());

    // Resumed: the last two steps of the first session go, and a new one comes.
    const SP<IDaxen> engine = Create();
    engine->Undo();
    engine->Undo();
    AddStep(*engine, 8);
    const Saved second = Save(*engine);

    ExpectWhole(second);
    ExpectWhole(other);
    std::set<std::string> named;
    for (const auto& file : second.files)
        named.insert(file.first);
    for (const auto& file : other.files)
        named.insert(file.first);
    named.insert("host.raw");
    EXPECT_EQ(RawFiles(), named);
    // The first session's files that the second names stayed, the others went.
    for (const std::string& name : first)
        EXPECT_EQ((m_tempDir / name).exists(), second.files.count(name) == 1) << name;
    EXPECT_EQ(ReadText(m_tempDir / "notes.txt"), "the host's notes");
    EXPECT_EQ(ReadText(m_tempDir / "host.raw"), "a raw file of the host's");
    EXPECT_TRUE(core.ThrowEvents().empty());
}

// Frames written after the last save by a save that failed afterwards are this session's own
// and no session names them: the release of the engine takes them away.
TEST_F(DaxenSessionFiles, TheReleaseAfterASaveTakesAwayTheFramesNoSessionNames)
{
    Saved saved;
    {
        const SP<IDaxen> engine = Create();
        AddStep(*engine, 1);
        saved = Save(*engine);
        const std::set<std::string> before = RawFiles();
        const std::size_t sessionBytes = ReadText(SessionFile()).size();
        // Room for a frame file, not for the session text.
        constexpr std::size_t limit = 5500;
        ASSERT_GT(sessionBytes, limit);
        AddStep(*engine, 2);
        AddStep(*engine, 3);
        {
            const FileSizeLimit full(limit);
            engine->GetIOEngine().SaveSession();
        }
        ASSERT_EQ(core.Actions(), std::vector<std::string>{"SAVE"});
        ASSERT_EQ(RawFiles().size(), before.size() + 2) << "the new frames were written";
    }
    std::set<std::string> named;
    for (const auto& file : saved.files)
        named.insert(file.first);
    EXPECT_EQ(RawFiles(), named);
    ExpectWhole(saved);
    ExpectResumes(saved);
}

// One frame file that cannot be read stops the editing state; what the engine leaves is the
// session saved before, whole: the host releases the engine and resumes it.
TEST_F(DaxenSessionFiles, AFrameThatCannotBeReadLeavesTheLastSavedSessionWhole)
{
    Saved saved;
    std::string description;
    {
        const SP<IDaxen> engine = Create();
        for (int seed = 1; seed <= 3; ++seed)
            AddStep(*engine, seed);
        saved = Save(*engine);
        const std::string stepOne = NamedFrameFiles(SessionFile())[1];
        const ioPath away = m_dir.Path() / "away.raw";
        std::filesystem::rename((m_tempDir / stepOne).path(), away.path());

        engine->Undo();
        engine->Undo();
        EXPECT_FALSE(engine->GetVideoPure());

        const auto thrown = core.ThrowEvents();
        ASSERT_EQ(thrown.size(), 1u);
        EXPECT_EQ(thrown[0].action, "FATAL_ERROR");
        description = thrown[0].description;
        // The host puts the file back before it releases the engine.
        std::filesystem::rename(away.path(), (m_tempDir / stepOne).path());
        EXPECT_NE(description.find(stepOne), std::string::npos) << description;
    }
    // The fatal event tells which frame, of which step, could not be read, and why.
    EXPECT_NE(description.find("step 1"), std::string::npos) << description;
    EXPECT_NE(description.find("it does not exist"), std::string::npos) << description;
    ExpectWhole(saved);
    ExpectResumes(saved);
}

// Before a session file takes its place, every frame it names is on the disk: one that is
// neither there nor in memory fails that save, and the previous session file stays.
TEST_F(DaxenSessionFiles, FramesGoneFromTheDirectoryFailTheSaveAndThePreviousSessionStays)
{
    struct Case {
        const char* name;
        bool sessionFileToo;
    };
    for (const Case& c :
         {Case{"the frame files removed", false}, Case{"the directory emptied", true}}) {
        SCOPED_TRACE(c.name);
        SessionFile().remove();
        RecordingCoreHandler events;
        const SP<IDaxen> engine = IDaxen::Create(MakeInitializer());
        engine->GetEventHandlerRegistrator().RegisterCoreEventHandler(&events);
        for (int seed = 1; seed <= 3; ++seed)
            AddStep(*engine, seed);
        Save(*engine);
        const std::string previous = ReadText(SessionFile());
        AddStep(*engine, 4);
        for (const std::string& name : RawFiles())
            (m_tempDir / name).remove();
        if (c.sessionFileToo)
            SessionFile().remove();

        engine->GetIOEngine().SaveSession();

        const auto thrown = events.ThrowEvents();
        ASSERT_EQ(thrown.size(), 1u);
        EXPECT_EQ(thrown[0].action, "SAVE");
        EXPECT_NE(thrown[0].description.find(".raw"), std::string::npos) << thrown[0].description;
        EXPECT_EQ(SessionFile().exists(), !c.sessionFileToo);
        if (!c.sessionFileToo) {
            EXPECT_EQ(ReadText(SessionFile()), previous);
        }
        // The picture in memory is whole: the engine goes on.
        EXPECT_TRUE(engine->GetVideoPure());
    }
}

// A frame whose file went away while the frame is in memory is written again under a new name,
// and the save succeeds.
TEST_F(DaxenSessionFiles, AFrameInMemoryWhoseFileWentAwayIsWrittenAgain)
{
    const SP<IDaxen> engine = Create();
    for (int seed = 1; seed <= 3; ++seed)
        AddStep(*engine, seed);
    Save(*engine);
    // Read back into memory, then its file is gone.
    engine->Undo();
    ASSERT_TRUE(engine->GetVideoPure());
    const std::string stepTwo = NamedFrameFiles(SessionFile())[2];
    (m_tempDir / stepTwo).remove();

    const Saved saved = Save(*engine);

    EXPECT_TRUE(core.ThrowEvents().empty());
    EXPECT_EQ(saved.files.count(stepTwo), 0u);
    ExpectWhole(saved);
    ExpectResumes(saved);
}

} // namespace

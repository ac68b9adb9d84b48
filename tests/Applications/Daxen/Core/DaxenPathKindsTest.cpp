// Files that are not files: every command that opens a file by name (the picture, a project, the
// session file, its record and lock, a frame file, masks, saved images) meets a FIFO, a
// directory, a device, a socket or a loop of links. None may wait on it: each refuses it at once
// and says what the path is, and a session file that is none is one that cannot be resumed.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/Bounded.h"
#include "tests/Support/Frames.h"
#include "tests/Support/PathKinds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

bool IsThere(const ioPath& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path.path(), error).type() !=
           std::filesystem::file_type::not_found;
}

bool IsRegular(const ioPath& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path.path(), error).type() ==
           std::filesystem::file_type::regular;
}

class DaxenPathKinds : public EngineTest {
protected:
    // One case: its session id, and the path of the kind that the command meets.
    struct Place {
        std::string sessionId;
        ioPath path;
    };

    void AddStep(IDaxen& engine, int seed)
    {
        engine.Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, seed), nullptr,
                   MaskInfo());
    }

    // The description of the refusal of IDaxen::Create, which the statistics handler hears once
    // as "OPEN" too; empty when the engine was made.
    std::string Refusal(const IDaxen::Initializer& initializer)
    {
        const std::size_t before = statistics.Events().size();
        try {
            IDaxen::Create(initializer);
        } catch (const DaxenException& error) {
            const auto events = statistics.Events();
            EXPECT_EQ(events.size(), before + 1);
            if (events.size() == before + 1) {
                EXPECT_EQ(events.back().name, "OPEN");
            }
            return error.GetDescription();
        }
        return std::string();
    }

    // The one event that the command reported, under action.
    std::string Reported(const std::string& action)
    {
        const auto thrown = core.ThrowEvents();
        EXPECT_EQ(thrown.size(), 1u);
        if (thrown.empty())
            return std::string();
        EXPECT_EQ(thrown[0].action, action);
        return thrown[0].description;
    }

    std::vector<std::string> SetAside(const std::string& sessionId) const
    {
        std::vector<std::string> names;
        for (const std::string& name : Listing(m_tempDir))
            if (name.rfind(sessionId + ".json.unresumable-", 0) == 0)
                names.push_back(name);
        return names;
    }
};

TEST_F(DaxenPathKinds, EveryOpenRefusesAtOnceWhatIsNoFile)
{
    struct Command {
        const char* name;
        // Where the command meets the path; null when the command makes the kind itself.
        std::function<ioPath(const std::string& sessionId, const ioPath& own)> where;
        // Runs the command on a path of the kind; answers the text of its refusal.
        std::function<std::string(const Place&, const PathKindCase&)> run;
        // Whether it refuses the path (else it takes it as no session).
        bool refuses = true;
    };
    const auto own = [](const std::string& extension) {
        return [extension](const std::string&, const ioPath& base) { return base + extension; };
    };
    const auto inSession = [this](const std::string& extension) {
        return [this, extension](const std::string& id, const ioPath&) {
            return m_tempDir + (id + extension);
        };
    };
    const Command commands[] = {
        {"IDaxen::Create on the picture", own(".png"),
         [this](const Place& place, const PathKindCase&) {
             IDaxen::Initializer initializer = MakeInitializer(place.sessionId);
             initializer.filePath = place.path;
             return Refusal(initializer);
         }},
        {"IDaxen::Create on a project", own(".dxp"),
         [this](const Place& place, const PathKindCase&) {
             IDaxen::Initializer initializer = MakeInitializer(place.sessionId);
             initializer.filePath = place.path;
             return Refusal(initializer);
         }},
        {"IDaxen::Create beside the session's lock", inSession(".lock"),
         [this](const Place& place, const PathKindCase&) {
             return Refusal(MakeInitializer(place.sessionId));
         }},
        {"IDaxen::Create beside the session file", inSession(".json"),
         [this](const Place& place, const PathKindCase&) {
             {
                 const SP<IDaxen> engine = Create(MakeInitializer(place.sessionId));
                 EXPECT_FALSE(engine->IsUndoEnabled()) << "a new session of the picture";
                 // Set aside whole, as a session that cannot be resumed is.
                 EXPECT_FALSE(IsThere(place.path));
                 EXPECT_EQ(SetAside(place.sessionId).size(), 1u);
                 AddStep(*engine, 1);
                 engine->GetIOEngine().SaveSession();
                 EXPECT_TRUE(IsRegular(place.path));
             }
             EXPECT_EQ(Create(MakeInitializer(place.sessionId))->GetCurrentIndex(), 1u);
             EXPECT_TRUE(core.ThrowEvents().empty());
             return std::string();
         },
         false},
        {"IDaxen::Create beside the record of frame files", inSession(".frames"),
         [this](const Place& place, const PathKindCase&) {
             {
                 const SP<IDaxen> engine = Create(MakeInitializer(place.sessionId));
                 AddStep(*engine, 1);
                 engine->GetIOEngine().SaveSession();
             }
             EXPECT_EQ(Create(MakeInitializer(place.sessionId))->GetCurrentIndex(), 1u);
             EXPECT_TRUE(core.ThrowEvents().empty());
             return std::string();
         },
         false},
        {"a frame file of the history", nullptr,
         [this](const Place& place, const PathKindCase& kind) {
             const SP<IDaxen> engine = Create(MakeInitializer(place.sessionId));
             for (int seed = 1; seed <= 3; ++seed)
                 AddStep(*engine, seed);
             engine->GetIOEngine().SaveSession();
             // The frame of step 1, which the session wrote, is read again by the undo to it.
             const ioPath frame = m_tempDir / NamedFrameFiles(SessionFile(place.sessionId))[1];
             std::filesystem::remove(frame.path());
             EXPECT_TRUE(kind.make(frame));
             engine->Undo();
             engine->Undo();
             EXPECT_FALSE(engine->GetVideoPure());
             return Reported("FATAL_ERROR");
         }},
        {"ReadMask", own(".pgm"),
         [this](const Place& place, const PathKindCase&) {
             const SP<IDaxen> engine = Create(MakeInitializer(place.sessionId));
             EXPECT_FALSE(engine->GetIOEngine().ReadMask(place.path));
             return Reported("READ_MASK");
         }},
        {"LoadMask", own(".pgm"),
         [this](const Place& place, const PathKindCase&) {
             const SP<IDaxen> engine = Create(MakeInitializer(place.sessionId));
             engine->GetIOEngine().LoadMask(place.path);
             EXPECT_FALSE(engine->IsUndoEnabled()) << "no mask step";
             return Reported("READ_MASK");
         }},
        {"SaveMask", own(".pgm"),
         [this](const Place& place, const PathKindCase&) {
             const SP<IDaxen> engine = Create(MakeInitializer(place.sessionId));
             engine->GetIOEngine().SaveMask(place.path,
                                            PatternFrame(PIX_FMT_GRAY8, WIDTH, HEIGHT, 1));
             return Reported("SAVE_MASK");
         }},
        {"Save of an image", own(".png"),
         [this](const Place& place, const PathKindCase&) {
             const SP<IDaxen> engine = Create(MakeInitializer(place.sessionId));
             SettingsSave request;
             request.fileName = place.path.utf8string();
             request.fileExtension = "png";
             request.codecId = Conf::IFormatCodecVideo::CODEC_ID_PNG;
             EXPECT_EQ(engine->GetIOEngine().Save(request), 2);
             return Reported("SAVE");
         }},
    };
    int count = 0;
    for (const PathKindCase& kind : NotRegularFileKinds()) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(command.name) + ", " + kind.name);
            const std::string id = "s" + std::to_string(++count);
            const Place place{id, command.where ? command.where(id, m_dir.Path() / id) : ioPath()};
            if (command.where) {
                ASSERT_TRUE(kind.make(place.path));
            }
            core.Clear();
            std::string said;
            FinishesWithin(command.name, [&] { said = command.run(place, kind); });
            if (command.refuses) {
                EXPECT_NE(said.find(kind.words), std::string::npos) << said;
            }
        }
    }
}

} // namespace

// One live engine per session id: a second engine on an id that another one holds, in this
// process or in another, is refused before it looks at any file of the session, and the id is
// free again once its holder is released or its process is killed.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/Frames.h"
#include "tests/Support/Gate.h"
#include "tests/Support/SessionEditorProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

constexpr char HELD[] = "it is open in another engine";
// Generous for a sanitizer build on a busy machine.
constexpr std::chrono::seconds LINE_DEADLINE{60};

class DaxenSessionLock : public EngineTest {
protected:
    void AddStep(IDaxen& engine, int seed)
    {
        engine.Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, seed), nullptr,
                   MaskInfo());
    }

    // The description of the refusal of an engine on initializer; empty when it was made.
    static std::string Refusal(const IDaxen::Initializer& initializer)
    {
        try {
            IDaxen::Create(initializer);
        } catch (const DaxenException& error) {
            return error.GetDescription();
        }
        return std::string();
    }

    std::size_t OpenEvents() const
    {
        std::size_t count = 0;
        for (const auto& event : statistics.Events())
            count += event.name == "OPEN" ? 1 : 0;
        return count;
    }

    // Every entry of the temporary directory with its size, change time and bytes.
    std::map<std::string, std::tuple<long long, long long, std::string>> Snapshot() const
    {
        std::map<std::string, std::tuple<long long, long long, std::string>> entries;
        for (const std::string& name : Listing(m_tempDir)) {
            struct stat info;
            const ioPath path = m_tempDir / name;
            ::lstat(path.path().c_str(), &info);
            entries[name] = {static_cast<long long>(info.st_size),
                             static_cast<long long>(info.st_mtim.tv_sec) * 1000000000 +
                                 info.st_mtim.tv_nsec,
                             ReadText(path)};
        }
        return entries;
    }

    std::vector<std::string> EditorArguments(int seed) const
    {
        return {DAXEN_SESSION_EDITOR, m_tempDir.utf8string(), m_image.utf8string(), "s1",
                std::to_string(seed)};
    }
};

TEST_F(DaxenSessionLock, AHeldIdRefusesAnotherEngineWhichTouchesNoFileOfIt)
{
    const ioPath linkedDir = m_dir.Path() / "linked";
    std::filesystem::create_directory_symlink(m_tempDir.path(), linkedDir.path());
    SP<Proc::IDataVideo> saved;
    {
        SP<IDaxen> holder = Create();
        for (int seed = 1; seed <= 3; ++seed)
            AddStep(*holder, seed);
        holder->GetIOEngine().SaveSession();
        holder->Undo();
        const auto before = Snapshot();

        struct Way {
            const char* name;
            ioPath tempDir;
        };
        const Way ways[] = {
            {"the same directory", m_tempDir},
            {"the directory through a dot", m_tempDir + "./"},
            {"the directory through a link", ioPath(linkedDir.utf8string() + "/")},
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            IDaxen::Initializer initializer = MakeInitializer();
            initializer.tempDir = way.tempDir;
            const std::size_t opens = OpenEvents();
            const std::string refusal = Refusal(initializer);
            EXPECT_NE(refusal.find(HELD), std::string::npos) << refusal;
            EXPECT_NE(refusal.find("'s1'"), std::string::npos) << refusal;
            EXPECT_EQ(OpenEvents(), opens + 1);
            EXPECT_EQ(Snapshot(), before);
        }
        // Another id of the same directory is free.
        EXPECT_TRUE(Refusal(MakeInitializer("s2")).empty());

        // The holder goes on as if nothing had happened.
        holder->Redo();
        AddStep(*holder, 4);
        holder->GetIOEngine().SaveSession();
        EXPECT_TRUE(core.ThrowEvents().empty());
        EXPECT_EQ(holder->GetCurrentIndex(), 4u);
        saved = holder->GetVideoPure();
    }
    // Released, the holder leaves the id to the next engine, which resumes its session.
    const SP<IDaxen> next = Create();
    EXPECT_EQ(next->GetCurrentIndex(), 4u);
    EXPECT_TRUE(SamePixels(*next->GetVideoPure(), *saved));
}

TEST_F(DaxenSessionLock, OfTwoHostThreadsCreatingAtOnceOneHoldsTheId)
{
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        Gate start;
        SP<IDaxen> made[2];
        std::string refused[2];
        std::vector<std::thread> hosts;
        for (int host = 0; host < 2; ++host)
            hosts.emplace_back([&, host] {
                start.Pass();
                try {
                    made[host] = IDaxen::Create(MakeInitializer());
                } catch (const DaxenException& error) {
                    refused[host] = error.GetDescription();
                }
            });
        ASSERT_TRUE(start.WaitForArrivals(2));
        start.Open();
        for (std::thread& host : hosts)
            host.join();
        EXPECT_EQ(static_cast<bool>(made[0]) + static_cast<bool>(made[1]), 1);
        for (int host = 0; host < 2; ++host)
            if (!made[host]) {
                EXPECT_NE(refused[host].find(HELD), std::string::npos) << refused[host];
            }
    }
}

TEST_F(DaxenSessionLock, AnIdHeldByAnotherProcessIsFreeOnceItsHolderIsKilled)
{
    const ioPath log = m_dir.Path() / "editor.log";
    {
        SessionEditorProcess editor(EditorArguments(1), log);
        ASSERT_TRUE(editor.Started());
        std::string line;
        // Started and saved once: the session is on the disk and held.
        do
            ASSERT_TRUE(editor.ReadLine(line, LINE_DEADLINE)) << ReadText(log);
        while (line.rfind("saved ", 0) != 0);

        const std::string refusal = Refusal(MakeInitializer());
        EXPECT_NE(refusal.find(HELD), std::string::npos) << refusal;
        EXPECT_EQ(OpenEvents(), 1u);
        editor.Kill();
    }
    // The system gave the killed holder's lock back: this process takes the id and resumes.
    const SP<IDaxen> engine = Create();
    EXPECT_TRUE(engine->IsUndoEnabled()) << "a fresh start";

    // Held here, the id is refused to another process in turn.
    SessionEditorProcess second(EditorArguments(2), log);
    ASSERT_TRUE(second.Started());
    std::string line;
    ASSERT_TRUE(second.ReadLine(line, LINE_DEADLINE)) << ReadText(log);
    EXPECT_EQ(line.rfind("refused ", 0), 0u) << line;
    EXPECT_NE(line.find(HELD), std::string::npos) << line;
    EXPECT_EQ(second.Wait(), 3);
}

} // namespace

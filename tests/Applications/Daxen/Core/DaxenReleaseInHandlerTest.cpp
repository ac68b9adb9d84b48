// A host that drops its last reference to the engine from inside a handler. On the host's own
// thread the engine stays whole until the command that delivered returns, and goes then; on one
// of the engine's threads, where a release is not allowed, the engine still goes, once, and no
// thread waits for itself.
#include "Applications/Daxen/CoreSettings/EffectsSettings/RemoveBackgroundSettings.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Applications/Daxen/Interfaces/IDaxenTracker.h"
#include "Applications/Daxen/Interfaces/IDrawable.h"
#include "Applications/Daxen/Interfaces/IShapeRenderer.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBlender.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackage.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Support/Bounded.h"
#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Kelvor {
namespace Testing {
namespace {

using namespace Daxen;

// Where host code runs that may drop the host's last reference.
enum class Site {
    THROW,
    SAVED,
    UNDO,
    FRAME,
    CHANGE_TO_SAVE,
    TEMPORARY,
    FOREGROUND,
    TOOL,
    SHAPE,
    TRACK,
    TRACK_ONCE,
    NOTIFY,
    PROGRESS,
    DRAWABLE,
    RENDERER,
    FRAME_NAME,
};

// Every kind of host code the engine calls, each reporting to one place where the test arms
// the release: the first call at the armed site runs it.
class Host : public ICoreEventHandler,
             public IDrawerEventHandler,
             public IStatisticsEventHandler,
             public IDrawable,
             public IShapeRenderer {
public:
    using Only = std::function<bool(const std::string& detail)>;
    // The armed site's first call whose detail (a frame event's file, a notification's value)
    // only accepts runs release.
    void Arm(Site site, std::function<void()> release, Only only)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_site = site;
        m_release = std::move(release);
        m_only = std::move(only);
        m_fired = false;
    }
    bool Fired() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_fired;
    }
    std::thread::id FiredOn() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_firedOn;
    }
    void At(Site site, const std::string& detail = std::string())
    {
        std::function<void()> release;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_fired || site != m_site || !m_only(detail))
                return;
            m_fired = true;
            m_firedOn = std::this_thread::get_id();
            release.swap(m_release);
        }
        release();
    }

    void HandleThrowEvent(const ThrowEvent&) override { At(Site::THROW); }
    void HandleSavedEvent(const SavedEvent&) override { At(Site::SAVED); }
    void HandleUndo(const DrawerEventUndo&) override { At(Site::UNDO); }
    void HandleFrame(const DrawerEventFrame& event) override { At(Site::FRAME, event.file); }
    void HandleChangeToSave(const DrawerEventChangeToSave&) override { At(Site::CHANGE_TO_SAVE); }
    void HandleFrameTemporary(const DrawerEventFrameTemporary&) override { At(Site::TEMPORARY); }
    void HandleForeground(const DrawerEventForeground&) override { At(Site::FOREGROUND); }
    void HandleToolIdChange(const DrawerEventToolIdChange&) override { At(Site::TOOL); }
    void HandleChangeShapeItem(const DrawerEventShapeItem&) override { At(Site::SHAPE); }
    void Track(const std::string&, const std::map<std::string, std::string>&) override
    {
        At(Site::TRACK);
    }
    void TrackOnce(const std::string&, const std::map<std::string, std::string>&) override
    {
        At(Site::TRACK_ONCE);
    }
    SP<Proc::IDataVideo> Render(const Proc::CropInfo&) override
    {
        At(Site::DRAWABLE);
        return PatternFrame(PIX_FMT_BGRA, 40, 30);
    }
    Rendered Render(const SP<Proc::IDataVideo>& picture, const ShapeInfo&) const override
    {
        const_cast<Host&>(*this).At(Site::RENDERER);
        return {picture->Copy(Proc::IDataVideo::COPY_DEEP), ROI(0, 0, 4, 4)};
    }

private:
    mutable std::mutex m_mutex; // guards the arming and m_fired, m_firedOn
    Site m_site = Site::THROW;
    std::function<void()> m_release;
    Only m_only;
    bool m_fired = false;
    std::thread::id m_firedOn;
};

// The host's progress controller, which also reports its calls to the host's sites. The engine
// registers itself with it and leaves it in its teardown, so its observers tell whether the
// engine is still there; the engine's own reference to it goes with the engine's members.
class HostProgress : public ProgressRecorder {
public:
    explicit HostProgress(Host& host) : m_host(host) {}
    void Notify(NotifyEvent event) override
    {
        ProgressRecorder::Notify(event);
        m_host.At(Site::NOTIFY, std::to_string(event));
    }
    void SetMaximum(long long n) override
    {
        ProgressRecorder::SetMaximum(n);
        m_host.At(Site::PROGRESS);
    }
    bool EngineRegistered() const { return !GetEventHandlers().empty(); }

private:
    Host& m_host;
};

ShapeInfo Text(const std::string& text)
{
    const SP<TextInfo> item = TextInfo::Create(IToolsId::TEXT);
    item->GetRenderingType().SetText(text);
    return ShapeInfo(*item);
}

// Public: the tables' commands reach it through a reference of the fixture's own class.
// Raises its flag when the last copy of what holds it goes.
struct Sentinel {
    explicit Sentinel(std::atomic<bool>& flag) : gone(flag) {}
    ~Sentinel() { gone.store(true, std::memory_order_release); }
    std::atomic<bool>& gone;
};

class ReleaseInHandler : public EngineTest {
public:
    // A case that failed may leave its engine: it goes before the handlers it reports to.
    ~ReleaseInHandler() override { engine = nullptr; }

    // A new engine whose one reference is the test's, reporting to every kind of host code.
    void Open()
    {
        Daxen::IDaxen::Initializer initializer = MakeInitializer();
        initializer.statisticsHandler = &host;
        auto counter = m_frameCounter;
        Host* reached = &host;
        // The history keeps a copy of the generator to its very end: the end of the engine.
        engineGone = false;
        const auto gone = std::make_shared<Sentinel>(engineGone);
        initializer.frameNameGenerator = [counter, reached, gone] {
            reached->At(Site::FRAME_NAME);
            return "f" + std::to_string(++*counter) + ".raw";
        };
        progress = MakeSP<HostProgress>(host);
        engine = Daxen::IDaxen::Create(initializer);
        engine->GetEventHandlerRegistrator().RegisterCoreEventHandler(&host);
        engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&host);
        engine->SetProgressController(progress);
        engine->SetDrawable(&host);
        Daxen::SettingsBrush brush;
        brush.size = 5;
        engine->SetBrush(brush);
    }

    // Arms the release of the test's reference at site; inside the handler it notes what was
    // left of the engine right after its last reference went: whether its teardown had not
    // begun, and whether its members (with their reference to the host's controller) were still
    // there.
    void ArmRelease(
        Site site, Host::Only only = [](const std::string&) { return true; })
    {
        untouchedAfterRelease = false;
        membersAfterRelease = false;
        host.Arm(
            site,
            [this] {
                engine = nullptr;
                untouchedAfterRelease = progress->EngineRegistered();
                membersAfterRelease = progress->GetRefCount() > 1;
            },
            std::move(only));
    }

    // Runs command as the host, bounded, on a thread that OnEngineThread tells apart.
    template <class Command>
    void AsHost(const char* what, Command command)
    {
        FinishesWithin(what, [&] {
            hostCaller = std::this_thread::get_id();
            command();
        });
    }
    // An armed site that only an engine thread reaches: neither the test's nor AsHost's.
    Host::Only OnEngineThread() const
    {
        return [this](const std::string&) {
            const std::thread::id self = std::this_thread::get_id();
            return self != testThread && self != hostCaller.load();
        };
    }

    // Bounded: the engine has gone whole, its members and with them its reference to the host's
    // controller.
    void WaitForTeardown(const char* what) const
    {
        FinishesWithin(what, [this] {
            while (!host.Fired() || !engineGone.load(std::memory_order_acquire))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        EXPECT_EQ(progress->GetRefCount(), 1);
        EXPECT_FALSE(progress->EngineRegistered());
    }

    void AddStep() const
    {
        engine->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 1), nullptr,
                    MaskInfo());
    }

    SettingsSave PngRequest(const std::string& name, bool synchronous) const
    {
        SettingsSave request;
        request.fileName = (m_dir.Path() / name).utf8string();
        request.fileExtension = "png";
        request.codecId = Conf::IFormatCodecVideo::CODEC_ID_PNG;
        request.synchronous = synchronous;
        return request;
    }

    Host host;
    SP<HostProgress> progress;
    SP<Daxen::IDaxen> engine;
    std::atomic<bool> untouchedAfterRelease{false};
    std::atomic<bool> membersAfterRelease{false};
    std::atomic<bool> engineGone{false};
    const std::thread::id testThread = std::this_thread::get_id();
    std::atomic<std::thread::id> hostCaller{std::thread::id()};
    EffectLab lab;
};

// Every kind of host code the engine calls on the host's own thread, inside a command of the
// host's: the release there takes effect once the command has returned, and the command, with
// whatever it does after the handler, ends on a whole engine (the sanitizer builds see any
// use of a freed one).
TEST_F(ReleaseInHandler, OnTheHostsThreadTheEngineGoesOnceTheCommandReturns)
{
    using Command = std::function<void(ReleaseInHandler&, IDaxen&)>;
    struct Case {
        const char* name;
        Site site;
        Command before;
        Command command;
    };
    const Command nothing = [](ReleaseInHandler&, IDaxen&) {};
    const Command withStep = [](ReleaseInHandler& test, IDaxen&) { test.AddStep(); };
    const Command undo = [](ReleaseInHandler&, IDaxen& engine) { engine.Undo(); };
    const Command strokeBegun = [](ReleaseInHandler&, IDaxen& engine) {
        const SP<SettingsPainterSelBrush> tool = PaintTest::Tool<SettingsPainterSelBrush>();
        StatisticSettings statistic("BrushStroke", {});
        statistic.group = "Selection";
        tool->SetStatisticSettings(statistic);
        engine.PaintInit(tool, nullptr);
        engine.PaintStart(20, 15);
    };
    const Command strokeEnd = [](ReleaseInHandler&, IDaxen& engine) {
        engine.PaintStop(22, 15, false);
    };
    const Command selected = [](ReleaseInHandler&, IDaxen& engine) {
        MaskInfo info;
        info.right = WIDTH;
        info.bottom = HEIGHT;
        engine.Paint(FilledFrame(PIX_FMT_GRAY8, WIDTH, HEIGHT, 255), info);
    };
    const Command synchronousApplication = [](ReleaseInHandler&, IDaxen& engine) {
        IDaxenDrawer::IDataVideoList frames{engine.GetVideoPure()};
        SettingsCore settings;
        settings.effects.effects.push_back(IEffectSettings::CreateEffectSettings(EFFECT_A()));
        engine.ApplyEffect(frames, settings, IDaxenDrawer::ApplyEffectMode::CONVERTED);
    };
    const std::vector<Case> cases = {
        {"a core error event", Site::THROW, nothing,
         [](ReleaseInHandler&, IDaxen& engine) { engine.ResizePaintedArea(3); }},
        {"an undo event", Site::UNDO, withStep, undo},
        {"a frame event", Site::FRAME, withStep, undo},
        {"a change of the saved state", Site::CHANGE_TO_SAVE, nothing,
         [](ReleaseInHandler&, IDaxen& engine) { engine.GetIOEngine().SetSaved(false); }},
        {"a temporary frame", Site::TEMPORARY, nothing,
         [](ReleaseInHandler&, IDaxen& engine) { engine.PaintStopWithoutSaving(false); }},
        {"a foreground frame", Site::FOREGROUND, selected,
         [](ReleaseInHandler&, IDaxen& engine) {
             IDaxenDrawer::IDataVideoList frames{engine.GetVideoPure()};
             SettingsCore settings;
             settings.effects.effects.push_back(MakeSP<RemoveBackgroundSettings>());
             engine.ApplyEffect(frames, settings, IDaxenDrawer::ApplyEffectMode::CONVERTED);
         }},
        {"a change of the tool", Site::TOOL, withStep, undo},
        {"a shape item's event", Site::SHAPE, nothing,
         [](ReleaseInHandler&, IDaxen& engine) { engine.SetShape(Text("hello"), nullptr); }},
        {"the statistics of a stroke", Site::TRACK, strokeBegun, strokeEnd},
        {"a one-time statistics event", Site::TRACK_ONCE, nothing,
         [](ReleaseInHandler&, IDaxen& engine) {
             engine.GetTrackerEngine().TrackOnce("ONCE", {});
         }},
        {"the progress controller's notification", Site::NOTIFY, strokeBegun, strokeEnd},
        {"the progress of a synchronous application", Site::PROGRESS, nothing,
         synchronousApplication},
        {"the host's drawable", Site::DRAWABLE, nothing,
         [](ReleaseInHandler&, IDaxen& engine) { engine.GetVideoFull(Proc::CropInfo()); }},
        {"the host's shape renderer", Site::RENDERER,
         [](ReleaseInHandler&, IDaxen& engine) { engine.SetShape(Text("burnt"), nullptr); },
         [](ReleaseInHandler& test, IDaxen& engine) { engine.ApplyShape(test.host); }},
        {"the frame name generator", Site::FRAME_NAME, nothing,
         [](ReleaseInHandler&, IDaxen& engine) { engine.GetIOEngine().SaveSession(); }},
        {"the commit of the host's transaction", Site::UNDO,
         [](ReleaseInHandler& test, IDaxen& engine) {
             engine.GetTransactionManager().TransactionStart();
             test.AddStep();
         },
         [](ReleaseInHandler&, IDaxen& engine) {
             engine.GetTransactionManager().TransactionCommit();
         }},
    };
    lab.Register(EFFECT_A(), {EffectScript::Mode::ADD, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        IDaxen& handle = *engine;
        c.before(*this, handle);
        ArmRelease(c.site);
        std::thread::id caller;
        FinishesWithin(c.name, [&] {
            caller = std::this_thread::get_id();
            c.command(*this, handle);
        });
        ASSERT_TRUE(host.Fired()) << "the handler was not called";
        EXPECT_EQ(host.FiredOn(), caller) << "the handler ran on another thread";
        EXPECT_TRUE(untouchedAfterRelease.load()) << "the engine went inside the delivery";
        EXPECT_FALSE(progress->EngineRegistered()) << "the engine outlived the command";
        EXPECT_EQ(progress->GetRefCount(), 1) << "the engine's members are gone";
    }
}

// --- Releases on the engine's own threads, which a host must not make ---

// The engine's threads that deliver to the host during an application or a queued save: each
// release there ends the engine whole, on a thread that can join the one that delivered.
TEST_F(ReleaseInHandler, OnAnEngineThreadTheEngineStillGoesWithoutAHangOrACrash)
{
    using Start = std::function<void(ReleaseInHandler&, IDaxen&)>;
    struct Case {
        const char* name;
        Site site;
        EffectScript script;
        Start start;
        // Narrows the site down to the delivery of that thread.
        Host::Only only;
    };
    const Start detached = [](ReleaseInHandler&, IDaxen& engine) {
        EffectsSettings request;
        request.effects.push_back(IEffectSettings::CreateEffectSettings(EFFECT_A()));
        request.statistic.name = "Tone";
        request.synchronous = false;
        engine.ApplyEffect(request, {});
    };
    const Host::Only anywhere = [](const std::string&) { return true; };
    const std::vector<Case> cases = {
        {"the saved event on the save worker",
         Site::SAVED,
         {EffectScript::Mode::ADD, 1},
         [](ReleaseInHandler& test, IDaxen& engine) {
             engine.GetIOEngine().Save(engine.GetVideoPure(), test.PngRequest("queued.png", false));
         },
         anywhere},
        {"a step event on the application's worker",
         Site::UNDO,
         {EffectScript::Mode::ADD, 1},
         detached,
         anywhere},
        {"the statistics on the application's worker",
         Site::TRACK,
         {EffectScript::Mode::ADD, 1},
         detached,
         anywhere},
        {"the progress on the application's worker",
         Site::PROGRESS,
         {EffectScript::Mode::ADD, 1},
         detached,
         anywhere},
        {"a failure on the application's worker",
         Site::THROW,
         {EffectScript::Mode::THROW, 1},
         detached,
         anywhere},
        {"the closing event on the control thread",
         Site::FRAME,
         {EffectScript::Mode::ADD, 1},
         detached,
         [](const std::string& file) { return file == "Applications/Daxen/Core/DaxenThreads"; }},
        {"the outcome on the control thread",
         Site::NOTIFY,
         {EffectScript::Mode::ADD, 1},
         detached,
         [](const std::string& event) {
             return event == std::to_string(Core::IProgressController::Finished);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lab.Register(EFFECT_A(), c.script);
        Open();
        IDaxen& handle = *engine;
        ArmRelease(c.site, c.only);
        c.start(*this, handle);
        WaitForTeardown(c.name);
        ASSERT_TRUE(host.Fired());
        EXPECT_NE(host.FiredOn(), std::this_thread::get_id());
        EXPECT_TRUE(membersAfterRelease.load()) << "the engine went inside the delivery";
    }
}

// The frame swap worker reports a background write that failed (the temporary directory is
// gone) while the host's thread is out of the engine.
TEST_F(ReleaseInHandler, OnTheFrameSwapWorkerTheEngineStillGoes)
{
    Open();
    // One 16 MiB frame a step: the sixteenth reaches the history's 250 MiB and swaps.
    const SP<Proc::IDataVideo> large = FilledFrame(PIX_FMT_BGRA, 2048, 2048, 7);
    for (int step = 0; step < 15; ++step)
        engine->Add(SettingsCore(), large, nullptr, MaskInfo());
    std::filesystem::remove_all(m_tempDir.path());
    ArmRelease(Site::THROW, OnEngineThread());
    engine->Add(SettingsCore(), large, nullptr, MaskInfo());
    // The worker belongs to the history, which goes last: the engine's other members may go
    // while it still delivers, and so nothing is asked of them here.
    WaitForTeardown("a release on the frame swap worker");
    EXPECT_TRUE(host.Fired());
}

// A package painter's preview worker delivers its preview while the host's thread is inside
// the paint request, and again for a later request after it has returned.
TEST_F(ReleaseInHandler, OnAPackagePaintersPreviewWorkerTheEngineStillGoes)
{
    lab.Register(EFFECT_A(), {EffectScript::Mode::ADD, 10});
    for (const bool hostWaits : {true, false}) {
        SCOPED_TRACE(hostWaits ? "inside the request" : "after it");
        Open();
        const auto tool = PaintTest::Tool<SettingsPainterEffectsPackageOneInput>();
        tool->SetPackageName("P");
        engine->PaintInit(tool, nullptr);
        engine->PaintStart(0, 0);
        EffectsSettings request;
        request.effects.push_back(IEffectSettings::CreateEffectSettings(EFFECT_A()));
        request.package.packageName = "P";
        if (!hostWaits)
            engine->Paint(request, false);
        ArmRelease(Site::TEMPORARY, OnEngineThread());
        IDaxen& handle = *engine;
        AsHost("a paint request", [&] { handle.Paint(request, false); });
        WaitForTeardown("a release on the preview worker");
        EXPECT_TRUE(host.Fired());
        EXPECT_TRUE(membersAfterRelease.load()) << "the engine went inside the delivery";
    }
}

// The effect blender's preview worker, which builds the alloy of another effect than the
// tool's.
TEST_F(ReleaseInHandler, OnAnEffectBlendersPreviewWorkerTheEngineStillGoes)
{
    lab.Register(EFFECT_A(), {EffectScript::Mode::ADD, 10});
    lab.Register(EFFECT_B(), {EffectScript::Mode::ADD, 20});
    Open();
    Daxen::SettingsBrush brush;
    brush.size = 9;
    brush.index = IDaxenBrush::INDEX_TEST;
    engine->SetBrush(brush);
    const auto tool = PaintTest::Tool<SettingsPainterEffectBlenderWithBrush>();
    tool->CoreSettings().effects.effects.push_back(
        IEffectSettings::CreateEffectSettings(EFFECT_A()));
    tool->CoreSettings().effects.package.packageName = "blend";
    engine->PaintInit(tool, nullptr);
    engine->PaintStart(20, 15);
    ArmRelease(Site::TEMPORARY, OnEngineThread());
    EffectsSettings request;
    request.effects.push_back(IEffectSettings::CreateEffectSettings(EFFECT_B()));
    IDaxen& handle = *engine;
    AsHost("a paint request", [&] { handle.Paint(request, false); });
    WaitForTeardown("a release on the effect blender's worker");
    EXPECT_TRUE(host.Fired());
    EXPECT_TRUE(membersAfterRelease.load()) << "the engine went inside the delivery";
}

} // namespace
} // namespace Testing
} // namespace Kelvor

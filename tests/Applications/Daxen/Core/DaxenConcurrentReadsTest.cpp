// What the engine reads while another thread changes the history or the host's own state: the
// host's reads beside a thread that commits, reports made off the host's thread while the host
// edits its save settings, the queries that read a picture and its mask while a commit
// changes their size, and the renders that draw a picture with its selection while a handler on
// the application's worker undoes and redoes. Some of the faults these catch are races that the
// sanitizer builds report.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LassoInfo.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Applications/Daxen/Interfaces/IDaxenTracker.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/MaskedVideoSettings.h"
#include "Applications/Daxen/Interfaces/PainterClassIds.h"
#include "Applications/Daxen/Interfaces/PreviewPolicy.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/ScopedFunctionCall.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Support/Bounded.h"
#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Kelvor {
namespace Testing {
namespace {

using Mode = EffectScript::Mode;

constexpr int NO_POINT = Daxen::IDaxenDrawerPainter::MAX_POS;

// Another thread that commits through the engine, as an application or a painter worker does,
// until it is told to end: it replaces the current step again and again, so that a record read
// by reference goes at once. Each step has a long effect list, so that copying one takes a
// while, and a picture of every byte shown wholly selected; the steps alternate between two
// sizes.
class Committer {
public:
    explicit Committer(Daxen::IDaxen& engine, std::uint8_t shown = 255)
        : m_engine(engine), m_shown(shown)
    {
        for (int i = 0; i < 30; ++i)
            m_step.effects.effects.push_back(
                Daxen::IEffectSettings::CreateEffectSettings(EFFECT_A()));
        m_thread = std::thread([this] { Run(); });
    }
    ~Committer() { Stop(); }

    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int Commits() const { return m_commits.load(); }

private:
    void Run()
    {
        for (int i = 0; !m_stop; ++i) {
            const int width = i % 2 == 0 ? 20 : 40;
            const int height = i % 2 == 0 ? 15 : 30;
            Daxen::MaskInfo info;
            info.right = std::uint32_t(width);
            info.bottom = std::uint32_t(height);
            m_engine.Set(m_step, FilledFrame(PIX_FMT_BGRA, width, height, m_shown),
                         FilledFrame(PIX_FMT_GRAY8, width, height, 255), info);
            ++m_commits;
        }
    }

    Daxen::IDaxen& m_engine;
    const std::uint8_t m_shown;
    Daxen::SettingsCore m_step;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_commits{0};
    std::thread m_thread;
};

class DaxenConcurrentReads : public ApplyTest {
protected:
    // Runs read from the committer's first step on, until it has made commits more.
    static void WhileCommitting(Committer& committer, int commits,
                                const std::function<void()>& read)
    {
        while (committer.Commits() == 0)
            std::this_thread::yield();
        const int until = committer.Commits() + commits;
        while (committer.Commits() < until)
            read();
    }
};

TEST_F(DaxenConcurrentReads, TheHostsReadsOfTheCurrentStepStayWholeWhileAnotherThreadCommits)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 1});
    Daxen::SettingsSave save;
    save.fileName = (m_dir.Path() / "saved.png").utf8string();
    save.fileExtension = "png";
    save.codecId = Conf::IFormatCodecVideo::CODEC_ID_PNG;
    const struct Read {
        const char* name;
        std::function<void()> read;
    } reads[] = {
        // The request copies the current step before it is dropped or started.
        {"a request", [&] { engine->ApplyEffect(Request({EFFECT_A()}, false), {}); }},
        {"the renderable test", [&] { (void)engine->IsVideoRenderable(); }},
        {"an image save", [&] { (void)engine->GetIOEngine().Save(save); }},
        {"the save's statistics",
         [&] {
             Daxen::IDaxenTracker::Params params;
             engine->GetTrackerEngine().FillSaveStatParams(params);
         }},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.name);
        Committer committer(*engine);
        WhileCommitting(committer, 100, r.read);
    }
}

// Every tool's stroke reads the step it starts from (its settings, picture and selection) while
// another thread replaces that step again and again: a painter holds copies, never the store's
// records, which the next commit rewrites in place.
TEST_F(DaxenConcurrentReads, EveryToolsStrokeReadsItsStepWhileAnotherThreadReplacesIt)
{
    Daxen::SettingsBrush brush;
    brush.size = 5;
    engine->SetBrush(brush);
    for (const char* classId : Daxen::PainterClassIds::ALL) {
        SCOPED_TRACE(classId);
        const SP<const Daxen::ISettingsPainter> tool =
            Daxen::ISettingsPainter::CreatePainterSettings(classId);
        Committer committer(*engine);
        WhileCommitting(committer, 10, [&] {
            // A tool may refuse the picture it meets: the refusal is the engine's to report.
            try {
                engine->PaintInit(tool, nullptr);
                engine->PaintStart(3, 3);
                (void)engine->Paint(6, 4);
                engine->PaintStopWithoutSaving(true);
            } catch (const std::exception&) {
            }
        });
    }
}

TEST_F(DaxenConcurrentReads, AReportOffTheHostsThreadCarriesTheFileNameOfItsStart)
{
    lab.Register(EFFECT_A(), {Mode::THROW, 0});
    Daxen::SettingsBrush brush;
    brush.size = 3;
    engine->SetBrush(brush);
    engine->PaintInit(PaintTest::Tool<Daxen::SettingsPainterSelBrush>(), nullptr);
    engine->PaintStart(10, 10);
    Daxen::EffectsSettings paint;
    paint.synchronous = false;
    paint.package.packageName = Daxen::IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_DEEP_ENHANCE;
    const struct Route {
        const char* name;
        std::function<void()> start;
    } routes[] = {
        {"a failed application", [&] { engine->ApplyEffect(Request({EFFECT_A()}, false), {}); }},
        {"a failed effect paint on the apply threads",
         [&] {
             engine->SetProgressController(MakeSP<FailingStartProgress>());
             engine->Paint(paint, false);
         }},
    };
    const std::string started = engine->GetIOEngine().GetSaveSettings().fileName;
    for (const Route& route : routes) {
        const std::size_t closings = Closings().size();
        route.start();
        // The host goes on editing its save settings while the report is made.
        for (int i = 0; Closings().size() == closings; ++i)
            engine->GetIOEngine().SaveSettings().fileName =
                "a name long enough to live on the heap " + std::to_string(i);
        engine->GetIOEngine().SaveSettings().fileName = started;
    }
    const auto thrown = core.ThrowEvents();
    ASSERT_EQ(thrown.size(), 2u);
    for (const auto& report : thrown)
        EXPECT_EQ(report.params.at(Daxen::IStatisticsEventHandler::KEY_FILE_NAME), started);
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
}

TEST_F(DaxenConcurrentReads, TheMaskQueriesReadAPictureAndAMaskOfOneSize)
{
    using Daxen::LassoInfoDetails::Point;
    Daxen::LassoInfo lasso(Daxen::IToolsId::NONE);
    lasso.GetRenderingType().Lassos() = {
        {{Point(2, 2, false), Point(38, 2, false), Point(38, 28, false), Point(2, 28, false)},
         false}};
    engine->SetShape(Daxen::ShapeInfo(lasso), nullptr);
    // Each picture makes its query read every pixel and answer false: one shown everywhere and
    // wholly selected has no unpainted pixel, one hidden everywhere no visible pixel in the
    // lasso.
    const struct Query {
        const char* name;
        std::uint8_t shown;
        std::function<bool()> ask;
    } queries[] = {
        {"the unpainted area", 255, [&] { return engine->HasNonPaintedArea({}); }},
        {"the lasso's visible area", 0, [&] { return engine->HasLassoSelectedArea(true); }},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(q.name);
        Committer committer(*engine, q.shown);
        int wrong = 0;
        WhileCommitting(committer, 300, [&] { wrong += q.ask() ? 1 : 0; });
        EXPECT_EQ(wrong, 0) << "answers from a picture and a mask of two steps";
    }
}

TEST_F(DaxenConcurrentReads, RendersReadOneStepWhileAHandlerOnTheWorkerUndoesAndRedoes)
{
    // Two steps of other shapes, each selected in a box the other's picture does not hold, by
    // the current tool: a picture, a mask and a record of two steps cannot be drawn together.
    const auto tool = PaintTest::Tool<Daxen::SettingsPainterSelBrush>();
    tool->SetCurrentTool(Daxen::IToolsId::CROP);
    engine->SetCurrentTool(Daxen::IToolsId::CROP);
    const struct Shape {
        int width;
        int height;
        Proc::CropInfo box;
    } shapes[] = {{200, 100, Proc::CropInfo(150, 190, 40, 90)},
                  {100, 200, Proc::CropInfo(10, 90, 150, 190)}};
    for (const Shape& shape : shapes) {
        Daxen::MaskInfo info;
        info.SetRect(shape.box);
        info.infoEx =
            Daxen::MaskInfo::MaskInfoEx(tool, Daxen::Blender::IBlender::Initializer::Palette());
        engine->Add(Daxen::SettingsCore(), PatternFrame(PIX_FMT_BGRA, shape.width, shape.height),
                    BoxSelection(shape.width, shape.height, shape.box, 90), info);
    }
    const auto ofAStep = [&](const SP<Proc::IDataVideo>& frame, bool selectedPart) {
        for (const Shape& shape : shapes) {
            const int width = selectedPart ? int(shape.box.Width()) : shape.width;
            const int height = selectedPart ? int(shape.box.Height()) : shape.height;
            if (frame && frame->GetFrameInfo().width == width &&
                frame->GetFrameInfo().height == height)
                return true;
        }
        return false;
    };
    Daxen::SettingsBrush brush;
    brush.size = 3;
    engine->SetBrush(brush);
    engine->PaintInit(tool, nullptr);

    // The application's commit reaches the handler on its worker, which undoes that step and
    // then goes back and forth between the two until the host has read enough.
    lab.Register(EFFECT_A(), {Mode::ADD, 1});
    Daxen::IDaxen* const host = engine.get();
    const std::thread::id hostThread = std::this_thread::get_id();
    std::atomic<bool> taken{false};
    std::atomic<bool> enough{false};
    std::atomic<int> toggles{0};
    drawer.onFrame = [&](const Daxen::IDrawerEventHandler::DrawerEventFrame& event) {
        if (std::this_thread::get_id() == hostThread ||
            event.file == "Applications/Daxen/Core/DaxenThreads" || taken.exchange(true))
            return;
        host->Undo();
        for (int i = 0; i < 1000000 && !enough; ++i) {
            host->Undo();
            host->Redo();
            ++toggles;
        }
    };
    // However the test ends, the loop ends and the application closes before what the handler
    // reaches goes.
    const Core::ScopedFunctionCall closed([&] {
        enough = true;
        EXPECT_TRUE(WaitForClosings(1));
        drawer.onFrame = nullptr;
    });
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});
    ASSERT_TRUE(WaitFor([&] { return toggles.load() > 0; }));

    Daxen::PreviewPolicy masked;
    masked.useMask = true;
    const struct Read {
        const char* name;
        std::function<bool()> read;
    } reads[] = {
        {"GetVideo", [&] { return ofAStep(engine->GetVideo(), false); }},
        {"GetVideoMasked",
         [&] { return ofAStep(engine->GetVideoMasked(Daxen::MaskedVideoSettings()), true); }},
        {"GetVideoEffectPreview with the mask",
         [&] {
             return bool(engine->GetVideoEffectPreview(
                 Daxen::EffectsSettings(), Conf::FrameInfo(50, 50), masked, 0xFFFFFFFFu));
         }},
        {"GetVideo of a stroke",
         [&] {
             engine->PaintStart(NO_POINT, NO_POINT);
             const bool whole = ofAStep(engine->GetVideo(), false);
             engine->PaintStopWithoutSaving(true);
             return whole;
         }},
    };
    std::vector<std::string> wrong;
    FinishesWithin("the renders beside the worker's undo and redo", [&] {
        const int from = toggles.load();
        for (int round = 0; round < 60 || toggles.load() < from + 60; ++round)
            for (const Read& r : reads) {
                try {
                    if (!r.read())
                        wrong.push_back(std::string(r.name) + ": no picture of a step");
                } catch (const std::exception& error) {
                    wrong.push_back(std::string(r.name) + ": " + error.what());
                }
            }
    });
    enough = true;
    ASSERT_TRUE(WaitForClosings(1));

    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong reads, the first: " << wrong.front();
    EXPECT_TRUE(core.ThrowEvents().empty()) << core.ThrowEvents().front().action;
    const unsigned before = engine->GetCurrentIndex();
    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), before - 1) << "undo does nothing: the fatal state";
}

} // namespace
} // namespace Testing
} // namespace Kelvor

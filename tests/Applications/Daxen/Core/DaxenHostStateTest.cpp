// The host's own state (the brush, the tool, the save settings, the custom frame, the progress
// controller, the debug console's value) changed on one host thread while another reads it:
// through the session save, the getters that answer it, a stroke's start and the reports of a
// failed handler. What goes wrong here are races that the sanitizer builds report, so each pair
// runs long enough for one to show.
#include "Applications/Daxen/CoreSettings/CustomFrameSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/ResetSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Applications/Daxen/Interfaces/IDebug.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Interfaces/PainterClassIds.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/Bounded.h"
#include "tests/Support/Frames.h"
#include "tests/Support/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace Kelvor {
namespace Testing {
namespace {

using namespace Daxen;

constexpr int NO_POINT = IDaxenDrawerPainter::MAX_POS;

// Runs first and second on two threads at once, each again and again until both have made
// rounds calls, neither more than lead calls ahead of the other; what either throws reaches the
// test.
void AtOnce(int rounds, int lead, const std::function<void(int)>& first,
            const std::function<void(int)>& second)
{
    std::atomic<int> started{0};
    std::atomic<int> done[2] = {{0}, {0}};
    std::atomic<bool> failed{false};
    std::exception_ptr failures[2];
    const auto run = [&](int side, const std::function<void(int)>& call) {
        const std::atomic<int>& other = done[1 - side];
        try {
            ++started;
            while (started.load() < 2)
                std::this_thread::yield();
            for (int i = 0; !failed.load() && (i < rounds || other.load() < rounds); ++i) {
                while (!failed.load() && other.load() < rounds && i > other.load() + lead)
                    std::this_thread::yield();
                call(i);
                ++done[side];
            }
        } catch (...) {
            failures[side] = std::current_exception();
            failed = true;
        }
    };
    // A deadline for the sanitizer builds, whose slowest pairs take a good part of it.
    FinishesWithin(
        "two host threads",
        [&] {
            std::thread other([&] { run(1, second); });
            run(0, first);
            other.join();
        },
        std::chrono::seconds(90));
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

// A name long enough to live on the heap, different for each round.
std::string LongName(const ioPath& directory, int round)
{
    return (directory / ("a file name long enough to leave the small string " +
                         std::to_string(round % 4) + ".png"))
        .utf8string();
}

// What the rows of the table change and read through.
struct Host {
    IDaxen& engine;
    const ioPath directory;
    std::vector<SP<ProgressRecorder>> controllers;
};

SettingsBrush Brush(int round)
{
    SettingsBrush brush;
    brush.size = std::uint32_t(1 + round % 7);
    brush.index = 1 + round % 200;
    return brush;
}

SP<const ISettingsPainter> Tool(int round)
{
    return ISettingsPainter::CreatePainterSettings(round % 2 == 0 ? PainterClassIds::SEL_BRUSH
                                                                  : PainterClassIds::SEL_LASSO);
}

SettingsSave PngSave(const Host& host, int round)
{
    SettingsSave save;
    save.fileName = LongName(host.directory, round);
    save.fileExtension = "png";
    save.codecId = Conf::IFormatCodecVideo::CODEC_ID_PNG;
    return save;
}

// A stroke begun and abandoned; a start without a tool fails, and is reported.
void StartStroke(IDaxen& engine)
{
    try {
        engine.PaintStart(3, 3);
    } catch (const std::exception&) {
    }
    engine.PaintStopWithoutSaving(true);
}

class DaxenHostState : public EngineTest {
protected:
    void SetUp() override
    {
        engine = Create();
        engine->SetBrush(Brush(0));
    }
    void TearDown() override
    {
        engine->GetEventHandlerRegistrator().UnregisterCoreEventHandler(&core);
        engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&drawer);
        engine.reset();
    }

    Host MakeHost() { return Host{*engine, m_dir.Path(), {}}; }

    SP<IDaxen> engine;
};

// As many calls ahead of the other side as the fast one makes.
constexpr int FREE = 1 << 20;

struct Pair {
    const char* name;
    int rounds;
    // How many calls either side may run ahead of the other.
    int lead;
    // Run before the two threads start.
    std::function<void(Host&)> prepare;
    std::function<void(Host&, int)> write;
    std::function<void(Host&, int)> read;
};

void PrintTo(const Pair& pair, std::ostream* out)
{
    *out << pair.name;
}

void Unchanged(Host&) {}

void SaveSession(Host& host, int)
{
    host.engine.GetIOEngine().SaveSession();
}

const Pair PAIRS[] = {
    {"SetBrush and SaveSession", 150, FREE, Unchanged,
     [](Host& host, int i) { host.engine.SetBrush(Brush(i)); }, SaveSession},
    {"SetBrush and the brush getters", 2000, FREE, Unchanged,
     [](Host& host, int i) { host.engine.SetBrush(Brush(i)); },
     [](Host& host, int) {
         const SP<IDaxenBrush> brush = host.engine.GetBrush();
         const SP<const SettingsBrush> settings = host.engine.GetBrushSettings();
         EXPECT_TRUE(brush && settings);
     }},
    {"PaintInit and SaveSession", 150, FREE, Unchanged,
     [](Host& host, int i) { host.engine.PaintInit(Tool(i), nullptr); }, SaveSession},
    {"PaintInit and GetPaintSettings", 2000, FREE,
     [](Host& host) { host.engine.PaintInit(Tool(0), nullptr); },
     [](Host& host, int i) { host.engine.PaintInit(Tool(i), nullptr); },
     [](Host& host, int) {
         const SP<const ISettingsPainter> tool = host.engine.GetPaintSettings();
         EXPECT_TRUE(tool);
     }},
    // Every other start finds no tool, fails and reports which tool it had.
    {"PaintInit and a stroke start", 300, FREE, Unchanged,
     [](Host& host, int i) { host.engine.PaintInit(i % 2 == 0 ? Tool(i) : nullptr, nullptr); },
     [](Host& host, int) { StartStroke(host.engine); }},
    {"Save and SaveSession", 150, FREE, Unchanged,
     [](Host& host, int i) { (void)host.engine.GetIOEngine().Save(PngSave(host, i)); },
     SaveSession},
    {"Save and a copy of GetSaveSettings", 150, FREE, Unchanged,
     [](Host& host, int i) { (void)host.engine.GetIOEngine().Save(PngSave(host, i)); },
     [](Host& host, int) {
         const SettingsSave copy = host.engine.GetIOEngine().GetSaveSettings();
         EXPECT_FALSE(copy.fileName.empty());
     }},
    // The custom frame hides the picture's item and the reset shows it again.
    // Each change is a step: the writer keeps pace, or the history each save writes grows on.
    {"SetCustomFrame and SaveSession", 100, 2,
     [](Host& host) {
         const SP<TextInfo> text = TextInfo::Create(IToolsId::TEXT);
         text->GetRenderingType().SetText("on the picture");
         host.engine.SetShape(ShapeInfo(*text), nullptr);
     },
     [](Host& host, int i) {
         if (i % 2 == 0) {
             host.engine.SetCustomFrame(
                 MakeSP<CustomFrameSettings>(PIX_FMT_BGRA, Conf::FrameInfo(8, 6),
                                             Proc::Color(10, 20, 30, 255), "collage", "canvas.png"),
                 {});
         } else {
             ResetSettings reset;
             reset.index = 0;
             host.engine.ResetCustomFrame(reset);
         }
     },
     SaveSession},
    // The refine brush takes the controller as its stroke starts, for the matting it leaves.
    {"SetProgressController and a refine stroke start", 300, FREE,
     [](Host& host) {
         host.controllers = {MakeSP<ProgressRecorder>(), MakeSP<ProgressRecorder>()};
         host.engine.PaintInit(
             ISettingsPainter::CreatePainterSettings(PainterClassIds::REMOVE_BACKGROUND_REFINE),
             nullptr);
     },
     [](Host& host, int i) {
         host.engine.SetProgressController(host.controllers[std::size_t(i % 2)]);
     },
     [](Host& host, int) { StartStroke(host.engine); }},
    {"SliderValueChange and GetDebugInfo", 2000, FREE, Unchanged,
     [](Host& host, int i) { host.engine.GetDebug().SliderValueChange(i, "slider"); },
     [](Host& host, int) {
         const std::int32_t value = host.engine.GetDebug().GetDebugInfo();
         EXPECT_GE(value, 0);
     }},
};

class DaxenHostStatePairs : public DaxenHostState, public ::testing::WithParamInterface<Pair> {};

TEST_P(DaxenHostStatePairs, TheStateReadOnOneThreadStaysWholeWhileAnotherReplacesIt)
{
    const Pair& pair = GetParam();
    Host host = MakeHost();
    pair.prepare(host);
    AtOnce(
        pair.rounds, pair.lead, [&](int i) { pair.write(host, i); },
        [&](int i) { pair.read(host, i); });
    EXPECT_TRUE(engine->GetVideoPure()) << "and the engine goes on";
    // The engine lets each controller go before they go.
    engine->SetProgressController(nullptr);
    for (const auto& thrown : core.ThrowEvents())
        EXPECT_NE(thrown.action, "FATAL_ERROR") << thrown.description;
}

// The row's name in words, as a test name.
std::string PairName(const ::testing::TestParamInfo<Pair>& info)
{
    std::string name;
    bool upper = true;
    for (const char c : std::string(info.param.name)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            upper = true;
            continue;
        }
        name += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Pairs, DaxenHostStatePairs, ::testing::ValuesIn(PAIRS), PairName);

TEST_F(DaxenHostState, ControllersGivenOnTwoThreadsAtOnceLeaveTheEngineWithTheLastOneOnly)
{
    // A controller of its own for each call, so that one the engine failed to leave stays so.
    constexpr int rounds = 5000;
    std::vector<SP<ProgressRecorder>> controllers[2];
    for (auto& side : controllers)
        for (int i = 0; i < rounds; ++i)
            side.push_back(MakeSP<ProgressRecorder>());
    const auto give = [&](int side) {
        return [&, side](int i) {
            engine->SetProgressController(controllers[side][std::size_t(i % rounds)]);
        };
    };
    AtOnce(rounds, FREE, give(0), give(1));
    const SP<ProgressRecorder> last = MakeSP<ProgressRecorder>();
    engine->SetProgressController(last);
    int left = 0;
    for (const auto& side : controllers)
        for (const SP<ProgressRecorder>& controller : side)
            left += controller->GetEventHandlers().empty() ? 0 : 1;
    EXPECT_EQ(left, 0) << "controllers the engine left still point at it";
    EXPECT_EQ(last->GetEventHandlers().size(), 1u);
}

TEST_F(DaxenHostState, SessionSavesOnTwoThreadsLeaveASessionWhoseFramesAreAllThere)
{
    std::atomic<bool> saving{true};
    std::atomic<int> saves{0};
    // A third thread replaces the current step between saves, so that the frames each save
    // names are not those of the other.
    std::thread committer([&] {
        for (int i = 0; saving.load(); ++i) {
            engine->Set(SettingsCore(), PatternFrame(PIX_FMT_BGRA, 12 + i % 5, 9, i), nullptr,
                        MaskInfo());
            const int before = saves.load();
            while (saving.load() && saves.load() < before + 2)
                std::this_thread::yield();
        }
    });
    const auto save = [&](int) {
        engine->GetIOEngine().SaveSession();
        ++saves;
    };
    AtOnce(60, FREE, save, save);
    saving = false;
    committer.join();
    for (const std::string& name : NamedFrameFiles(SessionFile()))
        EXPECT_TRUE(std::filesystem::exists((m_tempDir / name).path()))
            << name << " is named by the session file and is not there";
}

// The host's own thread is any thread it calls from: an effect paint's failure reaches the
// caller on each, as the engine's threads alone report it instead.
TEST_F(DaxenHostState, AnEffectPaintThatFailsOnAnotherHostThreadReachesItsCaller)
{
    SettingsBrush wide;
    wide.size = 9;
    wide.index = IDaxenBrush::INDEX_TEST;
    engine->SetBrush(wide);
    engine->PaintInit(ISettingsPainter::CreatePainterSettings(PainterClassIds::EFFECT_BRUSH),
                      nullptr);
    engine->PaintStart(20, 15);
    // The segmentation answers a mask where the brush needs a picture: the paint fails.
    EffectsSettings request;
    request.effects.push_back(
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectSegmentation::CLASS_ID));
    bool thrown = false;
    std::thread other([&] {
        try {
            engine->Paint(request, false);
        } catch (const DaxenException&) {
            thrown = true;
        }
    });
    other.join();
    EXPECT_TRUE(thrown) << "the failure was kept from the thread that asked";
    EXPECT_EQ(core.Actions().size(), 1u) << "and reported once";
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
}

} // namespace
} // namespace Testing
} // namespace Kelvor

// Undo, redo and reset as the host drives them: failures of the host's drawer handlers heard as
// core events, the fatal state that leaves the history alone, the shapes a reset keeps in place,
// the tool state, and the bounded walk back through reset steps.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/ResetSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/RectangleInfo.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Applications/Daxen/Interfaces/IDaxenTracker.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

class DaxenHistory : public EngineTest {
protected:
    // A step of its own picture of the given size.
    static void AddStep(IDaxen& engine, int width, int height, int seed = 1)
    {
        engine.Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, width, height, seed), nullptr,
                   MaskInfo());
    }

    // A rectangle off the centre, so that a crop about the wrong point moves it elsewhere.
    static ShapeInfo OffCentreRectangle()
    {
        const SP<RectangleInfo> item = RectangleInfo::Create(IToolsId::NONE);
        item->GetRenderingType().SetWidth(0.25);
        item->GetRenderingType().SetHeight(0.2);
        item->Position().SetX(0.2);
        item->Position().SetY(0.3);
        return ShapeInfo(*item);
    }

    // A resumed session of the first step and steps more, standing at step broken, whose frame
    // file was emptied: reading its picture fails. Undo reads no pictures, so it gets there.
    SP<IDaxen> ResumeAtUnreadableStep(int steps, std::size_t broken)
    {
        {
            const SP<IDaxen> first = Create();
            for (int seed = 1; seed <= steps; ++seed)
                AddStep(*first, WIDTH, HEIGHT, seed);
            first->GetIOEngine().SaveSession();
            first->GetEventHandlerRegistrator().UnregisterCoreEventHandler(&core);
            first->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&drawer);
        }
        // Frame files are named in the order the steps were made.
        const std::vector<std::string> frames = FrameFilesInStepOrder();
        EXPECT_EQ(frames.size(), std::size_t(steps) + 1);
        WriteText(m_tempDir + frames.at(broken), "");

        const SP<IDaxen> engine = Create();
        EXPECT_EQ(engine->GetCurrentIndex(), unsigned(steps)) << "the session was not resumed";
        while (engine->GetCurrentIndex() > broken)
            engine->Undo();
        EXPECT_TRUE(core.ThrowEvents().empty());
        return engine;
    }

    // The fatal state entered the way a host meets it: rendering the current step fails. The
    // history stands at step 1 of 0..3, with undo and redo both possible.
    SP<IDaxen> EnterFatalStateByRendering()
    {
        const SP<IDaxen> engine = ResumeAtUnreadableStep(3, 1);
        EXPECT_FALSE(engine->GetVideoPure());
        return engine;
    }
};

// Records the tools the history announces, besides what the recording handler keeps.
class ToolRecorder : public RecordingDrawerHandler {
public:
    void HandleToolIdChange(const IDrawerEventHandler::DrawerEventToolIdChange& event) override
    {
        RecordingDrawerHandler::HandleToolIdChange(event);
        tools.push_back(event.toolId);
    }
    std::vector<IToolsId::Value> tools;
};

SettingsCore StepMadeBy(IToolsId::Value tool, bool preserve)
{
    SettingsCore settings;
    settings.effects.package.SetCurrentTool(tool);
    settings.effects.package.SetPreserveToolIdOnUndo(preserve);
    return settings;
}

TEST_F(DaxenHistory, AThrowingDrawerHandlerIsOneEventOfTheCommandAndTheLaterHandlersStillHear)
{
    struct Case {
        const char* action;
        std::function<void(IDaxen&)> prepare;
        std::function<void(IDaxen&)> command;
        unsigned indexAfter;
        int failures;
    };
    ResetSettings toStart;
    toStart.index = 0;
    const auto nothing = [](IDaxen&) {};
    const Case cases[] = {
        {"UNDO", nothing, [](IDaxen& e) { e.Undo(); }, 1, 1},
        {"REDO", [](IDaxen& e) { e.Undo(); }, [](IDaxen& e) { e.Redo(); }, 2, 1},
        {"RESET", nothing, [toStart](IDaxen& e) { e.Reset(toStart); }, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const SP<IDaxen> engine = Create(MakeInitializer(""));
        AddStep(*engine, WIDTH, HEIGHT, 1);
        AddStep(*engine, WIDTH, HEIGHT, 2);
        c.prepare(*engine);
        RecordingDrawerHandler later;
        engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&later);
        const std::size_t before = core.ThrowEvents().size();
        const int heardBefore = later.Events();
        int failures = 0;
        drawer.onFrame = [&failures](const IDrawerEventHandler::DrawerEventFrame&) {
            ++failures;
            throw std::runtime_error("the host's drawer failed");
        };

        EXPECT_NO_THROW(c.command(*engine));

        drawer.onFrame = nullptr;
        // A reset announces the step it adds and the reset itself: two calls, two failures.
        EXPECT_EQ(failures, c.failures);
        const auto thrown = core.ThrowEvents();
        ASSERT_EQ(thrown.size(), before + c.failures) << "one report for each failed call";
        for (std::size_t i = before; i < thrown.size(); ++i) {
            EXPECT_EQ(thrown[i].action, c.action);
            EXPECT_EQ(thrown[i].description, "the host's drawer failed");
            EXPECT_EQ(thrown[i].params, engine->GetTrackerEngine().GetProgramErrorParams());
        }
        EXPECT_GT(later.Events(), heardBefore);
        EXPECT_EQ(later.Frames().size(), std::size_t(c.failures)) << "every frame event";
        EXPECT_EQ(engine->GetCurrentIndex(), c.indexAfter) << "the step itself went through";
        engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&later);
        engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&drawer);
    }
}

TEST_F(DaxenHistory, AFailedCommandCarriesTheFileAndThePictureSize)
{
    const SP<IDaxen> engine = Create();
    AddStep(*engine, 60, 20);
    drawer.onFrame = [](const IDrawerEventHandler::DrawerEventFrame&) {
        throw std::runtime_error("failed");
    };
    engine->Undo();
    drawer.onFrame = nullptr;

    ASSERT_EQ(core.ThrowEvents().size(), 1u);
    const auto params = core.ThrowEvents().front().params;
    EXPECT_EQ(params.at(IStatisticsEventHandler::KEY_FILE_NAME), m_image.utf8string());
    EXPECT_EQ(params.at(IStatisticsEventHandler::KEY_WIDTH), std::to_string(WIDTH));
    EXPECT_EQ(params.at(IStatisticsEventHandler::KEY_HEIGHT), std::to_string(HEIGHT));
    EXPECT_EQ(params.count(IStatisticsEventHandler::KEY_ERROR), 0u);
}

TEST_F(DaxenHistory, TheFatalStateSendsOneEventPerCommandAndLeavesTheHistoryAlone)
{
    const SP<IDaxen> engine = EnterFatalStateByRendering();
    const auto entered = core.ThrowEvents();
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered.front().action, "FATAL_ERROR");
    ASSERT_TRUE(entered.front().exception) << "the render failure is kept";
    const int drawerEvents = drawer.Events();
    const std::string sessionText = ReadText(SessionFile());

    ResetSettings toStart;
    toStart.index = 0;
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Undo", [&] { engine->Undo(); }},
        {"Redo", [&] { engine->Redo(); }},
        {"Reset", [&] { engine->Reset(toStart); }},
        {"Reset all", [&] { engine->Reset(ResetSettings()); }},
        {"Undo again", [&] { engine->Undo(); }},
    };
    std::size_t expected = 1;
    for (const auto& command : commands) {
        SCOPED_TRACE(command.first);
        EXPECT_NO_THROW(command.second());
        ++expected;
        const auto thrown = core.ThrowEvents();
        ASSERT_EQ(thrown.size(), expected);
        EXPECT_EQ(thrown.back().action, "FATAL_ERROR");
        EXPECT_TRUE(thrown.back().exception == entered.front().exception)
            << "the stored exception, each time";
        EXPECT_EQ(thrown.back().params, engine->GetTrackerEngine().GetProgramErrorParams());
        EXPECT_EQ(engine->GetCurrentIndex(), 1u);
        EXPECT_TRUE(engine->IsUndoEnabled());
        EXPECT_TRUE(engine->IsRedoEnabled());
        EXPECT_EQ(drawer.Events(), drawerEvents);
    }

    // Rendering answers nothing without telling again, and the session is no longer written.
    EXPECT_FALSE(engine->GetVideoPure());
    engine->GetIOEngine().SaveSession();
    EXPECT_EQ(core.ThrowEvents().size(), expected);
    EXPECT_EQ(ReadText(SessionFile()), sessionText);
    // The forwarders keep working.
    EXPECT_EQ(engine->GetVideoInfo(0xFFFFFFFF), Conf::FrameInfo(WIDTH, HEIGHT));
}

// Tool settings the session cannot write.
class UnwritablePainterSettings : public SettingsPainterSelBrush {
public:
    UnwritablePainterSettings() : ToolsId(IToolsId::NONE) {}

protected:
    void WriteKeys(const SP<Quessa::ISerializer>&) const override
    {
        throw std::runtime_error("cannot write the tool settings");
    }
};

TEST_F(DaxenHistory, ASessionThatCannotBeWrittenEntersTheFatalStateWithItsReason)
{
    const SP<IDaxen> engine = Create();
    AddStep(*engine, WIDTH, HEIGHT, 1);
    AddStep(*engine, WIDTH, HEIGHT, 2);
    engine->Undo();
    engine->GetIOEngine().SaveSession();
    const std::string written = ReadText(SessionFile());
    ASSERT_FALSE(written.empty());

    engine->PaintInit(MakeSP<UnwritablePainterSettings>(), nullptr);
    EXPECT_NO_THROW(engine->GetIOEngine().SaveSession());
    EXPECT_EQ(ReadText(SessionFile()), written) << "the last good session stays";
    const std::size_t atSave = core.ThrowEvents().size();
    ASSERT_GE(atSave, 1u);
    EXPECT_EQ(core.ThrowEvents().back().action, "FATAL_ERROR");

    engine->Redo();
    engine->Undo();
    const auto thrown = core.ThrowEvents();
    ASSERT_EQ(thrown.size(), atSave + 2);
    for (std::size_t i = atSave; i < thrown.size(); ++i) {
        EXPECT_EQ(thrown[i].action, "FATAL_ERROR");
        EXPECT_TRUE(thrown[i].exception);
    }
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);

    // Never cleared: good settings again write nothing, and rendering answers nothing.
    engine->PaintInit(nullptr, nullptr);
    engine->GetIOEngine().SaveSession();
    EXPECT_EQ(ReadText(SessionFile()), written);
    EXPECT_FALSE(engine->GetVideoPure());
    EXPECT_EQ(core.ThrowEvents().size(), atSave + 2);
}

// The flag is published after its exception: a host thread that finds the engine fatal while
// another thread's render is entering the state always gets the exception with the event.
TEST_F(DaxenHistory, AnotherThreadNeverSeesTheFatalStateWithoutItsException)
{
    // At step 0 nothing can be undone, so the host's Undo only reads until the state is set.
    const SP<IDaxen> engine = ResumeAtUnreadableStep(1, 0);
    ASSERT_FALSE(engine->IsUndoEnabled());
    const std::thread::id host = std::this_thread::get_id();
    const auto heardOnHost = [&] {
        for (const auto& event : core.ThrowEvents())
            if (event.thread == host)
                return true;
        return false;
    };

    std::thread render([&] { EXPECT_FALSE(engine->GetVideoPure()); });
    while (!heardOnHost())
        engine->Undo();
    render.join();

    const auto thrown = core.ThrowEvents();
    // The host may tell before the render thread has; both carry the render's exception.
    ASSERT_GE(thrown.size(), 2u);
    for (const auto& event : thrown) {
        EXPECT_EQ(event.action, "FATAL_ERROR");
        EXPECT_TRUE(event.exception == thrown.front().exception);
    }
    EXPECT_TRUE(thrown.front().exception);
}

TEST_F(DaxenHistory, AResetToAnotherSizeKeepsTheShapesAboutTheCentre)
{
    // Step 1 has the other size, step 2 the picture's: a reset to step 0 starts at step 1, one
    // to step 1 at step 2. x, y: the crop's offsets; wrongX, wrongY: what no centring, the sign
    // turned or other rounding would give.
    struct Case {
        const char* name;
        Conf::FrameInfo other;
        Index target;
        int x, y, wrongX, wrongY;
    };
    const Case cases[] = {
        {"100 narrower and 50 lower", {140, 80}, 0, 50, 25, 0, 0},
        {"100 wider and 50 higher", {140, 80}, 1, -50, -25, 50, 25},
        {"one narrower, the half rounds down", {41, 31}, 0, 0, 0, 1, 1},
        {"one wider, the half truncates toward zero", {39, 29}, 1, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Conf::FrameInfo size = c.target == 0 ? Conf::FrameInfo(WIDTH, HEIGHT) : c.other;
        const ROI crop(c.x, c.y, size.width, size.height);
        const ROI wrong(c.wrongX, c.wrongY, size.width, size.height);
        const SP<IDaxen> engine = Create(MakeInitializer(""));
        AddStep(*engine, c.other.width, c.other.height, 1);
        AddStep(*engine, WIDTH, HEIGHT, 2);
        if (c.target == 0)
            engine->Undo();
        const Conf::FrameInfo before = engine->GetVideoInfo(0xFFFFFFFF);
        engine->SetShape(OffCentreRectangle(), nullptr);
        const ShapeInfo placed = engine->GetShapeActiveItems(ShapeType::ALL).at(0);
        const ShapeInfo expected = placed.Crop(before, crop);
        ASSERT_NE(expected, placed.Crop(before, wrong)) << "the fixture tells the offsets apart";
        const unsigned indexBefore = engine->GetCurrentIndex();

        ResetSettings settings;
        settings.index = c.target;
        engine->Reset(settings);

        EXPECT_TRUE(core.ThrowEvents().empty());
        EXPECT_EQ(engine->GetVideoInfo(0xFFFFFFFF), size);
        const std::vector<ShapeInfo> after = engine->GetShapeActiveItems(ShapeType::ALL);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after.front(), expected);

        // One undo takes back the reset and the crop together.
        engine->Undo();
        EXPECT_EQ(engine->GetCurrentIndex(), indexBefore);
        ASSERT_EQ(engine->GetShapeActiveItems(ShapeType::ALL).size(), 1u);
        EXPECT_EQ(engine->GetShapeActiveItems(ShapeType::ALL).front(), placed);
    }
}

TEST_F(DaxenHistory, AFailedResetIsOneEventAndLeavesNoTransactionOpen)
{
    const SP<IDaxen> engine = Create();
    AddStep(*engine, WIDTH, HEIGHT, 1);
    ResetSettings settings;
    settings.index = 9;

    EXPECT_NO_THROW(engine->Reset(settings));

    ASSERT_EQ(core.Actions(), std::vector<std::string>{"RESET"});
    EXPECT_EQ(core.ThrowEvents().front().params,
              engine->GetTrackerEngine().GetProgramErrorParams());
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    EXPECT_FALSE(engine->GetTransactionManager().IsTransactionStarted());
    // The next change is a step of its own, at once.
    AddStep(*engine, WIDTH, HEIGHT, 2);
    EXPECT_EQ(engine->GetCurrentIndex(), 2u);
    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
}

// A reset goes back to a step before it. One to an undone step would make a reset step that
// names itself or a later one, which no session can read back.
TEST_F(DaxenHistory, AResetToAnUndoneStepIsRefusedAndTheSessionStillResumes)
{
    {
        const SP<IDaxen> engine = Create();
        AddStep(*engine, WIDTH, HEIGHT, 1);
        AddStep(*engine, WIDTH, HEIGHT, 2);
        engine->Undo();
        engine->Undo();
        for (const unsigned undone : {1u, 2u}) {
            ResetSettings settings;
            settings.index = undone;
            engine->Reset(settings);
            EXPECT_EQ(engine->GetCurrentIndex(), 0u) << undone;
            EXPECT_TRUE(engine->IsRedoEnabled()) << "the undone steps stay";
        }
        EXPECT_EQ(core.Actions(), (std::vector<std::string>{"RESET", "RESET"}));
        engine->GetIOEngine().SaveSession();
    }
    const SP<IDaxen> resumed = Create();
    EXPECT_EQ(resumed->GetCurrentIndex(), 0u);
    EXPECT_TRUE(resumed->IsRedoEnabled()) << "the session resumed";
}

TEST_F(DaxenHistory, AResetToTheSameSizeLeavesTheShapesAlone)
{
    const SP<IDaxen> engine = Create();
    AddStep(*engine, WIDTH, HEIGHT, 1);
    engine->SetShape(OffCentreRectangle(), nullptr);
    const std::vector<ShapeInfo> placed = engine->GetShapeActiveItems(ShapeType::ALL);

    ResetSettings settings;
    settings.index = 0;
    engine->Reset(settings);

    EXPECT_TRUE(core.ThrowEvents().empty());
    EXPECT_EQ(engine->GetCurrentIndex(), 2u);
    EXPECT_EQ(engine->GetShapeActiveItems(ShapeType::ALL), placed);
}

TEST_F(DaxenHistory, UndoRestoresTheToolOfTheStepOrKeepsTheUndoneOne)
{
    for (const bool preserve : {false, true}) {
        SCOPED_TRACE(preserve);
        const SP<IDaxen> engine = Create(MakeInitializer(""));
        ToolRecorder tools;
        engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&tools);
        engine->Add(StepMadeBy(IToolsId::CROP, true), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT),
                    nullptr, MaskInfo());
        engine->Add(StepMadeBy(IToolsId::TEXT, preserve), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT),
                    nullptr, MaskInfo());
        tools.tools.clear();

        engine->Undo();
        ASSERT_EQ(tools.tools.size(), 1u);
        EXPECT_EQ(tools.tools.back(), preserve ? IToolsId::TEXT : IToolsId::CROP);
        engine->Redo();
        ASSERT_EQ(tools.tools.size(), 2u);
        EXPECT_EQ(tools.tools.back(), IToolsId::TEXT);
        engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&tools);
    }
}

TEST_F(DaxenHistory, TheCurrentToolIsTheUndoManagersAndTravelsWithTheSession)
{
    {
        const SP<IDaxen> engine = Create();
        EXPECT_EQ(engine->GetCurrentToolID(), IToolsId::NONE);
        engine->SetCurrentTool(IToolsId::TILTSHIFT_BIGAIM);
        EXPECT_EQ(engine->GetCurrentToolID(), IToolsId::TILTSHIFT_BIGAIM);
        EXPECT_FALSE(engine->GetPreserveToolIdOnUndo()) << "the tool's own default";
        engine->SetPreserveToolIdOnUndo(true);
        EXPECT_TRUE(engine->GetPreserveToolIdOnUndo());
        EXPECT_EQ(engine->GetCurrentTool().GetCurrentToolID(), IToolsId::TILTSHIFT_BIGAIM);
        // Another record's tool and flag are taken whole.
        ToolsId text(IToolsId::TEXT);
        text.SetPreserveToolIdOnUndo(false);
        engine->SetCurrentTool(text);
        EXPECT_EQ(engine->GetCurrentToolID(), IToolsId::TEXT);
        EXPECT_FALSE(engine->GetPreserveToolIdOnUndo());
        engine->GetIOEngine().SaveSession();
    }
    const SP<IDaxen> resumed = Create();
    EXPECT_EQ(resumed->GetCurrentToolID(), IToolsId::TEXT);
    EXPECT_FALSE(resumed->GetPreserveToolIdOnUndo());
}

// Reset steps name the step they went back to; a host can add steps whose names lead round in
// a circle, and the walk back through them must still end.
TEST_F(DaxenHistory, TheWalkBackThroughResetStepsEndsOnACircle)
{
    const SP<IDaxen> engine = Create();
    const auto resetTo = [](Index target) {
        SettingsCore settings;
        settings.effects.package.packageName = IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_RESET;
        settings.effects.package.packageIndex = target;
        return settings;
    };
    AddStep(*engine, WIDTH, HEIGHT, 1);
    engine->Add(resetTo(3), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT), nullptr, MaskInfo());
    engine->Add(resetTo(2), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT), nullptr, MaskInfo());
    engine->Add(resetTo(1), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT), nullptr, MaskInfo());

    EXPECT_EQ(engine->GetSettingsNoResetIndex(4), 1u) << "a chain that ends";
    EXPECT_EQ(engine->GetSettingsNoResetIndex(3), 0u) << "a circle of two";
    EXPECT_EQ(engine->GetSettingsNoResetIndex(2), 0u);
    EXPECT_EQ(engine->GetSettingsNoResetIndex(1), 1u);
}

TEST_F(DaxenHistory, TheShapesAResetMovesAreStoredAsTheCurrentToolsLikeEveryShape)
{
    const SP<IDaxen> engine = Create(MakeInitializer(""));
    AddStep(*engine, 140, 80, 1);
    AddStep(*engine, WIDTH, HEIGHT, 2);
    engine->SetCurrentTool(IToolsId::CROP);
    engine->SetShape(OffCentreRectangle(), nullptr);
    engine->SetCurrentTool(IToolsId::TEXT);

    ResetSettings settings;
    settings.index = 1;
    engine->Reset(settings);

    EXPECT_EQ(engine->GetVideoInfo(0xFFFFFFFF), Conf::FrameInfo(140, 80));
    const std::vector<ShapeInfo> moved = engine->GetShapeActiveItems(ShapeType::ALL);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.front()->GetCurrentToolID(), IToolsId::TEXT);
}

} // namespace

// Every kind of step the engine makes comes back from a saved session: after each command that
// adds a step, SaveSession and a resume in a new engine give the same history position, the
// same settings, picture, mask, mask record and shapes of the current step.
#include "Applications/Daxen/CoreSettings/CustomFrameSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/CutSettings.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/ResetSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/PixmapInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Interfaces/IShapeRenderer.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterClone.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBrush.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Applications/Daxen/StoredForm.h"
#include "tests/Support/Frames.h"
#include "tests/Support/WaitFor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Kelvor {
namespace Testing {
namespace {

using namespace Daxen;

// Turns a property tree into text, so that two trees can be compared as plain strings and a
// mismatch prints both of them.
std::string Text(const Core::Property& tree)
{
    return Core::PropertySerializer::ToText(tree, true);
}

// What a host sees of the current step.
struct StepView {
    bool undoEnabled = false;
    bool redoEnabled = false;
    unsigned current = 0;
    unsigned maskIndex = 0;
    std::string settings;
    std::string maskInfo;
    std::string shapes;
    // The frames are held by pointer, so a view can still be compared after the engine it was
    // taken from has been released, as the tests below do.
    SP<Proc::IDataVideo> picture;
    SP<Proc::IDataVideo> mask;
};

// Settings, mask record and shapes are written out through their serializers and kept as text, so
// the comparison covers the fields those serializers write and needs no equality operator on the
// types. The picture and the mask are kept as frames and compared by their pixels later.
StepView View(const IDaxen& engine)
{
    StepView view;
    view.undoEnabled = engine.IsUndoEnabled();
    view.redoEnabled = engine.IsRedoEnabled();
    view.current = engine.GetCurrentIndex();
    view.maskIndex = engine.GetCurrentMaskIndex();
    view.settings = Text(DaxenTest::Write(engine.GetSettings(0xFFFFFFFF)));
    view.maskInfo = Text(DaxenTest::Write(engine.GetMaskInfo(0xFFFFFFFF)));
    // All shapes go into one array in the order the engine returns them, so a missing, extra or
    // reordered shape changes the text. The array writes into this tree, so the tree is turned
    // into text only after the loop.
    Core::Property shapes;
    const SP<Quessa::ISerializerArray> items =
        Quessa::SerializerProperty::Create(shapes)->CreateArray("Shapes");
    for (const ShapeInfo& shape : engine.GetShapeActiveItems(ShapeType::ALL))
        items->AddItem()->WriteObject("Shape", shape);
    view.shapes = Text(shapes);
    // The cast lets a view be taken through a const reference. It is sound as long as the engine
    // itself is not a const object, which holds for the callers here.
    view.picture = const_cast<IDaxen&>(engine).GetVideoPure();
    view.mask = engine.GetMask(0xFFFFFFFF);
    return view;
}

// Plain values are checked with EXPECT, so one run reports every difference among them. ASSERT
// stands where the next line would follow a null pointer; it leaves only this function, and the
// calling test goes on.
void ExpectSameStep(const StepView& resumed, const StepView& saved)
{
    EXPECT_EQ(resumed.undoEnabled, saved.undoEnabled);
    EXPECT_EQ(resumed.redoEnabled, saved.redoEnabled);
    EXPECT_EQ(resumed.current, saved.current);
    EXPECT_EQ(resumed.maskIndex, saved.maskIndex);
    EXPECT_EQ(resumed.settings, saved.settings);
    EXPECT_EQ(resumed.maskInfo, saved.maskInfo);
    EXPECT_EQ(resumed.shapes, saved.shapes);
    // A picture must be there on both sides. Two missing pictures are a failure, not a match.
    ASSERT_TRUE(resumed.picture && saved.picture);
    EXPECT_TRUE(SamePixels(*resumed.picture, *saved.picture));
    // A step without a mask is valid, but then both sides must lack it. Once this holds, checking
    // saved.mask alone is enough to follow both pointers.
    ASSERT_EQ(bool(resumed.mask), bool(saved.mask));
    if (saved.mask) {
        EXPECT_TRUE(SamePixels(*resumed.mask, *saved.mask));
    }
}

SP<IEffectSettings> Effect(const std::string& classId)
{
    return IEffectSettings::CreateEffectSettings(classId);
}

// Builds a request for a single effect. With synchronous false the step may not be there yet when
// ApplyEffect returns, so the caller has to wait before it looks at the engine, as
// ApplyEffectDetached does.
EffectsSettings Request(const std::string& classId, bool synchronous)
{
    EffectsSettings request;
    request.effects = {Effect(classId)};
    request.synchronous = synchronous;
    return request;
}

// A selection of a box of the picture, as a host hands a finished mask over.
SP<Proc::IDataVideo> BoxMask(std::uint8_t value)
{
    // The loops set columns 5 to 19 and rows 4 to 11, a box of 15 by 8 pixels, to value and leave
    // the rest at 0. The size matches the 40 by 30 pictures the cases add, and BoxInfo must be
    // changed along with the box.
    const SP<Proc::IDataVideo> mask = FilledFrame(PIX_FMT_GRAY8, 40, 30, 0);
    for (int y = 4; y < 12; ++y)
        for (int x = 5; x < 20; ++x)
            mask->GetPlane(0).GetOffsetPtr(x, y)[0] = value;
    return mask;
}

// The bounds of the box that BoxMask fills. Right and bottom lie one past the last filled column
// and row: 20 - 5 gives the 15 columns, 12 - 4 the 8 rows.
MaskInfo BoxInfo()
{
    MaskInfo info;
    info.left = 5;
    info.right = 20;
    info.top = 4;
    info.bottom = 12;
    return info;
}

// Draws every item by darkening the picture's first row.
class RowRenderer : public IShapeRenderer {
public:
    Rendered Render(const SP<Proc::IDataVideo>& picture, const ShapeInfo&) const override
    {
        // The drawing goes to a deep copy, because the caller still owns the picture it passed in
        // and must find it unchanged.
        const SP<Proc::IDataVideo> drawn = picture->Copy(Proc::IDataVideo::COPY_DEEP);
        Proc::PlaneView plane = drawn->GetPlane(0);
        // x counts bytes, not pixels, so every channel of the first row becomes 3, alpha included.
        // The returned region is that one row over the full width and has to cover whatever is
        // changed here.
        for (std::int64_t x = 0; x < plane.GetRowBytes(); ++x)
            plane.GetOffsetPtr(0, 0)[x] = 3;
        return {drawn, ROI(0, 0, plane.GetWidth(), 1)};
    }
};

// Declared ahead because StepCase names the fixture in the signature of its function, while the
// fixture in turn derives from WithParamInterface<StepCase>.
class DaxenSessionSteps;

struct StepCase {
    const char* name;
    // Runs on an engine that has just been opened. It must leave at least one step that can be
    // undone and no throw event, since the test asserts both before it saves.
    std::function<void(DaxenSessionSteps&)> make;
};

// The cases are lambdas outside the class, so what they need from the fixture is made public here,
// the inherited Stroke included.
class DaxenSessionSteps : public PaintTest, public ::testing::WithParamInterface<StepCase> {
public:
    using PaintTest::Stroke;

    // Leaves a selection made by a short brush stroke, for the cases whose command works on one
    // that already exists.
    void Select() { Stroke(Tool<SettingsPainterSelBrush>(), {{10, 10}, {20, 12}}); }

    // Waits for the frame event that closes the application started last.
    void WaitForApplication(std::size_t closings)
    {
        // The events are counted anew on each poll, and closings is the total recorded so far, not
        // a number of further ones: a case that started a second application would pass 2. A
        // timeout fails the test but returns only from this function.
        ASSERT_TRUE(WaitFor([&] {
            std::size_t count = 0;
            for (const auto& frame : drawer.Frames())
                count += frame.file == "Applications/Daxen/Core/DaxenThreads";
            return count >= closings;
        }));
    }

    SP<IDaxen>& Engine() { return engine; }
    // Lies directly under m_dir rather than in m_tempDir, so a file made by a case does not mix
    // with the files of the session.
    ioPath Scratch(const std::string& name) const { return m_dir.Path() / name; }
};

// A fixture of its own, because its test takes no StepCase and so cannot belong to the
// parameterized suite.
class DaxenSessionResets : public PaintTest {
protected:
    // The view of every position of the history, from where it stood back to the first, then
    // forward again to the last; a walk that does not end is cut short as a failure.
    std::vector<StepView> Walk()
    {
        constexpr int MOST_MOVES = 64;
        // Positions passed twice are kept twice. With three steps and the engine at the third, the
        // views are those of 3, 2, 1, 2, 3, so a frame damaged by going back and forth shows up as
        // well.
        std::vector<StepView> views{View(*engine)};
        for (const bool back : {true, false}) {
            for (int moves = 0; back ? engine->IsUndoEnabled() : engine->IsRedoEnabled(); ++moves) {
                // Checked before the move, so each direction may make 64 moves and fails only when
                // a further one is still offered. ADD_FAILURE is used because ASSERT cannot return
                // from a function that has a result.
                if (moves == MOST_MOVES) {
                    ADD_FAILURE() << (back ? "undo" : "redo") << " does not end";
                    return views;
                }
                back ? engine->Undo() : engine->Redo();
                views.push_back(View(*engine));
            }
        }
        return views;
    }
};

// Each entry becomes a test of its own with a fresh fixture. The name ends up in the test's name,
// so it must be unique and made of letters, digits and underscores only.
const StepCase CASES[] = {
    {"Add",
     [](DaxenSessionSteps& t) {
         t.Engine()->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, 40, 30, 1), nullptr,
                         MaskInfo());
     }},
    {"AddWithMask",
     [](DaxenSessionSteps& t) {
         // 90 is neither empty nor full, so a session that kept the mask merely as on or off would
         // fail here.
         t.Engine()->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, 40, 30, 2), BoxMask(90),
                         BoxInfo());
     }},
    {"AddThenSet",
     [](DaxenSessionSteps& t) {
         t.Engine()->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, 40, 30, 1), nullptr,
                         MaskInfo());
         SettingsCore step;
         step.passThrough.resolution = 240.0;
         // Set gets another picture and another resolution than Add did, so what it leaves can be
         // told from what Add left.
         t.Engine()->Set(step, PatternFrame(PIX_FMT_BGRA, 40, 30, 3), nullptr, MaskInfo());
     }},
    {"ApplyEffect",
     [](DaxenSessionSteps& t) {
         t.Engine()->ApplyEffect(Request(Proc::SettingsEffectSepia::CLASS_ID, true), {});
     }},
    {"ApplyEffectDetached",
     [](DaxenSessionSteps& t) {
         t.Engine()->ApplyEffect(Request(Proc::SettingsEffectNegateVideo::CLASS_ID, false), {});
         // Without this wait the test could look for the step, or save the session, before the
         // detached application has made it.
         t.WaitForApplication(1);
     }},
    {"ApplyEffectOnTheSelection",
     [](DaxenSessionSteps& t) {
         t.Select();
         t.Engine()->ApplyEffect(Request(Proc::SettingsEffectSepia::CLASS_ID, true), {});
     }},
    {"Reset",
     [](DaxenSessionSteps& t) {
         // The effect comes first so that Reset has a changed picture to work on.
         t.Engine()->ApplyEffect(Request(Proc::SettingsEffectSepia::CLASS_ID, true), {});
         t.Engine()->Reset(ResetSettings());
     }},
    {"SetShape",
     [](DaxenSessionSteps& t) {
         t.Engine()->SetShape(ShapeInfo(*ArrowInfo::Create(IToolsId::SHAPE_ARROW)), nullptr);
     }},
    {"SetShapes",
     [](DaxenSessionSteps& t) {
         const SP<TextInfo> text = TextInfo::Create(IToolsId::TEXT);
         text->GetRenderingType().SetText("resumed");
         t.Engine()->SetShapes(
             {ShapeInfo(*ArrowInfo::Create(IToolsId::SHAPE_ARROW)), ShapeInfo(*text)});
     }},
    {"RemoveShapeAll",
     [](DaxenSessionSteps& t) {
         t.Engine()->SetShape(ShapeInfo(*ArrowInfo::Create(IToolsId::SHAPE_ARROW)), nullptr);
         t.Engine()->RemoveShapeAll(ShapeType::ALL);
     }},
    {"StrokeOfTheSelectionBrush", [](DaxenSessionSteps& t) { t.Select(); }},
    {"StrokeOfTheLasso",
     [](DaxenSessionSteps& t) {
         // The path ends at the point where it began, which closes the outline.
         t.Stroke(DaxenSessionSteps::Tool<SettingsPainterSelLasso>(),
                  {{5, 5}, {30, 5}, {30, 25}, {5, 5}});
     }},
    {"StrokeOfTheMagicWand",
     [](DaxenSessionSteps& t) {
         t.Stroke(DaxenSessionSteps::Tool<SettingsPainterSelWand>(), {{10, 10}});
     }},
    {"StrokeOfTheColourBrush",
     [](DaxenSessionSteps& t) {
         const auto tool = DaxenSessionSteps::Tool<SettingsPainterColorBrush>();
         tool->SetBlenderInitializer(Blender::IBlender::Initializer(
             Blender::IBlender::Initializer::MASK_TYPE_FRAME, Proc::Color(255, 0, 0, 255), true));
         t.Stroke(tool, {{10, 10}, {30, 10}});
     }},
    {"StrokeOfTheCloneStamp",
     [](DaxenSessionSteps& t) {
         const auto tool = DaxenSessionSteps::Tool<SettingsPainterClone>();
         t.Stroke(tool, {{10, 10}, {20, 10}});
     }},
    {"StrokeOfTheEffectBrush",
     [](DaxenSessionSteps& t) {
         // The calls are made one by one instead of through Stroke because the effect has to be
         // handed over after the last point and before PaintStop.
         IDaxen& engine = *t.Engine();
         engine.PaintInit(DaxenSessionSteps::Tool<SettingsPainterEffectBrush>(), nullptr);
         engine.PaintStart(10, 10);
         engine.Paint(20, 12);
         engine.Paint(Request(Proc::SettingsEffectSepia::CLASS_ID, true), false);
         engine.PaintStop(IDaxenDrawerPainter::MAX_POS, IDaxenDrawerPainter::MAX_POS, false);
     }},
    {"Cut",
     [](DaxenSessionSteps& t) {
         t.Engine()->SetCurrentTool(IToolsId::OBJECT_ERASE);
         t.Engine()->Cut(
             CutSettings::Create(t.Engine()->GetContours(Proc::CropInfo(5, 15, 4, 10))));
     }},
    {"InvertedSelection",
     [](DaxenSessionSteps& t) {
         t.Engine()->PaintInit(DaxenSessionSteps::Tool<SettingsPainterSelBrush>(), nullptr);
         t.Engine()->PaintStart(IDaxenDrawerPainter::MAX_POS, IDaxenDrawerPainter::MAX_POS);
         // No point is painted between start and stop, so the step under test comes from the
         // inversion and not from a stroke.
         t.Engine()->PaintInvert();
         t.Engine()->PaintStop(IDaxenDrawerPainter::MAX_POS, IDaxenDrawerPainter::MAX_POS, false);
     }},
    {"FinishedMask", [](DaxenSessionSteps& t) { t.Engine()->Paint(BoxMask(255), BoxInfo()); }},
    {"MaskReset",
     [](DaxenSessionSteps& t) {
         t.Select();
         t.Engine()->PaintReset(0xFFFFFFFF);
     }},
    {"ResizedSelection",
     [](DaxenSessionSteps& t) {
         t.Select();
         t.Engine()->ResizePaintedArea(2);
     }},
    {"LoadMask",
     [](DaxenSessionSteps& t) {
         const ioPath file = t.Scratch("mask.png");
         const SP<Proc::IDataVideo> mask = BoxMask(255);
         const Proc::ConstPlaneView plane = static_cast<const Proc::IDataVideo&>(*mask).GetPlane(0);
         // The matrix wraps the plane's own memory without copying it, so mask must live until
         // imwrite returns. The pitch is passed as the row step, so padding at the end of a row is
         // skipped. The const_cast only satisfies the constructor, as imwrite just reads, and PNG
         // is lossless, so the values 0 and 255 reach LoadMask exactly.
         cv::imwrite(file.utf8string(), cv::Mat(plane.GetHeight(), plane.GetWidth(), CV_8UC1,
                                                const_cast<std::uint8_t*>(plane.GetData()),
                                                std::size_t(plane.GetPitch())));
         t.Engine()->GetIOEngine().LoadMask(file);
     }},
    {"Paste",
     [](DaxenSessionSteps& t) {
         t.Engine()->Paste(ShapeInfo(*PixmapInfo::Create(IToolsId::COPYPASTE)),
                           PatternFrame(PIX_FMT_BGRA, 40, 30, 4));
     }},
    {"SetCustomFrame",
     [](DaxenSessionSteps& t) {
         t.Engine()->SetCustomFrame(
             MakeSP<CustomFrameSettings>(PIX_FMT_BGRA, Conf::FrameInfo(16, 16, 1, 1),
                                         Proc::Color(0, 0, 0, 255), "frame", ""),
             {});
     }},
    {"ApplyShape",
     [](DaxenSessionSteps& t) {
         // The arrow is set first so that ApplyShape has an item to hand to the renderer.
         t.Engine()->SetShape(ShapeInfo(*ArrowInfo::Create(IToolsId::SHAPE_ARROW)), nullptr);
         t.Engine()->ApplyShape(RowRenderer());
     }},
};

// Makes one step, views it, saves, releases the engine and views the step again in a new one. The
// saved view is taken before SaveSession, so it shows what the command left and not what saving
// might have changed.
TEST_P(DaxenSessionSteps, TheStepComesBackFromASavedSession)
{
    StepView saved;
    {
        Open();
        GetParam().make(*this);
        // Without a step, a resumed engine and a fresh one could look alike, and the comparison
        // would prove nothing.
        ASSERT_TRUE(engine->IsUndoEnabled()) << "the command added no step";
        // Failures are also reported as events, so they are checked after the command and again
        // after the save, which tells the two apart. The message is evaluated only when the
        // assertion fails, so front() is never called on an empty list.
        ASSERT_TRUE(core.ThrowEvents().empty()) << core.ThrowEvents().front().description;
        saved = View(*engine);
        engine->GetIOEngine().SaveSession();
        ASSERT_TRUE(core.ThrowEvents().empty()) << core.ThrowEvents().front().description;
        // The engine has to go before the next Open, because a live engine holds its session id
        // and a second one on that id is refused.
        engine = nullptr;
    }
    Open();
    ExpectSameStep(View(*engine), saved);
}

// A reset right after a stroke and a shape, with no step between: the whole history, walked
// back and forth, is the same in the engine that made it and in one resumed from its session.
TEST_F(DaxenSessionResets, AResetAfterAStrokeAndAShapeKeepsEveryFrameOfTheHistory)
{
    ResetSettings toFirst;
    toFirst.index = 0;
    const struct {
        const char* name;
        std::function<void(IDaxen&)> reset;
    } resets[] = {
        {"a reset to the current step", [&](IDaxen& e) { e.Reset(toFirst); }},
        {"a reset of everything", [](IDaxen& e) { e.Reset(ResetSettings()); }},
        {"a reset of the mask", [](IDaxen& e) { e.PaintReset(0); }},
        {"a reset of the custom frame", [&](IDaxen& e) { e.ResetCustomFrame(toFirst); }},
    };
    for (const auto& c : resets) {
        SCOPED_TRACE(c.name);
        std::vector<StepView> made;
        {
            Open();
            Stroke(Tool<SettingsPainterSelBrush>(), {{10, 10}, {20, 12}});
            engine->SetShapes({ShapeInfo(*ArrowInfo::Create(IToolsId::SHAPE_ARROW))});
            c.reset(*engine);
            // The walk ends at the last position, and the session is saved there, so the resumed
            // walk starts from the last one. Comparing by index therefore relies on the reset
            // leaving nothing to redo; otherwise the first walk would be the shorter one.
            made = Walk();
            engine->GetIOEngine().SaveSession();
            ASSERT_TRUE(core.ThrowEvents().empty()) << core.ThrowEvents().front().description;
            engine = nullptr;
        }
        Open();
        const std::vector<StepView> resumed = Walk();
        // The sizes must agree before the loop uses one index for both lists.
        ASSERT_EQ(resumed.size(), made.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            // This is the place in the walk, not the step number: in a history of three steps,
            // position 3 is the second step, reached again by redo.
            SCOPED_TRACE("position " + std::to_string(i));
            ExpectSameStep(resumed[i], made[i]);
        }
        EXPECT_TRUE(core.ThrowEvents().empty()) << core.ThrowEvents().front().description;
        // All resets share one fixture, so the engine is released first and the directory is then
        // emptied and made anew. Otherwise the next Open would resume the session of this round.
        engine = nullptr;
        std::filesystem::remove_all(m_tempDir.path());
        std::filesystem::create_directories(m_tempDir.path());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfStep, DaxenSessionSteps, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                             // Names each test after its case instead of its index, so a failure
                             // or a filter shows the command, and reordering the cases renames
                             // nothing.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace Testing
} // namespace Kelvor

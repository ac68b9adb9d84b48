// The source a drawer event names, as a host receives it: the fixed name of the engine's source
// in the tree's own form, the same on every build machine and in every build directory.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/ResetSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

// The step index a host passes for the current step.
constexpr unsigned CURRENT = 0xFFFFFFFFu;

// The expected values of an event's file field: a path from the source tree's root with forward
// slashes and no extension. They are compared whole, so a build directory in front or an extension
// behind would fail the test.
const std::string UNDO_MANAGER = "Applications/Daxen/Undo/UndoManager";
const std::string STORE = "Applications/Daxen/Undo/DaxenUndo";
const std::string SHAPES = "Applications/Daxen/Undo/ShapeUndo";
const std::string SHAPE_ITEM = "Applications/Daxen/Undo/ShapeUndoItem";

// Records the header of every drawer event, with the kind of the event.
class HeaderRecorder : public IDrawerEventHandler {
public:
    // The header is held by value because the event reference a handler gets need not outlive the
    // call. Copying it as a DrawerEvent drops the derived part, so kind keeps which handler was
    // called.
    struct Seen {
        std::string kind;
        DrawerEvent header;
    };

    void HandleUndo(const DrawerEventUndo& event) override { Record("Undo", event); }
    void HandleFrame(const DrawerEventFrame& event) override { Record("Frame", event); }
    void HandleChangeToSave(const DrawerEventChangeToSave& event) override
    {
        Record("Save", event);
    }
    void HandleFrameTemporary(const DrawerEventFrameTemporary& event) override
    {
        Record("Temp", event);
    }
    void HandleForeground(const DrawerEventForeground& event) override
    {
        Record("Foreground", event);
    }
    void HandleToolIdChange(const DrawerEventToolIdChange& event) override
    {
        Record("Tool", event);
    }
    void HandleChangeShapeItem(const DrawerEventShapeItem& event) override
    {
        Record("Shape", event);
    }

    // Swapping empties the recorder, so each call returns only what arrived since the one before.
    // The test uses this to drop the events of a case's preparation.
    std::vector<Seen> Take()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Seen> seen;
        seen.swap(m_seen);
        return seen;
    }

private:
    // The lock keeps an event delivered on another thread from racing with Take.
    void Record(const char* kind, const DrawerEvent& header)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back({kind, header});
    }

    std::mutex m_mutex; // guards m_seen
    std::vector<Seen> m_seen;
};

ShapeInfo Text(const std::string& text)
{
    const SP<TextInfo> item = TextInfo::Create(IToolsId::TEXT);
    item->GetRenderingType().SetText(text);
    return ShapeInfo(*item);
}

using DaxenEventSources = EngineTest;

// Each case runs on an engine of its own: before builds the state, its events are thrown away, and
// the files named by the events of operation are gathered and compared. A missing source fails a
// case just as an extra one does.
TEST_F(DaxenEventSources, EveryEventNamesItsSourceByItsFixedTreeName)
{
    using Step = std::function<void(IDaxen&)>;
    struct Case {
        const char* name;
        Step before;
        Step operation;
        // A set, so neither the order of the events nor how often a source reports matters.
        std::set<std::string> sources;
    };
    // An empty lambda and not an empty Step, since calling an empty std::function throws.
    const Step nothing = [](IDaxen&) {};
    const Step undo = [](IDaxen& engine) { engine.Undo(); };
    const Step addStep = [](IDaxen& engine) {
        engine.Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT), nullptr, MaskInfo());
    };
    const std::vector<Case> cases = {
        {"a step", nothing, addStep, {UNDO_MANAGER, STORE}},
        {"the undo of a step", addStep, undo, {UNDO_MANAGER, STORE}},
        {"the redo of a step",
         [addStep](IDaxen& engine) {
             addStep(engine);
             engine.Undo();
         },
         [](IDaxen& engine) { engine.Redo(); },
         {UNDO_MANAGER, STORE}},
        {"a reset of the history",
         addStep,
         [](IDaxen& engine) { engine.Reset(ResetSettings()); },
         {UNDO_MANAGER, STORE}},
        {"a shape item",
         nothing,
         [](IDaxen& engine) { engine.SetShape(Text("hello"), nullptr); },
         {UNDO_MANAGER, SHAPES}},
        {"the undo of a shape item's change",
         [](IDaxen& engine) {
             engine.SetShape(Text("hello"), nullptr);
             // The edit starts from the engine's own item, at index 0 because a new engine has
             // just been given its first shape. The second SetShape is then a change of that item,
             // and the undo under test reverts the change and not the adding, which is why
             // SHAPE_ITEM is expected and not SHAPES.
             ShapeInfo edited(*engine.GetShapeItemInfo(0, CURRENT).GetImpl());
             edited->ToTextInfo().GetRenderingType().SetText("changed");
             engine.SetShape(edited, nullptr);
         },
         undo,
         {UNDO_MANAGER, SHAPE_ITEM}},
        {"a locale change with an empty text",
         [](IDaxen& engine) { engine.SetShape(Text(""), nullptr); },
         [](IDaxen& engine) { engine.LocaleChanged("de"); },
         {SHAPE_ITEM}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SP<IDaxen> engine = Create();
        HeaderRecorder recorder;
        engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&recorder);
        c.before(*engine);
        (void)recorder.Take();
        c.operation(*engine);

        std::set<std::string> sources;
        // Read straight after the operation, so the events have to be delivered before the
        // engine's call returns.
        for (const HeaderRecorder::Seen& seen : recorder.Take()) {
            // An event without a file must carry line -1 and adds nothing to the set, so it may
            // accompany any case.
            if (seen.header.file.empty()) {
                EXPECT_EQ(seen.header.line, -1) << seen.kind;
                continue;
            }
            sources.insert(seen.header.file);
            // Only the sign is checked, so edits that move lines in the engine's sources leave the
            // test passing.
            EXPECT_GT(seen.header.line, 0) << seen.kind << " from " << seen.header.file;
            EXPECT_EQ(seen.header.function, "") << seen.kind;
        }
        EXPECT_EQ(sources, c.sources);
        // The recorder is destroyed before the engine at the end of each pass, so it must leave
        // the list first. The checks above are EXPECTs, which do not return on failure, so this
        // line is still reached.
        engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&recorder);
    }
}

} // namespace

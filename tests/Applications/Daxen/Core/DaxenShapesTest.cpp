// Shape commands through the engine (items are stored as clones made by the engine's current
// tool; the queries answer from the history's shape part) and the IO engine's own state.
#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

// Each test drives a freshly created engine through its commands and reads the outcome back
// through the item queries, so the checks see what was stored and not what the host passed in.
// Text and Arrow build new items, while Edited starts from a stored one, so that storing it again
// adds a state to that item instead of making another. Depths count the states of one item.
// CURRENT, the largest unsigned value, asks for the state in force and is also what the frame
// index query answers when an item has no frame.
constexpr unsigned CURRENT = 0xFFFFFFFF;

using DaxenShapes = EngineTest;

ShapeInfo Text(const std::string& text, IToolsId::Value tool = IToolsId::NONE)
{
    const SP<TextInfo> item = TextInfo::Create(IToolsId::TEXT);
    item->GetRenderingType().SetText(text);
    item->SetCurrentTool(tool);
    return ShapeInfo(*item);
}

ShapeInfo Arrow()
{
    return ShapeInfo(*ArrowInfo::Create(IToolsId::SHAPE_ARROW));
}

std::string TextOf(const ShapeInfo& shape)
{
    // Callers pass text items only; the list test checks its arrow by kind instead.
    return shape->ToTextInfo().GetRenderingType().GetText();
}

// A handle of its own to the stored state of item id, to change and store again.
ShapeInfo Edited(const IDaxen& engine, unsigned id, const std::string& text)
{
    // Built from the implementation behind the queried handle, so it carries the id the engine
    // gave. Storing it therefore lands on item id and does not make a new one.
    ShapeInfo shape(*engine.GetShapeItemInfo(id, CURRENT).GetImpl());
    shape->ToTextInfo().GetRenderingType().SetText(text);
    return shape;
}

TEST_F(DaxenShapes, TheStoredItemIsAClonePaintedByTheEnginesTool)
{
    const SP<IDaxen> engine = Create();
    // The engine's tool and the item's tool differ on purpose: the stored tool read back below
    // then tells which of the two won.
    engine->SetCurrentTool(IToolsId::COLLAGE);

    ShapeInfo host = Text("hello", IToolsId::BORDER);
    engine->SetShape(host, nullptr);
    // Written after the command has returned. If the engine had kept the host's object, the query
    // below would answer this text instead of "hello".
    host->ToTextInfo().GetRenderingType().SetText("changed by the host");

    ASSERT_EQ(engine->GetShapeItemCount(ShapeType::ALL), 1u);
    const ShapeInfo stored = engine->GetShapeItemInfo(0, CURRENT);
    EXPECT_EQ(TextOf(stored), "hello");
    EXPECT_EQ(stored->GetCurrentToolID(), IToolsId::COLLAGE);
    EXPECT_EQ(host->GetCurrentToolID(), IToolsId::BORDER) << "the host's item is untouched";
    // An item that was never stored has a negative index, while stored ids count up from 0.
    EXPECT_LT(host->GetIndex(), 0) << "the id went to the stored clone only";
}

TEST_F(DaxenShapes, OverwriteReplacesTheCurrentStateWithoutAStepOfItsOwn)
{
    const SP<IDaxen> engine = Create();
    engine->SetShape(Text("first"), nullptr);
    // Item 0 exists already, so this adds a second state to it: "first" is at depth 1 and "second"
    // at depth 2.
    engine->SetShape(Edited(*engine, 0, "second"), nullptr);
    // Depth 0 is the hidden state an item starts from.
    ASSERT_EQ(engine->GetShapeItemCurrentDepth(0), 2);

    // The tool changes between storing and overwriting. Reading TEXT back shows that an overwrite
    // also takes the engine's tool at that moment, not the BORDER set on the handle.
    engine->SetCurrentTool(IToolsId::TEXT);
    ShapeInfo overwrite = Edited(*engine, 0, "overwritten");
    overwrite->SetCurrentTool(IToolsId::BORDER);
    engine->OverwriteShape(overwrite, nullptr);

    // Still 2: the new state took the place of "second" and did not become depth 3.
    EXPECT_EQ(engine->GetShapeItemCurrentDepth(0), 2);
    EXPECT_EQ(TextOf(engine->GetShapeItemInfo(0, CURRENT)), "overwritten");
    EXPECT_EQ(engine->GetShapeItemInfo(0, CURRENT)->GetCurrentToolID(), IToolsId::TEXT);
    EXPECT_EQ(TextOf(engine->GetShapeItemInfo(0, 1)), "first");

    // One undo leads from the overwritten state at depth 2 to "first" at depth 1, with no stop at
    // "second".
    engine->Undo();
    EXPECT_EQ(TextOf(engine->GetShapeItemInfo(0, CURRENT)), "first")
        << "undone together with the state it replaced";
    EXPECT_TRUE(core.ThrowEvents().empty());
}

TEST_F(DaxenShapes, AListIsStoredInItsOrderAsOneStep)
{
    const SP<IDaxen> engine = Create();
    engine->SetCurrentTool(IToolsId::SHAPE_ARROW);
    // Tried while the history has nothing to undo, so an enabled undo could come only from this
    // empty list.
    engine->SetShapes({});
    EXPECT_EQ(engine->GetShapeItemCount(ShapeType::ALL), 0u);
    EXPECT_FALSE(engine->IsUndoEnabled()) << "an empty list makes no step";

    // The arrow stands between two texts, so a list grouped by kind would fail the order checks.
    engine->SetShapes({Text("a"), Arrow(), Text("b")});
    const std::vector<ShapeInfo> items = engine->GetShapeItems(ShapeType::ALL);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(TextOf(items[0]), "a");
    EXPECT_EQ(items[1]->GetShapeType(), ShapeType::ARROW);
    EXPECT_EQ(TextOf(items[2]), "b");
    for (const ShapeInfo& item : items)
        EXPECT_EQ(item->GetCurrentToolID(), IToolsId::SHAPE_ARROW);

    // One undo takes all three items out of the active count and one redo brings all three back,
    // which is what makes the list a single step.
    engine->Undo();
    EXPECT_EQ(engine->GetShapeActiveItemCount(ShapeType::ALL), 0u);
    engine->Redo();
    EXPECT_EQ(engine->GetShapeActiveItemCount(ShapeType::ALL), 3u);
}

TEST_F(DaxenShapes, CountsAndListsTakeAMaskOfKinds)
{
    const SP<IDaxen> engine = Create();
    engine->SetShapes({Text("a"), Arrow(), Text("b")});
    // Removed items stay in the history and only stop being active, so from here the two counts
    // differ: two texts are still stored, none is active.
    engine->RemoveShapeAll(ShapeType::TEXT);

    struct Case {
        ShapeType types;
        // "all" counts stored items of the kinds, removed ones included; "active" leaves the
        // removed ones out.
        unsigned all, active;
    };
    // A mask is a union of kinds: TEXT with ARROW finds 2 + 1 = 3 stored items, of which only the
    // arrow is active. A kind with no items answers 0 and does not throw.
    const Case cases[] = {
        {ShapeType::ALL, 3, 1},   {ShapeType::TEXT, 2, 0},
        {ShapeType::ARROW, 1, 1}, {ShapeType::TEXT | ShapeType::ARROW, 3, 1},
        {ShapeType::LINE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Bits(c.types));
        EXPECT_EQ(engine->GetShapeItemCount(c.types), c.all);
        EXPECT_EQ(engine->GetShapeActiveItemCount(c.types), c.active);
        EXPECT_EQ(engine->GetShapeItems(c.types).size(), c.all);
        EXPECT_EQ(engine->GetShapeActiveItems(c.types).size(), c.active);
    }
    const std::vector<ShapeInfo> active = engine->GetShapeActiveItems(ShapeType::ALL);
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0]->GetShapeType(), ShapeType::ARROW);
}

TEST_F(DaxenShapes, AnItemsFrameIsKeptPerStateUntilRemoved)
{
    const SP<IDaxen> engine = Create();
    const SP<Proc::IDataVideo> frame = PatternFrame(PIX_FMT_BGRA, 6, 4);
    engine->SetShape(Text("with a frame"), frame);
    // No frame is passed here, yet the new state must take over the frame of the state before it.
    engine->SetShape(Edited(*engine, 0, "keeps it"), nullptr);

    // Depth 1 was given the frame, depth 2 inherited it, and CURRENT stands for depth 2 here.
    for (const unsigned depth : {1u, 2u, CURRENT}) {
        SCOPED_TRACE(depth);
        const SP<Proc::IDataVideo> stored = engine->GetShapeItemVideo(0, depth);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(SamePixels(*stored, *frame));
        EXPECT_NE(engine->GetShapeItemVideoIndex(0, depth), CURRENT);
    }

    // Removing the frame makes a state of its own, depth 3, which has none. Depths 1 and 2 are not
    // rewritten, so an undo can find their frame again.
    engine->RemoveShapeItemVideo(engine->GetShapeItemInfo(0, CURRENT));
    EXPECT_EQ(engine->GetShapeItemCurrentDepth(0), 3);
    EXPECT_FALSE(engine->GetShapeItemVideo(0, CURRENT));
    EXPECT_EQ(engine->GetShapeItemVideoIndex(0, CURRENT), CURRENT);
    EXPECT_TRUE(engine->GetShapeItemVideo(0, 2)) << "earlier states keep theirs";
}

TEST_F(DaxenShapes, BadIdsReachTheHost)
{
    const SP<IDaxen> engine = Create();
    engine->SetShape(Text("only"), nullptr);
    // With one item stored its id is 0, so 1 is the first id out of range.
    EXPECT_THROW(engine->GetShapeItemInfo(1, CURRENT), DaxenException);
    // The item exists but has only depths 0 and 1, so a bad depth is refused just as a bad id is.
    EXPECT_THROW(engine->GetShapeItemInfo(0, 5), DaxenException);
    EXPECT_THROW(engine->GetShapeItemCurrentDepth(7), DaxenException);
    // An empty handle must be refused before anything is stored, hence the count of 1 below.
    EXPECT_THROW(engine->SetShape(ShapeInfo(), nullptr), DaxenException);
    EXPECT_EQ(engine->GetShapeItemCount(ShapeType::ALL), 1u);
    EXPECT_TRUE(core.ThrowEvents().empty()) << "shape commands report nothing themselves";
}

TEST_F(DaxenShapes, TheDrawingSizeOfItemsIsTheHistorys)
{
    const SP<IDaxen> engine = Create();
    engine->SetDrawableFrameInfo(Conf::FrameInfo(800, 600));
    EXPECT_EQ(engine->GetDrawableFrameInfo(), Conf::FrameInfo(800, 600));
}

TEST_F(DaxenShapes, ALoadedSessionIsAnnouncedAsAResetToEveryDrawerHandler)
{
    const SP<IDaxen> engine = Create();
    RecordingDrawerHandler second;
    engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&second);
    // Events may have been raised before this point, so the test counts from here and expects
    // exactly one more.
    const int before = drawer.Events();

    engine->GetIOEngine().SetSessionLoaded();

    EXPECT_EQ(drawer.Events(), before + 1);
    for (const RecordingDrawerHandler* handler : {&drawer, &second}) {
        const std::vector<IDrawerEventHandler::DrawerEventFrame> frames = handler->Frames();
        ASSERT_FALSE(frames.empty());
        const IDrawerEventHandler::DrawerEventFrame& event = frames.back();
        EXPECT_EQ(event.reason, IDrawerEventHandler::REASON_RESET_TO_INDEX);
        EXPECT_EQ(event.file, "");
        EXPECT_EQ(event.function, "");
        // This event names no source: file and function are empty and the line is -1.
        EXPECT_EQ(event.line, -1);
    }
    EXPECT_EQ(engine->GetCurrentIndex(), 0u) << "the history is untouched";

    // With nobody listening it is nothing.
    IDaxen::Initializer initializer = MakeInitializer("");
    initializer.statisticsHandler = nullptr;
    // Passes if the call returns without throwing.
    IDaxen::Create(initializer)->GetIOEngine().SetSessionLoaded();
}

TEST_F(DaxenShapes, TheSavedStateIsTheHistorys)
{
    const SP<IDaxen> engine = Create();
    IDaxenIO& io = engine->GetIOEngine();
    // A new engine must count as saved; otherwise the false below would not prove that the new
    // item caused it.
    ASSERT_TRUE(io.IsSaved());
    engine->SetShape(Text("unsaved"), nullptr);
    EXPECT_FALSE(io.IsSaved()) << "a new item is a change";
    // The host can set the flag either way, without a session being saved here.
    io.SetSaved(true);
    EXPECT_TRUE(io.IsSaved());
    io.SetSaved(false);
    EXPECT_FALSE(io.IsSaved());
}

} // namespace

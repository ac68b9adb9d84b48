/*
 * Tests the store of shape items together with the undo manager, the frame storage and a recording
 * host. Setting a shape without an id creates an item, and one with an id adds a state to that
 * item; the store's events go through the manager to the host, while undo and redo come back from
 * the manager to the item. Items are hidden rather than deleted, so ids stay valid and equal the
 * position in the store. The last group writes a store to its stored form and reads it into a
 * fresh world, whose storage must already hold as many frames.
 */
#include "Applications/Daxen/Undo/ShapeUndo.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/GroupInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "Applications/Daxen/Undo/UndoManager.h"
#include "Platform/Proc/DataVideoFF.h"
#include "tests/Applications/Daxen/StoredForm.h"
#include "tests/Applications/Daxen/Undo/UndoTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using DaxenTest::LoggingParticipant;
using DaxenTest::RecordingDrawerHandler;
using Strings = std::vector<std::string>;

namespace {

// The z value expected for a new item without a place of its own when no visible item lies in the
// stacking range, which starts at 100.
constexpr double MIDDLE_Z = 1073741723.5;

// Also keeps the shape of the last shape-item event the host heard.
class HostHandler : public RecordingDrawerHandler {
public:
    // Keeps the handle itself, not a clone, so tests can tell whether an event shared the stored
    // object.
    void HandleChangeShapeItem(const DrawerEventShapeItem& event) override
    {
        lastShape = event.shape;
        RecordingDrawerHandler::HandleChangeShapeItem(event);
    }

    ShapeInfo lastShape;
};

// A shape history wired as the undo store wires it: the store's events reach the undo
// manager, which passes them on to the host. The picture's own history is a participant
// named like the undo store's, whose base step holds frame 0.
struct ShapeWorld {
    // The picture's base step gives the manager a first step, and its events are taken off the
    // host so that tests see their own alone. Without it the manager starts with no step, as is
    // needed before stored steps are read.
    explicit ShapeWorld(bool withBaseStep = true)
    {
        shapes.RegisterEventHandler(dynamic_cast<IDrawerEventHandler*>(manager.get()));
        manager->GetTransactionManager().RegisterHandler(&host);
        manager->SetAvailableItem(&picture);
        if (withBaseStep)
            picture.Change(*manager, true);
        host.Take();
    }

    FrameStorage storage{ioPath(), [] { return std::string("frame.raw"); }};
    // Member order matters: the manager, the picture and the store are built from the storage, and
    // the store from the manager as well.
    SP<IUndoManager> manager = UndoManager::Create(storage);
    Strings log;
    LoggingParticipant picture{"DaxenUndo", log, &storage};
    ShapeUndo shapes{&storage, manager};
    HostHandler host;
};

ShapeInfo Text(const std::string& text = "hello", double z = 0.0,
               IToolsId::Value tool = IToolsId::TEXT)
{
    const SP<TextInfo> item = TextInfo::Create(IToolsId::TEXT);
    item->GetRenderingType().SetText(text);
    item->SetZValue(z);
    item->SetCurrentTool(tool);
    return ShapeInfo(*item);
}

ShapeInfo Arrow()
{
    return ShapeInfo(*ArrowInfo::Create(IToolsId::SHAPE_ARROW));
}

SP<Proc::IDataVideo> Frame(int width, int height)
{
    return Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(width, height));
}

// Passed where a state brings no frame of its own; an existing item then keeps the frame it had.
const SP<Proc::IDataVideo> NO_FRAME;

class ShapeUndoTest : public ::testing::Test {
protected:
    // The handle returned shares the stored state. Helpers that change something therefore clone
    // it first, as Edited and Hidden do.
    ShapeInfo Current(unsigned id) const { return w.shapes.GetShapeItemInfo(id, INDEX_NONE); }

    // A copy of the item's current state with another preset, as the host edits an item.
    ShapeInfo Edited(unsigned id, const std::string& preset,
                     IToolsId::Value tool = IToolsId::TEXT) const
    {
        ShapeInfo copy(*Current(id).GetImpl());
        copy->SetPresetId(preset);
        copy->SetCurrentTool(tool);
        return copy;
    }

    // Hiding is how an item is removed: the state is pushed like another edit, and undo can show
    // the item again.
    ShapeInfo Hidden(unsigned id) const
    {
        ShapeInfo copy(*Current(id).GetImpl());
        copy->SetVisible(false);
        return copy;
    }

    ShapeWorld w;
};

TEST_F(ShapeUndoTest, FirstShapeBecomesItemZeroInTheMiddleOfTheStack)
{
    const ShapeInfo shape = Text();
    w.shapes.SetShape(shape, NO_FRAME);

    EXPECT_EQ((Strings{"Undo@179", "Shape:0", "Save"}), w.host.Take());
    ASSERT_EQ(1u, w.shapes.GetShapeItemCount(ShapeType::ALL));
    EXPECT_EQ(0, Current(0)->GetIndex());
    EXPECT_EQ(MIDDLE_Z, Current(0)->GetZValue());
    // The depth is 1, not 0, because the hidden copy made at creation takes entry 0; undo goes
    // there to make the item vanish.
    EXPECT_EQ(1, w.shapes.GetShapeItemCurrentDepth(0));
    EXPECT_FALSE(w.shapes.GetShapeItemInfo(0, 0)->IsVisible());
    EXPECT_TRUE(w.shapes.GetShapeItemInfo(0, 0)->IsSaved());
    EXPECT_TRUE(w.manager->IsUndoEnabled());
    // The store keeps a clone: the caller's handle is left as it was.
    EXPECT_EQ(-1, shape->GetIndex());
    EXPECT_EQ(0.0, shape->GetZValue());
    // The event shows the new state, but not the stored object itself.
    EXPECT_TRUE(w.host.lastShape == Current(0));
    // The two compare equal in content but are different objects, so a host that alters the
    // event's shape cannot reach the stored state.
    EXPECT_NE(w.host.lastShape.GetImpl(), Current(0).GetImpl());

    const Core::Property tree = DaxenTest::Write(w.shapes);
    EXPECT_EQ("Item_00000000", tree.Find("Items")->GetChild(0).Find("Name")->GetString());
}

TEST_F(ShapeUndoTest, IdsRunInCreationOrder)
{
    for (int i = 0; i < 3; ++i)
        w.shapes.SetShape(Text(), NO_FRAME);
    // The copy carries index 1, so this hides item 1 instead of adding one. The id is not given
    // out again: the next text becomes item 3, which makes 4 items, 3 of them visible.
    w.shapes.SetShape(Hidden(1), NO_FRAME);
    w.shapes.SetShape(Text(), NO_FRAME);
    for (unsigned id = 0; id < 4; ++id)
        EXPECT_EQ(std::int32_t(id), Current(id)->GetIndex());
    EXPECT_EQ(4u, w.shapes.GetShapeItemCount(ShapeType::ALL));
    EXPECT_EQ(3u, w.shapes.GetShapeActiveItemCount(ShapeType::ALL));
    EXPECT_EQ(3u, w.shapes.GetShapeActiveItems(ShapeType::ALL).size());
    EXPECT_EQ(4u, w.shapes.GetShapeItems(ShapeType::TEXT).size());
}

TEST(ShapeUndoZValue, NewItemLandsAboveTheTopmostVisibleItem)
{
    struct Case {
        const char* name;
        // z value and visibility of the items made first.
        std::vector<std::pair<double, bool>> existing;
        double requested;
        double expected;
    };
    // A z value that is not close to zero is the caller's choice and is kept. Otherwise the item
    // goes one above the highest visible item at 100 or higher, capped at the maximum: 150 and
    // 3000 give 3001 because 9000 is hidden, 50 is too low to count, and the maximum less 0.5 plus
    // 1 is cut back to the maximum.
    const Case cases[] = {
        {"above the visible ones", {{150.0, true}, {3000.0, true}, {9000.0, false}}, 0.0, 3001.0},
        {"the caller's own place", {{150.0, true}, {3000.0, true}}, 42.0, 42.0},
        {"a negative place of the caller", {}, -7.5, -7.5},
        {"nothing stacked", {}, 0.0, MIDDLE_Z},
        {"only below the range", {{50.0, true}}, 0.0, MIDDLE_Z},
        {"near zero counts as unset", {{150.0, true}}, 1e-6, 151.0},
        {"at the range's start", {{100.0, true}}, 0.0, 101.0},
        {"top at the maximum", {{InfoTypeBase::ZValueMax, true}}, 0.0, InfoTypeBase::ZValueMax},
        {"top just below the maximum",
         {{InfoTypeBase::ZValueMax - 0.5, true}},
         0.0,
         InfoTypeBase::ZValueMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeWorld w;
        for (const auto& item : c.existing) {
            ShapeInfo shape = Text("x", item.first);
            shape->SetVisible(item.second);
            w.shapes.SetShape(shape, NO_FRAME);
        }
        w.shapes.SetShape(Text("new", c.requested), NO_FRAME);
        // Ids follow creation order, so the new item's id equals the number of items made before
        // it.
        const unsigned id = static_cast<unsigned>(c.existing.size());
        EXPECT_EQ(c.expected, w.shapes.GetShapeItemInfo(id, INDEX_NONE)->GetZValue());
    }
}

TEST_F(ShapeUndoTest, BadHostInputThrowsAndChangesNothing)
{
    w.shapes.SetShape(Text(), Frame(4, 4));
    w.host.Take();
    // The store holds item 0 alone, so index 1 is the first one out of range.
    ShapeInfo pastEnd = Edited(0, "x");
    pastEnd->SetIndex(1);
    ShapeInfo farAway = Edited(0, "x");
    farAway->SetIndex(0x7FFFFFFF);
    ShapeInfo negative = Edited(0, "x");
    negative->SetIndex(-1);
    ShapeInfo outOfRange = Edited(0, "x");
    outOfRange->SetZValue(-InfoTypeBase::ZValueMax - 1.0);

    struct Case {
        const char* name;
        std::function<void(ShapeUndo&)> call;
    };
    // In the lists the bad entry comes last or after a good one, so shapes ahead of it must not be
    // stored before the whole list has been checked. Cases with a frame must likewise fail before
    // that frame reaches the storage.
    const Case cases[] = {
        {"set an item past the end", [&](ShapeUndo& s) { s.SetShape(pastEnd, NO_FRAME); }},
        {"set a far item with a frame", [&](ShapeUndo& s) { s.SetShape(farAway, Frame(2, 2)); }},
        {"overwrite past the end", [&](ShapeUndo& s) { s.OverwriteShape(pastEnd, Frame(2, 2)); }},
        {"overwrite without an id", [&](ShapeUndo& s) { s.OverwriteShape(negative, NO_FRAME); }},
        {"remove the frame of a missing item",
         [&](ShapeUndo& s) { s.RemoveShapeItemVideo(farAway); }},
        {"set a list ending in a bad id",
         [&](ShapeUndo& s) {
             s.SetShapes({Text(), Edited(0, "y"), farAway});
         }},
        {"set a list on its own ending in a bad id",
         [&](ShapeUndo& s) {
             s.SetShapesImpl({Text(), Text(), Text("z", 0.0), farAway});
         }},
        {"a new item out of the stacking range",
         [&](ShapeUndo& s) { s.SetShape(Text("x", 1e300), Frame(2, 2)); }},
        {"a list with an item out of the stacking range",
         [&](ShapeUndo& s) {
             s.SetShapes({Text(), Text("x", -3e9)});
         }},
        {"an edit out of the stacking range",
         [&](ShapeUndo& s) { s.OverwriteShape(outOfRange, NO_FRAME); }},
        {"a frame removal out of the stacking range",
         [&](ShapeUndo& s) { s.RemoveShapeItemVideo(outOfRange); }},
        {"depth of a missing item", [](ShapeUndo& s) { s.GetShapeItemCurrentDepth(1); }},
        {"state of a missing item", [](ShapeUndo& s) { s.GetShapeItemInfo(1, INDEX_NONE); }},
        {"state past the last", [](ShapeUndo& s) { s.GetShapeItemInfo(0, 2); }},
        {"frame index past the last state", [](ShapeUndo& s) { s.GetShapeItemVideoIndex(0, 7); }},
        {"frame of a missing item", [](ShapeUndo& s) { s.GetShapeItemVideo(3, INDEX_NONE); }},
        {"frame information of a missing item", [](ShapeUndo& s) { s.GetVideoInfo(9); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same single item as the fixture's, in a world of the case's own.
        ShapeWorld local;
        local.shapes.SetShape(Text(), Frame(4, 4));
        local.host.Take();
        // Four things are compared after the failure: the store, the manager's steps, the number
        // of frames and the events. Together they catch a half-made item, an empty undo step or a
        // frame that no state names.
        const Core::Property shapesBefore = DaxenTest::Write(local.shapes);
        const Core::Property managerBefore = DaxenTest::Write(*local.manager);
        const Index framesBefore = local.storage.GetCount();
        try {
            c.call(local.shapes);
            ADD_FAILURE() << "no exception";
        } catch (const DaxenException& error) {
            EXPECT_EQ(DAXEN_ERROR_FRAME_STORAGE, error.GetErrorCode());
        }
        EXPECT_EQ(shapesBefore, DaxenTest::Write(local.shapes));
        EXPECT_EQ(managerBefore, DaxenTest::Write(*local.manager));
        EXPECT_EQ(framesBefore, local.storage.GetCount());
        EXPECT_TRUE(local.host.Take().empty());
    }
}

TEST_F(ShapeUndoTest, SettingTheCurrentStateAgainChangesNothing)
{
    w.shapes.SetShape(Text(), NO_FRAME);
    w.host.Take();
    // The preset is empty already, so this clone equals the current state and no entry or event
    // results.
    w.shapes.SetShape(Edited(0, ""), NO_FRAME);
    EXPECT_EQ(1, w.shapes.GetShapeItemCurrentDepth(0));
    EXPECT_TRUE(w.host.events.empty());

    // A frame is a change of its own.
    w.shapes.SetShape(Edited(0, ""), Frame(2, 2));
    EXPECT_EQ(2, w.shapes.GetShapeItemCurrentDepth(0));
}

TEST_F(ShapeUndoTest, StatesWithoutAFrameKeepThePreviousOne)
{
    w.shapes.SetShape(Text(), Frame(8, 4));
    const Index first = w.shapes.GetShapeItemVideoIndex(0, INDEX_NONE);
    ASSERT_NE(INDEX_NONE, first);
    // Creation writes the frame into the hidden copy as well, so entry 0 and entry 1 name the same
    // index.
    EXPECT_EQ(first, w.shapes.GetShapeItemVideoIndex(0, 0)) << "both creation entries";
    EXPECT_EQ(Conf::FrameInfo(8, 4), w.shapes.GetVideoInfo(0));
    ASSERT_TRUE(w.shapes.GetShapeItemVideo(0, INDEX_NONE));
    EXPECT_EQ(Conf::FrameInfo(8, 4), w.shapes.GetShapeItemVideo(0, INDEX_NONE)->GetFrameInfo());

    w.shapes.SetShape(Edited(0, "a"), NO_FRAME);
    EXPECT_EQ(first, w.shapes.GetShapeItemVideoIndex(0, INDEX_NONE));

    w.shapes.SetShape(Edited(0, "b"), Frame(2, 2));
    const Index second = w.shapes.GetShapeItemVideoIndex(0, INDEX_NONE);
    EXPECT_NE(first, second);
    EXPECT_EQ(Conf::FrameInfo(2, 2), w.shapes.GetVideoInfo(0));

    // Taking the frame away is a change with an entry of its own: creation is depth 1, "a" is 2,
    // "b" is 3 and the removal is 4. Undo thus returns to depth 3 and its 2 by 2 frame.
    w.shapes.RemoveShapeItemVideo(Current(0));
    EXPECT_EQ(4, w.shapes.GetShapeItemCurrentDepth(0));
    EXPECT_EQ(INDEX_NONE, w.shapes.GetShapeItemVideoIndex(0, INDEX_NONE));
    EXPECT_FALSE(w.shapes.GetShapeItemVideo(0, INDEX_NONE));
    EXPECT_EQ(Conf::FrameInfo(), w.shapes.GetVideoInfo(0));

    w.manager->Undo();
    EXPECT_EQ(second, w.shapes.GetShapeItemVideoIndex(0, INDEX_NONE));
}

TEST_F(ShapeUndoTest, UndoAndRedoThroughTheManagerAnnounceTheItemAndItsTool)
{
    w.shapes.SetShape(Text("hello", 0.0, IToolsId::TEXT), NO_FRAME);
    w.shapes.SetShape(Edited(0, "moved", IToolsId::SHAPE_ARROW), NO_FRAME);
    w.host.Take();

    w.manager->Undo();
    // Through the manager the shape event arrives last, after Save and Tool, while an item stepped
    // on its own sends it first. Tool 12 belongs to the edit being undone, not to the text state
    // that comes back.
    EXPECT_EQ((Strings{"Undo@60", "Save", "Tool:12", "Shape:3"}), w.host.Take());
    EXPECT_EQ("", Current(0)->GetPresetId());

    w.manager->Redo();
    EXPECT_EQ((Strings{"Undo@72", "Save", "Tool:12", "Shape:4"}), w.host.Take());
    EXPECT_EQ("moved", Current(0)->GetPresetId());

    w.manager->Undo();
    w.host.Take();
    w.manager->Undo();
    // This undo takes back the creation, so the tool sent is the text tool that made the item, and
    // the shape shown is the hidden copy.
    EXPECT_EQ((Strings{"Undo@60", "Save", "Tool:9", "Shape:3"}), w.host.Take());
    EXPECT_FALSE(w.host.lastShape->IsVisible());
    EXPECT_EQ(0u, w.shapes.GetShapeActiveItemCount(ShapeType::ALL));
    EXPECT_EQ(1u, w.shapes.GetShapeItemCount(ShapeType::ALL));
    EXPECT_TRUE(w.shapes.IsSaved()) << "undoing the creation leaves nothing to save";
    EXPECT_FALSE(w.manager->IsUndoEnabled()) << "back at the picture's base step";
}

TEST_F(ShapeUndoTest, ShapeStepsInterleaveWithThePicturesSteps)
{
    w.shapes.SetShape(Text(), NO_FRAME);
    w.picture.Change(*w.manager);
    w.shapes.SetShape(Edited(0, "moved"), NO_FRAME);
    // Drops the entry left by the picture's own change, so that the log shows just what the undo
    // steps do.
    w.log.clear();

    w.manager->Undo();
    EXPECT_EQ("", Current(0)->GetPresetId());
    // The newest step belongs to the shape, so the picture must not be asked to undo.
    EXPECT_TRUE(w.log.empty());
    w.manager->Undo();
    EXPECT_EQ((Strings{"DaxenUndo.undo"}), w.log);
    EXPECT_TRUE(Current(0)->IsVisible());
    w.manager->Undo();
    EXPECT_FALSE(Current(0)->IsVisible());

    // A new change cuts every redo step, the item's own ones too.
    w.shapes.SetShape(Text("second"), NO_FRAME);
    EXPECT_FALSE(w.manager->IsRedoEnabled());
    // Item 0 was undone to its hidden entry 0. Its visible entry 1 was a redo state, so the new
    // change cut it and asking for it throws, while the item itself stays in the store.
    EXPECT_THROW(w.shapes.GetShapeItemInfo(0, 1), DaxenException);
}

TEST_F(ShapeUndoTest, OverwriteReplacesTheCurrentStateWithoutAStep)
{
    w.shapes.SetShape(Text(), Frame(2, 2));
    w.shapes.SetShape(Edited(0, "a"), NO_FRAME);
    const Index frame = w.shapes.GetShapeItemVideoIndex(0, INDEX_NONE);
    const Core::Property managerBefore = DaxenTest::Write(*w.manager);
    w.host.Take();

    // The state is replaced in place: depth stays 2, the manager's stored form is unchanged, and
    // without a new frame the state keeps the one it had.
    w.shapes.OverwriteShape(Edited(0, "b"), NO_FRAME);
    EXPECT_EQ((Strings{"Shape:0", "Save"}), w.host.Take());
    EXPECT_EQ(2, w.shapes.GetShapeItemCurrentDepth(0));
    EXPECT_EQ("b", Current(0)->GetPresetId());
    EXPECT_EQ(frame, w.shapes.GetShapeItemVideoIndex(0, INDEX_NONE));
    EXPECT_EQ(managerBefore, DaxenTest::Write(*w.manager));

    w.shapes.OverwriteShape(Edited(0, "b"), Frame(3, 3));
    EXPECT_EQ(Conf::FrameInfo(3, 3), w.shapes.GetVideoInfo(0));

    // The step recorded for "a" still leads from depth 1 to depth 2, and depth 2 now holds "b", so
    // redo brings back the overwritten state.
    w.manager->Undo();
    EXPECT_EQ("", Current(0)->GetPresetId());
    w.manager->Redo();
    EXPECT_EQ("b", Current(0)->GetPresetId());
}

TEST_F(ShapeUndoTest, RemoveAllHidesTheItemsOfTheKindsAsOneStep)
{
    w.shapes.SetShape(Text("one"), NO_FRAME);
    w.shapes.SetShape(Arrow(), NO_FRAME);
    w.shapes.SetShape(Text("two"), NO_FRAME);
    w.host.Take();

    w.shapes.RemoveShapeAll(ShapeType::TEXT);
    // Two text items are hidden, so two shape events follow a single Undo and a single Save; the
    // arrow sends nothing.
    EXPECT_EQ((Strings{"Undo@172", "Save", "Shape:0", "Shape:0"}), w.host.Take());
    EXPECT_FALSE(Current(0)->IsVisible());
    EXPECT_TRUE(Current(1)->IsVisible());
    EXPECT_FALSE(Current(2)->IsVisible());
    EXPECT_EQ(3u, w.shapes.GetShapeItemCount(ShapeType::ALL));
    EXPECT_EQ(1u, w.shapes.GetShapeActiveItemCount(ShapeType::ALL));

    w.manager->Undo();
    EXPECT_TRUE(Current(0)->IsVisible());
    EXPECT_TRUE(Current(2)->IsVisible());
    // One undo took back one state of each text, so item 0 is at its creation entry again.
    EXPECT_EQ(1, w.shapes.GetShapeItemCurrentDepth(0));
}

TEST_F(ShapeUndoTest, RemoveAllMatchesAGroupOnlyByTheGroupBit)
{
    // A group counts under the kinds of its members when items are counted, yet removal by kind
    // looks at the group itself. Removing texts must therefore leave a group with a text inside
    // alone, and must not leave an empty undo step behind either.
    const SP<GroupInfo> group = GroupInfo::Create(IToolsId::NONE);
    group->GetRenderingType().AddItem(*Text().GetImpl());
    w.shapes.SetShape(ShapeInfo(*group), NO_FRAME);
    w.host.Take();
    const Core::Property managerBefore = DaxenTest::Write(*w.manager);

    EXPECT_EQ(1u, w.shapes.GetShapeActiveItemCount(ShapeType::TEXT));
    w.shapes.RemoveShapeAll(ShapeType::TEXT);
    EXPECT_TRUE(Current(0)->IsVisible());
    EXPECT_TRUE(w.host.events.empty());
    EXPECT_EQ(managerBefore, DaxenTest::Write(*w.manager));

    w.shapes.RemoveShapeAll(ShapeType::GROUP);
    EXPECT_FALSE(Current(0)->IsVisible());
}

TEST_F(ShapeUndoTest, SavedStateFollowsTheItems)
{
    EXPECT_TRUE(w.shapes.IsSaved()) << "no items";
    w.shapes.SetShape(Text(), NO_FRAME);
    // Taken before the save, to show that SetSaved puts a new state in the store instead of
    // marking the shared one.
    const ShapeInfo before = Current(0);
    EXPECT_FALSE(w.shapes.IsSaved());

    w.shapes.SetSaved(true);
    EXPECT_TRUE(w.shapes.IsSaved());
    EXPECT_FALSE(before->IsSaved()) << "handles handed out keep their state";

    w.shapes.SetShape(Edited(0, "a"), NO_FRAME);
    EXPECT_FALSE(w.shapes.IsSaved());
    // Goes back to the state marked as saved above, so the flag travels with the entry and is not
    // one value for the store.
    w.manager->Undo();
    EXPECT_TRUE(w.shapes.IsSaved());
    w.manager->Redo();

    // An arrow added and removed again since the save leaves the picture as saved.
    w.shapes.SetSaved(true);
    w.shapes.SetShape(Arrow(), NO_FRAME);
    EXPECT_FALSE(w.shapes.IsSaved());
    // The arrow was not saved while it was visible, so its hidden state counts as saved, and item
    // 0 was saved just before. The store as a whole is saved again.
    w.shapes.RemoveShapeAll(ShapeType::ARROW);
    EXPECT_TRUE(w.shapes.IsSaved());

    w.shapes.SetSaved(false);
    EXPECT_FALSE(w.shapes.IsSaved());
}

TEST_F(ShapeUndoTest, SetShapesIsOneStep)
{
    w.shapes.SetShape(Text("old"), NO_FRAME);
    w.host.Take();
    // Mixes two new items with an edit of item 0. One undo has to hide both new items and bring
    // back the old preset, which leaves one visible item.
    w.shapes.SetShapes({Text("a"), Edited(0, "edited"), Arrow()});
    EXPECT_EQ((Strings{"Undo@172", "Save", "Shape:0", "Shape:0", "Shape:0"}), w.host.Take());
    EXPECT_EQ(3u, w.shapes.GetShapeActiveItemCount(ShapeType::ALL));

    w.manager->Undo();
    EXPECT_EQ(1u, w.shapes.GetShapeActiveItemCount(ShapeType::ALL));
    EXPECT_EQ("", Current(0)->GetPresetId());
}

TEST_F(ShapeUndoTest, LocaleChangeReachesTheHostThroughTheStore)
{
    w.shapes.SetShape(Text("unmeasured"), NO_FRAME);
    w.shapes.SetShape(Arrow(), NO_FRAME);
    w.host.Take();
    w.shapes.LocaleChanged("fr");
    // One event for two items: the text has no known size and needs a layout, while the arrow is
    // not concerned.
    EXPECT_EQ((Strings{"Shape:8"}), w.host.Take());
}

TEST_F(ShapeUndoTest, LocaleChangeStoresClearedClonesAndLeavesHandedOutStatesAlone)
{
    // A text without words that the host has laid out: the locale change clears its size.
    ShapeInfo laidOut = Text("");
    laidOut->ToTextInfo().GetRenderingType().SetPixelWidth(40.0);
    laidOut->ToTextInfo().GetRenderingType().SetPixelHeight(20.0);
    w.shapes.SetShape(laidOut, NO_FRAME);
    // The event of SetShape carries a clone, whereas a redo hands out the stored state itself.
    // Stepping back and forth therefore gives the host a handle that shares the state the locale
    // change is about to replace.
    w.manager->Undo();
    w.manager->Redo();
    // What the host holds: a redo event's handle, a query's, and the list the store announces.
    const ShapeInfo announced = w.host.lastShape;
    const ShapeInfo queried = Current(0);
    // Holding the pointer keeps the old list alive, so it can be compared with the list made after
    // the change.
    const std::shared_ptr<const std::vector<ShapeInfo>> listed = w.shapes.GetActiveItems();
    ASSERT_EQ(queried.GetImpl(), announced.GetImpl()) << "both share the stored state";

    w.shapes.LocaleChanged("de");

    const auto width = [](const ShapeInfo& shape) {
        return shape->ToTextInfo().GetRenderingType().GetPixelWidth();
    };
    for (const ShapeInfo* held : {&announced, &queried, &listed->front()})
        EXPECT_EQ(40.0, width(*held)) << "a handle handed out keeps the state it was given";
    // The text is empty, so its width of 40 is cleared to 0 in the current state and in the hidden
    // copy below it.
    EXPECT_EQ(0.0, width(Current(0)));
    EXPECT_EQ(0.0, width(w.shapes.GetShapeItemInfo(0, 0))) << "the hidden first state too";
    EXPECT_EQ(Current(0).GetImpl(), w.host.lastShape.GetImpl()) << "announced: the new state";
    EXPECT_EQ(0.0, width(w.shapes.GetActiveItems()->front())) << "the list is made anew";
}

TEST_F(ShapeUndoTest, FrameOfACutOffCreationIsNotLeftToAnotherItem)
{
    // The picture's base step holds frame 0. The item's creation holds frame 1 and is undone;
    // the next change cuts it off, the storage frees frame 1 and hands the index out again.
    w.shapes.SetShape(Text("gone"), Frame(2, 2));
    ASSERT_EQ(1u, w.shapes.GetShapeItemVideoIndex(0, 0));
    // Item 0 now stands on its hidden entry, which still names frame 1 just as the cut-off visible
    // entry does.
    w.manager->Undo();

    w.shapes.SetShape(Text("next"), Frame(5, 5));
    // The new shape is item 1, since the undone item 0 keeps its id; it is the frame index that is
    // used again.
    const Index reused = w.shapes.GetShapeItemVideoIndex(1, INDEX_NONE);
    ASSERT_EQ(1u, reused) << "the storage reuses the freed index";
    EXPECT_EQ(INDEX_NONE, w.shapes.GetShapeItemVideoIndex(0, 0));
    EXPECT_FALSE(w.shapes.GetShapeItemVideo(0, INDEX_NONE));

    // Shown again, the item has no frame rather than another item's.
    ShapeInfo again(*w.shapes.GetShapeItemInfo(0, 0).GetImpl());
    again->SetVisible(true);
    w.shapes.SetShape(again, NO_FRAME);
    EXPECT_EQ(INDEX_NONE, w.shapes.GetShapeItemVideoIndex(0, INDEX_NONE));
}

TEST_F(ShapeUndoTest, DrawableFrameIsNotKeptHere)
{
    try {
        w.shapes.SetDrawableFrameInfo(Conf::FrameInfo(10, 10));
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
        // A position of 0 means that the message starts with these words; what follows them is
        // left open.
        EXPECT_EQ(0u, std::string(error.what()).find("Undefined operation"));
    }
    EXPECT_THROW(w.shapes.GetDrawableFrameInfo(), std::logic_error);
}

// A store of three items with histories of different shapes, one edit undone.
class ShapeUndoStoredFormTest : public ShapeUndoTest {
protected:
    // Item 0 gets a frame, "a" and "c", and "c" is undone, so it stands on depth 2 with a redo
    // entry at depth 3. Item 1 is an arrow shown and removed, depth 2. Item 2 has a place of its
    // own at z 42, a frame and the edit "b", depth 2. The form thus covers a hidden item, a redo
    // state, and states that bring a frame and states that inherit one.
    void SetUp() override
    {
        w.shapes.SetShape(Text("framed"), Frame(4, 4));
        w.shapes.SetShape(Edited(0, "a"), NO_FRAME);
        w.shapes.SetShape(Arrow(), NO_FRAME);
        w.shapes.RemoveShapeAll(ShapeType::ARROW);
        w.shapes.SetShape(Text("third", 42.0), Frame(2, 2));
        w.shapes.SetShape(Edited(2, "b"), NO_FRAME);
        w.shapes.SetShape(Edited(0, "c"), NO_FRAME);
        w.manager->Undo();
        stored = DaxenTest::ThroughText(DaxenTest::Write(w.shapes));
    }

    // A store that has the same number of frames, and no items yet.
    std::unique_ptr<ShapeWorld> Fresh() const
    {
        // Stored states name frames by index, and an index the storage does not hold is refused.
        // The storage is filled with empty frames up to the same count; no pictures are needed, as
        // the tests compare indices.
        auto fresh = std::make_unique<ShapeWorld>(false);
        while (fresh->storage.GetCount() < w.storage.GetCount())
            fresh->storage.AddFrame(nullptr);
        return fresh;
    }

    Core::Property& Element(Core::Property& tree, std::size_t item) const
    {
        return tree.Find("Items")->GetChild(item);
    }
    // An item's own history lies under Data and has its own Items list, so depth 0 is the hidden
    // copy and depth 1 the state as created.
    Core::Property& State(Core::Property& tree, std::size_t item, std::size_t depth) const
    {
        return Element(tree, item).Find("Data")->Find("Items")->GetChild(depth);
    }

    Core::Property stored;
};

TEST_F(ShapeUndoStoredFormTest, ReadBackGivesTheSameItemsStatesAndFrames)
{
    const auto fresh = Fresh();
    DaxenTest::Read(fresh->shapes, stored);

    EXPECT_EQ(DaxenTest::Write(w.shapes), DaxenTest::Write(fresh->shapes));
    ASSERT_EQ(3u, fresh->shapes.GetShapeItemCount(ShapeType::ALL));
    for (unsigned id = 0; id < 3; ++id) {
        SCOPED_TRACE(id);
        ASSERT_EQ(w.shapes.GetShapeItemCurrentDepth(id),
                  fresh->shapes.GetShapeItemCurrentDepth(id));
        // Runs until the original has no state at this depth, then expects the fresh store to end
        // at the same depth. For item 0 depths 0 to 3 are compared, and depth 4 throws in both.
        for (unsigned depth = 0;; ++depth) {
            ShapeInfo original;
            try {
                original = w.shapes.GetShapeItemInfo(id, depth);
            } catch (const DaxenException&) {
                EXPECT_THROW(fresh->shapes.GetShapeItemInfo(id, depth), DaxenException);
                break;
            }
            EXPECT_TRUE(original == fresh->shapes.GetShapeItemInfo(id, depth)) << depth;
            EXPECT_EQ(original->IsSaved(), fresh->shapes.GetShapeItemInfo(id, depth)->IsSaved());
            EXPECT_EQ(w.shapes.GetShapeItemVideoIndex(id, depth),
                      fresh->shapes.GetShapeItemVideoIndex(id, depth));
        }
    }
    EXPECT_EQ("Item_00000002", Element(stored, 2).Find("Name")->GetString());
}

TEST_F(ShapeUndoStoredFormTest, StoredUndoStepsFindTheItemsReadBack)
{
    const Core::Property steps = DaxenTest::ThroughText(DaxenTest::Write(*w.manager));
    const auto fresh = Fresh();
    // The shapes are read before the steps, so the items that the steps name are there when the
    // manager is asked to redo. Events from reading are dropped so that the redo's own can be
    // compared.
    DaxenTest::Read(fresh->shapes, stored);
    DaxenTest::Read(*fresh->manager, steps);
    fresh->host.Take();

    fresh->manager->Redo();
    EXPECT_EQ((Strings{"Undo@72", "Save", "Tool:9", "Shape:4"}), fresh->host.Take());
    EXPECT_EQ("c", fresh->shapes.GetShapeItemInfo(0, INDEX_NONE)->GetPresetId());
    fresh->manager->Undo();
    // The first undo takes back "c" on item 0, the second "b" on item 2, so the steps find two
    // different items.
    fresh->manager->Undo();
    EXPECT_EQ("", fresh->shapes.GetShapeItemInfo(2, INDEX_NONE)->GetPresetId());

    // New items continue the ids.
    fresh->shapes.SetShape(Text(), NO_FRAME);
    // Three items were read, with ids 0 to 2, so the next id is 3.
    EXPECT_EQ(3, fresh->shapes.GetShapeItemInfo(3, INDEX_NONE)->GetIndex());
}

TEST_F(ShapeUndoStoredFormTest, BadStoredInputIsRejectedAndLeavesTheStoreAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(Core::Property&)> spoil;
        // The checks of the stored shape history itself raise the frame-storage code; a shape
        // record that cannot be read fails on its own terms.
        bool storageCode;
    };
    // An item's id is stored in its name and in its states, and both have to match its position in
    // the list. Depth 9 lies past item 0's last entry, 3. The last case spoils the shape record
    // itself, so it must still end in a DaxenException, but the code is not compared.
    const Case cases[] = {
        {"name of another id",
         [&](Core::Property& t) { Element(t, 1)["Name"].SetString("Item_00000000"); }, true},
        {"no name", [&](Core::Property& t) { Element(t, 0).RemoveChildren("Name"); }, true},
        {"state claiming another item's id",
         [&](Core::Property& t) { State(t, 1, 1)["Info"]["Index"].SetInt64(0); }, true},
        {"hidden copy claiming another item's id",
         [&](Core::Property& t) { State(t, 2, 0)["Info"]["Index"].SetInt64(1); }, true},
        {"id past the end", [&](Core::Property& t) { State(t, 2, 1)["Info"]["Index"].SetInt64(7); },
         true},
        {"state without an id",
         [&](Core::Property& t) { State(t, 1, 0)["Info"].RemoveChildren("Index"); }, true},
        {"depth past the last state",
         [&](Core::Property& t) { (*Element(t, 0).Find("Data"))["Index"].SetInt64(9); }, true},
        {"negative depth",
         [&](Core::Property& t) { (*Element(t, 0).Find("Data"))["Index"].SetInt64(-2); }, true},
        {"z value out of range",
         [&](Core::Property& t) { State(t, 2, 2)["Info"]["ZValue"].SetDouble(1e300); }, true},
        {"frame the storage does not hold",
         [&](Core::Property& t) { State(t, 2, 1)["FrameIndex"].SetInt64(99); }, true},
        {"item without states", [&](Core::Property& t) { Element(t, 1).RemoveChildren("Data"); },
         true},
        {"state of an unknown kind",
         [&](Core::Property& t) { State(t, 2, 1)["Info"].SetClassName("NoSuchInfo"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy, since the unspoiled form is read again at the end of the case.
        Core::Property spoiled = stored;
        c.spoil(spoiled);
        const auto fresh = Fresh();
        try {
            DaxenTest::Read(fresh->shapes, spoiled);
            ADD_FAILURE() << "no exception";
        } catch (const DaxenException& error) {
            if (c.storageCode) {
                EXPECT_EQ(DAXEN_ERROR_FRAME_STORAGE, error.GetErrorCode());
            }
        }
        // Items listed before the spoiled one are good by themselves, so an empty store shows that
        // nothing is taken over until the whole list has passed.
        EXPECT_EQ(0u, fresh->shapes.GetShapeItemCount(ShapeType::ALL));
        EXPECT_TRUE(fresh->host.events.empty());
        // Nothing half-read was registered: the good form still reads in full afterwards.
        DaxenTest::Read(fresh->shapes, stored);
        EXPECT_EQ(3u, fresh->shapes.GetShapeItemCount(ShapeType::ALL));
    }
}

TEST_F(ShapeUndoStoredFormTest, NodeWithoutItemsReadsAsNothing)
{
    const auto fresh = Fresh();
    DaxenTest::Read(fresh->shapes, Core::Property());
    // A null serializer is accepted like an empty node: neither throws, and the store stays
    // without items.
    fresh->shapes.Deserialize(SP<const Quessa::ISerializer>());
    EXPECT_EQ(0u, fresh->shapes.GetShapeItemCount(ShapeType::ALL));
}

} // namespace

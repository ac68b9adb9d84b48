/*
 * Exercises the history of a single shape item without a manager around it. A new item holds two
 * entries, a hidden saved copy and the visible state, so undoing the creation means stepping to
 * the hidden one. Pushes add states, steps move between them and announce the result to the
 * recording host, and marking, truncating or a locale change rewrites stored states. States are
 * shared handles, so the helpers clone a state before they alter it; otherwise a test would change
 * the history behind its back.
 */
#include "Applications/Daxen/Undo/ShapeUndoItem.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "tests/Applications/Daxen/Undo/UndoTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using DaxenTest::RecordingDrawerHandler;
using Strings = std::vector<std::string>;

namespace {

ShapeInfo Text(const std::string& text, std::int32_t index = 0,
               IToolsId::Value tool = IToolsId::TEXT)
{
    const SP<TextInfo> item = TextInfo::Create(IToolsId::TEXT);
    item->GetRenderingType().SetText(text);
    item->SetIndex(index);
    item->SetCurrentTool(tool);
    return ShapeInfo(*item);
}

// Copying a ShapeInfo shares its object; building one from the object behind it makes a separate
// clone that can be changed freely.
ShapeInfo Copy(const ShapeInfo& shape)
{
    return ShapeInfo(*shape.GetImpl());
}

// The clone would inherit the saved flag of its source, so it is cleared: an edited state has yet
// to be saved.
ShapeInfo WithVisible(const ShapeInfo& shape, bool visible)
{
    ShapeInfo copy = Copy(shape);
    copy->SetVisible(visible);
    copy->SetSaved(false);
    return copy;
}

ShapeInfo WithPreset(const ShapeInfo& shape, const std::string& preset)
{
    ShapeInfo copy = Copy(shape);
    copy->SetPresetId(preset);
    copy->SetSaved(false);
    return copy;
}

class ShapeUndoItemTest : public ::testing::Test {
protected:
    // The host is registered after the item is built. A second call destroys the former item, so
    // references from earlier calls must no longer be used.
    ShapeUndoItem& Make(const ShapeInfo& shape)
    {
        item = std::make_unique<ShapeUndoItem>(&storage, shape);
        item->RegisterEventHandler(&host);
        return *item;
    }

    FrameStorage storage{ioPath(), [] { return std::string("frame.raw"); }};
    RecordingDrawerHandler host;
    std::unique_ptr<ShapeUndoItem> item;
};

TEST_F(ShapeUndoItemTest, NewItemStartsWithItsHiddenSavedCopyAndIsNamedAfterItsId)
{
    ShapeUndoItem& history = Make(Text("hello", 3));

    EXPECT_EQ("Item_00000003", history.GetMultiName());
    ASSERT_EQ(2u, history.GetItemCount());
    EXPECT_EQ(1u, history.GetCurrentIndexImpl());
    const ShapeInfo& hidden = history.Get(0).GetInfo();
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(hidden->IsSaved());
    EXPECT_TRUE(history.IsVisible());
    EXPECT_FALSE(history.IsSaved());
    EXPECT_EQ(INDEX_NONE, history.Get(0).GetFrameIndex());
    EXPECT_EQ(INDEX_NONE, history.Get(1).GetFrameIndex());
    EXPECT_EQ("Item_12345678", ShapeUndoItem::MultiNameOf(12345678));
    EXPECT_TRUE(host.events.empty());
}

TEST_F(ShapeUndoItemTest, StepsAnnounceTheStateThenTheToolOfTheChangeStepped)
{
    ShapeUndoItem& history = Make(Text("hello", 0, IToolsId::TEXT));
    history.Push(WithPreset(history.GetCurrentState(), "moved"));
    // INDEX_NONE names the current entry, here entry 2. Giving its tool a value other than the
    // creation's shows which entry a step announces: both the undo from 2 to 1 and the redo back
    // send the arrow tool, 12, and undoing entry 1 sends the text tool, 9.
    history.Get(INDEX_NONE).GetInfo()->SetCurrentTool(IToolsId::SHAPE_ARROW);

    history.MultiUndo();
    EXPECT_EQ((Strings{"Shape:3", "Save", "Tool:12"}), host.Take());
    EXPECT_EQ("", history.GetCurrentState()->GetPresetId());

    history.MultiRedo();
    EXPECT_EQ((Strings{"Shape:4", "Save", "Tool:12"}), host.Take());
    EXPECT_EQ("moved", history.GetCurrentState()->GetPresetId());

    history.MultiUndo();
    host.Take();
    // Undoing the creation shows the hidden copy, announced with the tool that made the item.
    history.MultiUndo();
    EXPECT_EQ((Strings{"Shape:3", "Save", "Tool:9"}), host.Take());
    EXPECT_FALSE(history.IsVisible());
    EXPECT_TRUE(history.IsSaved());
}

TEST_F(ShapeUndoItemTest, StepsPastEitherEndDoNothingAndSendNothing)
{
    ShapeUndoItem& history = Make(Text("hello"));
    history.MultiRedo();
    EXPECT_EQ(1u, history.GetCurrentIndexImpl());
    history.MultiUndo();
    host.Take();
    history.MultiUndo();
    EXPECT_EQ(0u, history.GetCurrentIndexImpl());
    EXPECT_TRUE(host.events.empty());
}

// Each step: push the current state with the visibility given (true: also a new preset, so it
// is a change), or mark the current state saved.
enum class Step { Save, Show, Hide };

TEST_F(ShapeUndoItemTest, RemovingAnItemUnsavedSinceItAppearedCountsAsSaved)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool savedAfterLastHide;
    };
    // What counts is whether a visible state was saved since the item last appeared. In the last
    // case three visible states go by without a save, so hiding the item leaves nothing to save.
    // After a save the hiding is itself a change, and the result is unsaved.
    const Case cases[] = {
        {"created then removed", {Step::Hide}, true},
        {"saved, edited, removed", {Step::Save, Step::Show, Step::Hide}, false},
        {"saved, removed", {Step::Save, Step::Hide}, false},
        {"edited twice, removed", {Step::Show, Step::Show, Step::Hide}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeUndoItem& history = Make(Text("hello"));
        int edits = 0;
        for (const Step step : c.steps) {
            if (step == Step::Save)
                history.SetSaved(true);
            else
                history.Push(WithPreset(WithVisible(history.GetCurrentState(), step == Step::Show),
                                        "edit" + std::to_string(++edits)));
        }
        EXPECT_FALSE(history.IsVisible());
        EXPECT_EQ(c.savedAfterLastHide, history.IsSaved());
    }
}

TEST_F(ShapeUndoItemTest, MarkingSavedReplacesTheStateInsteadOfChangingSharedHandles)
{
    {
        ShapeUndoItem& history = Make(Text("hello"));
        // Shares the stored object, so a SetSaved that wrote into that object would change this
        // handle as well.
        const ShapeInfo handedOut = history.GetCurrentState();
        history.SetSaved(true);
        EXPECT_TRUE(history.IsSaved());
        EXPECT_FALSE(handedOut->IsSaved());
    }
    // The removal of an item unsaved since it appeared is marked saved as it is stored.
    ShapeUndoItem& history = Make(Text("hello"));
    const ShapeInfo removed = WithVisible(history.GetCurrentState(), false);
    history.Push(removed);
    EXPECT_TRUE(history.IsSaved());
    EXPECT_FALSE(removed->IsSaved()) << "the caller's handle keeps what it holds";
}

TEST_F(ShapeUndoItemTest, PushAfterUndoDropsTheRedoEntries)
{
    // A rolled-back transaction leaves an item that no step names, so no manager truncation
    // reaches it; the next state must still become the current one.
    ShapeUndoItem& history = Make(Text("hello"));
    history.MultiUndo();
    // The argument is a clone taken before Push drops entry 1, so the state pushed does not depend
    // on the entry being cut. The new state becomes entry 1 again, which keeps the count at 2.
    history.Push(WithPreset(history.Get(1).GetInfo(), "again"));
    EXPECT_EQ(2u, history.GetItemCount());
    EXPECT_EQ("again", history.GetCurrentState()->GetPresetId());
}

TEST_F(ShapeUndoItemTest, CutOffCreationLetsGoOfTheFrame)
{
    ShapeUndoItem& history = Make(Text("hello"));
    const Index frame = storage.AddFrame(nullptr);
    history.Get(0).SetFrameIndex(frame);
    // Both creation entries name the frame, so the hidden entry 0 still refers to it once entry 1
    // is cut. Truncate then has to clear entry 0 too, or it would point at an index that the
    // storage may give to another item.
    history.Get(1).SetFrameIndex(frame);
    EXPECT_EQ(frame, history.GetLastActiveFrameIndex());

    history.Truncate();
    EXPECT_EQ(frame, history.Get(0).GetFrameIndex()) << "a live item keeps its frames";

    history.MultiUndo();
    history.Truncate();
    EXPECT_EQ(1u, history.GetItemCount());
    EXPECT_EQ(INDEX_NONE, history.Get(0).GetFrameIndex());
    EXPECT_EQ(INDEX_NONE, history.GetLastActiveFrameIndex());
}

TEST_F(ShapeUndoItemTest, LocaleChangeAsksForANewLayoutOnlyWhereTheSizeIsUnknown)
{
    struct Case {
        const char* name;
        // Text and laid-out width of the states after the creation entries' text "hello".
        std::vector<std::pair<std::string, double>> later;
        double createdWidth;
        bool announced;
        // Width of each entry afterwards, oldest first.
        std::vector<double> widths;
    };
    // Sizes are cleared from the newest state back while the text is empty, stopping at the first
    // state with words. In the third case 13 and 12 become 0 and both 40s stay; in the fourth
    // "bye" is newest, so the empty state below it keeps 12. The host is asked for a layout when
    // the current state ends up without a size.
    const Case cases[] = {
        {"measured text", {}, 40.0, false, {40.0, 40.0}},
        {"text never measured", {}, 0.0, true, {0.0, 0.0}},
        {"newest states empty", {{"", 12.0}, {"", 13.0}}, 40.0, true, {40.0, 40.0, 0.0, 0.0}},
        {"empty state below a text",
         {{"", 12.0}, {"bye", 30.0}},
         40.0,
         false,
         {40.0, 40.0, 12.0, 30.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeInfo created = Text("hello");
        created->ToTextInfo().GetRenderingType().SetPixelWidth(c.createdWidth);
        created->ToTextInfo().GetRenderingType().SetPixelHeight(c.createdWidth / 2);
        ShapeUndoItem& history = Make(created);
        for (const auto& state : c.later) {
            ShapeInfo next = Copy(history.GetCurrentState());
            next->ToTextInfo().GetRenderingType().SetText(state.first);
            next->ToTextInfo().GetRenderingType().SetPixelWidth(state.second);
            next->ToTextInfo().GetRenderingType().SetPixelHeight(state.second);
            history.Push(next);
        }
        history.LocaleChanged("de");
        EXPECT_EQ(c.announced ? Strings{"Shape:8"} : Strings{}, host.Take());
        std::vector<double> widths;
        for (Index i = 0; i < history.GetItemCount(); ++i)
            widths.push_back(
                history.Get(i).GetInfo()->ToTextInfo().GetRenderingType().GetPixelWidth());
        EXPECT_EQ(c.widths, widths);
    }
}

TEST_F(ShapeUndoItemTest, LocaleChangeLeavesOtherKindsAlone)
{
    const SP<ArrowInfo> arrow = ArrowInfo::Create(IToolsId::SHAPE_ARROW);
    // A new shape starts with index -1, so it gets an id before the item is built from it.
    arrow->SetIndex(0);
    ShapeUndoItem& history = Make(ShapeInfo(*arrow));
    history.LocaleChanged("de");
    EXPECT_TRUE(host.events.empty());
}

} // namespace

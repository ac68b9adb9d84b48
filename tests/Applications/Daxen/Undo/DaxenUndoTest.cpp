/*
 * Drives the undo store through its public calls and checks the state it reports and the events it
 * sends. Steps, mask changes and shape changes share one undo sequence, so many tests walk that
 * sequence and compare step, mask and shapes after each move. Event strings collect in the fixture
 * until Take returns and clears them, so setup calls are followed by a Take whose result is
 * dropped. Other tests follow memory size and swap files to see which frames the history still
 * holds. Tests with a table of cases build a new store for each case by calling TearDown and SetUp
 * themselves.
 */
#include "tests/Applications/Daxen/Undo/DaxenUndoTestSupport.h"

#include "Applications/Daxen/CoreSettings/ResetSettings.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Undo/IUndoManager.h"

#include <gtest/gtest.h>

using namespace DaxenTest;

namespace {

// Pictures and masks share this size except where a mismatch is the point. Mask rectangles are
// left, right, top, bottom with right and bottom exclusive, so 1, 3, 1, 2 selects 2 x 1 pixels.
constexpr int W = 8;
constexpr int H = 6;

using Events = std::vector<std::string>;

// The size of one picture in memory, the unit in which the swap tests express thresholds and
// expected core sizes.
std::uint64_t PlaneBytes(const SP<Proc::IDataVideo>& frame)
{
    // Through the const pointer the call can only reach the const GetPlane.
    const SP<const Proc::IDataVideo> view = frame;
    return static_cast<std::uint64_t>(view->GetPlane(0).GetSize());
}

class DaxenUndoTest : public UndoStoreFixture {
protected:
    // Steps 0..count-1, each a picture of its own value, the first made silently.
    void AddSteps(int count)
    {
        // Step 0 is filled with 10, step 1 with 20 and so on, so the first byte of a picture tells
        // which step it came from. The value is one byte, which holds up to 25 steps.
        for (int i = 0; i < count; ++i)
            store->Add(Step(i + 1), Picture(W, H, std::uint8_t(10 * (i + 1))), nullptr, MaskInfo());
        // Drops the events of the setup, so a test sees only what its own calls send.
        events.Take();
    }
};

TEST_F(DaxenUndoTest, FirstAddMakesStepZeroSilentlyAndLaterAddsAnnounce)
{
    store->Add(Step(1), Picture(W, H, 10), nullptr, MaskInfo());
    EXPECT_EQ(store->GetVideoCount(), 1u);
    EXPECT_EQ(store->GetCurrentIndex(), 0u);
    // One step leaves nothing to go back to, so the first Add is not undoable.
    EXPECT_FALSE(store->IsUndoEnabled());
    // The undo manager hears of the step; nothing about frames.
    EXPECT_EQ(events.Take(), (Events{"Undo@179"}));

    // The shape's own events are thrown away, so the Shape:5 expected below comes from the second
    // Add.
    store->SetShape(NewLine(), nullptr);
    events.Take();
    store->Add(Step(2), Picture(W, H, 20), nullptr, MaskInfo());
    // The whole list is compared, which fixes the order of the events and rules out extra ones.
    EXPECT_EQ(events.Take(), (Events{"Undo@179", "Frame:5", "Shape:5", "Save"}));
    EXPECT_EQ(store->GetCurrentIndex(), 1u);
    EXPECT_EQ(store->GetDrawableFrameInfo(), Conf::FrameInfo(W, H));
}

TEST_F(DaxenUndoTest, UndoAndRedoWalkStepsAndMaskChangesInOneSequence)
{
    AddSteps(2);
    // Lands on step 1 and selects two pixels. Step 2 is then added without a mask, so a count of 2
    // occurs on step 1 only.
    store->AddMask(Mask(W, H, 1, 3, 1, 2), RectInfo(1, 3, 1, 2, IToolsId::BRUSH));
    store->Add(Step(3), Picture(W, H, 30), nullptr, MaskInfo());
    events.Take();

    // One call and the state expected after it: current step, number of selected pixels and first
    // byte of the current picture.
    struct Move {
        bool undo;
        Index step;
        std::uint64_t selected;
        std::uint8_t value;
    };
    // Starts on step 2. Three undos go back to step 0 and three redos return, with the mask change
    // as a stop of its own: the step stays 1 while the count goes from 2 to 0.
    const Move moves[] = {
        {true, 1, 2, 20}, // back to step 1 with its mask
        {true, 1, 0, 20}, // the mask change is undone
        {true, 0, 0, 10},  {false, 1, 0, 20},
        {false, 1, 2, 20}, // the mask change is redone before the step after it
        {false, 2, 0, 30},
    };
    for (const Move& move : moves) {
        move.undo ? store->Undo() : store->Redo();
        EXPECT_EQ(store->GetCurrentIndex(), move.step);
        EXPECT_EQ(store->GetMaskPixelCount({}), move.selected);
        // INDEX_NONE asks for the current step's picture.
        EXPECT_EQ(Bytes(store->GetVideo(INDEX_NONE)).front(), move.value);
        const Events heard = events.Take();
        // Only the presence of the event is checked, as a move may send others besides it.
        EXPECT_NE(std::find(heard.begin(), heard.end(), move.undo ? "Frame:3" : "Frame:4"),
                  heard.end());
    }
    EXPECT_FALSE(store->IsRedoEnabled());
}

TEST_F(DaxenUndoTest, UndoAnnouncesTheToolThatBecomesCurrent)
{
    // The step before has one tool and the undone step another, with an optional brush mask on the
    // step before; the last field is the tool that must be announced.
    struct Case {
        const char* name;
        IToolsId::Value before;
        IToolsId::Value undone;
        bool maskBefore;
        IToolsId::Value announced;
    };
    // Normally the undone step's own tool is announced, here CROP. An undone tilt-shift step
    // yields to the ADJUST step before it, and a mask on the step returned to puts its painting
    // tool, BRUSH, ahead of both.
    const Case cases[] = {
        {"own tool", IToolsId::ADJUST, IToolsId::CROP, false, IToolsId::CROP},
        {"tilt-shift gives way to the step before", IToolsId::ADJUST, IToolsId::TILTSHIFT_BIGAIM,
         false, IToolsId::ADJUST},
        {"the mask's painter wins", IToolsId::ADJUST, IToolsId::CROP, true, IToolsId::BRUSH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework sets up once per test, not per case, so the store is renewed by hand.
        TearDown();
        SetUp();
        store->Add(Step(1, c.before), Picture(W, H, 10), nullptr, MaskInfo());
        if (c.maskBefore)
            store->AddMask(Mask(W, H, 0, 2, 0, 2), RectInfo(0, 2, 0, 2, IToolsId::BRUSH));
        // Must follow the mask, which belongs to the step that the undo returns to.
        store->Add(Step(2, c.undone), Picture(W, H, 20), nullptr, MaskInfo());
        events.Take();
        store->Undo();
        const Events heard = events.Take();
        EXPECT_NE(std::find(heard.begin(), heard.end(), "Tool:" + std::to_string(c.announced)),
                  heard.end());
    }
}

TEST_F(DaxenUndoTest, UndoOnTheFirstStepAndRedoOnTheLastSendNothing)
{
    // With a single step there is neither an undo nor a redo step, so both calls below must do
    // nothing.
    AddSteps(1);
    store->Undo();
    store->Redo();
    EXPECT_TRUE(events.Take().empty());
}

TEST_F(DaxenUndoTest, ResetAllAddPushesTheFirstStepsStateUnderTheNewPackage)
{
    AddSteps(2);
    // A reset with no tool and no source step stands for a reset of everything.
    store->Add(ResetStep(IToolsId::NONE, INDEX_NONE), Picture(W, H, 10), nullptr, MaskInfo());
    const SettingsCore& pushed = store->GetSettings(INDEX_NONE);
    // The new step carries the one blur effect of step 0 and not that of step 1; the package name
    // alone marks it as a reset.
    ASSERT_EQ(pushed.effects.effects.size(), 1u);
    EXPECT_EQ(pushed.effects.effects[0]->GetClassId(), Proc::SettingsEffectBlur::CLASS_ID);
    EXPECT_EQ(pushed.effects.package.packageName,
              IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_RESET);
    EXPECT_FALSE(store->HasChange());
}

TEST_F(DaxenUndoTest, AddMaskDerivesItsRectangleAndIgnoresAnEmptyMask)
{
    AddSteps(1);
    // No rectangle is passed, so the store has to find the selected box in the mask itself. Here
    // there is none: no event is sent and the mask index stays 0.
    store->AddMask(Mask(W, H, 0, 0, 0, 0));
    EXPECT_TRUE(events.Take().empty());
    EXPECT_EQ(store->GetCurrentMaskIndex(), 0u);

    store->AddMask(Mask(W, H, 2, 5, 1, 4));
    // The derived box matches the rectangle the mask was made from, with right and bottom
    // exclusive: (5 - 2) * (4 - 1) gives the nine pixels counted below.
    const MaskInfo& info = store->GetMaskInfo(INDEX_NONE);
    EXPECT_EQ(Proc::CropInfo(info.left, info.right, info.top, info.bottom),
              Proc::CropInfo(2, 5, 1, 4));
    EXPECT_EQ(store->GetMaskPixelCount({}), 9u);
    EXPECT_EQ(events.Take(), (Events{"Undo@179", "Frame:5", "Save"}));

    // Clearing part of the selection: the old box still counts as changed.
    store->AddMask(Mask(W, H, 2, 3, 1, 2));
    EXPECT_EQ(store->GetMaskPixelCount({}), 1u);
    // All nine pixels must return, including those outside the smaller second mask. That works
    // only if the change covered the old box as well as the new one.
    store->Undo();
    EXPECT_EQ(store->GetMaskPixelCount({}), 9u);
}

TEST_F(DaxenUndoTest, StepInputThatDoesNotFitIsRejectedBeforeAnyChange)
{
    AddSteps(2);
    // Leaves a step to redo. An accepted change would drop it, so its survival shows that the
    // refused calls changed nothing.
    store->Undo();
    events.Take();
    // One column wider than the pictures, which is enough to make it unusable as their mask.
    const SP<Proc::IDataVideo> wrongMask = Mask(W + 1, H, 0, 1, 0, 1);
    EXPECT_THROW(store->Add(Step(5), nullptr, nullptr, MaskInfo()), DaxenException);
    EXPECT_THROW(store->Add(Step(5), Picture(W, H, 1), wrongMask, MaskInfo()), DaxenException);
    EXPECT_THROW(store->AddMask(wrongMask, RectInfo(0, 1, 0, 1)), DaxenException);
    // The redo step survived every refusal.
    EXPECT_TRUE(store->IsRedoEnabled());
    EXPECT_EQ(store->GetVideoCount(), 2u);
}

TEST_F(DaxenUndoTest, SetReplacesTheCurrentStepAndFreesTheFrameNobodyNames)
{
    AddSteps(2);
    // Taken with two pictures in memory. The replacement has the same size, so an equal figure
    // later means the old one was released.
    const std::uint64_t before = store->GetCoreSize();
    store->Set(Step(9), Picture(W, H, 90), nullptr, MaskInfo());
    EXPECT_EQ(events.Take(), (Events{"Frame:5", "Save"}));
    EXPECT_EQ(store->GetVideoCount(), 2u);
    EXPECT_EQ(Bytes(store->GetVideo(1)).front(), 90);
    // The replaced frame is gone from memory, not kept beside the new one.
    EXPECT_EQ(store->GetCoreSize(), before);
    // Undo goes straight to step 0 and redo back to the new picture, so Set itself did not become
    // an undo step.
    store->Undo();
    EXPECT_EQ(Bytes(store->GetVideo(INDEX_NONE)).front(), 10);
    store->Redo();
    EXPECT_EQ(Bytes(store->GetVideo(INDEX_NONE)).front(), 90);
}

TEST_F(DaxenUndoTest, SetDropsTheUndoStepsOfTheMaskChangesOfTheStepItReplaces)
{
    enum class Op { Add, AddMask, Set, Undo, Redo, Shape, Begin, Commit };
    // A call and the state that must hold right after it: current step, mask index within that
    // step, and whether undo and redo are possible.
    struct After {
        Op op;
        Index step;
        Index maskIndex;
        bool undo;
        bool redo;
    };
    struct Case {
        const char* name;
        std::vector<After> calls;
    };
    // In the first case step 1 gets two mask changes and Set takes the mask index from 2 to 0.
    // Their undo steps go too, so one undo reaches step 0 and a second does nothing. Mask changes
    // of other steps and shape changes stay: in the shape case one undo is left after Set, and it
    // takes back the shape.
    const Case cases[] = {
        {"mask changes of a later step",
         {{Op::Add, 0, 0, false, false},
          {Op::Add, 1, 0, true, false},
          {Op::AddMask, 1, 1, true, false},
          {Op::AddMask, 1, 2, true, false},
          {Op::Set, 1, 0, true, false},
          {Op::Undo, 0, 0, false, true},
          {Op::Undo, 0, 0, false, true},
          {Op::Redo, 1, 0, true, false},
          {Op::Redo, 1, 0, true, false}}},
        {"undone mask changes",
         {{Op::Add, 0, 0, false, false},
          {Op::Add, 1, 0, true, false},
          {Op::AddMask, 1, 1, true, false},
          {Op::AddMask, 1, 2, true, false},
          {Op::Undo, 1, 1, true, true},
          {Op::Set, 1, 0, true, false},
          {Op::Undo, 0, 0, false, true},
          {Op::Redo, 1, 0, true, false}}},
        {"the first step",
         {{Op::Add, 0, 0, false, false},
          {Op::AddMask, 0, 1, true, false},
          {Op::AddMask, 0, 2, true, false},
          {Op::Set, 0, 0, false, false},
          {Op::Undo, 0, 0, false, false}}},
        {"an earlier step's mask changes stay",
         {{Op::Add, 0, 0, false, false},
          {Op::AddMask, 0, 1, true, false},
          {Op::Add, 1, 0, true, false},
          {Op::AddMask, 1, 1, true, false},
          {Op::Set, 1, 0, true, false},
          {Op::Undo, 0, 1, true, true},
          {Op::Undo, 0, 0, false, true},
          {Op::Redo, 0, 1, true, true},
          {Op::Redo, 1, 0, true, false}}},
        {"a step below a later one",
         {{Op::Add, 0, 0, false, false},
          {Op::Add, 1, 0, true, false},
          {Op::AddMask, 1, 1, true, false},
          {Op::Add, 2, 0, true, false},
          {Op::Undo, 1, 1, true, true},
          {Op::Set, 1, 0, true, true},
          {Op::Redo, 2, 0, true, false},
          {Op::Undo, 1, 0, true, true},
          {Op::Undo, 0, 0, false, true}}},
        {"shape changes between the mask changes stay",
         {{Op::Add, 0, 0, false, false},
          {Op::AddMask, 0, 1, true, false},
          {Op::Shape, 0, 1, true, false},
          {Op::AddMask, 0, 2, true, false},
          {Op::Set, 0, 0, true, false},
          {Op::Undo, 0, 0, false, true},
          {Op::Redo, 0, 0, true, false}}},
        {"a mask change of the open transaction",
         {{Op::Add, 0, 0, false, false},
          {Op::Add, 1, 0, true, false},
          {Op::Begin, 1, 0, true, false},
          {Op::AddMask, 1, 1, true, false},
          {Op::Set, 1, 0, true, false},
          {Op::Commit, 1, 0, true, false},
          {Op::Undo, 0, 0, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::uint8_t value = 0;
        int maskRow = 0;
        for (std::size_t i = 0; i < c.calls.size(); ++i) {
            const After& call = c.calls[i];
            // Names the position in the call list, since the same operation occurs several times
            // in a case.
            SCOPED_TRACE("call " + std::to_string(i));
            switch (call.op) {
            case Op::Add:
                value += 10;
                store->Add(Step(value), Picture(W, H, value), nullptr, MaskInfo());
                break;
            case Op::AddMask:
                // Each mask is one row taller than the last, so two mask changes in a row always
                // differ.
                ++maskRow;
                store->AddMask(Mask(W, H, 0, 2, 0, maskRow), RectInfo(0, 2, 0, maskRow));
                break;
            case Op::Set:
                // Replaces the current step, whichever that is after the calls so far.
                store->Set(Step(99), Picture(W, H, 99), nullptr, MaskInfo());
                break;
            case Op::Undo:
                store->Undo();
                break;
            case Op::Redo:
                store->Redo();
                break;
            case Op::Shape:
                store->SetShape(NewLine(), nullptr);
                break;
            case Op::Begin:
                // Mask changes made from here until the commit belong to an open transaction. Set
                // has to remove them from there as well, or the commit would bring back an undo
                // step for a mask that is gone.
                store->GetTransactionManager().TransactionStart();
                break;
            case Op::Commit:
                store->GetTransactionManager().TransactionCommit();
                break;
            }
            // Checked after each call and not just at the end, so a wrong state is reported at the
            // call that caused it.
            EXPECT_EQ(store->GetCurrentIndex(), call.step);
            EXPECT_EQ(store->GetCurrentMaskIndex(), call.maskIndex);
            EXPECT_EQ(store->IsUndoEnabled(), call.undo);
            EXPECT_EQ(store->IsRedoEnabled(), call.redo);
        }
    }
}

TEST_F(DaxenUndoTest, SetAfterMaskChangesFreesTheirFramesAndTellsTheHostOfTheLostSteps)
{
    AddSteps(2);
    // Two pictures and no mask frame are held at this point.
    const std::uint64_t before = store->GetCoreSize();
    store->AddMask(Mask(W, H, 0, 2, 0, 2), RectInfo(0, 2, 0, 2));
    store->AddMask(Mask(W, H, 0, 4, 0, 4), RectInfo(0, 4, 0, 4));
    events.Take();
    store->Set(Step(9), Picture(W, H, 90), nullptr, MaskInfo());
    // The two mask frames and the replaced picture are gone, and the new picture is as large as
    // the old one.
    EXPECT_EQ(store->GetCoreSize(), before);
    // The host learns that undo steps went, before the frame of the replaced step.
    EXPECT_EQ(events.Take(), (Events{"Undo@190", "Frame:5", "Save"}));
}

TEST_F(DaxenUndoTest, MaskChangesOfAnEarlierStepSurviveALaterChange)
{
    // The frame storage is cut after every change; the frames of step 0's mask changes, undone
    // and redone meanwhile, must stay.
    AddSteps(1);
    store->AddMask(Mask(W, H, 1, 4, 1, 4), RectInfo(1, 4, 1, 4));
    store->Add(Step(2), Picture(W, H, 20), nullptr, MaskInfo());
    // The first undo returns to step 0 with its mask, the second takes the mask change back. The
    // two redos below then restore the mask and step 1.
    store->Undo();
    store->Undo();
    EXPECT_EQ(store->GetMaskPixelCount({}), 0u);
    store->Redo();
    store->Redo();
    // Adds step 2 together with a mask of its own. Both form one undo step, so two undos are
    // enough to reach step 0.
    store->Add(Step(3), Picture(W, H, 30), Mask(W, H, 0, 1, 0, 1), RectInfo(0, 1, 0, 1));
    store->Undo();
    store->Undo();
    EXPECT_EQ(store->GetCurrentIndex(), 0u);
    // The 3 x 3 selection of step 0 has survived the Add and the undos.
    EXPECT_EQ(store->GetMaskPixelCount({}), 9u);
    store->Undo();
    EXPECT_EQ(store->GetMaskPixelCount({}), 0u);
    store->Redo();
    // Compares the full mask and not just the count, so a frame with other content but nine pixels
    // would fail.
    EXPECT_EQ(Bytes(store->GetMask(INDEX_NONE)), Bytes(Mask(W, H, 1, 4, 1, 4)));
}

TEST_F(DaxenUndoTest, ResetToAStepAddsACopyOfItUnderTheResetPackage)
{
    AddSteps(3);
    ResetSettings reset;
    // A step index makes this a reset to that step; the settings as they are by default reset
    // everything.
    reset.index = 1;
    reset.tool = ToolsId(IToolsId::NONE);
    store->Reset(reset);
    EXPECT_EQ(store->GetVideoCount(), 4u);
    const SettingsCore& added = store->GetSettings(INDEX_NONE);
    EXPECT_EQ(added.effects.package.packageName,
              IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_RESET);
    // packageIndex names the source, step 1, while effectIndex is the place of the new step in the
    // history, 3.
    EXPECT_EQ(added.effects.package.packageIndex, 1u);
    EXPECT_EQ(added.effects.package.effectIndex, 3u);
    // A reset without a tool keeps the tool of the step it started from.
    EXPECT_EQ(added.effects.package.GetCurrentToolID(), IToolsId::EFFECTS);
    // Equal bytes but another object: the new step has a picture of its own, so the two steps do
    // not share one frame.
    EXPECT_EQ(Bytes(store->GetVideo(INDEX_NONE)), Bytes(store->GetVideo(1)));
    EXPECT_NE(store->GetVideo(INDEX_NONE).get(), store->GetVideo(1).get());
    const Events heard = events.Take();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Frame:6"), heard.end());
}

TEST_F(DaxenUndoTest, ResetAllHidesShapesAndTakesTheFirstStepsSavedState)
{
    AddSteps(1);
    // Marks step 0 as saved. The step and the shape that follow are not, which gives the reset
    // something to restore.
    store->SetSaved(true);
    store->Add(Step(2), Picture(W, H, 20), nullptr, MaskInfo());
    store->SetShape(NewLine(), nullptr);
    EXPECT_FALSE(store->IsSaved());
    events.Take();

    // Default settings name no step, so this resets everything and must send Frame:7, not the
    // Frame:6 of a reset to one step.
    store->Reset(ResetSettings());
    EXPECT_EQ(store->GetShapeActiveItemCount(ShapeType::ALL), 0u);
    // The state now equals the saved step 0, so it counts as saved again.
    EXPECT_TRUE(store->IsSaved());
    const Events heard = events.Take();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Frame:7"), heard.end());
    EXPECT_EQ(std::find(heard.begin(), heard.end(), "Frame:6"), heard.end());
}

TEST_F(DaxenUndoTest, ResetToAStepThatDoesNotExistIsRejected)
{
    AddSteps(2);
    ResetSettings reset;
    // The steps are 0 and 1, so 2 is the first index that is out of range.
    reset.index = 2;
    try {
        store->Reset(reset);
        FAIL() << "no exception";
    } catch (const DaxenException& error) {
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_FRAME_STORAGE);
    }
    EXPECT_EQ(store->GetVideoCount(), 2u);
    // The index is checked before anything is announced, so a refused reset is silent as well as
    // without effect.
    EXPECT_TRUE(events.Take().empty());
}

TEST_F(DaxenUndoTest, ResetMaskGoesBackToAnEarlierMaskAsANewChange)
{
    AddSteps(1);
    // Mask index 0 is the empty mask; these two changes become 1 with 4 pixels and 2 with 16.
    store->AddMask(Mask(W, H, 0, 2, 0, 2), RectInfo(0, 2, 0, 2));
    store->AddMask(Mask(W, H, 0, 4, 0, 4), RectInfo(0, 4, 0, 4));
    events.Take();
    // Goes back to the content of mask 1 but is stored as a new change with index 3. Undo
    // therefore returns to the 16 pixels of mask 2.
    store->ResetMask(1);
    EXPECT_EQ(store->GetMaskPixelCount({}), 4u);
    EXPECT_EQ(store->GetCurrentMaskIndex(), 3u);
    // A refused reset adds no change, so the undo below still takes back the accepted one.
    EXPECT_THROW(store->ResetMask(7), DaxenException);
    store->Undo();
    EXPECT_EQ(store->GetMaskPixelCount({}), 16u);
}

TEST_F(DaxenUndoTest, ResettingTheMaskFreesTheUndoneChangesItDrops)
{
    // Every frame but the current step's goes to a file at once, so the files are the frames
    // the history still holds. A store that never had the undone changes is the measure.
    struct Case {
        const char* name;
        std::function<void(DaxenUndo&)> reset;
    };
    // Both ways end with an empty mask on the same step, ResetMask by naming mask 0 and Reset by
    // naming the step itself.
    const Case cases[] = {
        {"ResetMask", [](DaxenUndo& undo) { undo.ResetMask(0); }},
        {"Reset to the current step",
         [](DaxenUndo& undo) {
             ResetSettings reset;
             reset.index = undo.GetCurrentIndex();
             undo.Reset(reset);
         }},
    };
    // Counts the regular files of one directory without going into subdirectories. The measure
    // store's directory lies inside the fixture's, so its files are not counted twice.
    const auto filesIn = [](const std::string& dir) {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string measureDir = Dir().utf8string() + "/measure";
        std::filesystem::create_directory(measureDir);
        // The counter is kept inside the lambda, so each frame gets a name of its own: m0.raw,
        // m1.raw and so on.
        const SP<DaxenUndo> measure = MakeSP<DaxenUndo>(
            ioPath(measureDir), [n = 0]() mutable { return "m" + std::to_string(n++) + ".raw"; });
        // Both stores get the same calls. Sync mode makes sure that the files are there when they
        // are counted below.
        for (DaxenUndo* undo : {store.get(), measure.get()}) {
            undo->SetSyncMode(true);
            undo->SetSwapThreshold(1);
            undo->Add(Step(1), Picture(W, H, 10), nullptr, MaskInfo());
            undo->AddMask(Mask(W, H, 0, 2, 0, 2), RectInfo(0, 2, 0, 2));
        }
        // Only the fixture's store gets these two changes. Undoing them leaves both stores in the
        // same state, apart from what can be redone.
        store->AddMask(Mask(W, H, 0, 4, 0, 4), RectInfo(0, 4, 0, 4));
        store->AddMask(Mask(W, H, 0, 6, 0, 4), RectInfo(0, 6, 0, 4));
        store->Undo();
        store->Undo();
        for (DaxenUndo* undo : {store.get(), measure.get()})
            c.reset(*undo);
        EXPECT_EQ(store->GetCurrentMaskIndex(), measure->GetCurrentMaskIndex());
        EXPECT_EQ(Bytes(store->GetMask(INDEX_NONE)), Bytes(measure->GetMask(INDEX_NONE)));
        // Equal counts mean that the frames of the two dropped changes took their files with them.
        EXPECT_EQ(filesIn(Dir().utf8string()), filesIn(measureDir));
        // The reset itself is one undoable change, and nothing is left to redo past it.
        store->Undo();
        // One undo brings back the 2 x 2 mask from before the reset.
        EXPECT_EQ(Bytes(store->GetMask(INDEX_NONE)), Bytes(Mask(W, H, 0, 2, 0, 2)));
        store->Redo();
        EXPECT_EQ(store->GetMaskPixelCount({}), 0u);
        EXPECT_FALSE(store->IsRedoEnabled());
    }
}

TEST_F(DaxenUndoTest, HasChangeFollowsResetStepsToTheirSource)
{
    struct Case {
        const char* name;
        std::vector<SettingsCore> steps;
        bool shape;
        bool mask;
        bool expected;
    };
    // A reset step is followed to its source. With {Step(1), reset of everything, reset to 1} the
    // walk goes from step 2 to step 1, which resets everything, so nothing has changed. A source
    // that is an effect, or no source at all, counts as a change, and so does a visible shape or a
    // selection.
    const Case cases[] = {
        {"an effect", {Step(1), Step(2)}, false, false, true},
        {"reset of everything", {Step(1), ResetStep(IToolsId::NONE, 0)}, false, false, false},
        {"a visible shape", {Step(1), ResetStep(IToolsId::NONE, 0)}, true, false, true},
        {"a selection", {Step(1), ResetStep(IToolsId::NONE, 0)}, false, true, true},
        {"reset by a tool to an effect",
         {Step(1), Step(2), ResetStep(IToolsId::CROP, 1)},
         false,
         false,
         true},
        {"reset by a tool to a reset of everything",
         {Step(1), ResetStep(IToolsId::NONE, 0), ResetStep(IToolsId::CROP, 1)},
         false,
         false,
         false},
        {"reset by a tool to no step",
         {Step(1), ResetStep(IToolsId::CROP, INDEX_NONE)},
         false,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::uint8_t value = 0;
        // Added in order, so the position of a step in the list is the index that the reset steps
        // refer to.
        for (const SettingsCore& step : c.steps)
            store->Add(step, Picture(W, H, value += 10), nullptr, MaskInfo());
        if (c.shape)
            store->SetShape(NewLine(), nullptr);
        if (c.mask)
            store->AddMask(Mask(W, H, 0, 1, 0, 1), RectInfo(0, 1, 0, 1));
        EXPECT_EQ(store->HasChange(), c.expected);
    }
}

TEST_F(DaxenUndoTest, WalksDownTheHistoryAnswerNoneInsteadOfLeavingIt)
{
    // An empty store has no current step to start from, so each search must answer INDEX_NONE.
    EXPECT_EQ(store->GetSourceFrameIndex(), INDEX_NONE);
    EXPECT_EQ(store->GetSameSettingsIndex(Step(1).effects), INDEX_NONE);
    EXPECT_EQ(store->GetPackageIndex("valPackageTest"), INDEX_NONE);

    for (int i = 0; i < 3; ++i) {
        SettingsCore step = Step(i + 1);
        step.customFrame = MakeSP<CustomFrameSettings>();
        step.customFrame->settingsName = "canvas";
        store->Add(step, Picture(W, H, 10), nullptr, MaskInfo());
    }
    // All three steps have a custom frame, so the walk down reaches the bottom without finding a
    // source frame.
    EXPECT_EQ(store->GetSourceFrameIndex(), INDEX_NONE);
    // All three steps match the name "canvas"; the latest of them is returned.
    EXPECT_EQ(store->GetCustomFrameIndex("canvas"), 2u);
    EXPECT_EQ(store->GetCustomFrameIndex("other"), INDEX_NONE);
    EXPECT_EQ(store->GetSameSettingsIndex(Step(2).effects), 1u);
    EXPECT_EQ(store->GetSameSettingsIndex(Step(7).effects), INDEX_NONE);
    // These become steps 3 and 4, without a custom frame. The undo makes step 3 current, and it is
    // itself the nearest source frame.
    store->Add(Step(4), Picture(W, H, 10), nullptr, MaskInfo());
    store->Add(Step(5), Picture(W, H, 10), nullptr, MaskInfo());
    store->Undo();
    EXPECT_EQ(store->GetSourceFrameIndex(), 3u);
    // Steps after the current one are not looked at.
    EXPECT_EQ(store->GetSameSettingsIndex(Step(5).effects), INDEX_NONE);
}

TEST_F(DaxenUndoTest, SavedStateCoversTheCurrentMaskAndTheShapes)
{
    AddSteps(1);
    EXPECT_FALSE(store->IsSaved());
    store->SetSaved(true);
    EXPECT_EQ(events.Take(), (Events{"Save"}));
    EXPECT_TRUE(store->IsSaved());
    // A shape adds no step to the history, yet it must end the saved state.
    store->SetShape(NewLine(), nullptr);
    EXPECT_FALSE(store->IsSaved());
    store->SetSaved(true);
    // An empty effect on a saved state stays saved; a real one does not.
    store->Add(ResetStep(IToolsId::CROP, 0), Picture(W, H, 10), nullptr, MaskInfo());
    // A tool reset to step 0 changes nothing of substance, so the mark set just before carries
    // over to the new step.
    EXPECT_TRUE(store->IsSaved());
    store->Add(Step(3), Picture(W, H, 10), nullptr, MaskInfo());
    EXPECT_FALSE(store->IsSaved());
}

TEST_F(DaxenUndoTest, CheckForSizeSwapsEverythingButTheCurrentFrame)
{
    const SP<Proc::IDataVideo> sample = Picture(W, H, 0);
    const std::uint64_t frameBytes = PlaneBytes(sample);
    // Two pictures stay below this limit and the third reaches it exactly, which is enough to
    // start the swap.
    store->SetSwapThreshold(3 * frameBytes);
    AddSteps(2);
    EXPECT_EQ(store->GetCoreSize(), 2 * frameBytes);
    store->Add(Step(3), Picture(W, H, 30), nullptr, MaskInfo());
    // Polled, since the store is not in sync mode and the frames may leave memory some time after
    // Add returns. What stays is one picture, that of the current step.
    ASSERT_TRUE(WaitFor([&] { return store->GetCoreSize() == frameBytes; }));
    // Swapped frames come back from their files.
    EXPECT_EQ(Bytes(store->GetVideo(0)).front(), 10);
    EXPECT_EQ(Bytes(store->GetVideo(INDEX_NONE)).front(), 30);
}

TEST_F(DaxenUndoTest, CheckForSizeWithoutASwapDirectoryNeverSwaps)
{
    // The empty path gives the store no place for files. The name function always returns the same
    // name, which could not serve three frames.
    const SP<DaxenUndo> inMemory = MakeSP<DaxenUndo>(ioPath(), [] { return std::string("x.raw"); });
    // Any frame is over this limit, so only the lack of a directory keeps the pictures in memory.
    inMemory->SetSwapThreshold(1);
    for (int i = 0; i < 3; ++i)
        inMemory->Add(Step(i), Picture(W, H, 1), nullptr, MaskInfo());
    inMemory->CheckForSize();
    EXPECT_EQ(inMemory->GetCoreSize(), 3 * PlaneBytes(Picture(W, H, 0)));
}

TEST_F(DaxenUndoTest, AddWithShapesIsOneUndoStep)
{
    AddSteps(1);
    // Two shapes, so the undo has to take back more than one item together with the step.
    std::vector<ShapeInfo> shapes{NewLine(), NewLine()};
    store->AddWithShapes(Step(2), Picture(W, H, 20), std::move(shapes));
    EXPECT_EQ(store->GetShapeActiveItemCount(ShapeType::ALL), 2u);
    store->Undo();
    EXPECT_EQ(store->GetCurrentIndex(), 0u);
    EXPECT_EQ(store->GetShapeActiveItemCount(ShapeType::ALL), 0u);
    // Nothing is left to undo after a single undo, so neither the step nor a shape left an entry
    // of its own.
    EXPECT_FALSE(store->IsUndoEnabled());
}

TEST_F(DaxenUndoTest, UpdateFileNameLeavesCustomFrameStepsAlone)
{
    AddSteps(1);
    SettingsCore custom = Step(2);
    // The presence of this object is what makes it a custom frame step; its other fields are left
    // at their defaults.
    custom.customFrame = MakeSP<CustomFrameSettings>();
    custom.generalFrame.fileName = ioPath("canvas.png");
    store->Add(custom, Picture(W, H, 20), nullptr, MaskInfo());
    // Step 1 is current here, and still step 0 gets the new name, so the update reaches back
    // beyond the current step.
    store->UpdateFileName("photo.jpg");
    EXPECT_EQ(store->GetSettings(0).generalFrame.fileName.utf8string(), "photo.jpg");
    EXPECT_EQ(store->GetSettings(1).generalFrame.fileName.utf8string(), "canvas.png");
}

} // namespace

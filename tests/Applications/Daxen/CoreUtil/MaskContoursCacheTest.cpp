// The outline cache: hits for the same mask pixels and values, misses after frame events and
// resets, never stale outlines for a new mask, calls from two threads, and the drawer-event
// hooks it is built on.
#include "Applications/Daxen/CoreUtil/MaskContoursCache.h"

#include "Applications/Daxen/CoreUtil/PaintContours.h"
#include "tests/Applications/Daxen/CoreUtil/FakeDrawer.h"
#include "tests/Applications/Daxen/CoreUtil/MaskRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace DaxenTest;

namespace {

// Paints the outlines into an empty mask and returns its rows. Tests can then compare the selected
// area and need not know how the outlines are stored. The size must match the mask that was
// traced.
Rows Painted(const SP<IMaskContours>& contours, int width, int height)
{
    SP<Proc::IDataVideo> frame = EmptyMask(width, height);
    CoreUtil::PaintContours(contours->GetMaskContours(0, 0, 0), frame, false);
    return RowsOf(*frame);
}

class MaskContoursCacheTest : public ::testing::Test {
protected:
    // The tests request the cells marked a as value 90 and those marked b as 91. The a cells form
    // a ring with a hole, so filling the hole by mistake would show.
    const Rows rows = {".aaaa.", ".a..a.", ".a..a.", ".aaaa.", "..bb..", "..bb.."};
    FakeDrawer drawer;
    // Declared after the drawer it is built with, so the drawer exists first and is destroyed
    // last.
    CoreUtil::MaskContoursCache cache{drawer};
    SP<Proc::IDataVideo> mask = MaskOf(rows);
};

TEST_F(MaskContoursCacheTest, AnswersTheSameMaskPixelsAndValuesWithTheHeldOutlines)
{
    const SP<IMaskContours> first = cache.GetMaskContours(mask, {90});

    // Comparing pointers tells a hit from a new trace: a hit returns the same object.
    EXPECT_EQ(cache.GetMaskContours(mask, {90}), first);
    EXPECT_EQ(cache.GetMaskContours(mask->Copy(Proc::IDataVideo::COPY_SHARED), {90}), first)
        << "a view shares the pixels";
    // The deep copy has equal contents in other memory and still misses, so the cache goes by the
    // identity of the pixels and not by their contents.
    EXPECT_NE(cache.GetMaskContours(mask->Copy(Proc::IDataVideo::COPY_DEEP), {90}), first);
}

TEST_F(MaskContoursCacheTest, TracesAgainForOtherValues)
{
    const SP<IMaskContours> ring = cache.GetMaskContours(mask, {90});
    const SP<IMaskContours> both = cache.GetMaskContours(mask, {90, 91});
    EXPECT_NE(both, ring);
    EXPECT_EQ(Painted(both, 6, 6), Selected(rows));
    // The same two values in another order select the same area, but they count as a different
    // request. That costs a new trace and never a wrong answer.
    EXPECT_NE(cache.GetMaskContours(mask, {91, 90}), both) << "values compare byte for byte";
    EXPECT_NE(cache.GetMaskContours(mask, {}), both);
}

TEST_F(MaskContoursCacheTest, EveryFrameEventAndResetForgetTheOutlines)
{
    const IDrawerEventHandler::EventFrameReason reasons[] = {
        IDrawerEventHandler::REASON_CHANGE,         IDrawerEventHandler::REASON_APPLY_STOPPED,
        IDrawerEventHandler::REASON_APPLY_FAILED,   IDrawerEventHandler::REASON_UNDO,
        IDrawerEventHandler::REASON_REDO,           IDrawerEventHandler::REASON_ADD,
        IDrawerEventHandler::REASON_RESET_TO_INDEX, IDrawerEventHandler::REASON_RESET_ALL,
        IDrawerEventHandler::REASON_LOCALE_CHANGED,
    };
    IDrawerEventHandler& handler = cache;
    for (const auto reason : reasons) {
        // Each pass fills the cache again, so every reason is tested on its own. Holding the old
        // outlines also keeps their address in use, so a new object cannot pass for the old one in
        // the pointer comparison.
        const SP<IMaskContours> before = cache.GetMaskContours(mask, {90});
        handler.HandleFrame(IDrawerEventHandler::DrawerEventFrame(reason));
        EXPECT_NE(cache.GetMaskContours(mask, {90}), before) << "reason " << int(reason);
    }

    const SP<IMaskContours> before = cache.GetMaskContours(mask, {90});
    cache.Reset();
    EXPECT_NE(cache.GetMaskContours(mask, {90}), before);
}

TEST_F(MaskContoursCacheTest, OtherDrawerEventsKeepTheOutlines)
{
    const SP<IMaskContours> held = cache.GetMaskContours(mask, {90});
    IDrawerEventHandler& handler = cache;
    handler.HandleUndo(IDrawerEventHandler::DrawerEventUndo());
    handler.HandleChangeToSave(IDrawerEventHandler::DrawerEventChangeToSave());
    // The event carries the very mask whose outlines are held, and even that must not drop them.
    handler.HandleFrameTemporary(IDrawerEventHandler::DrawerEventFrameTemporary(mask));
    handler.HandleForeground(IDrawerEventHandler::DrawerEventForeground(mask));
    handler.HandleToolIdChange(IDrawerEventHandler::DrawerEventToolIdChange(IToolsId::NONE));
    handler.HandleChangeShapeItem(IDrawerEventHandler::DrawerEventShapeItem());
    EXPECT_EQ(cache.GetMaskContours(mask, {90}), held);
}

TEST_F(MaskContoursCacheTest, ANewMaskNeverGetsTheOutlinesOfAFreedOne)
{
    // Each mask is freed before the next one of the same size is made, which invites the
    // allocator to hand out the same memory again.
    mask.reset();
    for (int i = 0; i < 5; ++i) {
        Rows square(6, std::string(6, '.'));
        // The 2 by 2 square moves down one row per pass, and at i = 4 it fills rows 4 and 5, the
        // last ones. Each mask therefore differs from the one before.
        square[i][0] = square[i][1] = square[i + 1][0] = square[i + 1][1] = 'a';
        SP<Proc::IDataVideo> next = MaskOf(square);

        const SP<IMaskContours> contours = cache.GetMaskContours(next, {90});

        // The contents are compared because addresses may repeat. Stale outlines in pass 1 would
        // paint rows 0 and 1 instead of 1 and 2.
        EXPECT_EQ(Painted(contours, 6, 6), Selected(square)) << "mask " << i;
    }
}

TEST_F(MaskContoursCacheTest, ANullMaskGetsOutlinesOfNothing)
{
    // A null mask gives a real object without outlines, so callers need no null check. That answer
    // is held like any other and is not handed out for a real mask.
    const SP<IMaskContours> none = cache.GetMaskContours(nullptr, {90});
    EXPECT_TRUE(none->GetMaskContours(0, 0, 0).empty());
    EXPECT_EQ(cache.GetMaskContours(nullptr, {90}), none);
    EXPECT_NE(cache.GetMaskContours(mask, {90}), none);
}

// Records which hook each public handler reached.
class HookRecorder : public DrawerEventHandler {
public:
    // Hooks append their names in the order they run, so a missing, doubled or swapped call
    // changes the text.
    std::string reached;

protected:
    void HandleUndoInternal(const DrawerEventUndo&) override { reached += "undo "; }
    void HandleFrameInternal(const DrawerEventFrame& event) override
    {
        // The reason is added to show that the event itself arrives and not just the call;
        // REASON_REDO gives frame4.
        reached += "frame" + std::to_string(int(event.reason)) + " ";
    }
    void HandleChangeToSaveInternal(const DrawerEventChangeToSave&) override { reached += "save "; }
    void HandleFrameTemporaryInternal(const DrawerEventFrameTemporary&) override
    {
        reached += "temporary ";
    }
    void HandleForegroundInternal(const DrawerEventForeground&) override { reached += "fore "; }
    void HandleToolIdChangeInternal(const DrawerEventToolIdChange& event) override
    {
        reached += "tool" + std::to_string(int(event.toolId)) + " ";
    }
    void HandleChangeShapeItemInternal(const DrawerEventShapeItem&) override
    {
        reached += "shape ";
    }
};

TEST(DrawerEventHandler, EveryHandlerPassesItsEventToItsOwnHook)
{
    HookRecorder recorder;
    IDrawerEventHandler& handler = recorder;
    handler.HandleUndo(IDrawerEventHandler::DrawerEventUndo());
    handler.HandleFrame(IDrawerEventHandler::DrawerEventFrame(IDrawerEventHandler::REASON_REDO));
    handler.HandleChangeToSave(IDrawerEventHandler::DrawerEventChangeToSave());
    handler.HandleFrameTemporary(IDrawerEventHandler::DrawerEventFrameTemporary());
    handler.HandleForeground(IDrawerEventHandler::DrawerEventForeground());
    handler.HandleToolIdChange(
        IDrawerEventHandler::DrawerEventToolIdChange(static_cast<IToolsId::Value>(3)));
    handler.HandleChangeShapeItem(IDrawerEventHandler::DrawerEventShapeItem());
    EXPECT_EQ(recorder.reached, "undo frame4 save temporary fore tool3 shape ");
}

TEST_F(MaskContoursCacheTest, RequestsOnAnotherThreadWhileFrameEventsAndResetsComeIn)
{
    const Rows expected = Painted(cache.GetMaskContours(mask, {90}), 6, 6);
    std::atomic<bool> done{false};
    std::atomic<int> answers{0};
    // Needs no lock: only the reader thread writes to it, and the test looks at it after the join.
    std::vector<std::string> faults;
    std::thread reader([&] {
        // The second condition makes sure of at least one answer, even if all rounds are over
        // before the reader gets to run.
        while (!done || answers == 0) {
            const SP<IMaskContours> contours = cache.GetMaskContours(mask, {90});
            // The contents are checked and not the pointer, since an event may replace the held
            // object at any moment. The outlines must stay usable after the cache has dropped
            // them.
            if (!contours || Painted(contours, 6, 6) != expected)
                faults.push_back("outlines of another mask");
            ++answers;
        }
    });
    IDrawerEventHandler& handler = cache;
    for (int round = 0; round < 200; ++round) {
        handler.HandleFrame(IDrawerEventHandler::DrawerEventFrame(IDrawerEventHandler::REASON_ADD));
        // Resets come in rounds 0, 3, 6 and so on, mixed with the frame events, so both ways of
        // clearing the cache meet the reader.
        if (round % 3 == 0)
            cache.Reset();
    }
    // Must come before the join, or the reader would never leave its loop.
    done = true;
    reader.join();

    // The message is only built when the check fails, so front() is not called on an empty vector.
    EXPECT_TRUE(faults.empty()) << faults.front();
}

} // namespace

/*
 * Checks the undo history of a mask with one byte per pixel against a plain byte model. A test
 * starts a history from a model mask, paints rectangles through the fixture, steps with undo, redo
 * or reset, and compares pixels, bounding box and counts per value with the model it expects. The
 * fixture's current mask follows accepted paints but not undo steps, so a test that paints after
 * an undo must first read it back from the history. The frame storage writes to a swap directory,
 * which lets tests push frames to disk between steps and check what is loaded back.
 */
#include "Applications/Daxen/Undo/MaskUndo.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/WaitFor.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/Files.h"
#include "Platform/Proc/DataVideoFF.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include <unistd.h>

using namespace Kelvor;
using Daxen::FrameStorage;
using Daxen::Index;
using Daxen::MaskInfo;
using Daxen::MaskUndo;
using Daxen::ResetSettings;

namespace {

// Width and height differ, so swapped axes show up as wrong pixels or boxes; the picture has 16 *
// 12 = 192 pixels.
constexpr std::uint32_t W = 16;
constexpr std::uint32_t H = 12;

// A mask as plain bytes, row by row: the model the history is compared with.
using Mask = std::vector<std::uint8_t>;

Mask Blank()
{
    return Mask(W * H, 0);
}

// Takes the mask by value, so the caller's model stays as it was. Right and bottom are exclusive:
// {0, 10, 3, 4} paints columns 0 to 9 of row 3, ten pixels.
Mask Painted(Mask mask, const Proc::CropInfo& rect, std::uint8_t value)
{
    for (std::uint32_t y = rect.top; y < rect.bottom; ++y)
        for (std::uint32_t x = rect.left; x < rect.right; ++x)
            mask[y * W + x] = value;
    return mask;
}

// Copies row by row through GetOffsetPtr, so the frame may use rows longer than W bytes while the
// model stays tightly packed.
SP<Proc::IDataVideo> ToFrame(const Mask& mask)
{
    SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(W, H, 1, 1));
    const Proc::PlaneView plane = frame->GetPlane(0);
    for (std::uint32_t y = 0; y < H; ++y)
        std::copy_n(&mask[y * W], W, plane.GetOffsetPtr(0, y));
    return frame;
}

// A null frame reads as a blank mask, so tests can compare a history that keeps no frame with the
// same model type.
Mask FromFrame(const SP<Proc::IDataVideo>& frame)
{
    Mask mask = Blank();
    if (!frame)
        return mask;
    const Proc::ConstPlaneView plane = SP<const Proc::IDataVideo>(frame)->GetPlane(0);
    for (std::uint32_t y = 0; y < H; ++y)
        std::copy_n(plane.GetOffsetPtr(0, y), W, &mask[y * W]);
    return mask;
}

Proc::CropInfo BoxOf(const Mask& mask)
{
    Proc::CropInfo box = Proc::CropInfo::Empty();
    for (std::uint32_t y = 0; y < H; ++y)
        for (std::uint32_t x = 0; x < W; ++x)
            if (mask[y * W + x] != 0)
                box.Apart(x, y);
    return box;
}

// CropInfo takes left, right, top and bottom in that order, and the brace lists in the tests
// follow it: {1, 6, 2, 8} is 5 wide and 6 high.
Proc::CropInfo RectOf(const MaskInfo& info)
{
    return Proc::CropInfo(info.left, info.right, info.top, info.bottom);
}

MaskInfo InfoOf(const Proc::CropInfo& rect, std::uint8_t opacity = 255)
{
    MaskInfo info;
    info.left = rect.left;
    info.right = rect.right;
    info.top = rect.top;
    info.bottom = rect.bottom;
    info.infoEx.blender.SetOpacity(opacity);
    return info;
}

// The full mask, its bounding box and its counts all describe expected.
void ExpectState(const MaskUndo& history, const Mask& expected, const std::string& where)
{
    SCOPED_TRACE(where);
    const SP<Proc::IDataVideo> frame = history.GetMask();
    // Box and counts are worked out from the expected pixels, not asked of the history, so a stale
    // box or counter fails even where the pixels are right.
    const Proc::CropInfo box = BoxOf(expected);
    if (box.IsEmpty())
        EXPECT_FALSE(frame) << "an empty mask is never kept";
    else
        EXPECT_TRUE(frame);
    EXPECT_EQ(FromFrame(frame), expected);
    EXPECT_EQ(RectOf(history.GetInfo()), box);
    std::uint64_t counts[256] = {};
    for (const std::uint8_t value : expected)
        ++counts[value];
    // An empty value list asks for the total of nonzero pixels: with 15 painted pixels it is 192 -
    // 177 = 15.
    EXPECT_EQ(history.GetPixelCount({}), W * H - counts[0]);
    for (int value = 1; value < 256; ++value)
        EXPECT_EQ(history.GetPixelCount({std::uint8_t(value)}), counts[value]) << value;
}

using Kelvor::Testing::WaitFor;

// Catches DaxenException alone; another exception type leaves the helper and fails the test.
// Without an exception it records a failure and returns -1 so that the caller still gets a value.
Daxen::DaxenError CodeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Daxen::DaxenException& error) {
        return error.GetErrorCode();
    }
    ADD_FAILURE() << "no DaxenException";
    return Daxen::DaxenError(-1);
}

// A frame storage over a fresh swap directory, and a history built on it.
class MaskHistory : public ::testing::Test {
protected:
    // The process id and the test name keep the directories of tests running side by side apart.
    // The storage gets the path first; the body then creates the directory before a test can add a
    // frame.
    MaskHistory()
        : directory(std::filesystem::temp_directory_path() /
                    ("mask-undo-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          storage(std::make_unique<FrameStorage>(ioPath(directory), NameGenerator()))
    {
        std::filesystem::create_directories(directory);
    }
    // The order matters: the history holds a raw pointer to the storage, and the storage uses the
    // directory, so the history goes first, then the storage, then the directory.
    ~MaskHistory() override
    {
        history.reset();
        storage.reset();
        Core::RemoveDir(ioPath(directory));
    }

    // Counting up in names yields m000001.raw, m000002.raw and so on without a repeat. The
    // function captures this, so it must not be called once the fixture is gone.
    std::function<std::string()> NameGenerator()
    {
        return [this] {
            char name[32];
            std::snprintf(name, sizeof name, "m%06d.raw", ++names);
            return std::string(name);
        };
    }

    // A blank mask is handed over as a null frame, so a test that needs a real frame full of zeros
    // builds its history itself.
    void Start(const Mask& mask)
    {
        history = std::make_unique<MaskUndo>(
            storage.get(), W, H, BoxOf(mask).IsEmpty() ? nullptr : ToFrame(mask), MaskInfo());
        current = mask;
    }

    // Paints rect with value on the present mask and pushes the result as one change.
    bool Paint(const Proc::CropInfo& rect, std::uint8_t value, std::uint8_t opacity = 255)
    {
        // The pushed frame is the full new mask, while the info names the rectangle that changed.
        // The model moves on after an accepted push only, so after a refusal it still matches the
        // history.
        const Mask next = Painted(current, rect, value);
        const bool recorded = history->PushMask(InfoOf(rect, opacity), ToFrame(next));
        if (recorded)
            current = next;
        return recorded;
    }

    // Every frame goes to disk and leaves memory; the next read loads it back from its file.
    void SwapAll()
    {
        // The empty list exempts no frame. The wait is needed because frames may still be in
        // memory when SwapExcept returns. A timeout ends this helper but not the calling test,
        // since ASSERT returns from the current function.
        storage->SwapExcept({});
        ASSERT_TRUE(WaitFor([this] { return storage->GetSize() == 0; }));
    }

    std::filesystem::path directory;
    // Declared before storage, so the counter is set before the storage is built with a generator
    // that uses it.
    int names = 0;
    std::unique_ptr<FrameStorage> storage;
    std::unique_ptr<MaskUndo> history;
    Mask current;
};

// g_left and g_middle hold 30 pixels each and share 6, columns 4 and 5 of rows 2 to 4; g_right
// holds 42 and overlaps neither. Undo thus has to restore both overwritten and formerly blank
// pixels.
const Proc::CropInfo g_left(1, 6, 2, 8);
const Proc::CropInfo g_middle(4, 10, 0, 5);
const Proc::CropInfo g_right(9, 16, 6, 12);

} // namespace

TEST_F(MaskHistory, AStepWithoutAMaskHoldsNoFrameAndHasNothingToClear)
{
    history = std::make_unique<MaskUndo>(storage.get(), W, H, nullptr, MaskInfo());
    EXPECT_FALSE(history->GetMask());
    EXPECT_EQ(RectOf(history->GetInfo()), Proc::CropInfo(W, 0, H, 0));
    EXPECT_EQ(history->GetPixelCount({}), 0u);
    // Pushing a null frame means a clear. With no mask to clear it returns false, and the starting
    // entry stays the sole one.
    EXPECT_FALSE(history->PushMask(history->GetInfo(), nullptr));
    EXPECT_EQ(history->GetItemCount(), 1u);
    EXPECT_FALSE(history->IsUndoEnabledImpl());
}

TEST_F(MaskHistory, AnAllZeroMaskIsNotKept)
{
    // Built directly, since Start would turn a blank mask into a null frame and the pixels would
    // not be looked at.
    history = std::make_unique<MaskUndo>(storage.get(), W, H, ToFrame(Blank()), MaskInfo());
    EXPECT_FALSE(history->GetMask());
    EXPECT_EQ(RectOf(history->GetInfo()), Proc::CropInfo::Empty());
    EXPECT_EQ(history->GetPixelCount({}), 0u);
}

TEST_F(MaskHistory, CountsTheStartingMaskPerValue)
{
    // 10 pixels of 90 and 5 of 7.
    Start(Painted(Painted(Blank(), {0, 10, 3, 4}, 90), {2, 7, 9, 10}, 7));
    ExpectState(*history, current, "start");
    // Counts of the listed values are added up, repeats included: 7 occurs 5 times and is listed
    // twice, which gives 10.
    EXPECT_EQ(history->GetPixelCount({7, 7}), 10u);
    EXPECT_EQ(history->GetPixelCount({3}), 0u);
}

// The check of a change reports the new box and count where INFO is logged, and only there.
TEST_F(MaskHistory, AChangeLogsItsBoxAndCountAtInfoOnly)
{
    Start(Painted(Blank(), g_left, 90));
    const int level = FLAGS_minloglevel;
    {
        const Testing::LogCapture log("MaskUndo.cpp");
        ASSERT_TRUE(Paint(g_middle, 91));
        const std::vector<std::string> lines = log.Lines();
        // 54 is the whole mask after the change: 30 pixels of g_left plus 30 of g_middle less the
        // 6 they share.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Mask pixel count: 54"), lines.end());
        EXPECT_EQ(std::count_if(
                      lines.begin(), lines.end(),
                      [](const std::string& line) { return line.rfind("Mask size: ", 0) == 0; }),
                  1);
    }
    // A capture switches INFO on; here it is switched off again.
    const Testing::LogCapture quiet("MaskUndo.cpp");
    FLAGS_minloglevel = google::GLOG_WARNING;
    ASSERT_TRUE(Paint(g_right, 92));
    EXPECT_TRUE(quiet.Lines().empty());
    FLAGS_minloglevel = level;
}

TEST_F(MaskHistory, RefusesChangesWithAnEmptyOrOutsideRectangle)
{
    Start(Painted(Blank(), g_left, 90));
    const Proc::CropInfo rects[] = {
        {5, 5, 0, 4},      // left equals right
        {0, 4, 7, 7},      // top equals bottom
        {8, 3, 0, 4},      // left above right
        {W, W + 4, 0, 4},  // wholly right of the picture
        {0, 4, H + 1, 40}, // wholly below it
    };
    for (const Proc::CropInfo& rect : rects) {
        // The mask has the right size and differs from the present one, so the rectangle is the
        // reason for the refusal. A bad rectangle returns false, whereas a mask of another size or
        // format throws.
        EXPECT_FALSE(history->PushMask(InfoOf(rect), ToFrame(Painted(current, g_right, 3))))
            << rect;
        EXPECT_EQ(history->GetItemCount(), 1u);
        ExpectState(*history, current, "refused");
    }
}

TEST_F(MaskHistory, RefusesAMaskOfAnotherSizeOrFormat)
{
    Start(Painted(Blank(), g_left, 90));
    const SP<Proc::IDataVideo> masks[] = {
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(W - 1, H)),
        Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(W, H)),
    };
    for (const SP<Proc::IDataVideo>& mask : masks) {
        EXPECT_THROW(history->PushMask(InfoOf(g_left), mask), Daxen::DaxenException);
        EXPECT_EQ(history->GetItemCount(), 1u);
        ExpectState(*history, current, "refused");
    }
}

TEST_F(MaskHistory, AFirstStrokeOnAnEmptyStepKeepsNoPatchAndUndoingItRemovesTheMask)
{
    Start(Blank());
    ASSERT_TRUE(Paint(g_middle, 90));
    // The entry has a frame index within the storage, but no picture lies there: nothing was under
    // the first stroke, so there are no old pixels to keep. Undoing such an entry drops the whole
    // mask.
    ASSERT_LT(history->Get(1).GetFrameIndex(), storage->GetCount());
    EXPECT_FALSE(storage->GetFrame(history->Get(1).GetFrameIndex()));
    const Mask stroke = current;

    history->UndoImpl();
    ExpectState(*history, Blank(), "undone");
    history->RedoImpl();
    ExpectState(*history, stroke, "redone");
}

TEST_F(MaskHistory, UndoAndRedoWalkEveryChangeAndStopAtTheEnds)
{
    Start(Painted(Blank(), g_left, 90));
    std::vector<Mask> states{current};
    ASSERT_TRUE(Paint(g_middle, 7, 10));
    states.push_back(current);
    ASSERT_TRUE(Paint(g_right, 200, 20));
    states.push_back(current);
    // Columns 0 to 2 cover 12 pixels of the starting mask, columns 1 and 2 of rows 2 to 7, so
    // undoing this stroke has to bring the value 90 back there.
    ASSERT_TRUE(Paint({0, 3, 0, 12}, 91, 30)); // overlaps the first change
    states.push_back(current);
    const std::uint8_t opacities[] = {255, 10, 20, 30};

    history->RedoImpl(); // nothing to redo
    ExpectState(*history, states.back(), "redo at the last entry");
    for (Index i = 3; i-- > 0;) {
        history->UndoImpl();
        EXPECT_EQ(history->GetCurrentIndexImpl(), i);
        ExpectState(*history, states[i], "undo to " + std::to_string(i));
        EXPECT_EQ(history->GetInfo().infoEx.blender.GetOpacity(), opacities[i]);
    }
    history->UndoImpl(); // nothing to undo
    ExpectState(*history, states[0], "undo at entry 0");
    for (Index i = 1; i < 4; ++i) {
        history->RedoImpl();
        ExpectState(*history, states[i], "redo to " + std::to_string(i));
        EXPECT_EQ(history->GetInfo().infoEx.blender.GetOpacity(), opacities[i]);
    }
}

TEST_F(MaskHistory, AChangeAfterAnUndoDropsTheRedoEntries)
{
    Start(Painted(Blank(), g_left, 90));
    ASSERT_TRUE(Paint(g_middle, 7));
    ASSERT_TRUE(Paint(g_right, 8));
    history->UndoImpl();
    history->UndoImpl();
    // Undo moved the history but not the model. Without this line the next stroke would be laid
    // over the two strokes just undone.
    current = FromFrame(history->GetMask());
    ASSERT_TRUE(Paint(g_right, 9));
    EXPECT_EQ(history->GetItemCount(), 2u);
    EXPECT_FALSE(history->IsRedoEnabledImpl());
    history->UndoImpl();
    ExpectState(*history, Painted(Blank(), g_left, 90), "undone");
}

TEST_F(MaskHistory, ClearingAndUndoingTheClearBringBackPixelsCountsAndBox)
{
    Start(Painted(Painted(Blank(), g_left, 90), g_right, 7));
    const Mask before = current;
    const struct Case {
        const char* name;
        std::function<MaskInfo()> info;
    } cases[] = {
        {"the present box", [this] { return history->GetInfo(); }},
        // The patch covers the whole box whatever the caller names.
        {"a smaller rectangle",
         [] {
             // Columns 0 and 1 of rows 0 and 1 hold none of the 72 painted pixels, so a patch cut
             // to this rectangle would bring nothing back on undo.
             return InfoOf({0, 2, 0, 2});
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(history->PushMask(c.info(), nullptr)) << c.name;
        ExpectState(*history, Blank(), std::string(c.name) + ": cleared");
        history->UndoImpl();
        ExpectState(*history, before, std::string(c.name) + ": clear undone");
        history->RedoImpl();
        ExpectState(*history, Blank(), std::string(c.name) + ": clear redone");
        // Returns to the painted mask for the next case, whose push then drops the clear left for
        // redo.
        history->UndoImpl();
    }
}

// Undo and redo replace the full mask after it was swapped out and loaded back: the next load
// must return the mask as it is now, not the pixels of the older file.
TEST_F(MaskHistory, UndoAndRedoAfterASwapLeaveNoStaleFile)
{
    Start(Painted(Blank(), g_left, 90));
    const Mask first = current;
    ASSERT_TRUE(Paint(g_middle, 7));
    ASSERT_TRUE(Paint(g_right, 8));
    const Mask last = current;

    // With no frame left in memory the next check has to load the mask, and the undo steps then
    // change a mask that has an older copy on disk.
    SwapAll();
    ExpectState(*history, last, "reloaded");
    history->UndoImpl();
    history->UndoImpl();
    // The undone mask has to be written anew here; the file of the first swap still shows both
    // strokes.
    SwapAll();
    ExpectState(*history, first, "undone, swapped and reloaded");
    history->RedoImpl();
    history->RedoImpl();
    SwapAll();
    ExpectState(*history, last, "redone, swapped and reloaded");

    // The patches went to disk too and still bring back each state.
    history->UndoImpl();
    SwapAll();
    history->UndoImpl();
    ExpectState(*history, first, "undone across swaps");
}

TEST_F(MaskHistory, ResetToAnEntryRecordsItsMaskAsANewUndoableChange)
{
    Start(Painted(Blank(), g_left, 90));
    std::vector<Mask> states{current};
    ASSERT_TRUE(Paint(g_middle, 7, 10));
    states.push_back(current);
    ASSERT_TRUE(Paint(g_right, 8, 20));
    states.push_back(current);

    EXPECT_FALSE(history->ResetImpl(ResetSettings{2}));
    ASSERT_TRUE(history->ResetImpl(ResetSettings{1}));
    // The reset is added as entry 3 with the mask and opacity of entry 1, so entry 2 stays
    // reachable by undo.
    EXPECT_EQ(history->GetItemCount(), 4u);
    ExpectState(*history, states[1], "reset back to 1");
    EXPECT_EQ(history->GetInfo().infoEx.blender.GetOpacity(), 10);
    history->UndoImpl();
    ExpectState(*history, states[2], "reset undone");

    // Forward through undone changes.
    history->UndoImpl();
    history->UndoImpl();
    // Two undos lead from entry 2 to entry 0; this third one has nothing left to undo and changes
    // nothing.
    history->UndoImpl();
    ASSERT_EQ(history->GetCurrentIndexImpl(), 0u);
    // The target lies among the redo entries that a new change drops, so its mask must be worked
    // out before they go. The start and the reset remain, two entries.
    ASSERT_TRUE(history->ResetImpl(ResetSettings{2}));
    ExpectState(*history, states[2], "reset forward to 2");
    EXPECT_EQ(history->GetItemCount(), 2u);
}

TEST_F(MaskHistory, ResetToAnEntryWithoutMaskClearsAndToEntryZeroOnlyWhenThereIsAMask)
{
    Start(Blank());
    EXPECT_FALSE(history->ResetImpl(ResetSettings{0}));
    ASSERT_TRUE(Paint(g_middle, 7));
    ASSERT_TRUE(Paint(g_right, 8));
    const Mask painted = current;

    // Entry 0 has no mask, so this reset is recorded as a clear that undo can take back.
    ASSERT_TRUE(history->ResetImpl(ResetSettings{0}));
    ExpectState(*history, Blank(), "reset to 0");
    history->UndoImpl();
    ExpectState(*history, painted, "reset undone");
    // 0xFFFFFFFF resets to the start, as a ResetSettings index does everywhere.
    ASSERT_TRUE(history->ResetImpl(ResetSettings{0xFFFFFFFFu}));
    ExpectState(*history, Blank(), "reset to none");
    EXPECT_FALSE(history->ResetImpl(ResetSettings{0}));
}

TEST_F(MaskHistory, ResetPastTheLastEntryIsRefusedAndChangesNothing)
{
    Start(Painted(Blank(), g_left, 90));
    ASSERT_TRUE(Paint(g_middle, 7));
    EXPECT_EQ(CodeOf([this] { history->ResetImpl(ResetSettings{2}); }),
              Daxen::DAXEN_ERROR_FRAME_STORAGE);
    EXPECT_EQ(history->GetItemCount(), 2u);
    ExpectState(*history, current, "refused");
}

TEST_F(MaskHistory, CopyFromTakesOwnFramesUpToTheCurrentEntry)
{
    Start(Painted(Blank(), g_left, 90));
    ASSERT_TRUE(Paint(g_middle, 7));
    ASSERT_TRUE(Paint(g_right, 8));
    history->UndoImpl();
    history->SetSaved(true);
    const Mask copied = current = FromFrame(history->GetMask());

    MaskUndo copy(storage.get());
    copy.CopyFrom(*history);
    // The original has three entries but stands on entry 1, so the copy gets entries 0 and 1 and
    // nothing to redo.
    EXPECT_EQ(copy.GetItemCount(), 2u);
    EXPECT_FALSE(copy.IsRedoEnabledImpl());
    EXPECT_TRUE(copy.IsSaved());
    EXPECT_NE(copy.GetMaskFrameIndex(), history->GetMaskFrameIndex());
    ExpectState(copy, copied, "copy");

    // Changes of the original do not reach the copy, and the copy undoes on its own.
    ASSERT_TRUE(Paint({0, W, 0, H}, 5));
    ExpectState(copy, copied, "copy after the original changed");
    copy.UndoImpl();
    ExpectState(copy, Painted(Blank(), g_left, 90), "copy undone");
}

TEST_F(MaskHistory, TheStoredFormReadsBackIntoAnEqualHistory)
{
    Start(Painted(Blank(), g_left, 90));
    std::vector<Mask> states{current};
    ASSERT_TRUE(Paint(g_middle, 7, 10));
    states.push_back(current);
    ASSERT_TRUE(Paint(g_right, 8, 20));
    states.push_back(current);
    history->UndoImpl();
    history->SetSaved(true);

    const Core::Property tree = DaxenTest::ThroughText(DaxenTest::Write(*history));
    EXPECT_EQ(DaxenTest::KeysOf(tree),
              (std::vector<std::string>{"Index", "Items", "IsSaved", "MaskCounter", "MaskInfo"}));
    EXPECT_EQ(tree.Find("Items")->GetChildCount(), 3u);

    // The stored form carries frame indices, so this second history works on frames that already
    // lie in the same storage.
    MaskUndo read(storage.get());
    DaxenTest::Read(read, tree);
    EXPECT_EQ(read.GetCurrentIndexImpl(), 1u);
    EXPECT_TRUE(read.IsSaved());
    EXPECT_EQ(read.GetInfo().infoEx.blender.GetOpacity(), 10);
    ExpectState(read, states[1], "read");
    EXPECT_EQ(DaxenTest::Write(read), DaxenTest::Write(*history));

    // The read history owns the entries now: it walks them like the one that wrote them.
    history.reset();
    read.RedoImpl();
    ExpectState(read, states[2], "read, redone");
    read.UndoImpl();
    read.UndoImpl();
    ExpectState(read, states[0], "read, undone");
}

TEST_F(MaskHistory, BadStoredInputIsRefusedAndLeavesTheHistoryAsItWas)
{
    Start(Painted(Blank(), g_left, 90));
    ASSERT_TRUE(Paint(g_middle, 7));
    const Core::Property good = DaxenTest::Write(*history);
    const auto item = [](Core::Property& tree, std::size_t i) -> Core::Property& {
        return tree.Find("Items")->GetChild(i);
    };
    const struct Case {
        const char* name;
        std::function<void(Core::Property&)> spoil;
    } cases[] = {
        {"no entries",
         [](Core::Property& t) {
             // The node is emptied but stays an array, and the index becomes 0xFFFFFFFF as a
             // positive 64-bit number, so the lack of entries is refused even with an index that
             // names none.
             t.Find("Items")->Clear();
             t.Find("Items")->MakeArray();
             t["Index"].SetInt64(0xFFFFFFFFll);
         }},
        {"current index past the entries", [](Core::Property& t) { t["Index"].SetInt64(2); }},
        {"negative current index", [](Core::Property& t) { t["Index"].SetInt64(-1); }},
        {"picture not at the origin",
         [&](Core::Property& t) { (*item(t, 0).Find("Info"))["Left"].SetInt64(1); }},
        {"change outside the picture",
         [&](Core::Property& t) { (*item(t, 1).Find("Info"))["Right"].SetInt64(W + 1); }},
        {"empty change",
         [&](Core::Property& t) { (*item(t, 1).Find("Info"))["Bottom"].SetInt64(0); }},
        {"frame index beyond 32 bits",
         [&](Core::Property& t) { item(t, 1)["FrameIndex"].SetInt64(1ll << 40); }},
        {"pixel value id 300",
         [](Core::Property& t) {
             // Cut to eight bits, 300 would become 44 and pass for a pixel value.
             t.Find("MaskCounter")
                 ->Find("PixelCountDetail")
                 ->GetChild(0)["PixelCountDetailId"]
                 .SetInt64(300);
         }},
    };
    for (const Case& c : cases) {
        // Spoils a copy and reads it into the history in use, so a read that replaced entries
        // before finding the error would show up below. The frame index 1 << 40 would become 0 in
        // 32 bits, so it has to be checked before it is narrowed.
        Core::Property tree = good;
        c.spoil(tree);
        EXPECT_EQ(CodeOf([&] { DaxenTest::Read(*history, tree); }),
                  Daxen::DAXEN_ERROR_FRAME_STORAGE)
            << c.name;
        EXPECT_EQ(DaxenTest::Write(*history), good) << c.name;
        ExpectState(*history, current, c.name);
    }
}

TEST_F(MaskHistory, AStoredFrameIndexBeyondTheStorageFailsOnUseInsteadOfReadingOutOfRange)
{
    Start(Painted(Blank(), g_left, 90));
    ASSERT_TRUE(Paint(g_middle, 7));
    Core::Property tree = DaxenTest::Write(*history);
    // An index past the storage's count still fits 32 bits, so reading accepts it. The range is
    // checked by CheckFrameIndices or by the step that needs the frame.
    tree.Find("Items")->GetChild(1)["FrameIndex"].SetInt64(storage->GetCount() + 5);

    MaskUndo read(storage.get());
    DaxenTest::Read(read, tree);
    EXPECT_EQ(CodeOf([&] { read.CheckFrameIndices(storage->GetCount()); }),
              Daxen::DAXEN_ERROR_FRAME_STORAGE);
    EXPECT_EQ(CodeOf([&] { read.UndoImpl(); }), Daxen::DAXEN_ERROR_FRAME_STORAGE);
    // The failed undo neither moved the index nor touched the mask, so the history still stands on
    // entry 1.
    EXPECT_EQ(read.GetCurrentIndexImpl(), 1u);
    ExpectState(read, current, "after the failed undo");
}

/*
 * Exercises the undo history template: pushing, undoing, redoing and truncating entries, finding
 * the last active frame, and writing a history to a property tree and reading it back. Many tests
 * build a history with WithFrames, step back with UndoImpl and then compare the entries that
 * remain through Lefts. OwnerHistory covers the storage hooks through which a derived class adds
 * its own data to an entry's node. The storage tests read into histories that already hold
 * entries, so leftovers and half-applied reads show up.
 */
#include "Applications/Daxen/Undo/TUndoImpl.h"

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using DaxenTest::Read;
using DaxenTest::Write;

namespace {

using MaskHistory = TUndoImpl<MaskInfo, void*>;

// Serves three purposes: an entry without a frame, an empty history's current index, and the
// argument that makes Get return the current entry. It is stored as 4294967295, so numerically it
// lies above every real index.
constexpr Index NONE = INDEX_NONE;

// Entries are told apart by the left bound of their record.
MaskInfo Record(std::uint32_t left)
{
    MaskInfo info;
    info.left = left;
    return info;
}

std::vector<std::uint32_t> Lefts(const MaskHistory& history)
{
    std::vector<std::uint32_t> lefts;
    for (Index i = 0; i < history.GetItemCount(); ++i)
        lefts.push_back(history.Get(i).GetInfo().left);
    return lefts;
}

// A history of entries with the given frame indices, current index at the last one.
MaskHistory WithFrames(const std::vector<Index>& frames)
{
    // Push makes the new entry current, so Get(NONE) reaches the entry just added. Records are
    // numbered from 1: frames {5, 6, 7} give lefts {1, 2, 3}. An empty list gives an empty
    // history.
    MaskHistory history(nullptr);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        history.Push(Record(static_cast<std::uint32_t>(i + 1)));
        history.Get(NONE).SetFrameIndex(frames[i]);
    }
    return history;
}

// An owner that keeps a nested history in each entry and stores it through the hooks.
struct Nested {
    std::int64_t value = 0;
};

class OwnerHistory : public TUndoImplTop<SettingsCore, Nested> {
public:
    OwnerHistory() : TUndoImplTop(nullptr) {}

    // The key is written only for an entry that has a mask, so its absence is how "no mask" is
    // stored. DeserializeMask relies on this and leaves the entry's mask unset when the key is
    // missing.
    void SerializeMask(const UndoItem& item, const SP<Quessa::ISerializer>& node) const override
    {
        if (item.GetMask())
            node->WriteInt("Mask", item.GetMask()->value);
    }
    void DeserializeMask(UndoItem& item, const SP<const Quessa::ISerializer>& node) override
    {
        if (!node->HasKey("Mask"))
            return;
        auto nested = std::make_shared<Nested>();
        nested->value = node->ReadInt("Mask", 0);
        item.SetMask(nested);
    }
};

} // namespace

TEST(TUndoImpl, ANewHistoryIsEmpty)
{
    const MaskHistory history(nullptr);
    EXPECT_EQ(history.GetItemCount(), 0u);
    EXPECT_EQ(history.GetCurrentIndexImpl(), NONE);
    EXPECT_EQ(history.GetLastActiveFrameIndexImpl(), NONE);
    EXPECT_FALSE(history.IsUndoEnabledImpl());
    EXPECT_FALSE(history.IsRedoEnabledImpl());
    // NONE asks for the current entry, and an empty history has none to return a reference to.
    EXPECT_THROW(history.Get(NONE), DaxenException);
}

TEST(TUndoImpl, TheFirstPushMakesTheOnlyEntryCurrentWithoutAFrame)
{
    MaskHistory history(nullptr);
    EXPECT_TRUE(history.Push(Record(7)));
    EXPECT_EQ(history.GetItemCount(), 1u);
    EXPECT_EQ(history.GetCurrentIndexImpl(), 0u);
    EXPECT_EQ(history.Get(NONE).GetInfo().left, 7u);
    EXPECT_EQ(history.Get(NONE).GetFrameIndex(), NONE);
    EXPECT_FALSE(history.Get(NONE).GetMask());
    EXPECT_FALSE(history.IsUndoEnabledImpl());
    EXPECT_FALSE(history.IsRedoEnabledImpl());
}

TEST(TUndoImpl, APushAfterUndoDropsTheUndoneEntries)
{
    MaskHistory history(nullptr);
    history.Push(Record(1));
    history.Push(Record(2));
    history.Push(Record(3));
    // Two undos move the index from 2 to 0, leaving entries 2 and 3 to redo. The next push must
    // drop both and land at index 1.
    history.UndoImpl();
    history.UndoImpl();
    EXPECT_TRUE(history.IsRedoEnabledImpl());

    history.Push(Record(4));
    EXPECT_EQ(Lefts(history), (std::vector<std::uint32_t>{1, 4}));
    EXPECT_EQ(history.GetCurrentIndexImpl(), 1u);
    EXPECT_FALSE(history.IsRedoEnabledImpl());
}

TEST(TUndoImpl, TruncateDropsTheRedoTail)
{
    MaskHistory history = WithFrames({NONE, NONE, NONE});
    history.UndoImpl();
    history.TruncateImpl();
    EXPECT_EQ(Lefts(history), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(history.GetCurrentIndexImpl(), 1u);
    EXPECT_FALSE(history.IsRedoEnabledImpl());
}

TEST(TUndoImpl, SteppingPastEitherEndKeepsTheIndexOnAnEntry)
{
    MaskHistory history = WithFrames({NONE, NONE});
    history.RedoImpl();
    EXPECT_EQ(history.GetCurrentIndexImpl(), 1u);
    history.UndoImpl();
    // The index is already 0 here. Decrementing an unsigned 0 would wrap to the none value, so the
    // undo has to stop at the first entry.
    history.UndoImpl();
    EXPECT_EQ(history.GetCurrentIndexImpl(), 0u);
    EXPECT_EQ(history.Get(NONE).GetInfo().left, 1u);
}

TEST(TUndoImpl, LastActiveFrameIndexIsTheHighestUpToTheCurrentEntry)
{
    // The result is a maximum over entries 0 to current, not the nearest frame: {7, 3} at 1 gives
    // 7. NONE must be skipped despite its high numeric value, and frame 0 counts as a real frame.
    struct Case {
        std::vector<Index> frames;
        Index current;
        Index expected;
    };
    const Case cases[] = {
        {{4, NONE, 9}, 1, 4},    {{4, NONE, 9}, 2, 9}, {{4, NONE, 9}, 0, 4},
        {{NONE, NONE}, 1, NONE}, {{7, 3}, 1, 7},       {{NONE, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        MaskHistory history = WithFrames(c.frames);
        while (history.GetCurrentIndexImpl() > c.current)
            history.UndoImpl();
        EXPECT_EQ(history.GetLastActiveFrameIndexImpl(), c.expected)
            << "entries " << c.frames.size() << ", current " << c.current;
    }
}

TEST(TUndoImpl, AnEmptyHistoryIsStoredWithTheNoneIndex)
{
    const Core::Property tree = Write(MaskHistory(nullptr));
    ASSERT_NE(tree.Find("Index"), nullptr);
    EXPECT_EQ(tree.Find("Index")->GetInt64(), 4294967295);
    ASSERT_NE(tree.Find("Items"), nullptr);
    EXPECT_EQ(tree.Find("Items")->GetChildCount(), 0u);

    // Starts with an entry, so the empty result can only come from the read.
    MaskHistory history = WithFrames({3});
    Read(history, DaxenTest::ThroughText(tree));
    EXPECT_EQ(history.GetItemCount(), 0u);
    EXPECT_EQ(history.GetCurrentIndexImpl(), NONE);
}

TEST(TUndoImpl, TheStoredFormKeepsEntriesFramesIndexAndTheOwnersNestedHistory)
{
    OwnerHistory stored;
    for (std::int64_t i = 0; i < 3; ++i) {
        stored.Push(SettingsCore());
        // Entries get frames 10, NONE, 12 and masks 100, 101, none, so a frame and a mask are each
        // also seen without the other.
        stored.Get(NONE).SetFrameIndex(i == 1 ? NONE : Index(10 + i));
        if (i != 2) {
            auto nested = std::make_shared<Nested>();
            nested->value = 100 + i;
            stored.Get(NONE).SetMask(nested);
        }
    }
    // Leaves the index at 1, neither the first entry nor the last, so a read that merely picked an
    // end would fail.
    stored.UndoImpl();

    const Core::Property tree = DaxenTest::ThroughText(Write(stored));
    const Core::Property& first = tree.Find("Items")->GetChild(0);
    EXPECT_EQ(DaxenTest::KeysOf(first), (std::vector<std::string>{"Info", "FrameIndex", "Mask"}));
    EXPECT_EQ(tree.Find("Items")->GetChild(1).Find("FrameIndex")->GetInt64(), 4294967295);

    OwnerHistory read;
    Read(read, tree);
    ASSERT_EQ(read.GetItemCount(), 3u);
    EXPECT_EQ(read.GetCurrentIndexImpl(), 1u);
    const Index frames[] = {10, NONE, 12};
    for (Index i = 0; i < 3; ++i) {
        EXPECT_EQ(read.Get(i).GetFrameIndex(), frames[i]);
        EXPECT_EQ(static_cast<bool>(read.Get(i).GetMask()), i != 2);
    }
    EXPECT_EQ(read.Get(1).GetMask()->value, 101);
    EXPECT_EQ(DaxenTest::ThroughText(Write(read)), tree);
}

TEST(TUndoImpl, ANodeWithoutIndexOrItemsChangesNothing)
{
    for (const char* missing : {"Index", "Items"}) {
        // A missing key makes the read do nothing and not throw, unlike the out-of-range values in
        // the next test.
        Core::Property tree = Write(WithFrames({1, 2}));
        tree.RemoveChildren(missing);
        MaskHistory history = WithFrames({5, 6, 7});
        history.UndoImpl();
        Read(history, tree);
        EXPECT_EQ(Lefts(history), (std::vector<std::uint32_t>{1, 2, 3})) << missing;
        EXPECT_EQ(history.GetCurrentIndexImpl(), 1u) << missing;
    }
}

TEST(TUndoImpl, StoredIndicesThatNameNothingAreRefusedAndChangeNothing)
{
    struct Case {
        const char* what;
        std::vector<Index> frames; // the stored entries
        std::int64_t index;        // the stored current index
        std::int64_t frameIndex;   // stored into entry 0 when there is one
    };
    // An index must be below the entry count, or NONE when there are no entries. 4294967296 and 1
    // << 33 both become 0 when cut to 32 bits, which would pass as valid, so the range has to be
    // checked before narrowing. In each case only one value is wrong.
    const Case cases[] = {
        {"index at the entry count", {1, 2}, 2, 1},
        {"no index with entries", {1, 2}, 4294967295, 1},
        {"an index without entries", {}, 0, 0},
        {"a negative index", {1, 2}, -1, 1},
        {"an index beyond 32 bits", {1, 2}, 4294967296, 1},
        {"a negative frame index", {1, 2}, 1, -5},
        {"a frame index beyond 32 bits", {1, 2}, 1, std::int64_t(1) << 33},
    };
    for (const Case& c : cases) {
        Core::Property tree = Write(WithFrames(c.frames));
        tree["Index"].SetInt64(c.index);
        if (!c.frames.empty())
            (*tree.Find("Items")).GetChild(0)["FrameIndex"].SetInt64(c.frameIndex);

        MaskHistory history = WithFrames({5, 6, 7});
        history.UndoImpl();
        // A snapshot of the whole stored form, so a refused read must leave frames as well as
        // entries and index untouched.
        const Core::Property before = Write(history);
        try {
            Read(history, tree);
            ADD_FAILURE() << c.what << ": nothing thrown";
        } catch (const DaxenException& error) {
            EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_FRAME_STORAGE) << c.what;
        }
        EXPECT_EQ(Write(history), before) << c.what;
    }
}

TEST(TUndoImpl, FrameIndicesAreCheckedAgainstTheStorageOnceItIsRead)
{
    const MaskHistory history = WithFrames({0, NONE, 4});
    // The argument is a frame count: 5 admits frames 0 to 4, while 4 rejects frame 4. The entry
    // without a frame passes.
    EXPECT_NO_THROW(history.CheckFrameIndices(5));
    try {
        history.CheckFrameIndices(4);
        ADD_FAILURE() << "nothing thrown";
    } catch (const DaxenException& error) {
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_FRAME_STORAGE);
    }
}

TEST(TUndoImpl, EntryCopiesShareTheNestedHistory)
{
    OwnerHistory history;
    history.Push(SettingsCore());
    auto nested = std::make_shared<Nested>();
    history.Get(NONE).SetMask(nested);
    const OwnerHistory::UndoItem copy = history.Get(0);
    nested->value = 42;
    EXPECT_EQ(copy.GetMask()->value, 42);
    // The three owners are the local pointer, the entry in the history and the copied entry.
    EXPECT_EQ(nested.use_count(), 3);
}

TEST(TUndoImpl, TheTemplateResetsNothing)
{
    MaskHistory history = WithFrames({1, 2});
    // The form in which the undo store builds its own mask resets.
    const ResetSettings settings{0, false, false, ToolsId(IToolsId::NONE)};
    // The false result goes with unchanged entries and index, whichever settings are passed.
    EXPECT_FALSE(history.ResetImpl(settings));
    EXPECT_FALSE(history.ResetImpl(ResetSettings()));
    EXPECT_EQ(Lefts(history), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(history.GetCurrentIndexImpl(), 1u);
}

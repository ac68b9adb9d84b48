/*
 * Drives the undo manager from outside and compares three traces: the stored record with the
 * current index and the names in each step, the shared log of calls made on the participants, and
 * the events a recording handler heard. A change truncates through the manager, pushes onto the
 * participant's own history and then registers with AddItem, so cuts show up in the log just
 * before the change that causes them. Log and handler collect until taken, which is why many tests
 * take and discard them before the part they check. Several tests build further managers over the
 * same frame storage to drop, hand over or read back steps.
 */
#include "Applications/Daxen/Undo/UndoManager.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "tests/Applications/Daxen/StoredForm.h"
#include "tests/Applications/Daxen/Undo/UndoTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using DaxenTest::LoggingParticipant;
using DaxenTest::RecordingDrawerHandler;
using Strings = std::vector<std::string>;

namespace {

using Event = IDrawerEventHandler;

// One manager over an in-memory frame storage, with a recording host handler and three
// participants that raise their frame events on the manager, as the undo store forwards them.
class UndoManagerTest : public ::testing::Test {
protected:
    // gtest calls this on a fresh fixture before each test body, so no step, event or log entry
    // carries over from one test to the next.
    void SetUp() override
    {
        transactions.RegisterHandler(&host);
        for (LoggingParticipant* participant : {&a, &b, &c})
            participant->events = &events;
    }

    std::pair<std::int64_t, std::vector<Strings>> Stored() const { return StoredSteps(*manager); }

    // The stored record: the current index and each step's multi names.
    static std::pair<std::int64_t, std::vector<Strings>> StoredSteps(const IUndoManager& record)
    {
        // Reading the state through the serialized form checks the index and steps exactly as a
        // saved record would hold them. The Find results are dereferenced at once, so the record
        // must hold Index, Storage and an ItemList in each step.
        const Core::Property tree = DaxenTest::Write(record);
        std::vector<Strings> steps;
        const Core::Property& storage = *tree.Find("Storage");
        for (std::size_t s = 0; s < storage.GetChildCount(); ++s) {
            Strings names;
            const Core::Property& list = *storage.GetChild(s).Find("ItemList");
            for (std::size_t n = 0; n < list.GetChildCount(); ++n)
                names.push_back(list.GetChild(n).Find("Item")->GetString());
            steps.push_back(names);
        }
        return {tree.Find("Index")->GetInt64(), steps};
    }

    Strings TakeLog()
    {
        Strings taken;
        // The swap leaves the log empty, so the next expectation sees just the calls made since
        // this one.
        taken.swap(log);
        return taken;
    }

    // Declaration order matters from here on: members are built top to bottom, the manager needs
    // the storage, the two references need the manager, and the participants need the log and the
    // storage.
    FrameStorage storage{ioPath(), [] { return std::string("frame.raw"); }};
    std::vector<std::pair<std::string, std::string>> failures; // description, action
    // The handler receives what event handlers throw, together with the action that was running.
    // "EDIT" is the action reported when neither an undo nor a redo is running.
    SP<IUndoManager> manager = UndoManager::Create(
        storage,
        [this](const std::exception& error, const std::string& action) {
            failures.emplace_back(DescriptionOf(error), action);
        },
        "EDIT");
    IUndoTransactionManager& transactions = manager->GetTransactionManager();
    // The manager is also the event handler that participants raise their events on. The cast
    // reaches that side, since the tests hold the manager as an IUndoManager.
    IDrawerEventHandler& events = *dynamic_cast<IDrawerEventHandler*>(manager.get());
    RecordingDrawerHandler host;
    Strings log;
    LoggingParticipant a{"A", log, &storage};
    LoggingParticipant b{"B", log, &storage};
    LoggingParticipant c{"C", log, &storage};
};

// The number is the one the undo event carries, and it tells the cause apart: 179 for a change
// registered outside a transaction, 172 for steps made by a commit, a read record or taken steps.
const std::string UNDO_ADD = "Undo@179";
const std::string UNDO_BATCHED = "Undo@172";

} // namespace

TEST_F(UndoManagerTest, StepsForwardAndBackOneChangeAtATime)
{
    EXPECT_FALSE(manager->IsUndoEnabled());
    EXPECT_FALSE(manager->IsRedoEnabled());

    a.Change(*manager);
    // The first change becomes step 0, and undo stays disabled there because nothing lies below
    // it. B's change moves the index to 1, and from there one step back is possible.
    EXPECT_EQ(Stored().first, 0);
    EXPECT_FALSE(manager->IsUndoEnabled());
    b.Change(*manager);
    EXPECT_EQ(Stored(), std::make_pair(std::int64_t(1), std::vector<Strings>{{"A"}, {"B"}}));
    EXPECT_TRUE(manager->IsUndoEnabled());
    EXPECT_EQ(host.Take(), (Strings{UNDO_ADD, UNDO_ADD}));

    manager->Undo();
    EXPECT_EQ(Stored().first, 0);
    EXPECT_TRUE(manager->IsRedoEnabled());
    manager->Redo();
    EXPECT_EQ(Stored().first, 1);
    EXPECT_FALSE(manager->IsRedoEnabled());
    // B's change truncated no one: A had nothing after its position.
    EXPECT_EQ(TakeLog(), (Strings{"B.undo", "B.redo"}));
}

TEST_F(UndoManagerTest, UndoAndRedoWithNothingToStepDoNothing)
{
    // The engine forwards the host's Undo and Redo without testing first.
    manager->Undo();
    manager->Redo();
    // With a single step the index 0 is both the lowest and the highest, so neither call has a
    // target: no participant is called and the host hears the change alone.
    a.Change(*manager);
    manager->Undo();
    manager->Redo();
    EXPECT_EQ(Stored(), std::make_pair(std::int64_t(0), std::vector<Strings>{{"A"}}));
    EXPECT_EQ(TakeLog(), (Strings{}));
    EXPECT_EQ(host.Take(), (Strings{UNDO_ADD}));
}

TEST_F(UndoManagerTest, AChangeAfterAnUndoCutsTheUndoneStep)
{
    a.Change(*manager);
    b.Change(*manager);
    c.Change(*manager);
    // Two undos take the index from 2 to 0 and leave B's and C's steps above it. A's next change
    // cuts both and becomes step 1, so redo has nothing left to go to.
    manager->Undo();
    manager->Undo();
    a.Change(*manager);
    EXPECT_EQ(Stored(), std::make_pair(std::int64_t(1), std::vector<Strings>{{"A"}, {"A"}}));
    EXPECT_FALSE(manager->IsRedoEnabled());
}

TEST_F(UndoManagerTest, UndoSendsTheParticipantsEventsAfterTheStepInTheFixedOrder)
{
    a.Change(*manager);
    b.Change(*manager);
    host.Take();

    // This runs inside B's MultiUndo, before B raises its own frame event. The tool change is
    // raised before the save on purpose: the host still hears the save first, so the order of
    // arrival is the manager's and not the order of raising.
    b.onStep = [&] {
        events.HandleToolIdChange(Event::DrawerEventToolIdChange(IToolsId::SHAPE_ARROW));
        events.HandleChangeToSave(Event::DrawerEventChangeToSave());
        EXPECT_EQ(host.events, Strings{}) << "delivered while the undo runs";
        // An undo counts as an open transaction while it steps, which is what holds the
        // participants' events back until the step is done.
        EXPECT_TRUE(transactions.IsTransactionStarted());
    };
    manager->Undo();
    // The undo's own event leads, and the collected ones follow as save, tool, frame. Frame:3 is
    // the frame event with the undo reason that B raises after onStep returns.
    EXPECT_EQ(host.Take(), (Strings{"Undo@60", "Save", "Tool:12", "Frame:3"}));
    EXPECT_EQ(host.lastUndo.file, "Applications/Daxen/Undo/UndoManager");
    EXPECT_FALSE(transactions.IsTransactionStarted());

    manager->Redo();
    // onStep is called from MultiUndo alone, so the redo brings just its own event and B's frame
    // event with the redo reason, 4.
    EXPECT_EQ(host.Take(), (Strings{"Undo@72", "Frame:4"}));
}

TEST_F(UndoManagerTest, ATransactionMakesOneStepSteppedInOrder)
{
    a.Change(*manager);
    TakeLog();
    transactions.TransactionStart();
    a.Change(*manager);
    b.Change(*manager);
    c.Change(*manager);
    b.Change(*manager);
    transactions.TransactionCommit();
    // B changed twice and is listed twice. Each entry stands for one position in the participant's
    // history, so merging them would make one undo step B back once and leave its other change in
    // place.
    EXPECT_EQ(Stored().second.back(), (Strings{"A", "B", "C", "B"}));
    TakeLog();

    manager->Undo();
    // Undo walks the step from its last entry to its first, and redo walks it forwards, so each
    // participant sees its changes taken back in the reverse of the order they were made.
    EXPECT_EQ(TakeLog(), (Strings{"B.undo", "C.undo", "B.undo", "A.undo"}));
    manager->Redo();
    EXPECT_EQ(TakeLog(), (Strings{"A.redo", "B.redo", "C.redo", "B.redo"}));
}

TEST_F(UndoManagerTest, ACommitDeliversOneEventOfEachKindInTheFixedOrder)
{
    a.Change(*manager);
    host.Take();

    transactions.TransactionStart();
    // Frame events count as different kinds by their reason. Of the three raised in this
    // transaction, add, undo and add again, two arrive: Frame:5 and Frame:3.
    events.HandleFrame(Event::DrawerEventFrame(Event::REASON_ADD));
    events.HandleChangeShapeItem(Event::DrawerEventShapeItem(ShapeInfo(), Event::REASON_CHANGE));
    events.HandleToolIdChange(Event::DrawerEventToolIdChange(IToolsId::NONE));
    events.HandleFrame(Event::DrawerEventFrame(Event::REASON_UNDO));
    events.HandleFrameTemporary(Event::DrawerEventFrameTemporary());
    // Three tool ids are raised, NONE, the arrow and the line, and one event arrives with 12, the
    // arrow's id. That is neither the first raised nor the last.
    events.HandleToolIdChange(Event::DrawerEventToolIdChange(IToolsId::SHAPE_ARROW));
    events.HandleChangeToSave(Event::DrawerEventChangeToSave());
    b.Change(*manager);
    events.HandleFrame(Event::DrawerEventFrame(Event::REASON_ADD));
    events.HandleToolIdChange(Event::DrawerEventToolIdChange(IToolsId::SHAPE_LINE));
    events.HandleForeground(Event::DrawerEventForeground());
    events.HandleChangeShapeItem(Event::DrawerEventShapeItem(ShapeInfo(), Event::REASON_UNDO));
    // Temporary frame and foreground events are not collected: they reach the host while the
    // transaction is still open, whereas B's undo event waits for the commit.
    EXPECT_EQ(host.Take(), (Strings{"Temp", "Foreground"}));

    transactions.TransactionCommit();
    EXPECT_EQ(host.Take(), (Strings{UNDO_BATCHED, "Save", "Tool:12", "Frame:5", "Frame:3",
                                    "Shape:0", "Shape:3"}));
    EXPECT_EQ(Stored().second.back(), (Strings{"B"}));
}

// What a transaction without changes collected (an application's closing event among them)
// goes out as it ends, however it ends, instead of waiting for a delivery that may never come:
// the next start begins with nothing collected.
TEST_F(UndoManagerTest, ATransactionWithoutChangesDeliversWhatItCollectedAsItEnds)
{
    a.Change(*manager);
    host.Take();
    transactions.TransactionStart();
    events.HandleFrame(Event::DrawerEventFrame(Event::REASON_ADD));
    transactions.TransactionCommit();
    EXPECT_EQ(host.Take(), (Strings{"Frame:5"}));
    // Events alone make no step. The list still holds A's first change, so an empty entry cannot
    // become a target for undo.
    EXPECT_EQ(Stored().second.size(), 1u);

    transactions.TransactionStart();
    events.HandleChangeToSave(Event::DrawerEventChangeToSave());
    // A rollback with no changes has nothing to revert, but the collected save event is delivered
    // just as it is on a commit.
    transactions.TransactionRollback();
    EXPECT_EQ(host.Take(), (Strings{"Save"}));
    EXPECT_EQ(Stored().second.size(), 1u);

    transactions.TransactionStart();
    transactions.TransactionCommit();
    EXPECT_EQ(host.Take(), (Strings{}));
}

TEST_F(UndoManagerTest, ANestedStartJoinsTheOpenTransaction)
{
    a.Change(*manager);
    transactions.TransactionStart();
    a.Change(*manager);
    transactions.TransactionStart();
    b.Change(*manager);
    // The inner commit closes the inner start and nothing more. The step is made by the commit
    // that matches the first start.
    transactions.TransactionCommit();
    EXPECT_TRUE(transactions.IsTransactionStarted());
    EXPECT_EQ(Stored().second.size(), 1u) << "the inner commit made a step";
    c.Change(*manager);
    transactions.TransactionCommit();
    EXPECT_FALSE(transactions.IsTransactionStarted());
    // The changes before, inside and after the nested pair end up in one step, {A, B, C}, at index
    // 1.
    EXPECT_EQ(Stored(),
              std::make_pair(std::int64_t(1), std::vector<Strings>{{"A"}, {"A", "B", "C"}}));
}

TEST_F(UndoManagerTest, OnlyTheOutermostRollbackRevertsAndItRevertsEverything)
{
    a.Change(*manager);
    TakeLog();
    transactions.TransactionStart();
    a.Change(*manager);
    transactions.TransactionStart();
    b.Change(*manager);
    // The inner rollback ends its own start without touching B's change. B is reverted later,
    // together with A's change from the outer level.
    transactions.TransactionRollback();
    EXPECT_EQ(TakeLog(), Strings{}) << "nothing was stepped back, so nothing was cut";
    EXPECT_EQ(host.Take(), (Strings{UNDO_ADD}));
    transactions.TransactionRollback();
    // Reverting follows the order of an undo, newest change first, and the step list keeps its
    // single step because the transaction never added one.
    EXPECT_EQ(TakeLog(), (Strings{"B.undo", "A.undo"}));
    // No longer batching: each reverted participant's event goes out as it comes, the first
    // with what the transaction had collected.
    EXPECT_EQ(host.Take(), (Strings{UNDO_BATCHED, "Frame:3", "Frame:3"}));
    EXPECT_EQ(Stored().second.size(), 1u);
    EXPECT_FALSE(transactions.IsTransactionStarted());
}

TEST_F(UndoManagerTest, TheGuardCommitsOnSuccessAndRollsBackOnAnException)
{
    a.Change(*manager);
    {
        // The flag picks what the guard does when its scope ends normally: true commits, false
        // rolls back. The guard owns the transaction here because none was open.
        const RAII::UniqueUndoTransactionGuard guard(transactions, true);
        EXPECT_TRUE(guard.IsOwner());
        b.Change(*manager);
        c.Change(*manager);
    }
    EXPECT_EQ(Stored().second.back(), (Strings{"B", "C"}));
    TakeLog();

    try {
        // The flag asks for a commit, yet leaving the scope by an exception rolls back. B is
        // stepped back once and the list keeps its two steps, {A} and {B, C}.
        const RAII::UniqueUndoTransactionGuard guard(transactions, true);
        b.Change(*manager);
        throw std::runtime_error("half done");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(TakeLog(), (Strings{"B.undo"}));
    EXPECT_EQ(Stored().second.size(), 2u);

    {
        const RAII::UniqueUndoTransactionGuard guard(transactions, false);
        c.Change(*manager);
    }
    // The rolled-back change of B is what the next change cuts.
    EXPECT_EQ(TakeLog(), (Strings{"B.truncate", "C.undo"}));
    EXPECT_EQ(Stored().second.size(), 2u);
}

TEST_F(UndoManagerTest, AGuardInsideAnOpenTransactionOrAnUndoDoesNothing)
{
    a.Change(*manager);
    transactions.TransactionStart();
    {
        // This guard asks for a rollback but joins an open transaction, so its end must neither
        // revert B nor close the outer transaction. The commit below then still makes the step
        // {B}.
        const RAII::UniqueUndoTransactionGuard inner(transactions, false);
        EXPECT_FALSE(inner.IsOwner());
        b.Change(*manager);
    }
    EXPECT_TRUE(transactions.IsTransactionStarted());
    transactions.TransactionCommit();
    EXPECT_EQ(Stored().second.back(), (Strings{"B"}));

    b.onStep = [&] {
        // The running undo already counts as an open transaction, so a guard made by a participant
        // during its step owns nothing and cannot commit or roll back in the middle of it.
        const RAII::UniqueUndoTransactionGuard guard(transactions, true);
        EXPECT_FALSE(guard.IsOwner());
    };
    manager->Undo();
    EXPECT_EQ(Stored().first, 0);
    EXPECT_FALSE(transactions.IsTransactionStarted());
}

TEST_F(UndoManagerTest, AThrowingHandlerNeitherEndsTheProcessNorStarvesLaterHandlers)
{
    RecordingDrawerHandler failing;
    RecordingDrawerHandler later;
    transactions.UnregisterHandler(&host);
    // The failing handler is registered ahead of the other one, so each event meets the exception
    // first. What the second handler hears shows that delivery went on afterwards.
    transactions.RegisterHandler(&failing);
    transactions.RegisterHandler(&later);
    failing.onEvent = [](const std::string& event) { throw std::runtime_error("host: " + event); };

    a.Change(*manager);
    b.Change(*manager);
    manager->Undo();
    // The participant fails and the handler fails while that failure unwinds the undo.
    b.failUndo = true;
    // failUndo is read by MultiUndo alone, so this redo succeeds and brings the index back to 1.
    // The undo that follows then meets B's failure.
    manager->Redo();
    EXPECT_THROW(manager->Undo(), std::runtime_error);
    // The index moves after the participants have stepped, so an exception from one of them leaves
    // it where it was.
    EXPECT_EQ(Stored().first, 1) << "a failed undo moved the index";
    {
        const RAII::UniqueUndoTransactionGuard guard(transactions, true);
        c.Change(*manager);
    }

    // The failed undo sends no Undo@60 of its own. The second Frame:3 is the one B raised before
    // throwing, delivered while the exception was on its way out.
    EXPECT_EQ(later.Take(), (Strings{UNDO_ADD, UNDO_ADD, "Undo@60", "Frame:3", "Undo@72", "Frame:4",
                                     "Frame:3", UNDO_BATCHED}));
    // Each of the eight events has one failure entry, tagged with the action running at the time.
    // The last entry being EDIT again shows that the failed undo did not leave its action behind.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"host: " + UNDO_ADD, "EDIT"}, {"host: " + UNDO_ADD, "EDIT"},     {"host: Undo@60", "UNDO"},
        {"host: Frame:3", "UNDO"},     {"host: Undo@72", "REDO"},         {"host: Frame:4", "REDO"},
        {"host: Frame:3", "UNDO"},     {"host: " + UNDO_BATCHED, "EDIT"},
    };
    EXPECT_EQ(failures, expected);
}

// Only the participants of the undone step have positions to drop; B's are all kept.
TEST_F(UndoManagerTest, TruncateCutsTheSteppedBackParticipantsOnceAndTheUnusedFramesAtTheEnd)
{
    a.Change(*manager, true); // frame 0
    b.Change(*manager, true); // frame 1
    transactions.TransactionStart();
    a.Change(*manager, true); // frame 2
    c.Change(*manager, true); // frame 3
    transactions.TransactionCommit();
    // The steps are {A}, {B} and {A, C}. This undo moves the index from 2 to 1, so A and C each
    // stand one position back and B stands at its end.
    manager->Undo();
    TakeLog();

    manager->Truncate();
    EXPECT_EQ(TakeLog(), (Strings{"A.truncate", "C.truncate"}));
    manager->Truncate();
    EXPECT_EQ(TakeLog(), Strings{}) << "cut once";
    EXPECT_EQ(Stored(), std::make_pair(std::int64_t(1), std::vector<Strings>{{"A"}, {"B"}}));
    // Four frames were added. Cutting A and C leaves frames 2 and 3 without a user, and frames 0
    // and 1 remain.
    EXPECT_EQ(storage.GetCount(), 2u);
    EXPECT_EQ(a.GetItemCount(), 2u) << "the base entry and the first change";
}

TEST_F(UndoManagerTest, AParticipantWhoseStepsWereCutKeepsItsFrames)
{
    a.Change(*manager, true); // frame 0
    // A new item: a hidden first state with its frame, then its creation step.
    c.Change(*manager, true); // frame 1
    manager->Undo();
    c.Get(0).SetFrameIndex(1); // the hidden state keeps the item's frame
    a.Change(*manager, true);  // cuts c's only step; frame 1 stays in use by c
    EXPECT_EQ(storage.GetCount(), 3u);
    EXPECT_EQ(a.Get(INDEX_NONE).GetFrameIndex(), 2u);

    // c is in no step any more, but its frame must not be freed for reuse either.
    manager->Undo();
    // The cut in this change frees frame 2, which A's undone change held, and the new frame takes
    // that number again. Were c overlooked when looking for frames in use, frame 1 would be freed
    // as well and A would get 1.
    a.Change(*manager, true);
    EXPECT_EQ(c.GetLastActiveFrameIndex(), 1u);
    EXPECT_EQ(storage.GetCount(), 3u);
    EXPECT_EQ(a.Get(INDEX_NONE).GetFrameIndex(), 2u) << "frame 1 was handed out again";
}

TEST_F(UndoManagerTest, DroppedPositionsTakeTheirStepsAndMoveTheCurrentIndexBack)
{
    // The changes of participants A and B; "+" starts a transaction, "=" commits it, "<" undoes
    // one step. The positions are A's.
    struct Case {
        const char* name;
        std::string changes;
        // How many of A's positions up to the current step to drop, starting with the newest.
        std::uint32_t done;
        // How many of A's positions after the current step to drop.
        std::uint32_t undone;
        std::pair<std::int64_t, std::vector<Strings>> expected;
        bool event;
    };
    const Case cases[] = {
        {"the newest done positions, past another participant's step",
         "ABAA",
         2,
         0,
         {1, {{"A"}, {"B"}}},
         true},
        {"undone positions after the current step",
         "AABA<<",
         0,
         1,
         {1, {{"A"}, {"A"}, {"B"}}},
         true},
        {"done and undone at once", "AAAA<", 1, 1, {1, {{"A"}, {"A"}}}, true},
        {"a shared step keeps the other participant", "A+AB=", 1, 0, {1, {{"A"}, {"B"}}}, true},
        // The event goes out as the transaction ends, which makes no step.
        {"the open transaction's position first", "AA+A", 1, 0, {1, {{"A"}, {"A"}}}, true},
        {"no more than the participant has", "ABA", 5, 5, {0, {{"B"}}}, true},
        {"nothing asked", "AA", 0, 0, {1, {{"A"}, {"A"}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a manager without steps, so its indexes count from 0.
        const SP<IUndoManager> fresh = UndoManager::Create(storage);
        IUndoTransactionManager& freshTransactions = fresh->GetTransactionManager();
        LoggingParticipant first{"A", log, &storage};
        LoggingParticipant second{"B", log, &storage};
        for (const char change : c.changes) {
            if (change == '+')
                freshTransactions.TransactionStart();
            else if (change == '=')
                freshTransactions.TransactionCommit();
            else if (change == '<')
                fresh->Undo();
            else
                (change == 'A' ? first : second).Change(*fresh);
        }
        // Registered after the changes are played, so it hears the events of the drop alone.
        RecordingDrawerHandler heard;
        freshTransactions.RegisterHandler(&heard);
        // In the first case, "ABAA" gives {A}, {B}, {A}, {A} at index 3. Dropping two done
        // positions empties and removes the last two steps, and the index moves back to 1. "AAAA<"
        // stands at index 2, and losing one step on each side also leaves it at 1.
        dynamic_cast<UndoManager&>(*fresh).DropPositions(&first, c.done, c.undone);
        // True for the case whose changes end inside a transaction. Its event is held back until
        // this commit, which makes no step because the position it would have held was dropped.
        if (freshTransactions.IsTransactionStarted())
            freshTransactions.TransactionCommit();
        freshTransactions.UnregisterHandler(&heard);
        EXPECT_EQ(StoredSteps(*fresh), c.expected);
        EXPECT_EQ(heard.Take(), c.event ? Strings{"Undo@190"} : Strings{});
    }
}

TEST_F(UndoManagerTest, TakenStepsNameThisManagersParticipantsOrAreRefused)
{
    manager->SetAvailableItem(&a);
    manager->SetAvailableItem(&b);
    a.Change(*manager);
    host.Take();
    struct Case {
        const char* name;
        const char* sourceNames;
        bool taken;
    };
    // The refused case has to come first: it expects the target's tool to be NONE still, and the
    // accepted case sets it to CROP.
    const Case cases[] = {
        {"an unknown name", "AZ", false},
        {"known names", "AB", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SP<IUndoManager> source = UndoManager::Create(storage);
        std::vector<std::unique_ptr<LoggingParticipant>> others;
        source->SetCurrentTool(IToolsId::CROP);
        for (const char* name = c.sourceNames; *name; ++name) {
            // These are other objects than the fixture's a and b. The name is what ties a source
            // step to a participant registered with the target.
            others.push_back(std::make_unique<LoggingParticipant>(std::string(1, *name), log));
            others.back()->Change(*source);
        }
        // The source has two steps and now stands on the first, so the target must take over the
        // source's index, 0, rather than stand on the last step it received.
        source->Undo();
        const auto before = Stored();
        UndoManager& target = dynamic_cast<UndoManager&>(*manager);
        if (!c.taken) {
            EXPECT_THROW(target.TakeSteps(dynamic_cast<UndoManager&>(*source)), DaxenException);
            // Z is unknown to the target, and the whole transfer is refused: A's step before it in
            // the list is not taken either, the tool stays and no event goes out.
            EXPECT_EQ(Stored(), before);
            EXPECT_EQ(manager->GetCurrentToolID(), IToolsId::NONE);
            EXPECT_TRUE(host.Take().empty());
            continue;
        }
        target.TakeSteps(dynamic_cast<UndoManager&>(*source));
        EXPECT_EQ(Stored(), std::make_pair(std::int64_t(0), std::vector<Strings>{{"A"}, {"B"}}));
        EXPECT_EQ(manager->GetCurrentToolID(), IToolsId::CROP);
        // One event for each step taken over, two here. The target's former single step is
        // replaced, not extended.
        EXPECT_EQ(host.Take(), (Strings{UNDO_BATCHED, UNDO_BATCHED}));
        EXPECT_EQ(StoredSteps(*source).second, std::vector<Strings>{});
        // The steps now step this manager's participants.
        TakeLog();
        manager->Redo();
        EXPECT_EQ(TakeLog(), (Strings{"B.redo"}));
    }
}

TEST_F(UndoManagerTest, TheRecordListsEachStepsParticipantsAndReadsBack)
{
    manager->SetCurrentTool(IToolsId::CROP);
    a.Change(*manager);
    transactions.TransactionStart();
    a.Change(*manager);
    b.Change(*manager);
    transactions.TransactionCommit();
    // Passing the record through text shows that nothing is lost when it is written out and parsed
    // again.
    const Core::Property tree = DaxenTest::ThroughText(DaxenTest::Write(*manager));
    EXPECT_EQ(DaxenTest::KeysOf(tree), (Strings{"ToolName", "Index", "Storage"}));
    EXPECT_EQ(tree.Find("Index")->GetInt64(), 1);
    const Core::Property& second = *tree.Find("Storage")->GetChild(1).Find("ItemList");
    ASSERT_EQ(second.GetChildCount(), 2u);
    EXPECT_EQ(second.GetChild(1).Find("Item")->GetString(), "B");

    struct Case {
        std::vector<LoggingParticipant*> registered;
        std::vector<Strings> steps;
    };
    // With A alone registered, the stored name B finds no participant and drops out of the second
    // step, which leaves {A}, {A}. Reading tolerates an unknown name where TakeSteps refuses it.
    const Case cases[] = {
        {{&a, &b}, {{"A"}, {"A", "B"}}},
        {{&a}, {{"A"}, {"A"}}},
    };
    for (const Case& test : cases) {
        const SP<IUndoManager> read = UndoManager::Create(storage);
        RecordingDrawerHandler handler;
        read->GetTransactionManager().RegisterHandler(&handler);
        // Registration comes before the read, because the stored names are matched against the
        // participants known at that point.
        for (LoggingParticipant* participant : test.registered)
            read->SetAvailableItem(participant);
        DaxenTest::Read(*read, tree);

        const Core::Property again = DaxenTest::Write(*read);
        EXPECT_EQ(again.Find("Index")->GetInt64(), 1);
        EXPECT_EQ(read->GetCurrentToolID(), IToolsId::CROP);
        EXPECT_EQ(again.Find("Storage")->GetChildCount(), test.steps.size());
        EXPECT_EQ(again.Find("Storage")->GetChild(1).Find("ItemList")->GetChildCount(),
                  test.steps[1].size());
        EXPECT_EQ(handler.Take(), (Strings{UNDO_BATCHED, UNDO_BATCHED}));
        EXPECT_TRUE(read->IsUndoEnabled());
    }
}

TEST_F(UndoManagerTest, ARecordWithoutIndexLeavesNoSteps)
{
    a.Change(*manager);
    Core::Property tree = DaxenTest::Write(*manager);
    tree.RemoveChildren("Index");
    const SP<IUndoManager> read = UndoManager::Create(storage);
    read->SetAvailableItem(&a);
    DaxenTest::Read(*read, tree);
    // 4294967295 is the largest unsigned 32-bit number and stands for no current step. It is
    // stored as a positive 64-bit number, not as -1.
    EXPECT_EQ(DaxenTest::Write(*read).Find("Index")->GetInt64(), 4294967295);
    EXPECT_FALSE(read->IsUndoEnabled());
    EXPECT_FALSE(read->IsRedoEnabled());
}

TEST_F(UndoManagerTest, AStoredIndexThatNamesNoStepIsRefusedAndChangesNothing)
{
    a.Change(*manager);
    b.Change(*manager);
    const Core::Property good = DaxenTest::Write(*manager);
    struct Case {
        const char* what;
        std::int64_t index;
        bool withSteps;
    };
    // With two steps the valid indexes are 0 and 1. 4294967297 is 2 to the power of 32 plus 1, so
    // cutting it to 32 bits before the check would turn it into the valid index 1.
    const Case cases[] = {
        {"the step count", 2, true},
        {"none with steps", 4294967295, true},
        {"negative", -1, true},
        {"beyond 32 bits", 4294967297, true},
        {"a step without steps", 0, false},
    };
    for (const Case& test : cases) {
        Core::Property tree = good;
        tree["Index"].SetInt64(test.index);
        // This tool differs from the one already in place, so a read that took the tool before
        // refusing the index would show in the comparison at the end.
        tree["ToolName"].SetString(IToolsId::GetToolName(IToolsId::TEXT));
        if (!test.withSteps)
            tree.RemoveChildren("Storage");

        const SP<IUndoManager> read = UndoManager::Create(storage);
        read->SetAvailableItem(&a);
        read->SetAvailableItem(&b);
        read->SetCurrentTool(IToolsId::CROP);
        // A valid read first gives the manager two steps to lose. Without them, a refused read
        // that cleared the list would go unnoticed.
        DaxenTest::Read(*read, DaxenTest::Write(*manager));
        const Core::Property before = DaxenTest::Write(*read);
        try {
            DaxenTest::Read(*read, tree);
            // Reached when the read returns normally. ADD_FAILURE notes the case and carries on,
            // so the comparison below and the remaining cases still run.
            ADD_FAILURE() << test.what << ": nothing thrown";
        } catch (const DaxenException& error) {
            EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_FRAME_STORAGE) << test.what;
        }
        // Comparing whole records covers the tool, the index and the steps at once.
        EXPECT_EQ(DaxenTest::Write(*read), before) << test.what;
    }
}

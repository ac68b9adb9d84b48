// The history gate: another thread waits while it is held, holds nest on the holder's thread,
// only the outermost release opens it, and a host undo behind an application's hold undoes the
// step the application committed.
#include "Applications/Daxen/CoreUtil/HistoryGate.h"

#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "tests/Applications/Daxen/Undo/DaxenUndoTestSupport.h"
#include "tests/Support/Gate.h"
#include "tests/Support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace DaxenTest {
namespace {

using Kelvor::Daxen::CoreUtil::HistoryGate;
using Kelvor::Testing::WaitFor;

// What the threads of a test did, in the order they did it.
class Log {
public:
    void Add(const std::string& entry)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back(entry);
    }
    // Returns a copy made under the lock, so a test can compare it while other threads still add
    // entries.
    std::vector<std::string> Entries() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex; // guards m_entries
    std::vector<std::string> m_entries;
};

TEST(HistoryGateTest, AnotherThreadWaitsUntilTheHolderReleases)
{
    HistoryGate gate;
    Log log;
    // On the heap so that the test can release the hold at a chosen point with reset().
    std::unique_ptr<HistoryGate::Hold> hold = std::make_unique<HistoryGate::Hold>(gate);
    std::thread other([&] {
        const HistoryGate::Hold otherHold(gate);
        log.Add("other holds");
        EXPECT_TRUE(gate.IsHeldByThisThread());
    });

    // Once the other thread counts as waiting, an empty log shows that the gate stops it, not that
    // it has yet to start.
    ASSERT_TRUE(WaitFor([&] { return gate.GetWaitingCount() == 1; }));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_TRUE(gate.IsHeldByThisThread());
    // Logged before the release, because the other thread may log as soon as the gate opens and
    // the two entries could then swap.
    log.Add("released");
    hold.reset();
    other.join();

    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"released", "other holds"}));
    EXPECT_FALSE(gate.IsHeldByThisThread());
    EXPECT_EQ(gate.GetWaitingCount(), 0u);
}

TEST(HistoryGateTest, NestedHoldsPassAtOnceAndOnlyTheOutermostReleaseOpens)
{
    HistoryGate gate;
    Log log;
    auto outer = std::make_unique<HistoryGate::Hold>(gate);
    auto inner = std::make_unique<HistoryGate::Hold>(gate);
    {
        const HistoryGate::Hold innermost(gate);
        EXPECT_TRUE(gate.IsHeldByThisThread());
    }
    std::atomic<bool> otherHeld{false};
    std::thread other([&] {
        // The gate is held at this point, but by the test's thread; the answer depends on who
        // asks.
        EXPECT_FALSE(gate.IsHeldByThisThread());
        const HistoryGate::Hold otherHold(gate);
        otherHeld = true;
        log.Add("other holds");
    });
    ASSERT_TRUE(WaitFor([&] { return gate.GetWaitingCount() == 1; }));

    // Two holds remain after the innermost one ended with its block. This leaves one, so the
    // waiting thread must stay where it is.
    inner.reset();
    EXPECT_TRUE(gate.IsHeldByThisThread()) << "the outer hold still stands";
    EXPECT_EQ(gate.GetWaitingCount(), 1u);
    EXPECT_FALSE(otherHeld.load());
    log.Add("outer released");
    outer.reset();
    other.join();

    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"outer released", "other holds"}));
}

TEST(HistoryGateTest, ThreadsTakeTurnsOneAtATime)
{
    HistoryGate gate;
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                const HistoryGate::Hold hold(gate);
                // The second hold checks that nesting also works under contention; both end
                // together at the end of the round.
                const HistoryGate::Hold nested(gate);
                const int now = ++inside;
                int seen = mostInside.load();
                // Raises mostInside to the highest count seen. If now is 2 and the stored value 1,
                // the exchange writes 2; if another thread got in between, seen is reloaded and
                // compared again.
                while (now > seen && !mostInside.compare_exchange_weak(seen, now)) {
                }
                // Runs while both holds still stand, so the next thread to get in finds the count
                // back at 0.
                --inside;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // 1 is the result when no two of the 800 rounds overlapped.
    EXPECT_EQ(mostInside.load(), 1);
}

// A thread that takes the gate again at once, as a host's loop of commands does, comes after
// the thread that was already waiting: each of its holds lets one waiter in.
TEST(HistoryGateTest, TheOpenGateGoesToTheWaitersInTheOrderTheyCame)
{
    HistoryGate gate;
    std::atomic<int> waiterHolds{0};
    std::vector<int> seenByTheLoop;
    auto hold = std::make_unique<HistoryGate::Hold>(gate);
    std::thread waiter([&] {
        for (int round = 0; round < 20; ++round) {
            const HistoryGate::Hold mine(gate);
            ++waiterHolds;
        }
    });
    for (int round = 0; round < 20; ++round) {
        // The waiter must be in line before the gate opens; otherwise the loop could take it again
        // with no one ahead of it.
        ASSERT_TRUE(WaitFor([&] { return gate.GetWaitingCount() == 1; }));
        // The old hold has to go first. Creating the new one while it stood would nest on this
        // thread, and the gate would not open at all.
        hold.reset();
        // Blocks until the waiter has had its turn, since this thread now stands behind it in
        // line.
        hold = std::make_unique<HistoryGate::Hold>(gate);
        seenByTheLoop.push_back(waiterHolds.load());
    }
    hold.reset();
    waiter.join();
    // In round 0 the waiter has held the gate once when the loop gets it back, in round 19 twenty
    // times. A higher number would mean it got in twice in one round, a lower one that it was
    // passed over.
    for (int round = 0; round < 20; ++round)
        EXPECT_EQ(seenByTheLoop[std::size_t(round)], round + 1) << "round " << round;
}

// A lent hold: the admitted threads take the gate in turn while every other thread keeps
// waiting, and the lender has it back, still held, once the loan ends.
TEST(HistoryGateTest, ALoanLetsOnlyTheAdmittedThreadsInOneAtATime)
{
    HistoryGate gate;
    Log log;
    auto transaction = std::make_unique<HistoryGate::Hold>(gate);
    // Declared outside the block because this thread outlives the loan and is joined only after
    // the transaction ends.
    std::thread outsider;
    {
        HistoryGate::Loan loan(gate);
        EXPECT_FALSE(gate.IsHeldByThisThread()) << "lent";
        outsider = std::thread([&] {
            const HistoryGate::Hold hold(gate);
            log.Add("outsider holds");
        });
        // The outsider is in line before any admitted thread starts, so they get in through the
        // loan and not by having come first.
        ASSERT_TRUE(WaitFor([&] { return gate.GetWaitingCount() == 1; }));

        std::atomic<int> inside{0};
        std::atomic<int> mostInside{0};
        std::vector<std::thread> admitted;
        for (int t = 0; t < 3; ++t)
            admitted.emplace_back([&] {
                // Declared before the holds, so it is still in force when each of them is taken
                // and released.
                const HistoryGate::Admission admission(&loan);
                EXPECT_TRUE(gate.IsLendableByThisThread());
                for (int round = 0; round < 100; ++round) {
                    const HistoryGate::Hold hold(gate);
                    const HistoryGate::Hold nested(gate);
                    EXPECT_TRUE(gate.IsHeldByThisThread());
                    const int now = ++inside;
                    int seen = mostInside.load();
                    while (now > seen && !mostInside.compare_exchange_weak(seen, now)) {
                    }
                    --inside;
                }
                // The admission is still in force here, but it only permits taking the gate; it
                // does not count as a hold.
                EXPECT_FALSE(gate.IsHeldByThisThread());
            });
        // Joined inside the block because the threads were admitted with a pointer to the loan,
        // which ends with the block.
        for (std::thread& thread : admitted)
            thread.join();
        EXPECT_EQ(mostInside.load(), 1);
        EXPECT_EQ(gate.GetWaitingCount(), 1u) << "the outsider still waits";
        log.Add("loan ends");
    }
    EXPECT_TRUE(gate.IsHeldByThisThread()) << "the lender holds it again";
    // The end of the loan does not let the outsider in; that takes the end of the lender's own
    // hold.
    EXPECT_EQ(gate.GetWaitingCount(), 1u);
    log.Add("transaction ends");
    transaction.reset();
    outsider.join();
    EXPECT_EQ(log.Entries(),
              (std::vector<std::string>{"loan ends", "transaction ends", "outsider holds"}));
}

// An admitted thread that waits for work of its own lends in turn; the outer loan is its again
// when the inner one ends.
TEST(HistoryGateTest, AnAdmittedThreadLendsOnWithAnInnerLoan)
{
    HistoryGate gate;
    // Declared before the outer loan, so at the end of the test the loan ends first and the hold
    // after it.
    const HistoryGate::Hold transaction(gate);
    HistoryGate::Loan outer(gate);
    std::thread first([&] {
        const HistoryGate::Admission admitted(&outer);
        ASSERT_TRUE(gate.IsLendableByThisThread());
        {
            // This thread has taken no Hold of its own; its admission to the outer loan is enough
            // to lend.
            HistoryGate::Loan inner(gate);
            std::thread second([&] {
                const HistoryGate::Admission innerAdmitted(&inner);
                const HistoryGate::Hold hold(gate);
                EXPECT_TRUE(gate.IsHeldByThisThread());
            });
            // The second thread must be done before the inner loan it was admitted to goes out of
            // scope.
            second.join();
            EXPECT_FALSE(gate.IsHeldByThisThread()) << "lent on";
        }
        // Taken under the outer loan again, while the test's thread still has its transaction
        // open.
        const HistoryGate::Hold hold(gate);
        EXPECT_TRUE(gate.IsHeldByThisThread());
    });
    first.join();
    EXPECT_FALSE(gate.IsLendableByThisThread()) << "the lender's hold stays lent to the end";
}

// A thread admitted while it already waits in line goes on under the loan, and the threads
// before and behind it in line still have the gate in their order once the holder lets it go.
TEST(HistoryGateTest, AThreadAdmittedWhileItWaitsLeavesTheLineToTheOthers)
{
    HistoryGate gate;
    Log log;
    auto transaction = std::make_unique<HistoryGate::Hold>(gate);
    std::vector<std::thread> line;
    // The threads start one by one, each only after the one before it counts as waiting, which
    // fixes the line as first, admitted, behind.
    for (const char* name : {"first", "admitted", "behind"}) {
        const std::uint64_t before = gate.GetWaitingCount();
        // name is captured by value because the loop variable changes while the thread runs; the
        // literal it points to outlives the thread.
        line.emplace_back([&gate, &log, name] {
            const HistoryGate::Hold hold(gate);
            log.Add(std::string(name) + " holds");
        });
        ASSERT_TRUE(WaitFor([&] { return gate.GetWaitingCount() == before + 1; }));
    }
    {
        HistoryGate::Loan loan(gate);
        // The test's thread admits another thread by its id. The id has to be read before the
        // join, after which get_id() no longer names that thread.
        const HistoryGate::Admission admission(&loan, line[1].get_id());
        // The count falls from 3 to 2 when the admitted thread leaves the line.
        ASSERT_TRUE(WaitFor([&] { return gate.GetWaitingCount() == 2; }))
            << "the admitted thread still waits for its turn in line";
        // The transaction is not released yet, so this thread can only have finished through the
        // loan.
        line[1].join();
        log.Add("loan ends");
    }
    transaction.reset();
    // The admitted thread has left a gap between the other two. The line has to pass over it, or
    // the thread behind would not get its turn.
    ASSERT_TRUE(WaitFor([&] { return gate.GetWaitingCount() == 0; }))
        << "a thread in line waits for a turn that never comes";
    line[0].join();
    line[2].join();
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"admitted holds", "loan ends", "first holds",
                                                       "behind holds"}));
}

// A store with a first step and the gate an engine keeps beside it.
class HistoryGateStoreTest : public UndoStoreFixture {
protected:
    void SetUp() override
    {
        UndoStoreFixture::SetUp();
        store->Add(Step(1), Picture(8, 8, 10), nullptr, MaskInfo());
        events.Take();
    }

    // What the engine's Undo does: wait for the gate, then undo.
    void HostUndo()
    {
        const HistoryGate::Hold writer(gate);
        // Runs under the hold, so no other thread that uses the gate can come between the wait and
        // the undo.
        store->Undo();
    }

    HistoryGate gate;
};

TEST_F(HistoryGateStoreTest, AHostUndoWaitsForTheWriterAndThenUndoesTheCommittedStep)
{
    // Stops the writer after its changes and before its commit, so the host's undo meets an open
    // transaction.
    Kelvor::Testing::Gate commit;
    std::thread writer([&] {
        const HistoryGate::Hold hold(gate);
        IUndoTransactionManager& transactions = store->GetTransactionManager();
        transactions.TransactionStart();
        store->Add(Step(2), Picture(8, 8, 20), nullptr, MaskInfo());
        store->AddMask(Mask(8, 8, 1, 4, 1, 4), RectInfo(1, 4, 1, 4));
        commit.Pass();
        transactions.TransactionCommit();
    });
    ASSERT_TRUE(commit.WaitForArrivals(1));
    std::thread host([&] { HostUndo(); });
    // Makes sure the host has reached the gate before the writer may commit; otherwise the test
    // could pass without any waiting.
    ASSERT_TRUE(WaitFor([&] { return gate.GetWaitingCount() == 1; }));
    EXPECT_EQ(store->GetCurrentIndex(), 1u) << "the writer's step stands, not undone yet";
    EXPECT_FALSE(store->IsUndoEnabled()) << "nothing is committed while the transaction is open";

    commit.Open();
    writer.join();
    host.join();

    EXPECT_EQ(store->GetCurrentIndex(), 0u);
    EXPECT_EQ(store->GetMask(0xFFFFFFFF), nullptr) << "the step's mask went with it";
    // 0xFFFFFFFF asks this store for the current step, which after the undo is step 0 with the
    // picture of 10.
    EXPECT_EQ(Bytes(store->GetVideo(0xFFFFFFFF)), Bytes(Picture(8, 8, 10)));
    ASSERT_TRUE(store->IsRedoEnabled());
    // The redo brings back the frame and the mask together, as the undo had removed them together.
    store->Redo();
    EXPECT_EQ(store->GetCurrentIndex(), 1u);
    EXPECT_NE(store->GetMask(0xFFFFFFFF), nullptr) << "one undo step for the whole transaction";
}

TEST_F(HistoryGateStoreTest, AHandlerOnTheWritersThreadUndoesAtOnce)
{
    std::atomic<bool> undone{false};
    std::thread::id handlerThread;
    events.onEvent = [&](const std::string& text) {
        // Reacts only to the event for an added frame, and only the first time.
        if (text != "Frame:" + std::to_string(IDrawerEventHandler::REASON_ADD) || undone)
            return;
        handlerThread = std::this_thread::get_id();
        // Set before the undo, so that an event delivered during it does not start another one.
        undone = true;
        // The writer already holds the gate on this same thread, so the hold in HostUndo nests and
        // does not wait.
        HostUndo();
    };
    std::thread::id writerThread;
    std::thread writer([&] {
        writerThread = std::this_thread::get_id();
        const HistoryGate::Hold hold(gate);
        store->Add(Step(2), Picture(8, 8, 20), nullptr, MaskInfo());
    });
    writer.join();
    // The handler refers to locals of this test, so it is taken out before they go out of scope.
    events.onEvent = nullptr;

    EXPECT_TRUE(undone.load());
    EXPECT_EQ(handlerThread, writerThread) << "drawer events reach handlers on the writer";
    EXPECT_EQ(store->GetCurrentIndex(), 0u);
}

// A host handler waits for the gate inside a delivery while the gate's holder delivers its own
// events to the same handlers: the holder must get through, or neither thread ever ends.
TEST_F(HistoryGateStoreTest, AHostHandlerWaitingForTheGateDoesNotKeepTheHolderFromDelivering)
{
    // Makes index 1 current. The writer's step then becomes 2, and the host's undo leads back to
    // 1.
    store->Add(Step(2), Picture(8, 8, 20), nullptr, MaskInfo());
    Kelvor::Testing::Gate write;
    std::thread::id hostThread;
    std::atomic<bool> hostUndid{false};
    events.onEvent = [&](const std::string& text) {
        // The thread check keeps the writer's own events from starting an undo. Reading hostThread
        // here is in order: the host sets it before SetSaved, and the writer adds its step only
        // after the host is seen waiting.
        if (text == "Save" && std::this_thread::get_id() == hostThread && !hostUndid) {
            hostUndid = true;
            HostUndo();
        }
    };
    std::thread writer([&] {
        const HistoryGate::Hold hold(gate);
        // The writer stops here with the gate held, so the host gets stuck in its handler before
        // the writer delivers anything.
        write.Pass();
        store->Add(Step(3), Picture(8, 8, 30), nullptr, MaskInfo());
    });
    ASSERT_TRUE(write.WaitForArrivals(1));
    std::thread host([&] {
        hostThread = std::this_thread::get_id();
        // Raises the "Save" event on the host's thread, so the wait for the gate happens inside
        // this delivery.
        store->SetSaved(true);
    });
    // A count of 1 shows that the host is now inside its handler and waiting.
    ASSERT_TRUE(WaitFor([&] { return gate.GetWaitingCount() == 1; }));
    write.Open();
    writer.join();
    host.join();
    events.onEvent = nullptr;

    EXPECT_TRUE(hostUndid.load());
    EXPECT_EQ(store->GetCurrentIndex(), 1u) << "the host undid the writer's step after it";
    EXPECT_EQ(Bytes(store->GetVideo(0xFFFFFFFF)), Bytes(Picture(8, 8, 20)));
}

} // namespace
} // namespace DaxenTest

// The host's transactions hold the history gate from the start to the outermost close, so a
// writer waits for them and makes a step of its own.
#include "Applications/Daxen/CoreUtil/GatedTransactions.h"

#include "tests/Applications/Daxen/Undo/DaxenUndoTestSupport.h"
#include "tests/Support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace DaxenTest {
namespace {

using Kelvor::Daxen::CoreUtil::GatedTransactions;
using Kelvor::Daxen::CoreUtil::HistoryGate;
using Kelvor::Testing::WaitFor;

// The fixture puts GatedTransactions over its store and a gate, with one step already added. The
// tests change the store directly and use the wrapper to open and close transactions. They then
// check who holds the gate between those calls and how the changes fall into undo steps.
class GatedTransactionsTest : public UndoStoreFixture {
protected:
    void SetUp() override
    {
        UndoStoreFixture::SetUp();
        undo = store;
        store->Add(Step(1), Picture(8, 8, 10), nullptr, MaskInfo());
    }

    // The gate and undo come before transactions because its constructor takes both. undo is still
    // null at that point and gets the store in SetUp, before any transaction starts.
    HistoryGate gate;
    SP<IDaxenUndo> undo;
    GatedTransactions transactions{gate, undo};
};

TEST_F(GatedTransactionsTest, AWriterWaitsForTheHostsOpenTransactionAndMakesAStepOfItsOwn)
{
    transactions.TransactionStart();
    transactions.TransactionStart();
    EXPECT_TRUE(gate.IsHeldByThisThread());
    std::atomic<bool> wrote{false};
    std::thread writer([&] {
        const HistoryGate::Hold hold(gate);
        store->Add(Step(3), Picture(8, 8, 30), nullptr, MaskInfo());
        wrote = true;
    });
    // Without this wait, wrote could be false below merely because the writer had not started yet.
    ASSERT_TRUE(WaitFor([&] { return gate.GetWaitingCount() == 1; }));
    store->Add(Step(2), Picture(8, 8, 20), nullptr, MaskInfo());
    store->SetShape(NewLine(), nullptr);
    transactions.TransactionCommit();
    EXPECT_TRUE(gate.IsHeldByThisThread()) << "the inner close keeps the gate";
    EXPECT_FALSE(wrote.load());
    transactions.TransactionCommit();
    writer.join();

    EXPECT_FALSE(gate.IsHeldByThisThread());
    // Index 0 is the step from SetUp, 1 the host's and 2 the writer's, which came last because it
    // had to wait.
    EXPECT_EQ(store->GetCurrentIndex(), 2u);
    store->Undo();
    EXPECT_EQ(store->GetCurrentIndex(), 1u) << "the writer's step alone";
    EXPECT_EQ(store->GetShapeActiveItemCount(ShapeType::ALL), 1u);
    store->Undo();
    EXPECT_EQ(store->GetCurrentIndex(), 0u) << "the host's step with its shape";
    EXPECT_EQ(store->GetShapeActiveItemCount(ShapeType::ALL), 0u);
}

TEST_F(GatedTransactionsTest, ARollbackGivesTheGateBackAndACloseWithoutAStartOnlyReachesTheStore)
{
    transactions.TransactionStart();
    store->Add(Step(2), Picture(8, 8, 20), nullptr, MaskInfo());
    transactions.TransactionRollback();
    EXPECT_FALSE(gate.IsHeldByThisThread());
    EXPECT_EQ(store->GetCurrentIndex(), 0u);

    transactions.TransactionCommit();
    EXPECT_FALSE(gate.IsHeldByThisThread());
    EXPECT_FALSE(transactions.IsTransactionStarted());
}

} // namespace
} // namespace DaxenTest

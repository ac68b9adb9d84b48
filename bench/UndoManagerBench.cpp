// One change through the undo manager (truncate, then register the participant) after an undo,
// at 1,000 and at 10,000 steps of history; the run at 1,000 is the baseline. Target: the cost at
// 10,000 is at most 12 times the cost at 1,000, so a change does not grow with the history.
// Two participants: a bare one, which shows the manager alone, and one over a history entry
// list, as the undo store and the shape items are.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "Applications/Daxen/Undo/IMultiUndoItem.h"
#include "Applications/Daxen/Undo/TUndoImpl.h"
#include "Applications/Daxen/Undo/UndoManager.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <iostream>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// Counts its positions and nothing else.
class BareParticipant : public IMultiUndoItem {
public:
    void Change(IUndoManager& manager)
    {
        manager.Truncate();
        m_count = ++m_position + 1;
        manager.AddItem(this);
    }
    void MultiUndo() override { --m_position; }
    void MultiRedo() override { ++m_position; }
    const std::string& GetMultiName() const override { return m_name; }
    void Truncate() override { m_count = m_position + 1; }
    std::uint32_t GetLastActiveFrameIndex() const override { return INDEX_NONE; }

private:
    std::string m_name = "Bare";
    std::int64_t m_position = 0;
    std::int64_t m_count = 1;
};

// One history entry per position, as the real participants keep them.
class HistoryParticipant : public IMultiUndoItem, public TUndoImplTop<MaskInfo, void*> {
public:
    HistoryParticipant() : TUndoImplTop(nullptr) { Push(MaskInfo()); }
    void Change(IUndoManager& manager)
    {
        manager.Truncate();
        Push(MaskInfo());
        manager.AddItem(this);
    }
    void MultiUndo() override { UndoImpl(); }
    void MultiRedo() override { RedoImpl(); }
    const std::string& GetMultiName() const override { return m_name; }
    void Truncate() override { TruncateImpl(); }
    std::uint32_t GetLastActiveFrameIndex() const override { return GetLastActiveFrameIndexImpl(); }

private:
    std::string m_name = "History";
};

template <class Participant>
void BM_ChangeAfterUndo(benchmark::State& state)
{
    FrameStorage storage(ioPath(), [] { return std::string("bench.raw"); });
    const SP<IUndoManager> manager = UndoManager::Create(storage);
    Participant participant;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        participant.Change(*manager);
    // Each round replaces the last step, so the history keeps its length.
    for (auto _ : state) {
        manager->Undo();
        participant.Change(*manager);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BareParticipant(benchmark::State& state)
{
    BM_ChangeAfterUndo<BareParticipant>(state);
}
void BM_HistoryParticipant(benchmark::State& state)
{
    BM_ChangeAfterUndo<HistoryParticipant>(state);
}

} // namespace

DAXEN_MEDIAN_OF_5(BM_BareParticipant)->Arg(1000)->Arg(10000);
DAXEN_MEDIAN_OF_5(BM_HistoryParticipant)->Arg(1000)->Arg(10000);

int main(int argc, char** argv)
{
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        for (const std::string name : {"BM_BareParticipant", "BM_HistoryParticipant"})
            if (const auto pair = reporter.Pair(name + "/10000", name + "/1000")) {
                const auto& [large, small] = *pair;
                std::cout << name << ": " << small.time << " ns at 1000 steps, " << large.time
                          << " ns at 10000 steps, ratio " << large.time / small.time
                          << " (target <= 12)\n";
            }
    });
}

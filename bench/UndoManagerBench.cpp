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

#include <benchmark/benchmark.h>
#include <iostream>
#include <map>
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
    std::uint32_t GetLastActiveFrameIndex() const override
    {
        return GetLastActiveFrameIndexImpl();
    }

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

void BM_BareParticipant(benchmark::State& state) { BM_ChangeAfterUndo<BareParticipant>(state); }
void BM_HistoryParticipant(benchmark::State& state)
{
    BM_ChangeAfterUndo<HistoryParticipant>(state);
}

// Prints as usual and keeps the medians, so the ratios can be given at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.function_name + "/" + run.run_name.args] =
                    run.GetAdjustedRealTime();
    }

    void PrintRatios(std::ostream& out) const
    {
        for (const char* name : {"BM_BareParticipant", "BM_HistoryParticipant"}) {
            const auto small = m_medians.find(std::string(name) + "/1000");
            const auto large = m_medians.find(std::string(name) + "/10000");
            if (small == m_medians.end() || large == m_medians.end() || small->second <= 0)
                continue;
            out << name << ": " << small->second << " ns at 1000 steps, " << large->second
                << " ns at 10000 steps, ratio " << large->second / small->second
                << " (target <= 12)\n";
        }
    }

private:
    std::map<std::string, double> m_medians;
};

} // namespace

BENCHMARK(BM_BareParticipant)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_HistoryParticipant)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(std::cout);
    benchmark::Shutdown();
    return 0;
}

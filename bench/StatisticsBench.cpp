// The tracker's statistics builders, each against a baseline in the same run (median of 5):
// - FillSaveStatParams over a history of 1,000 steps against one of 10 steps, with the same
//   shapes (target <= 110: only the walk over the steps grows with the history).
// - GetShapeStatParams of one stored shape against storing the same shape alone: the stored
//   state read from the history and written into a property tree with its defaults, which the
//   statistics start from (target <= 2), for a text, an arrow, a rectangle and a pasted picture.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/PixmapInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/RectangleInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenTracker.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Platform/Core/Property.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Quessa/SerializerProperty.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

constexpr int SIDE = 64;
constexpr unsigned CURRENT = 0xFFFFFFFFu;

std::filesystem::path SessionDir(const std::string& name)
{
    const std::filesystem::path dir = DaxenBench::WorkDir("daxen-statistics-bench") / name;
    std::filesystem::create_directories(dir);
    return dir;
}

SP<Proc::IDataVideo> Picture(std::uint8_t value)
{
    const SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(PIX_FMT_BGR24, Conf::FrameInfo(SIDE, SIDE));
    frame->FillPlane(0, value);
    return frame;
}

// An engine on a small ready frame with steps in all (the opened picture first), their
// statistics names cycling through a crop, a paste and an ordinary effect, and one item of
// each kind the statistics look at.
SP<IDaxen> MakeEngine(int steps, const std::string& name)
{
    const SP<IDaxen> engine = DaxenBench::EngineOnFrame(SessionDir(name), name, Picture(0));
    const std::string names[] = {Proc::SettingsEffectCrop::CLASS_ID,
                                 IStatisticsEventHandler::NAME_COPYPASTE_APPLIED, "EFFECT"};
    for (int i = 1; i < steps; ++i) {
        SettingsCore step;
        step.effects.statistic.name = names[i % 3];
        engine->Add(step, Picture(std::uint8_t(i)), nullptr, MaskInfo());
    }
    engine->SetShape(ShapeInfo(*TextInfo::Create(IToolsId::NONE)), nullptr);
    engine->SetShape(ShapeInfo(*ArrowInfo::Create(IToolsId::NONE)), nullptr);
    engine->SetShape(ShapeInfo(*RectangleInfo::Create(IToolsId::NONE)), nullptr);
    engine->SetShape(ShapeInfo(*PixmapInfo::Create(IToolsId::NONE)), nullptr);
    return engine;
}

IDaxen& Engine(int steps)
{
    static std::map<int, SP<IDaxen>> engines;
    SP<IDaxen>& engine = engines[steps];
    if (!engine)
        engine = MakeEngine(steps, "steps" + std::to_string(steps));
    return *engine;
}

void BM_FillSaveStatParams(benchmark::State& state)
{
    IDaxen& engine = Engine(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::map<std::string, std::string> params;
        engine.GetTrackerEngine().FillSaveStatParams(params);
        benchmark::DoNotOptimize(params);
    }
}

// The items in the order MakeEngine stores them.
const char* const KINDS[] = {"text", "arrow", "rectangle", "pixmap"};

void BM_GetShapeStatParams(benchmark::State& state)
{
    IDaxen& engine = Engine(10);
    const ShapeInfo shape = engine.GetShapeItemInfo(unsigned(state.range(0)), CURRENT);
    for (auto _ : state) {
        std::map<std::string, std::string> params;
        benchmark::DoNotOptimize(engine.GetTrackerEngine().GetShapeStatParams(shape, params));
        benchmark::DoNotOptimize(params);
    }
    state.SetLabel(KINDS[state.range(0)]);
}

void BM_StoreShapeAlone(benchmark::State& state)
{
    IDaxen& engine = Engine(10);
    const ShapeInfo shape = engine.GetShapeItemInfo(unsigned(state.range(0)), CURRENT);
    for (auto _ : state) {
        const ShapeInfo stored =
            engine.GetShapeItemInfo(static_cast<unsigned>(shape->GetIndex()), CURRENT);
        Core::Property tree{std::string()};
        const SP<Quessa::ISerializer> serializer = Quessa::SerializerProperty::Create(tree);
        serializer->WriteDefaultsFlag() = true;
        stored.Serialize(serializer);
        benchmark::DoNotOptimize(tree);
    }
    state.SetLabel(KINDS[state.range(0)]);
}

} // namespace

DAXEN_MEDIAN_OF_5(BM_FillSaveStatParams)->Arg(10)->Arg(1000);
DAXEN_MEDIAN_OF_5(BM_GetShapeStatParams)->DenseRange(0, 3);
DAXEN_MEDIAN_OF_5(BM_StoreShapeAlone)->DenseRange(0, 3);

int main(int argc, char** argv)
{
    // The engine's progress lines would be measured with it.
    FLAGS_minloglevel = 2;
    return DaxenBench::RunInterleavedAndReport(
        argc, argv, [](const DaxenBench::RatioReporter& reporter) {
            reporter.PrintRatio(std::cout, "BM_FillSaveStatParams/1000", "BM_FillSaveStatParams/10",
                                " (target <= 110)");
            for (int kind = 0; kind < 4; ++kind) {
                const std::string arg = "/" + std::to_string(kind);
                reporter.PrintRatio(std::cout, "BM_GetShapeStatParams" + arg,
                                    "BM_StoreShapeAlone" + arg,
                                    std::string(" (") + KINDS[kind] + ", target <= 2)");
            }
        });
}

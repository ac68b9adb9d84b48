// The palette blender drawing a selection mask that covers a whole 24-megapixel picture (6000 x
// 4000, BGRA, every mask pixel a palette value), against one deep copy of the same picture, so
// the ratio reads as copies of the frame. Median of 5; each measurement starts after one untimed
// run. Target: at most 3 copies.
#include "Applications/Daxen/Core/Blender/BlendersFactory.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/DataVideoFF.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <iostream>

using namespace Kelvor;

namespace {

constexpr int WIDTH = 6000;
constexpr int HEIGHT = 4000;

const SP<Proc::IDataVideo>& Picture()
{
    static const SP<Proc::IDataVideo> picture = [] {
        const SP<Proc::IDataVideo> frame =
            Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(WIDTH, HEIGHT));
        frame->Fill(Proc::Color(120, 80, 40, 255));
        return frame;
    }();
    return picture;
}

const SP<Proc::IDataVideo>& Mask()
{
    static const SP<Proc::IDataVideo> mask = [] {
        const SP<Proc::IDataVideo> frame =
            Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(WIDTH, HEIGHT));
        frame->FillPlane(0, Daxen::IDaxenBrush::INDEX_SELECT_FOREGROUND);
        return frame;
    }();
    return mask;
}

void BM_PaletteBlender(benchmark::State& state)
{
    const auto blender =
        Daxen::Blender::BlendersFactory::Create(Core::CoreManager::Instance()->GetEffectFactory())
            ->CreateBlender(Daxen::Blender::IBlender::Initializer(
                Daxen::Blender::IBlender::Initializer::MASK_TYPE_PALETTE, Proc::Color::Black(0),
                false));
    const Proc::CropInfo everything(0, WIDTH, 0, HEIGHT);
    const auto draw = [&] {
        const SP<Proc::IDataVideo> shown =
            blender->Process(Picture(), Mask(), everything, nullptr, false, 0, 0);
        benchmark::DoNotOptimize(shown.get());
    };
    draw();
    for (auto _ : state)
        draw();
}

void BM_FrameCopy(benchmark::State& state)
{
    const auto copy = [] {
        const SP<Proc::IDataVideo> copied = Picture()->Copy(Proc::IDataVideo::COPY_DEEP);
        benchmark::DoNotOptimize(copied.get());
    };
    copy();
    for (auto _ : state)
        copy();
}

} // namespace

DAXEN_MEDIAN_OF_5_MS(BM_PaletteBlender);
DAXEN_MEDIAN_OF_5_MS(BM_FrameCopy);

int main(int argc, char** argv)
{
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        reporter.PrintRatio(std::cout, "BM_PaletteBlender", "BM_FrameCopy",
                            " copies of the frame (target <= 3)");
    });
}

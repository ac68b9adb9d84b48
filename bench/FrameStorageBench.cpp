// Raw frame files and the frame storage's swap hand-over.
// - Save and load of a 24-megapixel BGRA frame (96 MB) through the raw frame functions, against
//   one plain sequential write or read of the same bytes in the same directory (warm page
//   cache, no fsync). Target: at least 80 % of the plain throughput.
// - SwapExcept on the caller's thread, handing 20 frames to the worker while it is writing
//   another batch, for 96 MB frames and for 1-megapixel frames. Target: median below 50 us and
//   at most twice the 1-megapixel figure, since the caller only names frames and queues them.
// Files live in a fresh directory under /tmp that is removed at the end.
#include "Applications/Daxen/CoreUtil/RawDataVideoStorage.h"
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "Platform/Proc/DataVideoFF.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

using namespace Kelvor;

namespace {

constexpr int LARGE_WIDTH = 6000;
constexpr int LARGE_HEIGHT = 4000;
constexpr int SMALL_SIDE = 1024;
constexpr int SWAPPED_FRAMES = 20;

const std::string& BenchDir()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/frame-storage-bench-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        return std::string(pattern);
    }();
    return dir;
}

SP<Proc::IDataVideo> MakeFrame(int width, int height, int seed)
{
    SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(width, height));
    const Proc::PlaneView plane = frame->GetPlane(0);
    for (int row = 0; row < plane.GetRows(); ++row)
        std::memset(plane.GetOffsetPtr(0, row), (row + seed) & 0xFF,
                    static_cast<std::size_t>(plane.GetRowBytes()));
    return frame;
}

const SP<Proc::IDataVideo>& LargeFrame()
{
    static const SP<Proc::IDataVideo> frame = MakeFrame(LARGE_WIDTH, LARGE_HEIGHT, 0);
    return frame;
}

std::size_t LargeBytes()
{
    return std::size_t(LARGE_WIDTH) * LARGE_HEIGHT * 4;
}

void PlainWrite(benchmark::State& state)
{
    const std::string path = BenchDir() + "/plain.raw";
    const SP<const Proc::IDataVideo> frame = LargeFrame();
    const void* data = frame->GetPlane(0).GetData();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (std::fwrite(data, 1, LargeBytes(), file) != LargeBytes())
            state.SkipWithError("short write");
        std::fclose(file);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(LargeBytes()));
}

void RawSave(benchmark::State& state)
{
    const ioPath path(BenchDir() + "/frame.raw");
    for (auto _ : state) {
        const SP<Core::IDataOutput> output = Core::DataOutputFile::Create(path);
        Daxen::CoreUtil::SaveRawFrame(LargeFrame(), output);
        output->Flush();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(LargeBytes()));
}

// The baseline reads into fresh memory, as a load must: the frame does not exist beforehand.
void PlainRead(benchmark::State& state)
{
    const std::string path = BenchDir() + "/plain.raw";
    for (auto _ : state) {
        std::unique_ptr<char[]> buffer(new char[LargeBytes()]);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (std::fread(buffer.get(), 1, LargeBytes(), file) != LargeBytes())
            state.SkipWithError("short read");
        std::fclose(file);
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(LargeBytes()));
}

void RawLoad(benchmark::State& state)
{
    const ioPath path(BenchDir() + "/frame.raw");
    for (auto _ : state) {
        SP<Proc::IDataVideo> frame;
        Daxen::CoreUtil::LoadRawFrame(frame, Core::DataInputFile::Create(path));
        benchmark::DoNotOptimize(frame.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(LargeBytes()));
}

// One storage holds a frame that keeps the worker busy plus SWAPPED_FRAMES frames of the given
// side; each iteration starts the busy write, then times the hand-over of the others.
void SwapExceptWhileWriting(benchmark::State& state, int width, int height)
{
    int names = 0;
    Daxen::FrameStorage storage(ioPath(BenchDir()),
                                [&names] { return "swap_" + std::to_string(names++) + ".raw"; });
    const SP<Proc::IDataVideo> busy = LargeFrame()->Copy(Proc::IDataVideo::COPY_DEEP);
    const Daxen::Index busyIndex = storage.AddFrame(busy);
    std::vector<SP<Proc::IDataVideo>> frames;
    for (int i = 0; i < SWAPPED_FRAMES; ++i) {
        frames.push_back(MakeFrame(width, height, i));
        storage.AddFrame(frames.back());
    }
    std::vector<Daxen::Index> others;
    for (Daxen::Index i = 1; i <= SWAPPED_FRAMES; ++i)
        others.push_back(i);

    for (auto _ : state) {
        state.PauseTiming();
        storage.Reset(busyIndex, busy);
        for (int i = 0; i < SWAPPED_FRAMES; ++i)
            storage.Reset(Daxen::Index(i + 1), frames[i]);
        storage.SwapExcept(others);
        // Let the worker get into the busy frame's write.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        state.ResumeTiming();

        storage.SwapExcept({busyIndex});

        state.PauseTiming();
        while (storage.GetSize() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.ResumeTiming();
    }
}

void SwapExceptLarge(benchmark::State& state)
{
    SwapExceptWhileWriting(state, LARGE_WIDTH, LARGE_HEIGHT);
}

void SwapExceptSmall(benchmark::State& state)
{
    SwapExceptWhileWriting(state, SMALL_SIDE, SMALL_SIDE);
}

// Same fixed iteration count for both throughput pairs so that each pair sees the same cache.
BENCHMARK(PlainWrite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(RawSave)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(PlainRead)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(RawLoad)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(SwapExceptSmall)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(8)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(SwapExceptLarge)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(4)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchDir());
    return 0;
}

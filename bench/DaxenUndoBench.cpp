// The undo store's hot paths, each against a baseline in the same run (median of 5):
// - AddMask(mask, info) with swapping off, a 256x256 selection and a 64x64 change: the 24-MP
//   figure against the 1-MP one (target <= 1.5), so a commit scales with the change.
// - Undo plus redo with frames in memory and no shapes: 1,000 steps against 10 (target <= 1.2),
//   without and with a swap directory.
// - Memory with swapping on: after each Add plus CheckForSize of 200 large edits, with the swap
//   worker idle, the bytes of frames in memory against 250 MiB plus the current frame; also the
//   transient peak and the process's resident size.
// - The undo section of a session with 200 steps, 50 masks and 100 shapes: write and read time
//   against the text form of the same tree, and the peak resident growth of each.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LineInfo.h"
#include "Applications/Daxen/Undo/DaxenUndo.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Quessa/SerializerProperty.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

SP<Proc::IDataVideo> Picture(int width, int height, std::uint8_t value)
{
    const SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(PIX_FMT_BGR24, Conf::FrameInfo(width, height));
    frame->FillPlane(0, value);
    return frame;
}

SP<Proc::IDataVideo> Mask(int width, int height)
{
    const SP<Proc::IDataVideo> mask =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(width, height));
    mask->FillPlane(0, 0);
    return mask;
}

void FillRect(const SP<Proc::IDataVideo>& mask, int left, int top, int size, std::uint8_t value)
{
    const Proc::PlaneView plane = mask->GetPlane(0);
    for (int y = top; y < top + size; ++y)
        std::memset(plane.GetData() + std::int64_t(y) * plane.GetPitch() + left, value,
                    std::size_t(size));
}

MaskInfo Rect(std::uint32_t left, std::uint32_t top, std::uint32_t size)
{
    MaskInfo info;
    info.left = left;
    info.right = left + size;
    info.top = top;
    info.bottom = top + size;
    return info;
}

SettingsCore Step(int iterations)
{
    const IEffectSettings::Ptr effect =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectBlur::CLASS_ID);
    Proc::SettingsEffectBlur blur;
    blur.SetIterations(iterations);
    effect->SetEffectSettings(blur);
    return SettingsCore(effect);
}

std::function<std::string()> Names()
{
    auto counter = std::make_shared<std::atomic<int>>(0);
    return [counter] { return "bench" + std::to_string((*counter)++) + ".raw"; };
}

struct TempDir {
    TempDir()
        : path(std::filesystem::temp_directory_path() /
               ("daxen-undo-bench-" + std::to_string(::getpid()) + "-" + std::to_string(next++)))
    {
        std::filesystem::create_directories(path);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    static inline int next = 0;
    std::filesystem::path path;
};

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
long StatusKb(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, key.size() + 1, key + ":") == 0)
            return std::stol(line.substr(key.size() + 1));
    return -1;
}

// The largest growth of the resident size over its value at the start, sampled every
// millisecond while work runs.
template <class Work>
long PeakGrowthKb(const Work& work)
{
    const long base = StatusKb("VmRSS");
    std::atomic<bool> done{false};
    std::atomic<long> peak{base};
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak.load(), StatusKb("VmRSS"));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    work();
    peak = std::max(peak.load(), StatusKb("VmRSS"));
    done = true;
    sampler.join();
    return peak - base;
}

void BM_AddMask(benchmark::State& state)
{
    const int megapixels = static_cast<int>(state.range(0));
    const int width = megapixels == 1 ? 1000 : 6000;
    const int height = megapixels == 1 ? 1000 : 4000;
    const SP<DaxenUndo> store = MakeSP<DaxenUndo>(ioPath(), Names());
    store->Add(Step(1), Picture(width, height, 1), nullptr, MaskInfo());
    SP<Proc::IDataVideo> selection = Mask(width, height);
    FillRect(selection, 100, 100, 256, 90);
    store->AddMask(selection, Rect(100, 100, 256));
    SP<Proc::IDataVideo> changed = selection->Copy(Proc::IDataVideo::COPY_DEEP);
    FillRect(changed, 150, 150, 64, 91);
    const MaskInfo change = Rect(150, 150, 64);
    const bool releaseInside = state.range(1) != 0;
    for (auto _ : state) {
        // The undo keeps the history at one change, so every round is the same commit. Its
        // full copy of the mask is the one the commit replaces; held here, its release (an
        // unmap of the whole plane) stays outside the timing unless asked for.
        state.PauseTiming();
        store->Undo();
        SP<Proc::IDataVideo> previous = releaseInside ? nullptr : store->GetMask(INDEX_NONE);
        state.ResumeTiming();
        store->AddMask(changed, change);
        state.PauseTiming();
        previous.reset();
        state.ResumeTiming();
    }
}

void UndoRedo(benchmark::State& state, const ioPath& swapDir)
{
    const SP<DaxenUndo> store = MakeSP<DaxenUndo>(swapDir, Names());
    for (std::int64_t i = 0; i < state.range(0); ++i)
        store->Add(Step(int(i % 7)), Picture(64, 64, std::uint8_t(i)), nullptr, MaskInfo());
    for (auto _ : state) {
        store->Undo();
        store->Redo();
    }
}

void BM_UndoRedo(benchmark::State& state)
{
    UndoRedo(state, ioPath());
}

void BM_UndoRedoSwapDir(benchmark::State& state)
{
    const TempDir dir;
    UndoRedo(state, ioPath(dir.path.string()));
}

// The store of the session figures, written once with its frames in files.
struct SessionFixture {
    TempDir dir;
    SP<DaxenUndo> store;
    Core::Property tree;

    SessionFixture()
    {
        store = MakeSP<DaxenUndo>(ioPath(dir.path.string()), Names());
        store->SetSyncMode(true);
        constexpr int side = 256;
        for (int i = 0; i < 200; ++i) {
            store->Add(Step(i % 5), Picture(side, side, std::uint8_t(i)), nullptr, MaskInfo());
            if (i % 4 == 0) {
                SP<Proc::IDataVideo> mask = Mask(side, side);
                FillRect(mask, i % 64, i % 64, 64, 90);
                store->AddMask(mask, Rect(std::uint32_t(i % 64), std::uint32_t(i % 64), 64));
            }
            if (i % 2 == 0)
                store->SetShape(ShapeInfo(*LineInfo::Create(IToolsId::SHAPE_LINE)), nullptr);
        }
        store->Serialize(Quessa::SerializerProperty::Create(tree));
    }
};

SessionFixture& Session()
{
    static SessionFixture fixture;
    return fixture;
}

void BM_SessionWrite(benchmark::State& state)
{
    SessionFixture& session = Session();
    for (auto _ : state) {
        Core::Property tree;
        session.store->Serialize(Quessa::SerializerProperty::Create(tree));
        benchmark::DoNotOptimize(tree.GetChildCount());
    }
}

void BM_SessionRead(benchmark::State& state)
{
    SessionFixture& session = Session();
    const ioPath dir(session.dir.path.string());
    for (auto _ : state) {
        const SP<DaxenUndo> read = MakeSP<DaxenUndo>(dir, Names());
        read->Deserialize(
            Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(session.tree)));
        benchmark::DoNotOptimize(read->GetVideoCount());
    }
}

// The baseline: the same tree to the session file's text and back.
void BM_SessionTextBaseline(benchmark::State& state)
{
    SessionFixture& session = Session();
    for (auto _ : state) {
        const std::string text = Core::PropertySerializer::ToText(session.tree, false);
        const Core::Property back = Core::PropertySerializer::FromText(text);
        benchmark::DoNotOptimize(back.GetChildCount());
    }
}

void MemoryWithSwapping(std::ostream& out)
{
    const TempDir dir;
    const long residentBeforeKb = StatusKb("VmRSS");
    const SP<DaxenUndo> store = MakeSP<DaxenUndo>(ioPath(dir.path.string()), Names());
    constexpr int width = 3000;
    constexpr int height = 2000;
    const std::uint64_t frameBytes = std::uint64_t(Picture(width, height, 0)->GetFrameSize());
    const std::uint64_t limit = DaxenUndo::SWAP_THRESHOLD + frameBytes;
    std::uint64_t transientPeak = 0;
    std::uint64_t settledPeak = 0;
    long rssPeakKb = 0;
    int overLimit = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
        store->Add(Step(i % 5), Picture(width, height, std::uint8_t(i)), nullptr, MaskInfo());
        store->CheckForSize();
        transientPeak = std::max<std::uint64_t>(transientPeak, store->GetCoreSize());
        // Idle: the worker has written what it was handed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::uint64_t size = store->GetCoreSize();
        while (size > limit && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            size = store->GetCoreSize();
        }
        settledPeak = std::max(settledPeak, size);
        overLimit += size > limit ? 1 : 0;
        rssPeakKb = std::max(rssPeakKb, StatusKb("VmRSS"));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out << "Memory, 200 edits of " << width << "x" << height << " BGR24 (" << frameBytes
        << " bytes each), " << seconds << " s:\n"
        << "  frames in memory with the worker idle, largest: " << settledPeak
        << " bytes against 250 MiB + current frame: " << limit << " bytes ("
        << (overLimit == 0 ? "within" : "OVER") << ", " << overLimit << " edits over)\n"
        << "  transient largest right after Add + CheckForSize: " << transientPeak << " bytes\n"
        << "  process resident size: " << residentBeforeKb / 1024 << " MiB before, largest seen "
        << rssPeakKb / 1024 << " MiB\n";
}

void SessionMemory(std::ostream& out)
{
    SessionFixture& session = Session();
    std::size_t textBytes = 0;
    const long writeKb = PeakGrowthKb([&] {
        Core::Property tree;
        session.store->Serialize(Quessa::SerializerProperty::Create(tree));
        textBytes = Core::PropertySerializer::ToText(tree, false).size();
    });
    out << "Session write: peak resident growth " << writeKb << " KiB (section of " << textBytes
        << " text bytes)\n";
    const long readKb = PeakGrowthKb([&] {
        const SP<DaxenUndo> read = MakeSP<DaxenUndo>(ioPath(session.dir.path.string()), Names());
        read->Deserialize(
            Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(session.tree)));
    });
    out << "Session read (trial read included): peak resident growth " << readKb << " KiB\n";
}

} // namespace

DAXEN_MEDIAN_OF_5(BM_AddMask)
    ->Args({1, 0})
    ->Args({24, 0})
    ->Args({1, 1})
    ->Args({24, 1})
    ->Unit(benchmark::kMicrosecond);
DAXEN_MEDIAN_OF_5(BM_UndoRedo)->Arg(10)->Arg(1000);
DAXEN_MEDIAN_OF_5(BM_UndoRedoSwapDir)->Arg(10)->Arg(1000);
DAXEN_MEDIAN_OF_5(BM_SessionTextBaseline)->Unit(benchmark::kMillisecond);
DAXEN_MEDIAN_OF_5(BM_SessionWrite)->Unit(benchmark::kMillisecond);
DAXEN_MEDIAN_OF_5(BM_SessionRead)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Progress lines of every commit and swap would be measured with them.
    FLAGS_minloglevel = 2;
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        // Its own wording, so that the lines compare with those of earlier runs.
        const auto ratio = [&](const std::string& base, const std::string& measured,
                               const char* target) {
            if (const auto pair = reporter.Pair(measured, base))
                std::cout << measured << ": " << pair->first.time << " against " << base << ": "
                          << pair->second.time << " (units as printed above), ratio "
                          << pair->first.time / pair->second.time << " (" << target << ")\n";
        };
        ratio("BM_AddMask/1/0", "BM_AddMask/24/0", "target <= 1.5");
        ratio("BM_AddMask/1/1", "BM_AddMask/24/1", "replaced mask released inside the timing");
        ratio("BM_UndoRedo/10", "BM_UndoRedo/1000", "target <= 1.2");
        ratio("BM_UndoRedoSwapDir/10", "BM_UndoRedoSwapDir/1000", "target <= 1.2");
        ratio("BM_SessionTextBaseline/", "BM_SessionWrite/", "write vs text");
        ratio("BM_SessionTextBaseline/", "BM_SessionRead/", "read vs text");
        SessionMemory(std::cout);
        MemoryWithSwapping(std::cout);
    });
}

// What the benchmark programs share: a console reporter that keeps the median of each benchmark
// so that ratios against a baseline can be printed after the run, the registration they use, an
// engine on a frame and a brush-stroke stepper for the engine programs, and the libzip baseline
// of the archive programs.
// Header only, since every .cpp in this directory becomes a program of its own.
#pragma once

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Platform/Core/Blob.h"
#include "Platform/Proc/DataVideoFF.h"

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Five repetitions reported as aggregates, so that the median is what the ratios use.
#define DAXEN_MEDIAN_OF_5(name) BENCHMARK(name)->Repetitions(5)->ReportAggregatesOnly()

// The same in wall-clock milliseconds, for the benchmarks whose work spans threads or I/O.
#define DAXEN_MEDIAN_OF_5_MS(name)                                                                 \
    DAXEN_MEDIAN_OF_5(name)->Unit(benchmark::kMillisecond)->UseRealTime()

namespace DaxenBench {

// A directory of the system's temporary one for this run of a program, removed with everything
// in it when the program ends; name tells the programs apart.
inline const std::filesystem::path& WorkDir(const std::string& name)
{
    struct Dir {
        explicit Dir(const std::string& name)
            : path(std::filesystem::temp_directory_path() /
                   (name + "-" + std::to_string(::getpid())))
        {
            std::filesystem::create_directories(path);
        }
        ~Dir()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    };
    static const Dir dir(name);
    return dir.path;
}

// A copy of a session's temporary directory (given with its trailing separator) as it is now,
// beside it: a session id is held by one live engine at a time, so an engine resumes the session
// there while the engine that saved it still holds its id in the original.
inline Kelvor::ioPath CopyOfSessionDir(const Kelvor::ioPath& tempDir)
{
    const std::string original = tempDir.utf8string();
    const std::filesystem::path copy = original.substr(0, original.size() - 1) + "-resumed";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(tempDir.path(), copy);
    return Kelvor::ioPath(copy.string() + "/");
}

// A picture of smooth gradients with noise in its noiseBits low bits, drawn from a linear
// congruential sequence that continues in seed, so that encoders and deflate have real work to
// do; shift offsets the first byte's gradient. format is PIX_FMT_BGR24, or PIX_FMT_BGRA with
// every pixel opaque.
inline Kelvor::SP<Kelvor::Proc::IDataVideo> GradientFrame(Kelvor::PixFmt format, int width,
                                                          int height, int noiseBits, int shift,
                                                          std::uint32_t& seed)
{
    const Kelvor::SP<Kelvor::Proc::IDataVideo> frame =
        Kelvor::Proc::DataVideoFF::Create(format, Kelvor::Conf::FrameInfo(width, height));
    const int bytes = format == Kelvor::PIX_FMT_BGRA ? 4 : 3;
    const Kelvor::Proc::PlaneView plane = frame->GetPlane(0);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = plane.GetData() + std::int64_t(y) * plane.GetPitch();
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> (32 - noiseBits));
            std::uint8_t* pixel = row + std::int64_t(x) * bytes;
            pixel[0] = static_cast<std::uint8_t>((x * 255 / width + noise + shift) & 0xFF);
            pixel[1] = static_cast<std::uint8_t>((y * 255 / height + noise) & 0xFF);
            pixel[2] = static_cast<std::uint8_t>(((x + y) * 127 / width) & 0xFF);
            if (bytes == 4)
                pixel[3] = 255;
        }
    }
    return frame;
}

// A BGR24 picture of side x side pixels, every byte value.
inline Kelvor::SP<Kelvor::Proc::IDataVideo> PlainPicture(int side, std::uint8_t value)
{
    const Kelvor::SP<Kelvor::Proc::IDataVideo> frame = Kelvor::Proc::DataVideoFF::Create(
        Kelvor::PIX_FMT_BGR24, Kelvor::Conf::FrameInfo(side, side));
    frame->FillPlane(0, value);
    return frame;
}

// A selection of a 64x64 square at (offset, offset) on a mask of side x side pixels.
inline std::pair<Kelvor::SP<Kelvor::Proc::IDataVideo>, Kelvor::Daxen::MaskInfo>
SquareSelection(int side, int offset)
{
    const Kelvor::SP<Kelvor::Proc::IDataVideo> mask = Kelvor::Proc::DataVideoFF::Create(
        Kelvor::PIX_FMT_GRAY8, Kelvor::Conf::FrameInfo(side, side));
    mask->FillPlane(0, 0);
    const Kelvor::Proc::PlaneView plane = mask->GetPlane(0);
    for (int y = offset; y < offset + 64; ++y)
        std::memset(plane.GetData() + std::int64_t(y) * plane.GetPitch() + offset, 90, 64);
    Kelvor::Daxen::MaskInfo info;
    info.left = info.top = static_cast<std::uint32_t>(offset);
    info.right = info.bottom = static_cast<std::uint32_t>(offset + 64);
    return {mask, info};
}

// The 24-megapixel (6000 x 4000) BGRA picture the rendering benchmarks share, every byte 0x5a;
// made once per program and never written.
inline const Kelvor::SP<Kelvor::Proc::IDataVideo>& LargeBgraFrame()
{
    static const Kelvor::SP<Kelvor::Proc::IDataVideo> frame = [] {
        Kelvor::SP<Kelvor::Proc::IDataVideo> made = Kelvor::Proc::DataVideoFF::Create(
            Kelvor::PIX_FMT_BGRA, Kelvor::Conf::FrameInfo(6000, 4000));
        made->FillPlane(0, 0x5a);
        return made;
    }();
    return frame;
}

// An engine on frame, its temporary files in tempDir under names "<sessionId>-<n>.raw", so that
// the engines of one program may share a directory as long as their session ids differ.
inline Kelvor::SP<Kelvor::Daxen::IDaxen> EngineOnFrame(const std::filesystem::path& tempDir,
                                                       const std::string& sessionId,
                                                       Kelvor::SP<Kelvor::Proc::IDataVideo> frame)
{
    Kelvor::Daxen::IDaxen::Initializer initializer;
    initializer.productId = "bench product";
    initializer.versionNumber = "1.0";
    initializer.sessionId = sessionId;
    initializer.tempDir = Kelvor::ioPath(tempDir.string() + "/");
    initializer.frame = std::move(frame);
    auto counter = std::make_shared<int>(0);
    initializer.frameNameGenerator = [counter, sessionId] {
        return sessionId + "-" + std::to_string(++*counter) + ".raw";
    };
    return Kelvor::Daxen::IDaxen::Create(initializer);
}

// Sets brush and tool on the engine and starts a stroke of the tool at (x, y).
inline void StartStroke(Kelvor::Daxen::IDaxen& engine, const Kelvor::Daxen::SettingsBrush& brush,
                        const Kelvor::SP<const Kelvor::Daxen::ISettingsPainter>& tool, int x, int y)
{
    engine.SetBrush(brush);
    engine.PaintInit(tool, nullptr);
    engine.PaintStart(x, y);
}

// Times one brush step an iteration: tool's stroke with a brush of size 64 moves 10 pixels
// right across a width x height picture; at the right margin a new stroke starts 70 pixels
// lower, on fresh pixels, outside the measured time. A step that changes nothing throws. The
// counter "patch_pixels" is the patch area a step.
inline void StepStroke(benchmark::State& state, Kelvor::Daxen::IDaxen& engine,
                       const Kelvor::SP<const Kelvor::Daxen::ISettingsPainter>& tool, int width,
                       int height)
{
    constexpr int STEP = 10;
    constexpr int ROW = 70;
    constexpr int MARGIN = 100;
    Kelvor::Daxen::SettingsBrush brush;
    brush.size = 64;
    brush.smooth = 50;
    int x = MARGIN;
    int y = MARGIN;
    StartStroke(engine, brush, tool, x, y);
    std::int64_t patched = 0;
    for (auto _ : state) {
        x += STEP;
        if (x > width - MARGIN) {
            state.PauseTiming();
            x = MARGIN;
            y += ROW;
            if (y > height - MARGIN)
                y = MARGIN;
            engine.PaintStopWithoutSaving(true);
            engine.PaintStart(x, y);
            state.ResumeTiming();
            continue;
        }
        const Kelvor::Daxen::IDaxenDrawer::PaintPatch patch = engine.Paint(x, y);
        if (!patch.video)
            throw std::runtime_error("a step changed nothing");
        patched += std::int64_t(patch.rect.Width()) * patch.rect.Height();
        benchmark::DoNotOptimize(patch.video.get());
    }
    engine.PaintStopWithoutSaving(true);
    state.counters["patch_pixels"] =
        benchmark::Counter(double(patched), benchmark::Counter::kAvgIterations);
}

// Prints as usual and keeps the medians, so that the ratios can be given at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Median {
        double time = 0; // real time in the benchmark's own unit
        std::string unit;
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            const Median median{run.GetAdjustedRealTime(),
                                benchmark::GetTimeUnitString(run.time_unit)};
            // Under "name/args" always, and under the bare name too when there are no
            // arguments, so that programs can name a benchmark either way.
            m_medians[run.run_name.function_name + "/" + run.run_name.args] = median;
            if (run.run_name.args.empty())
                m_medians[run.run_name.function_name] = median;
        }
    }

    const Median* Find(const std::string& name) const
    {
        const auto found = m_medians.find(name);
        return found == m_medians.end() ? nullptr : &found->second;
    }

    // Both medians, or nothing when either benchmark did not run (filtered out) or the
    // baseline's median is not positive, so that a printed ratio always means something.
    std::optional<std::pair<Median, Median>> Pair(const std::string& ours,
                                                  const std::string& baseline) const
    {
        const Median* mine = Find(ours);
        const Median* bare = Find(baseline);
        if (mine == nullptr || bare == nullptr || bare->time <= 0)
            return std::nullopt;
        return std::make_pair(*mine, *bare);
    }

    // "ours T unit, baseline T unit, ratio R" and the suffix, on a line of its own.
    void PrintRatio(std::ostream& out, const std::string& ours, const std::string& baseline,
                    const std::string& suffix) const
    {
        const auto pair = Pair(ours, baseline);
        if (!pair)
            return;
        const auto& [mine, bare] = *pair;
        out << ours << " " << mine.time << " " << mine.unit << ", " << baseline << " " << bare.time
            << " " << bare.unit << ", ratio " << mine.time / bare.time << suffix << "\n";
    }

private:
    std::map<std::string, Median> m_medians;
};

// The main of every program: runs the selected benchmarks through the reporter, then lets the
// program print its ratios from it.
template <class Report>
int RunAndReport(int argc, char** argv, const Report& report)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    benchmark::Shutdown();
    return 0;
}

// RunAndReport with the repetitions of all benchmarks interleaved in a random order unless the
// command line says otherwise, so that a change of the machine's load reaches both figures of a
// pair alike.
template <class Report>
int RunInterleavedAndReport(int argc, char** argv, const Report& report)
{
    std::vector<char*> args(argv, argv + argc);
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleaved);
    return RunAndReport(static_cast<int>(args.size()), args.data(), report);
}

// The archive built with libzip directly, in memory: every entry deflated and AES-256 encrypted,
// the result read out into one blob, as the engine's writers hand theirs back. forEachEntry calls
// its argument with (name, data, size) once an entry.
template <class ForEachEntry>
Kelvor::SP<Kelvor::IBlob> LibzipArchive(const std::string& password, zip_flags_t nameFlags,
                                        const ForEachEntry& forEachEntry)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_source_keep(target);
    forEachEntry([&](const std::string& name, const void* data, std::size_t size) {
        zip_source_t* source = zip_source_buffer(archive, data, size, 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, nameFlags);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
        zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                password.c_str());
    });
    if (zip_close(archive) != 0)
        throw std::runtime_error("zip_close failed");
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_source_stat(target, &stat);
    Kelvor::SP<Kelvor::IBlob> blob = Kelvor::Blob::Create(stat.size);
    zip_source_open(target);
    zip_source_read(target, blob->GetData(), stat.size);
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return blob;
}

} // namespace DaxenBench

// Writing a project-sized archive (ten 8 MB frames, deflate, AES-256) through
// Quessa::BlobSerializerZip against the same archive built with libzip directly.
#include "Platform/Core/Blob.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Quessa/BlobSerializerZip.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>
#include <zip.h>

using namespace Kelvor;

namespace {

constexpr int ENTRIES = 10;
constexpr int WIDTH = 2048;
constexpr int HEIGHT = 1024;
constexpr std::size_t ROW_BYTES = WIDTH * 4;
const std::string PASSWORD = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// An RGBA gradient with a little noise in the low bits, so that deflate has real work to do
// instead of collapsing runs.
const std::vector<std::string>& Frames()
{
    static const std::vector<std::string> frames = [] {
        std::vector<std::string> all;
        std::uint32_t seed = 12345;
        for (int f = 0; f < ENTRIES; ++f) {
            std::string pixels(ROW_BYTES * HEIGHT, '\0');
            for (int y = 0; y < HEIGHT; ++y)
                for (int x = 0; x < WIDTH; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    const std::size_t at = (static_cast<std::size_t>(y) * WIDTH + x) * 4;
                    const auto noise = static_cast<int>(seed >> 30);
                    pixels[at] = static_cast<char>((x * 255 / WIDTH + noise + f) & 0xFF);
                    pixels[at + 1] = static_cast<char>((y * 255 / HEIGHT + noise) & 0xFF);
                    pixels[at + 2] = static_cast<char>(((x + y) * 127 / WIDTH) & 0xFF);
                    pixels[at + 3] = static_cast<char>(0xFF);
                }
            all.push_back(std::move(pixels));
        }
        return all;
    }();
    return frames;
}

std::string EntryName(int index)
{
    return "frame_" + std::to_string(index) + ".raw";
}

// As the frame storage writes: one entry output per frame, filled row by row.
void BM_BlobSerializerZip(benchmark::State& state)
{
    const std::vector<std::string>& frames = Frames();
    std::uint64_t archiveBytes = 0;
    for (auto _ : state) {
        const auto zip = Quessa::BlobSerializerZip::Create(PASSWORD, ioPath());
        for (int f = 0; f < ENTRIES; ++f) {
            const SP<Core::IDataOutput> output = zip->CreateEntry(EntryName(f));
            for (int y = 0; y < HEIGHT; ++y)
                Core::WriteAll(*output, frames[f].data() + y * ROW_BYTES, ROW_BYTES);
        }
        const SP<IBlob> archive = zip->Finish();
        archiveBytes = archive->GetSize();
        benchmark::DoNotOptimize(archive->GetData());
    }
    state.counters["archive_MB"] = static_cast<double>(archiveBytes) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * ENTRIES * static_cast<std::int64_t>(ROW_BYTES) *
                            HEIGHT);
}

// The baseline: libzip over the frames in place, the archive read out into one blob.
void BM_LibzipDirect(benchmark::State& state)
{
    const std::vector<std::string>& frames = Frames();
    for (auto _ : state) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
        zip_source_keep(target);
        for (int f = 0; f < ENTRIES; ++f) {
            zip_source_t* source =
                zip_source_buffer(archive, frames[f].data(), frames[f].size(), 0);
            const zip_int64_t index = zip_file_add(archive, EntryName(f).c_str(), source, 0);
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
            zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                    PASSWORD.c_str());
        }
        if (zip_close(archive) != 0)
            throw std::runtime_error("zip_close failed");
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_source_stat(target, &stat);
        SP<IBlob> blob = Blob::Create(stat.size);
        zip_source_open(target);
        zip_source_read(target, blob->GetData(), stat.size);
        zip_source_close(target);
        zip_source_free(target);
        zip_error_fini(&error);
        benchmark::DoNotOptimize(blob->GetData());
    }
    state.SetBytesProcessed(state.iterations() * ENTRIES * static_cast<std::int64_t>(ROW_BYTES) *
                            HEIGHT);
}

// Prints as usual and keeps the medians, so the ratio can be given at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    void PrintRatio(std::ostream& out) const
    {
        const auto ours = m_medians.find("BM_BlobSerializerZip");
        const auto bare = m_medians.find("BM_LibzipDirect");
        if (ours == m_medians.end() || bare == m_medians.end() || bare->second <= 0)
            return;
        out << "BM_BlobSerializerZip " << ours->second << " ms, BM_LibzipDirect " << bare->second
            << " ms, ratio " << ours->second / bare->second << " (target <= 1.1)\n";
    }

private:
    std::map<std::string, double> m_medians;
};

} // namespace

BENCHMARK(BM_BlobSerializerZip)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->UseRealTime();
BENCHMARK(BM_LibzipDirect)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio(std::cout);
    benchmark::Shutdown();
    return 0;
}

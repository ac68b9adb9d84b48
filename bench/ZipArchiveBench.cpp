// Writing a project-sized archive (ten 8 MB frames, deflate, AES-256) through
// Quessa::BlobSerializerZip against the same archive built with libzip directly.
#include "Platform/Core/Blob.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Quessa/BlobSerializerZip.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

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
        const SP<IBlob> blob = DaxenBench::LibzipArchive(PASSWORD, 0, [&](const auto& add) {
            for (int f = 0; f < ENTRIES; ++f)
                add(EntryName(f), frames[f].data(), frames[f].size());
        });
        benchmark::DoNotOptimize(blob->GetData());
    }
    state.SetBytesProcessed(state.iterations() * ENTRIES * static_cast<std::int64_t>(ROW_BYTES) *
                            HEIGHT);
}

} // namespace

DAXEN_MEDIAN_OF_5_MS(BM_BlobSerializerZip);
DAXEN_MEDIAN_OF_5_MS(BM_LibzipDirect);

int main(int argc, char** argv)
{
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        reporter.PrintRatio(std::cout, "BM_BlobSerializerZip", "BM_LibzipDirect",
                            " (target <= 1.1)");
    });
}

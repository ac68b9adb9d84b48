// Writing the project archive of ten frames (2048 x 1024 BGRA, raw frame files, deflate and
// AES-256) through the project archive writer over a frame storage in sync mode, against
// libzip writing the same entries (the same raw frame bytes and session text) directly. The
// writer also derives the archive password from the product id; that derivation is measured on
// its own.
#include "Applications/Daxen/CoreSettings/Settings.h"
#include "Applications/Daxen/CoreUtil/ProjectArchiveWriter.h"
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "Platform/Core/Blob.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Quessa/BlobDeserializerZip.h"
#include "Platform/Quessa/SaltPassword.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <zip.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

constexpr int FRAMES = 10;
constexpr int WIDTH = 2048;
constexpr int HEIGHT = 1024;
const char* const PRODUCT = "bench product";

// BGRA gradients with a little noise in the low bits, so that deflate has real work to do.
const std::vector<SP<Proc::IDataVideo>>& Frames()
{
    static const std::vector<SP<Proc::IDataVideo>> frames = [] {
        std::vector<SP<Proc::IDataVideo>> all;
        std::uint32_t seed = 12345;
        for (int f = 0; f < FRAMES; ++f) {
            const SP<Proc::IDataVideo> frame =
                Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(WIDTH, HEIGHT));
            const Proc::PlaneView plane = frame->GetPlane(0);
            for (int y = 0; y < HEIGHT; ++y) {
                std::uint8_t* row = plane.GetData() + y * plane.GetPitch();
                for (int x = 0; x < WIDTH; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    const int noise = static_cast<int>(seed >> 30);
                    row[4 * x] = static_cast<std::uint8_t>((x * 255 / WIDTH + noise + f) & 0xFF);
                    row[4 * x + 1] = static_cast<std::uint8_t>((y * 255 / HEIGHT + noise) & 0xFF);
                    row[4 * x + 2] = static_cast<std::uint8_t>(((x + y) * 127 / WIDTH) & 0xFF);
                    row[4 * x + 3] = 255;
                }
            }
            all.push_back(frame);
        }
        return all;
    }();
    return frames;
}

std::string Session()
{
    Core::Property tree{std::string()};
    tree.MakeObject();
    tree[Settings::PRODUCT_ID].SetString(PRODUCT);
    tree[Settings::FILE].SetString("picture.jpg");
    return Core::PropertySerializer::ToText(tree, true);
}

std::function<std::string()> FrameNames()
{
    auto counter = std::make_shared<int>(0);
    return [counter] { return "frame_" + std::to_string(++*counter) + ".raw"; };
}

void BM_ProjectArchiveWriter(benchmark::State& state)
{
    const std::string session = Session();
    std::uint64_t archiveBytes = 0;
    for (auto _ : state) {
        FrameStorage storage(ioPath("/nonexistent-bench-dir"), FrameNames());
        for (const SP<Proc::IDataVideo>& frame : Frames())
            storage.AddFrame(frame);
        const SP<IBlob> archive = CoreUtil::ProjectArchiveWriter::Write(session, storage, storage);
        archiveBytes = archive->GetSize();
        benchmark::DoNotOptimize(archive->GetData());
    }
    state.counters["archive_MB"] = static_cast<double>(archiveBytes) / (1 << 20);
}

// The entries the writer makes (each frame's raw file, then the session with the storage's
// record), read back from one archive of the writer so that the baseline packs the same bytes.
struct Entries {
    std::vector<std::pair<std::string, std::string>> files;
};

const Entries& SameEntries()
{
    static const Entries entries = [] {
        FrameStorage storage(ioPath("/nonexistent-bench-dir"), FrameNames());
        for (const SP<Proc::IDataVideo>& frame : Frames())
            storage.AddFrame(frame);
        const SP<IBlob> archive =
            CoreUtil::ProjectArchiveWriter::Write(Session(), storage, storage);
        const SP<Quessa::BlobDeserializerZip> reader = Quessa::BlobDeserializerZip::Create(
            SP<const IBlob>(archive), Quessa::SaltPassword(PRODUCT));
        Entries made;
        for (const std::string& name : reader->GetEntryNames()) {
            const SP<IBlob> bytes = reader->ExtractBlob(name);
            made.files.emplace_back(name,
                                    std::string(reinterpret_cast<const char*>(bytes->GetData()),
                                                static_cast<std::size_t>(bytes->GetSize())));
        }
        return made;
    }();
    return entries;
}

void BM_LibzipDirect(benchmark::State& state)
{
    const Entries& entries = SameEntries();
    const std::string password = Quessa::SaltPassword(PRODUCT);
    for (auto _ : state) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
        zip_source_keep(target);
        for (const auto& file : entries.files) {
            zip_source_t* source =
                zip_source_buffer(archive, file.second.data(), file.second.size(), 0);
            const zip_int64_t index =
                zip_file_add(archive, file.first.c_str(), source, ZIP_FL_ENC_UTF_8);
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
            zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                    password.c_str());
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
}

void BM_SaltPassword(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Quessa::SaltPassword(PRODUCT));
}

// Prints as usual and keeps the medians, so that the ratio can be given at the end.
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
        const auto ours = m_medians.find("BM_ProjectArchiveWriter");
        const auto bare = m_medians.find("BM_LibzipDirect");
        const auto password = m_medians.find("BM_SaltPassword");
        if (ours == m_medians.end() || bare == m_medians.end() || bare->second <= 0)
            return;
        out << "BM_ProjectArchiveWriter " << ours->second << " ms, BM_LibzipDirect " << bare->second
            << " ms, ratio " << ours->second / bare->second << " (target <= 1.1)";
        if (password != m_medians.end())
            out << "; of the writer's time, password derivation " << password->second << " ms";
        out << "\n";
    }

private:
    std::map<std::string, double> m_medians;
};

} // namespace

BENCHMARK(BM_ProjectArchiveWriter)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->UseRealTime();
BENCHMARK(BM_LibzipDirect)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly()
    ->UseRealTime();
BENCHMARK(BM_SaltPassword)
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

// Writing the project archive of ten frames (2048 x 1024 BGRA, raw frame files, AES-256)
// through the project archive writer over a frame storage in sync mode, against libzip writing
// the same entries (the same raw frame bytes and session text, deflated) directly. The writer
// also derives the archive password from the product id; that derivation is measured on its own.
// Then the project save of one 24-megapixel frame against writing the same frame file plainly.
#include "Applications/Daxen/CoreSettings/Settings.h"
#include "Applications/Daxen/CoreUtil/ProjectArchiveWriter.h"
#include "Applications/Daxen/CoreUtil/RawDataVideoStorage.h"
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "Platform/Core/Blob.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Quessa/BlobDeserializerZip.h"
#include "Platform/Quessa/SaltPassword.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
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
// 24 megapixels, 96 MB of BGRA.
constexpr int LARGE_WIDTH = 6000;
constexpr int LARGE_HEIGHT = 4000;

const std::vector<SP<Proc::IDataVideo>>& Frames()
{
    static const std::vector<SP<Proc::IDataVideo>> frames = [] {
        std::vector<SP<Proc::IDataVideo>> all;
        std::uint32_t seed = 12345;
        for (int f = 0; f < FRAMES; ++f)
            all.push_back(DaxenBench::GradientFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 2, f, seed));
        return all;
    }();
    return frames;
}

const SP<Proc::IDataVideo>& LargeFrame()
{
    static const SP<Proc::IDataVideo> frame = [] {
        std::uint32_t seed = 54321;
        return DaxenBench::GradientFrame(PIX_FMT_BGRA, LARGE_WIDTH, LARGE_HEIGHT, 2, 0, seed);
    }();
    return frame;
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
        const SP<IBlob> blob =
            DaxenBench::LibzipArchive(password, ZIP_FL_ENC_UTF_8, [&](const auto& add) {
                for (const auto& file : entries.files)
                    add(file.first, file.second.data(), file.second.size());
            });
        benchmark::DoNotOptimize(blob->GetData());
    }
}

void BM_SaltPassword(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Quessa::SaltPassword(PRODUCT));
}

// Of the last 24-megapixel save, for the summary line.
std::uint64_t g_largeArchiveBytes = 0;

// A project save as the engine makes it: the frame in a frame storage, written in sync mode
// into the archive, the password derived from the product id.
void BM_ProjectSave24MP(benchmark::State& state)
{
    const std::string session = Session();
    std::uint64_t archiveBytes = 0;
    for (auto _ : state) {
        FrameStorage storage(ioPath("/nonexistent-bench-dir"), FrameNames());
        storage.AddFrame(LargeFrame());
        const SP<IBlob> archive = CoreUtil::ProjectArchiveWriter::Write(session, storage, storage);
        archiveBytes = archive->GetSize();
        benchmark::DoNotOptimize(archive->GetData());
    }
    state.counters["archive_MB"] = static_cast<double>(archiveBytes) / (1 << 20);
    g_largeArchiveBytes = archiveBytes;
}

// The baseline: the same frame file written plainly to a file.
void BM_PlainWrite24MP(benchmark::State& state)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "daxen-bench-plain-frame.raw";
    for (auto _ : state) {
        const SP<Core::IDataOutput> output = Core::DataOutputFile::Create(ioPath(file));
        CoreUtil::SaveRawFrame(LargeFrame(), output);
        output->Flush();
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

} // namespace

DAXEN_MEDIAN_OF_5_MS(BM_ProjectArchiveWriter);
DAXEN_MEDIAN_OF_5_MS(BM_LibzipDirect);
DAXEN_MEDIAN_OF_5_MS(BM_SaltPassword);
DAXEN_MEDIAN_OF_5_MS(BM_ProjectSave24MP);
DAXEN_MEDIAN_OF_5_MS(BM_PlainWrite24MP);

int main(int argc, char** argv)
{
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        std::ostringstream suffix;
        suffix << " (target <= 1.1)";
        if (const auto* password = reporter.Find("BM_SaltPassword"))
            suffix << "; of the writer's time, password derivation " << password->time << " "
                   << password->unit;
        reporter.PrintRatio(std::cout, "BM_ProjectArchiveWriter", "BM_LibzipDirect", suffix.str());
        reporter.PrintRatio(std::cout, "BM_ProjectSave24MP", "BM_PlainWrite24MP",
                            " (target <= 4); archive " + std::to_string(g_largeArchiveBytes) +
                                " bytes for a frame of " +
                                std::to_string(std::uint64_t(LARGE_WIDTH) * LARGE_HEIGHT * 4) +
                                " pixel bytes");
    });
}

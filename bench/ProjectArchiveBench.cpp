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

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdint>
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

} // namespace

DAXEN_MEDIAN_OF_5_MS(BM_ProjectArchiveWriter);
DAXEN_MEDIAN_OF_5_MS(BM_LibzipDirect);
DAXEN_MEDIAN_OF_5_MS(BM_SaltPassword);

int main(int argc, char** argv)
{
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        std::ostringstream suffix;
        suffix << " (target <= 1.1)";
        if (const auto* password = reporter.Find("BM_SaltPassword"))
            suffix << "; of the writer's time, password derivation " << password->time << " "
                   << password->unit;
        reporter.PrintRatio(std::cout, "BM_ProjectArchiveWriter", "BM_LibzipDirect", suffix.str());
    });
}

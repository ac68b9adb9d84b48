// Saving a 24-megapixel picture as JPEG at quality 90 through the engine (IDaxenIO::Save: the
// render, the encoding and the file written beside the target and renamed over it) against the
// save worker's synchronous image save of the same frame, which only encodes.
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreUtil/SaveThreadManager.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Quessa/JpegFormatSettings.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

constexpr int WIDTH = 6000;
constexpr int HEIGHT = 4000;
constexpr int JPEG_QUALITY = 90;

const std::filesystem::path& WorkDir()
{
    return DaxenBench::WorkDir("daxen-save-bench");
}

// An opaque BGR picture with gradients and a little noise.
SP<Proc::IDataVideo> MakeFrame()
{
    std::uint32_t seed = 12345;
    return DaxenBench::GradientFrame(PIX_FMT_BGR24, WIDTH, HEIGHT, 3, 0, seed);
}

SettingsSave JpegRequest(const std::filesystem::path& file)
{
    SettingsSave settings;
    settings.fileName = file.string();
    settings.fileExtension = "jpg";
    settings.codecId = Conf::IFormatCodecVideo::CODEC_ID_MJPEG;
    settings.synchronous = true;
    settings.saveThumbnail = false;
    const SP<Quessa::JpegFormatSettings> jpeg = Quessa::JpegFormatSettings::Create();
    jpeg->SetQuality(JPEG_QUALITY);
    settings.formatSettings.push_back(jpeg);
    return settings;
}

// One engine on the picture for the whole run.
const SP<IDaxen>& Engine()
{
    static const SP<IDaxen> engine = [] {
        const std::filesystem::path session = WorkDir() / "session";
        std::filesystem::create_directories(session);
        return DaxenBench::EngineOnFrame(session, "save", MakeFrame());
    }();
    return engine;
}

void BM_EngineSaveJpeg(benchmark::State& state)
{
    IDaxenIO& io = Engine()->GetIOEngine();
    const SettingsSave settings = JpegRequest(WorkDir() / "engine.jpg");
    for (auto _ : state)
        if (io.Save(settings) != 0)
            state.SkipWithError("the engine's save failed");
    state.counters["MB"] =
        static_cast<double>(std::filesystem::file_size(WorkDir() / "engine.jpg")) / (1 << 20);
}

// The picture the engine holds, in the format it keeps an opaque picture in (RGB24), encoded by
// the save worker on this thread.
void BM_SaveWorkerJpeg(benchmark::State& state)
{
    Engine()->SetOutputColorSpace(Proc::SettingsColorspaceConverter({PIX_FMT_RGB24}));
    const SP<const Proc::IDataVideo> frame = Engine()->GetVideoPure();
    if (frame->GetPixelFormat() != PIX_FMT_RGB24)
        state.SkipWithError("the engine no longer keeps the picture as RGB24");
    const SP<Core::PerformanceTimer> timer = Core::PerformanceTimer::Create();
    const CoreUtil::SaveThreadManager manager(
        *timer, [](ICoreEventHandler::SavedEvent) {}, ErrorCallback());
    const SettingsSave settings = JpegRequest(WorkDir() / "worker.jpg");
    std::uint64_t bytes = 0;
    for (auto _ : state)
        bytes =
            manager.Save(frame, settings, PassThroughSettings(), Core::Property()).blob->GetSize();
    state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}

} // namespace

DAXEN_MEDIAN_OF_5_MS(BM_EngineSaveJpeg);
DAXEN_MEDIAN_OF_5_MS(BM_SaveWorkerJpeg);

int main(int argc, char** argv)
{
    FLAGS_minloglevel = google::GLOG_WARNING;
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        reporter.PrintRatio(std::cout, "BM_EngineSaveJpeg", "BM_SaveWorkerJpeg",
                            " (target <= 1.1)");
    });
}

// Encoding a 24-megapixel opaque frame through the save path (a synchronous image save of the
// save thread manager) against cv::imencode of the same pixels with the same parameters: JPEG
// at quality 90 and PNG at level 3, thumbnail and metadata off. The thumbnail and the metadata
// are measured on their own on top of the JPEG save.
#include "Applications/Daxen/CoreUtil/SaveThreadManager.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/Codec/Encoder.h"
#include "Platform/Proc/Codec/ImageEncoders.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/ImageMetadata.h"
#include "Platform/Quessa/JpegFormatSettings.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <iostream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

constexpr int WIDTH = 6000;
constexpr int HEIGHT = 4000;
constexpr int JPEG_QUALITY = 90;
constexpr int PNG_LEVEL = 3;

// A BGRA picture with smooth gradients and a little noise, every pixel opaque.
const SP<Proc::IDataVideo>& Frame()
{
    static const SP<Proc::IDataVideo> frame = [] {
        std::uint32_t seed = 12345;
        return DaxenBench::GradientFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 3, 0, seed);
    }();
    return frame;
}

// The same pixels as an OpenCV matrix, without a copy.
cv::Mat FrameMat()
{
    const Proc::ConstPlaneView plane = SP<const Proc::IDataVideo>(Frame())->GetPlane(0);
    return cv::Mat(HEIGHT, WIDTH, CV_8UC4, const_cast<std::uint8_t*>(plane.GetData()),
                   static_cast<std::size_t>(plane.GetPitch()));
}

SettingsSave Request(const std::string& codecId, const std::string& extension)
{
    SettingsSave settings;
    settings.fileName = "/bench/picture." + extension;
    settings.fileExtension = extension;
    settings.codecId = codecId;
    settings.synchronous = true;
    settings.saveThumbnail = false;
    return settings;
}

SettingsSave JpegRequest()
{
    SettingsSave settings = Request(Conf::IFormatCodecVideo::CODEC_ID_MJPEG, "jpg");
    const SP<Quessa::JpegFormatSettings> jpeg = Quessa::JpegFormatSettings::Create();
    jpeg->SetQuality(JPEG_QUALITY);
    settings.formatSettings.push_back(jpeg);
    return settings;
}

class SavePath {
public:
    SavePath()
        : m_timer(Core::PerformanceTimer::Create()),
          m_manager(
              *m_timer, [](ICoreEventHandler::SavedEvent) {}, ErrorCallback())
    {
    }

    std::uint64_t Save(const SettingsSave& settings, const Core::Property& description,
                       double resolution = -1.0)
    {
        PassThroughSettings passThrough;
        passThrough.resolution = resolution;
        const ICoreEventHandler::SavedEvent event =
            m_manager.Save(Frame(), settings, passThrough, description);
        return event.blob->GetSize();
    }

private:
    SP<Core::PerformanceTimer> m_timer;
    CoreUtil::SaveThreadManager m_manager;
};

void BM_SavePathJpeg(benchmark::State& state)
{
    SavePath path;
    const SettingsSave settings = JpegRequest();
    std::uint64_t bytes = 0;
    for (auto _ : state)
        bytes = path.Save(settings, Core::Property());
    state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_ImencodeJpeg(benchmark::State& state)
{
    const cv::Mat image = FrameMat();
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        cv::imencode(".jpg", image, bytes, {cv::IMWRITE_JPEG_QUALITY, JPEG_QUALITY});
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["MB"] = static_cast<double>(bytes.size()) / (1 << 20);
}

// The platform's own image encoder on the same frame (the writer the JPEG save ends in), to
// tell the save path's share of the difference from the encoder's.
void BM_PlatformEncodeJpeg(benchmark::State& state)
{
    Core::Property description;
    description[Quessa::JpegFormatSettings::QUALITY].SetInt64(JPEG_QUALITY);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Proc::EncodeImage(*Frame(), Conf::IFormatCodecVideo::CODEC_ID_MJPEG, description));
}

void BM_SavePathPng(benchmark::State& state)
{
    SavePath path;
    const SettingsSave settings = Request(Conf::IFormatCodecVideo::CODEC_ID_PNG, "png");
    Core::Property description;
    description[Proc::EncoderTags::PNG_COMPRESSION_LEVEL].SetInt64(PNG_LEVEL);
    std::uint64_t bytes = 0;
    for (auto _ : state)
        bytes = path.Save(settings, description);
    state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_ImencodePng(benchmark::State& state)
{
    const cv::Mat image = FrameMat();
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        cv::imencode(".png", image, bytes, {cv::IMWRITE_PNG_COMPRESSION, PNG_LEVEL});
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["MB"] = static_cast<double>(bytes.size()) / (1 << 20);
}

// The JPEG save with image metadata (resolution into header and EXIF), without a thumbnail.
void BM_SavePathJpegMetadata(benchmark::State& state)
{
    SavePath path;
    SettingsSave settings = JpegRequest();
    settings.metadataSettings.imageMetadata = Proc::ImageMetadata::Create();
    for (auto _ : state)
        benchmark::DoNotOptimize(path.Save(settings, Core::Property(), 300.0));
}

// The same with the thumbnail as well.
void BM_SavePathJpegMetadataThumbnail(benchmark::State& state)
{
    SavePath path;
    SettingsSave settings = JpegRequest();
    settings.saveThumbnail = true;
    settings.metadataSettings.imageMetadata = Proc::ImageMetadata::Create();
    for (auto _ : state)
        benchmark::DoNotOptimize(path.Save(settings, Core::Property(), 300.0));
}

} // namespace

DAXEN_MEDIAN_OF_5_MS(BM_SavePathJpeg);
DAXEN_MEDIAN_OF_5_MS(BM_ImencodeJpeg);
DAXEN_MEDIAN_OF_5_MS(BM_PlatformEncodeJpeg);
DAXEN_MEDIAN_OF_5_MS(BM_SavePathPng);
DAXEN_MEDIAN_OF_5_MS(BM_ImencodePng);
DAXEN_MEDIAN_OF_5_MS(BM_SavePathJpegMetadata);
DAXEN_MEDIAN_OF_5_MS(BM_SavePathJpegMetadataThumbnail);

int main(int argc, char** argv)
{
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        reporter.PrintRatio(std::cout, "BM_SavePathJpeg", "BM_ImencodeJpeg", " (target <= 1.1)");
        reporter.PrintRatio(std::cout, "BM_SavePathJpeg", "BM_PlatformEncodeJpeg",
                            " (save path over the platform encoder)");
        reporter.PrintRatio(std::cout, "BM_SavePathPng", "BM_ImencodePng", " (target <= 1.1)");
        reporter.PrintRatio(std::cout, "BM_SavePathJpegMetadata", "BM_SavePathJpeg",
                            " (metadata cost)");
        reporter.PrintRatio(std::cout, "BM_SavePathJpegMetadataThumbnail",
                            "BM_SavePathJpegMetadata", " (thumbnail cost)");
    });
}

// The engine object's start-up and session paths, each against the pieces it is built from,
// called directly in the same run (median of 5):
// - IDaxen::Create on a 24-megapixel JPEG against decoding the file with the image loader plus
//   the load preparation alone, as the engine prepares a new session (target <= 1.2).
// - SaveSession of a 200-step history (50 masks, 100 shapes) built through the engine against
//   writing the same session tree directly: the tree with its undo section, its text form and a
//   plain file write (target <= 1.2).
// - Resuming that session (IDaxen::Create on it) against reading the same file directly: the
//   text parsed and the tree read into a session record (target <= 1.2).
// The engines are released outside the timing: the figures are of creating and saving.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/MetadataSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LineInfo.h"
#include "Applications/Daxen/CoreUtil/CustomFrameSetter.h"
#include "Applications/Daxen/CoreUtil/SessionFile.h"
#include "Applications/Daxen/CoreUtil/SessionTree.h"
#include "Applications/Daxen/Helpers/IOHelper.h"
#include "Applications/Daxen/Interfaces/Const.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Core/PerformanceTimer.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImageMetadata.h"
#include "Platform/Proc/ImplNames.h"
#include "Platform/Quessa/ImageLoader.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

const char* const PRODUCT = "bench product";
const char* const VERSION = "1.0";
// 24 megapixels.
constexpr int LARGE_WIDTH = 6000;
constexpr int LARGE_HEIGHT = 4000;
// The history of the session figures: steps in all (the opened picture first), of which every
// fourth carries a mask and every second adds a shape.
constexpr int STEPS = 200;
constexpr int SIDE = 256;

const std::filesystem::path& WorkDir()
{
    return DaxenBench::WorkDir("daxen-engine-bench");
}

// A directory of WorkDir's with its trailing separator, as the engine takes its temporary
// directory.
ioPath SessionDir(const std::string& name)
{
    const std::filesystem::path dir = WorkDir() / name;
    std::filesystem::create_directories(dir);
    return ioPath(dir.string() + "/");
}

std::function<std::string()> FrameNames()
{
    auto counter = std::make_shared<int>(0);
    return [counter] { return "f" + std::to_string(++*counter) + ".raw"; };
}

IDaxen::Initializer MakeInitializer(const ioPath& tempDir, const std::string& sessionId)
{
    IDaxen::Initializer initializer;
    initializer.productId = PRODUCT;
    initializer.versionNumber = VERSION;
    initializer.sessionId = sessionId;
    initializer.tempDir = tempDir;
    initializer.frameNameGenerator = FrameNames();
    return initializer;
}

// A colour gradient with noise, written at JPEG quality 95 once for the whole run.
const ioPath& LargeJpeg()
{
    static const ioPath file = [] {
        cv::Mat picture(LARGE_HEIGHT, LARGE_WIDTH, CV_8UC3);
        cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(24));
        for (int y = 0; y < LARGE_HEIGHT; ++y) {
            cv::Vec3b* row = picture.ptr<cv::Vec3b>(y);
            for (int x = 0; x < LARGE_WIDTH; ++x)
                row[x] += cv::Vec3b(static_cast<std::uint8_t>(x * 200 / LARGE_WIDTH),
                                    static_cast<std::uint8_t>(y * 200 / LARGE_HEIGHT), 100);
        }
        const std::filesystem::path path = WorkDir() / "large.jpg";
        if (!cv::imwrite(path.string(), picture, {cv::IMWRITE_JPEG_QUALITY, 95}))
            throw std::runtime_error("cannot write " + path.string());
        return ioPath(path.string());
    }();
    return file;
}

void BM_CreateOnJpeg24MP(benchmark::State& state)
{
    const ioPath tempDir = SessionDir("create");
    IDaxen::Initializer initializer = MakeInitializer(tempDir, "new");
    initializer.filePath = LargeJpeg();
    for (auto _ : state) {
        SP<IDaxen> engine = IDaxen::Create(initializer);
        benchmark::DoNotOptimize(engine->GetCurrentIndex());
        state.PauseTiming();
        engine = nullptr;
        state.ResumeTiming();
    }
}

// What the engine does to a new session's picture, called directly: the loader with the
// engine's accepted formats, the conversion into the history's formats, and the preparation of
// resolution, aspect, compression and size.
void BM_LoadAndPrepare24MP(benchmark::State& state)
{
    const Quessa::ImageLoader loader(
        Proc::SettingsColorspaceConverter({PIX_FMT_BGR24, PIX_FMT_BGRA}, true));
    const SP<Proc::IOneInputEffectVideo> converter =
        Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
            Proc::SettingsColorspaceConverter::CLASS_ID, Proc::ImplNames::DEFAULT);
    converter->SetSettings(Proc::SettingsColorspaceConverter(Const::CorePixelFormats, true));
    const SP<Core::PerformanceTimer> timer = Core::PerformanceTimer::Create();
    for (auto _ : state) {
        MetadataSettings metadata;
        metadata.imageMetadata = Proc::ImageMetadata::Create();
        SP<Conf::IFormatCodecVideo> codec;
        SP<Proc::IDataVideo> frame = loader.LoadFrame(LargeJpeg(), &codec, metadata.imageMetadata);
        converter->Process(frame);
        SettingsCore step;
        Helpers::IOHelper::LoadPrepareResolution(step, LargeJpeg(), codec->GetCodecId(),
                                                 metadata.imageMetadata);
        Helpers::IOHelper::LoadPrepareAspect(*timer, step, frame, metadata.imageMetadata);
        Helpers::IOHelper::LoadPrepareCompression(metadata);
        Helpers::IOHelper::LoadPrepareResize(*timer, frame, 0, 0);
        benchmark::DoNotOptimize(frame->GetPlane(0).GetData());
        state.PauseTiming();
        frame = nullptr;
        state.ResumeTiming();
    }
}

SettingsCore BlurStep(int iterations)
{
    const IEffectSettings::Ptr effect =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectBlur::CLASS_ID);
    Proc::SettingsEffectBlur blur;
    blur.SetIterations(iterations);
    effect->SetEffectSettings(blur);
    return SettingsCore(effect);
}

// The engine holding the 200-step history, built once through its public interfaces on a
// small ready frame, its session saved once so that every frame has its file.
struct SessionFixture {
    const ioPath tempDir = SessionDir("session");
    const std::string sessionId = "bench";
    SP<IDaxen> engine;
    ioPath sessionFile;

    SessionFixture()
    {
        IDaxen::Initializer initializer = MakeInitializer(tempDir, sessionId);
        initializer.frame = DaxenBench::PlainPicture(SIDE, 0);
        engine = IDaxen::Create(initializer);
        for (int i = 1; i < STEPS; ++i) {
            if (i % 4 == 0) {
                const auto [mask, info] = DaxenBench::SquareSelection(SIDE, i % 64);
                engine->Add(BlurStep(i % 5), DaxenBench::PlainPicture(SIDE, std::uint8_t(i)), mask,
                            info);
            } else {
                engine->Add(BlurStep(i % 5), DaxenBench::PlainPicture(SIDE, std::uint8_t(i)),
                            nullptr, MaskInfo());
            }
            if (i % 2 == 0)
                engine->SetShape(ShapeInfo(*LineInfo::Create(IToolsId::SHAPE_LINE)), nullptr);
        }
        engine->GetIOEngine().SaveSession();
        sessionFile = tempDir + (sessionId + ".json");
        if (!sessionFile.exists())
            throw std::runtime_error("the engine wrote no session file");
    }
};

SessionFixture& Session()
{
    static SessionFixture fixture;
    return fixture;
}

void BM_SaveSession(benchmark::State& state)
{
    IDaxenIO& io = Session().engine->GetIOEngine();
    for (auto _ : state)
        io.SaveSession();
}

// The same session read back once, so that the direct write has the very records the engine
// writes from.
struct DirectSource {
    const SessionFixture& session = Session();
    const std::string productId = PRODUCT;
    const std::string versionNumber = VERSION;
    const std::function<std::string()> frameNames = FrameNames();
    const SettingsSave saveSettings;
    CoreUtil::SessionContent content = CoreUtil::ReadSessionTree(
        CoreUtil::ReadPropertyFile(session.sessionFile),
        {productId, versionNumber, session.tempDir, frameNames, ErrorCallback(), saveSettings});
    CoreUtil::CustomFrameSetter customFrameSetter{content.undo};
    const SP<const ISettingsPainter> painterSettings = content.painterSettings;

    std::string Text() const
    {
        const CoreUtil::SessionSource source{productId,
                                             versionNumber,
                                             content.originalFileName,
                                             content.formatCodec,
                                             content.undo,
                                             content.metadataSettings,
                                             content.saveSettings,
                                             true,
                                             content.brushSettings,
                                             painterSettings,
                                             customFrameSetter,
                                             content.uiSettings};
        return Core::PropertySerializer::ToText(CoreUtil::WriteSessionTree(source), true);
    }
};

DirectSource& Direct()
{
    static DirectSource source;
    return source;
}

// Text bytes of each side, for the summary line.
std::uint64_t g_engineBytes = 0;
std::uint64_t g_directBytes = 0;

void BM_WriteSessionDirect(benchmark::State& state)
{
    const DirectSource& direct = Direct();
    const ioPath file(WorkDir().string() + "/direct.json");
    for (auto _ : state) {
        const std::string text = direct.Text();
        const SP<Core::IDataOutput> output = Core::DataOutputFile::Create(file);
        output->Write(text.data(), text.size());
        output->Flush();
        g_directBytes = text.size();
    }
    g_engineBytes = std::filesystem::file_size(Session().sessionFile.path());
}

// The same text written as the engine replaces its session file (a new file beside it, its
// byte count checked, flushed to the disk and renamed over the old one), to tell the cost of
// that replacement from the rest of the engine's work.
void BM_WriteSessionDirectReplacing(benchmark::State& state)
{
    const DirectSource& direct = Direct();
    const ioPath file(WorkDir().string() + "/direct-replaced.json");
    for (auto _ : state)
        CoreUtil::WriteFileReplacing(file, direct.Text());
}

void BM_ResumeSession(benchmark::State& state)
{
    const SessionFixture& session = Session();
    const IDaxen::Initializer initializer =
        MakeInitializer(DaxenBench::CopyOfSessionDir(session.tempDir), session.sessionId);
    for (auto _ : state) {
        SP<IDaxen> engine = IDaxen::Create(initializer);
        if (!engine->IsUndoEnabled())
            state.SkipWithError("the engine did not resume the session");
        state.PauseTiming();
        engine = nullptr;
        state.ResumeTiming();
    }
}

void BM_ReadSessionDirect(benchmark::State& state)
{
    const SessionFixture& session = Session();
    const std::string productId = PRODUCT;
    const std::string versionNumber = VERSION;
    const std::function<std::string()> frameNames = FrameNames();
    const SettingsSave saveSettings;
    for (auto _ : state) {
        CoreUtil::SessionContent content = CoreUtil::ReadSessionTree(
            CoreUtil::ReadPropertyFile(session.sessionFile),
            {productId, versionNumber, session.tempDir, frameNames, ErrorCallback(), saveSettings});
        benchmark::DoNotOptimize(content.undo.get());
        state.PauseTiming();
        content = CoreUtil::SessionContent();
        state.ResumeTiming();
    }
}

} // namespace

// Several iterations a repetition: one decode is long, and its time varies with the load.
DAXEN_MEDIAN_OF_5_MS(BM_CreateOnJpeg24MP)->MinTime(3);
DAXEN_MEDIAN_OF_5_MS(BM_LoadAndPrepare24MP)->MinTime(3);
DAXEN_MEDIAN_OF_5_MS(BM_SaveSession);
DAXEN_MEDIAN_OF_5_MS(BM_WriteSessionDirect);
DAXEN_MEDIAN_OF_5_MS(BM_WriteSessionDirectReplacing);
DAXEN_MEDIAN_OF_5_MS(BM_ResumeSession);
DAXEN_MEDIAN_OF_5_MS(BM_ReadSessionDirect);

int main(int argc, char** argv)
{
    // Progress lines of loading and of every commit would be measured with them.
    FLAGS_minloglevel = 2;
    return DaxenBench::RunInterleavedAndReport(
        argc, argv, [](const DaxenBench::RatioReporter& reporter) {
            reporter.PrintRatio(std::cout, "BM_CreateOnJpeg24MP", "BM_LoadAndPrepare24MP",
                                " (target <= 1.2)");
            reporter.PrintRatio(std::cout, "BM_SaveSession", "BM_WriteSessionDirect",
                                " (target <= 1.2); session text " + std::to_string(g_engineBytes) +
                                    " bytes from the engine, " + std::to_string(g_directBytes) +
                                    " written directly");
            reporter.PrintRatio(std::cout, "BM_SaveSession", "BM_WriteSessionDirectReplacing",
                                " (the same write replacing the file as the engine does)");
            reporter.PrintRatio(std::cout, "BM_ResumeSession", "BM_ReadSessionDirect",
                                " (target <= 1.2)");
        });
}

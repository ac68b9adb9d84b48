// The engine's main road in one program: open an image (or make a small one), apply a list of
// effects through the helpers and the effect applier into the history, undo and redo, save a
// JPEG with its resolution and a project archive through the save worker, and read the archive
// back. Each step prints what it did and how long it took.
//
// Usage: daxen_example [image] [output-directory]
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/PassThroughSettings.h"
#include "Applications/Daxen/CoreSettings/Settings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreUtil/EffectApplier.h"
#include "Applications/Daxen/CoreUtil/ProjectArchiveReader.h"
#include "Applications/Daxen/CoreUtil/SaveThreadManager.h"
#include "Applications/Daxen/Helpers/ApplyEffectHelperFactory.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImageMetadata.h"
#include "Platform/Quessa/FormatHelper.h"
#include "Platform/Quessa/ImageLoader.h"

#include <glog/logging.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// Prints one step with the milliseconds it took.
template <class Step>
void Timed(const std::string& name, Step&& step)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string detail = step();
    const auto elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
    std::printf("%-36s %8.2f ms  %s\n", name.c_str(), elapsed.count(), detail.c_str());
}

std::string SizeOf(const SP<const Proc::IDataVideo>& frame)
{
    if (!frame)
        return "no frame";
    const Conf::FrameInfo& info = frame->GetFrameInfo();
    return std::to_string(info.width) + "x" + std::to_string(info.height);
}

// A 640x480 picture with a colour gradient and a few bars, so the effects have work to do.
SP<Proc::IDataVideo> MakePicture()
{
    Conf::FrameInfo info;
    info.width = 640;
    info.height = 480;
    info.aspectX = 1;
    info.aspectY = 1;
    SP<Proc::IDataVideo> frame = Proc::DataVideoFF::Create(PIX_FMT_BGRA, info);
    const Proc::PlaneView plane = frame->GetPlane(0);
    for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x) {
            std::uint8_t* pixel = plane.GetOffsetPtr(x, y);
            const bool bar = (x / 40) % 2 == 0 && y > 200 && y < 280;
            pixel[0] = std::uint8_t(bar ? 255 : x * 255 / info.width);
            pixel[1] = std::uint8_t(bar ? 255 : y * 255 / info.height);
            pixel[2] = std::uint8_t(bar ? 0 : 128);
            pixel[3] = 255;
        }
    return frame;
}

SP<Proc::IDataVideo> OpenPicture(const std::string& path)
{
    if (path.empty())
        return MakePicture();
    const Proc::SettingsColorspaceConverter accepted({PIX_FMT_RGB24, PIX_FMT_BGRA});
    return Quessa::ImageLoader(accepted).LoadFrame(ioPath(path));
}

IEffectSettings::Ptr MakeBlur()
{
    IEffectSettings::Ptr effect =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectBlur::CLASS_ID);
    Proc::SettingsEffectBlur blur;
    blur.SetDevX(4.0);
    blur.SetDevY(4.0);
    effect->SetEffectSettings(blur);
    return effect;
}

IEffectSettings::Ptr MakeGrayscale()
{
    IEffectSettings::Ptr effect =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectGrayscale::CLASS_ID);
    Proc::SettingsEffectGrayscale grayscale;
    grayscale.SetMethod(Proc::SettingsEffectGrayscale::Method(1));
    effect->SetEffectSettings(grayscale);
    return effect;
}

void WriteBlob(const SP<const IBlob>& blob, const ioPath& file)
{
    if (!blob)
        throw std::runtime_error("the save produced no bytes");
    const SP<Core::IDataOutput> output = Core::DataOutputFile::Create(file);
    if (output->Write(blob->GetData(), blob->GetSize()) != blob->GetSize())
        throw std::runtime_error("cannot write " + file.utf8string());
}

// Waits on the save worker's saved event.
class SavedEvents {
public:
    void Deliver(ICoreEventHandler::SavedEvent event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_event = std::move(event);
        m_ready = true;
        m_changed.notify_all();
    }
    void Fail(const std::exception& error)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_error = error.what();
        m_ready = true;
        m_changed.notify_all();
    }
    ICoreEventHandler::SavedEvent Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ready; });
        m_ready = false;
        if (!m_error.empty())
            throw std::runtime_error(m_error);
        return m_event;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ready = false;
    std::string m_error;
    ICoreEventHandler::SavedEvent m_event;
};

} // namespace

int main(int argc, char** argv)
try {
    google::InitGoogleLogging(argv[0]);
    FLAGS_logtostderr = true;
    FLAGS_minloglevel = google::GLOG_WARNING;
    const std::string input = argc > 1 ? argv[1] : std::string();
    const std::filesystem::path outDir =
        argc > 2 ? std::filesystem::path(argv[2])
                 : std::filesystem::temp_directory_path() / "daxen_example";
    // The example's own working folders start empty on every run.
    std::filesystem::remove_all(outDir / "frames");
    std::filesystem::remove_all(outDir / "opened");
    std::filesystem::create_directories(outDir / "frames");
    std::filesystem::create_directories(outDir / "opened");
    int frameNumber = 0;
    auto nameFrames = [&frameNumber] {
        char name[32];
        std::snprintf(name, sizeof name, "f%06d.raw", ++frameNumber);
        return std::string(name);
    };

    SP<Proc::IDataVideo> picture;
    Timed("open", [&] {
        picture = OpenPicture(input);
        return (input.empty() ? std::string("generated ") : input + " ") + SizeOf(picture);
    });

    SP<IDaxenUndo> undo = IDaxenUndo::Create(ioPath((outDir / "frames").string()), nameFrames);
    Timed("history: first step", [&] {
        undo->Add(SettingsCore(), picture, nullptr, MaskInfo());
        return "steps " + std::to_string(undo->GetVideoCount());
    });

    SP<Core::PerformanceTimer> timer = Core::PerformanceTimer::Create();
    const SP<Core::IProgressController> progress = Core::ProgressControllerStub::Create();
    const Helpers::ApplyEffectHelperFactory helpers(*timer, undo);
    for (const IEffectSettings::Ptr& effect : {MakeBlur(), MakeGrayscale()}) {
        Timed("apply " + effect->GetClassId(), [&] {
            SettingsCore step(effect);
            IDaxenDrawer::IDataVideoList frames{undo->GetVideo(0xFFFFFFFF), nullptr};
            const SP<Helpers::IApplyEffectHelper> helper = helpers.Create(effect->GetClassId());
            helper->PrepareEffect(frames, effect, step);
            CoreUtil::ApplyEffect(frames, effect, step, helper, progress, *timer, nullptr);
            helper->Postprocess(frames[0]);
            undo->Add(step, frames[0], nullptr, MaskInfo());
            return "steps " + std::to_string(undo->GetVideoCount()) + ", " + SizeOf(frames[0]);
        });
    }

    Timed("undo", [&] {
        undo->Undo();
        return "current step " + std::to_string(undo->GetCurrentIndex());
    });
    Timed("redo", [&] {
        undo->Redo();
        return "current step " + std::to_string(undo->GetCurrentIndex());
    });

    SavedEvents saved;
    CoreUtil::SaveThreadManager saver(
        *timer, [&saved](ICoreEventHandler::SavedEvent event) { saved.Deliver(std::move(event)); },
        [&saved](const std::exception& error, const std::string&) { saved.Fail(error); });

    const ioPath jpegFile((outDir / "picture.jpg").string());
    Timed("save JPEG at 300 dpi", [&] {
        SettingsSave settings;
        settings.fileName = jpegFile.utf8string();
        settings.fileExtension = "jpg";
        settings.codecId = Conf::IFormatCodecVideo::CODEC_ID_MJPEG;
        settings.saveThumbnail = false;
        settings.synchronous = true;
        settings.metadataSettings.imageMetadata = Proc::ImageMetadata::Create();
        PassThroughSettings resolution;
        resolution.resolution = 300.0;
        const ICoreEventHandler::SavedEvent event =
            saver.Save(undo->GetVideo(0xFFFFFFFF), settings, resolution, Core::Property());
        WriteBlob(event.blob, jpegFile);
        return jpegFile.utf8string() + ", " + std::to_string(event.blob->GetSize()) + " bytes";
    });

    const std::string productId = "DaxenExample";
    const ioPath projectFile((outDir / "picture.dxp").string());
    Timed("save project (queued)", [&] {
        SP<IDaxenUndo> projectUndo =
            IDaxenUndo::Create(ioPath((outDir / "frames").string()), nameFrames);
        projectUndo->Add(undo->GetSettings(0xFFFFFFFF), undo->GetVideo(0xFFFFFFFF), nullptr,
                         MaskInfo());
        Core::Property session;
        session[Settings::PRODUCT_ID].SetString(productId);
        std::string text;
        Core::PropertySerializer::Serialize(session, Core::DataOutputString::Create(&text), true);
        SettingsSave settings;
        settings.fileName = projectFile.utf8string();
        settings.codecId = Quessa::FormatHelper::FORMAT_PROJECT;
        settings.synchronous = false;
        saver.Save(settings, std::move(text), projectUndo);
        const ICoreEventHandler::SavedEvent event = saved.Wait();
        WriteBlob(event.blob, projectFile);
        return projectFile.utf8string() + ", " + std::to_string(event.blob->GetSize()) + " bytes";
    });

    Timed("read project back", [&] {
        const std::vector<ioPath> files = CoreUtil::ProjectArchiveReader().Extract(
            projectFile, productId, ioPath((outDir / "opened").string()), "example");
        return std::to_string(files.size()) + " files extracted";
    });
    return 0;
} catch (const std::exception& error) {
    std::cerr << "daxen_example: " << error.what() << '\n';
    return 1;
}

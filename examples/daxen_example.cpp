// The engine's main road in one program: create the engine on an image (or on a small picture
// made here), apply a list of effects into its history, undo and redo, select with a brush
// stroke and undo it, add an arrow and a text as one step, render the current picture, save a
// JPEG at 300 dpi and a project archive, open the archive with a second engine, save the session,
// and resume it with another engine on the same session id. Everything goes through the engine's
// own interfaces. Each step prints what it did and how long it took.
//
// The effects are applied by the engine on its own threads; the saves run on the host's.
//
// Usage: daxen_example [image] [output-directory]
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/Helpers/FormatHelper.h"
#include "Applications/Daxen/Interfaces/ICoreEventHandler.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Applications/Daxen/Interfaces/IDaxenTracker.h"
#include "Applications/Daxen/Interfaces/IDrawerEventHandler.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Core/Property.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Quessa/FormatHelper.h"
#include <boost/exception_ptr.hpp>
#include <glog/logging.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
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

// Prints every command the engine caught and reported instead of throwing.
class PrintedEvents : public ICoreEventHandler {
public:
    void HandleThrowEvent(const ThrowEvent& event) override
    {
        std::string what = "no exception";
        try {
            if (event.exception)
                boost::rethrow_exception(event.exception);
        } catch (const std::exception& error) {
            what = error.what();
        } catch (...) {
            what = "an unknown exception";
        }
        std::cerr << "engine reported " << event.action << ": " << what << '\n';
    }
    void HandleSavedEvent(const SavedEvent&) override {}
};

// Waits for the frame event that closes an effect application (it names the engine's threads
// file), and tells how the application ended.
class ApplicationEnd : public IDrawerEventHandler {
public:
    IDrawerEventHandler::EventFrameReason Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ended; });
        m_ended = false;
        return m_reason;
    }

    void HandleFrame(const DrawerEventFrame& event) override
    {
        if (event.file != "Applications/Daxen/Core/DaxenThreads")
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reason = event.reason;
        m_ended = true;
        m_changed.notify_all();
    }
    void HandleUndo(const DrawerEventUndo&) override {}
    void HandleChangeToSave(const DrawerEventChangeToSave&) override {}
    void HandleFrameTemporary(const DrawerEventFrameTemporary&) override {}
    void HandleForeground(const DrawerEventForeground&) override {}
    void HandleToolIdChange(const DrawerEventToolIdChange&) override {}
    void HandleChangeShapeItem(const DrawerEventShapeItem&) override {}

private:
    std::mutex m_mutex; // guards m_reason, m_ended
    std::condition_variable m_changed;
    IDrawerEventHandler::EventFrameReason m_reason = IDrawerEventHandler::REASON_CHANGE;
    bool m_ended = false;
};

// Where the history stands: the first step is the opened picture, step 0.
std::string Steps(const IDaxen& engine)
{
    return "current step " + std::to_string(engine.GetCurrentIndex()) +
           (engine.IsUndoEnabled() ? ", can undo" : ", cannot undo") +
           (engine.IsRedoEnabled() ? ", can redo" : ", cannot redo");
}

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
    for (const char* folder : {"opened", "session"}) {
        std::filesystem::remove_all(outDir / folder);
        std::filesystem::create_directories(outDir / folder);
    }
    // One counter for every history of the run, so that no frame file is named twice.
    auto frameNumber = std::make_shared<int>(0);
    auto nameFrames = [frameNumber] {
        char name[32];
        std::snprintf(name, sizeof name, "f%06d.raw", ++*frameNumber);
        return std::string(name);
    };

    // The engine's temporary directory is given with its trailing separator: the session file
    // is that directory joined with the session id and ".json".
    const std::string productId = "DaxenExample";
    IDaxen::Initializer initializer;
    initializer.productId = productId;
    initializer.versionNumber = "1.0";
    initializer.sessionId = "example";
    initializer.tempDir = ioPath((outDir / "session").string() + "/");
    initializer.frameNameGenerator = nameFrames;
    if (input.empty())
        initializer.frame = MakePicture();
    else
        initializer.filePath = ioPath(input);

    PrintedEvents events;
    SP<IDaxen> engine;
    Timed("open", [&] {
        engine = IDaxen::Create(initializer);
        engine->GetEventHandlerRegistrator().RegisterCoreEventHandler(&events);
        // The effects below take their input in a pixel format they work on.
        engine->SetOutputColorSpace(Proc::SettingsColorspaceConverter({PIX_FMT_BGRA}));
        return (input.empty() ? std::string("generated ") : input + " ") +
               SizeOf(engine->GetVideoPure()) + ", " + Steps(*engine);
    });

    // The list is applied on the engine's threads; the host goes on and hears the end of the
    // application from the closing frame event.
    ApplicationEnd applicationEnd;
    engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&applicationEnd);
    Timed("apply blur and grayscale", [&] {
        EffectsSettings request;
        request.effects = {MakeBlur(), MakeGrayscale()};
        request.synchronous = false;
        engine->ApplyEffect(request, {});
        const IDrawerEventHandler::EventFrameReason reason = applicationEnd.Wait();
        if (reason != IDrawerEventHandler::REASON_CHANGE)
            throw std::runtime_error("the application ended with reason " +
                                     std::to_string(static_cast<int>(reason)));
        return Steps(*engine) + ", " + SizeOf(engine->GetVideoPure());
    });
    engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&applicationEnd);

    Timed("undo", [&] {
        engine->Undo();
        return Steps(*engine);
    });
    Timed("redo", [&] {
        engine->Redo();
        return Steps(*engine);
    });

    // A stroke of the selection brush across the picture: one undoable mask step.
    Timed("select with the brush", [&] {
        SettingsBrush brush;
        brush.size = 15;
        brush.smooth = 30;
        engine->SetBrush(brush);
        engine->PaintInit(ISettingsPainter::CreatePainterSettings("typePaintSelBrush"), nullptr);
        const Conf::FrameInfo size = engine->GetVideoInfo(0xFFFFFFFF);
        engine->PaintStart(size.width / 4, size.height / 2);
        engine->Paint(size.width / 2, size.height / 3);
        if (!engine->PaintStop(size.width * 3 / 4, size.height / 2, false) ||
            !engine->HasPaintedArea({}))
            throw std::runtime_error("the stroke selected nothing");
        const MaskInfo& selected = engine->GetMaskInfo(0xFFFFFFFF);
        return "selected [" + std::to_string(selected.left) + ", " + std::to_string(selected.top) +
               "; " + std::to_string(selected.right) + ", " + std::to_string(selected.bottom) + ")";
    });
    Timed("undo the stroke", [&] {
        engine->Undo();
        if (engine->HasPaintedArea({}))
            throw std::runtime_error("the undone stroke is still selected");
        return Steps(*engine) + ", nothing selected";
    });

    // Annotation shapes live in the history beside the frames: the list is one undoable step.
    Timed("add an arrow and a text", [&] {
        const SP<TextInfo> text = TextInfo::Create(IToolsId::TEXT);
        text->GetRenderingType().SetText("Daxen");
        engine->SetShapes({ShapeInfo(*ArrowInfo::Create(IToolsId::SHAPE_ARROW)), ShapeInfo(*text)});
        const std::vector<ShapeInfo> shapes = engine->GetShapeActiveItems(ShapeType::ALL);
        if (shapes.size() != 2)
            throw std::runtime_error("the shapes were not stored");
        // What the host would report about the arrow to its usage statistics.
        std::map<std::string, std::string> params;
        const std::string event = engine->GetTrackerEngine().GetShapeStatParams(shapes[0], params);
        return Steps(*engine) + ", 2 shapes, the arrow reported as " + event + " with " +
               std::to_string(params.size()) + " parameters";
    });

    // The rendered picture: the current step with its selection, in the output colour space.
    Timed("render", [&] {
        const SP<Proc::IDataVideo> picture = engine->GetVideo();
        if (!picture)
            throw std::runtime_error("the picture did not render");
        return SizeOf(picture);
    });

    // The saves go through the engine: it renders the current picture, encodes it on this
    // thread and replaces the target only once the whole file is written.
    IDaxenIO& io = engine->GetIOEngine();
    const ioPath jpegFile((outDir / "picture.jpg").string());
    Timed("save JPEG at 300 dpi", [&] {
        // The output resolution belongs to the current step.
        SettingsCore step = engine->GetSettings(0xFFFFFFFF);
        step.passThrough.resolution = 300.0;
        engine->Set(step, engine->GetVideoPure(), nullptr, MaskInfo());
        SettingsSave settings;
        settings.fileName = jpegFile.utf8string();
        settings.fileExtension = "jpg";
        settings.codecId = Conf::IFormatCodecVideo::CODEC_ID_MJPEG;
        settings.saveThumbnail = false;
        if (io.Save(settings) != 0)
            throw std::runtime_error("the JPEG was not saved");
        const Helpers::FormatHelper::Resolution dpi =
            Helpers::FormatHelper::Create(settings.codecId, jpegFile)->GetResolution();
        return jpegFile.utf8string() + ", " +
               std::to_string(std::filesystem::file_size(jpegFile.path())) + " bytes, " +
               std::to_string(dpi.first) + " dpi";
    });

    const ioPath projectFile((outDir / "picture.dxp").string());
    Timed("save project", [&] {
        SettingsSave settings;
        settings.fileName = projectFile.utf8string();
        settings.fileExtension = "dxp";
        settings.codecId = Quessa::FormatHelper::FORMAT_PROJECT;
        if (io.Save(settings) != 0)
            throw std::runtime_error("the project was not saved");
        return projectFile.utf8string() + ", " +
               std::to_string(std::filesystem::file_size(projectFile.path())) + " bytes";
    });

    // A second engine opens the archive as a picture of its own, in a session of its own.
    Timed("open project", [&] {
        IDaxen::Initializer opened = initializer;
        opened.sessionId = "project";
        opened.tempDir = ioPath((outDir / "opened").string() + "/");
        opened.frame = nullptr;
        opened.filePath = projectFile;
        const SP<IDaxen> project = IDaxen::Create(opened);
        return SizeOf(project->GetVideoPure()) + ", " + Steps(*project);
    });

    const std::string before = Steps(*engine);
    Timed("save session", [&] {
        engine->GetIOEngine().SaveSession();
        const std::filesystem::path file = outDir / "session" / "example.json";
        return file.string() + ", " + std::to_string(std::filesystem::file_size(file)) + " bytes";
    });
    // The host closes the picture; a later start with the same session id takes it up again.
    engine->GetEventHandlerRegistrator().UnregisterCoreEventHandler(&events);
    engine = nullptr;

    std::string after;
    Timed("resume session", [&] {
        engine = IDaxen::Create(initializer);
        engine->GetEventHandlerRegistrator().RegisterCoreEventHandler(&events);
        engine->SetOutputColorSpace(Proc::SettingsColorspaceConverter({PIX_FMT_BGRA}));
        after = Steps(*engine);
        return after + (after == before ? ", as saved" : ", saved with " + before);
    });
    // The resumed history is the whole one: its steps undo as before.
    Timed("undo in the resumed session", [&] {
        engine->Undo();
        return Steps(*engine) + ", " + SizeOf(engine->GetVideoPure());
    });
    engine->GetEventHandlerRegistrator().UnregisterCoreEventHandler(&events);
    if (after != before) {
        std::cerr << "daxen_example: the session did not resume as it was saved\n";
        return 1;
    }
    return 0;
} catch (const std::exception& error) {
    std::cerr << "daxen_example: " << error.what() << '\n';
    return 1;
}

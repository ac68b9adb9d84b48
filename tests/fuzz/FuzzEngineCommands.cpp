// The engine as a host drives it, through the public headers only: a small picture, then a
// sequence of commands decoded from the input (applications waited for, detached and stopped;
// undo, redo and reset; strokes of every catalogue tool at points inside, on the edge and far
// off the picture; shapes of every kind with extreme values; renders; saves of every writable
// format and of a project; masks; the session saved and resumed in a new engine).
//
// A finding is a crash, a sanitizer report, a hang (libFuzzer's time-out, or a bounded wait
// here), an exception of a kind no public header names, or a broken invariant: undo then redo
// comes back to the same step; a session saved without a reported failure resumes at the saved
// step; a picture saved without a reported failure decodes. Each finding prints the commands
// that led to it and aborts.
#include "Applications/Daxen/CoreSettings/CustomFrameSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/CutSettingsStub.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/ResetSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/BalloonInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/BorderInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/CollageInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/EllipseInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ForegroundInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/GroupInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LassoInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LineInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/MarkerInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/PixmapInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/RectangleInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapedArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TranscalableImageInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/ICoreEventHandler.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenBackground.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Applications/Daxen/Interfaces/IDrawerEventHandler.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Interfaces/IShapeRenderer.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Interfaces/MaskedVideoSettings.h"
#include "Applications/Daxen/Interfaces/PreviewPolicy.h"
#include "Applications/Daxen/Interfaces/Reflection.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/Exception.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Quessa/FormatHelper.h"

#include <boost/exception_ptr.hpp>
#include <glog/logging.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <system_error>
#include <typeinfo>
#include <unistd.h>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

constexpr unsigned CURRENT = 0xFFFFFFFF;
constexpr int NO_POINT = IDaxenDrawerPainter::MAX_POS;
// Bounds of one input's work: commands, points of a stroke, sides of the picture.
constexpr int MAX_COMMANDS = 16;
constexpr int MAX_POINTS = 6;
constexpr int MAX_SIDE = 24;
// A detached application that has not closed by then is a hang.
constexpr auto APPLICATION_DEADLINE = std::chrono::seconds(15);

const char* const THREADS_SOURCE = "Applications/Daxen/Core/DaxenThreads";

// The commands of the input so far, for the report of a finding.
std::vector<std::string> g_trace;

[[noreturn]] void Finding(const std::string& what)
{
    std::fprintf(stderr, "FINDING: %s\ncommands:\n", what.c_str());
    for (const std::string& command : g_trace)
        std::fprintf(stderr, "  %s\n", command.c_str());
    std::fflush(stderr);
    std::abort();
}

// The input as a stream of small choices; past its end every choice is the first.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool More() const { return m_at < m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::uint32_t Pick(std::uint32_t count) { return count == 0 ? 0 : Byte() % count; }
    bool Flag() { return (Byte() & 1) != 0; }
    std::uint32_t Word()
    {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word = (word << 8) | Byte();
        return word;
    }

    // A frame size of 1 to limit pixels a side, the width read first.
    Conf::FrameInfo Size(int limit)
    {
        const int width = 1 + int(Pick(std::uint32_t(limit)));
        const int height = 1 + int(Pick(std::uint32_t(limit)));
        return Conf::FrameInfo(width, height, 1, 1);
    }

    // A coordinate along a side of the picture: inside, on either edge, just off it, far off
    // it, or no point.
    int Coordinate(int side)
    {
        switch (Pick(8)) {
        case 0:
        case 1:
        case 2:
            return int(Pick(std::uint32_t(side)));
        case 3:
            return side - 1;
        case 4:
            return Flag() ? -1 : side;
        case 5:
            return Flag() ? -100000 : 100000 + side;
        case 6:
            return Flag() ? std::numeric_limits<int>::min() : NO_POINT - 1;
        default:
            return NO_POINT;
        }
    }

    double Value()
    {
        static const double values[] = {0.0,
                                        0.5,
                                        1.0,
                                        -1.0,
                                        0.25,
                                        90.0,
                                        1e-7,
                                        1e9,
                                        -1e9,
                                        std::numeric_limits<double>::max(),
                                        -std::numeric_limits<double>::max(),
                                        std::numeric_limits<double>::denorm_min(),
                                        std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        -0.0};
        return values[Pick(sizeof values / sizeof values[0])];
    }

    std::int64_t Integer()
    {
        static const std::int64_t values[] = {0,
                                              1,
                                              2,
                                              3,
                                              -1,
                                              7,
                                              100,
                                              255,
                                              256,
                                              1000,
                                              -50,
                                              4096,
                                              65535,
                                              std::numeric_limits<int>::max(),
                                              std::numeric_limits<int>::min()};
        return values[Pick(sizeof values / sizeof values[0])];
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The host's handlers: every core event is kept, and the closing frame event of each
// application is counted. Called from any of the engine's threads.
class Handlers : public ICoreEventHandler, public IDrawerEventHandler {
public:
    void HandleThrowEvent(const ThrowEvent& event) override
    {
        const std::string unnamed = UnnamedKind(event.exception);
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_thrown;
        if (event.action == "FATAL_ERROR")
            m_fatal = true;
        if (!unnamed.empty() && m_unnamed.empty())
            m_unnamed = event.action + " reported " + unnamed;
    }
    void HandleSavedEvent(const SavedEvent&) override {}

    void HandleFrame(const DrawerEventFrame& event) override
    {
        if (event.file != THREADS_SOURCE)
            return;
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_closings;
        m_changed.notify_all();
    }
    void HandleUndo(const DrawerEventUndo&) override {}
    void HandleChangeToSave(const DrawerEventChangeToSave&) override {}
    void HandleFrameTemporary(const DrawerEventFrameTemporary&) override {}
    void HandleForeground(const DrawerEventForeground&) override {}
    void HandleToolIdChange(const DrawerEventToolIdChange&) override {}
    void HandleChangeShapeItem(const DrawerEventShapeItem&) override {}

    int Thrown() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_thrown;
    }
    bool Fatal() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_fatal;
    }
    // The first reported exception of a kind no public header names, or empty.
    std::string Unnamed() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_unnamed;
    }
    int Closings() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_closings;
    }
    bool WaitForClosings(int count) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, APPLICATION_DEADLINE, [&] { return m_closings >= count; });
    }

private:
    mutable std::mutex m_mutex; // guards the counts and the flag
    mutable std::condition_variable m_changed;
    // A report is an exception the host may rethrow and handle by the kinds it knows.
    static std::string UnnamedKind(const boost::exception_ptr& exception)
    {
        if (!exception)
            return std::string();
        try {
            boost::rethrow_exception(exception);
        } catch (const Exception&) {
        } catch (const std::bad_cast&) {
        } catch (const std::exception& error) {
            return std::string(typeid(error).name()) + ": " + error.what();
        } catch (...) {
            return "an exception of no known kind";
        }
        return std::string();
    }

    int m_thrown = 0;
    int m_closings = 0;
    bool m_fatal = false;
    std::string m_unnamed;
};

// The host's progress controller: asks every application to stop once told to.
class StopController : public Core::IProgressController, public RefCountImpl {
public:
    KELVOR_MAKE_SP_FRIEND;
    void Notify(NotifyEvent) override {}
    void SetMaximum(long long) override {}
    void SetProgress(long long) override {}
    void IncProgress(long long) override {}
    bool CheckForStop() const override { return stop.load(); }
    void RequestStop()
    {
        stop.store(true);
        PerformForEachEventHandler([](Core::IProgressObserver& observer) { observer.Stop(true); });
    }
    std::atomic<bool> stop{false};

private:
    StopController() = default;
    ~StopController() override = default;
};

// Draws every shape by darkening a row of the picture, or draws nothing.
class Renderer : public IShapeRenderer {
public:
    explicit Renderer(bool draws) : m_draws(draws) {}
    Rendered Render(const SP<Proc::IDataVideo>& picture, const ShapeInfo&) const override
    {
        if (!m_draws || !picture)
            return {};
        const SP<Proc::IDataVideo> drawn = picture->Copy(Proc::IDataVideo::COPY_DEEP);
        const Conf::FrameInfo& info = drawn->GetFrameInfo();
        return {drawn, ROI(0, 0, info.width, 1)};
    }

private:
    bool m_draws;
};

const std::vector<std::string>& EffectClassIds()
{
    static const std::vector<std::string> ids = {
#define DAXEN_EFFECT(Name, P, Layer, Empty) Name::RegistryClassId(),
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.def"
#undef DAXEN_EFFECT
    };
    return ids;
}

const std::vector<std::string>& ToolClassIds()
{
    static const std::vector<std::string> ids = {
        "typePaintSelBrush",
        "typePaintSelEraser",
        "typePaintSelLasso",
        "typePaintSelPolygon",
        "typePaintSelWand",
        "typePaintPaintClone",
        "typePaintEffectBrush",
        "typePaintEffectsPackage",
        "typePaintEffectsPackageTwoInput",
        "typePaintEffectsPackageBlendSource",
        "typePaintSelBrushForeground",
        "typePaintSelBrushBackground",
        "typePaintSelBrushRefine",
        "typePaintSelEraserBackground",
        "typePaintEffectsPackageBrush",
        "typePaintEffectsPackageEraser",
        "typePaintEffectsPackageLasso",
        "typePaintEffectsPackagePolygon",
        "typePaintEffectsPackageRectangle",
        "typePaintEffectsPackageStub",
        "typePaintEffectsPackageWand",
        "typePaintEffectBlenderWithBrush",
        "typePaintEffectBlenderWithErase",
        "typePaintEdgeRemove",
        "typePaintColorBrush",
        "typePaintFace",
        "typePaintSelSmoothRemoveBackgroundSelect",
        "typePaintSelSmoothRemoveBackgroundErase",
    };
    return ids;
}

// One effect of the catalogue with a few of its parameters set from the input.
SP<IEffectSettings> MakeEffect(Input& in)
{
    const std::vector<std::string>& ids = EffectClassIds();
    const SP<IEffectSettings> effect =
        IEffectSettings::CreateEffectSettings(ids[in.Pick(ids.size())]);
    const std::shared_ptr<Reflection::IMetaClass> meta =
        GetReflectionContainer()->GetMetaClass(effect->GetEffectSettings().GetClassId());
    if (!meta)
        return effect;
    const std::vector<std::string> names = meta->GetProperties();
    for (std::uint32_t n = in.Pick(3); n > 0 && !names.empty(); --n) {
        const std::string& name = names[in.Pick(names.size())];
        const Reflection::TypeHint hint = meta->GetTypeHint(name);
        Proc::Settings& settings = effect->GetEffectSettingsRef();
        if (hint == Reflection::TypeHints::DOUBLE ||
            hint == Reflection::TypeHints::DOUBLE_ALTERNATIVE)
            meta->SetDouble(settings, name, in.Value());
        else if (hint == Reflection::TypeHints::STRING)
            meta->SetString(settings, name, in.Flag() ? "" : "x");
        else
            meta->SetInt64(settings, name, in.Integer());
    }
    return effect;
}

EffectsSettings MakeEffects(Input& in)
{
    EffectsSettings request;
    for (std::uint32_t n = 1 + in.Pick(2); n > 0; --n)
        request.effects.push_back(MakeEffect(in));
    return request;
}

SP<Proc::IDataVideo> MakeFrame(Input& in, PixFmt format, int width, int height)
{
    const SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(format, Conf::FrameInfo(width, height, 1, 1));
    const std::uint8_t seed = in.Byte();
    for (int plane = 0; plane < Proc::GetPlanesCount(*frame); ++plane) {
        const Proc::PlaneView view = frame->GetPlane(plane);
        for (int row = 0; row < view.GetRows(); ++row)
            for (std::int64_t x = 0; x < view.GetRowBytes(); ++x)
                view.GetOffsetPtr(0, row)[x] = std::uint8_t(seed + 13 * x + 7 * row);
    }
    return frame;
}

PixFmt MakeFormat(Input& in)
{
    static const PixFmt formats[] = {PIX_FMT_BGRA, PIX_FMT_BGR24, PIX_FMT_RGBA, PIX_FMT_RGB24,
                                     PIX_FMT_GRAY8};
    return formats[in.Pick(sizeof formats / sizeof formats[0])];
}

// One shape of any kind with a few extreme values set through its setters; the setters may
// refuse them.
ShapeInfo MakeShape(Input& in)
{
    const ShapeInfoBase::CreatorList& kinds = ShapeInfoBase::GetCreators();
    const ShapeInfoBase::CreatorItem& kind = kinds[in.Pick(kinds.size())];
    const SP<ShapeInfoBase> item = kind.creator(IToolsId::Value(int(in.Pick(30)) - 1));
    for (std::uint32_t n = in.Pick(4); n > 0; --n) {
        const double v = in.Value();
        try {
            switch (in.Pick(10)) {
            case 0:
                item->Position().SetX(v);
                break;
            case 1:
                item->Position().SetY(v);
                break;
            case 2:
                item->Position().SetAngle(v);
                break;
            case 3:
                item->SetZValue(v);
                break;
            case 4:
                item->Shift({v, in.Value()});
                break;
            case 5:
                item->SetVisible(in.Flag());
                break;
            case 6:
                if (auto* text = dynamic_cast<TextInfo*>(item.get())) {
                    text->GetRenderingType().SetFontSize(int(in.Integer()));
                    text->GetRenderingType().SetText(in.Flag() ? "\xff\xfe" : "text");
                }
                break;
            case 7:
                if (auto* group = dynamic_cast<GroupInfo*>(item.get()))
                    group->GetRenderingType().AddItem(*ArrowInfo::Create(IToolsId::SHAPE_ARROW));
                else if (auto* lasso = dynamic_cast<LassoInfo*>(item.get()))
                    lasso->GetRenderingType().Lassos().push_back(
                        {{{int(in.Integer()), int(in.Integer()), false}, {3, 4, true}}, in.Flag()});
                break;
            case 8:
                if (auto* collage = dynamic_cast<CollageInfo*>(item.get()))
                    collage->GetRenderingType().Grid().rows = int(in.Integer());
                else if (auto* rectangle = dynamic_cast<RectangleInfo*>(item.get()))
                    rectangle->GetRenderingType().SetWidth(v);
                break;
            default:
                if (auto* image = dynamic_cast<TranscalableImageInfo*>(item.get()))
                    image->GetRenderingType().SetImageCenterPoint({v, in.Value()});
                else if (auto* line = dynamic_cast<LineInfo*>(item.get()))
                    line->GetRenderingType().SetLength(v);
                break;
            }
        } catch (const DaxenException&) {
            // Refused where the host sets it.
        }
    }
    return ShapeInfo(*item);
}

// What a host sees of where the history stands.
struct Position {
    unsigned index = 0;
    bool undo = false;
    bool redo = false;
    unsigned shapes = 0;
    bool mask = false;
    Conf::FrameInfo frame;

    bool operator==(const Position& other) const
    {
        return index == other.index && undo == other.undo && redo == other.redo &&
               shapes == other.shapes && mask == other.mask && frame == other.frame;
    }
    std::string Text() const
    {
        return "step " + std::to_string(index) + (undo ? " undo" : "") + (redo ? " redo" : "") +
               ", " + std::to_string(shapes) + " shapes" + (mask ? ", a mask" : "") + ", " +
               std::to_string(frame.width) + "x" + std::to_string(frame.height);
    }
};

class Session {
public:
    Session(Input& in, const std::filesystem::path& dir) : m_in(in), m_dir(dir)
    {
        const int width = 1 + int(in.Pick(MAX_SIDE));
        const int height = 1 + int(in.Pick(MAX_SIDE));
        m_initializer.productId = "fuzz";
        m_initializer.versionNumber = "1";
        m_initializer.sessionId = "session";
        m_initializer.tempDir = ioPath((dir / "temp").string() + "/");
        auto counter = std::make_shared<int>(0);
        m_initializer.frameNameGenerator = [counter] {
            return "f" + std::to_string(++*counter) + ".raw";
        };
        const PixFmt format = MakeFormat(in);
        m_initializer.frame = MakeFrame(in, format, width, height);
        Open();
    }

    ~Session() { Close(); }

    void Run()
    {
        for (int n = 0; n < MAX_COMMANDS && m_in.More(); ++n)
            Command();
        if (m_in.Flag())
            SaveAndResume();
    }

private:
    void Open()
    {
        std::filesystem::create_directories(m_dir / "temp");
        m_handlers = std::make_unique<Handlers>();
        m_engine = IDaxen::Create(m_initializer);
        m_engine->GetEventHandlerRegistrator().RegisterCoreEventHandler(m_handlers.get());
        m_engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(m_handlers.get());
        m_expectedClosings = 0;
        m_settled = true;
        m_transactions = 0;
    }

    void Close()
    {
        if (!m_engine)
            return;
        WaitForApplications();
        CommitTransactions();
        m_engine->GetEventHandlerRegistrator().UnregisterCoreEventHandler(m_handlers.get());
        m_engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(m_handlers.get());
        m_engine = nullptr;
    }

    // Runs one command; the exceptions public headers name are the host's to handle, any
    // other is a finding.
    template <class Call>
    void Guard(const std::string& name, Call&& call)
    {
        g_trace.push_back(name);
        // Replaying an input with DAXEN_FUZZ_TRACE set shows each command as it starts, so that
        // a hang shows where it is.
        static const bool trace = std::getenv("DAXEN_FUZZ_TRACE") != nullptr;
        if (trace)
            std::fprintf(stderr, "%s\n", name.c_str());
        const auto start = std::chrono::steady_clock::now();
        try {
            call();
            if (trace)
                std::fprintf(stderr, "  %.1f ms\n",
                             std::chrono::duration<double, std::milli>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
        } catch (const Exception&) {
            // DaxenException and the base library's exceptions.
        } catch (const std::bad_cast&) {
            // Cut with settings of another class, as its header says.
        } catch (const std::exception& error) {
            Finding(name + " threw " + typeid(error).name() + ": " + error.what());
        } catch (...) {
            Finding(name + " threw an exception of no known kind");
        }
        const std::string unnamed = m_handlers->Unnamed();
        if (!unnamed.empty())
            Finding(unnamed);
    }

    void WaitForApplications()
    {
        if (m_handlers->Closings() >= m_expectedClosings)
            return;
        // Drawer events, the closing one among them, are held back until the host's
        // transaction ends.
        CommitTransactions();
        if (!m_handlers->WaitForClosings(m_expectedClosings))
            Finding("a detached application did not close within its deadline");
    }

    void CommitTransactions()
    {
        while (m_transactions > 0) {
            --m_transactions;
            Guard("TransactionCommit",
                  [&] { m_engine->GetTransactionManager().TransactionCommit(); });
        }
    }

    Position Where()
    {
        Position where;
        where.index = m_engine->GetCurrentIndex();
        where.undo = m_engine->IsUndoEnabled();
        where.redo = m_engine->IsRedoEnabled();
        where.shapes = m_engine->GetShapeActiveItemCount(ShapeType::ALL);
        where.mask = bool(m_engine->GetMask(CURRENT));
        where.frame = m_engine->GetVideoInfo(CURRENT);
        return where;
    }

    // The invariants hold only where nothing else changes the history meanwhile.
    bool Quiet() const { return m_settled && m_transactions == 0 && !m_handlers->Fatal(); }

    void Command()
    {
        switch (m_in.Pick(16)) {
        case 0:
            Apply();
            break;
        case 1:
            ApplyDetached();
            break;
        case 2:
            UndoRedo();
            break;
        case 3:
            Guard("Reset", [&] {
                ResetSettings reset;
                reset.index = m_in.Flag() ? CURRENT : m_in.Pick(4);
                reset.keepMasks = m_in.Flag();
                reset.keepCurrentMask = m_in.Flag();
                m_engine->Reset(reset);
            });
            break;
        case 4:
        case 5:
            Stroke();
            break;
        case 6:
            Shapes();
            break;
        case 7:
            Render();
            break;
        case 8:
            SaveImage();
            break;
        case 9:
            SaveProject();
            break;
        case 10:
            SaveAndResume();
            break;
        case 11:
            Masks();
            break;
        case 12:
            HostSteps();
            break;
        case 13:
            Transaction();
            break;
        case 14:
            Queries();
            break;
        default:
            CopyPaste();
            break;
        }
    }

    void Apply()
    {
        EffectsSettings request = MakeEffects(m_in);
        request.synchronous = true;
        WaitForApplications();
        // Inside the host's own open transaction, too: it runs there, as one of its changes.
        Guard("ApplyEffect", [&] { m_engine->ApplyEffect(request, {}); });
    }

    void ApplyDetached()
    {
        EffectsSettings request = MakeEffects(m_in);
        request.synchronous = false;
        const bool stop = m_in.Flag();
        // One at a time: a request made while another runs is dropped without a closing event.
        WaitForApplications();
        const SP<StopController> controller = MakeSP<StopController>();
        if (stop)
            Guard("SetProgressController", [&] { m_engine->SetProgressController(controller); });
        // Synchronous applications close with the same event, so the count starts from what
        // has been seen.
        const int seen = m_handlers->Closings();
        Guard(stop ? "ApplyEffect detached, stopped" : "ApplyEffect detached", [&] {
            m_engine->ApplyEffect(request, {});
            m_expectedClosings = seen + 1;
        });
        if (stop) {
            controller->RequestStop();
            WaitForApplications();
            Guard("SetProgressController", [&] { m_engine->SetProgressController(nullptr); });
        } else if (m_in.Flag()) {
            WaitForApplications();
        }
    }

    void UndoRedo()
    {
        WaitForApplications();
        const bool check = Quiet() && m_engine->IsUndoEnabled();
        const Position before = Where();
        const int thrown = m_handlers->Thrown();
        Guard("Undo", [&] { m_engine->Undo(); });
        if (m_in.Flag())
            return;
        Guard("Redo", [&] { m_engine->Redo(); });
        if (check && m_handlers->Thrown() == thrown && !(Where() == before))
            Finding("undo then redo left " + Where().Text() + " where it was " + before.Text());
    }

    void Stroke()
    {
        const std::vector<std::string>& tools = ToolClassIds();
        const std::string& tool = tools[m_in.Pick(tools.size())];
        const Conf::FrameInfo frame = m_engine->GetVideoInfo(CURRENT);
        // Some tools apply effects of their own on the engine's threads.
        if (tool.find("RemoveBackground") != std::string::npos ||
            tool.find("Foreground") != std::string::npos ||
            tool.find("Background") != std::string::npos ||
            tool.find("Refine") != std::string::npos)
            m_settled = false;
        Guard("SetBrush", [&] {
            SettingsBrush brush;
            brush.size = m_in.Pick(10);
            brush.smooth = m_in.Pick(101);
            brush.index = int(m_in.Pick(256));
            m_engine->SetBrush(brush);
        });
        Guard("PaintInit " + tool, [&] {
            SP<Proc::IDataVideo> start;
            if (m_in.Pick(4) == 0)
                start = m_engine->CreateEmptyMask();
            m_engine->PaintInit(ISettingsPainter::CreatePainterSettings(tool), start);
        });
        const int points = 1 + int(m_in.Pick(MAX_POINTS));
        for (int i = 0; i < points; ++i) {
            const int x = m_in.Coordinate(frame.width);
            const int y = m_in.Coordinate(frame.height);
            const std::string at = " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            if (i == 0)
                Guard("PaintStart" + at, [&] { m_engine->PaintStart(x, y); });
            else
                Guard("Paint" + at, [&] { m_engine->Paint(x, y); });
            switch (m_in.Pick(8)) {
            case 0:
                Guard("PaintInvert", [&] { m_engine->PaintInvert(); });
                break;
            case 1:
                Guard("PaintClear", [&] { m_engine->PaintClear(); });
                break;
            case 2: {
                EffectsSettings effects = MakeEffects(m_in);
                effects.synchronous = true;
                Guard("Paint effects", [&] { m_engine->Paint(effects, m_in.Flag()); });
                break;
            }
            default:
                break;
            }
        }
        const int x = m_in.Coordinate(frame.width);
        const int y = m_in.Coordinate(frame.height);
        const std::string at = " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        if (m_in.Pick(4) == 0)
            Guard("PaintStopWithoutSaving", [&] { m_engine->PaintStopWithoutSaving(m_in.Flag()); });
        else
            Guard("PaintStop" + at, [&] { m_engine->PaintStop(x, y, m_in.Flag()); });
    }

    void Shapes()
    {
        switch (m_in.Pick(5)) {
        case 0:
            Guard("SetShape", [&] { m_engine->SetShape(MakeShape(m_in), nullptr); });
            break;
        case 1:
            Guard("SetShapes", [&] {
                std::vector<ShapeInfo> shapes;
                for (std::uint32_t n = m_in.Pick(4); n > 0; --n)
                    shapes.push_back(MakeShape(m_in));
                m_engine->SetShapes(shapes);
            });
            break;
        case 2:
            Guard("OverwriteShape", [&] {
                const std::vector<ShapeInfo> shapes = m_engine->GetShapeItems(ShapeType::ALL);
                ShapeInfo shape = shapes.empty()
                                      ? MakeShape(m_in)
                                      : ShapeInfo(*shapes[m_in.Pick(shapes.size())].GetImpl());
                shape->Position().SetX(m_in.Value());
                m_engine->OverwriteShape(shape, nullptr);
            });
            break;
        case 3:
            Guard("RemoveShapeAll",
                  [&] { m_engine->RemoveShapeAll(ShapeType(m_in.Flag() ? 0x7FFF : m_in.Word())); });
            break;
        default:
            Guard("ApplyShape", [&] { m_engine->ApplyShape(Renderer(m_in.Flag())); });
            break;
        }
    }

    void Render()
    {
        const Conf::FrameInfo frame = m_engine->GetVideoInfo(CURRENT);
        switch (m_in.Pick(7)) {
        case 0:
            Guard("GetVideo", [&] { m_engine->GetVideo(); });
            break;
        case 1:
            Guard("GetVideoFull", [&] {
                m_engine->GetVideoFull(
                    Proc::CropInfo{m_in.Pick(4), m_in.Pick(4), m_in.Pick(4), m_in.Pick(4)});
            });
            break;
        case 2:
            Guard("GetVideoMasked", [&] {
                MaskedVideoSettings settings;
                if (m_in.Flag())
                    settings.bounds = Proc::CropInfo{m_in.Pick(frame.width + 2), m_in.Word(),
                                                     m_in.Pick(frame.height + 2), m_in.Word()};
                if (m_in.Flag())
                    settings.values = {std::uint8_t(m_in.Byte())};
                m_engine->GetVideoMasked(settings);
            });
            break;
        case 3:
            Guard("GetVideoPreview",
                  [&] { m_engine->GetVideoPreview(m_engine->GetVideoPure(), m_in.Size(40)); });
            break;
        case 4:
            Guard("GetVideoEffectPreview", [&] {
                EffectsSettings effects = MakeEffects(m_in);
                PreviewPolicy policy;
                policy.cropMode = m_in.Pick(3);
                policy.resizeMode = m_in.Pick(2);
                policy.useMask = m_in.Flag();
                const Conf::FrameInfo size = m_in.Size(40);
                const unsigned index = m_in.Flag() ? CURRENT : m_in.Pick(4);
                m_engine->GetVideoEffectPreview(effects, size, policy, index);
            });
            break;
        case 5:
            Guard("GetVideoRenderable", [&] { m_engine->GetVideoRenderable(); });
            break;
        default:
            Guard("GetVideoOriginal", [&] { m_engine->GetVideoOriginal(); });
            break;
        }
    }

    void SaveImage()
    {
        static const std::pair<const std::string*, const char*> formats[] = {
            {&Conf::IFormatCodecVideo::CODEC_ID_MJPEG, "jpg"},
            {&Conf::IFormatCodecVideo::CODEC_ID_PNG, "png"},
            {&Conf::IFormatCodecVideo::CODEC_ID_BMP, "bmp"},
            {&Conf::IFormatCodecVideo::CODEC_ID_TIFF, "tif"},
            {&Conf::IFormatCodecVideo::CODEC_ID_PGM, "pgm"},
        };
        const auto& format = formats[m_in.Pick(sizeof formats / sizeof formats[0])];
        SettingsSave settings;
        settings.fileName = (m_dir / (std::string("picture.") + format.second)).string();
        settings.fileExtension = format.second;
        settings.codecId = *format.first;
        settings.saveThumbnail = m_in.Flag();
        std::filesystem::remove(settings.fileName);
        WaitForApplications();
        int result = -1;
        const int thrown = m_handlers->Thrown();
        Guard(std::string("Save ") + format.second,
              [&] { result = m_engine->GetIOEngine().Save(settings); });
        if (result != 0 || m_handlers->Thrown() != thrown)
            return;
        // A saved picture decodes: the mask reader takes any image the loader decodes.
        SP<Proc::IDataVideo> decoded;
        Guard("ReadMask of the saved picture",
              [&] { decoded = m_engine->GetIOEngine().ReadMask(ioPath(settings.fileName)); });
        if (!decoded)
            Finding(std::string("a saved ") + format.second + " picture does not decode");
    }

    void SaveProject()
    {
        // The archive's password is slow to derive on purpose: one project per input.
        if (m_projectSaved)
            return;
        m_projectSaved = true;
        SettingsSave settings;
        settings.fileName = (m_dir / "project.dxp").string();
        settings.fileExtension = "dxp";
        settings.codecId = Quessa::FormatHelper::FORMAT_PROJECT;
        std::filesystem::remove(settings.fileName);
        WaitForApplications();
        int result = -1;
        Guard("Save project", [&] { result = m_engine->GetIOEngine().Save(settings); });
        if (result != 0 || !m_in.Flag())
            return;
        // The archive opens as a picture of its own, in a session of its own.
        IDaxen::Initializer opened = m_initializer;
        opened.sessionId = "project";
        opened.tempDir = ioPath((m_dir / "opened").string() + "/");
        opened.frame = nullptr;
        opened.filePath = ioPath(settings.fileName);
        std::filesystem::create_directories(m_dir / "opened");
        Guard("open the project", [&] {
            const SP<IDaxen> project = IDaxen::Create(opened);
            if (!project->GetVideoPure())
                Finding("a saved project opens without a picture");
        });
    }

    void SaveAndResume()
    {
        WaitForApplications();
        const bool check = Quiet();
        const Position saved = Where();
        const int thrown = m_handlers->Thrown();
        Guard("SaveSession", [&] { m_engine->GetIOEngine().SaveSession(); });
        const bool stored = m_handlers->Thrown() == thrown;
        if (std::getenv("DAXEN_FUZZ_TRACE")) {
            for (const auto& entry : std::filesystem::directory_iterator(m_dir / "temp"))
                std::fprintf(stderr, "  saved beside the session: %s\n",
                             entry.path().filename().c_str());
        }
        Close();
        g_trace.push_back("resume");
        Open();
        const Position resumed = Where();
        if (check && stored && !(resumed == saved))
            Finding("the saved session at " + saved.Text() + " resumed at " + resumed.Text());
    }

    void Masks()
    {
        const Conf::FrameInfo frame = m_engine->GetVideoInfo(CURRENT);
        const ioPath maskFile((m_dir / "mask.pgm").string());
        switch (m_in.Pick(6)) {
        case 0:
            Guard("Paint mask", [&] {
                const Conf::FrameInfo size = m_in.Pick(4) != 0 ? frame : m_in.Size(30);
                const SP<Proc::IDataVideo> mask =
                    MakeFrame(m_in, PIX_FMT_GRAY8, size.width, size.height);
                MaskInfo info;
                info.left = m_in.Flag() ? m_in.Word() : 0;
                info.right = m_in.Flag() ? m_in.Word() : std::uint32_t(frame.width);
                info.top = m_in.Flag() ? m_in.Word() : 0;
                info.bottom = m_in.Flag() ? m_in.Word() : std::uint32_t(frame.height);
                m_engine->Paint(mask, info);
            });
            break;
        case 1:
            Guard("PaintReset",
                  [&] { m_engine->PaintReset(m_in.Flag() ? CURRENT : m_in.Pick(4)); });
            break;
        case 2:
            Guard("ResizePaintedArea", [&] { m_engine->ResizePaintedArea(int(m_in.Pick(9)) - 4); });
            break;
        case 3:
            Guard("SaveMask", [&] { m_engine->GetIOEngine().SaveMask(maskFile, nullptr); });
            break;
        case 4:
            Guard("LoadMask", [&] { m_engine->GetIOEngine().LoadMask(maskFile); });
            break;
        default:
            Guard("Pipette", [&] {
                const int x = m_in.Coordinate(frame.width);
                const int y = m_in.Coordinate(frame.height);
                m_engine->Pipette(unsigned(x), unsigned(y));
            });
            break;
        }
    }

    void HostSteps()
    {
        const Conf::FrameInfo frame = m_engine->GetVideoInfo(CURRENT);
        SettingsCore step;
        if (m_in.Flag())
            step.passThrough.resolution = m_in.Value();
        const Conf::FrameInfo size = m_in.Pick(4) != 0 ? frame : m_in.Size(MAX_SIDE);
        const PixFmt format = MakeFormat(m_in);
        const SP<Proc::IDataVideo> picture = MakeFrame(m_in, format, size.width, size.height);
        const SP<Proc::IDataVideo> mask =
            m_in.Flag() ? MakeFrame(m_in, PIX_FMT_GRAY8, picture->GetFrameInfo().width,
                                    picture->GetFrameInfo().height)
                        : nullptr;
        WaitForApplications();
        if (m_in.Flag())
            Guard("Add", [&] { m_engine->Add(step, picture, mask, MaskInfo()); });
        else
            Guard("Set", [&] { m_engine->Set(step, picture, mask, MaskInfo()); });
    }

    void Transaction()
    {
        if (m_transactions > 0 && m_in.Flag()) {
            --m_transactions;
            Guard("TransactionCommit",
                  [&] { m_engine->GetTransactionManager().TransactionCommit(); });
        } else if (m_transactions < 2) {
            ++m_transactions;
            Guard("TransactionStart",
                  [&] { m_engine->GetTransactionManager().TransactionStart(); });
        }
    }

    void Queries()
    {
        switch (m_in.Pick(6)) {
        case 0:
            Guard("HasPaintedArea", [&] { m_engine->HasPaintedArea({m_in.Byte()}); });
            break;
        case 1:
            Guard("HasNonPaintedArea", [&] { m_engine->HasNonPaintedArea({}); });
            break;
        case 2:
            Guard("HasLassoSelectedArea", [&] { m_engine->HasLassoSelectedArea(m_in.Flag()); });
            break;
        case 3:
            Guard("GetTransparentAreaInfo", [&] { m_engine->GetTransparentAreaInfo(nullptr); });
            break;
        case 4:
            Guard("GetSettings",
                  [&] { m_engine->GetSettings(m_in.Flag() ? CURRENT : m_in.Pick(4)); });
            break;
        default:
            Guard("GetMaskContours", [&] { m_engine->GetMaskContours({}); });
            break;
        }
    }

    void CopyPaste()
    {
        const Conf::FrameInfo frame = m_engine->GetVideoInfo(CURRENT);
        switch (m_in.Pick(4)) {
        case 0:
            Guard("Paste", [&] {
                const Conf::FrameInfo size = m_in.Flag() ? frame : m_in.Size(MAX_SIDE * 2);
                const ShapeInfo item = MakeShape(m_in);
                m_engine->Paste(item, MakeFrame(m_in, PIX_FMT_BGRA, size.width, size.height));
            });
            break;
        case 1:
            Guard("Cut", [&] {
                m_engine->Cut(IEffectSettings::CreateEffectSettings(
                    m_in.Flag() ? CutSettingsStub::CLASS_ID : EffectClassIds()[0]));
            });
            break;
        case 2:
            Guard("ApplyForeground", [&] { m_engine->GetBackgroundEngine().ApplyForeground(); });
            break;
        default:
            Guard("SetCustomFrame", [&] {
                m_engine->SetCustomFrame(
                    MakeSP<CustomFrameSettings>(PIX_FMT_BGRA, m_in.Size(MAX_SIDE),
                                                Proc::Color(0, 0, 0, 255), "frame", ""),
                    {});
            });
            break;
        }
    }

    Input& m_in;
    std::filesystem::path m_dir;
    IDaxen::Initializer m_initializer;
    std::unique_ptr<Handlers> m_handlers;
    SP<IDaxen> m_engine;
    int m_expectedClosings = 0;
    // False once a painter may apply effects or commit on threads of its own.
    bool m_settled = true;
    int m_transactions = 0;
    bool m_projectSaved = false;
};

std::filesystem::path Scratch()
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("daxen_fuzz_engine_" + std::to_string(getpid()));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

// Allocation dominates a run under the sanitizer: shorter allocation stacks and a smaller
// quarantine keep the executions per second up, still catching every use after free and leak.
extern "C" const char* __asan_default_options()
{
    return "malloc_context_size=8:quarantine_size_mb=32";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Logging would cost more than the commands it reports on, unless an input is replayed to
    // be traced.
    FLAGS_minloglevel = std::getenv("DAXEN_FUZZ_TRACE") ? 0 : 3;
    FLAGS_logtostderr = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_trace.clear();
    Input in(data, size);
    const std::filesystem::path dir = Scratch();
    try {
        Session session(in, dir);
        session.Run();
    } catch (const Exception&) {
        // The picture could not be opened; a host is told the same way.
    } catch (const std::exception& error) {
        Finding(std::string("the engine threw ") + typeid(error).name() + ": " + error.what());
    }
    return 0;
}

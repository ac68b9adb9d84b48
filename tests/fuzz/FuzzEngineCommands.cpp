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
#include "tests/fuzz/EngineHost.h"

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
#include <thread>
#include <typeinfo>
#include <unistd.h>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::EngineHost;

namespace {

// Bounds of one input's work: commands, points of a stroke, sides of the picture.
constexpr int MAX_COMMANDS = 16;
// Stroke takes 1 + Pick(MAX_POINTS) points, so a stroke has 1 to 6 of them, counted without the
// separate point that ends it.
constexpr int MAX_POINTS = 6;
// Sides are drawn as 1 + Pick(24), which gives 1 to 24 pixels and no empty picture. Paste doubles
// the limit to 48, so that a pasted picture can be larger than the one it lands on.
constexpr int MAX_SIDE = 24;
// A detached application still running after this long is stopped, as a host would stop it:
// it may have been asked for more work than any deadline holds (a blur of 2^31 passes).
constexpr auto APPLICATION_PATIENCE = std::chrono::seconds(3);
// A stopped application that has not closed by then is a hang.
constexpr auto APPLICATION_DEADLINE = std::chrono::seconds(15);

// HandleFrame compares this with the file a frame event carries to tell a closing event from other
// frames. It has to match the engine's text exactly: with any other text no closing is counted,
// and the first detached application ends as a reported hang.
const char* const THREADS_SOURCE = "Applications/Daxen/Core/DaxenThreads";

// The commands of the input so far, for the report of a finding.
std::vector<std::string> g_trace;

// Ends the process instead of throwing, so a call made inside a guarded command cannot be
// swallowed by Guard. It reads g_trace without a lock and therefore belongs on the thread that
// runs the commands.
[[noreturn]] void Finding(const std::string& what)
{
    std::fprintf(stderr, "FINDING: %s\ncommands:\n", what.c_str());
    for (const std::string& command : g_trace)
        std::fprintf(stderr, "  %s\n", command.c_str());
    // abort() need not flush open streams, so the report is pushed out first.
    std::fflush(stderr);
    std::abort();
}

// The input as a stream of bytes; past its end every byte is 0, so every choice is the first.
class Bytes {
public:
    // Keeps only a pointer to the caller's buffer, which has to stay valid as long as the stream
    // is read.
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // Asked between commands only. A command that runs out of bytes half way still completes, on
    // zeros.
    bool More() const { return m_at < m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};
using Input = Choices<Bytes>;

// The host's handlers: every core event is kept, and the closing frame event of each
// application is counted. Called from any of the engine's threads.
class Handlers : public ICoreEventHandler, public IDrawerEventHandler {
public:
    // Notes the exception and leaves the report to the next Guard, since the event may come on an
    // engine thread while the command thread is writing g_trace. The kind is worked out before the
    // lock is taken, because that rethrows the exception and needs nothing the mutex guards.
    void HandleThrowEvent(const ThrowEvent& event) override
    {
        const std::string unnamed = UnnamedKind(event.exception);
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Counts exceptions of every kind, those a host can name included. Callers compare the
        // count before and after a command to learn whether the engine reported a failure
        // meanwhile.
        ++m_thrown;
        // Stays set for the life of this object, which turns off the history checks until Open
        // makes new handlers.
        if (event.action == "FATAL_ERROR")
            m_fatal = true;
        // Only the first one is kept, as later ones may merely follow from it.
        if (!unnamed.empty() && m_unnamed.empty())
            m_unnamed = event.action + " reported " + unnamed;
    }
    void HandleSavedEvent(const SavedEvent&) override {}

    void HandleFrame(const DrawerEventFrame& event) override
    {
        // Frame events from other sources also arrive here; counting them would let a wait end
        // while the application is still running.
        if (event.file != THREADS_SOURCE)
            return;
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The count only grows, so a waiter names the total it needs and cannot miss a closing
        // that came before it began to wait.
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
    // Returns true at once when the count is already reached, and false when the deadline passes
    // first. The condition is tested under the lock, so neither an early closing nor a spurious
    // wake-up misleads it.
    bool WaitForClosings(int count, std::chrono::seconds deadline) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, deadline, [&] { return m_closings >= count; });
    }

private:
    mutable std::mutex m_mutex; // guards the counts and the flag
    mutable std::condition_variable m_changed;
    int m_thrown = 0;
    int m_closings = 0;
    bool m_fatal = false;
    std::string m_unnamed;
};

// One host with one engine at a time, driven by one input. Commands run on the calling thread and
// draw their choices from the shared stream as they go, so the order of the draws is part of what
// an input means: moving one changes what stored inputs do.
class Session {
public:
    // Reads the width, the height, the pixel format and the fill seed, in that order, then opens
    // the engine. Bytes 5, 30, 1, 9 give a width of 1 + 5 % 24 = 6, a height of 1 + 30 % 24 = 7,
    // the format at index 1 (BGR24) and the seed 9.
    Session(Input& in, const std::filesystem::path& dir) : m_in(in), m_dir(dir)
    {
        const int width = 1 + int(in.Pick(MAX_SIDE));
        const int height = 1 + int(in.Pick(MAX_SIDE));
        m_initializer.productId = "fuzz";
        m_initializer.versionNumber = "1";
        m_initializer.sessionId = "session";
        m_initializer.tempDir = ioPath((dir / "temp").string() + "/");
        // Copies of the generator share this count through the pointer, so an engine opened later
        // from the same initializer goes on numbering instead of starting again at f1.raw, whose
        // file may still be in use.
        auto counter = std::make_shared<int>(0);
        m_initializer.frameNameGenerator = [counter] {
            return "f" + std::to_string(++*counter) + ".raw";
        };
        const PixFmt format = MakeFormat(in);
        m_initializer.frame = MakeFrame(in, format, width, height);
        Open();
    }

    // Also runs when a command or a resume throws out of Run, so applications are waited for and
    // the handlers unregistered on that path too.
    ~Session() { Close(); }

    void Run()
    {
        for (int n = 0; n < MAX_COMMANDS && m_in.More(); ++n)
            Command();
        // Past the end of the input Flag() is false, so this last resume happens only when the
        // command limit ended the loop with bytes left and the next byte is odd.
        if (m_in.Flag())
            SaveAndResume();
    }

private:
    // Used for the first engine and for each resume, with the same initializer, so the session id
    // and the temporary directory are the same each time. The handlers are registered after Create
    // and see no event raised during it.
    void Open()
    {
        std::filesystem::create_directories(m_dir / "temp");
        // New handlers start their counts at zero, which is why the expected closings are set back
        // to zero below. Replacing one without the other would make a wait return too early or run
        // into its deadline.
        m_handlers = std::make_unique<Handlers>();
        m_engine = IDaxen::Create(m_initializer);
        m_patience = MakeSP<StopController>();
        m_engine->SetProgressController(m_patience);
        m_engine->GetEventHandlerRegistrator().RegisterCoreEventHandler(m_handlers.get());
        m_engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(m_handlers.get());
        m_expectedClosings = 0;
        m_settled = true;
        m_transactions = 0;
    }

    // Ends the engine in a fixed order: applications first, then open transactions, then the
    // handlers' registration, and the engine last. The handlers are registered by plain pointer,
    // so they must outlive everything that may still call them.
    void Close()
    {
        // When a resume fails inside Create there is no engine, and the destructor then has
        // nothing to close.
        if (!m_engine)
            return;
        WaitForApplications();
        // Still needed after the wait, which returns early and leaves transactions open when no
        // application is outstanding.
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
        // Recorded before the call, so that the command that crashes or hangs is the last one in
        // the report.
        g_trace.push_back(name);
        // Replaying an input with DAXEN_FUZZ_TRACE set shows each command as it starts, so that
        // a hang shows where it is.
        static const bool trace = std::getenv("DAXEN_FUZZ_TRACE") != nullptr;
        if (trace)
            std::fprintf(stderr, "%s\n", name.c_str());
        const auto start = std::chrono::steady_clock::now();
        // Exceptions a host can name end here, so the caller goes on as if the command had been
        // refused. Callers that need to know set a result inside the call and look at it
        // afterwards.
        const std::string thrown = UnnamedThrow(call);
        if (!thrown.empty())
            Finding(name + " threw " + thrown);
        if (trace)
            std::fprintf(
                stderr, "  %.1f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        // Picks up what engine threads reported through the handlers. A detached application may
        // have raised it under an earlier command, so the last command of the trace is not always
        // the cause.
        const std::string unnamed = m_handlers->Unnamed();
        if (!unnamed.empty())
            Finding(unnamed);
    }

    // On return no detached application is outstanding. It allows 3 seconds for a normal end, then
    // asks for a stop and allows 15 more before it reports a hang. As a side effect it may commit
    // the host's open transactions, so callers test Quiet() after it, not before.
    void WaitForApplications()
    {
        // With nothing outstanding, open transactions are left alone, so later commands can still
        // run inside them.
        if (m_handlers->Closings() >= m_expectedClosings)
            return;
        // Drawer events, the closing one among them, are held back until the host's
        // transaction ends.
        CommitTransactions();
        if (m_handlers->WaitForClosings(m_expectedClosings, APPLICATION_PATIENCE))
            return;
        m_patience->RequestStop();
        if (!m_handlers->WaitForClosings(m_expectedClosings, APPLICATION_DEADLINE))
            Finding("a detached application did not close within its deadline once stopped");
        // A stop request stays set in its controller, so the next application needs a fresh one or
        // it would be told to stop at once.
        m_patience = MakeSP<StopController>();
        Guard("SetProgressController", [&] { m_engine->SetProgressController(m_patience); });
    }

    // The count falls whether or not the engine accepts the commit, so the loop ends even when a
    // commit throws a kind that Guard swallows.
    void CommitTransactions()
    {
        while (m_transactions > 0) {
            --m_transactions;
            Guard("TransactionCommit",
                  [&] { m_engine->GetTransactionManager().TransactionCommit(); });
        }
    }

    // The member hides the free function of the same name, hence the qualified call.
    Position Where() { return EngineHost::Where(*m_engine); }

    // The invariants hold only where nothing else changes the history meanwhile.
    bool Quiet() const { return m_settled && m_transactions == 0 && !m_handlers->Fatal(); }

    // One byte chooses the command: 37 gives 37 % 16 = 5, a stroke. Strokes own two of the sixteen
    // cases and so come up twice as often as any other command.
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
                // Either the current step or an index from 0 to 3, which a short history may not
                // have. The second byte is read only when the flag is false.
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

    // Applies one or two effects on this thread while a helper thread watches the time. Only the
    // stop is bounded here: a call that ignores it is left to the fuzzer's own time-out.
    void Apply()
    {
        std::string said = "ApplyEffect ";
        EffectsSettings request = MakeEffects(m_in, &said);
        request.synchronous = true;
        // Has to come before the helper starts: the wait may replace m_patience, which the helper
        // reads without a lock of its own.
        WaitForApplications();
        // The call holds this thread: another stops it once its patience is out, as a host's
        // cancel button would.
        std::mutex mutex;
        std::condition_variable returned;
        // Covers a call that returns before the helper begins to wait: the helper then finds the
        // flag set and leaves at once instead of missing the notification.
        bool done = false;
        // Written by the helper and read here only after join(), which orders the two accesses.
        bool stopped = false;
        std::thread watch([&] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!returned.wait_for(lock, APPLICATION_PATIENCE, [&] { return done; })) {
                stopped = true;
                m_patience->RequestStop();
            }
        });
        // Inside the host's own open transaction, too: it runs there, as one of its changes.
        Guard(said, [&] { m_engine->ApplyEffect(request, {}); });
        {
            const std::lock_guard<std::mutex> lock(mutex);
            // Reached after a refused request as well, since Guard swallows the named kinds and
            // aborts on the rest. Leaving without the join below would end the process, because a
            // joinable thread may not be destroyed.
            done = true;
        }
        returned.notify_one();
        watch.join();
        // The controller in use has been told to stop, so the engine gets a new one before the
        // next command.
        if (stopped) {
            m_patience = MakeSP<StopController>();
            Guard("SetProgressController", [&] { m_engine->SetProgressController(m_patience); });
        }
    }

    // Starts effects on the engine's threads. They are stopped straight away, waited for, or left
    // running beside the commands that follow.
    void ApplyDetached()
    {
        std::string said;
        EffectsSettings request = MakeEffects(m_in, &said);
        request.synchronous = false;
        const bool stop = m_in.Flag();
        // One at a time: a request made while another runs is dropped without a closing event.
        WaitForApplications();
        // A controller of its own, so that the stop does not touch m_patience, which goes back
        // into the engine afterwards.
        const SP<StopController> controller = MakeSP<StopController>();
        if (stop)
            Guard("SetProgressController", [&] { m_engine->SetProgressController(controller); });
        // Synchronous applications close with the same event, so the count starts from what
        // has been seen.
        const int seen = m_handlers->Closings();
        Guard((stop ? "ApplyEffect detached, stopped: " : "ApplyEffect detached: ") + said, [&] {
            m_engine->ApplyEffect(request, {});
            // Raised only when ApplyEffect returned. After 3 closings the fourth is expected; if
            // the request was refused by an exception the expectation stays as it was, and nobody
            // waits for an event that will not come.
            m_expectedClosings = seen + 1;
        });
        if (stop) {
            // Comes right after the request, so the stop can reach the application at any stage,
            // even before its work has begun.
            controller->RequestStop();
            WaitForApplications();
            Guard("SetProgressController", [&] { m_engine->SetProgressController(m_patience); });
        } else if (m_in.Flag()) {
            // Without this wait the application stays outstanding, and commands that do not wait,
            // such as strokes and renders, run beside it.
            WaitForApplications();
        }
    }

    void UndoRedo()
    {
        WaitForApplications();
        // Decided before Undo changes anything. With nothing to undo, Redo alone could still move
        // the history forward, and the positions would differ for a good reason.
        const bool check = Quiet() && m_engine->IsUndoEnabled();
        const Position before = Where();
        const int thrown = m_handlers->Thrown();
        Guard("Undo", [&] { m_engine->Undo(); });
        // Stopping after the undo leaves a step to redo, so that later commands meet a history
        // that is not at its end.
        if (m_in.Flag())
            return;
        Guard("Redo", [&] { m_engine->Redo(); });
        // Compares the step index, the undo and redo flags, the number of shapes, whether there is
        // a mask, and the frame size, but not the pixels. A failure reported in between cancels
        // the comparison.
        if (check && m_handlers->Thrown() == thrown && !(Where() == before))
            Finding("undo then redo left " + Where().Text() + " where it was " + before.Text());
    }

    // Goes through a painter's whole life: brush, PaintInit, PaintStart for the first point, Paint
    // for the others, and one of the two ways to stop. A refused step does not end the stroke, so
    // the later calls also reach an engine where no painter was started.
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
            // Size runs from 0 to 9, so a brush of size zero is among them; smooth runs from 0 to
            // 100 and index from 0 to 255.
            brush.size = m_in.Pick(10);
            brush.smooth = m_in.Pick(101);
            brush.index = int(m_in.Pick(256));
            m_engine->SetBrush(brush);
        });
        Guard("PaintInit " + tool, [&] {
            SP<Proc::IDataVideo> start;
            // One stroke in four starts from an empty mask; the others pass null.
            if (m_in.Pick(4) == 0)
                start = m_engine->CreateEmptyMask();
            m_engine->PaintInit(ISettingsPainter::CreatePainterSettings(tool), start);
        });
        const int points = 1 + int(m_in.Pick(MAX_POINTS));
        for (int i = 0; i < points; ++i) {
            // Each coordinate is drawn in a statement of its own, because the order in which
            // function arguments are evaluated is not fixed and a stored input must always give
            // the same point.
            const int x = m_in.Coordinate(frame.width);
            const int y = m_in.Coordinate(frame.height);
            const std::string at = " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            if (i == 0)
                Guard("PaintStart" + at, [&] { m_engine->PaintStart(x, y); });
            else
                Guard("Paint" + at, [&] { m_engine->Paint(x, y); });
            // After each point, three cases in eight change the stroke while it is open: invert,
            // clear, or effects applied through it. The other five go on to the next point.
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
        // The end point is drawn even when the stroke is dropped without saving, so both endings
        // use the same bytes up to that choice.
        const int x = m_in.Coordinate(frame.width);
        const int y = m_in.Coordinate(frame.height);
        const std::string at = " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        if (m_in.Pick(4) == 0)
            Guard("PaintStopWithoutSaving", [&] { m_engine->PaintStopWithoutSaving(m_in.Flag()); });
        else
            Guard("PaintStop" + at, [&] { m_engine->PaintStop(x, y, m_in.Flag()); });
    }

    // Shapes are built inside the guarded call: MakeShape absorbs only the engine's own refusals,
    // and anything else it throws is judged under this command's name.
    void Shapes()
    {
        switch (m_in.Pick(5)) {
        case 0:
            Guard("SetShape", [&] { m_engine->SetShape(MakeShape(m_in), nullptr); });
            break;
        case 1:
            Guard("SetShapes", [&] {
                std::vector<ShapeInfo> shapes;
                // Zero to three shapes, so an empty list is passed as well.
                for (std::uint32_t n = m_in.Pick(4); n > 0; --n)
                    shapes.push_back(MakeShape(m_in));
                m_engine->SetShapes(shapes);
            });
            break;
        case 2:
            Guard("OverwriteShape", [&] {
                const std::vector<ShapeInfo> shapes = m_engine->GetShapeItems(ShapeType::ALL);
                // With no shape in the engine, one that it has not been given is offered for
                // overwriting.
                ShapeInfo shape = shapes.empty()
                                      ? MakeShape(m_in)
                                      : ShapeInfo(*shapes[m_in.Pick(shapes.size())].GetImpl());
                // Unlike in MakeShape, a refusal here reaches Guard, and the overwrite is then
                // skipped.
                shape->Position().SetX(m_in.Value());
                m_engine->OverwriteShape(shape, nullptr);
            });
            break;
        case 3:
            // The type is either 0x7FFF or a word built from four bytes, the highest first: 0, 0,
            // 1, 2 give 0x0102.
            Guard("RemoveShapeAll",
                  [&] { m_engine->RemoveShapeAll(ShapeType(m_in.Flag() ? 0x7FFF : m_in.Word())); });
            break;
        default:
            Guard("ApplyShape", [&] { m_engine->ApplyShape(Renderer(m_in.Flag())); });
            break;
        }
    }

    // Does not wait for applications, so a picture may be asked for while a detached one is still
    // changing the history. The results are dropped; what counts is that the calls return and
    // throw only kinds a host can name.
    void Render()
    {
        const Conf::FrameInfo frame = m_engine->GetVideoInfo(CURRENT);
        switch (m_in.Pick(7)) {
        case 0:
            Guard("GetVideo", [&] { m_engine->GetVideo(); });
            break;
        case 1:
            Guard("GetVideoFull", [&] {
                // Braces fix the evaluation order from left to right, so the four crops, each 0 to
                // 3, always take their bytes in the same order.
                m_engine->GetVideoFull(
                    Proc::CropInfo{m_in.Pick(4), m_in.Pick(4), m_in.Pick(4), m_in.Pick(4)});
            });
            break;
        case 2:
            Guard("GetVideoMasked", [&] {
                MaskedVideoSettings settings;
                // Two of the bounds reach one past the picture: for a width of 24, Pick(26) gives
                // 0 to 25. The other two can be any 32-bit value.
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
        const SettingsSave settings = ImageSave(m_in, m_dir / "picture");
        const std::string& extension = settings.fileExtension;
        // Without this, a file left by an earlier save of the same format could be decoded in
        // place of the new one. A file that does not exist is no error.
        std::filesystem::remove(settings.fileName);
        WaitForApplications();
        // A save that throws leaves this at -1, so it is treated as failed without a separate
        // flag.
        int result = -1;
        const int thrown = m_handlers->Thrown();
        Guard("Save " + extension, [&] { result = m_engine->GetIOEngine().Save(settings); });
        // A zero result is not enough: a failure may also arrive as an event, and then no readable
        // file is promised.
        if (result != 0 || m_handlers->Thrown() != thrown)
            return;
        // A saved picture decodes: the mask reader takes any image the loader decodes.
        SP<Proc::IDataVideo> decoded;
        Guard("ReadMask of the saved picture",
              [&] { decoded = m_engine->GetIOEngine().ReadMask(ioPath(settings.fileName)); });
        // Also reached when ReadMask threw a named exception, because Guard swallows it and the
        // picture stays null.
        if (!decoded)
            Finding("a saved " + extension + " picture does not decode");
    }

    void SaveProject()
    {
        // The archive's password is slow to derive on purpose: one project per input.
        if (m_projectSaved)
            return;
        // Set before the attempt, so a failed save is not tried again either.
        m_projectSaved = true;
        const SettingsSave settings = ProjectSave(m_dir / "project.dxp");
        std::filesystem::remove(settings.fileName);
        WaitForApplications();
        int result = -1;
        Guard("Save project", [&] { result = m_engine->GetIOEngine().Save(settings); });
        if (result != 0 || !m_in.Flag())
            return;
        // The archive opens as a picture of its own, in a session of its own.
        IDaxen::Initializer opened = m_initializer;
        // The main engine is still open on its own session, so the project gets another id and
        // another directory to keep their files apart.
        opened.sessionId = "project";
        opened.tempDir = ioPath((m_dir / "opened").string() + "/");
        // The picture has to come from the archive named below and not from the initial frame
        // copied with the initializer.
        opened.frame = nullptr;
        opened.filePath = ioPath(settings.fileName);
        std::filesystem::create_directories(m_dir / "opened");
        // A refusal by a named exception is accepted here. Only a project that opens and then has
        // no picture is reported.
        Guard("open the project", [&] {
            const SP<IDaxen> project = IDaxen::Create(opened);
            if (!project->GetVideoPure())
                Finding("a saved project opens without a picture");
        });
    }

    // Saves the session, closes the engine and opens another on the same session id and directory.
    // The position is taken after the wait, so that no detached application can move the history
    // between the snapshot and the save.
    void SaveAndResume()
    {
        WaitForApplications();
        // Tested after the wait because the wait may have committed the open transactions.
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
        // The old engine has to be gone before the new one is made, since both use the same
        // session directory.
        Close();
        // Open runs outside Guard, so this line marks it in the trace. An exception from Create
        // leaves Run and is judged in LLVMFuzzerTestOneInput.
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
                // Three masks in four have the picture's size; the rest have sides of 1 to 30 and
                // may not fit it.
                const Conf::FrameInfo size = m_in.Pick(4) != 0 ? frame : m_in.Size(30);
                const SP<Proc::IDataVideo> mask =
                    MakeFrame(m_in, PIX_FMT_GRAY8, size.width, size.height);
                MaskInfo info;
                // Each bound is chosen separately, the picture's edge or any 32-bit value, so left
                // may lie beyond right and top beyond bottom.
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
            // Gives -4 to 4: a byte of 0 shrinks by four, 4 asks for no change and 8 grows by
            // four.
            Guard("ResizePaintedArea", [&] { m_engine->ResizePaintedArea(int(m_in.Pick(9)) - 4); });
            break;
        case 3:
            Guard("SaveMask", [&] { m_engine->GetIOEngine().SaveMask(maskFile, nullptr); });
            break;
        case 4:
            // The scratch directory starts empty for each input, so a load that precedes a
            // successful SaveMask meets a missing file.
            Guard("LoadMask", [&] { m_engine->GetIOEngine().LoadMask(maskFile); });
            break;
        default:
            Guard("Pipette", [&] {
                const int x = m_in.Coordinate(frame.width);
                const int y = m_in.Coordinate(frame.height);
                // A negative coordinate wraps to a large unsigned one: -1 becomes 4294967295.
                m_engine->Pipette(unsigned(x), unsigned(y));
            });
            break;
        }
    }

    // Hands the engine a finished picture, as a host does with results of its own processing. Its
    // size and format may differ from the current step's.
    void HostSteps()
    {
        const Conf::FrameInfo frame = m_engine->GetVideoInfo(CURRENT);
        SettingsCore step;
        if (m_in.Flag())
            step.passThrough.resolution = m_in.Value();
        const Conf::FrameInfo size = m_in.Pick(4) != 0 ? frame : m_in.Size(MAX_SIDE);
        const PixFmt format = MakeFormat(m_in);
        const SP<Proc::IDataVideo> picture = MakeFrame(m_in, format, size.width, size.height);
        // The mask is made from the picture's own size, so the two always match even when the
        // picture does not match the current step.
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

    // Keeps at most two transactions open. With none open it starts one without reading a flag;
    // with one open the flag chooses between a commit and a nested start; with two open and the
    // flag false it does nothing.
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

    // Asks questions whose answers are dropped. They do not wait, so they also run beside a
    // detached application.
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
                // The shape is built before the picture in a statement of its own, so their bytes
                // are always taken in this order.
                const ShapeInfo item = MakeShape(m_in);
                m_engine->Paste(item, MakeFrame(m_in, PIX_FMT_BGRA, size.width, size.height));
            });
            break;
        case 1:
            Guard("Cut", [&] {
                // Besides the stub meant for cutting, the first effect of the catalogue is passed
                // as the cut's settings.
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

    // Refers to the caller's stream, which has to outlive the session.
    Input& m_in;
    std::filesystem::path m_dir;
    // Kept after the first Open: each resume uses it again, and the saved project is opened from
    // an altered copy.
    IDaxen::Initializer m_initializer;
    std::unique_ptr<Handlers> m_handlers;
    // Declared after the handlers and so destroyed before them, which matters when the constructor
    // throws and Close does not run.
    SP<IDaxen> m_engine;
    // The host's controller, but for the applications stopped at once, which have their own.
    SP<StopController> m_patience;
    // The total of closings that must have been seen before nothing is outstanding; an application
    // is still running while Closings() is below it.
    int m_expectedClosings = 0;
    // False once a painter may apply effects or commit on threads of its own.
    bool m_settled = true;
    // Transactions the host has started and not yet committed, 0 to 2.
    int m_transactions = 0;
    // Not reset by Open, so the limit of one project holds across resumes.
    bool m_projectSaved = false;
};

// Returns an empty directory named after the process, so that fuzzers running in parallel do not
// share files. It is cleared when an input begins, not when it ends, so the files of an input that
// aborted stay on disk until they are cleared by a process with the same id.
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
    // The trace is global and the process runs many inputs, so the commands of the previous one
    // are dropped first.
    g_trace.clear();
    Input in(data, size);
    const std::filesystem::path dir = Scratch();
    try {
        // Lives inside the try block, so an exception from the constructor or from a resume is
        // judged below, and the engine is closed before a handler runs.
        Session session(in, dir);
        session.Run();
    } catch (const Exception&) {
        // The picture could not be opened; a host is told the same way.
    } catch (const std::exception& error) {
        Finding(std::string("the engine threw ") + typeid(error).name() + ": " + error.what());
    }
    return 0;
}

// One engine driven by several host threads at once, through the public headers only: one
// thread renders and queries without pause while others apply effects (waited for, detached and
// stopped), undo, redo, reset, paint strokes of every catalogue tool, edit shapes, open and close
// transactions, and save pictures, projects and the session; the handlers call back into the
// engine (undo, redo, a synchronous application, a render, a query) on whichever thread
// delivers. Rounds of a fixed number of commands per thread, each on a fresh small picture,
// until the time is up; each round ends with the session saved, the engine released and the
// session resumed in a new engine.
//
// A finding is a sanitizer report, a hang (the watchdog), the fatal state (no frame file is
// ever taken away here, so none is lost), a render whose size is that of no step of the history,
// an exception of a kind no public header names (thrown to the host or carried by a core event),
// or a session saved without a reported failure that does not resume at its saved step. A
// finding prints its round's seed, the command line that replays it and the commands that led
// to it, and aborts. The threads' commands come from the seed; how they interleave does not, so
// a replay may need a few runs.
//
// Usage: daxen_concurrent_host [--seed N] [--seconds S] [--rounds R] [--threads T]
//                              [--commands C] [--hang-seconds H] [--trace]
//                              [--leave-out KIND,...]
// --leave-out names kinds of work that are left out, so that a kind of finding already known
// does not hide the others; --help lists them.
#include "Applications/Daxen/CoreSettings/CustomFrameSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/CutSettingsStub.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/ResetSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoBase.h"
#include "Applications/Daxen/Interfaces/ICoreEventHandler.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenBackground.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Applications/Daxen/Interfaces/IDrawerEventHandler.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Interfaces/MaskedVideoSettings.h"
#include "Applications/Daxen/Interfaces/PreviewPolicy.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Quessa/FormatHelper.h"
#include "tests/fuzz/EngineHost.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/common_interface_defs.h>
#define DAXEN_STRESS_SANITIZED 1
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::EngineHost;

namespace {

using Clock = std::chrono::steady_clock;

const char* const THREADS_SOURCE = "Applications/Daxen/Core/DaxenThreads";
const char* const RENDER_THREAD = "render thread";
// Sides of the pictures a round starts from.
constexpr int MIN_SIDE = 6;
constexpr int MAX_SIDE = 40;
constexpr int MAX_POINTS = 6;
// How many lines of the trace a finding prints.
constexpr std::size_t TRACE_LINES = 400;
constexpr std::size_t RENDER_LINES = 40;

// The kinds of work --leave-out takes away, each the road to one kind of finding.
struct LeaveOutKind {
    const char* name;
    const char* what;
};
const LeaveOutKind LEAVE_OUT_KINDS[] = {
    {"mixed-render", "renders that combine a step's picture with its mask (GetVideo, "
                     "GetVideoMasked, a masked effect preview), on the render thread and in "
                     "handlers; renders during a stroke; and painters that read the history "
                     "while a commit lands (a stroke runs inside the host's transaction)"},
    {"locale", "LocaleChanged, which lays out the stored text shapes again"},
    {"handler-release", "rounds whose last reference to the engine may be held by a handler"},
    {"apply-in-transaction", "synchronous applications on a thread that holds the history: "
                             "inside the host's transaction, and from handlers other than an "
                             "application's closing event"},
    {"reset-masks", "resets that drop the masks, PaintReset and ResetCustomFrame"},
    {"far-points", "stroke points at the ends of the int range"},
    {"history-from-previews", "undo, redo and applications from the handlers of a painter's "
                              "preview frames (temporary frame events)"},
    {"history-from-saves", "undo, redo and applications from the handlers of saved events"},
    {"host-state", "saves (the session, images, projects), custom frames and progress "
                   "controllers while another thread strokes: they read and write the save "
                   "settings, the brush, the tool, the custom frame and the controller, so here "
                   "they wait for the stroke to end"},
};

struct Options {
    std::uint64_t seed = 0;
    double seconds = 30;
    int rounds = 0; // 0: until the time is up
    int threads = 2;
    int commands = 40;
    int hangSeconds = 60;
    bool trace = false;
    std::set<std::string> leftOut;

    bool Leaves(const char* kind) const { return leftOut.count(kind) != 0; }
};

std::uint64_t Mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Bytes from a seed, for the shared choices.
class Seeded {
public:
    explicit Seeded(std::uint64_t seed) : m_state(seed) {}
    std::uint8_t Byte()
    {
        if (m_left == 0) {
            m_bits = Mix(m_state++);
            m_left = 8;
        }
        --m_left;
        const std::uint8_t byte = std::uint8_t(m_bits);
        m_bits >>= 8;
        return byte;
    }

private:
    std::uint64_t m_state;
    std::uint64_t m_bits = 0;
    int m_left = 0;
};
// The fuzz target reaches the ends of every parameter's range; here the work of one command
// stays small, so that the rounds go on to what threads do to each other, and a preview (which
// no stop reaches) of a blur repeated two billion times is not taken for a hang.
class Random : public Choices<Seeded> {
public:
    using Choices<Seeded>::Choices;
    std::int64_t Integer()
    {
        static const std::int64_t values[] = {0, 1, 2, 3, -1, 7, 100, 255, 256, -50};
        return values[Pick(std::size(values))];
    }
};

std::string Hex(std::uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string SizeText(const Conf::FrameInfo& info)
{
    return std::to_string(info.width) + "x" + std::to_string(info.height);
}

// The commands of the round so far, for the report of a finding; with --trace each is printed
// as it starts. The render thread's own are kept apart, fewer of them, so that its pace does
// not push the edits out.
class Trace {
public:
    void Start(bool live)
    {
        const std::lock_guard<std::timed_mutex> lock(m_mutex);
        m_lines.clear();
        m_renders.clear();
        m_start = Clock::now();
        m_live = live;
    }
    void Add(const std::string& who, const std::string& what, bool render = false)
    {
        const double at = std::chrono::duration<double>(Clock::now() - m_start).count();
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%8.3f ", at);
        std::string line = stamp + who + ": " + what;
        const std::lock_guard<std::timed_mutex> lock(m_mutex);
        if (m_live)
            std::fprintf(stderr, "%s\n", line.c_str());
        std::deque<std::string>& lines = render ? m_renders : m_lines;
        lines.push_back(std::move(line));
        if (lines.size() > (render ? RENDER_LINES : TRACE_LINES))
            lines.pop_front();
    }
    // A dying thread may hold the lock: then the trace is not printed rather than waited for.
    void Print()
    {
        std::unique_lock<std::timed_mutex> lock(m_mutex, std::chrono::milliseconds(500));
        if (!lock.owns_lock()) {
            std::fprintf(stderr, "(the trace is held by a thread that does not let it go)\n");
            return;
        }
        std::fprintf(stderr, "the render thread's last %zu commands at most:\n", RENDER_LINES);
        for (const std::string& line : m_renders)
            std::fprintf(stderr, "  %s\n", line.c_str());
        std::fprintf(stderr,
                     "the other commands, the last %zu at most (seconds into the round, who):\n",
                     TRACE_LINES);
        for (const std::string& line : m_lines)
            std::fprintf(stderr, "  %s\n", line.c_str());
    }

private:
    std::timed_mutex m_mutex; // guards the lines, the start and the live flag
    std::deque<std::string> m_lines;
    std::deque<std::string> m_renders;
    Clock::time_point m_start = Clock::now();
    bool m_live = false;
};

Trace g_trace;
std::string g_replay;                // the command line that replays the running round
std::atomic<bool> g_reported{false}; // one report per process

void PrintReport(const std::string& what)
{
    std::fprintf(stderr, "\nFINDING: %s\nreplay: %s\n", what.c_str(), g_replay.c_str());
    g_trace.Print();
    std::fflush(stderr);
}

[[noreturn]] void Finding(const std::string& what)
{
    if (g_reported.exchange(true)) {
        // Another thread reports and aborts.
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    PrintReport(what);
    std::abort();
}

#ifdef DAXEN_STRESS_SANITIZED
#ifdef __SANITIZE_THREAD__
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
#endif

// A sanitizer that found something reports first and then ends the process through here.
void OnDeath()
{
#ifdef __SANITIZE_THREAD__
    // Inside its report the race detector no longer sees this thread's locks: an access it
    // checked now would start a second report on the lock the first one holds.
    AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
#endif
    if (!g_reported.exchange(true))
        PrintReport("the sanitizer report above");
}
#endif

void OnSignal(int signal)
{
    if (!g_reported.exchange(true))
        PrintReport(std::string("signal ") + std::to_string(signal) + " (" + strsignal(signal) +
                    "), after the report above if there is one");
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// What each thread is doing, for the watchdog: a command that runs longer than the hang time
// is a hang.
class Lanes {
public:
    static constexpr int COUNT = 32;

    int Claim(const std::string& who)
    {
        for (int i = 0; i < COUNT; ++i) {
            Lane& lane = m_lanes[i];
            bool free = false;
            if (lane.used.compare_exchange_strong(free, true)) {
                const std::lock_guard<std::mutex> lock(lane.mutex);
                lane.who = who;
                lane.what.clear();
                return i;
            }
        }
        return -1;
    }
    void Release(int i)
    {
        if (i < 0)
            return;
        Idle(i);
        m_lanes[i].used.store(false);
    }
    void Busy(int i, const std::string& what)
    {
        if (i < 0)
            return;
        Lane& lane = m_lanes[i];
        const std::lock_guard<std::mutex> lock(lane.mutex);
        lane.what = what;
        lane.since = Clock::now();
    }
    void Idle(int i)
    {
        if (i < 0)
            return;
        Lane& lane = m_lanes[i];
        const std::lock_guard<std::mutex> lock(lane.mutex);
        lane.what.clear();
    }
    // The first lane busy for longer than limit, as text; empty when none is.
    std::string Stuck(std::chrono::seconds limit)
    {
        const Clock::time_point now = Clock::now();
        for (Lane& lane : m_lanes) {
            if (!lane.used.load())
                continue;
            const std::lock_guard<std::mutex> lock(lane.mutex);
            if (!lane.what.empty() && now - lane.since > limit)
                return lane.who + " in " + lane.what;
        }
        return std::string();
    }
    std::string Busy()
    {
        std::string text;
        const Clock::time_point now = Clock::now();
        for (Lane& lane : m_lanes) {
            if (!lane.used.load())
                continue;
            const std::lock_guard<std::mutex> lock(lane.mutex);
            if (lane.what.empty())
                continue;
            text += "  " + lane.who + " in " + lane.what + " for " +
                    std::to_string(std::chrono::duration<double>(now - lane.since).count()) +
                    " s\n";
        }
        return text;
    }

private:
    struct Lane {
        std::atomic<bool> used{false};
        std::mutex mutex; // guards who, what and since
        std::string who;
        std::string what;
        Clock::time_point since;
    };
    std::array<Lane, COUNT> m_lanes;
};

Lanes g_lanes;

// Who the calling thread is, for a report; empty on an engine thread outside a callback.
thread_local std::string t_who;

std::string ThreadName()
{
    return t_who.empty() ? std::string("an engine thread") : t_who;
}

// A lane held for the life of a thread or a handler's call.
class LaneHold {
public:
    explicit LaneHold(const std::string& who) : m_lane(g_lanes.Claim(who)), m_outer(t_who)
    {
        t_who = who;
    }
    ~LaneHold()
    {
        t_who = m_outer;
        g_lanes.Release(m_lane);
    }
    LaneHold(const LaneHold&) = delete;
    LaneHold& operator=(const LaneHold&) = delete;
    int Index() const { return m_lane; }

private:
    int m_lane;
    std::string m_outer;
};

class Watchdog {
public:
    explicit Watchdog(int hangSeconds) : m_limit(hangSeconds), m_thread([this] { Run(); }) {}
    ~Watchdog()
    {
        m_stop.store(true);
        m_thread.join();
    }

private:
    void Run()
    {
        while (!m_stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const std::string stuck = g_lanes.Stuck(m_limit);
            if (!stuck.empty())
                Hang("a hang: " + stuck + " for more than " + std::to_string(m_limit.count()) +
                     " s; busy then:\n" + g_lanes.Busy());
        }
    }

    // The report, then every thread's stack where a debugger is at hand, which shows who
    // waits for whom.
    [[noreturn]] static void Hang(const std::string& what)
    {
        if (g_reported.exchange(true))
            Finding(what);
        PrintReport(what);
        const std::string stacks = "command -v gdb > /dev/null && gdb -p " +
                                   std::to_string(getpid()) +
                                   " -batch -ex 'thread apply all bt 40' 1>&2 2> /dev/null";
        if (std::system(stacks.c_str()) != 0)
            std::fprintf(stderr, "(no debugger to show the threads' stacks)\n");
        std::fflush(stderr);
        std::abort();
    }

    std::chrono::seconds m_limit;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The sizes the history's steps have had during the round.
class StepSizes {
public:
    void Add(const Conf::FrameInfo& info)
    {
        if (info.width <= 0 || info.height <= 0)
            return;
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_sizes.insert({info.width, info.height});
    }
    bool Has(const Conf::FrameInfo& info) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_sizes.count({info.width, info.height}) != 0;
    }
    std::string Text() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::string text;
        for (const auto& size : m_sizes)
            text += (text.empty() ? "" : ", ") + std::to_string(size.first) + "x" +
                    std::to_string(size.second);
        return text;
    }

private:
    mutable std::mutex m_mutex; // guards m_sizes
    std::set<std::pair<int, int>> m_sizes;
};

class Round;

// The host's handlers of one round. They outlive its engines: a delivery that began before a
// handler was unregistered may still reach it.
class Handlers : public ICoreEventHandler, public IDrawerEventHandler {
public:
    explicit Handlers(Round& round) : m_round(round) {}

    void HandleThrowEvent(const ThrowEvent& event) override;
    void HandleSavedEvent(const SavedEvent& event) override;
    void HandleFrame(const DrawerEventFrame& event) override;
    void HandleUndo(const DrawerEventUndo&) override;
    void HandleChangeToSave(const DrawerEventChangeToSave&) override;
    void HandleFrameTemporary(const DrawerEventFrameTemporary& event) override;
    void HandleForeground(const DrawerEventForeground&) override;
    void HandleToolIdChange(const DrawerEventToolIdChange&) override;
    void HandleChangeShapeItem(const DrawerEventShapeItem& event) override;

    int Saves() const { return m_saveReports.load(); }

private:
    // What delivers: a change of the history, an application's closing, a painter's preview
    // worker, a save.
    enum class Source { HISTORY, CLOSING, PREVIEW, SAVE };
    void CallBack(const char* event, Source source);

    Round& m_round;
    std::atomic<int> m_saveReports{0};
};

// One round: a fresh picture, its engine, the host threads, and the session check at the end.
class Round {
public:
    Round(const Options& options, std::uint64_t seed, const std::filesystem::path& dir)
        : options(options), seed(seed), m_dir(dir), m_handlers(*this)
    {
        Random in(seed);
        initializer.productId = "stress";
        initializer.versionNumber = "1";
        initializer.sessionId = "session";
        initializer.tempDir = ioPath((dir / "temp").string() + "/");
        auto counter = std::make_shared<std::atomic<int>>(0);
        initializer.frameNameGenerator = [counter] {
            return "f" + std::to_string(++*counter) + ".raw";
        };
        const int width = MIN_SIDE + int(in.Pick(MAX_SIDE - MIN_SIDE + 1));
        const int height = MIN_SIDE + int(in.Pick(MAX_SIDE - MIN_SIDE + 1));
        initializer.frame = MakeFrame(in, MakeFormat(in), width, height);
        m_handlerRelease = !options.Leaves("handler-release") && in.Flag();
    }

    void Run();

    // The engine of the round for a handler; null once the host has let it go.
    SP<IDaxen> Engine()
    {
        const std::lock_guard<std::mutex> lock(m_engineMutex);
        return m_engine;
    }

    // A render's size that is no step's is a finding, once the history has been read again
    // after every host thread's command that may have made the step has returned.
    void CheckRender(IDaxen& engine, const SP<Proc::IDataVideo>& picture, const char* what);
    void ScanSteps(IDaxen& engine);

    const Options& options;
    const std::uint64_t seed;
    IDaxen::Initializer initializer;
    StepSizes sizes;
    // Handlers call back only while this is set; calls counts those under way.
    std::atomic<bool> callbacks{false};
    std::atomic<int> calls{0};
    std::atomic<std::uint64_t> events{0};
    std::atomic<std::uint64_t> callbacksMade{0};
    std::atomic<std::uint64_t> commandsRun{0};
    // Every host command that returns moves this on.
    std::atomic<std::uint64_t> commandsDone{0};
    // One stroke at a time, as one pointer draws one.
    std::mutex strokeMutex;
    std::atomic<bool> projectSaved{false};
    std::atomic<bool> running{false};
    std::atomic<bool> stroking{false};
    // With mixed-render left out no render runs while a stroke is open: the stroke's painter
    // answers renders from the picture and mask it read.
    bool MayRender() const { return !options.Leaves("mixed-render") || !stroking.load(); }
    std::filesystem::path Dir() const { return m_dir; }

private:
    void Open();
    void OpenAgain();
    void Release(bool fromHandler);
    void WaitForCalls();
    void SaveAndResume();

    std::filesystem::path m_dir;
    Handlers m_handlers;
    std::mutex m_engineMutex; // guards m_engine, the reference handlers take
    SP<IDaxen> m_engine;
    bool m_handlerRelease = false;
};

// Runs one command on a host thread: traced, watched, and what it throws checked.
template <class Call>
void Guard(Round& round, int lane, const std::string& who, const std::string& name, Call&& call)
{
    g_trace.Add(who, name, who == RENDER_THREAD);
    g_lanes.Busy(lane, name);
    const std::string unnamed = UnnamedThrow(call);
    g_lanes.Idle(lane);
    round.commandsDone.fetch_add(1);
    if (!unnamed.empty())
        Finding(who + ": " + name + " threw " + unnamed);
}

// Handlers call back at depth 0 only, so a callback's own events do not call back again.
thread_local int t_depth = 0;

class Depth {
public:
    Depth() { ++t_depth; }
    ~Depth() { --t_depth; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
};

void Handlers::HandleThrowEvent(const ThrowEvent& event)
{
    const Depth depth;
    const std::string unnamed = UnnamedKind(event.exception);
    if (!unnamed.empty())
        Finding("a \"" + event.action + "\" event carried " + unnamed);
    if (event.action == "FATAL_ERROR") {
        // Where it was thrown, and the call stack the engine's exceptions carry.
        const std::string why =
            event.exception ? boost::diagnostic_information(event.exception) : "no exception";
        Finding("the fatal state, with no frame file lost, heard on " + ThreadName() + ": " + why);
    }
    if (event.action == "SAVE")
        m_saveReports.fetch_add(1);
}

void Handlers::HandleSavedEvent(const SavedEvent&)
{
    CallBack("saved", Source::SAVE);
}

void Handlers::HandleFrame(const DrawerEventFrame& event)
{
    CallBack("frame", event.file == THREADS_SOURCE ? Source::CLOSING : Source::HISTORY);
}

void Handlers::HandleUndo(const DrawerEventUndo&)
{
    CallBack("undo", Source::HISTORY);
}

void Handlers::HandleChangeToSave(const DrawerEventChangeToSave&)
{
    CallBack("change to save", Source::HISTORY);
}

void Handlers::HandleFrameTemporary(const DrawerEventFrameTemporary& event)
{
    if (event.frame)
        (void)event.frame->GetFrameInfo();
    CallBack("temporary frame", Source::PREVIEW);
}

void Handlers::HandleForeground(const DrawerEventForeground&)
{
    CallBack("foreground", Source::HISTORY);
}

void Handlers::HandleToolIdChange(const DrawerEventToolIdChange&)
{
    CallBack("tool", Source::HISTORY);
}

void Handlers::HandleChangeShapeItem(const DrawerEventShapeItem& event)
{
    // The handle is the stored state: a host reads it, and copies it before it changes it.
    if (event.shape) {
        const ShapeInfo copy(*event.shape.GetImpl());
        (void)copy->GetPosition();
    }
    CallBack("shape item", Source::HISTORY);
}

void Handlers::CallBack(const char* event, Source source)
{
    const std::uint64_t n = m_round.events.fetch_add(1);
    // The step an event announces is there as it is delivered; a render may show it next.
    if (source == Source::HISTORY && m_round.callbacks.load()) {
        m_round.calls.fetch_add(1);
        if (const SP<IDaxen> engine = m_round.Engine())
            m_round.sizes.Add(engine->GetVideoInfo(CURRENT));
        m_round.calls.fetch_sub(1);
    }
    if (t_depth > 0 || !m_round.callbacks.load())
        return;
    const Depth depth;
    const std::uint64_t roll = Mix(m_round.seed ^ (n * 0x2545F4914F6CDD1DULL));
    // About one event in five calls back.
    if (roll % 5 != 0)
        return;
    m_round.calls.fetch_add(1);
    {
        const SP<IDaxen> engine = m_round.Engine();
        if (engine) {
            const LaneHold lane(std::string("handler of a ") + event + " event");
            const std::string who = "handler (" + std::string(event) + ")";
            const Options& options = m_round.options;
            m_round.callbacksMade.fetch_add(1);
            Random in(roll);
            const bool history =
                !(source == Source::SAVE && options.Leaves("history-from-saves")) &&
                !(source == Source::PREVIEW && options.Leaves("history-from-previews"));
            const bool apply =
                history && (source == Source::CLOSING || !options.Leaves("apply-in-transaction"));
            switch (in.Pick(6)) {
            case 0:
                if (history)
                    Guard(m_round, lane.Index(), who, "Undo", [&] { engine->Undo(); });
                break;
            case 1:
                if (history)
                    Guard(m_round, lane.Index(), who, "Redo", [&] { engine->Redo(); });
                break;
            case 2:
                if (apply) {
                    std::string name = "ApplyEffect ";
                    EffectsSettings request = MakeEffects(in, &name);
                    request.synchronous = true;
                    Guard(m_round, lane.Index(), who, name,
                          [&] { engine->ApplyEffect(request, {}); });
                }
                break;
            case 3:
                if (!m_round.MayRender())
                    break;
                if (options.Leaves("mixed-render"))
                    Guard(m_round, lane.Index(), who, "GetVideoPure", [&] {
                        m_round.CheckRender(*engine, engine->GetVideoPure(), "GetVideoPure");
                    });
                else
                    Guard(m_round, lane.Index(), who, "GetVideo",
                          [&] { m_round.CheckRender(*engine, engine->GetVideo(), "GetVideo"); });
                break;
            default:
                Guard(m_round, lane.Index(), who, "queries", [&] {
                    m_round.sizes.Add(engine->GetVideoInfo(CURRENT));
                    (void)engine->GetCurrentIndex();
                    (void)engine->GetShapeActiveItemCount(ShapeType::ALL);
                    (void)engine->HasPaintedArea({});
                });
                break;
            }
        }
    }
    m_round.calls.fetch_sub(1);
}

void Round::ScanSteps(IDaxen& engine)
{
    // Past the last step the history refuses the index.
    for (unsigned index = 0; index < 100000; ++index) {
        try {
            sizes.Add(engine.GetVideoInfo(index));
        } catch (const Exception&) {
            return;
        }
    }
}

void Round::CheckRender(IDaxen& engine, const SP<Proc::IDataVideo>& picture, const char* what)
{
    if (!picture)
        return;
    const Conf::FrameInfo info = picture->GetFrameInfo();
    if (sizes.Has(info))
        return;
    ScanSteps(engine);
    if (sizes.Has(info))
        return;
    // A step made by a command under way is read once that command has returned; commands of
    // the engine's own threads end in events, whose handlers read the current size.
    const std::uint64_t done = commandsDone.load();
    const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
    while (commandsDone.load() < done + std::uint64_t(options.threads) + 2 &&
           Clock::now() < until && running.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ScanSteps(engine);
    if (sizes.Has(info))
        return;
    Finding(std::string(what) + " answered a picture of " + SizeText(info) +
            ", the size of no step of the history (its steps have had " + sizes.Text() + ")");
}

// One host thread that changes the history.
class Editor {
public:
    Editor(Round& round, int index)
        : m_round(round), m_in(Mix(round.seed + 0x100 + std::uint64_t(index))),
          m_who("host " + std::to_string(index)), m_index(index)
    {
    }

    void Run()
    {
        const LaneHold lane(m_who);
        m_lane = lane.Index();
        m_engine = m_round.Engine();
        for (int n = 0; n < m_round.options.commands; ++n) {
            Command();
            m_round.commandsRun.fetch_add(1);
            m_round.sizes.Add(m_engine->GetVideoInfo(CURRENT));
        }
        CloseTransactions();
        m_engine = nullptr;
    }

private:
    template <class Call>
    void Do(const std::string& name, Call&& call)
    {
        Guard(m_round, m_lane, m_who, name, std::forward<Call>(call));
    }

    bool Leaves(const char* kind) const { return m_round.options.Leaves(kind); }

    void Command()
    {
        switch (m_in.Pick(20)) {
        case 0:
        case 1:
            Apply();
            break;
        case 2:
            ApplyDetached();
            break;
        case 3:
        case 4:
            Do("Undo", [&] { m_engine->Undo(); });
            break;
        case 5:
            Do("Redo", [&] { m_engine->Redo(); });
            break;
        case 6:
            Reset();
            break;
        case 7:
        case 8:
            Stroke();
            break;
        case 9:
        case 10:
            Shapes();
            break;
        case 11:
            SaveImage();
            break;
        case 12:
            SaveProject();
            break;
        case 13:
            SaveSession();
            break;
        case 14:
            Transaction();
            break;
        case 15:
            Masks();
            break;
        case 16:
            HostStep();
            break;
        case 17:
            Tools();
            break;
        default:
            CopyPaste();
            break;
        }
    }

    void Apply()
    {
        std::string name = "ApplyEffect ";
        EffectsSettings request = MakeEffects(m_in, &name);
        request.synchronous = true;
        Do(name, [&] { m_engine->ApplyEffect(request, {}); });
    }

    void ApplyDetached()
    {
        std::string effects;
        EffectsSettings request = MakeEffects(m_in, &effects);
        request.synchronous = false;
        if (!m_in.Flag()) {
            Do("ApplyEffect detached " + effects, [&] { m_engine->ApplyEffect(request, {}); });
            return;
        }
        // The controller is the engine's one: a stop reaches whichever application runs. A
        // stroke's painter takes it as it starts.
        const auto stroke = StrokeHold("host-state");
        const SP<StopController> controller = MakeSP<StopController>();
        Do("SetProgressController", [&] { m_engine->SetProgressController(controller); });
        Do("ApplyEffect detached, stopped, " + effects, [&] {
            m_engine->ApplyEffect(request, {});
            controller->RequestStop();
        });
        Do("SetProgressController null", [&] { m_engine->SetProgressController(nullptr); });
    }

    void Reset()
    {
        ResetSettings reset;
        reset.index = m_in.Flag() ? CURRENT : m_in.Pick(6);
        reset.keepMasks = Leaves("reset-masks") || m_in.Flag();
        reset.keepCurrentMask = m_in.Flag();
        Do("Reset to " +
               (reset.index == CURRENT ? std::string("all") : std::to_string(reset.index)) +
               (reset.keepMasks ? ", keeping masks" : "") +
               (reset.keepCurrentMask ? ", keeping the current mask" : ""),
           [&] { m_engine->Reset(reset); });
    }

    void Stroke()
    {
        const std::vector<std::string>& tools = ToolClassIds();
        const std::string& tool = tools[m_in.Pick(tools.size())];
        const bool near = Leaves("far-points");
        const std::lock_guard<std::mutex> stroke(m_round.strokeMutex);
        struct Open {
            std::atomic<bool>& stroking;
            explicit Open(std::atomic<bool>& flag) : stroking(flag) { stroking.store(true); }
            ~Open() { stroking.store(false); }
        } open(m_round.stroking);
        // The painter reads the history at each step: held still, no commit lands meanwhile.
        const bool held = Leaves("mixed-render");
        if (held)
            Do("TransactionStart", [&] { m_engine->GetTransactionManager().TransactionStart(); });
        StrokeSteps(tool, near);
        if (held)
            Do("TransactionCommit", [&] { m_engine->GetTransactionManager().TransactionCommit(); });
    }

    void StrokeSteps(const std::string& tool, bool near)
    {
        const Conf::FrameInfo frame = m_engine->GetVideoInfo(CURRENT);
        SettingsBrush brush;
        brush.size = m_in.Pick(10);
        brush.smooth = m_in.Pick(101);
        brush.index = int(m_in.Pick(256));
        Do("SetBrush", [&] { m_engine->SetBrush(brush); });
        const bool startMask = m_in.Pick(4) == 0;
        Do("PaintInit " + tool + (startMask ? " with a starting mask" : ""), [&] {
            SP<Proc::IDataVideo> start;
            if (startMask)
                start = m_engine->CreateEmptyMask();
            m_engine->PaintInit(ISettingsPainter::CreatePainterSettings(tool), start);
        });
        const int points = 1 + int(m_in.Pick(MAX_POINTS));
        for (int i = 0; i < points; ++i) {
            const int x = m_in.Coordinate(frame.width, near);
            const int y = m_in.Coordinate(frame.height, near);
            const std::string at = " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            if (i == 0)
                Do("PaintStart" + at, [&] { m_engine->PaintStart(x, y); });
            else
                Do("Paint" + at, [&] { m_engine->Paint(x, y); });
            switch (m_in.Pick(8)) {
            case 0:
                Do("PaintInvert", [&] { m_engine->PaintInvert(); });
                break;
            case 1:
                Do("PaintClear", [&] { m_engine->PaintClear(); });
                break;
            case 2: {
                std::string name = "Paint effects ";
                EffectsSettings effects = MakeEffects(m_in, &name);
                effects.synchronous = true;
                const bool flag = m_in.Flag();
                Do(name, [&] { m_engine->Paint(effects, flag); });
                break;
            }
            default:
                break;
            }
        }
        const int x = m_in.Coordinate(frame.width, near);
        const int y = m_in.Coordinate(frame.height, near);
        const bool flag = m_in.Flag();
        if (m_in.Pick(4) == 0)
            Do("PaintStopWithoutSaving", [&] { m_engine->PaintStopWithoutSaving(flag); });
        else
            Do("PaintStop (" + std::to_string(x) + ", " + std::to_string(y) + ")",
               [&] { m_engine->PaintStop(x, y, flag); });
    }

    void Shapes()
    {
        switch (m_in.Pick(5)) {
        case 0: {
            const ShapeInfo shape = MakeShape(m_in);
            Do("SetShape", [&] { m_engine->SetShape(shape, nullptr); });
            break;
        }
        case 1: {
            std::vector<ShapeInfo> shapes;
            for (std::uint32_t n = m_in.Pick(4); n > 0; --n)
                shapes.push_back(MakeShape(m_in));
            Do("SetShapes", [&] { m_engine->SetShapes(shapes); });
            break;
        }
        case 2: {
            const std::uint32_t pick = m_in.Word();
            const double x = m_in.Value();
            const ShapeInfo made = MakeShape(m_in);
            Do("OverwriteShape", [&] {
                // A handle from a query is the stored state: changed only through a copy.
                const std::vector<ShapeInfo> shapes = m_engine->GetShapeItems(ShapeType::ALL);
                ShapeInfo shape =
                    shapes.empty() ? made : ShapeInfo(*shapes[pick % shapes.size()].GetImpl());
                shape->Position().SetX(x);
                m_engine->OverwriteShape(shape, nullptr);
            });
            break;
        }
        case 3: {
            const ShapeType types = ShapeType(m_in.Flag() ? 0x7FFF : m_in.Word());
            Do("RemoveShapeAll", [&] { m_engine->RemoveShapeAll(types); });
            break;
        }
        default: {
            const bool draws = m_in.Flag();
            Do("ApplyShape", [&] { m_engine->ApplyShape(Renderer(draws)); });
            break;
        }
        }
    }

    void SaveImage()
    {
        const SettingsSave settings =
            ImageSave(m_in, m_round.Dir() / (m_who.substr(5) + "-picture"));
        const auto stroke = StrokeHold("host-state");
        Do("Save " + settings.fileExtension, [&] { (void)m_engine->GetIOEngine().Save(settings); });
    }

    void SaveProject()
    {
        // The archive's password is slow to derive on purpose: one project a round.
        if (m_round.projectSaved.exchange(true))
            return;
        const SettingsSave settings = ProjectSave(m_round.Dir() / "project.dxp");
        const auto stroke = StrokeHold("host-state");
        Do("Save project", [&] { (void)m_engine->GetIOEngine().Save(settings); });
    }

    // Held for the command when kind is left out: it then waits for another thread's stroke.
    std::unique_lock<std::mutex> StrokeHold(const char* kind)
    {
        std::unique_lock<std::mutex> stroke(m_round.strokeMutex, std::defer_lock);
        if (Leaves(kind))
            stroke.lock();
        return stroke;
    }

    void SaveSession()
    {
        const auto stroke = StrokeHold("host-state");
        Do("SaveSession", [&] { m_engine->GetIOEngine().SaveSession(); });
    }

    void Transaction()
    {
        IUndoTransactionManager& transactions = m_engine->GetTransactionManager();
        Do("TransactionStart", [&] { transactions.TransactionStart(); });
        ++m_transactions;
        for (std::uint32_t n = 1 + m_in.Pick(3); n > 0; --n) {
            switch (m_in.Pick(6)) {
            case 0:
                Do("Undo", [&] { m_engine->Undo(); });
                break;
            case 1:
                Do("Redo", [&] { m_engine->Redo(); });
                break;
            case 2:
                if (!Leaves("apply-in-transaction"))
                    Apply();
                break;
            case 3:
                // Inside its own transaction the host may read the store's records.
                Do("GetSettings and GetMaskInfo", [&] {
                    const SettingsCore settings = m_engine->GetSettings(CURRENT);
                    const MaskInfo mask = m_engine->GetMaskInfo(CURRENT);
                    (void)settings;
                    (void)mask;
                });
                break;
            case 4:
                HostStep();
                break;
            default:
                Shapes();
                break;
            }
        }
        --m_transactions;
        if (m_in.Pick(3) == 0)
            Do("TransactionRollback", [&] { transactions.TransactionRollback(); });
        else
            Do("TransactionCommit", [&] { transactions.TransactionCommit(); });
    }

    void CloseTransactions()
    {
        for (; m_transactions > 0; --m_transactions)
            Do("TransactionCommit", [&] { m_engine->GetTransactionManager().TransactionCommit(); });
    }

    void Masks()
    {
        const Conf::FrameInfo frame = m_engine->GetVideoInfo(CURRENT);
        switch (m_in.Pick(4)) {
        case 0: {
            const Conf::FrameInfo size = m_in.Pick(4) != 0 ? frame : m_in.Size(MAX_SIDE);
            const SP<Proc::IDataVideo> mask =
                MakeFrame(m_in, PIX_FMT_GRAY8, size.width, size.height);
            MaskInfo info;
            info.left = m_in.Pick(std::uint32_t(frame.width));
            info.top = m_in.Pick(std::uint32_t(frame.height));
            info.right = m_in.Flag() ? std::uint32_t(frame.width) : m_in.Word();
            info.bottom = m_in.Flag() ? std::uint32_t(frame.height) : m_in.Word();
            Do("Paint mask", [&] { m_engine->Paint(mask, info); });
            break;
        }
        case 1:
            if (!Leaves("reset-masks")) {
                const unsigned index = m_in.Flag() ? CURRENT : m_in.Pick(4);
                Do("PaintReset", [&] { m_engine->PaintReset(index); });
            }
            break;
        case 2: {
            const int by = int(m_in.Pick(9)) - 4;
            Do("ResizePaintedArea", [&] { m_engine->ResizePaintedArea(by); });
            break;
        }
        default: {
            const unsigned x = m_in.Pick(std::uint32_t(frame.width) + 2);
            const unsigned y = m_in.Pick(std::uint32_t(frame.height) + 2);
            Do("Pipette", [&] { (void)m_engine->Pipette(x, y); });
            break;
        }
        }
    }

    void HostStep()
    {
        const Conf::FrameInfo frame = m_engine->GetVideoInfo(CURRENT);
        const Conf::FrameInfo size = m_in.Pick(4) != 0 ? frame : m_in.Size(MAX_SIDE);
        if (size.width <= 0 || size.height <= 0)
            return;
        const SP<Proc::IDataVideo> picture =
            MakeFrame(m_in, MakeFormat(m_in), size.width, size.height);
        const SP<Proc::IDataVideo> mask =
            m_in.Flag() ? MakeFrame(m_in, PIX_FMT_GRAY8, size.width, size.height) : nullptr;
        // The size is a step's before the step is there for a render to show.
        m_round.sizes.Add(size);
        if (m_in.Flag())
            Do("Add " + SizeText(size), [&] { m_engine->Add({}, picture, mask, MaskInfo()); });
        else
            Do("Set " + SizeText(size), [&] { m_engine->Set({}, picture, mask, MaskInfo()); });
    }

    void Tools()
    {
        switch (m_in.Pick(3)) {
        case 0: {
            const IToolsId::Value tool = IToolsId::Value(int(m_in.Pick(30)) - 1);
            Do("SetCurrentTool " + std::to_string(int(tool)),
               [&] { m_engine->SetCurrentTool(tool); });
            break;
        }
        case 1:
            if (!Leaves("locale")) {
                static const char* const locales[] = {"de_DE", "en_US", "ja_JP", ""};
                const char* locale = locales[m_in.Pick(std::size(locales))];
                Do(std::string("LocaleChanged ") + locale,
                   [&] { m_engine->LocaleChanged(locale); });
            }
            break;
        default: {
            const bool preserve = m_in.Flag();
            Do("SetPreserveToolIdOnUndo", [&] { m_engine->SetPreserveToolIdOnUndo(preserve); });
            break;
        }
        }
    }

    void CopyPaste()
    {
        const auto stroke = StrokeHold("host-state");
        const Conf::FrameInfo frame = m_engine->GetVideoInfo(CURRENT);
        switch (m_in.Pick(5)) {
        case 0: {
            const Conf::FrameInfo size = m_in.Flag() ? frame : m_in.Size(MAX_SIDE * 2);
            const ShapeInfo item = MakeShape(m_in);
            const SP<Proc::IDataVideo> canvas =
                MakeFrame(m_in, PIX_FMT_BGRA, size.width, size.height);
            Do("Paste", [&] { m_engine->Paste(item, canvas); });
            break;
        }
        case 1: {
            const std::string id = m_in.Flag() ? CutSettingsStub::CLASS_ID : EffectClassIds()[0];
            Do("Cut", [&] { m_engine->Cut(IEffectSettings::CreateEffectSettings(id)); });
            break;
        }
        case 2:
            Do("ApplyForeground", [&] { m_engine->GetBackgroundEngine().ApplyForeground(); });
            break;
        case 3: {
            const Conf::FrameInfo size = m_in.Size(MAX_SIDE);
            m_round.sizes.Add(size);
            Do("SetCustomFrame " + SizeText(size), [&] {
                m_engine->SetCustomFrame(MakeSP<CustomFrameSettings>(PIX_FMT_BGRA, size,
                                                                     Proc::Color(0, 0, 0, 255),
                                                                     "frame", ""),
                                         {});
            });
            break;
        }
        default:
            if (!Leaves("reset-masks")) {
                ResetSettings reset;
                reset.index = m_in.Flag() ? CURRENT : m_in.Pick(6);
                Do("ResetCustomFrame", [&] { m_engine->ResetCustomFrame(reset); });
            }
            break;
        }
    }

    Round& m_round;
    Random m_in;
    std::string m_who;
    int m_index;
    int m_lane = -1;
    SP<IDaxen> m_engine;
    int m_transactions = 0;
};

// The host's render thread: renders and queries without pause while the others edit.
class Viewer {
public:
    explicit Viewer(Round& round) : m_round(round), m_in(Mix(round.seed + 0x200)) {}

    void Run()
    {
        const LaneHold lane(RENDER_THREAD);
        m_lane = lane.Index();
        m_engine = m_round.Engine();
        while (m_round.running.load())
            Command();
        m_engine = nullptr;
    }

private:
    template <class Call>
    void Do(const std::string& name, Call&& call)
    {
        Guard(m_round, m_lane, RENDER_THREAD, name, std::forward<Call>(call));
    }

    void Command()
    {
        const bool mixed = !m_round.options.Leaves("mixed-render");
        std::uint32_t pick = m_in.Pick(12);
        // The renders come first, the queries from 7 on.
        if (pick < 7 && !m_round.MayRender())
            pick = 7 + pick % 5;
        switch (pick) {
        case 0:
        case 1:
            if (mixed)
                Do("GetVideo",
                   [&] { m_round.CheckRender(*m_engine, m_engine->GetVideo(), "GetVideo"); });
            break;
        case 2:
            Do("GetVideoPure",
               [&] { m_round.CheckRender(*m_engine, m_engine->GetVideoPure(), "GetVideoPure"); });
            break;
        case 3:
            if (mixed)
                Do("GetVideoMasked", [&] { (void)m_engine->GetVideoMasked({}); });
            break;
        case 4: {
            std::string name = "GetVideoEffectPreview ";
            EffectsSettings effects = MakeEffects(m_in, &name);
            PreviewPolicy policy;
            policy.cropMode = m_in.Pick(3);
            policy.resizeMode = m_in.Pick(2);
            policy.useMask = mixed && m_in.Flag();
            const Conf::FrameInfo size = m_in.Size(MAX_SIDE);
            const unsigned index = m_in.Flag() ? CURRENT : m_in.Pick(4);
            name += " at " + SizeText(size) + (policy.useMask ? ", masked" : "") + ", step " +
                    (index == CURRENT ? std::string("current") : std::to_string(index));
            Do(name, [&] { (void)m_engine->GetVideoEffectPreview(effects, size, policy, index); });
            break;
        }
        case 5: {
            const Conf::FrameInfo size = m_in.Size(MAX_SIDE);
            Do("GetVideoPreview",
               [&] { (void)m_engine->GetVideoPreview(m_engine->GetVideoPure(), size); });
            break;
        }
        case 6:
            Do("GetVideoRenderable and GetVideoOriginal", [&] {
                (void)m_engine->GetVideoRenderable();
                (void)m_engine->GetVideoOriginal();
            });
            break;
        case 7:
            Do("GetShapeItems", [&] {
                // Read as a host shows them; a copy is the host's to keep.
                for (const ShapeInfo& shape : m_engine->GetShapeActiveItems(ShapeType::ALL))
                    (void)ShapeInfo(*shape.GetImpl())->GetPosition();
            });
            break;
        case 8:
            Do("HasPaintedArea, HasNonPaintedArea, HasLassoSelectedArea", [&] {
                (void)m_engine->HasPaintedArea({});
                (void)m_engine->HasNonPaintedArea({});
                (void)m_engine->HasLassoSelectedArea(true);
            });
            break;
        case 9:
            Do("GetMaskContours", [&] { (void)m_engine->GetMaskContours({}); });
            break;
        case 10:
            Do("GetTransparentAreaInfo and GetCoreSize", [&] {
                (void)m_engine->GetTransparentAreaInfo(nullptr);
                (void)m_engine->GetCoreSize();
            });
            break;
        default:
            Do("GetCurrentIndex and the history's sizes", [&] {
                (void)m_engine->GetCurrentIndex();
                (void)m_engine->IsUndoEnabled();
                (void)m_engine->IsRedoEnabled();
                (void)m_engine->GetMask(CURRENT);
                m_round.sizes.Add(m_engine->GetVideoInfo(CURRENT));
            });
            break;
        }
    }

    Round& m_round;
    Random m_in;
    int m_lane = -1;
    SP<IDaxen> m_engine;
};

void Round::Open()
{
    std::filesystem::create_directories(m_dir / "temp");
    SP<IDaxen> engine = IDaxen::Create(initializer);
    engine->GetEventHandlerRegistrator().RegisterCoreEventHandler(&m_handlers);
    engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&m_handlers);
    sizes.Add(engine->GetVideoInfo(CURRENT));
    const std::lock_guard<std::mutex> lock(m_engineMutex);
    m_engine = engine;
}

void Round::WaitForCalls()
{
    while (calls.load() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Lets the host's reference go. With fromHandler, handlers may still be calling back, so the
// last reference may be theirs, on whichever thread they run.
// Open once the engine released before has let its session go. A handler that held the last
// reference on an engine thread released it there, where the engine may not end itself: its
// teardown runs after that delivery, on a thread of its own, and holds the session till then.
void Round::OpenAgain()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        try {
            Open();
            return;
        } catch (const Daxen::DaxenException& refused) {
            if (!m_handlerRelease || refused.GetErrorCode() != Daxen::DAXEN_ERROR_OPEN ||
                std::chrono::steady_clock::now() > deadline)
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Round::Release(bool fromHandler)
{
    SP<IDaxen> engine;
    {
        const std::lock_guard<std::mutex> lock(m_engineMutex);
        engine.swap(m_engine);
    }
    if (!fromHandler) {
        engine->GetEventHandlerRegistrator().UnregisterCoreEventHandler(&m_handlers);
        engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&m_handlers);
    }
    engine = nullptr;
    callbacks.store(false);
    WaitForCalls();
}

void Round::Run()
{
    const LaneHold lane("main thread");
    g_lanes.Busy(lane.Index(), "IDaxen::Create");
    Open();
    g_lanes.Idle(lane.Index());
    running.store(true);
    callbacks.store(true);
    std::vector<std::thread> threads;
    for (int i = 0; i < options.threads; ++i)
        threads.emplace_back([this, i] { Editor(*this, i + 1).Run(); });
    Viewer viewer(*this);
    std::thread render([&viewer] { viewer.Run(); });
    for (std::thread& thread : threads)
        thread.join();
    running.store(false);
    render.join();
    g_lanes.Busy(lane.Index(), "the end of the round");
    SaveAndResume();
    g_lanes.Idle(lane.Index());
}

// The session saved at the end resumes at its saved step. The host's transaction holds the
// history still meanwhile: an application or the painter worker commits only after it.
void Round::SaveAndResume()
{
    callbacks.store(false);
    WaitForCalls();
    SP<IDaxen> engine = Engine();
    Position saved;
    int failures = 0;
    Guard(*this, -1, "main", "TransactionStart, SaveSession, TransactionCommit", [&] {
        engine->GetTransactionManager().TransactionStart();
        saved = Where(*engine);
        const int before = m_handlers.Saves();
        engine->GetIOEngine().SaveSession();
        failures = m_handlers.Saves() - before;
        engine->GetTransactionManager().TransactionCommit();
    });
    engine = nullptr;
    if (m_handlerRelease) {
        // Whatever runs still may call back while the host lets go.
        callbacks.store(true);
        const SP<IDaxen> last = Engine();
        EffectsSettings request;
        Random in(seed + 0x300);
        request = MakeEffects(in);
        request.synchronous = false;
        Guard(*this, -1, "main", "ApplyEffect detached, then the release",
              [&] { last->ApplyEffect(request, {}); });
    }
    g_trace.Add("main", m_handlerRelease ? "release, handlers calling back" : "release");
    Release(m_handlerRelease);
    if (failures != 0)
        return;
    g_trace.Add("main", "resume");
    OpenAgain();
    const Position resumed = Where(*Engine());
    if (!(resumed == saved))
        Finding("the session saved at " + saved.Text() + " resumed at " + resumed.Text());
    Release(false);
}

std::filesystem::path ScratchDir()
{
    return std::filesystem::temp_directory_path() /
           ("daxen_concurrent_host_" + std::to_string(getpid()));
}

void RemoveAll(const std::filesystem::path& dir)
{
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

std::string ReplayLine(const Options& options, std::uint64_t seed, const char* program)
{
    std::string line = std::string(program) + " --seed " + Hex(seed) + " --rounds 1 --threads " +
                       std::to_string(options.threads) + " --commands " +
                       std::to_string(options.commands);
    if (!options.leftOut.empty()) {
        line += " --leave-out ";
        bool first = true;
        for (const std::string& kind : options.leftOut) {
            line += (first ? "" : ",") + kind;
            first = false;
        }
    }
    return line;
}

void Usage(FILE* out)
{
    std::fprintf(out, "usage: daxen_concurrent_host [--seed N] [--seconds S] [--rounds R] "
                      "[--threads T]\n"
                      "                             [--commands C] [--hang-seconds H] [--trace]\n"
                      "                             [--leave-out KIND,...]\n"
                      "kinds of work --leave-out takes away (\"known\" is all of them):\n");
    for (const LeaveOutKind& kind : LEAVE_OUT_KINDS)
        std::fprintf(out, "  %-22s %s\n", kind.name, kind.what);
}

bool ParseLeaveOut(const std::string& list, std::set<std::string>& leftOut)
{
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        if (item.empty())
            continue;
        if (item == "known") {
            for (const LeaveOutKind& kind : LEAVE_OUT_KINDS)
                leftOut.insert(kind.name);
            continue;
        }
        const bool named = std::any_of(std::begin(LEAVE_OUT_KINDS), std::end(LEAVE_OUT_KINDS),
                                       [&](const LeaveOutKind& kind) { return item == kind.name; });
        if (!named) {
            std::fprintf(stderr, "no kind of work is called \"%s\"\n", item.c_str());
            return false;
        }
        leftOut.insert(item);
    }
    return true;
}

bool Parse(int argc, char** argv, Options& options)
{
    options.seed =
        Mix(std::uint64_t(Clock::now().time_since_epoch().count()) ^ std::uint64_t(getpid()));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const char* value = hasValue ? argv[i + 1] : "";
        if (arg == "--trace") {
            options.trace = true;
            continue;
        }
        if (arg == "--help") {
            Usage(stdout);
            std::exit(0);
        }
        if (!hasValue) {
            Usage(stderr);
            return false;
        }
        ++i;
        if (arg == "--seed")
            options.seed = std::strtoull(value, nullptr, 0);
        else if (arg == "--seconds")
            options.seconds = std::strtod(value, nullptr);
        else if (arg == "--rounds")
            options.rounds = std::atoi(value);
        else if (arg == "--threads")
            options.threads = std::max(1, std::atoi(value));
        else if (arg == "--commands")
            options.commands = std::max(1, std::atoi(value));
        else if (arg == "--hang-seconds")
            options.hangSeconds = std::max(1, std::atoi(value));
        else if (arg == "--leave-out") {
            if (!ParseLeaveOut(value, options.leftOut))
                return false;
        } else {
            Usage(stderr);
            return false;
        }
    }
    return true;
}

} // namespace

#ifdef DAXEN_STRESS_SANITIZED
// The undefined-behaviour checker ends the process with an abort, so that the trace follows its
// report as it follows the others.
extern "C" const char* __ubsan_default_options()
{
    return "abort_on_error=1";
}
#endif

int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, options))
        return 2;
    FLAGS_minloglevel = options.trace ? 0 : 3;
    FLAGS_logtostderr = true;
#ifdef DAXEN_STRESS_SANITIZED
    // The sanitizers handle the faults themselves and report before they end the process.
    __sanitizer_set_death_callback(&OnDeath);
    std::signal(SIGABRT, &OnSignal);
#else
    for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, &OnSignal);
#endif

    const std::filesystem::path scratch = ScratchDir();
    const Clock::time_point end =
        Clock::now() + std::chrono::milliseconds(std::int64_t(options.seconds * 1000));
    std::uint64_t commands = 0;
    std::uint64_t callbacks = 0;
    int rounds = 0;
    {
        const Watchdog watchdog(options.hangSeconds);
        for (; options.rounds > 0 ? rounds < options.rounds : Clock::now() < end; ++rounds) {
            const std::uint64_t seed = rounds == 0 ? options.seed : Mix(options.seed + rounds);
            g_replay = ReplayLine(options, seed, argv[0]);
            std::fprintf(stderr, "round %d: seed %s\n", rounds + 1, Hex(seed).c_str());
            g_trace.Start(options.trace);
            RemoveAll(scratch);
            std::filesystem::create_directories(scratch);
            Round round(options, seed, scratch);
            round.Run();
            commands += round.commandsRun.load();
            callbacks += round.callbacksMade.load();
        }
    }
    RemoveAll(scratch);
    std::printf("%d rounds, %llu host commands, %llu handler callbacks, no finding\n", rounds,
                static_cast<unsigned long long>(commands),
                static_cast<unsigned long long>(callbacks));
    return 0;
}

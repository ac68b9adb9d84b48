// What a long editing session costs, through the engine's public interfaces (median of 5, both
// figures printed side by side):
// - each command with a history of 1,000 steps and 1,500 shapes against the same command with
//   10 steps and 10 shapes (target <= 1.5): a no-op application through IDaxen::ApplyEffect,
//   undo, redo, a brush stroke committed, one shape added, GetVideo. Each command is undone (or
//   redone) outside the timing, so both histories keep their length; an added shape stays as a
//   hidden item after its undo, in both histories alike.
// - the resident memory an engine adds over 1,000 rounds of those commands against the bytes
//   it then holds: its heap in use (records, small frames) and its frame planes in pages of
//   their own (target <= 1.5); and what stays resident once the engine is released.
// - SaveSession and the resume of a session of 100 and of 1,000 steps against writing and
//   reading the same session directly: the tree with its undo section, its text form and a
//   plain file write, and the text parsed and read back into a session record (target <= 1.2),
//   with the size of the session text. A quarter turn every 10th step moves every shape, so the
//   shape histories hold one state a shape a turn: the text grows with the square of the
//   history, as its stored form does.
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LineInfo.h"
#include "Applications/Daxen/CoreUtil/CustomFrameSetter.h"
#include "Applications/Daxen/CoreUtil/SessionFile.h"
#include "Applications/Daxen/CoreUtil/SessionTree.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Core/PhysicalMemory.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

const char* const PRODUCT = "bench product";
const char* const VERSION = "1.0";
constexpr int WIDTH = 256;
constexpr int HEIGHT = 192;

const std::filesystem::path& WorkDir()
{
    return DaxenBench::WorkDir("daxen-long-history-bench");
}

// The application whose effect does nothing: the engine's own cost of a step.
const std::string& NOOP_EFFECT()
{
    return Proc::SettingsEffectSepia::CLASS_ID;
}

class NoopEffect : public Proc::IOneInputEffectVideo, public RefCountImpl {
public:
    void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
    const Proc::Settings& GetSettings() const override { return *m_settings; }
    void SetProgressController(const SP<Core::IProgressController>&) override {}
    Core::Property GetStatistics() const override { return {}; }
    void Process(SP<Proc::IDataVideo>&) override {}

private:
    std::unique_ptr<Proc::Settings> m_settings;
};

void RegisterNoop()
{
    static const Proc::ScopedEffectRegistration noop = Proc::ScopedEffectRegistration::One(
        NOOP_EFFECT(), Proc::ImplNames::DEFAULT,
        [](const Proc::EffectArgument&) { return MakeSP<NoopEffect>(); });
}

EffectsSettings NoopRequest()
{
    EffectsSettings request;
    request.effects.push_back(IEffectSettings::CreateEffectSettings(NOOP_EFFECT()));
    return request;
}

EffectsSettings QuarterTurn()
{
    const SP<IEffectSettings> effect =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectTranspose::CLASS_ID);
    Proc::SettingsEffectTranspose turn;
    turn.SetQuarterTurns(1);
    effect->SetEffectSettings(turn);
    EffectsSettings request;
    request.effects.push_back(effect);
    return request;
}

// An engine whose frame files are named from one counter for the whole program, so that a
// resumed engine never reuses a name its session holds.
IDaxen::Initializer MakeInitializer(const std::string& sessionId)
{
    static auto counter = std::make_shared<int>(0);
    IDaxen::Initializer initializer;
    initializer.productId = PRODUCT;
    initializer.versionNumber = VERSION;
    initializer.sessionId = sessionId;
    initializer.tempDir = ioPath(WorkDir().string() + "/");
    initializer.frameNameGenerator = [sessionId] {
        return sessionId + "-" + std::to_string(++*counter) + ".raw";
    };
    return initializer;
}

SP<Proc::IDataVideo> Picture()
{
    std::uint32_t seed = 11;
    return DaxenBench::GradientFrame(PIX_FMT_BGR24, WIDTH, HEIGHT, 4, 0, seed);
}

SP<IDaxen> NewEngine(const std::string& sessionId)
{
    IDaxen::Initializer initializer = MakeInitializer(sessionId);
    initializer.frame = Picture();
    return IDaxen::Create(initializer);
}

// A selection-brush stroke of four moves from (x, y), committed as one mask change.
void Stroke(IDaxen& engine, int x, int y)
{
    SettingsBrush brush;
    brush.size = 9;
    engine.SetBrush(brush);
    engine.PaintInit(MakeSP<SettingsPainterSelBrush>(), nullptr);
    engine.PaintStart(x, y);
    for (int i = 1; i <= 4; ++i)
        engine.Paint(x + 4 * i, y + 2 * i);
    engine.PaintStop(IDaxenDrawerPainter::MAX_POS, IDaxenDrawerPainter::MAX_POS, false);
}

void AddLine(IDaxen& engine, int n)
{
    const SP<ShapeInfoBase> line = LineInfo::Create(IToolsId::SHAPE_LINE);
    line->Position().SetX(double(n % 97) / 97.0);
    line->Position().SetY(double(n % 89) / 89.0);
    engine.SetShape(ShapeInfo(*line), nullptr);
}

// Step n of a built history (1 up to steps - 1): its share of the shapes, then a no-op
// application, or a quarter turn every turnEvery-th step when turnEvery is not 0, and a stroke on
// every fourth step. The last change of a history is so an application (steps - 1 is odd).
void BuildStep(IDaxen& engine, int n, int steps, int shapes, int turnEvery)
{
    const int before = int(std::int64_t(shapes) * (n - 1) / (steps - 1));
    const int after = int(std::int64_t(shapes) * n / (steps - 1));
    for (int s = before; s < after; ++s)
        AddLine(engine, s);
    engine.ApplyEffect(turnEvery != 0 && n % turnEvery == 0 ? QuarterTurn() : NoopRequest(), {});
    if (n % 4 == 0)
        Stroke(engine, 10 + (n * 7) % 150, 10 + (n * 13) % 120);
}

SP<IDaxen> BuildHistory(const std::string& sessionId, int steps, int shapes, int turnEvery)
{
    RegisterNoop();
    SP<IDaxen> engine = NewEngine(sessionId);
    for (int n = 1; n < steps; ++n)
        BuildStep(engine.operator*(), n, steps, shapes, turnEvery);
    if (engine->GetCurrentIndex() + 1 != unsigned(steps) ||
        engine->GetShapeItemCount(ShapeType::ALL) != unsigned(shapes))
        throw std::runtime_error("the history was not built as asked");
    return engine;
}

// One engine for each (steps, shapes), built once and shared by every command benchmark.
IDaxen& History(const benchmark::State& state)
{
    static std::map<std::pair<int, int>, SP<IDaxen>> histories;
    const std::pair<int, int> key(int(state.range(0)), int(state.range(1)));
    SP<IDaxen>& engine = histories[key];
    if (!engine)
        engine = BuildHistory("commands-" + std::to_string(key.first), key.first, key.second, 0);
    return *engine;
}

void BM_Apply(benchmark::State& state)
{
    IDaxen& engine = History(state);
    const EffectsSettings request = NoopRequest();
    const unsigned current = engine.GetCurrentIndex();
    for (auto _ : state) {
        engine.ApplyEffect(request, {});
        state.PauseTiming();
        if (engine.GetCurrentIndex() != current + 1)
            throw std::runtime_error("the application made no step");
        engine.Undo();
        state.ResumeTiming();
    }
}

void BM_Undo(benchmark::State& state)
{
    IDaxen& engine = History(state);
    for (auto _ : state) {
        engine.Undo();
        state.PauseTiming();
        engine.Redo();
        state.ResumeTiming();
    }
}

void BM_Redo(benchmark::State& state)
{
    IDaxen& engine = History(state);
    for (auto _ : state) {
        state.PauseTiming();
        engine.Undo();
        state.ResumeTiming();
        engine.Redo();
    }
}

void BM_Stroke(benchmark::State& state)
{
    IDaxen& engine = History(state);
    const unsigned maskIndex = engine.GetCurrentMaskIndex();
    for (auto _ : state) {
        Stroke(engine, 180, 150);
        state.PauseTiming();
        if (engine.GetCurrentMaskIndex() == maskIndex)
            throw std::runtime_error("the stroke committed nothing");
        engine.Undo();
        state.ResumeTiming();
    }
}

void BM_AddShape(benchmark::State& state)
{
    IDaxen& engine = History(state);
    int n = 0;
    for (auto _ : state) {
        AddLine(engine, ++n);
        state.PauseTiming();
        engine.Undo();
        state.ResumeTiming();
    }
}

void BM_GetVideo(benchmark::State& state)
{
    IDaxen& engine = History(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.GetVideo().get());
}

// --- Memory over 1,000 rounds ---

// What the process holds: the heap in use, and the frame planes in pages of their own.
std::uint64_t HeldBytes()
{
    const struct mallinfo2 info = ::mallinfo2();
    return std::uint64_t(info.uordblks) + std::uint64_t(info.hblkhd) +
           Proc::DataVideoFF::MappedBytes();
}

std::uint64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    std::uint64_t resident = 0;
    statm >> pages >> resident;
    return resident * std::uint64_t(::sysconf(_SC_PAGESIZE));
}

struct MemoryFigures {
    double residentAdded = 0;
    double held = 0;
    double framesInMemory = 0;
    double residentLeft = 0;
    double heldLeft = 0;
};
MemoryFigures g_memory;

// 1,000 rounds of the commands above on a new engine: an application, undone and redone every
// fifth round, a stroke, a shape, a render.
void BM_MemoryOverRounds(benchmark::State& state)
{
    RegisterNoop();
    const EffectsSettings request = NoopRequest();
    for (auto _ : state) {
        // What the benchmarks before this one freed goes back first, so that only this
        // engine's figures count.
        Core::ReturnFreedMemory();
        const std::uint64_t residentBefore = ResidentBytes();
        const std::uint64_t heldBefore = HeldBytes();
        SP<IDaxen> engine = NewEngine("memory");
        for (int round = 1; round <= 1000; ++round) {
            engine->ApplyEffect(request, {});
            if (round % 5 == 0) {
                engine->Undo();
                engine->Redo();
            }
            Stroke(*engine, 10 + (round * 7) % 150, 10 + (round * 13) % 120);
            AddLine(*engine, round);
            benchmark::DoNotOptimize(engine->GetVideo().get());
        }
        g_memory.residentAdded = double(ResidentBytes()) - double(residentBefore);
        g_memory.held = double(HeldBytes()) - double(heldBefore);
        g_memory.framesInMemory = double(engine->GetCoreSize());
        engine = nullptr;
        g_memory.residentLeft = double(ResidentBytes()) - double(residentBefore);
        g_memory.heldLeft = double(HeldBytes()) - double(heldBefore);
    }
    const double mb = 1024.0 * 1024.0;
    state.counters["resident_added_MB"] = g_memory.residentAdded / mb;
    state.counters["held_MB"] = g_memory.held / mb;
    state.counters["frames_MB"] = g_memory.framesInMemory / mb;
    state.counters["resident_left_MB"] = g_memory.residentLeft / mb;
    state.counters["held_left_MB"] = g_memory.heldLeft / mb;
}

// --- Sessions of 100 and 1,000 steps ---

struct SessionFixture {
    std::string sessionId;
    SP<IDaxen> engine;
    ioPath sessionFile;

    explicit SessionFixture(int steps)
        : sessionId("session-" + std::to_string(steps)),
          engine(BuildHistory(sessionId, steps, steps * 3 / 2, 10))
    {
        engine->GetIOEngine().SaveSession();
        sessionFile = ioPath(WorkDir().string() + "/" + sessionId + ".json");
        if (!sessionFile.exists())
            throw std::runtime_error("the engine wrote no session file");
    }
};

SessionFixture& Session(const benchmark::State& state)
{
    static std::map<int, std::unique_ptr<SessionFixture>> sessions;
    std::unique_ptr<SessionFixture>& session = sessions[int(state.range(0))];
    if (!session)
        session = std::make_unique<SessionFixture>(int(state.range(0)));
    return *session;
}

// The records the engine writes its session from, read back once from its file.
struct DirectSource {
    const std::string productId = PRODUCT;
    const std::string versionNumber = VERSION;
    const std::function<std::string()> frameNames;
    const SettingsSave saveSettings;
    CoreUtil::SessionContent content;
    std::unique_ptr<CoreUtil::CustomFrameSetter> customFrameSetter;
    SP<const ISettingsPainter> painterSettings;

    explicit DirectSource(const SessionFixture& session)
        : frameNames(MakeInitializer(session.sessionId + "-direct").frameNameGenerator),
          content(
              CoreUtil::ReadSessionTree(CoreUtil::ReadPropertyFile(session.sessionFile),
                                        {productId, versionNumber, ioPath(WorkDir().string() + "/"),
                                         frameNames, ErrorCallback(), saveSettings})),
          customFrameSetter(std::make_unique<CoreUtil::CustomFrameSetter>(content.undo)),
          painterSettings(content.painterSettings)
    {
    }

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
                                             *customFrameSetter,
                                             content.uiSettings};
        return Core::PropertySerializer::ToText(CoreUtil::WriteSessionTree(source), true);
    }
};

DirectSource& Direct(const benchmark::State& state)
{
    static std::map<int, std::unique_ptr<DirectSource>> sources;
    std::unique_ptr<DirectSource>& source = sources[int(state.range(0))];
    if (!source)
        source = std::make_unique<DirectSource>(Session(state));
    return *source;
}

std::map<int, std::uint64_t> g_sessionBytes;

void BM_SaveSession(benchmark::State& state)
{
    SessionFixture& session = Session(state);
    IDaxenIO& io = session.engine->GetIOEngine();
    for (auto _ : state)
        io.SaveSession();
    g_sessionBytes[int(state.range(0))] = std::filesystem::file_size(session.sessionFile.path());
}

void BM_WriteSessionDirect(benchmark::State& state)
{
    const DirectSource& direct = Direct(state);
    const ioPath file(WorkDir().string() + "/direct-" + std::to_string(state.range(0)) + ".json");
    for (auto _ : state) {
        const std::string text = direct.Text();
        const SP<Core::IDataOutput> output = Core::DataOutputFile::Create(file);
        output->Write(text.data(), text.size());
        output->Flush();
    }
}

// The same text written as the engine replaces its session file (a new file beside it, checked,
// flushed to the disk and renamed over the old one): what of the engine's figure is that.
void BM_WriteSessionDirectReplacing(benchmark::State& state)
{
    const DirectSource& direct = Direct(state);
    const ioPath file(WorkDir().string() + "/replaced-" + std::to_string(state.range(0)) + ".json");
    for (auto _ : state)
        CoreUtil::WriteFileReplacing(file, direct.Text());
}

void BM_ResumeSession(benchmark::State& state)
{
    const SessionFixture& session = Session(state);
    IDaxen::Initializer initializer = MakeInitializer(session.sessionId);
    initializer.tempDir = DaxenBench::CopyOfSessionDir(initializer.tempDir);
    const unsigned steps = session.engine->GetCurrentIndex();
    for (auto _ : state) {
        SP<IDaxen> engine = IDaxen::Create(initializer);
        state.PauseTiming();
        if (engine->GetCurrentIndex() != steps)
            throw std::runtime_error("the engine did not resume the session");
        engine = nullptr;
        state.ResumeTiming();
    }
}

void BM_ReadSessionDirect(benchmark::State& state)
{
    const SessionFixture& session = Session(state);
    const std::string productId = PRODUCT;
    const std::string versionNumber = VERSION;
    const std::function<std::string()> frameNames =
        MakeInitializer(session.sessionId + "-read").frameNameGenerator;
    const SettingsSave saveSettings;
    for (auto _ : state) {
        CoreUtil::SessionContent content =
            CoreUtil::ReadSessionTree(CoreUtil::ReadPropertyFile(session.sessionFile),
                                      {productId, versionNumber, ioPath(WorkDir().string() + "/"),
                                       frameNames, ErrorCallback(), saveSettings});
        benchmark::DoNotOptimize(content.undo.get());
        state.PauseTiming();
        content = CoreUtil::SessionContent();
        // As a released engine does: each resume then starts from pages handed back, as this
        // read does.
        Core::ReturnFreedMemory();
        state.ResumeTiming();
    }
}

const char* const COMMANDS[] = {"BM_Apply",  "BM_Undo",     "BM_Redo",
                                "BM_Stroke", "BM_AddShape", "BM_GetVideo"};

} // namespace

#define DAXEN_COMMAND(name)                                                                        \
    DAXEN_MEDIAN_OF_5(name)                                                                        \
        ->Args({10, 10})                                                                           \
        ->Args({1000, 1500})                                                                       \
        ->Iterations(200)                                                                          \
        ->Unit(benchmark::kMicrosecond)                                                            \
        ->UseRealTime()
DAXEN_COMMAND(BM_Apply);
DAXEN_COMMAND(BM_Undo);
DAXEN_COMMAND(BM_Redo);
DAXEN_COMMAND(BM_Stroke);
DAXEN_COMMAND(BM_AddShape);
DAXEN_COMMAND(BM_GetVideo);
BENCHMARK(BM_MemoryOverRounds)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
DAXEN_MEDIAN_OF_5_MS(BM_SaveSession)->Arg(100)->Arg(1000);
DAXEN_MEDIAN_OF_5_MS(BM_WriteSessionDirect)->Arg(100)->Arg(1000);
DAXEN_MEDIAN_OF_5_MS(BM_WriteSessionDirectReplacing)->Arg(100)->Arg(1000);
DAXEN_MEDIAN_OF_5_MS(BM_ResumeSession)->Arg(100)->Arg(1000);
DAXEN_MEDIAN_OF_5_MS(BM_ReadSessionDirect)->Arg(100)->Arg(1000);

int main(int argc, char** argv)
{
    FLAGS_minloglevel = 2;
    return DaxenBench::RunInterleavedAndReport(
        argc, argv, [](const DaxenBench::RatioReporter& reporter) {
            for (const char* command : COMMANDS)
                reporter.PrintRatio(std::cout, std::string(command) + "/1000/1500",
                                    std::string(command) + "/10/10", " (target <= 1.5)");
            if (g_memory.held > 0) {
                const double mb = 1024.0 * 1024.0;
                std::cout << "BM_MemoryOverRounds resident added " << g_memory.residentAdded / mb
                          << " MB, held by the engine " << g_memory.held / mb
                          << " MB (of which frames in memory " << g_memory.framesInMemory / mb
                          << " MB), ratio " << g_memory.residentAdded / g_memory.held
                          << " (target <= 1.5); resident left after release "
                          << g_memory.residentLeft / mb << " MB (held " << g_memory.heldLeft / mb
                          << " MB)\n";
            }
            for (const int steps : {100, 1000}) {
                const std::string arg = "/" + std::to_string(steps);
                const auto bytes = g_sessionBytes.find(steps);
                reporter.PrintRatio(
                    std::cout, "BM_SaveSession" + arg, "BM_WriteSessionDirect" + arg,
                    " (a plain write, neither flushed to the disk nor replacing); session text " +
                        std::to_string(bytes == g_sessionBytes.end() ? 0 : bytes->second) +
                        " bytes");
                reporter.PrintRatio(std::cout, "BM_SaveSession" + arg,
                                    "BM_WriteSessionDirectReplacing" + arg,
                                    " (target <= 1.2: the same write replacing the file whole, "
                                    "as a session must be)");
                reporter.PrintRatio(std::cout, "BM_ResumeSession" + arg,
                                    "BM_ReadSessionDirect" + arg, " (target <= 1.2)");
            }
        });
}

// What keeping a session's frame files whole costs SaveSession, in the same run (median of 5):
// - SaveSession of a 200-step history (every fourth step with a mask) whose frames are all on the
//   disk already and all kept: the check that every frame the session names is there, the frames
//   kept until the new session has taken its place, and the cleaning after it.
// - The check and the cleaning alone, made by the same frame-file keeper over the same directory
//   and names, so that SaveSession without them is the first figure less the second; the target
//   is SaveSession at most 1.1 times that.
// - The file-system calls of the check and the cleaning per save: one listing of the directory,
//   and no call for a frame that is kept.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Applications/Daxen/Undo/FrameFiles.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Proc/DataVideoFF.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

constexpr int STEPS = 200;
constexpr int SIDE = 256;

// The frame file names of the session file's history.
std::vector<std::string> NamedFrameFiles(const std::filesystem::path& sessionFile)
{
    std::ifstream in(sessionFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const Core::Property tree = Core::PropertySerializer::FromText(text.str());
    std::vector<std::string> names;
    const Core::Property* items = tree.Find("Undo")->Find("Frames")->Find("StorageItems");
    for (std::size_t i = 0; i < items->GetChildCount(); ++i) {
        const std::string name =
            items->GetChild(i).Find("StorageItem")->Find("fileName")->GetString();
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

// The engine holding the history, its session saved once so that every frame has its file.
struct SessionFixture {
    const std::filesystem::path dir = DaxenBench::WorkDir("daxen-session-files-bench");
    SP<IDaxen> engine;
    std::vector<std::string> names;

    SessionFixture()
    {
        IDaxen::Initializer initializer;
        initializer.productId = "bench product";
        initializer.versionNumber = "1.0";
        initializer.sessionId = "bench";
        initializer.tempDir = ioPath(dir.string() + "/");
        auto counter = std::make_shared<int>(0);
        initializer.frameNameGenerator = [counter] {
            return "f" + std::to_string(++*counter) + ".raw";
        };
        initializer.frame = DaxenBench::PlainPicture(SIDE, 0);
        engine = IDaxen::Create(initializer);
        for (int i = 1; i < STEPS; ++i) {
            if (i % 4 == 0) {
                const auto [mask, info] = DaxenBench::SquareSelection(SIDE, i % 64);
                engine->Add(SettingsCore(), DaxenBench::PlainPicture(SIDE, std::uint8_t(i)), mask,
                            info);
            } else {
                engine->Add(SettingsCore(), DaxenBench::PlainPicture(SIDE, std::uint8_t(i)),
                            nullptr, MaskInfo());
            }
        }
        engine->GetIOEngine().SaveSession();
        names = NamedFrameFiles(dir / "bench.json");
        if (names.size() < std::size_t(STEPS))
            throw std::runtime_error("the session names too few frame files");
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

FrameFiles::Counts g_perSave;
std::size_t g_keptFrames = 0;

// What SaveSession adds for its frame files, over the same directory and names: the check that
// every named file is there (one listing), the names kept while the session is written, and the
// cleaning after it, with every file kept.
void BM_CheckAndCleaning(benchmark::State& state)
{
    const SessionFixture& session = Session();
    FrameFiles files{ioPath(session.dir.string())};
    files.KeepStored(session.names);
    files.Attach(FrameFilesRecord{ioPath((session.dir / "copy.frames").string()),
                                  {"copy.json.partial-", "copy.frames.partial-"}});
    const std::set<std::string> live(session.names.begin(), session.names.end());
    const FrameFiles::Counts before = files.GetCounts();
    std::uint64_t saves = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(files.Missing(session.names).size());
        files.BeginSession(session.names);
        files.CommitSession(live);
        ++saves;
    }
    const FrameFiles::Counts after = files.GetCounts();
    g_perSave.listings = (after.listings - before.listings) / saves;
    g_perSave.removals = (after.removals - before.removals) / saves;
    g_perSave.recordWrites = (after.recordWrites - before.recordWrites) / saves;
    g_keptFrames = session.names.size();
}

} // namespace

DAXEN_MEDIAN_OF_5_MS(BM_SaveSession);
DAXEN_MEDIAN_OF_5_MS(BM_CheckAndCleaning);

int main(int argc, char** argv)
{
    FLAGS_minloglevel = 2;
    return DaxenBench::RunInterleavedAndReport(
        argc, argv, [](const DaxenBench::RatioReporter& reporter) {
            const auto pair = reporter.Pair("BM_SaveSession", "BM_CheckAndCleaning");
            if (!pair)
                return;
            const double withCleaning = pair->first.time;
            const double cleaning = pair->second.time;
            std::cout << "BM_SaveSession " << withCleaning << " " << pair->first.unit
                      << " with the check and the cleaning, " << withCleaning - cleaning << " "
                      << pair->first.unit << " without them (BM_CheckAndCleaning " << cleaning
                      << " " << pair->second.unit << "), ratio "
                      << withCleaning / (withCleaning - cleaning) << " (target <= 1.1)\n";
            std::cout << "File-system calls of the check and the cleaning per save with "
                      << g_keptFrames << " frames kept: " << g_perSave.listings << " listing, "
                      << g_perSave.removals << " removals, " << g_perSave.recordWrites
                      << " record writes\n";
        });
}

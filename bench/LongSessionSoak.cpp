// A long editing session driven as a photo editor drives the engine, to watch its pace, its
// memory and its session file as the history grows. Each round: an application (blur,
// grayscale, a quarter turn, a flip), sometimes undone and redone; a stroke of the selection
// brush, the lasso or the wand; one annotation shape most rounds; a render. SaveSession every
// 10th round, release and resume every 50th. Every 100 rounds one line: rounds a second, steps,
// shapes, resident memory, session file size, the slowest quarter turn of those rounds and the
// last SaveSession and resume.
//
// Not a benchmark: a driver to profile (heaptrack, perf, callgrind). Arguments: rounds (default
// 1000), picture width and height (default 640 x 480), seed (default 1).
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/LineInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Platform/Proc/EffectSettings/All.h"

#include "bench/BenchSupport.h"

#include <glog/logging.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Bytes of the heap in use (every arena).
std::uint64_t HeapBytes()
{
    // Small blocks are in uordblks and blocks that malloc mapped on their own are in hblkhd, so
    // large buffers such as whole frames would be missed without the second term.
    const struct mallinfo2 info = ::mallinfo2();
    return std::uint64_t(info.uordblks) + std::uint64_t(info.hblkhd);
}

// The first two fields of statm are the total and the resident size, both in pages, hence the
// multiplication by the page size. If the file can't be opened, both stay 0 and so does the
// result.
std::uint64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    std::uint64_t resident = 0;
    statm >> pages >> resident;
    return resident * std::uint64_t(::sysconf(_SC_PAGESIZE));
}

EffectsSettings Request(const SP<IEffectSettings>& effect)
{
    EffectsSettings request;
    request.effects.push_back(effect);
    return request;
}

// Picks one of four effects with equal chance. The flag is cleared on entry and set only for the
// turn, as main times that application alone. Blur and grayscale draw a second number and the
// other two don't, so one more draw here shifts all later choices of the same seed.
EffectsSettings RandomApplication(std::mt19937& random, bool& quarterTurn)
{
    quarterTurn = false;
    switch (random() % 4) {
    case 0: {
        const SP<IEffectSettings> effect =
            IEffectSettings::CreateEffectSettings(Proc::SettingsEffectBlur::CLASS_ID);
        Proc::SettingsEffectBlur blur;
        // One to three iterations.
        blur.SetIterations(int(1 + random() % 3));
        effect->SetEffectSettings(blur);
        return Request(effect);
    }
    case 1: {
        const SP<IEffectSettings> effect =
            IEffectSettings::CreateEffectSettings(Proc::SettingsEffectGrayscale::CLASS_ID);
        Proc::SettingsEffectGrayscale gray;
        gray.SetMethod(Proc::SettingsEffectGrayscale::Method(1 + random() % 2));
        effect->SetEffectSettings(gray);
        return Request(effect);
    }
    case 2: {
        quarterTurn = true;
        const SP<IEffectSettings> effect =
            IEffectSettings::CreateEffectSettings(Proc::SettingsEffectTranspose::CLASS_ID);
        Proc::SettingsEffectTranspose turn;
        turn.SetQuarterTurns(1);
        effect->SetEffectSettings(turn);
        return Request(effect);
    }
    default: {
        const SP<IEffectSettings> effect =
            IEffectSettings::CreateEffectSettings(Proc::SettingsEffectFlip::CLASS_ID);
        Proc::SettingsEffectFlip flip;
        flip.SetHorizontalFlip(true);
        effect->SetEffectSettings(flip);
        return Request(effect);
    }
    }
}

// Line, arrow or text with equal chance, placed at random. The item is built through its base
// class and wrapped in a ShapeInfo at the end.
ShapeInfo RandomShape(std::mt19937& random)
{
    SP<ShapeInfoBase> item;
    switch (random() % 3) {
    case 0:
        item = LineInfo::Create(IToolsId::SHAPE_LINE);
        break;
    case 1:
        item = ArrowInfo::Create(IToolsId::SHAPE_ARROW);
        break;
    default: {
        const SP<ShapeInfoBase> text = TextInfo::Create(IToolsId::NONE);
        // The cast to a reference throws std::bad_cast if the created object is no TextInfo,
        // rather than going on with a null pointer.
        dynamic_cast<TextInfo&>(*text).GetRenderingType().SetText("note " +
                                                                  std::to_string(random() % 1000));
        item = text;
        break;
    }
    }
    // Positions run from 0 to 0.999 in steps of a thousandth, whatever the picture size: a draw of
    // 4250 gives 0.25.
    item->Position().SetX(double(random() % 1000) / 1000.0);
    item->Position().SetY(double(random() % 1000) / 1000.0);
    return ShapeInfo(*item);
}

// Pixels below the brush index in [left, right) x [top, bottom) of the current mask, clipped
// to the picture; all of them when there is no mask.
int UnselectedIn(const IDaxen& engine, int left, int right, int top, int bottom, int width,
                 int height)
{
    // Callers pass boxes that may hang over the edge. For a wand at x0 = 2 with r = 10, left is -3
    // and becomes 0. A lasso begun in the last column asks for left = width, which leaves an empty
    // box and the answer 0.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    if (right <= left || bottom <= top)
        return 0;
    const SP<Proc::IDataVideo> mask = engine.GetMask(0xFFFFFFFF);
    if (!mask)
        return (right - left) * (bottom - top);
    // The cast to const selects the read-only view of the plane.
    const Proc::ConstPlaneView plane = static_cast<const Proc::IDataVideo&>(*mask).GetPlane(0);
    // Each comparison adds 0 or 1, and a pixel of exactly 90 counts as selected. Rows are the
    // pitch apart, which may exceed the width, and the offset is computed in 64 bits.
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += plane.GetData()[std::int64_t(y) * plane.GetPitch() + x] < 90;
    return count;
}

// Tallies of one tool. Every missed stroke is also an unchanged one, and every unchanged one is in
// strokes.
struct StrokeCounts {
    int strokes = 0;
    // Committed nothing.
    int unchanged = 0;
    // Committed nothing although the stroke reached unselected pixels (the middle of the
    // wand's brush, the inside of the lasso's closed outline).
    int missed = 0;
};

// One stroke of a random selection tool over the picture.
void RandomStroke(IDaxen& engine, std::mt19937& random, std::vector<StrokeCounts>& counts)
{
    // The picture as it is now: a quarter turn swaps its sides.
    const Conf::FrameInfo picture = engine.GetVideoInfo(engine.GetCurrentIndex());
    // Start points are drawn from these sides and not from main's arguments: after one turn a 640
    // x 480 picture is 480 x 640. Both must be above zero for the modulo below.
    const int width = picture.width;
    const int height = picture.height;
    static const char* const tools[] = {"typePaintSelBrush", "typePaintSelLasso",
                                        "typePaintSelWand"};
    // The same number indexes tools, counts and the names printed at the end of main, so the three
    // must keep one order.
    const int kind = int(random() % 3);
    SettingsBrush brush;
    brush.size = 8 + random() % 24;
    engine.SetBrush(brush);
    engine.PaintInit(ISettingsPainter::CreatePainterSettings(tools[kind]), nullptr);
    // Read after PaintInit, so that only what the stroke itself does can count as a commit.
    const unsigned maskBefore = engine.GetCurrentMaskIndex();
    const int x0 = int(random() % unsigned(width));
    const int y0 = int(random() % unsigned(height));
    // Sizes run from 8 to 31, so r runs from 4 to 15.
    const int r = int(brush.size / 2);
    const int side = 20 + int(random() % 60);
    // Counted before the stroke, as the stroke may change the mask. It stays 0 for the brush,
    // which therefore never adds to missed.
    int reached = 0;
    if (kind == 1)
        reached = UnselectedIn(engine, x0 + 1, x0 + side, y0 + 1, y0 + side, width, height);
    else if (kind == 2)
        reached = UnselectedIn(engine, x0 - r / 2, x0 + r / 2 + 1, y0 - r / 2, y0 + r / 2 + 1,
                               width, height);
    engine.PaintStart(x0, y0);
    // The brush moves through seven more points, up to 35 right and 21 down. The lasso goes round
    // a square back to its start. The wand gets no move, only start and stop. Points may lie
    // outside the picture.
    if (kind == 0) {
        for (int i = 1; i < 8; ++i)
            engine.Paint(x0 + i * 5, y0 + i * 3);
    } else if (kind == 1) {
        engine.Paint(x0 + side, y0);
        engine.Paint(x0 + side, y0 + side);
        engine.Paint(x0, y0 + side);
        engine.Paint(x0, y0);
    }
    const bool stopped =
        engine.PaintStop(IDaxenDrawerPainter::MAX_POS, IDaxenDrawerPainter::MAX_POS, false);
    StrokeCounts& count = counts[std::size_t(kind)];
    ++count.strokes;
    if (!stopped)
        std::printf("PaintStop of %s answered false\n", tools[kind]);
    // An unchanged mask index is the sign that nothing was committed.
    if (engine.GetCurrentMaskIndex() == maskBefore) {
        ++count.unchanged;
        if (reached > 0) {
            ++count.missed;
            std::printf("%s at (%d, %d) reached %d unselected pixels and committed nothing\n",
                        tools[kind], x0, y0, reached);
        }
    }
}

// The host's frame names stay fresh across the engines of the session, as a resumed engine
// still holds the files of the earlier ones.
SP<IDaxen> Engine(const std::filesystem::path& dir, const std::string& sessionId,
                  const SP<Proc::IDataVideo>& picture)
{
    // Static, so the count runs on when main builds the next engine: soak-1.raw, soak-2.raw and so
    // on, without starting again at 1.
    static int names = 0;
    IDaxen::Initializer initializer;
    initializer.productId = "soak product";
    initializer.versionNumber = "1.0";
    initializer.sessionId = sessionId;
    initializer.tempDir = ioPath(dir.string() + "/");
    initializer.frame = picture;
    // The session id is captured by value, as the generator may be called after this function has
    // returned.
    initializer.frameNameGenerator = [sessionId] {
        return sessionId + "-" + std::to_string(++names) + ".raw";
    };
    return IDaxen::Create(initializer);
}

} // namespace

int main(int argc, char** argv)
{
    // Setting the flag would override the environment variable, so it is set only when the
    // variable is absent. Level 2 leaves errors and worse.
    if (!std::getenv("GLOG_minloglevel"))
        FLAGS_minloglevel = 2;
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int width = argc > 2 ? std::atoi(argv[2]) : 640;
    const int height = argc > 3 ? std::atoi(argv[3]) : 480;
    std::mt19937 random(argc > 4 ? unsigned(std::atoi(argv[4])) : 1u);

    const std::filesystem::path& dir = DaxenBench::WorkDir("daxen-long-session");
    const std::string sessionId = "soak";
    // The picture has a fixed seed of its own, so the fourth argument varies the operations and
    // not the starting picture.
    std::uint32_t seed = 7;
    const SP<Proc::IDataVideo> picture =
        DaxenBench::GradientFrame(PIX_FMT_BGR24, width, height, 4, 0, seed);
    // Taken with the picture already built but before the first engine, so the start figure
    // includes the picture.
    const std::uint64_t residentAtStart = ResidentBytes();
    SP<IDaxen> engine = Engine(dir, sessionId, picture);
    const std::filesystem::path sessionFile = dir / (sessionId + ".json");

    std::vector<StrokeCounts> strokes(3);
    double slowestTurn = 0;
    double lastSave = 0;
    double lastResume = 0;
    Clock::time_point lap = Clock::now();
    std::printf("round rounds/s steps shapes residentMB heapMB sessionMB turn_s save_s resume_s\n");
    for (int round = 1; round <= rounds; ++round) {
        bool quarterTurn = false;
        const EffectsSettings request = RandomApplication(random, quarterTurn);
        // The clock starts after the request is built, so a turn's time is that of ApplyEffect
        // alone.
        const Clock::time_point applied = Clock::now();
        engine->ApplyEffect(request, {});
        if (quarterTurn)
            slowestTurn = std::max(slowestTurn, Seconds(applied));
        // One round in five is undone and half of those are redone, so about one in ten goes on
        // from the earlier step.
        if (random() % 5 == 0) {
            engine->Undo();
            if (random() % 2 == 0)
                engine->Redo();
        }
        RandomStroke(*engine, random, strokes);
        if (random() % 10 < 7)
            engine->SetShape(RandomShape(random), nullptr);
        benchmark::DoNotOptimize(engine->GetVideo().get());
        // Setting SOAK_NO_SAVE, even to an empty value, turns off both saving and resuming, and
        // save_s and resume_s then stay 0.
        const bool saves = !std::getenv("SOAK_NO_SAVE");
        if (saves && round % 10 == 0) {
            const Clock::time_point saving = Clock::now();
            engine->GetIOEngine().SaveSession();
            lastSave = Seconds(saving);
        }
        // As 50 is a multiple of 10, SaveSession has just run in this round. With another interval
        // the engine would be released with rounds done since the last save.
        if (saves && round % 50 == 0) {
            const unsigned before = engine->GetCurrentIndex();
            const unsigned shapesBefore = engine->GetShapeItemCount(ShapeType::ALL);
            // Released before the new engine is built, as a plain assignment would keep both alive
            // over the same session directory for a while. The release is also kept out of the
            // resume time.
            engine = nullptr;
            const Clock::time_point resuming = Clock::now();
            engine = Engine(dir, sessionId, picture);
            lastResume = Seconds(resuming);
            // A mismatch is only printed and the run goes on with the resumed engine.
            if (engine->GetCurrentIndex() != before ||
                engine->GetShapeItemCount(ShapeType::ALL) != shapesBefore)
                std::printf("round %d: resumed at step %u with %u shapes, left at step %u with "
                            "%u shapes\n",
                            round, engine->GetCurrentIndex(),
                            engine->GetShapeItemCount(ShapeType::ALL), before, shapesBefore);
        }
        if (round % 100 == 0) {
            const double mb = 1024.0 * 1024.0;
            const double sessionBytes = std::filesystem::exists(sessionFile)
                                            ? double(std::filesystem::file_size(sessionFile))
                                            : 0.0;
            // The lap spans 100 rounds, saves and resumes included: 8 seconds give 12.50 rounds a
            // second. The index counts from 0, so one is added for the number of steps.
            std::printf("%5d %8.2f %5u %6u %10.1f %6.1f %9.2f %6.3f %6.3f %8.3f\n", round,
                        100.0 / Seconds(lap), engine->GetCurrentIndex() + 1,
                        engine->GetShapeItemCount(ShapeType::ALL), double(ResidentBytes()) / mb,
                        double(HeapBytes()) / mb, sessionBytes / mb, slowestTurn, lastSave,
                        lastResume);
            // Output to a pipe or file is buffered in blocks, so without the flush the lines would
            // appear late.
            std::fflush(stdout);
            // Only the slowest turn and the lap start afresh, while the save and resume times
            // carry over until the next one.
            slowestTurn = 0;
            lap = Clock::now();
        }
    }
    // Released before the last figures, to show what remains without an engine. The picture is
    // still held by main and is part of them.
    engine = nullptr;
    std::printf("resident after release %.1f MB, heap %.1f MB (%.1f MB resident at start)\n",
                double(ResidentBytes()) / (1024.0 * 1024.0),
                double(HeapBytes()) / (1024.0 * 1024.0),
                double(residentAtStart) / (1024.0 * 1024.0));
    const char* const names[] = {"brush", "lasso", "wand"};
    for (std::size_t kind = 0; kind < strokes.size(); ++kind)
        std::printf("%s: %d strokes, %d committed nothing, %d of them over unselected pixels\n",
                    names[kind], strokes[kind].strokes, strokes[kind].unchanged,
                    strokes[kind].missed);
    return 0;
}

// The editing-state records under load: the deep copy of a ten-effect SettingsCore, a pass of
// EffectsSettings::operator== over 1,000 stored steps, and a 500-step session written to text and
// read back. Allocations are counted by a replaced global operator new. Targets: no allocation in
// a comparison pass; a copy allocates at most once per cloned object plus the buffers it owns.
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Proc/PixFmt.h"
#include "Platform/Quessa/SerializerProperty.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <malloc.h>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

// Counts calls that reach Allocate from the replaced operators. Relaxed order is enough here and
// below because the counters publish no other data between threads.
std::atomic<std::int64_t> g_allocations{0};
// Byte accounting runs only while a pass asks for its peak, so the timed loops pay one counter.
std::atomic<bool> g_trackBytes{false};
// Usable bytes allocated minus usable bytes freed since the last reset, counted while g_trackBytes
// is set. The session pass resets it and frees inside the window what it allocated there.
std::atomic<std::int64_t> g_liveBytes{0};
std::atomic<std::int64_t> g_peakBytes{0};

// The common end of both operator new forms. It keeps their contract: a non-null block or
// std::bad_alloc.
void* Allocate(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null without having failed, which the next check would take for
    // exhaustion, so an empty request asks for one byte.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    if (g_trackBytes.load(std::memory_order_relaxed)) {
        // fetch_add returns the value from before the addition, so the block's size is added again
        // to get the live total this call produced. The usable size is what Release can ask for
        // later, so both sides count the same figure without a header in the block.
        const auto live = g_liveBytes.fetch_add(std::int64_t(malloc_usable_size(block)),
                                                std::memory_order_relaxed) +
                          std::int64_t(malloc_usable_size(block));
        std::int64_t peak = g_peakBytes.load(std::memory_order_relaxed);
        // Raises the peak without a lock. A failed exchange reloads peak with the current value,
        // so the loop ends either when this total is stored or when another thread has already
        // stored one at least as high.
        while (live > peak &&
               !g_peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
        }
    }
    return block;
}

void Release(void* block)
{
    // The size has to be read before free, as the block may not be queried afterwards.
    if (block && g_trackBytes.load(std::memory_order_relaxed))
        g_liveBytes.fetch_sub(std::int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* block) noexcept
{
    Release(block);
}
void operator delete[](void* block) noexcept
{
    Release(block);
}
// The compiler may pick the sized forms, so they lead to the same Release. The size passed in is
// not needed, since malloc is asked for it.
void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Release(block);
}

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

constexpr int COMPARED_STEPS = 1000;
constexpr int SESSION_STEPS = 500;

// Read before and after a piece of code, the difference is what it allocated. The count covers the
// whole process, not one thread.
std::int64_t Allocations()
{
    return g_allocations.load(std::memory_order_relaxed);
}

// --- The effects of a step; variant makes steps differ from one another.

IEffectSettings::Ptr Blur(int variant)
{
    // With the deviation rising by 0.01 a variant, step 0 gets 1.5 and step 999 gets 11.49, so no
    // two steps of a run share a blur.
    Proc::SettingsEffectBlur blur;
    blur.SetDevX(1.5 + variant * 0.01);
    blur.SetDevY(2.5);
    blur.SetIterations(2);
    return BlurSettings::Create(blur);
}

IEffectSettings::Ptr Acid(int variant)
{
    Proc::SettingsEffectAcid acid;
    // The radius cycles through 3 to 9, so variants seven apart give equal settings. The steps
    // still differ through other effects, such as the blur.
    acid.SetRadius(3 + variant % 7);
    acid.SetSigma(0.75);
    return AcidSettings::Create(acid);
}

IEffectSettings::Ptr Crop(int variant)
{
    return CropSettings::Create(
        Proc::SettingsEffectCrop(2u * unsigned(variant % 50), 4u, 640u, 480u));
}

IEffectSettings::Ptr Resize(int variant)
{
    Proc::SettingsResizer resizer;
    resizer.SetWidth(1920u + unsigned(variant % 10));
    resizer.SetHeight(1080u);
    return ResizeSettings::Create(resizer);
}

IEffectSettings::Ptr Tile(int variant)
{
    const auto tile = MakeSP<TileSettings>(3, 3);
    int cell = 0;
    // The counter runs on across rows, so the blurs within a tile differ: Tile(4) holds Blur(4),
    // Blur(5) and so on. These nested effects make the copy and the comparison recurse.
    for (auto& row : tile->grid)
        for (auto& list : row)
            list.push_back(Blur(variant + cell++));
    return tile;
}

IEffectSettings::Ptr Vignette(int variant)
{
    Proc::SettingsEffectShapeMask mask;
    mask.SetWidth(0.8);
    mask.SetHeight(0.6 + variant * 0.001);
    Proc::SettingsEffectVignette vignette;
    vignette.SetMask(mask);
    vignette.SetColor(Proc::Color(10, 20, 30, 255));
    return VignetteSettings::Create(vignette);
}

IEffectSettings::Ptr Texture(int variant)
{
    Proc::SettingsEffectVideoGenerator source;
    source.SetKind(1);
    // The name is 26 characters long, past the short-string buffer, so a copy of it needs a heap
    // buffer that HeapText counts.
    source.SetFirstText("textures/paper-grain-" + std::to_string(variant % 4) + ".png");
    Proc::SettingsEffectTexture texture;
    texture.SetImageSource(source);
    texture.SetAlpha(0.5);
    return TextureSettings::Create(texture);
}

IEffectSettings::Ptr Gradient(int variant)
{
    const auto shade = static_cast<std::uint8_t>(variant % 256);
    Proc::SettingsEffectGradient gradient;
    gradient.SetStops({{0, Proc::Color(0, 0, shade, 255)},
                       {85, Proc::Color(255, 0, 0, 255)},
                       {170, Proc::Color(0, 255, 0, 255)},
                       {255, Proc::Color(255, 255, 255, 255)}});
    return GradientSettings::Create(gradient);
}

// Shift moves just the x of the first outline point. FacePackage passes variant and variant + 100,
// so for variant 1 the two faces start at 11 and 111.
Proc::Face SampleFace(int shift)
{
    using Proc::FaceItemBase;
    using Proc::FacePoint;
    return Proc::Face(
        Proc::Outline({{10 + shift, 20}, {30, 40}, {50, 60}}),
        Proc::Eyebrows(FaceItemBase({{11, 12}, {13, 14}}), FaceItemBase({{15, 16}, {17, 18}})),
        Proc::Nose(FaceItemBase({{19, 20}, {21, 22}}), FaceItemBase({{23, 24}, {25, 26}})),
        Proc::Eyes(Proc::Eye(FaceItemBase({{27, 28}, {29, 30}}), FacePoint(31, 32)),
                   Proc::Eye(FaceItemBase({{33, 34}, {35, 36}}), FacePoint(37, 38))),
        Proc::Mouth(FaceItemBase({{39, 40}, {41, 42}}), FaceItemBase({{43, 44}, {45, 46}})));
}

IEffectSettings::Ptr FacePackage(int variant)
{
    using Item = SettingsEffectFacePackage::FaceItem;
    return FacePackageSettings::Create(
        SettingsEffectFacePackage(0, {Item(SampleFace(variant), Blur(variant)),
                                      Item(SampleFace(variant + 100), Acid(variant))}));
}

// The variant is ignored: this effect is the same in every step.
IEffectSettings::Ptr Colorspace(int)
{
    Proc::SettingsColorspaceConverter converter;
    converter.SetPixelFormats({PIX_FMT_RGB24, PIX_FMT_YUV420P});
    converter.SetPadRed(16);
    return ColorspaceConverterSettings::Create(converter);
}

SettingsCore TenEffectState(int variant)
{
    SettingsCore state;
    state.effects.effects = {Blur(variant),      Acid(variant),     Crop(variant),
                             Resize(variant),    Tile(variant),     Vignette(variant),
                             Texture(variant),   Gradient(variant), FacePackage(variant),
                             Colorspace(variant)};
    return state;
}

// A flat step for the session: none of these five kinds nests another effect, unlike Tile and
// FacePackage in TenEffectState.
EffectsSettings FiveEffectStep(int variant)
{
    EffectsSettings step;
    step.package.packageName = "step";
    step.effects = {Blur(variant), Acid(variant), Crop(variant), Vignette(variant),
                    Gradient(variant)};
    return step;
}

// --- What a deep copy must allocate: every effect object it clones, and every heap buffer the
// clones own (non-empty vectors, map nodes, texts past the short-string buffer).

struct Census {
    std::int64_t objects = 0;
    std::int64_t buffers = 0;
};

// Fifteen characters is what libstdc++ keeps inside std::string itself: a text of 15 costs
// nothing, one of 16 costs one buffer.
std::int64_t HeapText(const std::string& text)
{
    return text.size() > 15 ? 1 : 0;
}

// A vector's elements share one buffer, so the count is one whatever the length. What the elements
// own themselves is for the caller to add.
template <class Container>
std::int64_t HeapVector(const Container& container)
{
    return container.empty() ? 0 : 1;
}

// Declared ahead because CountList and CountEffect call each other to follow nested effects.
void CountEffect(const IEffectSettings& effect, Census& census);

// Entries are dereferenced unchecked, so a list must hold no null pointer. The optional effect of
// a face item is tested by the caller instead.
void CountList(const IEffectSettings::List& list, Census& census)
{
    census.buffers += HeapVector(list);
    for (const auto& effect : list)
        CountEffect(*effect, census);
}

// Lists the nine point vectors of a face. In SampleFace all are filled, so a face adds nine
// buffers.
void CountFace(const Proc::Face& face, Census& census)
{
    const Proc::FaceItemBase* parts[] = {&face.GetOutline(),
                                         &face.GetEyebrows().GetLeft(),
                                         &face.GetEyebrows().GetRight(),
                                         &face.GetNose().GetVertical(),
                                         &face.GetNose().GetHorizontal(),
                                         &face.GetEyes().GetLeft().GetContour(),
                                         &face.GetEyes().GetRight().GetContour(),
                                         &face.GetMouth().GetOuter(),
                                         &face.GetMouth().GetInner()};
    for (const auto* part : parts)
        census.buffers += HeapVector(part->GetPoints());
}

// Adds the effect itself, then what its kind owns. Kinds without a branch, such as blur or crop,
// count as one object and their implementation name. A new kind that owns heap data or nested
// effects needs a branch here, or the budget comes out too low.
void CountEffect(const IEffectSettings& effect, Census& census)
{
    ++census.objects;
    census.buffers += HeapText(effect.GetImplName());
    if (const auto* tile = dynamic_cast<const TileSettings*>(&effect)) {
        CountList(tile->preEffects, census);
        CountList(tile->postEffects, census);
        // The grid is three levels of vectors. Three rows of three cells with one blur in each
        // give 1 + 3 + 9 = 13 buffers and nine nested objects.
        census.buffers += HeapVector(tile->grid);
        for (const auto& row : tile->grid) {
            census.buffers += HeapVector(row);
            for (const auto& cell : row)
                CountList(cell, census);
        }
    } else if (const auto* gradient = dynamic_cast<const GradientSettings*>(&effect)) {
        // The stops are map nodes, allocated one by one, so their number counts, not merely
        // whether there are some: four for Gradient.
        census.buffers += std::int64_t(gradient->GetTypedSettings().GetStops().size());
    } else if (const auto* converter = dynamic_cast<const ColorspaceConverterSettings*>(&effect)) {
        census.buffers += HeapVector(converter->GetTypedSettings().GetPixelFormats());
    } else if (const auto* texture = dynamic_cast<const TextureSettings*>(&effect)) {
        const auto& source = texture->GetTypedSettings().GetImageSource();
        census.buffers += HeapText(source.GetFirstText()) + HeapText(source.GetSecondText());
    } else if (const auto* resize = dynamic_cast<const ResizeSettings*>(&effect)) {
        // The resizer settings carry an implementation name of their own, besides the one counted
        // above for the effect.
        census.buffers += HeapText(resize->GetTypedSettings().GetImplName());
    } else if (const auto* faces = dynamic_cast<const FacePackageSettings*>(&effect)) {
        const auto& items = faces->GetTypedSettings().GetItems();
        // For FacePackage this comes to one buffer for the items, 2 x 9 for the faces and two
        // nested effects, before any long names.
        census.buffers += HeapVector(items);
        for (const auto& item : items) {
            CountFace(item.face, census);
            if (item.effect)
                CountEffect(*item.effect, census);
        }
    }
}

// Covers the effect list and three package texts. Allocations for other members of SettingsCore
// are not budgeted, so a new heap-owning member belongs here too.
Census CountState(const SettingsCore& state)
{
    Census census;
    CountList(state.effects.effects, census);
    const auto& package = state.effects.package;
    census.buffers += HeapText(package.packageName) + HeapText(package.presetName) +
                      HeapText(package.drawingTool);
    return census;
}

// --- Benchmarks

void BM_SettingsCoreCopy(benchmark::State& state)
{
    const SettingsCore original = TenEffectState(1);
    const Census census = CountState(original);
    std::int64_t copyAllocations = 0;
    for (auto _ : state) {
        // The two readings enclose the copy constructor alone. The destructor runs at the end of
        // the iteration, after the second reading, but its time is still part of the measured
        // time.
        const std::int64_t before = Allocations();
        SettingsCore copy(original);
        copyAllocations += Allocations() - before;
        benchmark::DoNotOptimize(copy);
    }
    const double iterations = double(state.iterations());
    state.counters["allocs_per_copy"] = double(copyAllocations) / iterations;
    state.counters["cloned_objects"] = double(census.objects);
    state.counters["owned_buffers"] = double(census.buffers);
    state.counters["alloc_budget"] = double(census.objects + census.buffers);
}

void BM_EffectsCompare(benchmark::State& state)
{
    std::vector<EffectsSettings> stored;
    // Built by separate calls rather than copied from stored, so the pass compares lists made
    // independently. Equal lists are also the costly case: a comparison cannot stop early at a
    // difference.
    std::vector<EffectsSettings> equal;
    stored.reserve(COMPARED_STEPS);
    equal.reserve(COMPARED_STEPS);
    for (int step = 0; step < COMPARED_STEPS; ++step) {
        stored.push_back(TenEffectState(step).effects);
        equal.push_back(TenEffectState(step).effects);
    }
    std::int64_t passAllocations = 0;
    std::int64_t mismatches = 0;
    for (auto _ : state) {
        const std::int64_t before = Allocations();
        for (int step = 0; step < COMPARED_STEPS; ++step)
            mismatches += stored[step] == equal[step] ? 0 : 1;
        passAllocations += Allocations() - before;
    }
    benchmark::DoNotOptimize(mismatches);
    // Mismatches add up over all passes, so a single wrong result in any of them marks the run as
    // failed.
    if (mismatches != 0)
        state.SkipWithError("equal lists compared unequal");
    // The mean is zero only if no pass allocated at all, which is why the target can be tested for
    // exact equality.
    state.counters["allocs_per_pass"] = double(passAllocations) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * COMPARED_STEPS);
}

// Writer and reader share these two keys; both must change together for a session to be read back.
const std::string STEPS = "steps";
const std::string STEP = "step";

std::string WriteSession(const std::vector<EffectsSettings>& steps)
{
    Core::Property tree;
    const auto list = Quessa::SerializerProperty::Create(tree)->CreateArray(STEPS);
    for (const auto& step : steps)
        list->WriteObject(STEP, step);
    return Core::PropertySerializer::ToText(tree, true);
}

std::vector<EffectsSettings> ReadSession(const std::string& text)
{
    const Core::Property tree = Core::PropertySerializer::FromText(text);
    const auto list = Quessa::SerializerProperty::Create(tree)->GetArray(STEPS);
    // The vector gets its full size first, so that ReadObject fills default-built steps in place.
    // An empty array gives an empty vector.
    std::vector<EffectsSettings> steps(list->GetCount());
    for (std::size_t index = 0; index < steps.size(); ++index)
        list->GetItem(index)->ReadObject(STEP, steps[index]);
    return steps;
}

// This is the high-water mark of the whole process: it never falls and includes benchmarks that
// ran earlier, unlike the peak counted by Allocate.
std::int64_t PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // kibibytes on Linux
}

void BM_SessionRoundTrip(benchmark::State& state)
{
    std::vector<EffectsSettings> steps;
    steps.reserve(SESSION_STEPS);
    for (int step = 0; step < SESSION_STEPS; ++step)
        steps.push_back(FiveEffectStep(step));

    // One untimed round trip with byte accounting on, checked against the original.
    g_liveBytes = 0;
    g_peakBytes = 0;
    g_trackBytes = true;
    std::size_t textBytes = 0;
    bool sameSteps = true;
    {
        const std::string text = WriteSession(steps);
        textBytes = text.size();
        const auto read = ReadSession(text);
        // The sizes are compared first because the loop indexes both vectors by the size of read.
        // It stops at the first difference.
        sameSteps = read.size() == steps.size();
        for (std::size_t index = 0; sameSteps && index < read.size(); ++index)
            sameSteps = read[index] == steps[index];
    }
    // Switched off before the timed loop, which then pays for the allocation count alone. After
    // SkipWithError that loop runs no iterations.
    g_trackBytes = false;
    if (!sameSteps)
        state.SkipWithError("the session read back differs from the one written");

    for (auto _ : state)
        benchmark::DoNotOptimize(ReadSession(WriteSession(steps)));
    state.counters["text_bytes"] = double(textBytes);
    state.counters["peak_counted_MiB"] = double(g_peakBytes.load()) / (1024.0 * 1024.0);
    state.counters["peak_rss_MiB"] = double(PeakRssKiB()) / 1024.0;
    state.SetBytesProcessed(state.iterations() * std::int64_t(textBytes));
}

// Prints as usual and keeps the medians, so the targets can be checked at the end.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            // The key is the function name, which Find must be given literally; renaming a
            // benchmark means changing PrintTargets as well.
            Median& median = m_medians[run.run_name.function_name];
            median.time = run.GetAdjustedRealTime();
            median.unit = benchmark::GetTimeUnitString(run.time_unit);
            for (const auto& counter : run.counters)
                median.counters[counter.first] = counter.second.value;
        }
    }

    // Call it after the run. A benchmark left out by a command-line filter has no median, so its
    // line is omitted. A missed target shows in the text and does not change the exit code.
    void PrintTargets(std::ostream& out) const
    {
        if (const Median* copy = Find("BM_SettingsCoreCopy")) {
            const double allocations = copy->Counter("allocs_per_copy");
            const double objects = copy->Counter("cloned_objects");
            const double budget = copy->Counter("alloc_budget");
            out << "SettingsCore copy: " << copy->time << ' ' << copy->unit << ", " << allocations
                << " allocations for " << objects << " cloned objects + "
                << copy->Counter("owned_buffers") << " owned buffers (target <= " << budget << ")"
                << (allocations <= budget ? "" : "  MISSED") << '\n';
        }
        if (const Median* compare = Find("BM_EffectsCompare")) {
            const double allocations = compare->Counter("allocs_per_pass");
            out << "EffectsSettings == over " << COMPARED_STEPS << " steps: " << compare->time
                << ' ' << compare->unit << ", " << allocations << " allocations a pass (target 0)"
                << (allocations == 0 ? "" : "  MISSED") << '\n';
        }
        if (const Median* session = Find("BM_SessionRoundTrip"))
            out << "Session of " << SESSION_STEPS << " steps written and read: " << session->time
                << ' ' << session->unit << ", " << session->Counter("text_bytes")
                << " text bytes, peak counted heap " << session->Counter("peak_counted_MiB")
                << " MiB, peak RSS " << session->Counter("peak_rss_MiB") << " MiB\n";
    }

private:
    struct Median {
        double time = 0;
        std::string unit;
        std::map<std::string, double> counters;
        double Counter(const std::string& name) const
        {
            const auto found = counters.find(name);
            // Minus one marks a counter that was not reported, as the real figures are never
            // negative.
            return found == counters.end() ? -1 : found->second;
        }
    };

    const Median* Find(const std::string& name) const
    {
        const auto found = m_medians.find(name);
        return found == m_medians.end() ? nullptr : &found->second;
    }

    std::map<std::string, Median> m_medians;
};

} // namespace

// Five repetitions supply the median that TargetReporter keeps; without repetitions there would be
// no aggregate and no target line.
BENCHMARK(BM_SettingsCoreCopy)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_EffectsCompare)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_SessionRoundTrip)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTargets(std::cout);
    benchmark::Shutdown();
    return 0;
}

// The brush-masked effects-package tools through the engine's painting interface: each tool's
// stroke commits, the package cache spares the effect lists when only the mask changes, a
// failed list run is computed again, and a background step beyond the history is refused.
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/EffectsPackageWithBrushSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterOneInputEffect.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/ImplNames.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Kelvor {
namespace Testing {

namespace {

// The order in which the recorded effects of one test ran, by name.
class Journal {
public:
    // The lock lets effects that run on different threads share one journal; entries stand in the
    // order in which their threads took it.
    void Add(const std::string& entry)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back(entry);
    }
    // Hands over the entries and leaves the journal empty, so a test reads just what ran since the
    // last call. Tests also call it for that effect alone, to drop the entries of a set-up step
    // before the request they check.
    std::vector<std::string> Take()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> entries;
        // Swapping with an empty vector under the same lock reads and clears in one go: an entry
        // added meanwhile lands in the next Take and is not lost between a copy and a clear.
        entries.swap(m_entries);
        return entries;
    }

private:
    std::mutex m_mutex; // guards m_entries
    std::vector<std::string> m_entries;
};

// A one-input effect put in the factory under a class id for as long as it lives: each run is
// noted in the journal under name, then act runs on the frame and the effect's settings.
class StepRecorder {
public:
    using Act = std::function<void(SP<Proc::IDataVideo>&, const Proc::Settings&)>;
    // The factory callback captures this, and the effects it makes keep a reference to the
    // recorder. The recorder therefore has to stay at its address and outlive the runs of those
    // effects; the journal, held by reference, has to outlive the recorder.
    StepRecorder(const std::string& classId, Journal& journal, std::string name, Act act)
        : m_journal(journal), m_name(std::move(name)), m_act(std::move(act)),
          m_registration(Proc::ScopedEffectRegistration::One(
              classId, Proc::ImplNames::DEFAULT,
              [this](const Proc::EffectArgument&) { return MakeSP<Effect>(*this); }))
    {
    }

private:
    class Effect : public Proc::IOneInputEffectVideo, public RefCountImpl {
    public:
        explicit Effect(StepRecorder& recorder) : m_recorder(recorder) {}
        // The effect keeps a clone, so the settings that act sees do not depend on the lifetime of
        // the caller's object.
        void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
        // Needs an earlier SetSettings: until then m_settings is null. The same holds for Process
        // when an act is given.
        const Proc::Settings& GetSettings() const override { return *m_settings; }
        void SetProgressController(const SP<Core::IProgressController>&) override {}
        Core::Property GetStatistics() const override { return {}; }
        void Process(SP<Proc::IDataVideo>& frame) override
        {
            // An empty name keeps the run out of the journal. Tests use that when the run is of no
            // interest or when act writes an entry of its own with more detail, as the resizer's
            // does.
            if (!m_recorder.m_name.empty())
                m_recorder.m_journal.Add(m_recorder.m_name);
            // Without an act the frame passes through as it came. With one, act may write into the
            // frame or put another in its place, since it gets the caller's pointer by reference.
            if (m_recorder.m_act)
                m_recorder.m_act(frame, *m_settings);
        }

    private:
        StepRecorder& m_recorder;
        std::unique_ptr<Proc::Settings> m_settings;
    };

    Journal& m_journal;
    const std::string m_name;
    const Act m_act;
    // Declared last, so it is built after the name and act its effects use, and is destroyed
    // before them.
    Proc::ScopedEffectRegistration m_registration;
};

// Runs of an effect by class id; each run adds delta to every byte of a new frame (the sum held
// at 255), or raises while the class id is set to fail. Runs are noted in a journal when given.
class ListRecorder {
public:
    // The journal is borrowed and may be null; name matters just when a journal is given. The same
    // lifetime rule holds as for StepRecorder: the callback and the effects refer back to this
    // object.
    explicit ListRecorder(const std::string& classId, int delta = 10, Journal* journal = nullptr,
                          std::string name = std::string())
        : m_delta(delta), m_journal(journal), m_name(std::move(name)),
          m_registration(Proc::ScopedEffectRegistration::One(
              classId, Proc::ImplNames::DEFAULT,
              [this](const Proc::EffectArgument&) { return MakeSP<Effect>(*this); }))
    {
    }
    // Counts started runs, failed ones included.
    int Runs() const { return m_runs.load(); }
    // Atomic because a test switches it while effects of this recorder may be running on another
    // thread.
    std::atomic<bool> fail{false};

private:
    class Effect : public Proc::IOneInputEffectVideo, public RefCountImpl {
    public:
        explicit Effect(ListRecorder& recorder) : m_recorder(recorder) {}
        void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
        const Proc::Settings& GetSettings() const override { return *m_settings; }
        void SetProgressController(const SP<Core::IProgressController>&) override {}
        Core::Property GetStatistics() const override { return {}; }
        void Process(SP<Proc::IDataVideo>& frame) override
        {
            // Counted and noted before the failure check, so a run that raises still shows. The
            // retry test relies on it: it reads 1 after the failed run and 2 after the repeat.
            ++m_recorder.m_runs;
            if (m_recorder.m_journal)
                m_recorder.m_journal->Add(m_recorder.m_name);
            if (m_recorder.fail)
                throw std::runtime_error("the list effect failed");
            // The sum goes into a deep copy, and the caller's pointer is then moved to it. The
            // input frame keeps its bytes, so a frame shared with a cache or the history is not
            // altered by this effect.
            SP<Proc::IDataVideo> result = frame->Copy(Proc::IDataVideo::COPY_DEEP);
            const Proc::PlaneView plane = result->GetPlane(0);
            // Rows are stepped by the pitch, which may be wider than the bytes a row uses, and the
            // walk covers the row's bytes rather than its pixels, so a fourth byte of a pixel is
            // raised too.
            for (int y = 0; y < plane.GetHeight(); ++y)
                for (std::int64_t x = 0; x < plane.GetRowBytes(); ++x) {
                    std::uint8_t& byte = plane.GetData()[y * plane.GetPitch() + x];
                    // The sum is formed as an int before the cast: 250 + 20 gives 270 and is held
                    // at 255, where byte arithmetic would wrap to 14.
                    byte = std::uint8_t(std::min(255, byte + m_recorder.m_delta));
                }
            frame = result;
        }

    private:
        ListRecorder& m_recorder;
        std::unique_ptr<Proc::Settings> m_settings;
    };

    const int m_delta;
    Journal* const m_journal;
    const std::string m_name;
    std::atomic<int> m_runs{0};
    // Last again, so that the factory entry goes before the counter and journal pointer its
    // effects use.
    Proc::ScopedEffectRegistration m_registration;
};

// The image blender's runs: which frame came first, which second, at what level and place. It
// blends nothing, so the result is the first frame as it came.
class BlendRecorder {
public:
    struct Run {
        // A colour byte of the first frame at the blend's place, and of the second at its
        // origin: the same picture pixel, since the second is cut to the blend's place.
        int first;
        int second;
        // The alpha set in the blender's settings for this run, not a value measured from the
        // frames.
        int level;
        int x;
        int y;
    };

    BlendRecorder()
        : m_registration(Proc::ScopedEffectRegistration::Two(
              Proc::SettingsEffectImageBlender::CLASS_ID, Proc::ImplNames::DEFAULT,
              [this](const Proc::EffectArgument&) { return MakeSP<Effect>(*this); }))
    {
    }
    // Returns a copy taken under the lock. The list grows for as long as the recorder lives, so
    // tests that share one recorder between requests compare its size before and after, or look at
    // the last entries.
    std::vector<Run> Runs() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_runs;
    }

private:
    class Effect : public Proc::ITwoInputEffectVideo, public RefCountImpl {
    public:
        explicit Effect(BlendRecorder& recorder) : m_recorder(recorder) {}
        void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
        const Proc::Settings& GetSettings() const override { return *m_settings; }
        void SetProgressController(const SP<Core::IProgressController>&) override {}
        Core::Property GetStatistics() const override { return {}; }
        void Process(SP<Proc::IDataVideo>& first, SP<const Proc::IDataVideo> second) override
        {
            // A cast to a reference raises std::bad_cast when the settings are of another kind, so
            // a wrong request cannot pass as a recorded run.
            const auto& blend = dynamic_cast<const Proc::SettingsEffectImageBlender&>(*m_settings);
            const int x = blend.GetPositionX();
            const int y = blend.GetPositionY();
            // The bytes are read before the lock is taken; the lock covers just the append.
            // Position (x, y) must lie inside the first frame, as the read is not clipped.
            const Run run{ColourByte(*first, x, y), ColourByte(*second, 0, 0), blend.GetAlpha(), x,
                          y};
            const std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
            m_recorder.m_runs.push_back(run);
        }

    private:
        // The second byte of a pixel: a colour byte in both four-byte orders the engine uses.
        static int ColourByte(const Proc::IDataVideo& frame, int x, int y)
        {
            const Proc::ConstPlaneView plane = frame.GetPlane(0);
            // Holds for frames of four bytes a pixel: for x = 5 it reads byte 21 of row y.
            return plane.GetOffsetPtr(0, y)[x * 4 + 1];
        }

        BlendRecorder& m_recorder;
        std::unique_ptr<Proc::Settings> m_settings;
    };

    // Mutable so that the const Runs can lock it.
    mutable std::mutex m_mutex; // guards m_runs
    std::vector<Run> m_runs;
    Proc::ScopedEffectRegistration m_registration;
};

// Wraps the package as the single effect of a request, the form in which the engine's Paint takes
// it. The settings object is built anew on each call, so equal requests are equal by value and not
// by identity.
Daxen::EffectsSettings Request(const Daxen::SettingsEffectMaskBlender& package)
{
    Daxen::EffectsSettings request;
    request.effects = {MakeSP<Daxen::EffectsPackageWithBrushSettings>(package)};
    return request;
}

// A list of one effect with the settings the factory gives for the class id, so two lists of the
// same class id stand for an unchanged list.
Daxen::IEffectSettings::ConstList ListOf(const std::string& classId)
{
    return {Daxen::IEffectSettings::CreateEffectSettings(classId)};
}

} // namespace

// Puts a recorder behind each of the two lists of Package, so a test can tell from the run counts
// and the journal which list was computed and in what order. Tests that look at the blend itself
// add a BlendRecorder, which replaces the blender for its lifetime.
class DaxenPackageBrushPaint : public PaintTest {
protected:
    // Foreground EFFECT_A, background EFFECT_B, blended at half strength.
    static Daxen::SettingsEffectMaskBlender Package()
    {
        Daxen::SettingsEffectMaskBlender package;
        package.foregroundEffects = ListOf(EFFECT_A());
        package.backgroundEffects = ListOf(EFFECT_B());
        package.blendingStrength = 128;
        // Returned by value: a test changes single fields of its own package and leaves the rest
        // as here.
        return package;
    }

    // A brush tool of the package PACKAGE.
    static SP<Daxen::SettingsPainterOneInputEffectBrush> Brush(const std::string& name = "P")
    {
        // The package name belongs to the tool and not to the package in the request, so two
        // strokes can send the same lists under different names.
        SP<Daxen::SettingsPainterOneInputEffectBrush> tool =
            Tool<Daxen::SettingsPainterOneInputEffectBrush>();
        tool->SetPackageName(name);
        return tool;
    }
    // A stroke of the brush that paints a selection around (5, 5), or none.
    void StartStroke(bool selection, const std::string& name = "P")
    {
        // The tool has to be set before the start. A start at NO_POINT begins the stroke without
        // painting a point, which leaves it without a selection.
        engine->PaintInit(Brush(name), nullptr);
        if (selection)
            engine->PaintStart(5, 5);
        else
            engine->PaintStart(NO_POINT, NO_POINT);
    }
    std::uint8_t HistoryByte(unsigned x, unsigned y) const { return engine->Pipette(x, y).G(); }

    // Declared before the two recorders, which keep a pointer to it, so it is built first and
    // destroyed last.
    Journal journal;
    // The foreground adds 20, the background 10, so a blend's inputs tell which is which.
    ListRecorder foreground{EFFECT_A(), 20, &journal, "foreground"};
    ListRecorder background{EFFECT_B(), 10, &journal, "background"};
};

TEST_F(DaxenPackageBrushPaint, EveryToolCommitsItsStrokeAsOneStep)
{
    const std::vector<SP<const Daxen::ISettingsPainter>> tools = {
        Tool<Daxen::SettingsPainterOneInputEffectBrush>(),
        Tool<Daxen::SettingsPainterOneInputEffectEraser>(),
        Tool<Daxen::SettingsPainterOneInputEffectLasso>(),
        Tool<Daxen::SettingsPainterOneInputEffectPolygon>(),
        Tool<Daxen::SettingsPainterOneInputEffectRectangle>(),
        Tool<Daxen::SettingsPainterOneInputEffectStub>(),
        Tool<Daxen::SettingsPainterOneInputEffectWand>(),
    };
    // The picture is opened again for each tool, and the index is read after that, so one tool's
    // step does not count for the next.
    for (const auto& tool : tools) {
        Open();
        const unsigned before = engine->GetCurrentIndex();
        engine->PaintInit(tool, nullptr);
        engine->PaintStart(5, 5);
        // Back to the first point: the lasso's outline is closed.
        engine->Paint(20, 15);
        engine->Paint(5, 15);
        engine->Paint(5, 5);
        // The stroke needs a package before it is stopped; with a selection and no package,
        // PaintStop fails, as AStrokeWithoutAPackageFailsNamingTheToolAndItsNeed shows.
        engine->Paint(Request(Package()), false);
        // NO_POINT ends the stroke without adding a point to it.
        EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false)) << tool->GetClassId();
        EXPECT_EQ(engine->GetCurrentIndex(), before + 1) << tool->GetClassId();
        // The committed step holds one effect, the package, and not the effects of its two lists.
        EXPECT_EQ(engine->GetSettings(CURRENT).effects.effects.size(), 1u) << tool->GetClassId();
    }
}

TEST_F(DaxenPackageBrushPaint, OnlyAChangedListRunsAgain)
{
    Open();
    engine->PaintInit(Tool<Daxen::SettingsPainterOneInputEffectBrush>(), nullptr);
    engine->PaintStart(5, 5);
    engine->Paint(Request(Package()), false);
    // Moves the brush between two equal requests, so the mask is the one thing that differs for
    // the second.
    engine->Paint(10, 10);
    engine->Paint(Request(Package()), false);
    EXPECT_EQ(foreground.Runs(), 1) << "a mask change reuses the cached foreground";
    EXPECT_EQ(background.Runs(), 1) << "and the cached background";

    Daxen::SettingsEffectMaskBlender changed = Package();
    // The new background list holds EFFECT_A, whose runs the recorder named foreground counts. Its
    // count going from 1 to 2 is therefore the background list being computed, while the
    // foreground list still comes from the cache.
    changed.backgroundEffects = ListOf(EFFECT_A());
    engine->Paint(Request(changed), false);
    EXPECT_EQ(foreground.Runs(), 2) << "the new background list";
    EXPECT_EQ(background.Runs(), 1);
    engine->PaintStopWithoutSaving(false);
}

TEST_F(DaxenPackageBrushPaint, AFailedListRunIsComputedAgainByTheNextRequest)
{
    Open();
    engine->PaintInit(Tool<Daxen::SettingsPainterOneInputEffectBrush>(), nullptr);
    engine->PaintStart(5, 5);
    foreground.fail = true;
    // The list's exception must not leave Paint, or the test would end here. The stroke goes on
    // and takes the next request.
    engine->Paint(Request(Package()), false);
    EXPECT_EQ(foreground.Runs(), 1);
    foreground.fail = false;
    // The request equals the failed one, so nothing but the missing result can cause the second
    // run.
    engine->Paint(Request(Package()), false);
    EXPECT_EQ(foreground.Runs(), 2) << "the partial foreground is not taken as finished";
    engine->PaintStopWithoutSaving(false);
}

TEST_F(DaxenPackageBrushPaint, AnAbandonedStrokeLeavesNoCacheForTheNextStrokeAfterAnEdit)
{
    // Raises the picture by 60, well apart from the 10 and 20 of the lists, and is kept out of the
    // journal so that only the package's lists appear there.
    const ListRecorder edit{EFFECT_C(), 60};
    Daxen::EffectsSettings editing;
    editing.effects.push_back(Daxen::IEffectSettings::CreateEffectSettings(EFFECT_C()));
    // Opens the picture, optionally starts and abandons a stroke with the same package, edits the
    // picture, then commits a stroke and returns the byte it left at (5, 5). The two calls differ
    // in the abandoned stroke alone, so their results must agree.
    const auto strokeAfterEdit = [&](bool abandonFirst) {
        Open();
        if (abandonFirst) {
            StartStroke(true);
            engine->Paint(Request(Package()), false);
            engine->PaintStopWithoutSaving(false);
        }
        // The edit changes what the lists start from. Frames cached by the abandoned stroke belong
        // to the picture before it, and reusing them would commit a byte without the 60.
        engine->ApplyEffect(editing, {});
        StartStroke(true);
        engine->Paint(Request(Package()), false);
        EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
        return HistoryByte(5, 5);
    };
    const std::uint8_t fresh = strokeAfterEdit(false);
    // Drops the entries of the reference run, so the journal below covers the second call only.
    journal.Take();
    EXPECT_EQ(strokeAfterEdit(true), fresh) << "the package over the edited picture";
    // The abandoned stroke's lists, then both again over the edited picture.
    EXPECT_EQ(journal.Take(),
              (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
}

// An effect that writes into the frame it is given: the lists must not reach the frames of
// the cache, of the package's start or of the history, so equal requests blend equal inputs.
TEST_F(DaxenPackageBrushPaint, AnEffectThatWorksInPlaceChangesOnlyItsOwnCopy)
{
    // Unlike ListRecorder this writes into the frame it receives, so a shared frame handed to it
    // would show the change at once.
    const StepRecorder inPlace(
        EFFECT_C(), journal, std::string(), [](SP<Proc::IDataVideo>& frame, const Proc::Settings&) {
            const Proc::PlaneView plane = frame->GetPlane(0);
            for (int y = 0; y < plane.GetHeight(); ++y)
                for (std::int64_t x = 0; x < plane.GetRowBytes(); ++x) {
                    std::uint8_t& byte = plane.GetData()[y * plane.GetPitch() + x];
                    byte = std::uint8_t(std::min(255, byte + 50));
                }
        });
    Open();
    const std::uint8_t picture = HistoryByte(5, 5);
    const BlendRecorder blends;
    // With an empty background list the blend's second input is the plain picture, and the first
    // is the picture plus 50.
    Daxen::SettingsEffectMaskBlender package = Package();
    package.foregroundEffects = ListOf(EFFECT_C());
    package.backgroundEffects.clear();
    // The background comes once from the empty list and once from step 0 of the history. Both hold
    // the same picture here, but they reach the blend as different frames.
    for (const std::uint32_t background :
         {Daxen::SettingsEffectMaskBlender::NO_BACKGROUND_INDEX, 0u}) {
        SCOPED_TRACE(background);
        package.backgroundIndex = background;
        StartStroke(true);
        // Repeats matter: had the effect written into a frame the background shares, the
        // difference would fall to 0, and a second run over an already raised frame would make it
        // 100.
        for (int request = 0; request < 3; ++request)
            engine->Paint(Request(package), false);
        const std::vector<BlendRecorder::Run> runs = blends.Runs();
        ASSERT_EQ(runs.size() % 3, 0u);
        // The recorder spans both rounds, so the last three runs are looked at. With one blend a
        // request, the second round has six runs and checks entries 3 to 5.
        for (std::size_t i = runs.size() - 3; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first - runs[i].second, 50) << "request " << i;
        }
        engine->PaintStopWithoutSaving(false);
        EXPECT_EQ(HistoryByte(5, 5), picture) << "the history's frame is untouched";
    }
    // And a stroke's commit starts from the picture, not from a frame an earlier run wrote.
    StartStroke(true);
    engine->Paint(Request(package), false);
    // Taken after the request and before the stop, so that a larger count below proves the commit
    // blended anew and the last entry is the commit's.
    const std::size_t before = blends.Runs().size();
    ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    const std::vector<BlendRecorder::Run> runs = blends.Runs();
    ASSERT_GT(runs.size(), before);
    EXPECT_EQ(runs.back().first - runs.back().second, 50);
}

// Used out of order (no package yet, or an effect that is no package), the tool's stroke fails
// with an engine error that names the tool and what it needs.
TEST_F(DaxenPackageBrushPaint, AStrokeWithoutAPackageFailsNamingTheToolAndItsNeed)
{
    // In the first case the tool gets no request at all, in the second an effect of the wrong
    // kind. Both have a selection, so there is something to commit and the missing package
    // matters.
    const struct Case {
        const char* name;
        bool request;
    } cases[] = {{"no request", false}, {"an effect that is no package", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        const unsigned before = engine->GetCurrentIndex();
        const std::size_t reports = core.ThrowEvents().size();
        StartStroke(true);
        if (c.request) {
            Daxen::EffectsSettings request;
            request.effects = {Daxen::IEffectSettings::CreateEffectSettings(EFFECT_A())};
            engine->Paint(request, false);
        }
        EXPECT_FALSE(engine->PaintStop(NO_POINT, NO_POINT, true));
        EXPECT_EQ(engine->GetCurrentIndex(), before);
        // Exactly one report for the whole stroke: the unsuitable request adds none of its own.
        // The assertion also makes sure that the last event read below is the new one.
        ASSERT_EQ(core.ThrowEvents().size(), reports + 1);
        const std::string description = core.ThrowEvents().back().description;
        EXPECT_NE(description.find(Daxen::SettingsPainterOneInputEffectBrush::CLASS_ID),
                  std::string::npos)
            << description;
        EXPECT_NE(description.find("needs an effects package"), std::string::npos) << description;
    }
}

TEST_F(DaxenPackageBrushPaint, ABackgroundStepBeyondTheHistoryCommitsNothing)
{
    Open();
    const unsigned before = engine->GetCurrentIndex();
    Daxen::SettingsEffectMaskBlender package = Package();
    package.backgroundIndex = 99;
    engine->PaintInit(Tool<Daxen::SettingsPainterOneInputEffectBrush>(), nullptr);
    // The stroke has a selection and a valid pair of lists, so the background step is the one
    // reason to refuse it.
    engine->PaintStart(5, 5);
    engine->Paint(Request(package), false);
    EXPECT_FALSE(engine->PaintStop(NO_POINT, NO_POINT, true));
    EXPECT_EQ(engine->GetCurrentIndex(), before);
}

TEST_F(DaxenPackageBrushPaint, TheBlendsInputsAndLevelFollowTheMaskTheSwapAndTheSelection)
{
    struct Case {
        bool external;
        bool swap;
        bool selection;
        std::int32_t strength;
        bool foregroundFirst;
        int level;
    };
    // A shape mask puts the foreground first, the external mask the background. With a selection
    // the swap flag turns that order round and the level stays 255 less the strength: 100 gives
    // 155, 0 gives 255. Without a selection the flag keeps the order and the level becomes the
    // strength itself, 100.
    const Case cases[] = {
        {false, false, true, 100, true, 155}, {false, false, false, 100, true, 155},
        {false, true, true, 100, false, 155}, {false, true, false, 100, true, 100},
        {true, false, true, 100, false, 155}, {true, false, false, 100, false, 155},
        {true, false, true, 0, false, 255},   {true, true, true, 100, true, 155},
        {true, true, false, 100, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "external " << c.external << " swap " << c.swap << " selection "
                     << c.selection << " strength " << c.strength);
        Open();
        // Made anew for each case, so its list starts empty and the single request must give
        // exactly one run.
        const BlendRecorder blends;
        Daxen::SettingsEffectMaskBlender package = Package();
        package.useExternalMask = c.external;
        package.swapFramesIfMask = c.swap;
        package.blendingStrength = c.strength;
        StartStroke(c.selection);
        engine->Paint(Request(package), false);
        const std::vector<BlendRecorder::Run> runs = blends.Runs();
        ASSERT_EQ(runs.size(), 1u);
        // The foreground is 10 above the background at every pixel.
        EXPECT_EQ(runs[0].first - runs[0].second, c.foregroundFirst ? 10 : -10);
        EXPECT_EQ(runs[0].level, c.level);
        // A selection places the blend at its bounds; without one the whole frame is blended.
        EXPECT_EQ(runs[0].x != 0 || runs[0].y != 0, c.selection);
        engine->PaintStopWithoutSaving(false);
    }
}

TEST_F(DaxenPackageBrushPaint, TheSwapFlagAndTheBackgroundStepOfARequestTakeEffectAtOnce)
{
    Open();
    const BlendRecorder blends;
    // One stroke carries all the cases, so the cached lists of the first request are there for the
    // later ones.
    StartStroke(true);
    struct Case {
        const char* name;
        bool swap;
        std::uint32_t backgroundIndex;
        // The first input less the second: the foreground is 20 above the picture, the
        // background 10.
        int difference;
    };
    // Foreground less background is 20 - 10 = 10, and -10 when swapped. Step 0 is the picture
    // without any list, so the difference is 20 - 0 = 20. The last case returns to the first
    // package to show that the cached background survived the step's use.
    const Case cases[] = {
        {"the package", false, Daxen::SettingsEffectMaskBlender::NO_BACKGROUND_INDEX, 10},
        {"frames swapped", true, Daxen::SettingsEffectMaskBlender::NO_BACKGROUND_INDEX, -10},
        {"the first step as background", false, 0, 20},
        {"the package again", false, Daxen::SettingsEffectMaskBlender::NO_BACKGROUND_INDEX, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Daxen::SettingsEffectMaskBlender package = Package();
        package.swapFramesIfMask = c.swap;
        package.backgroundIndex = c.backgroundIndex;
        const std::size_t before = blends.Runs().size();
        engine->Paint(Request(package), false);
        const std::vector<BlendRecorder::Run> runs = blends.Runs();
        ASSERT_EQ(runs.size(), before + 1);
        EXPECT_EQ(runs.back().first - runs.back().second, c.difference);
    }
    // The lists ran for the first request only: a step's frame neither used nor dropped the
    // cached background.
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"background", "foreground"}));
    engine->PaintStopWithoutSaving(false);
}

TEST_F(DaxenPackageBrushPaint, OptimisationBitsReduceTheirListsOnly)
{
    // Stands in for the resizer and writes the requested size, method and mode to the journal. It
    // leaves the frame alone, so the lists run on frames of unchanged size and just the calls are
    // checked.
    const StepRecorder resizer(
        Proc::SettingsResizer::CLASS_ID, journal, std::string(),
        [this](SP<Proc::IDataVideo>&, const Proc::Settings& settings) {
            const auto& resize = dynamic_cast<const Proc::SettingsResizer&>(settings);
            journal.Add(
                (resize.GetMethod() == Proc::SettingsResizer::ResizeMethods(0) ? "down " : "up ") +
                std::to_string(resize.GetWidth()) + "x" + std::to_string(resize.GetHeight()) +
                " mode " + std::to_string(int(resize.GetMode())));
        });
    const std::string down = "down 1024x768 mode 5";
    const std::string up = "up 40x30 mode 0";
    struct Case {
        std::int32_t optimization;
        std::vector<std::string> runs;
    };
    // Bit 1 puts a reduction before the foreground list and an enlargement after it, bit 2 does so
    // for the background list, and 3 does both. The background list runs first in all of them.
    const Case cases[] = {
        {0, {"background", "foreground"}},
        {1, {"background", down, "foreground", up}},
        {2, {down, "background", up, "foreground"}},
        {3, {down, "background", up, down, "foreground", up}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.optimization);
        Open();
        Daxen::SettingsEffectMaskBlender package = Package();
        package.optimization = c.optimization;
        StartStroke(true);
        // Leaves the journal empty, so what follows comes from this one request.
        journal.Take();
        engine->Paint(Request(package), false);
        EXPECT_EQ(journal.Take(), c.runs);
        engine->PaintStopWithoutSaving(false);
    }
}

TEST_F(DaxenPackageBrushPaint, ASecondRequestRedoesOnlyWhatItsChangeMakesStale)
{
    const ListRecorder other{EFFECT_C(), 5, &journal, "other"};
    // The package's shape made into a blending mask; the painted mask is taken as it is.
    const StepRecorder shape(Proc::SettingsEffectShapeMask::CLASS_ID, journal, "mask",
                             [](SP<Proc::IDataVideo>& frame, const Proc::Settings&) {
                                 // Gives back a new one-byte mask with the frame's own
                                 // information, filled with 255, in place of the frame that came
                                 // in.
                                 const SP<Proc::IDataVideo> mask = Proc::DataVideoFF::Create(
                                     PIX_FMT_GRAY8, frame->GetFrameInfo());
                                 mask->FillPlane(0, 255);
                                 frame = mask;
                             });
    using Change = std::function<void(Daxen::SettingsEffectMaskBlender&)>;
    // The change both is made before the first request and second between the two requests; paint
    // adds a stroke segment there. runs is what the second request alone must compute.
    struct Case {
        const char* name;
        Change both;
        Change second;
        bool paint;
        std::vector<std::string> runs;
    };
    const Change none = [](Daxen::SettingsEffectMaskBlender&) {};
    // A new selection or shape redoes the mask and neither list; a new list redoes that list
    // alone. A change of the optimisation or the swap flag by itself makes no cached result stale.
    const Case cases[] = {
        {"nothing", none, none, false, {}},
        {"the selection", none, none, true, {"mask"}},
        {"the foreground list",
         none,
         [](Daxen::SettingsEffectMaskBlender& p) { p.foregroundEffects = ListOf(EFFECT_C()); },
         false,
         {"other"}},
        {"the background list",
         none,
         [](Daxen::SettingsEffectMaskBlender& p) { p.backgroundEffects = ListOf(EFFECT_C()); },
         false,
         {"other"}},
        {"the optimisation alone",
         none,
         [](Daxen::SettingsEffectMaskBlender& p) { p.optimization = 3; },
         false,
         {}},
        {"the swap flag alone",
         none,
         [](Daxen::SettingsEffectMaskBlender& p) { p.swapFramesIfMask = true; },
         false,
         {}},
        {"the shape",
         none,
         [](Daxen::SettingsEffectMaskBlender& p) { p.mask.SetX(0.25); },
         false,
         {"mask"}},
        {"nothing, with the painted mask",
         [](Daxen::SettingsEffectMaskBlender& p) { p.useExternalMask = true; },
         none,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        Daxen::SettingsEffectMaskBlender package = Package();
        c.both(package);
        StartStroke(true);
        engine->Paint(Request(package), false);
        // The first request has nothing cached and computes both lists, then the mask unless the
        // painted one is used.
        std::vector<std::string> first{"background", "foreground"};
        if (!package.useExternalMask)
            first.push_back("mask");
        EXPECT_EQ(journal.Take(), first);
        if (c.paint)
            engine->Paint(15, 12);
        // Applied to the same package object, so the second request differs from the first in this
        // change alone.
        c.second(package);
        engine->Paint(Request(package), false);
        EXPECT_EQ(journal.Take(), c.runs);
        engine->PaintStopWithoutSaving(false);
    }
}

TEST_F(DaxenPackageBrushPaint, TheSaveCommitsByThePaintedMaskRule)
{
    struct Case {
        const char* name;
        bool external;
        bool selection;
        std::int32_t strength;
        bool emptyLists;
        // Steps pushed; a mask alone changes the current step's selection.
        unsigned steps;
        // The committed selection; an empty mask plane is none.
        bool mask;
        // The change of a byte of the picture far from the selection; -1: not checked.
        int change;
    };
    // A shape mask commits one step and no selection. With the painted mask and no lists just the
    // selection is kept, so no step is pushed. Strength 0 without a selection shows the background
    // everywhere, a change of 10. A new background is pushed as a step of its own before the
    // package's, which makes two.
    const Case cases[] = {
        {"a rendered shape, with a selection", false, true, 128, false, 1, false, -1},
        {"a rendered shape, no selection", false, false, 128, false, 1, false, -1},
        {"a selection and no effects", true, true, 128, true, 0, true, 0},
        {"strength 0 and no selection", true, false, 0, false, 1, false, 10},
        {"a new background", true, true, 128, false, 2, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        const unsigned before = engine->GetCurrentIndex();
        // Read before the stroke, at a place well away from (5, 5), to compare with after the
        // save.
        const std::uint8_t byte = HistoryByte(30, 25);
        Daxen::SettingsEffectMaskBlender package = Package();
        package.useExternalMask = c.external;
        package.blendingStrength = c.strength;
        if (c.emptyLists) {
            package.foregroundEffects.clear();
            package.backgroundEffects.clear();
        }
        StartStroke(c.selection);
        engine->Paint(Request(package), false);
        ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
        EXPECT_EQ(engine->GetCurrentIndex(), before + c.steps);
        EXPECT_EQ(engine->GetMask(CURRENT) != nullptr, c.mask);
        if (c.mask) {
            // The selection is stored with the stroke's paint area around (5, 5).
            const Proc::CropInfo area = MaskRect();
            EXPECT_LE(area.left, 5u);
            EXPECT_GT(area.right, 5u);
            EXPECT_LE(area.top, 5u);
            EXPECT_GT(area.bottom, 5u);
            // The upper bound shows that the stored area belongs to the stroke and does not span
            // the picture.
            EXPECT_LT(area.right, 12u);
        }
        if (c.change >= 0) {
            EXPECT_EQ(HistoryByte(30, 25), byte + c.change);
        }
        // One save is one undo step, however many steps it pushed.
        engine->Undo();
        EXPECT_EQ(engine->GetCurrentIndex(), before);
        // For the case that pushes no step the index is the same either way, so it is this check
        // that shows the undo took the selection back.
        EXPECT_EQ(engine->GetMask(CURRENT), nullptr);
    }

    // A stroke that changed nothing commits nothing.
    Open();
    const unsigned before = engine->GetCurrentIndex();
    // No point and no request: with nothing to apply, the stop succeeds, unlike a stroke that has
    // a selection but no package.
    StartStroke(false);
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    EXPECT_EQ(engine->GetCurrentIndex(), before);
}

TEST_F(DaxenPackageBrushPaint, TheEffectIndexNamesTheStepOfAnUnchangedBackground)
{
    struct Case {
        const char* name;
        std::string package;
        std::string backgroundList;
        // Whether the effect index is taken from the current step; else it is the next step.
        bool copied;
        unsigned steps;
    };
    // The cases build on each other, since the picture is opened once before the loop; each
    // compares with the step the one before it committed. The last keeps the background list of
    // the third and changes just the package name, which is enough to push the background again.
    const Case cases[] = {
        {"a first save", "P", EFFECT_B(), false, 2},
        {"the same background again", "P", EFFECT_B(), true, 1},
        {"another background", "P", EFFECT_C(), false, 2},
        {"another package with that background", "Q", EFFECT_C(), false, 2},
    };
    Open();
    const ListRecorder other{EFFECT_C(), 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned before = engine->GetCurrentIndex();
        // Has to be read before the stroke, as the save makes another step current.
        const std::uint32_t previous = engine->GetSettings(CURRENT).effects.package.effectIndex;
        Daxen::SettingsEffectMaskBlender package = Package();
        package.useExternalMask = true;
        package.backgroundEffects = ListOf(c.backgroundList);
        StartStroke(true, c.package);
        engine->Paint(Request(package), false);
        ASSERT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
        EXPECT_EQ(engine->GetCurrentIndex(), before + c.steps);
        // When the background is pushed it is the first of the two new steps, hence before + 1. If
        // before is 1, the first save ends at step 3 with index 2; the repeat then ends at step 4
        // and still names step 2.
        EXPECT_EQ(engine->GetSettings(CURRENT).effects.package.effectIndex,
                  c.copied ? previous : before + 1);
        EXPECT_EQ(engine->GetSettings(CURRENT).effects.package.packageName, c.package);
    }
}

TEST_F(DaxenPackageBrushPaint, AnEffectThatIsNotAMaskBlenderShowsNothingAndCommitsNothing)
{
    Open();
    const BlendRecorder blends;
    const unsigned before = engine->GetCurrentIndex();
    StartStroke(true);
    Daxen::EffectsSettings request;
    request.effects = {Daxen::IEffectSettings::CreateEffectSettings(EFFECT_A())};
    // The unsuitable effect is passed over without an error while painting; the refusal comes at
    // the stop.
    EXPECT_NO_THROW(engine->Paint(request, false));
    EXPECT_TRUE(blends.Runs().empty());
    // EFFECT_A is the requested effect itself, so a count of 0 shows that it was not run on its
    // own either.
    EXPECT_EQ(foreground.Runs(), 0);
    EXPECT_FALSE(engine->PaintStop(NO_POINT, NO_POINT, false));
    EXPECT_EQ(engine->GetCurrentIndex(), before);
}

} // namespace Testing
} // namespace Kelvor

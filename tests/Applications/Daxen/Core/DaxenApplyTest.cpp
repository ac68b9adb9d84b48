// Applying one editing step as a host drives it: the step committed, the order of the effects by
// priority, the reuse of an earlier result, the blend source, the results that are a mask or
// nothing, the statistics sent or kept, failures reported, and the synchronous form on frames.
#include "Applications/Daxen/CoreSettings/EffectsSettings/ResizeSettings.h"
#include "Applications/Daxen/CoreSettings/HelperSettings.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

using Mode = EffectScript::Mode;

class DaxenApply : public ApplyTest {};

TEST_F(DaxenApply, CommitsTheResultAsOneStepBeforeTheClosingEvent)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 3});
    const std::uint8_t before = FirstByte();

    engine->ApplyEffect(Request({EFFECT_A()}), {});

    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    // The sum is an int; the cast brings it back to a byte, so a start value of 254 would be
    // expected as 1.
    EXPECT_EQ(FirstByte(), static_cast<std::uint8_t>(before + 3));
    const EffectsSettingsPackage& package = engine->GetSettings(1).effects.package;
    // The package index is the step the effects started from, the effect index the step that holds
    // their result.
    EXPECT_EQ(package.packageIndex, 0u);
    EXPECT_EQ(package.effectIndex, 1u);
    const auto frames = drawer.Frames();
    // The second last event is read below, so a shorter list must stop the test before the
    // unsigned subtraction wraps. The added step has to come directly before the closing event.
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[frames.size() - 2].reason, IDrawerEventHandler::REASON_ADD);
    EXPECT_EQ(frames.back().file, "Applications/Daxen/Core/DaxenThreads");
    // The closing event is recognised by its file, empty function and line, compared as literals;
    // changing them where the event is raised breaks this test.
    EXPECT_EQ(frames.back().function, "");
    EXPECT_EQ(frames.back().line, 66);
    EXPECT_EQ(frames.back().reason, IDrawerEventHandler::REASON_CHANGE);
    // The effect's progress reaches the host; its own Notify(2) does not, the engine's does.
    EXPECT_EQ(progress->Calls(), (std::vector<std::string>{"SetMaximum 100", "IncProgress 5",
                                                           "IncProgress 5", "Notify 2"}));
    EXPECT_TRUE(core.ThrowEvents().empty());
}

// The resize settings name the implementation they run under; the road through the engine's
// applier takes that name to the factory.
TEST_F(DaxenApply, AResizeChangesTheSizeAndTheResolutionOfTheStep)
{
    const Conf::FrameInfo before = engine->GetVideoPure()->GetFrameInfo();
    Proc::SettingsResizer resizer;
    resizer.SetFrameSizeMode(ResizeSettings::FRAME_SIZE_EXPLICIT);
    resizer.SetMode(Proc::SettingsResizer::ResizeMode(5));
    resizer.SetWidth(before.width / 2);
    resizer.SetHeight(before.height / 2);
    resizer.SetAspectX(1);
    resizer.SetAspectY(1);
    // The picture is 40 x 30, so half its height is the odd 15; odd sizes are allowed so that the
    // exact half can be expected.
    resizer.SetOddWidthAllowed(true);
    resizer.SetOddHeightAllowed(true);
    const SP<IEffectSettings> resize = ResizeSettings::Create(resizer);
    // Create answers the general settings interface, and the resolution is a field of the concrete
    // type. The cast to a reference throws if the type is another, so no null check is needed.
    dynamic_cast<ResizeSettings&>(*resize).resolution = 150;
    EffectsSettings request;
    request.effects.push_back(resize);

    engine->ApplyEffect(request, {});

    EXPECT_TRUE(core.ThrowEvents().empty());
    // Stops here if no step was committed, since the checks below read step 1.
    ASSERT_EQ(engine->GetCurrentIndex(), 1u);
    const Conf::FrameInfo after = engine->GetVideoPure()->GetFrameInfo();
    EXPECT_EQ(after.width, before.width / 2);
    EXPECT_EQ(after.height, before.height / 2);
    EXPECT_EQ(engine->GetSettings(1).passThrough.resolution, 150);
}

struct PriorityCase {
    const char* name;
    std::map<std::string, int> priorities;
    std::vector<std::string> expected;
};

// Effects run from the lowest priority to the highest, ties in the order of their class ids. A
// single class id without a priority switches the sorting off for the whole list, not just for
// that effect.
TEST_F(DaxenApply, OrdersTheEffectsByPriorityOnlyWhenEveryClassIdHasOne)
{
    lab.Register(EFFECT_A(), {});
    lab.Register(EFFECT_B(), {});
    lab.Register(EFFECT_C(), {});
    const std::vector<std::string> list{EFFECT_A(), EFFECT_B(), EFFECT_C()};
    // The test does not rely on which of the two ids sorts first; it computes the expected order
    // of the tie.
    std::vector<std::string> byClassId{EFFECT_B(), EFFECT_C()};
    std::sort(byClassId.begin(), byClassId.end());
    const PriorityCase cases[] = {
        {"ascending priority",
         {{EFFECT_A(), 3}, {EFFECT_B(), 2}, {EFFECT_C(), 1}},
         {EFFECT_C(), EFFECT_B(), EFFECT_A()}},
        {"equal ones by class id",
         {{EFFECT_A(), 5}, {EFFECT_B(), -1}, {EFFECT_C(), -1}},
         {byClassId[0], byClassId[1], EFFECT_A()}},
        {"one missing keeps the list", {{EFFECT_A(), 3}, {EFFECT_B(), 2}}, list},
    };
    // The lab's journal grows over all the cases, so this marks where the current case begins: 0,
    // then 3, then 6.
    std::size_t seen = 0;
    for (const PriorityCase& c : cases) {
        engine->ApplyEffect(Request(list), c.priorities);
        const std::vector<std::string> journal = lab.Journal();
        // Must stop the test on a short journal, because the next check builds an iterator at
        // `seen`.
        ASSERT_EQ(journal.size(), seen + 3) << c.name;
        EXPECT_EQ(std::vector<std::string>(journal.begin() + seen, journal.end()), c.expected)
            << c.name;
        seen = journal.size();
    }
}

TEST_F(DaxenApply, ReusesTheStoredResultOfTheSameEffectsOnTheSameSource)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 3});
    EffectsSettings request = Request({EFFECT_A()});
    // Both requests name step 0 as their source, although step 1 is the current one by the time of
    // the second. That is what makes the source the same and the stored result usable.
    request.package.packageIndex = 0;
    engine->ApplyEffect(request, {});
    const std::uint8_t first = FirstByte();

    engine->ApplyEffect(request, {});

    EXPECT_EQ(lab.Runs(), 1) << "the effect ran again";
    // Reuse saves the run, not the step: a second step is committed, and its effect index still
    // points to step 1, where the result was first stored.
    EXPECT_EQ(engine->GetCurrentIndex(), 2u);
    EXPECT_EQ(FirstByte(), first);
    EXPECT_EQ(engine->GetSettings(2).effects.package.effectIndex, 1u);
    EXPECT_EQ(progress->Calls().back(), "Notify 2");
}

// A blend source makes one application commit two steps: the pure result with blend 0 as step 1,
// then the mix as step 2. Keeping the pure result lets a later request with another blend value
// start from it.
TEST_F(DaxenApply, ABlendSourceCommitsThePureAndTheBlendedStepAndReblendsWithoutARun)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 100});
    const std::uint8_t source = FirstByte();
    EffectsSettings request = Request({EFFECT_A()});
    request.package.packageIndex = 0;
    request.package.blendSource = 128;

    engine->ApplyEffect(request, {});

    ASSERT_EQ(engine->GetCurrentIndex(), 2u);
    EXPECT_EQ(engine->GetSettings(1).effects.package.blendSource, 0);
    EXPECT_EQ(engine->GetSettings(2).effects.package.blendSource, 128);
    EXPECT_EQ(engine->GetSettings(2).effects.package.effectIndex, 1u);
    const std::uint8_t blended = FirstByte();
    // The exact mix is left open; the blended byte must only differ from both ends, the source and
    // the full result.
    EXPECT_NE(blended, source);
    EXPECT_NE(blended, static_cast<std::uint8_t>(source + 100));

    // Only the blend value changes, so the pure result of step 1 is mixed anew: the run count
    // stays 1, and just one step is added because the pure one is already there.
    request.package.blendSource = 64;
    engine->ApplyEffect(request, {});
    EXPECT_EQ(lab.Runs(), 1);
    EXPECT_EQ(engine->GetCurrentIndex(), 3u);
    EXPECT_EQ(engine->GetSettings(3).effects.package.blendSource, 64);
}

TEST_F(DaxenApply, AResultAsMaskBecomesTheSelectionAndAddsNoPicture)
{
    lab.Register(EFFECT_A(), {Mode::MAKE_MASK, 0});
    EffectsSettings request = Request({EFFECT_A()});
    // The flag is added with |= so that the other apply flags of the request stay as they are.
    request.effects[0]->HelperSetting().applyMode |= HelperSettings::APPLY_AS_MASK;
    const std::uint8_t before = FirstByte();
    // There is no selection to begin with, so the mask found after the application can only come
    // from the effect.
    ASSERT_FALSE(engine->GetMask(0xFFFFFFFF));

    engine->ApplyEffect(request, {});

    const SP<Proc::IDataVideo> mask = engine->GetMask(0xFFFFFFFF);
    ASSERT_TRUE(mask);
    EXPECT_EQ(*static_cast<const Proc::IDataVideo&>(*mask).GetPlane(0).GetOffsetPtr(0, 0), 255);
    EXPECT_EQ(FirstByte(), before);
    // The index 0xFFFFFFFF asks for the current step; its empty effect list shows that the
    // application was not recorded as a picture effect.
    EXPECT_EQ(engine->GetSettings(0xFFFFFFFF).effects.effects.size(), 0u)
        << "a picture step was added";
}

TEST_F(DaxenApply, MaskAwareEffectsReadTheMaskOnceAndEachSeesTheEarliersChange)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 1});
    lab.Register(EFFECT_B(), {Mode::ADD, 2});
    const SP<Proc::IDataVideo> picture = engine->GetVideoPure();
    SP<Proc::IDataVideo> mask = Proc::DataVideoFF::Create(PIX_FMT_GRAY8, picture->GetFrameInfo());
    mask->FillPlane(0, 10);
    // Commits step 1 with the same picture and a mask filled with 10, the stored mask that both
    // effects start from.
    engine->Add(SettingsCore(), picture, mask, MaskInfo());
    EffectsSettings request = Request({EFFECT_A(), EFFECT_B()});
    for (const auto& effect : request.effects)
        effect->HelperSetting().applyMode |= HelperSettings::APPLY_RUN_ON_MASK;

    engine->ApplyEffect(request, {});

    const SP<Proc::IDataVideo> result = engine->GetMask(0xFFFFFFFF);
    ASSERT_TRUE(result);
    // 10 + 1 + 2: the second effect ran on the mask the first one changed, not on the store's.
    EXPECT_EQ(*static_cast<const Proc::IDataVideo&>(*result).GetPlane(0).GetOffsetPtr(0, 0), 13);
    // The effects must work on a copy: step 1 keeps its 10, or going back to it would show a
    // changed selection.
    EXPECT_EQ(
        *static_cast<const Proc::IDataVideo&>(*engine->GetMask(1)).GetPlane(0).GetOffsetPtr(0, 0),
        10)
        << "the stored mask was changed in place";
}

struct DeclineCase {
    const char* name;
    std::vector<std::string> effects;
    HelperSettings::ApplySettings firstMode;
};

// A skip flag on the first effect declines the whole list, so the second does not run either. The
// host still gets the full ending: one closing event, the final progress call and the statistics.
TEST_F(DaxenApply, ADeclinedOrEmptyApplicationCommitsNothingAndFinishes)
{
    lab.Register(EFFECT_A(), {});
    lab.Register(EFFECT_B(), {});
    const DeclineCase cases[] = {
        {"skip run on the first", {EFFECT_A(), EFFECT_B()}, HelperSettings::APPLY_SKIP_RUN},
        {"an empty list", {}, HelperSettings::ApplySettings(0)},
    };
    for (const DeclineCase& c : cases) {
        EffectsSettings request = Request(c.effects);
        request.statistic.name = "Declined";
        // The empty list has no first effect to carry the flag.
        if (!request.effects.empty())
            request.effects[0]->HelperSetting().applyMode |= c.firstMode;
        // Closing events add up over the cases, so each case compares with the count taken just
        // before its own call.
        const std::size_t closings = Closings().size();

        engine->ApplyEffect(request, {});

        EXPECT_EQ(lab.Runs(), 0) << c.name;
        EXPECT_EQ(engine->GetCurrentIndex(), 0u) << c.name;
        ASSERT_EQ(Closings().size(), closings + 1) << c.name;
        EXPECT_EQ(Closings().back().reason, IDrawerEventHandler::REASON_CHANGE) << c.name;
        EXPECT_EQ(progress->Calls().back(), "Notify 2") << c.name;
        ASSERT_FALSE(statistics.Events().empty()) << c.name;
        EXPECT_EQ(statistics.Events().back().name, "Declined_APPLIED") << c.name;
    }
}

// The intermediate result of the last effect is also the final result. It must be committed once,
// giving step 1 and not a second step with the same picture.
TEST_F(DaxenApply, AnIntermediateLastEffectIsTheOnlyStep)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 2});
    EffectsSettings request = Request({EFFECT_A()});
    request.effects[0]->HelperSetting().applyMode |= HelperSettings::APPLY_PUSH_INTERMEDIATE;
    const std::uint8_t before = FirstByte();

    engine->ApplyEffect(request, {});

    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    EXPECT_EQ(FirstByte(), static_cast<std::uint8_t>(before + 2));
}

// The second effect runs on the result of the first, 2 + 5 = 7 above the start, but takes the
// place of step 1 instead of adding step 2. The replaced step's source, step 0, is kept as the
// package index.
TEST_F(DaxenApply, AnUndoSetEffectReplacesTheCurrentStepKeepingItsSource)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 2});
    lab.Register(EFFECT_B(), {Mode::ADD, 5});
    const std::uint8_t before = FirstByte();
    engine->ApplyEffect(Request({EFFECT_A()}), {});
    EffectsSettings replacing = Request({EFFECT_B()});
    replacing.effects[0]->HelperSetting().undoSet = true;

    engine->ApplyEffect(replacing, {});

    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    EXPECT_EQ(FirstByte(), static_cast<std::uint8_t>(before + 7));
    EXPECT_EQ(engine->GetSettings(1).effects.package.packageIndex, 0u);
}

// The statistics name loses its `$` and gains `_APPLIED`. With sendNow off the event goes to a
// cache the host can read and the handler hears nothing; with it on the event goes out and the
// cache ends up empty.
TEST_F(DaxenApply, StatisticsAreSentNowOrKeptForTheHost)
{
    lab.Register(EFFECT_A(), {});
    EffectsSettings kept = Request({EFFECT_A()});
    kept.statistic.name = "Tone$Effect";
    kept.statistic.sendNow = false;

    engine->ApplyEffect(kept, {});

    EXPECT_TRUE(statistics.Events().empty());
    const IDaxenDrawer::CachedStatistics cached = engine->GetCachedStatistics();
    EXPECT_EQ(cached.first, "ToneEffect_APPLIED");
    EXPECT_EQ(cached.second.at("EFFECTS"), EFFECT_A());

    EffectsSettings sent = kept;
    sent.statistic.sendNow = true;
    sent.statistic.trackOnce = true;
    engine->ApplyEffect(sent, {});
    ASSERT_EQ(statistics.Events().size(), 1u);
    EXPECT_EQ(statistics.Events()[0].name, "ToneEffect_APPLIED");
    EXPECT_TRUE(statistics.Events()[0].once);
    EXPECT_TRUE(engine->GetCachedStatistics().first.empty());

    // Without a name no statistics event is made, so the count stays at the one sent before.
    EffectsSettings unnamed = Request({EFFECT_A()});
    engine->ApplyEffect(unnamed, {});
    EXPECT_EQ(statistics.Events().size(), 1u);
}

TEST_F(DaxenApply, AFailingEffectIsReportedOnceAndTheNextRequestWorks)
{
    lab.Register(EFFECT_A(), {Mode::THROW, 0});
    lab.Register(EFFECT_B(), {Mode::ADD, 1});
    EffectsSettings failing = Request({EFFECT_A()});
    failing.statistic.name = "Tone$Effect";

    engine->ApplyEffect(failing, {});

    ASSERT_EQ(core.ThrowEvents().size(), 1u);
    const auto thrown = core.ThrowEvents()[0];
    // A failure is reported under the statistics name without its `$`, and without the `_APPLIED`
    // of a success.
    EXPECT_EQ(thrown.action, "ToneEffect");
    EXPECT_EQ(thrown.params.at(IStatisticsEventHandler::KEY_FILE_NAME), m_image.utf8string());
    EXPECT_EQ(thrown.params.at(IStatisticsEventHandler::KEY_WIDTH), std::to_string(WIDTH));
    EXPECT_EQ(thrown.params.at(IStatisticsEventHandler::KEY_HEIGHT), std::to_string(HEIGHT));
    EXPECT_NE(thrown.description.find("the recorded effect failed"), std::string::npos);
    ASSERT_EQ(Closings().size(), 1u);
    // A failed application still gets exactly one closing event, with its own reason, and ends the
    // progress with another code than the 2 of a success. A host that waits for the end is
    // released either way.
    EXPECT_EQ(Closings()[0].reason, IDrawerEventHandler::REASON_APPLY_FAILED);
    EXPECT_EQ(progress->Calls().back(), "Notify 4");
    EXPECT_TRUE(statistics.Events().empty());
    EXPECT_EQ(engine->GetCurrentIndex(), 0u);

    // A second request on the same engine shows that the failure left nothing held: it commits
    // step 1 as if the first had not been made.
    engine->ApplyEffect(Request({EFFECT_B()}), {});
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    EXPECT_EQ(Closings().back().reason, IDrawerEventHandler::REASON_CHANGE);
}

// With no statistics name to report under, the action falls back to the name of the tool that is
// current at the time.
TEST_F(DaxenApply, AFailureWithoutAStatisticsNameIsReportedUnderTheCurrentTool)
{
    lab.Register(EFFECT_A(), {Mode::THROW, 0});
    engine->SetCurrentTool(IToolsId::EFFECTS);

    engine->ApplyEffect(Request({EFFECT_A()}), {});

    ASSERT_EQ(core.ThrowEvents().size(), 1u);
    EXPECT_EQ(core.ThrowEvents()[0].action, IToolsId::GetToolName(IToolsId::EFFECTS));
}

struct SyncModeCase {
    IDaxenDrawer::ApplyEffectMode mode;
    bool converted;
};

TEST_F(DaxenApply, TheSynchronousFormChangesTheFramesAndConvertsOnlyWhenAsked)
{
    lab.Register(EFFECT_A(), {Mode::ADD, 4});
    const PixFmt output = engine->GetVideoPure()->GetPixelFormat();
    // The converted case proves something only if the output format differs from that of the input
    // frames.
    ASSERT_NE(output, PIX_FMT_GRAY8);
    const SyncModeCase cases[] = {{IDaxenDrawer::ApplyEffectMode::UNCONVERTED, false},
                                  {IDaxenDrawer::ApplyEffectMode::CONVERTED, true}};
    for (const SyncModeCase& c : cases) {
        // The call changes the list and its frames in place, so each case starts from a new frame
        // filled with 10.
        IDaxenDrawer::IDataVideoList frames{FilledFrame(PIX_FMT_GRAY8, 8, 6, 10)};
        SettingsCore step;
        step.effects = Request({EFFECT_A()});

        const IDaxenDrawer::ShapeFrameList shapes = engine->ApplyEffect(frames, step, c.mode);

        EXPECT_TRUE(shapes.empty());
        EXPECT_EQ(frames[0]->GetPixelFormat(), c.converted ? output : PIX_FMT_GRAY8);
        // 10 + 4 = 14 holds for the gray byte only; after a conversion the first byte belongs to
        // another pixel layout.
        if (!c.converted) {
            EXPECT_EQ(
                *static_cast<const Proc::IDataVideo&>(*frames[0]).GetPlane(0).GetOffsetPtr(0, 0),
                14);
        }
    }
    // The synchronous form works on the caller's frames alone: no step enters the history and no
    // closing event is sent.
    EXPECT_EQ(engine->GetCurrentIndex(), 0u);
    EXPECT_TRUE(Closings().empty());
}

// The caller gets the effect's own exception, and the host's core handler gets a report as well.
// Code that calls this form must therefore handle the exception without reporting it again.
TEST_F(DaxenApply, TheSynchronousFormReportsAndRethrows)
{
    lab.Register(EFFECT_A(), {Mode::THROW, 0});
    IDaxenDrawer::IDataVideoList frames{FilledFrame(PIX_FMT_GRAY8, 8, 6, 10)};
    SettingsCore step;
    step.effects = Request({EFFECT_A()});
    step.effects.statistic.name = "Preview";

    EXPECT_THROW(engine->ApplyEffect(frames, step, IDaxenDrawer::ApplyEffectMode::UNCONVERTED),
                 std::runtime_error);
    ASSERT_EQ(core.ThrowEvents().size(), 1u);
    EXPECT_EQ(core.ThrowEvents()[0].action, "Preview");
}

TEST_F(DaxenApply, ABackgroundRemovalOnFramesWithoutASelectionFailsWithCodeOne)
{
    SettingsCore step;
    step.effects.effects.push_back(
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectRemoveBackground::CLASS_ID));
    IDaxenDrawer::IDataVideoList frames{FilledFrame(PIX_FMT_BGRA, 8, 6, 10)};
    try {
        engine->ApplyEffect(frames, step, IDaxenDrawer::ApplyEffectMode::UNCONVERTED);
        // FAIL records the failure and returns from the test; it does not throw, so the handler
        // below cannot swallow it.
        FAIL() << "no exception";
    } catch (const DaxenException& error) {
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_MISSING_SECOND_INPUT);
    }
    EXPECT_EQ(core.ThrowEvents().size(), 1u) << "reported once, then rethrown";
}

} // namespace

// The tracker on a real engine: the statistics of stored shapes by kind, the save parameters
// drawn from the history, the one-time events, a package stroke reported under its tool's name,
// and a committed paste whose statistics cannot be built.
#include "Applications/Daxen/CoreSettings/EffectsSettings/EffectsPackageWithBrushSettings.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/Interfaces/IDaxenTracker.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackage.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterOneInputEffect.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Applications/Daxen/CoreSettings/ShapeInfo/ShapeTestSupport.h"
#include "tests/Support/Frames.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;
using Params = std::map<std::string, std::string>;

namespace {

// A text item whose font effects are a word where the statistics read them, written on its own
// into a node without a class name: the text preprocessor cannot read it. Stored as a child
// object, as the history and the session store items, it is a text item's own, since the
// history takes no item it could not read back.
class TextWithWordEffects : public TextInfo {
public:
    using TextInfo::TextInfo;
    // Keeps the derived type in a copy made through the base pointer, so the copy still writes the
    // word instead of a number.
    SP<ShapeInfoBase> Clone() const override { return MakeSP<TextWithWordEffects>(*this); }
    void Serialize(SP<Quessa::ISerializer> serializer) const override
    {
        // The first write of a key wins, so the item's own number is dropped.
        if (serializer->GetClassName().empty())
            serializer->WriteString(SerializeNames::RenderingTypeTextInfo::FONT_EFFECTS, "bold");
        // The base must write after the word. In the other order the item's own number would be
        // the first write of the key, and the statistics would be built without trouble.
        TextInfo::Serialize(serializer);
    }
};

// Gives a new item of the kind by calling its row's create function, with no tool set. The type
// must have a row in DaxenTest::Kinds(), because the search result is dereferenced directly.
ShapeInfo Made(ShapeType type)
{
    const auto& kinds = DaxenTest::Kinds();
    const auto row =
        std::find_if(kinds.begin(), kinds.end(),
                     [type](const DaxenTest::KindRow& kind) { return kind.type == type; });
    return ShapeInfo(*row->create(IToolsId::NONE));
}

// The tests watch the tracker from three sides: the maps it returns when asked directly, the
// events the statistics handler records, and the throw events the core handler records for failed
// commands.
class DaxenTracker : public ApplyTest {
protected:
    IDaxenTracker& Tracker() { return engine->GetTrackerEngine(); }

    // The item as the history stored it, with the index it was given there.
    ShapeInfo Stored(const ShapeInfo& item)
    {
        engine->SetShape(item, nullptr);
        // The item just added is taken to be the last one, so with three items stored this reads
        // index 2. The second argument is the value PaintTest names CURRENT. Returning the
        // history's item matters because the tracker looks a shape up by its index, which the
        // caller's own item need not have.
        return engine->GetShapeItemInfo(engine->GetShapeItemCount(ShapeType::ALL) - 1, 0xFFFFFFFFu);
    }

    // Starts from an empty map, so whatever a test finds in it was put there by the tracker. A
    // test of how existing entries are treated has to call FillSaveStatParams itself.
    Params SaveParams()
    {
        Params params;
        Tracker().FillSaveStatParams(params);
        return params;
    }

    // Every painter takes the engine's brush, even one that paints no mask.
    void UseBrush()
    {
        SettingsBrush brush;
        brush.size = 5;
        engine->SetBrush(brush);
    }

    // An application whose step carries the statistics name.
    void ApplyNamed(const std::string& statisticsName)
    {
        // The effect that runs is the same whatever the name, so a test can make a step count as a
        // crop, for example, without cropping the picture.
        EffectsSettings request = Request({EFFECT_A()});
        request.statistic.name = statisticsName;
        engine->ApplyEffect(request, {});
    }
};

} // namespace

// --- GetShapeStatParams ---

TEST_F(DaxenTracker, EachStoredKindGivesTheEventOfItsRow)
{
    struct Case {
        ShapeType type;
        std::string event;
    };
    const Case cases[] = {
        {ShapeType::TEXT, "TEXT"},
        {ShapeType::LINE, "LINE"},
        {ShapeType::ARROW, "ARROW"},
        {ShapeType::RECTANGLE, "FRAME"},
        {ShapeType::ELLIPSE, "FRAME"},
        {ShapeType::MARKER, "HIGHLIGHTER"},
        {ShapeType::SHAPED_ARROW, "ARROW"},
        {ShapeType::PIXMAP, "PASTE_APPLIED"},
        {ShapeType::BALLOON, "TEXT_BALLOON"},
        {ShapeType::BORDER, "BORDER"},
        {ShapeType::COLLAGE, "COLLAGE"},
        {ShapeType::GROUP, "SHAPE_GROUPED"},
        // Kinds without a row send nothing.
        {ShapeType::LASSO, ""},
        {ShapeType::FOREGROUND, ""},
        {ShapeType::TRANSCALABLE_IMAGE, ""},
    };
    // All the kinds go into one history, so the index that Stored reads grows with each round and
    // a kind is looked up among the items of the kinds before it.
    for (const Case& c : cases) {
        // A case with no event would leave an empty trace, so the bits of its type are shown
        // instead.
        SCOPED_TRACE(c.event.empty() ? std::to_string(Bits(c.type)) : c.event);
        const ShapeInfo item = Stored(Made(c.type));
        // Seeded anew for each kind, so that the last check can tell a replaced map from one that
        // was merely added to.
        Params params = {{"left", "over"}};
        EXPECT_EQ(Tracker().GetShapeStatParams(item, params), c.event);
        // COLLAGE is the one kind here with an event but no parameters; a kind without an event
        // must leave the map empty too.
        if (c.event.empty() || c.event == "COLLAGE")
            EXPECT_TRUE(params.empty());
        else
            EXPECT_FALSE(params.empty());
        EXPECT_EQ(params.count("left"), 0u) << "the caller's map is replaced";
    }
}

TEST_F(DaxenTracker, AShapeTheHistoryDoesNotHoldGivesNoEvent)
{
    // An arrow is stored first, so the history is not empty and a lookup by kind alone would
    // wrongly find a match for the unknown arrow.
    Stored(Made(ShapeType::ARROW));
    ShapeInfo unknown = Made(ShapeType::ARROW);
    Params params = {{"left", "over"}};
    EXPECT_EQ(Tracker().GetShapeStatParams(unknown, params), "") << "never added";
    EXPECT_TRUE(params.empty());
    // The history holds one item, whose index is 0, so 7 lies beyond its end.
    unknown->SetIndex(7);
    // The call before emptied the map, so it is filled again; otherwise the next emptiness check
    // would prove nothing.
    params = {{"left", "over"}};
    EXPECT_EQ(Tracker().GetShapeStatParams(unknown, params), "") << "an index past the history";
    EXPECT_TRUE(params.empty());
    EXPECT_EQ(Tracker().GetShapeStatParams(ShapeInfo(), params), "") << "no item";
}

TEST_F(DaxenTracker, TheStoredStateIsReportedWithoutTheBookkeepingKeys)
{
    ShapeInfo arrow = Made(ShapeType::ARROW);
    arrow->SetPresetId("p1");
    arrow->SetVisible(false);
    // A position other than zero, so that LOCATION_CHANGE below is tested against a real number
    // and not against a default.
    arrow->Position().SetX(0.25);
    // From here on the variable is the history's item. The changes above have to come first, since
    // the tracker reports the stored state.
    arrow = Stored(arrow);
    Params params;
    // Asserted rather than expected, because the at() calls below would throw on a map left empty.
    ASSERT_EQ(Tracker().GetShapeStatParams(arrow, params), "ARROW");
    EXPECT_EQ(params.at("PRESET_ID"), "p1");
    EXPECT_EQ(params.at("DELETED"), "YES") << "a hidden arrow";
    EXPECT_EQ(params.at("PRESET_ID_STYLE"), "BASIC");
    // A stored position is a number, never the flag YES.
    EXPECT_EQ(params.at("LOCATION_CHANGE"), "NO");
    EXPECT_EQ(params.at("LINE_STYLE"), "SOLID");
    for (const char* key : {"PresetID", "ToolName", "Index", "ZValue", "Saved", "Visible",
                            "PositionX", "ArrowTypeHead", "ArrowTypeTail"})
        EXPECT_EQ(params.count(key), 0u) << key;

    ShapeInfo text = Made(ShapeType::TEXT);
    text->ToTextInfo().GetRenderingType().SetText("hello");
    // 3 has its two lowest bits set, and the report names both styles, joined by an ampersand.
    text->ToTextInfo().GetRenderingType().SetFontEffects(3);
    text = Stored(text);
    // The map still holds the arrow's entries, PRESET_ID "p1" among them. The check that PRESET_ID
    // is absent therefore also relies on the tracker replacing the map.
    ASSERT_EQ(Tracker().GetShapeStatParams(text, params), "TEXT");
    EXPECT_EQ(params.at("FONT_STYLE"), "BOLD&ITALIC");
    EXPECT_EQ(params.count("PRESET_ID"), 0u) << "an empty preset id is not reported";
    for (const char* key : {"Text", "ToolName", "Index", "ZValue", "BorderColor"})
        EXPECT_EQ(params.count(key), 0u) << key;
}

TEST_F(DaxenTracker, AFrameReportsItsSizeAndABorderItsColoursInHexadecimal)
{
    Params params;
    ASSERT_EQ(Tracker().GetShapeStatParams(Stored(Made(ShapeType::RECTANGLE)), params), "FRAME");
    // Only the presence of RESIZE is checked, not its value; the raw Width key must not appear
    // beside it.
    EXPECT_EQ(params.count("RESIZE"), 1u);
    EXPECT_EQ(params.count("Width"), 0u);

    ASSERT_EQ(Tracker().GetShapeStatParams(Stored(Made(ShapeType::BORDER)), params), "BORDER");
    ASSERT_EQ(params.count("Color"), 1u);
    EXPECT_EQ(params.at("Color").front(), '#') << params.at("Color");
}

// --- FillSaveStatParams ---

TEST_F(DaxenTracker, SaveParametersOfAFreshPictureAreAllNo)
{
    // Compares the whole map, so a ninth key would fail the test as surely as a missing one or a
    // YES.
    EXPECT_EQ(SaveParams(), (Params{{"ADDED_ARROWS", "NO"},
                                    {"ADDED_LINES", "NO"},
                                    {"ADDED_FRAMES", "NO"},
                                    {"ADDED_HIGHLIGHTERS", "NO"},
                                    {"ADDED_TEXTS", "NO"},
                                    {"EDITED", "NO"},
                                    {"CROPPED", "NO"},
                                    {"ACT_AFTER_SELECT", "NO"}}));
}

TEST_F(DaxenTracker, SaveParametersTellTheShapesAndTheStepsOfTheHistory)
{
    lab.Register(EFFECT_A(), {EffectScript::Mode::ADD, 1});
    Stored(Made(ShapeType::ARROW));
    // A second arrow shows that the answer stays a plain YES and does not turn into a count.
    Stored(Made(ShapeType::ARROW));
    Stored(Made(ShapeType::ELLIPSE));
    Stored(Made(ShapeType::MARKER));
    // The effect applied is EFFECT_A; only the step's statistics name says crop. CROPPED is thus
    // read from that name and not from what happened to the pixels.
    ApplyNamed(Proc::SettingsEffectCrop::CLASS_ID);
    engine->Paste(Made(ShapeType::PIXMAP), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 4));
    // A failed command would leave its step out of the history, so failures are ruled out before
    // the parameters are read.
    ASSERT_TRUE(core.ThrowEvents().empty());

    const Params params = SaveParams();
    EXPECT_EQ(params.at("ADDED_ARROWS"), "YES");
    EXPECT_EQ(params.at("ADDED_TEXTS"), "NO");
    // The same ellipse gives the event FRAME in GetShapeStatParams, so the two reports group
    // shapes differently and must not share one table.
    EXPECT_EQ(params.at("ADDED_FRAMES"), "NO") << "an ellipse is no frame of the save";
    EXPECT_EQ(params.at("ADDED_HIGHLIGHTERS"), "YES");
    EXPECT_EQ(params.at("EDITED"), "YES");
    EXPECT_EQ(params.at("CROPPED"), "YES");
    EXPECT_EQ(params.at("ACT_AFTER_SELECT"), "YES") << "the paste's step";
}

TEST_F(DaxenTracker, SaveParametersCountOnlyTheStepsUpToTheCurrentOne)
{
    lab.Register(EFFECT_A(), {EffectScript::Mode::ADD, 1});
    // A step that is no crop comes first, so that after the undo there is still an applied step to
    // look at.
    ApplyNamed("some effect");
    ApplyNamed(Proc::SettingsEffectCrop::CLASS_ID);
    // Shows that the crop counted before the undo; without this, the NO below could also mean it
    // was never seen.
    ASSERT_EQ(SaveParams().at("CROPPED"), "YES");
    engine->Undo();
    EXPECT_EQ(SaveParams().at("CROPPED"), "NO") << "an undone crop";
}

TEST_F(DaxenTracker, SaveParametersKeepWhatTheCallerAlreadyHad)
{
    Stored(Made(ShapeType::TEXT));
    // "caller" is neither YES nor NO, so any overwriting by the tracker would show.
    Params params = {{"EDITED", "caller"}, {"OUTPUT_FORMAT", "png"}};
    Tracker().FillSaveStatParams(params);
    EXPECT_EQ(params.at("EDITED"), "caller");
    EXPECT_EQ(params.at("OUTPUT_FORMAT"), "png");
    EXPECT_EQ(params.at("ADDED_TEXTS"), "YES");
    // The tracker's eight keys plus OUTPUT_FORMAT make nine; EDITED is one of the eight and is not
    // added twice.
    EXPECT_EQ(params.size(), 9u);
}

// --- TrackOnce and the error parameters ---

TEST_F(DaxenTracker, TrackOnceGoesOutUnchangedAndAHandlerMayTrackAgainFromInside)
{
    // A handler that answers the first event with a second one, on the same thread.
    class Answering : public RecordingStatisticsHandler {
    public:
        // Set only after the engine exists, since the engine needs the handler for its creation
        // and the tracker comes from the engine.
        IDaxenTracker* tracker = nullptr;
        void TrackOnce(const std::string& name, const Params& params) override
        {
            // Recorded before answering, which fixes the order the test expects: COLLAGE, then
            // ANSWER. The answer enters this method again, and the check of the name ends the
            // recursion there.
            RecordingStatisticsHandler::TrackOnce(name, params);
            if (name == "COLLAGE")
                tracker->TrackOnce("ANSWER", {});
        }
    } answering;
    // A session id of its own, because one id is held by one engine at a time and the fixture's
    // engine is still open.
    IDaxen::Initializer initializer = MakeInitializer("answering");
    initializer.statisticsHandler = &answering;
    // Declared after the handler, so the engine is destroyed first and never holds a pointer to a
    // dead handler.
    const SP<IDaxen> other = IDaxen::Create(initializer);
    answering.tracker = &other->GetTrackerEngine();

    // No row applies: "COLLAGE" would lose its parameters through the table.
    other->GetTrackerEngine().TrackOnce("COLLAGE", {{"implName", "x"}});
    const auto events = answering.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "COLLAGE");
    EXPECT_EQ(events[0].params, (Params{{"implName", "x"}}));
    EXPECT_TRUE(events[0].once);
    EXPECT_EQ(events[1].name, "ANSWER");
}

TEST_F(DaxenTracker, ErrorParametersFollowThePictureAndNeverThrow)
{
    lab.Register(EFFECT_A(), {EffectScript::Mode::ADD, 1});
    // The pasted frame is 60 by 45 while the fixture's picture is WIDTH by HEIGHT, so the expected
    // sizes can only come from the current picture. The file name remains that of the opened file.
    engine->Paste(Made(ShapeType::PIXMAP), PatternFrame(PIX_FMT_BGRA, 60, 45, 4));
    Params params;
    ASSERT_NO_THROW(params = Tracker().GetProgramErrorParams());
    EXPECT_EQ(params,
              (Params{{"FILE_NAME", m_image.utf8string()}, {"WIDTH", "60"}, {"HEIGHT", "45"}}));
}

// --- A stroke of a package tool ---

TEST_F(DaxenTracker, ARectanglePackageStrokeIsReportedOnceAsAFrameWithItsParameters)
{
    lab.Register(EFFECT_A(), {EffectScript::Mode::ADD, 1});
    lab.Register(EFFECT_B(), {EffectScript::Mode::ADD, 2});
    using Rectangle = SettingsPainterOneInputEffectRectangle;
    const SP<Rectangle> tool = PaintTest::Tool<Rectangle>();
    // FEATHER must reach the event, while implName is a bookkeeping key that must be dropped from
    // it.
    StatisticSettings statistic(IStatisticsEventHandler::NAME_SELECTION_TOOL_SELECTED,
                                {{"FEATHER", "4"}, {"implName", "x"}});
    statistic.group = "Effects";
    tool->SetStatisticSettings(statistic);
    SettingsEffectMaskBlender package;
    package.foregroundEffects = {IEffectSettings::CreateEffectSettings(EFFECT_A())};
    package.backgroundEffects = {IEffectSettings::CreateEffectSettings(EFFECT_B())};
    EffectsSettings request;
    request.effects = {MakeSP<EffectsPackageWithBrushSettings>(package)};
    // The current tool supplies the TAB_NAME expected below.
    engine->SetCurrentTool(IToolsId::EFFECTS);
    UseBrush();

    // One whole stroke: the points draw the selection, the request hands over the package's
    // effects, and the stop commits. The index check in each run matters for the second stroke,
    // where a missing event must not be explained by a stroke that failed.
    const auto stroke = [&] {
        const unsigned before = engine->GetCurrentIndex();
        engine->PaintInit(tool, nullptr);
        engine->PaintStart(5, 5);
        engine->Paint(20, 15);
        engine->Paint(request, false);
        EXPECT_TRUE(
            engine->PaintStop(IDaxenDrawerPainter::MAX_POS, IDaxenDrawerPainter::MAX_POS, false));
        EXPECT_EQ(engine->GetCurrentIndex(), before + 1) << "the stroke is committed";
    };
    stroke();
    ASSERT_TRUE(core.ThrowEvents().empty());
    auto events = statistics.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "SELECTION_TOOL_SELECTED");
    // The event goes through the ordinary call, not TrackOnce, so holding back repeats is the
    // engine's work and not left to the handler.
    EXPECT_FALSE(events[0].once);
    // The class id goes through the selection tools' names; the engine never reports
    // its own bookkeeping keys.
    EXPECT_EQ(events[0].params, (Params{{"TOOL_NAME", "FRAME"},
                                        {"TAB_NAME", IToolsId::GetToolName(IToolsId::EFFECTS)},
                                        {"FEATHER", "4"}}));

    stroke();
    EXPECT_EQ(statistics.Events().size(), 1u) << "one event per tool and group and engine";

    statistic.group = "Retouch";
    // The same tool object is used again with only the group changed, so the new event can be due
    // to nothing else.
    tool->SetStatisticSettings(statistic);
    stroke();
    events = statistics.Events();
    ASSERT_EQ(events.size(), 2u) << "another group reports the tool again";
    EXPECT_EQ(events[1].params.at("TOOL_NAME"), "FRAME");
}

// --- Filtered events ---

TEST_F(DaxenTracker, FilteredApplicationsAndToolStrokesSendNothingWhileTheirNeighboursDo)
{
    lab.Register(EFFECT_A(), {EffectScript::Mode::ADD, 1});
    struct Case {
        std::string name;
        std::string statisticsName;
        bool sent;
    };
    const Case applications[] = {
        {"the background removal's own event", "BACKGROUND_RM", false},
        {"a name only like it", "BACKGROUND_RM_STEP1", true},
    };
    for (const Case& c : applications) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, since an earlier case may have added an event.
        const std::size_t before = statistics.Events().size();
        const unsigned step = engine->GetCurrentIndex();
        ApplyNamed(c.statisticsName);
        EXPECT_EQ(engine->GetCurrentIndex(), step + 1) << "the application is committed";
        EXPECT_EQ(statistics.Events().size(), before + (c.sent ? 1 : 0));
        EXPECT_TRUE(engine->GetCachedStatistics().first.empty()) << "nor kept for the host";
    }

    const SP<SettingsPainterEffectsPackageOneInput> tool =
        PaintTest::Tool<SettingsPainterEffectsPackageOneInput>();
    tool->SetStatisticSettings(StatisticSettings("PACKAGE_STROKE", {}));
    UseBrush();
    const std::size_t before = statistics.Events().size();
    const unsigned step = engine->GetCurrentIndex();
    engine->PaintInit(tool, nullptr);
    engine->PaintStart(0, 0);
    engine->Paint(Request({EFFECT_A()}), false);
    EXPECT_TRUE(
        engine->PaintStop(IDaxenDrawerPainter::MAX_POS, IDaxenDrawerPainter::MAX_POS, false));
    EXPECT_EQ(engine->GetCurrentIndex(), step + 1) << "the stroke is committed";
    // The package commits through the engine's own application, which reports it; the
    // stroke's event under the tool's name stays out.
    const auto events = statistics.Events();
    // Asserted before back() is used, which needs a list that is not empty.
    ASSERT_EQ(events.size(), before + 1) << SettingsPainterEffectsPackageOneInput::CLASS_ID;
    // The name given to the tool's statistics, PACKAGE_STROKE, with _APPLIED added.
    EXPECT_EQ(events.back().name, "PACKAGE_STROKE_APPLIED");
    EXPECT_EQ(events.back().params.count("TOOL_NAME"), 0u);
}

// --- A committed command whose statistics fail ---

// The capture goes before the engine, whose threads read the logging flags it sets.
class DaxenTrackerWarnings : public DaxenTracker {
protected:
    const LogCapture log{"DaxenCopyPaste.cpp", google::GLOG_WARNING};
};

TEST_F(DaxenTrackerWarnings, APasteWhoseStatisticsCannotBeBuiltStaysCommittedAndIsCountedBare)
{
    const SP<TextWithWordEffects> text = MakeSP<TextWithWordEffects>(IToolsId::NONE);
    const ShapeInfo item(*text);

    engine->Paste(item, PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 4));

    EXPECT_TRUE(core.ThrowEvents().empty()) << "the paste did not fail";
    EXPECT_EQ(engine->GetCurrentIndex(), 1u) << "its step stays";
    EXPECT_EQ(engine->GetShapeItemCount(ShapeType::TEXT), 1u) << "and so does its item";
    // The paste is still counted, with nothing to describe it.
    const auto events = statistics.Events();
    // Exactly one event: building the statistics failed, yet the paste is neither lost from the
    // count nor sent twice.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, IStatisticsEventHandler::NAME_PASTE_APPLIED);
    EXPECT_TRUE(events[0].params.empty());
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Cannot build the statistics of a paste"), std::string::npos)
        << lines[0];
    // Asked directly, the tracker passes the failure on to its caller.
    Params params;
    // The paste's item is the only one, hence index 0. This is the same failure that the paste
    // turned into a warning, so catching it is up to each caller of the tracker.
    EXPECT_THROW(Tracker().GetShapeStatParams(engine->GetShapeItemInfo(0, 0xFFFFFFFFu), params),
                 std::invalid_argument);
}

TEST_F(DaxenTracker, AFailedApplicationIsStillReportedWhenItsStatisticsCannotBeBuilt)
{
    lab.Register(EFFECT_A(), {EffectScript::Mode::THROW, 0});
    // Two things go wrong here: the effect throws, and the parameters set below cannot be read.
    // The checks make sure that the second failure does not hide the first.
    EffectsSettings request = Request({EFFECT_A()});
    // The text rule reads the font effects as a number.
    request.statistic = StatisticSettings("TEXT", {{"FontEffects", "abc"}});

    engine->ApplyEffect(request, {});

    const auto thrown = core.ThrowEvents();
    ASSERT_EQ(thrown.size(), 1u);
    // The action is the statistics name of the request, which is still available when its
    // parameters cannot be built.
    EXPECT_EQ(thrown[0].action, "TEXT");
    EXPECT_EQ(thrown[0].params.at("WIDTH"), std::to_string(WIDTH)) << "the error parameters";
    EXPECT_EQ(thrown[0].description.find("FontEffects"), std::string::npos)
        << "the effect's failure is reported, not the statistics' one: " << thrown[0].description;
    // A failed application sends a throw event only, and no statistics event beside it.
    EXPECT_TRUE(statistics.Events().empty());
}

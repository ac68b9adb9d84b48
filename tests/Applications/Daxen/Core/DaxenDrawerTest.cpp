// The engine's getters and forwarders as a host reaches them: the reset walk of
// GetSettingsNoResetIndex, empty masks, outlines of polygons and rectangles, the progress
// controller and the custom frame.
#include "Applications/Daxen/CoreSettings/CustomFrameSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/ResetSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/TextInfo.h"
#include "Applications/Daxen/Interfaces/IMaskContours.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

// As an argument this index means the current step. As an answer it means that there is no such
// step, as GetCustomFrameIndex gives for an unknown name.
constexpr unsigned CURRENT = 0xFFFFFFFF;
// The fixture's picture.
constexpr int PICTURE_WIDTH = 40;
constexpr int PICTURE_HEIGHT = 30;

using DaxenDrawer = EngineTest;

// A step whose effects are a reset back to target.
SettingsCore ResetTo(unsigned target)
{
    // The package name alone marks the step as a reset, and packageIndex carries the step it goes
    // back to. The walk under test reads both.
    SettingsCore settings;
    settings.effects.package.packageName = IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_RESET;
    settings.effects.package.packageIndex = target;
    return settings;
}

// A step with a package name other than the reset one, at which the walk stops.
SettingsCore Edit()
{
    SettingsCore settings;
    settings.effects.package.packageName = "edit";
    return settings;
}

void AddStep(IDaxen& engine, const SettingsCore& settings)
{
    // The null mask leaves the step without one; the tests that need a mask call Add themselves.
    engine.Add(settings, PatternFrame(PIX_FMT_BGR24, PICTURE_WIDTH, PICTURE_HEIGHT), nullptr,
               MaskInfo());
}

// The pixels an outline selects on a picture of the fixture's size: their bounding rectangle
// and their number.
struct Selection {
    // The order is left, right, top, bottom, with right and bottom exclusive. The start is
    // inverted, lows at the maximum and highs at 0, so the first selected pixel sets all four
    // sides. With nothing selected the bounds stay inverted and count stays 0.
    Proc::CropInfo bounds{std::numeric_limits<std::uint32_t>::max(), 0,
                          std::numeric_limits<std::uint32_t>::max(), 0};
    int count = 0;
};

Selection Selected(const IMaskContours& contours)
{
    Selection selection;
    // Asks for each pixel of the picture and none beyond it, so an outline that reaches outside is
    // measured by its part on the picture.
    for (int y = 0; y < PICTURE_HEIGHT; ++y)
        for (int x = 0; x < PICTURE_WIDTH; ++x)
            if (contours.GetIsInside({x, y})) {
                selection.bounds.Apart(static_cast<std::uint32_t>(x),
                                       static_cast<std::uint32_t>(y));
                ++selection.count;
            }
    return selection;
}

TEST_F(DaxenDrawer, TheResetWalkEndsAtTheNearestStepThatIsNoReset)
{
    const SP<IDaxen> engine = Create();
    // Step 0 is the new session's reset step.
    AddStep(*engine, Edit());           // 1
    AddStep(*engine, ResetTo(1));       // 2
    AddStep(*engine, ResetTo(2));       // 3
    AddStep(*engine, ResetTo(0));       // 4
    // The target is the marker for the current step and not a real index, so the walk has nothing
    // to follow from here.
    AddStep(*engine, ResetTo(CURRENT)); // 5
    // The table below names steps by number, so it means nothing unless the five steps landed on 1
    // to 5.
    ASSERT_EQ(engine->GetCurrentIndex(), 5u);

    struct Case {
        unsigned index;
        unsigned expected;
    };
    // Index 3 shows the walk at length: 3 resets to 2, 2 resets to 1, and 1 is an edit, so the
    // answer is 1. Asking for CURRENT starts at step 5 and has to give the same answer as asking
    // for 5.
    const Case cases[] = {
        {1, 1},
        {2, 1},
        {3, 1},
        // Step 0 is a reset itself, yet the walk stops there.
        {4, 0},
        // A reset to the current step names no step to go on with.
        {5, CURRENT},
        {CURRENT, CURRENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(engine->GetSettingsNoResetIndex(c.index), c.expected);
    }

    // With an edit on top, asking for CURRENT is answered with the real index 6 and not with the
    // marker.
    AddStep(*engine, Edit()); // 6
    EXPECT_EQ(engine->GetSettingsNoResetIndex(CURRENT), 6u);
}

TEST_F(DaxenDrawer, AChainOfResetsThatLeadsBackToItselfEnds)
{
    const SP<IDaxen> engine = Create();
    AddStep(*engine, Edit());     // 1
    // Step 3 does not exist yet when this one is added. The loop closes with the next step, which
    // points back to 2.
    AddStep(*engine, ResetTo(3)); // 2
    AddStep(*engine, ResetTo(2)); // 3
    // The walk would go 3, 2, 3, 2 without end. It has to notice the loop and answer with step 0.
    EXPECT_EQ(engine->GetSettingsNoResetIndex(3), 0u);
    EXPECT_EQ(engine->GetSettingsNoResetIndex(1), 1u);
}

TEST_F(DaxenDrawer, TheEffectOfAClassIsLookedUpInTheCurrentStepOnly)
{
    const SP<IDaxen> engine = Create();
    Proc::SettingsEffectAcid acid;
    // The radius is checked again below, to show that the settings found are those stored with the
    // step and not fresh ones of the same class.
    acid.SetRadius(7);
    SettingsCore withAcid = Edit();
    withAcid.effects.effects.push_back(MakeSP<AcidSettings>(acid));
    AddStep(*engine, withAcid);

    const SP<const IEffectSettings> found =
        engine->GetSettingsEffect(Proc::SettingsEffectAcid::CLASS_ID);
    ASSERT_TRUE(found);
    // The cast to a reference throws if the settings are of another class, so a wrong find fails
    // the test instead of being read as acid settings.
    EXPECT_EQ(dynamic_cast<const Proc::SettingsEffectAcid&>(found->GetEffectSettings()).GetRadius(),
              7);
    EXPECT_FALSE(engine->GetSettingsEffect("effectSettingsNotUsed"));

    // Step 1 still holds the acid effect, but the lookup does not go back through the history once
    // a step without it is current.
    AddStep(*engine, Edit());
    EXPECT_FALSE(engine->GetSettingsEffect(Proc::SettingsEffectAcid::CLASS_ID));
}

TEST_F(DaxenDrawer, AnEmptyMaskHasTheCurrentStepsSizeAndAspectAndIsBlack)
{
    const SP<IDaxen> engine = Create();
    // Size and aspect both differ from the fixture's picture, so a mask made from step 0 instead
    // of the current step would be noticed.
    engine->Add(Edit(), PatternFrame(PIX_FMT_BGR24, Conf::FrameInfo(12, 7, 3, 2)), nullptr,
                MaskInfo());

    const SP<Proc::IDataVideo> mask = engine->CreateEmptyMask();
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->GetPixelFormat(), PIX_FMT_GRAY8);
    EXPECT_EQ(mask->GetFrameInfo(), engine->GetVideoInfo(CURRENT));
    EXPECT_EQ(mask->GetFrameInfo(), Conf::FrameInfo(12, 7, 3, 2));
    // Reading through a pointer to const picks the read-only form of GetPlane.
    const SP<const Proc::IDataVideo> pixels = mask;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(*pixels->GetPlane(0).GetOffsetPtr(x, y), 0) << x << "," << y;
    EXPECT_FALSE(engine->GetMask(CURRENT)) << "the mask is not stored";
}

TEST_F(DaxenDrawer, TheMasksOutlineIsReusedUntilTheHistoryChanges)
{
    const SP<IDaxen> engine = Create();
    const SP<Proc::IDataVideo> mask = FilledFrame(PIX_FMT_GRAY8, PICTURE_WIDTH, PICTURE_HEIGHT);
    // The shared copy is a second view of the same pixels. Cropping narrows that view alone, so
    // the fill writes 90 into one area of mask and leaves the rest of it as it was.
    const SP<Proc::IDataVideo> inside = mask->Copy(Proc::IDataVideo::COPY_SHARED);
    inside->Crop(4, 5, 10, 6);
    inside->FillPlane(0, 90);
    engine->Add(Edit(), PatternFrame(PIX_FMT_BGR24, PICTURE_WIDTH, PICTURE_HEIGHT), mask,
                MaskInfo());

    // The result is kept in a variable for the whole test. While it lives, a newly made outline
    // cannot get the same address and pass for the reused one in the pointer comparisons.
    const SP<IMaskContours> first = engine->GetMaskContours({90});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetMaskContours(0, 0, 0).size(), 1u) << "one outline around the area";
    EXPECT_EQ(engine->GetMaskContours({90}), first) << "the same request";
    EXPECT_TRUE(engine->GetMaskContours({91})->GetMaskContours(0, 0, 0).empty());
    // The request for 91 took the place of the one for 90, so one request is remembered at a time
    // and going back to 90 makes a new outline.
    const SP<IMaskContours> again = engine->GetMaskContours({90});
    EXPECT_NE(again, first) << "another request came between";

    // The cache hears the history: after an undo and a redo the outline is made anew.
    engine->Undo();
    engine->Redo();
    EXPECT_NE(engine->GetMaskContours({90}), again);
}

TEST_F(DaxenDrawer, APolygonWithoutAreaHasNoOutline)
{
    using Points = std::vector<Proc::Geometry::Point<int>>;
    const SP<IDaxen> engine = Create();
    // No point, one point, a vertical line, a horizontal line, and a triangle whose corners are
    // neighbouring pixels. The last has an area of half a pixel, which counts as none here.
    const Points cases[] = {
        {},
        {{5, 5}},
        {{5, 2}, {5, 20}, {5, 9}},
        {{2, 5}, {20, 5}, {9, 5}},
        {{5, 5}, {6, 6}, {5, 6}},
    };
    for (const Points& points : cases) {
        SCOPED_TRACE(points.size());
        EXPECT_FALSE(engine->GetContours(points));
    }
    EXPECT_FALSE(engine->GetContours(Points{{50, 50}, {60, 50}, {60, 60}}))
        << "a polygon beside the picture selects nothing";
}

TEST_F(DaxenDrawer, APolygonSelectsItsInsideOnTheCurrentPicture)
{
    const SP<IDaxen> engine = Create();
    // The corners belong to the selection. Columns 2 to 12 are 11 and rows 3 to 9 are 7, so 77
    // pixels are selected, and the exclusive right and bottom come out as 13 and 10.
    const SP<IMaskContours> contours = engine->GetContours({{2, 3}, {12, 3}, {12, 9}, {2, 9}});
    ASSERT_TRUE(contours);
    const Selection selection = Selected(*contours);
    EXPECT_EQ(selection.bounds, Proc::CropInfo(2, 13, 3, 10));
    EXPECT_EQ(selection.count, 11 * 7);

    // A corner far beyond the picture neither overflows nor selects more than the picture.
    constexpr int FAR = std::numeric_limits<int>::max();
    // Since corners are included, a width worked out as FAR - 0 + 1 would not fit an int. The
    // polygon has to be limited to the picture before such a sum is made.
    const SP<IMaskContours> huge = engine->GetContours({{0, 0}, {FAR, 0}, {FAR, FAR}, {0, FAR}});
    ASSERT_TRUE(huge);
    EXPECT_EQ(Selected(*huge).count, WIDTH * HEIGHT);
}

TEST_F(DaxenDrawer, ARectangleSelectsItsPartOnThePicture)
{
    const SP<IDaxen> engine = Create();
    struct Case {
        Proc::CropInfo rect;
        bool outline;
        Proc::CropInfo selected;
    };
    // Rectangles are left, right, top, bottom with right and bottom exclusive, unlike the
    // polygon's corners. The first selects columns 3 to 9 and rows 4 to 7, which is 7 * 4 = 28
    // pixels.
    const Case cases[] = {
        {{3, 10, 4, 8}, true, {3, 10, 4, 8}},
        // No width: one column to the right of 0, or to the left of anything else.
        {{0, 0, 5, 9}, true, {0, 1, 5, 9}},
        {{6, 6, 5, 9}, true, {5, 6, 5, 9}},
        {{3, 10, 0, 0}, true, {3, 10, 0, 1}},
        {{7, 7, 0, 0}, false, {}},
        // Only the part on the picture is selected; nothing of one beside it or inverted.
        {{35, 60, 25, 40}, true, {35, WIDTH, 25, HEIGHT}},
        {{50, 60, 0, 10}, false, {}},
        {{0, 10, 31, 40}, false, {}},
        {{10, 3, 4, 8}, false, {}},
        {{3, 10, 8, 4}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.rect));
        const SP<IMaskContours> contours = engine->GetContours(c.rect);
        // Stops the test on a mismatch, so that an outline missing against expectation is not read
        // below.
        ASSERT_EQ(static_cast<bool>(contours), c.outline);
        if (!contours)
            continue;
        const Selection selection = Selected(*contours);
        EXPECT_EQ(selection.bounds, c.selected);
        // The bounds alone would also fit an outline with holes. The count proves that the
        // rectangle is filled.
        EXPECT_EQ(selection.count, static_cast<int>(c.selected.Width() * c.selected.Height()));
    }
}

// A host's controller that counts the observers registered with it.
class HostController : public Core::ProgressControllerStub {
public:
    KELVOR_MAKE_SP_FRIEND;
    static SP<HostController> Make() { return MakeSP<HostController>(); }

    int Observers() const
    {
        int count = 0;
        // The number is taken afresh from the registered observers at each call, so it cannot
        // drift from what the controller would really notify.
        PerformForEachEventHandler([&count](Core::IProgressObserver&) { ++count; });
        return count;
    }
    void AskToStop()
    {
        PerformForEachEventHandler([](Core::IProgressObserver& observer) { observer.Stop(true); });
    }
};

TEST_F(DaxenDrawer, TheEngineObservesOnlyTheControllerItWasLastGiven)
{
    // Both controllers are made outside the engine's block so that they outlive it and can be
    // asked afterwards who is still registered.
    const SP<HostController> first = HostController::Make();
    const SP<HostController> second = HostController::Make();
    {
        const SP<IDaxen> engine = Create();
        engine->SetProgressController(first);
        EXPECT_EQ(first->Observers(), 1);
        engine->SetProgressController(first);
        EXPECT_EQ(first->Observers(), 1) << "registered once";

        engine->SetProgressController(second);
        EXPECT_EQ(first->Observers(), 0);
        EXPECT_EQ(second->Observers(), 1);

        // With no application running a stop request asks nothing.
        second->AskToStop();
        // Getting a picture shows that the engine still works after a stop request that met no
        // application.
        EXPECT_TRUE(engine->GetVideoPure());

        // No controller: the engine falls back to one of its own and leaves the host's.
        engine->SetProgressController(nullptr);
        EXPECT_EQ(second->Observers(), 0);
        EXPECT_TRUE(engine->GetVideoPure());

        // Gives the engine a host's controller again, so that its release at the end of the block
        // has a registration to take back.
        engine->SetProgressController(first);
    }
    EXPECT_EQ(first->Observers(), 0) << "a released engine leaves no pointer behind";
    EXPECT_TRUE(core.ThrowEvents().empty());
}

// A host's controller that fails when an observer leaves it.
class FailingController : public HostController {
public:
    KELVOR_MAKE_SP_FRIEND;
    static SP<FailingController> Make() { return MakeSP<FailingController>(); }

    void UnregisterEventHandler(Core::IProgressObserver* observer) override
    {
        // The observer is removed before the throw. The controller therefore holds no pointer to
        // the released engine, and the exception is all that goes wrong.
        HostController::UnregisterEventHandler(observer);
        throw std::runtime_error("the host's controller failed");
    }
};

TEST_F(DaxenDrawer, AControllerThatFailsToLetGoDoesNotBreakTheRelease)
{
    const SP<FailingController> controller = FailingController::Make();
    {
        // The engine leaves its controller when this block ends. An exception that escaped its
        // destructor would end the whole test program, so reaching the check after the block is
        // already part of the result.
        const SP<IDaxen> engine = Create();
        engine->SetProgressController(controller);
        EXPECT_EQ(controller->Observers(), 1);
    }
    EXPECT_EQ(controller->Observers(), 0);
}

ShapeInfo Text(const std::string& text)
{
    const SP<TextInfo> item = TextInfo::Create(IToolsId::TEXT);
    item->GetRenderingType().SetText(text);
    return ShapeInfo(*item);
}

// The name collage-bg is the key under which GetCustomFrameIndex later finds the step that holds
// this frame.
SP<CustomFrameSettings> Canvas(const Conf::FrameInfo& info)
{
    return MakeSP<CustomFrameSettings>(PIX_FMT_BGRA, info, Proc::Color(10, 20, 30, 255),
                                       "collage-bg", "canvas.png");
}

TEST_F(DaxenDrawer, ACustomFrameReplacesThePictureUntilItIsReset)
{
    const SP<IDaxen> engine = Create();
    engine->SetShape(Text("before"), nullptr);
    // Taken after the shape has been set, so that the last check can tell a new step from a return
    // to an old one.
    const unsigned before = engine->GetCurrentIndex();
    EXPECT_EQ(engine->GetCustomFrameIndex("collage-bg"), CURRENT);

    engine->SetCustomFrame(Canvas(Conf::FrameInfo(6, 4)), {Text("on the canvas")});
    EXPECT_TRUE(engine->GetIOEngine().GetSaveSettings().customFrameSet);
    EXPECT_EQ(engine->GetVideoInfo(CURRENT), Conf::FrameInfo(6, 4));
    EXPECT_EQ(engine->GetCustomFrameIndex("collage-bg"), engine->GetCurrentIndex());
    EXPECT_EQ(engine->GetCustomFrameIndex("another"), CURRENT);
    // Both items are still stored, the picture's and the canvas's, but just one of them is active.
    // Hiding an item does not delete it, which is what lets the reset bring it back.
    EXPECT_EQ(engine->GetShapeItemCount(ShapeType::ALL), 2u);
    ASSERT_EQ(engine->GetShapeActiveItemCount(ShapeType::ALL), 1u)
        << "the picture's items are hidden";

    ResetSettings reset;
    // The reset names step 0, which is older than the text item. That item is nevertheless
    // expected back, so the reset does not drop what was set after its target.
    reset.index = 0;
    engine->ResetCustomFrame(reset);
    EXPECT_FALSE(engine->GetIOEngine().GetSaveSettings().customFrameSet);
    EXPECT_EQ(engine->GetVideoInfo(CURRENT), Conf::FrameInfo(WIDTH, HEIGHT));
    EXPECT_EQ(engine->GetCustomFrameIndex("collage-bg"), CURRENT);
    const std::vector<ShapeInfo> active = engine->GetShapeActiveItems(ShapeType::ALL);
    ASSERT_FALSE(active.empty());
    EXPECT_EQ(active[0]->ToTextInfo().GetRenderingType().GetText(), "before")
        << "the picture's items are shown again";
    // The reset is a step of its own on top of the history and not a jump back, so the index has
    // grown.
    EXPECT_GT(engine->GetCurrentIndex(), before);
}

TEST_F(DaxenDrawer, ACustomFrameThatCannotBeMadeReachesTheHostAndChangesNothing)
{
    const SP<IDaxen> engine = Create();
    // A frame of 0 by 0 cannot be made. The exception has to come out of the call, and it must do
    // so before a step is added or the custom-frame flag is set.
    EXPECT_ANY_THROW(engine->SetCustomFrame(Canvas(Conf::FrameInfo(0, 0)), {}));
    EXPECT_FALSE(engine->GetIOEngine().GetSaveSettings().customFrameSet);
    EXPECT_EQ(engine->GetCurrentIndex(), 0u);
    EXPECT_EQ(engine->GetVideoInfo(CURRENT), Conf::FrameInfo(WIDTH, HEIGHT));
}

// The fixture's picture at (x, y) in blue, green, red order.
void ExpectPicturePixel(const Proc::IDataVideo& frame, int x, int y)
{
    const std::uint8_t* pixel = frame.GetPlane(0).GetOffsetPtr(x, y);
    // The highest values on a picture of 40 by 30 are 39 * 6 = 234 and 29 * 8 = 232, so the
    // pattern fits a byte without wrapping. The frame must be packed with these three channels
    // first.
    EXPECT_EQ(pixel[0], x * 6) << x << "," << y;
    EXPECT_EQ(pixel[1], y * 8) << x << "," << y;
    EXPECT_EQ(pixel[2], 128) << x << "," << y;
}

TEST_F(DaxenDrawer, TheOriginalIsTheFirstStepAndThePureTheCurrentOne)
{
    const SP<IDaxen> engine = Create();
    // The other size tells step 1 from step 0 in every check below. The pointer is kept so that
    // its format can be looked at again after the engine has handed out a converted picture.
    const SP<Proc::IDataVideo> edit = PatternFrame(PIX_FMT_BGR24, Conf::FrameInfo(12, 7, 3, 2));
    engine->Add(Edit(), edit, nullptr, MaskInfo());

    EXPECT_EQ(engine->GetVideoInfo(0), Conf::FrameInfo(PICTURE_WIDTH, PICTURE_HEIGHT));
    EXPECT_EQ(engine->GetVideoInfo(1), Conf::FrameInfo(12, 7, 3, 2));
    EXPECT_EQ(engine->GetVideoInfo(CURRENT), Conf::FrameInfo(12, 7, 3, 2));

    const SP<Proc::IDataVideo> original = engine->GetVideoOriginal();
    ASSERT_TRUE(original);
    EXPECT_EQ(original->GetFrameInfo(), Conf::FrameInfo(PICTURE_WIDTH, PICTURE_HEIGHT));
    const SP<Proc::IDataVideo> pure = engine->GetVideoPure();
    ASSERT_TRUE(pure);
    EXPECT_EQ(pure->GetFrameInfo(), Conf::FrameInfo(12, 7, 3, 2));
    // No output colour space has been set in this test, so this is the format the engine gives by
    // itself.
    EXPECT_EQ(pure->GetPixelFormat(), PIX_FMT_ARGB);
    EXPECT_EQ(edit->GetPixelFormat(), PIX_FMT_BGR24) << "the history's frame is not converted";

    // The pure picture follows the current step, so after the undo it is the first step's picture
    // again.
    engine->Undo();
    EXPECT_EQ(engine->GetVideoPure()->GetFrameInfo(),
              Conf::FrameInfo(PICTURE_WIDTH, PICTURE_HEIGHT));
}

TEST_F(DaxenDrawer, EveryFrameLeavesInTheOutputColourSpace)
{
    const SP<IDaxen> engine = Create();
    // Has to come before the frames are fetched, since the conversion is made for the frames
    // handed out afterwards.
    engine->SetOutputColorSpace(Proc::SettingsColorspaceConverter({PIX_FMT_BGR24}, false));

    for (const SP<Proc::IDataVideo>& frame : {engine->GetVideoOriginal(), engine->GetVideoPure()}) {
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetPixelFormat(), PIX_FMT_BGR24);
        // Two corners of the top row and one point in the bottom row. For example, (17, 29) has to
        // read 102, 232, 128.
        for (const auto& [x, y] : {std::pair<int, int>{0, 0}, {39, 0}, {17, 29}})
            ExpectPicturePixel(*frame, x, y);
    }

    // The setting can be replaced at any time between two calls, and the next frame fetched
    // already follows the new one.
    engine->SetOutputColorSpace(Proc::SettingsColorspaceConverter({PIX_FMT_ARGB}, true));
    EXPECT_EQ(engine->GetVideoPure()->GetPixelFormat(), PIX_FMT_ARGB);
    EXPECT_TRUE(core.ThrowEvents().empty());
}

} // namespace

// Cut, paste and shape application as a host drives them: the steps they add, the items they
// store and move, what one undo takes back, their failures, and that each waits for a running
// application before it changes the history.
#include "Applications/Daxen/CoreSettings/EffectsSettings/CutSettings.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ArrowInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/PixmapInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IShapeRenderer.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Applications/Daxen/CoreSettings/ShapeInfo/ShapeTestSupport.h"
#include "tests/Support/Frames.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <future>
#include <ostream>
#include <stdexcept>
#include <typeinfo>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

// Passed where a step index is asked for, this value reads the step the engine stands on now. The
// same call therefore follows an undo: GetVideoInfo(CURRENT) gives the pasted width before it and
// the old width after it.
constexpr unsigned CURRENT = 0xFFFFFFFFu;

// Works only for packed formats of four bytes a pixel, since x is scaled by 4 from the start of
// row y. In a BGRA frame byte 3 of the result is the alpha. Coordinates are not checked, so the
// caller must stay inside the frame.
const std::uint8_t* PixelAt(const SP<Proc::IDataVideo>& frame, int x, int y)
{
    return static_cast<const Proc::IDataVideo&>(*frame).GetPlane(0).GetOffsetPtr(0, y) + 4 * x;
}

// Positions are fractions of the picture, not pixels: (0.5, 0.5) on the 40x30 fixture picture is
// pixel (20, 15). The growth tests below rest on this, because a fraction must change when the
// canvas does if the item is to keep its pixel.
ShapeInfo Arrow(double x, double y)
{
    ShapeInfo arrow(*ArrowInfo::Create(IToolsId::SHAPE_ARROW));
    arrow->Position().SetX(x);
    arrow->Position().SetY(y);
    return arrow;
}

// The shadow is switched on because the statistics test reads it back as KEY_PASTE_SHADOW with
// VAL_YES; dropping it here breaks that test and no position check.
ShapeInfo Pixmap(double x, double y)
{
    const SP<PixmapInfo> item = PixmapInfo::Create(IToolsId::COPYPASTE);
    item->GetRenderingType().SetShadow(true);
    item->Position().SetX(x);
    item->Position().SetY(y);
    return ShapeInfo(*item);
}

// The host's renderer: each call runs draw on the picture and the item.
class ScriptedRenderer : public IShapeRenderer {
public:
    using Draw = std::function<Rendered(const SP<Proc::IDataVideo>&, const ShapeInfo&)>;
    explicit ScriptedRenderer(Draw draw) : m_draw(std::move(draw)) {}
    Rendered Render(const SP<Proc::IDataVideo>& picture, const ShapeInfo& item) const override
    {
        // Counted before the script runs, so a call that throws is counted too. The counter is
        // mutable because Render is const in the interface.
        ++calls;
        return m_draw(picture, item);
    }
    mutable int calls = 0;

private:
    Draw m_draw;
};

// Draws every item in place: the first byte of each pixel row 0 becomes 7.
IShapeRenderer::Rendered DrawInPlace(const SP<Proc::IDataVideo>& picture, const ShapeInfo&)
{
    // Writes into the frame it was handed and returns that same pointer, not a copy. This is what
    // lets the burn-in test notice an engine that hands out a stored frame instead of one of its
    // own.
    Proc::PlaneView plane = picture->GetPlane(0);
    for (int x = 0; x < plane.GetWidth(); ++x)
        plane.GetOffsetPtr(0, 0)[4 * x] = 7;
    return {picture, ROI(0, 0, 1, 1)};
}

class DaxenCopyPaste : public ApplyTest {
protected:
    // Counts by event name and ignores other events, so tests that share one engine over several
    // pastes compare the count before and after.
    std::size_t TrackedPastes() const
    {
        std::size_t count = 0;
        for (const auto& event : statistics.Events())
            count += event.name == IStatisticsEventHandler::NAME_PASTE_APPLIED;
        return count;
    }
};

// --- Cut ---

TEST_F(DaxenCopyPaste, CutWithSettingsOfAnotherClassIsABadCastAndAddsNothing)
{
    // Null is tried beside a real object of another class: both must end in the same
    // std::bad_cast, before a step is added.
    const SP<const IEffectSettings> others[] = {
        IEffectSettings::CreateEffectSettings(EFFECT_A()),
        nullptr,
    };
    for (const SP<const IEffectSettings>& settings : others) {
        EXPECT_THROW(engine->Cut(settings), std::bad_cast);
        EXPECT_EQ(engine->GetCurrentIndex(), 0u);
    }
    // A cut differs here from Paste and ApplyShape, whose failures go to the core handler as throw
    // events and do not leave the call. A caller of Cut has to catch.
    EXPECT_TRUE(core.ThrowEvents().empty()) << "a cut's failure reaches its caller only";
}

TEST_F(DaxenCopyPaste, CutSettingsWithoutAnOutlineRaiseInsteadOfCrashing)
{
    // These settings are of the right class, so the cast succeeds and the missing outline has to
    // be noticed later. That is why the expected exception is DaxenException and not
    // std::bad_cast.
    EXPECT_THROW(engine->Cut(CutSettings::CreateBase()), DaxenException);
    EXPECT_EQ(engine->GetCurrentIndex(), 0u);
}

// The tool is set before the cut because the step records the tool in use at that moment, here
// OBJECT_ERASE, while its package and statistics names are the copy and paste ones. A paste, by
// contrast, records COPYPASTE as its tool.
TEST_F(DaxenCopyPaste, ACutOfASelectionIsAStepOfItsOwnWithTheSelectionCutOut)
{
    engine->SetShape(Arrow(0.5, 0.5), nullptr);
    engine->SetCurrentTool(IToolsId::OBJECT_ERASE);
    const SP<const IEffectSettings> cut =
        CutSettings::Create(engine->GetContours(Proc::CropInfo(5, 15, 4, 10)));
    engine->Cut(cut);

    ASSERT_EQ(engine->GetCurrentIndex(), 1u);
    const SettingsCore step = engine->GetSettings(CURRENT);
    EXPECT_EQ(step.effects.package.packageName,
              IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_COPYPASTE);
    EXPECT_EQ(step.effects.statistic.name, IStatisticsEventHandler::NAME_COPYPASTE_APPLIED);
    EXPECT_EQ(step.effects.package.GetCurrentToolID(), IToolsId::OBJECT_ERASE);
    ASSERT_EQ(step.effects.effects.size(), 1u);
    EXPECT_EQ(step.effects.effects[0]->GetClassId(), cut->GetClassId());
    // The selection is used up by the cut: the new step carries no mask of its own.
    EXPECT_FALSE(engine->GetMask(CURRENT));

    // The stored frame: the selection is transparent, the rest as it was.
    engine->SetOutputColorSpace(Proc::SettingsColorspaceConverter({PIX_FMT_BGRA}));
    // The output was switched to BGRA just above so that the alpha can be read at byte 3; the
    // format and width are asserted first because PixelAt relies on four-byte pixels.
    const SP<Proc::IDataVideo> frame = engine->GetVideoPure();
    ASSERT_EQ(frame->GetPixelFormat(), PIX_FMT_BGRA);
    ASSERT_EQ(frame->GetFrameInfo().width, WIDTH);
    // The box runs from 5 up to 15 across and from 4 up to 10 down, so (7, 6) lies inside it and
    // (0, 0) outside.
    EXPECT_EQ(PixelAt(frame, 7, 6)[3], 0) << "inside the selection";
    EXPECT_EQ(PixelAt(frame, 0, 0)[3], 255) << "outside the selection";

    // No item is added or moved, and undo takes the cut alone back.
    EXPECT_EQ(engine->GetShapeItemCount(ShapeType::ALL), 1u);
    EXPECT_EQ(engine->GetShapeActiveItemCount(ShapeType::ALL), 1u);
    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), 0u);
    EXPECT_EQ(engine->GetShapeActiveItemCount(ShapeType::ALL), 1u);
}

// --- Paste ---

struct GrowthCase {
    double pasteX, pasteY;
    double arrowX, arrowY; // where the arrow at the old centre lands
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of GrowthCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const GrowthCase& c, std::ostream* out)
{
    *out << "paste at (" << c.pasteX << ", " << c.pasteY << ")";
}

class DaxenPasteGrowth : public DaxenCopyPaste, public ::testing::WithParamInterface<GrowthCase> {};

// The canvas grows from 40x30 to 60x45; the old centre is pixel (20, 15).
INSTANTIATE_TEST_SUITE_P(PastePositions, DaxenPasteGrowth,
                         ::testing::Values(GrowthCase{0.3, 0.6, 20.0 / 60, 15.0 / 45},
                                           GrowthCase{-0.1, 0.6, 40.0 / 60, 15.0 / 45},
                                           GrowthCase{0.3, -0.2, 20.0 / 60, 30.0 / 45},
                                           GrowthCase{-0.1, -0.2, 40.0 / 60, 30.0 / 45}));

// The two axes are judged apart. The canvas grows by 20 across and 15 down. With a paste at x =
// 0.3 the arrow keeps pixel 20 and becomes 20/60; at x = -0.1 the new space lies on the left, so
// it moves to pixel 40 and becomes 40/60. Down, 15 stays 15/45 or becomes 30/45 in the same way.
TEST_P(DaxenPasteGrowth, ALargerCanvasMovesTheItemsByTheGrowthOnlyWhereThePasteSticksOut)
{
    const GrowthCase& c = GetParam();
    engine->SetShape(Arrow(0.5, 0.5), nullptr);
    const ShapeInfo item = Pixmap(c.pasteX, c.pasteY);

    // The frame passed is the whole new canvas, not just the pasted piece: its size becomes the
    // size of the step.
    engine->Paste(item, PatternFrame(PIX_FMT_BGRA, 60, 45, 4));

    EXPECT_TRUE(core.ThrowEvents().empty());
    ASSERT_EQ(engine->GetCurrentIndex(), 1u);
    EXPECT_EQ(engine->GetVideoInfo(CURRENT).width, 60);
    EXPECT_EQ(engine->GetVideoInfo(CURRENT).height, 45);
    const SettingsCore step = engine->GetSettings(CURRENT);
    EXPECT_EQ(step.effects.package.GetCurrentToolID(), IToolsId::COPYPASTE);
    EXPECT_EQ(step.effects.package.packageName,
              IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_COPYPASTE);
    EXPECT_EQ(step.effects.statistic.name, IStatisticsEventHandler::NAME_COPYPASTE_APPLIED);
    EXPECT_TRUE(step.effects.effects.empty());
    EXPECT_EQ(TrackedPastes(), 1u);

    // The pasted item is stored hidden, and the host's handle sees it hidden.
    EXPECT_FALSE(item->IsVisible());
    ASSERT_EQ(engine->GetShapeItemCount(ShapeType::ALL), 2u);
    // Items are numbered in the order they were added, so the arrow is 0 and the pasted pixmap is
    // 1.
    EXPECT_EQ(engine->GetShapeItemInfo(1, CURRENT)->GetShapeType(), ShapeType::PIXMAP);
    EXPECT_FALSE(engine->GetShapeItemInfo(1, CURRENT)->IsVisible());
    const ShapeInfo arrow = engine->GetShapeItemInfo(0, CURRENT);
    EXPECT_NEAR(arrow->GetPosition().GetX(), c.arrowX, 1e-9);
    EXPECT_NEAR(arrow->GetPosition().GetY(), c.arrowY, 1e-9);

    // One undo takes the step, the pasted item and the move back together.
    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), 0u);
    EXPECT_EQ(engine->GetVideoInfo(CURRENT).width, WIDTH);
    EXPECT_EQ(engine->GetShapeActiveItemCount(ShapeType::ALL), 1u);
    // Compared more tightly than the moved position above, because the undo has to bring back the
    // stored 0.5 and not a value worked out backwards from the larger canvas.
    EXPECT_DOUBLE_EQ(engine->GetShapeItemInfo(0, CURRENT)->GetPosition().GetX(), 0.5);
    // Setting a shape can be undone although it adds no step, so the index is already 0 here and
    // this undo reaches the arrow. Had the paste left a second entry in the history, the arrow
    // would still be active.
    engine->Undo();
    EXPECT_EQ(engine->GetShapeActiveItemCount(ShapeType::ALL), 0u)
        << "the second undo takes the arrow, so the paste was one step";
}

TEST_F(DaxenCopyPaste, APasteOfTheSameSizeLeavesTheOtherItemsAsTheyWere)
{
    engine->SetShape(Arrow(0.25, 0.75), nullptr);
    // The paste sticks out to the left and the top, which would move the arrow if the canvas had
    // grown. With equal sizes the growth is zero, so a negative position alone must change
    // nothing.
    engine->Paste(Pixmap(-0.5, -0.5), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 4));
    ASSERT_EQ(engine->GetCurrentIndex(), 1u);
    const ShapeInfo arrow = engine->GetShapeItemInfo(0, CURRENT);
    EXPECT_DOUBLE_EQ(arrow->GetPosition().GetX(), 0.25);
    EXPECT_DOUBLE_EQ(arrow->GetPosition().GetY(), 0.75);
    EXPECT_EQ(engine->GetShapeItemCurrentDepth(0), 1) << "the arrow got no new state";
}

TEST_F(DaxenCopyPaste, APasteSendsTheStatisticsOfThePastedItemAsStored)
{
    engine->Paste(Pixmap(0.5, 0.5), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 4));
    EXPECT_TRUE(core.ThrowEvents().empty()) << "a host item without an id is no failure";
    // Kept in a local because the reference to the last event taken below points into it.
    const auto events = statistics.Events();
    ASSERT_EQ(TrackedPastes(), 1u);
    const auto& event = events.back();
    EXPECT_EQ(event.name, IStatisticsEventHandler::NAME_PASTE_APPLIED);
    EXPECT_FALSE(event.once);
    EXPECT_EQ(event.params.at(IStatisticsEventHandler::KEY_PASTE_SHADOW),
              IStatisticsEventHandler::VAL_YES);
    // These keys must stay out of the event altogether; an empty value would fail as well, since
    // the count looks for the key.
    for (const char* key : {"Index", "ZValue", "ToolName", "PresetID"})
        EXPECT_EQ(event.params.count(key), 0u) << key;
}

TEST_F(DaxenCopyPaste, EveryPasteSendsOnePasteEventEvenForAKindWithoutStatistics)
{
    // Hosts count pastes by this event: a kind that has no statistics of its own still sends
    // it, with no parameters.
    const struct Case {
        ShapeType type;
        bool described;
    } cases[] = {
        {ShapeType::PIXMAP, true},
        {ShapeType::FOREGROUND, false},
        {ShapeType::LASSO, false},
        {ShapeType::TRANSCALABLE_IMAGE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const auto& kinds = DaxenTest::Kinds();
        const auto row =
            std::find_if(kinds.begin(), kinds.end(),
                         [&](const DaxenTest::KindRow& kind) { return kind.type == c.type; });
        // Stops the test before row is dereferenced if the table of kinds has no entry for this
        // type.
        ASSERT_NE(row, kinds.end());
        // The engine and its statistics are shared by the four cases, so the count keeps growing
        // and only the difference of one belongs to this paste.
        const std::size_t before = TrackedPastes();
        engine->Paste(ShapeInfo(*row->create(IToolsId::NONE)),
                      PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 4));
        EXPECT_TRUE(core.ThrowEvents().empty());
        ASSERT_EQ(TrackedPastes(), before + 1);
        EXPECT_EQ(statistics.Events().back().params.empty(), !c.described);
    }
}

TEST_F(DaxenCopyPaste, AFailedPasteIsReportedAsCopyPasteAndAddsNothing)
{
    struct Case {
        const char* what;
        ShapeInfo item;
        SP<Proc::IDataVideo> canvas;
    };
    const Case cases[] = {
        {"no canvas", Pixmap(0.5, 0.5), nullptr},
        {"no item", ShapeInfo(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 4)},
        {"an id the history does not hold",
         [] {
             // The item is built in a lambda called on the spot because the id has to be set after
             // creation. No item has been added to the history at this point, so 5 matches
             // nothing.
             ShapeInfo item = Pixmap(0.5, 0.5);
             item->SetIndex(5);
             return item;
         }(),
         PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 4)},
    };
    std::size_t reports = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NO_THROW(engine->Paste(c.item, c.canvas));
        // Reports pile up over the cases as the engine is shared. The total is raised inside the
        // assertion, so each paste must add exactly one report.
        ASSERT_EQ(core.ThrowEvents().size(), ++reports);
        const auto thrown = core.ThrowEvents().back();
        EXPECT_EQ(thrown.action, "COPYPASTE");
        EXPECT_EQ(thrown.params.at("WIDTH"), std::to_string(WIDTH));
        EXPECT_EQ(TrackedPastes(), 0u);
    }
    // The refused ones never reached the history; the unknown id failed after its step, which
    // stays as one undo step.
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), 0u);
}

TEST_F(DaxenCopyPaste, AFailingHandlerOfThePastesReportDoesNotReachTheHost)
{
    // The paste below fails for want of a canvas, the failure is reported, and the report itself
    // throws. This second exception has to end inside Paste as the first one does.
    core.onThrow = [](const ICoreEventHandler::ThrowEvent&) {
        throw std::runtime_error("the host's handler failed");
    };
    EXPECT_NO_THROW(engine->Paste(Pixmap(0.5, 0.5), nullptr));
}

// --- Shape application ---

TEST_F(DaxenCopyPaste, ARendererThatDrawsNothingLeavesTheHistoryUnchanged)
{
    engine->SetShape(Arrow(0.5, 0.5), nullptr);
    // Taken after the arrow is set, so whatever that told the drawer is not counted against
    // ApplyShape.
    const int events = drawer.Events();
    ScriptedRenderer nothing(
        [](const SP<Proc::IDataVideo>&, const ShapeInfo&) { return IShapeRenderer::Rendered{}; });
    engine->ApplyShape(nothing);
    // Shows that the renderer was really asked. An empty Rendered is its way to decline an item,
    // which then stays active.
    EXPECT_EQ(nothing.calls, 1);
    EXPECT_EQ(engine->GetCurrentIndex(), 0u);
    EXPECT_EQ(engine->GetShapeActiveItemCount(ShapeType::ALL), 1u);
    EXPECT_EQ(drawer.Events(), events) << "no step, no transaction";
    EXPECT_TRUE(core.ThrowEvents().empty());
}

TEST_F(DaxenCopyPaste, ARendererThatThrowsIsReportedAsApplyShape)
{
    engine->SetShape(Arrow(0.5, 0.5), nullptr);
    // The return type is spelled out because the body only throws: it would be deduced as void,
    // and the lambda would not convert to Draw.
    const ScriptedRenderer failing(
        [](const SP<Proc::IDataVideo>&, const ShapeInfo&) -> IShapeRenderer::Rendered {
            throw std::runtime_error("the renderer failed");
        });
    EXPECT_NO_THROW(engine->ApplyShape(failing));
    ASSERT_EQ(core.ThrowEvents().size(), 1u);
    EXPECT_EQ(core.ThrowEvents()[0].action, "APPLY_SHAPE");
    EXPECT_THAT(core.ThrowEvents()[0].description, ::testing::HasSubstr("the renderer failed"));
    EXPECT_EQ(core.ThrowEvents()[0].params.at("HEIGHT"), std::to_string(HEIGHT));
    EXPECT_EQ(engine->GetCurrentIndex(), 0u);
    EXPECT_EQ(engine->GetShapeActiveItemCount(ShapeType::ALL), 1u);
}

TEST_F(DaxenCopyPaste, DrawnItemsAreBurntInAndHiddenInOneUndoStep)
{
    // The stored frames leave unconverted, so a renderer drawing in place could reach them.
    engine->SetOutputColorSpace(Proc::SettingsColorspaceConverter({PIX_FMT_BGRA}));
    engine->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 3), nullptr, MaskInfo());
    engine->SetShape(Arrow(0.5, 0.5), nullptr);
    engine->SetShape(Arrow(0.25, 0.25), nullptr);
    // A deep copy, because a shared frame would change together with the stored one if the
    // renderer wrote into it, and the comparison at the end would pass regardless.
    const SP<Proc::IDataVideo> before = engine->GetVideoPure()->Copy(Proc::IDataVideo::COPY_DEEP);

    ScriptedRenderer renderer(DrawInPlace);
    engine->ApplyShape(renderer);

    EXPECT_EQ(renderer.calls, 2);
    EXPECT_TRUE(core.ThrowEvents().empty());
    // Step 0 is the opened picture, 1 the added pattern and 2 the burnt-in result. Two drawn items
    // still make a single step.
    ASSERT_EQ(engine->GetCurrentIndex(), 2u);
    EXPECT_EQ(PixelAt(engine->GetVideoPure(), 3, 0)[0], 7);
    // Burnt-in items are hidden, not removed: the total stays 2 while the active count drops to 0,
    // which is how the undo can bring both back.
    EXPECT_EQ(engine->GetShapeItemCount(ShapeType::ALL), 2u);
    EXPECT_EQ(engine->GetShapeActiveItemCount(ShapeType::ALL), 0u);

    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    EXPECT_EQ(engine->GetShapeActiveItemCount(ShapeType::ALL), 2u);
    EXPECT_TRUE(SamePixels(*engine->GetVideoPure(), *before))
        << "the renderer drew into the step below";
}

TEST_F(DaxenCopyPaste, ThePictureToDrawOnHasNoSelectionOverlay)
{
    engine->SetOutputColorSpace(Proc::SettingsColorspaceConverter({PIX_FMT_BGRA}));
    const Proc::CropInfo box(5, 15, 4, 10);
    SP<Proc::IDataVideo> mask = FilledFrame(PIX_FMT_GRAY8, WIDTH, HEIGHT, 0);
    // Right and bottom are exclusive, so the selection covers columns 5 to 14 and rows 4 to 9, and
    // the rest of the mask stays 0.
    for (std::uint32_t y = box.top; y < box.bottom; ++y)
        for (std::uint32_t x = box.left; x < box.right; ++x)
            mask->GetPlane(0).GetOffsetPtr(x, y)[0] = 255;
    const auto painter = MakeSP<SettingsPainterSelBrush>();
    painter->SetCurrentTool(IToolsId::CROP);
    MaskInfo info;
    info.left = box.left;
    info.right = box.right;
    info.top = box.top;
    info.bottom = box.bottom;
    info.infoEx = MaskInfo::MaskInfoEx(
        painter, Blender::IBlender::Initializer(Blender::IBlender::Initializer::MASK_TYPE_PALETTE,
                                                Proc::Color::Black(0), false));
    engine->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 3), mask, info);
    engine->SetCurrentTool(IToolsId::CROP);
    engine->SetShape(Arrow(0.5, 0.5), nullptr);
    // Guards the test itself: if the normal and the pure picture were equal here, the comparison
    // at the end would hold even for a picture with the overlay drawn in.
    ASSERT_FALSE(SamePixels(*engine->GetVideo(), *engine->GetVideoPure()))
        << "the fixture shows no overlay";

    SP<Proc::IDataVideo> given;
    ScriptedRenderer keep([&](const SP<Proc::IDataVideo>& picture, const ShapeInfo&) {
        // Copied while the renderer runs, so that nothing done to the picture afterwards can alter
        // what is compared. The assertion on given below also proves that the renderer was called.
        given = picture->Copy(Proc::IDataVideo::COPY_DEEP);
        return IShapeRenderer::Rendered{picture, ROI(0, 0, 1, 1)};
    });
    const SP<Proc::IDataVideo> pure = engine->GetVideoPure()->Copy(Proc::IDataVideo::COPY_DEEP);
    engine->ApplyShape(keep);
    ASSERT_TRUE(given);
    EXPECT_TRUE(SamePixels(*given, *pure));
}

TEST_F(DaxenCopyPaste, AnEnlargedPictureRecropsTheUndrawnItemsToTheDrawnArea)
{
    engine->SetShape(Arrow(0.5, 0.5), nullptr);
    engine->SetShape(Pixmap(0.5, 0.5), nullptr);
    // Draws arrows only, onto a picture grown by 20 pixels on the left.
    ScriptedRenderer grow([](const SP<Proc::IDataVideo>&, const ShapeInfo& item) {
        if (item->GetShapeType() != ShapeType::ARROW)
            return IShapeRenderer::Rendered{};
        // The area starts at -20, which puts the old left edge at pixel 20 of the new picture. The
        // height is unchanged, so the vertical fraction of an undrawn item must stay at 0.5.
        return IShapeRenderer::Rendered{PatternFrame(PIX_FMT_BGRA, WIDTH + 20, HEIGHT, 1),
                                        ROI(-20, 0, WIDTH + 20, HEIGHT)};
    });
    engine->ApplyShape(grow);

    ASSERT_EQ(engine->GetCurrentIndex(), 1u);
    EXPECT_EQ(engine->GetVideoInfo(CURRENT).width, WIDTH + 20);
    EXPECT_FALSE(engine->GetShapeItemInfo(0, CURRENT)->IsVisible());
    const ShapeInfo pixmap = engine->GetShapeItemInfo(1, CURRENT);
    EXPECT_TRUE(pixmap->IsVisible());
    // The old centre, pixel 20, is pixel 40 of the grown picture.
    EXPECT_NEAR(pixmap->GetPosition().GetX(), 40.0 / (WIDTH + 20), 1e-9);
    EXPECT_NEAR(pixmap->GetPosition().GetY(), 0.5, 1e-9);
}

// --- Beside the apply pipeline ---

struct CommandCase {
    const char* command;
    std::function<void(IDaxen&)> run;
};

// Prints the command's name, as the stored function has no readable form of its own.
void PrintTo(const CommandCase& c, std::ostream* out)
{
    *out << c.command;
}

class DaxenCopyPasteBesideApplication : public DaxenCopyPaste,
                                        public ::testing::WithParamInterface<CommandCase> {};

// The last argument names the cases after their commands. GoogleTest needs such names to be unique
// and made of letters and digits, so a new command must keep to that.
INSTANTIATE_TEST_SUITE_P(
    Commands, DaxenCopyPasteBesideApplication,
    ::testing::Values(CommandCase{"Cut",
                                  [](IDaxen& engine) {
                                      engine.Cut(CutSettings::Create(
                                          engine.GetContours(Proc::CropInfo(5, 15, 4, 10))));
                                  }},
                      CommandCase{"Paste",
                                  [](IDaxen& engine) {
                                      // The canvas takes the size of the current picture, so the
                                      // paste causes no growth and moves no item.
                                      const Conf::FrameInfo size = engine.GetVideoInfo(CURRENT);
                                      engine.Paste(
                                          Pixmap(0.5, 0.5),
                                          PatternFrame(PIX_FMT_BGRA, size.width, size.height, 4));
                                  }},
                      CommandCase{"ApplyShape",
                                  [](IDaxen& engine) {
                                      const ScriptedRenderer renderer(DrawInPlace);
                                      engine.ApplyShape(renderer);
                                  }}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.command; });

TEST_P(DaxenCopyPasteBesideApplication, TheCommandWaitsForTheRunningApplicationAndActsOnItsStep)
{
    // Gives the ApplyShape case an item to draw; with an empty result from the renderer it would
    // add no step and the index check below would fail.
    engine->SetShape(Arrow(0.5, 0.5), nullptr);
    lab.Register(EFFECT_A(), {EffectScript::Mode::GATE, 1});
    engine->ApplyEffect(Request({EFFECT_A()}, false), {});
    // The command may start only once the effect stands at the gate. Otherwise it could run before
    // the application and the test would prove nothing about waiting.
    ASSERT_TRUE(lab.gate.WaitForArrivals(1));

    // The async policy is required: a deferred task would not start until get, and wait_for would
    // report deferred instead of timeout.
    auto done = std::async(std::launch::async, [&] { GetParam().run(*engine); });
    // Not a fatal assertion, because leaving here would keep the gate shut while the destructor of
    // the future waits for the blocked command.
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "the command changed the history while the application held it";
    lab.gate.Open();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // Rethrows what the command threw on its thread. This matters for Cut, whose failures do not
    // appear among the throw events checked below.
    done.get();
    ASSERT_TRUE(WaitForClosings(1));

    EXPECT_TRUE(core.ThrowEvents().empty());
    ASSERT_EQ(engine->GetCurrentIndex(), 2u) << "the command's step follows the applied one";
    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), 1u);
    EXPECT_EQ(engine->GetSettings(CURRENT).effects.effects.size(), 1u)
        << "one undo takes the command back and keeps the applied step";
}

} // namespace

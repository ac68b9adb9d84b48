// Rendering as a host drives it: the host's full render and its failures, the selected part cut
// out with transparency, previews and live effect previews, the fatal state a failed render
// enters and the failures that do not enter it, and that no render writes into a frame the
// history holds.
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IDrawable.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Interfaces/MaskedVideoSettings.h"
#include "Applications/Daxen/Interfaces/PreviewPolicy.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

// Passed as a step index, this stands for the step that is current at the call. Plain numbers such
// as 0, 1 or 7 name a step directly.
constexpr unsigned CURRENT = 0xFFFFFFFFu;

// The host's renderer: answers its frame (or null) and keeps the crops it was asked for.
class RecordingDrawable : public IDrawable {
public:
    // The frame is handed out by shared pointer, not copied, so the engine receives the very
    // object the test still holds. The history test below relies on this to give the engine its
    // own picture.
    SP<Proc::IDataVideo> Render(const Proc::CropInfo& crop) override
    {
        crops.push_back(crop);
        return frame;
    }
    SP<Proc::IDataVideo> frame;
    // Grows by one entry per call, so comparing it with a one-element vector checks both the box
    // and that the host was asked once.
    std::vector<Proc::CropInfo> crops;
};

// An exception_ptr does not reveal its type, so the error is rethrown and caught to read its code.
// The pointer must not be null, and an exception outside the std::exception family leaves this
// function.
DaxenError CodeOf(const boost::exception_ptr& exception)
{
    try {
        boost::rethrow_exception(exception);
    } catch (const std::exception& error) {
        return ErrorCodeOf(error);
    }
    // Not reached, since rethrow_exception does not return; it gives the function a value on its
    // last path.
    return DaxenError(0);
}

// byte counts from the pixel's first byte: in an ARGB frame 0 is alpha and 1 is red, in a BGRA
// frame 0 is blue and 3 is alpha. The reference points into the frame's plane and must not outlive
// it.
const std::uint8_t& At(const Proc::IDataVideo& frame, int x, int y, int byte = 0)
{
    return frame.GetPlane(0).GetOffsetPtr(x, y)[byte];
}

// Copies the four edges and leaves the other fields at their defaults; right and bottom lie one
// past the last pixel, so (5, 15, 4, 10) is 10 wide and 6 high.
MaskInfo BoundsOf(const Proc::CropInfo& box)
{
    MaskInfo info;
    info.left = box.left;
    info.right = box.right;
    info.top = box.top;
    info.bottom = box.bottom;
    return info;
}

class DaxenGetVideo : public ApplyTest {
protected:
    // The output passes stored BGRA frames through unconverted: the case where a render could
    // reach the history's own pixels.
    void PassThroughOutput()
    {
        // Byte positions depend on this too: without the call the output is ARGB, and byte 0 of a
        // result is alpha instead of blue.
        engine->SetOutputColorSpace(Proc::SettingsColorspaceConverter({PIX_FMT_BGRA}));
    }

    // A step of a BGRA pattern with a selection of value 200 in box.
    void AddMaskedStep(const Proc::CropInfo& box)
    {
        // The box is given twice, painted into the mask and as the bounds in MaskInfo, and the two
        // must describe the same rectangle.
        engine->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 3),
                    BoxSelection(WIDTH, HEIGHT, box, 200), BoundsOf(box));
    }

    // The same with a selection of value in box whose painter settings are of the crop tool,
    // drawn by the palette blender of colour.
    void AddToolSelectedStep(const Proc::CropInfo& box, const Proc::Color& colour,
                             std::uint8_t value)
    {
        const auto painter = MakeSP<SettingsPainterSelBrush>();
        // This tool is what decides drawing: the selection shows while CROP is the engine's
        // current tool and is left out under TEXT.
        painter->SetCurrentTool(IToolsId::CROP);
        MaskInfo info = BoundsOf(box);
        info.infoEx = MaskInfo::MaskInfoEx(
            painter, Blender::IBlender::Initializer(
                         Blender::IBlender::Initializer::MASK_TYPE_PALETTE, colour, false));
        engine->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 3),
                    BoxSelection(WIDTH, HEIGHT, box, value), info);
    }
};

TEST_F(DaxenGetVideo, TheFullPictureIsThePureOneWithoutADrawableAndTheHostsRenderWithOne)
{
    // The pure picture is the stored step without a selection drawn on it, which makes it the
    // reference for the other renders.
    const SP<Proc::IDataVideo> pure = engine->GetVideoPure();
    // The crop is one pixel in size, yet the result must equal the whole pure picture: without a
    // drawable the crop has no effect.
    const SP<Proc::IDataVideo> full = engine->GetVideoFull(Proc::CropInfo(1, 2, 3, 4));
    ASSERT_TRUE(full);
    EXPECT_TRUE(SamePixels(*full, *pure));

    RecordingDrawable host;
    // At 12 x 9 this cannot be mistaken for the engine's own picture, which is 40 wide.
    host.frame = PatternFrame(PIX_FMT_ARGB, 12, 9, 5);
    engine->SetDrawable(&host);
    const SP<Proc::IDataVideo> rendered = engine->GetVideoFull(Proc::CropInfo(1, 2, 3, 4));
    // The engine was given the address of a local, so it is detached before the assertions, which
    // can leave the test early.
    engine->SetDrawable(nullptr);
    ASSERT_TRUE(rendered);
    EXPECT_TRUE(SamePixels(*rendered, *host.frame));
    EXPECT_EQ(host.crops, std::vector<Proc::CropInfo>{Proc::CropInfo(1, 2, 3, 4)});
    EXPECT_TRUE(core.ThrowEvents().empty());
}

TEST_F(DaxenGetVideo, ANullFromTheDrawableIsSceneRenderingCode9AndNotFatal)
{
    RecordingDrawable host;
    // host.frame was not set, so Render answers null.
    engine->SetDrawable(&host);
    EXPECT_FALSE(engine->GetVideoFull(Proc::CropInfo()));
    engine->SetDrawable(nullptr);

    const auto thrown = core.ThrowEvents();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0].action, "SCENE_RENDERING");
    EXPECT_EQ(CodeOf(thrown[0].exception), DAXEN_ERROR_NOT_ENOUGH_MEMORY);
    // The size comes from the engine's picture, as the host delivered no frame to measure.
    EXPECT_EQ(thrown[0].params.at("WIDTH"), "40");
    // In the fatal state GetVideo answers null, so a picture here shows that the state was not
    // entered.
    EXPECT_TRUE(engine->GetVideo()) << "a failed host render leaves the engine working";
}

TEST_F(DaxenGetVideo, ASelectionMadeByAnotherToolIsNotDrawn)
{
    AddToolSelectedStep(Proc::CropInfo(5, 15, 4, 10), Proc::Color(255, 0, 0, 255), 200);
    // The step's mask is filled with 200 and its painter settings say CROP; with TEXT current the
    // render must still match the pure picture.
    engine->SetCurrentTool(IToolsId::TEXT);

    const SP<Proc::IDataVideo> shown = engine->GetVideo();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(SamePixels(*shown, *engine->GetVideoPure()));
    EXPECT_TRUE(core.ThrowEvents().empty());
}

TEST_F(DaxenGetVideo, ASelectionOfTheCurrentToolIsDrawnInsideItsBoxOnly)
{
    PassThroughOutput();
    AddToolSelectedStep(Proc::CropInfo(5, 15, 4, 10), Proc::Color::Black(0), 255);
    engine->SetCurrentTool(IToolsId::CROP);
    const SP<Proc::IDataVideo> pure = engine->GetVideoPure();
    // The copy must be deep: one that shared pixels with the stored frame would change along with
    // it, and the comparison further down could not fail.
    const SP<Proc::IDataVideo> before = pure->Copy(Proc::IDataVideo::COPY_DEEP);

    const SP<Proc::IDataVideo> shown = engine->GetVideo();
    ASSERT_TRUE(shown);
    // An assertion, because the reads below go up to column WIDTH - 1 and would run outside a
    // narrower frame.
    ASSERT_EQ(shown->GetFrameInfo().width, WIDTH);
    const auto pixel = [](const SP<Proc::IDataVideo>& frame, int x, int y) {
        // The address is the start of the row plus 4 bytes per pixel, which holds because the
        // output is BGRA.
        const std::uint8_t* at =
            static_cast<const Proc::IDataVideo&>(*frame).GetPlane(0).GetOffsetPtr(0, y) + 4 * x;
        return std::vector<std::uint8_t>(at, at + 4);
    };
    // The box is columns 5 to 14 and rows 4 to 9; the mask fills it.
    EXPECT_NE(pixel(shown, 7, 6), pixel(pure, 7, 6)) << "the selection is not drawn";
    // Both corners lie outside the box, so they must keep all four bytes of the pure picture.
    EXPECT_EQ(pixel(shown, 0, 0), pixel(pure, 0, 0));
    EXPECT_EQ(pixel(shown, WIDTH - 1, HEIGHT - 1), pixel(pure, WIDTH - 1, HEIGHT - 1));
    EXPECT_TRUE(SamePixels(*engine->GetVideoPure(), *before)) << "the stored frame was drawn on";
    // A second render of the same selection draws the same.
    EXPECT_TRUE(SamePixels(*engine->GetVideo(), *shown));
    EXPECT_TRUE(core.ThrowEvents().empty());
}

TEST_F(DaxenGetVideo, TheMaskedPictureIsTheSelectedRegionWithTheMaskAsAlpha)
{
    const Proc::CropInfo box(5, 15, 4, 10);
    AddMaskedStep(box);
    const SP<Proc::IDataVideo> pure = engine->GetVideoPure();

    // The default output is ARGB: the picture has alpha, whose selected pixels keep it.
    MaskedVideoSettings settings;
    // With empty settings the engine takes the current step's picture and mask. The result is cut
    // to the box: 15 - 5 = 10 wide and 10 - 4 = 6 high.
    const SP<Proc::IDataVideo> cut = engine->GetVideoMasked(settings);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->GetFrameInfo().width, 10);
    EXPECT_EQ(cut->GetFrameInfo().height, 6);
    // Pixel (0, 0) of the cut is (5, 4) of the picture, the box's left and top edge.
    EXPECT_EQ(At(*cut, 0, 0, 1), At(*pure, 5, 4, 1)) << "the colour of the picture";
    // Pixel (9, 5) of the cut is (5 + 9, 4 + 5) = (14, 9), the last one in the box. The mask holds
    // 200 there, but the alpha is taken from the picture.
    EXPECT_EQ(At(*cut, 9, 5, 0), At(*pure, 14, 9, 0)) << "the picture's alpha stays";

    // A picture without alpha: the selected values become opaque, the rest transparent.
    MaskedVideoSettings given;
    given.video = FilledFrame(PIX_FMT_BGRX, 10, 6, 77);
    given.mask = FilledFrame(PIX_FMT_GRAY8, 10, 6, 0);
    // Two single pixels with different values are marked, at opposite corners of the region that
    // is expected back.
    given.mask->GetPlane(0).GetOffsetPtr(2, 1)[0] = 9;
    given.mask->GetPlane(0).GetOffsetPtr(6, 3)[0] = 4;
    given.bounds = Proc::CropInfo(0, 10, 0, 6);
    // A mask pixel counts as selected when its value is in this list, so both marked pixels do and
    // the zeros around them do not.
    given.values = {4, 9};
    const SP<Proc::IDataVideo> part = engine->GetVideoMasked(given);
    ASSERT_TRUE(part);
    // The result shrinks to the selected pixels although bounds cover the whole frame: columns 2
    // to 6 make 5, rows 1 to 3 make 3.
    EXPECT_EQ(part->GetFrameInfo().width, 5);
    EXPECT_EQ(part->GetFrameInfo().height, 3);
    EXPECT_EQ(At(*part, 0, 0, 0), 255) << "(2, 1) is selected";
    EXPECT_EQ(At(*part, 4, 2, 0), 255) << "(6, 3) is selected";
    // Result pixel (4, 0) is (6, 1) of the mask, inside the region but with value 0, so its alpha
    // is 0.
    EXPECT_EQ(At(*part, 4, 0, 0), 0) << "(6, 1) is not";

    // The mask holds 0, 4 and 9, so no pixel matches, and the answer is null instead of an empty
    // frame.
    given.values = {5};
    EXPECT_FALSE(engine->GetVideoMasked(given)) << "nothing selected";
}

TEST_F(DaxenGetVideo, TheMaskedPictureIsNullWithoutAMask)
{
    // Empty settings fall back on the current step, and the fixture's first step has no selection.
    EXPECT_FALSE(engine->GetVideoMasked(MaskedVideoSettings()));
}

TEST_F(DaxenGetVideo, AFailedRenderEntersTheFatalStateOnceAndEveryRenderThenAnswersNull)
{
    // A resumed session standing at a step whose frame file was emptied cannot read its
    // picture; undo reads no pictures, so it gets there.
    engine->GetEventHandlerRegistrator().UnregisterCoreEventHandler(&core);
    engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&drawer);
    engine.reset();
    {
        // The inner scope lets this engine go before its frame file is emptied and the session is
        // opened again.
        const SP<IDaxen> first = Create();
        for (int seed = 1; seed <= 3; ++seed)
            first->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, seed), nullptr,
                       MaskInfo());
        first->GetIOEngine().SaveSession();
        first->GetEventHandlerRegistrator().UnregisterCoreEventHandler(&core);
        first->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&drawer);
    }
    // Three added steps and the first one make four files, whose positions here are the step
    // indices 0 to 3.
    const std::vector<std::string> frames = FrameFilesInStepOrder();
    ASSERT_EQ(frames.size(), 4u);
    WriteText(m_tempDir + frames.at(1), "");
    engine = Create();
    ASSERT_EQ(engine->GetCurrentIndex(), 3u) << "the session was not resumed";
    // Goes from step 3 to 2 to 1 and stops at the step whose file is empty.
    while (engine->GetCurrentIndex() > 1)
        engine->Undo();
    // Reaching the step reported nothing, so the one event counted below belongs to the render.
    ASSERT_TRUE(core.ThrowEvents().empty());

    EXPECT_FALSE(engine->GetVideo());
    auto thrown = core.ThrowEvents();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0].action, "FATAL_ERROR");
    EXPECT_TRUE(thrown[0].exception);

    EXPECT_FALSE(engine->GetVideoPure());
    EXPECT_FALSE(engine->GetVideoRenderable());
    EXPECT_FALSE(engine->GetVideoFull(Proc::CropInfo()));
    // Still the event of the first failure: three more renders added none.
    EXPECT_EQ(core.ThrowEvents().size(), 1u) << "the fatal state answers null without a report";
}

TEST_F(DaxenGetVideo, AFailureToDrawTheSelectionIsReportedAndLeavesTheEngineWorking)
{
    // Every palette blender made from here on fails: drawing the selection fails, reading the
    // step does not.
    const Proc::ScopedEffectRegistration failingPalette = Proc::ScopedEffectRegistration::Two(
        Proc::SettingsEffectBlendPalette::CLASS_ID, Proc::ImplNames::DEFAULT,
        [](const Proc::EffectArgument&) -> SP<Proc::ITwoInputEffectVideo> {
            throw std::runtime_error("no palette");
        });
    // Another colour than the engine's own blender has, so that a blender is made for it.
    AddToolSelectedStep(Proc::CropInfo(5, 15, 4, 10), Proc::Color(255, 0, 0, 255), 200);
    engine->SetCurrentTool(IToolsId::CROP);

    const SP<Proc::IDataVideo> shown = engine->GetVideo();
    ASSERT_TRUE(shown) << "the picture was read: it is shown without its selection";
    EXPECT_TRUE(SamePixels(*shown, *engine->GetVideoPure()));
    // The second render, GetVideoPure, adds no report because it draws no selection.
    EXPECT_EQ(core.Actions(), std::vector<std::string>{"SCENE_RENDERING"});

    // From step 1 a working engine goes back to step 0; in the fatal state the index would stay at
    // 1.
    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), 0u) << "undo does nothing: the fatal state";
    // Step 0 has no selection, so this render needs no palette blender and the event list keeps
    // its single entry.
    EXPECT_TRUE(engine->GetVideo());
    EXPECT_EQ(core.Actions(), std::vector<std::string>{"SCENE_RENDERING"});
}

TEST_F(DaxenGetVideo, ThePreviewOfAFrameIsCentreCroppedToTheSize)
{
    const SP<Proc::IDataVideo> frame = PatternFrame(PIX_FMT_BGRA, 40, 20, 2);
    // Scaled to cover 10 x 10: 20 x 10, then its centre 10 x 10.
    const SP<Proc::IDataVideo> preview = engine->GetVideoPreview(frame, Conf::FrameInfo(10, 10));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->GetFrameInfo().width, 10);
    EXPECT_EQ(preview->GetFrameInfo().height, 10);
    EXPECT_FALSE(engine->GetVideoPreview(nullptr, Conf::FrameInfo(10, 10)));
}

TEST_F(DaxenGetVideo, TheEffectPreviewShowsTheEffectsOnlyThroughTheMaskWhenAsked)
{
    // The scripted effect adds 10 to the samples, so a frame filled with 50 reads 60 where the
    // effect shows.
    lab.Register(EFFECT_A(), {EffectScript::Mode::ADD, 10});
    PassThroughOutput();
    // The selection is the left 20 of 40 columns: x = 5 is read as inside and x = 35 as outside.
    engine->Add(SettingsCore(), FilledFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 50),
                BoxSelection(WIDTH, HEIGHT, Proc::CropInfo(0, 20, 0, HEIGHT), 255),
                BoundsOf(Proc::CropInfo(0, 20, 0, HEIGHT)));
    const Conf::FrameInfo size(WIDTH, HEIGHT);

    PreviewPolicy whole;
    const SP<Proc::IDataVideo> all =
        engine->GetVideoEffectPreview(Request({EFFECT_A()}), size, whole, CURRENT);
    ASSERT_TRUE(all);
    // The default policy ignores the selection, so both sides show the effect.
    EXPECT_EQ(At(*all, 5, 5, 0), 60);
    EXPECT_EQ(At(*all, 35, 5, 0), 60);

    PreviewPolicy masked;
    masked.useMask = true;
    const SP<Proc::IDataVideo> some =
        engine->GetVideoEffectPreview(Request({EFFECT_A()}), size, masked, CURRENT);
    ASSERT_TRUE(some);
    EXPECT_EQ(some->GetPixelFormat(), PIX_FMT_BGRA);
    // Blending through the mask may round, hence the tolerance of one; outside the mask the value
    // must be exact.
    EXPECT_NEAR(At(*some, 5, 5, 0), 60, 1) << "inside the mask";
    EXPECT_EQ(At(*some, 35, 5, 0), 50) << "outside the mask";
    EXPECT_EQ(At(*some, 35, 5, 3), 50) << "the preview's own alpha stays";

    PreviewPolicy cropped;
    cropped.cropMode = PreviewPolicy::CROP_AFTER;
    cropped.resizeMode = PreviewPolicy::RESIZE_TO_SIZE;
    // A 40-wide picture must come out at exactly the 20 x 20 asked for.
    const SP<Proc::IDataVideo> small = engine->GetVideoEffectPreview(
        Request({EFFECT_A()}), Conf::FrameInfo(20, 20), cropped, CURRENT);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->GetFrameInfo().width, 20);
    EXPECT_EQ(small->GetFrameInfo().height, 20);

    // The history holds steps 0 and 1. An unknown index throws to the caller, unlike a failed
    // render, which answers null.
    EXPECT_THROW(engine->GetVideoEffectPreview(Request({EFFECT_A()}), size, whole, 7),
                 std::exception)
        << "a step that does not exist";
}

TEST_F(DaxenGetVideo, AnEffectPreviewShowsAnEarlierStepAsItIsAfterItsPictureOrSelectionChanged)
{
    lab.Register(EFFECT_A(), {EffectScript::Mode::ADD, 10});
    const Proc::CropInfo left(0, 20, 0, HEIGHT);
    const Proc::CropInfo right(20, WIDTH, 0, HEIGHT);
    const Proc::CropInfo whole(0, WIDTH, 0, HEIGHT);
    // The left half selected, then the right half added to it.
    const auto selectLeft = [&] {
        engine->Paint(BoxSelection(WIDTH, HEIGHT, left, 255), BoundsOf(left));
    };
    const auto selectBoth = [&] {
        // The mask given is the complete new selection, while the bounds name just the half that
        // changed.
        engine->Paint(BoxSelection(WIDTH, HEIGHT, whole, 255), BoundsOf(right));
    };
    const auto addPicture = [&] {
        engine->Add(SettingsCore(), FilledFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 50), nullptr,
                    MaskInfo());
    };
    // Step 1 is previewed at one size before the change and again after it; the effect adds 10
    // inside the selection.
    const struct Case {
        const char* name;
        // Brings the history to the state of the first preview; change then alters step 1 before
        // the second one.
        std::function<void()> before;
        std::function<void()> change;
        // Expected first byte at (5, 5) and, in the next field, at (35, 5) after the change.
        std::uint8_t atLeft;
        std::uint8_t atRight;
    } cases[] = {
        {"undoing a selection change of an earlier step",
         [&] {
             // addPicture makes step 2 and the Undo here returns to step 1. The Undo in change
             // then takes back selectBoth, so the left reads 50 + 10 = 60 and the right stays 50.
             selectLeft();
             selectBoth();
             addPicture();
             engine->Undo();
         },
         [&] { engine->Undo(); }, 60, 50},
        {"redoing it",
         [&] {
             // The two undos leave just the left half selected; the redo brings back selectBoth,
             // and both sides read 60.
             selectLeft();
             selectBoth();
             addPicture();
             engine->Undo();
             engine->Undo();
         },
         [&] { engine->Redo(); }, 60, 60},
        {"a selection change and a new step in one transaction", selectLeft,
         [&] {
             // Both changes arrive in one commit and step 2 ends up current, yet step 1, which is
             // previewed, must show its new selection: the right side goes from 50 to 60.
             engine->GetTransactionManager().TransactionStart();
             selectBoth();
             addPicture();
             engine->GetTransactionManager().TransactionCommit();
         },
         60, 60},
        {"replacing the picture of an earlier step",
         [&] {
             addPicture();
             engine->Undo();
         },
         [&] {
             // Set replaces step 1 in place with a frame of 80 and selects its left half: 80 + 10
             // = 90 on the left, 80 on the right.
             engine->Set(SettingsCore(), FilledFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 80),
                         BoxSelection(WIDTH, HEIGHT, left, 255), BoundsOf(left));
         },
         90, 80},
    };
    PreviewPolicy masked;
    masked.useMask = true;
    const Conf::FrameInfo size(WIDTH, HEIGHT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture runs once per test, so it is restarted by hand to give each case a fresh
        // history.
        TearDown();
        SetUp();
        // The output format belongs to the engine, so it is set again after each restart.
        PassThroughOutput();
        // This makes step 1, the one both previews ask for.
        addPicture();
        c.before();
        // This call is needed even though its picture is not examined: anything the engine keeps
        // for step 1 at this size is made here, and the second preview would show it if it had
        // gone stale.
        ASSERT_TRUE(engine->GetVideoEffectPreview(Request({EFFECT_A()}), size, masked, 1));
        c.change();

        const SP<Proc::IDataVideo> preview =
            engine->GetVideoEffectPreview(Request({EFFECT_A()}), size, masked, 1);
        ASSERT_TRUE(preview);
        EXPECT_NEAR(At(*preview, 5, 5, 0), c.atLeft, 1);
        EXPECT_NEAR(At(*preview, 35, 5, 0), c.atRight, 1);
        EXPECT_TRUE(core.ThrowEvents().empty());
    }
}

// Raises an error of the base library's family.
class FailingEffect : public Proc::IOneInputEffectVideo, public RefCountImpl {
public:
    // Keeps its own clone, so the caller's settings need not live on. It must run before
    // GetSettings, which dereferences the pointer.
    void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
    const Proc::Settings& GetSettings() const override { return *m_settings; }
    void SetProgressController(const SP<Core::IProgressController>&) override {}
    Core::Property GetStatistics() const override { return {}; }
    // The type matters: this failure is absorbed by the preview, while the std::runtime_error of
    // EFFECT_C reaches the caller.
    void Process(SP<Proc::IDataVideo>&) override { throw Exception("the preview effect failed"); }

private:
    std::unique_ptr<Proc::Settings> m_settings;
};

TEST_F(DaxenGetVideo, AnEffectPreviewWhoseEffectFailsInTheLibraryShowsTheUnprocessedPreview)
{
    const Proc::ScopedEffectRegistration failing = Proc::ScopedEffectRegistration::One(
        EFFECT_B(), Proc::ImplNames::DEFAULT,
        [](const Proc::EffectArgument&) { return MakeSP<FailingEffect>(); });
    lab.Register(EFFECT_C(), {EffectScript::Mode::THROW, 0});
    PassThroughOutput();
    engine->Add(SettingsCore(), FilledFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 50), nullptr, MaskInfo());
    PreviewPolicy policy;
    policy.cropMode = PreviewPolicy::CROP_AFTER;
    policy.resizeMode = PreviewPolicy::RESIZE_TO_SIZE;

    const SP<Proc::IDataVideo> preview = engine->GetVideoEffectPreview(
        Request({EFFECT_B()}), Conf::FrameInfo(20, 20), policy, CURRENT);
    ASSERT_TRUE(preview);
    // The fallback still goes through cropping and resizing, so the host gets the size it asked
    // for.
    EXPECT_EQ(preview->GetFrameInfo().width, 20);
    EXPECT_EQ(preview->GetFrameInfo().height, 20);
    // The stored value, with no effect applied.
    EXPECT_EQ(At(*preview, 10, 10, 0), 50);

    EXPECT_THROW(engine->GetVideoEffectPreview(Request({EFFECT_C()}), Conf::FrameInfo(20, 20),
                                               policy, CURRENT),
                 std::runtime_error)
        << "other failures reach the host";
}

TEST_F(DaxenGetVideo, NoRenderChangesAFrameOrAMaskOfTheHistory)
{
    lab.Register(EFFECT_A(), {EffectScript::Mode::ADD, 10});
    PassThroughOutput();
    const Proc::CropInfo box(5, 15, 4, 10);
    engine->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 3),
                BoxSelection(WIDTH, HEIGHT, box, 128), BoundsOf(box));
    // These three pointers are held through all the renders, so a write into a frame they share
    // with the history shows up in them.
    const SP<Proc::IDataVideo> stored = engine->GetVideoPure();
    const SP<Proc::IDataVideo> storedMask = engine->GetMask(CURRENT);
    const SP<Proc::IDataVideo> original = engine->GetVideoOriginal();
    ASSERT_TRUE(stored && storedMask && original);
    // The deep copies are the reference state and must be taken before the first render.
    const SP<Proc::IDataVideo> frameBefore = stored->Copy(Proc::IDataVideo::COPY_DEEP);
    const SP<Proc::IDataVideo> maskBefore = storedMask->Copy(Proc::IDataVideo::COPY_DEEP);
    const SP<Proc::IDataVideo> originalBefore = original->Copy(Proc::IDataVideo::COPY_DEEP);

    RecordingDrawable host;
    host.frame = stored; // a host that renders by handing back the engine's own picture
    PreviewPolicy masked;
    masked.useMask = true;
    masked.cropMode = PreviewPolicy::CROP_BEFORE;
    // The results are dropped, since the test looks at what a render leaves behind and not at what
    // it returns.
    const std::pair<const char*, std::function<void()>> renders[] = {
        {"GetVideo", [&] { engine->GetVideo(); }},
        {"GetVideoPure", [&] { engine->GetVideoPure(); }},
        {"GetVideoOriginal", [&] { engine->GetVideoOriginal(); }},
        {"GetVideoRenderable", [&] { engine->GetVideoRenderable(); }},
        {"GetVideoFull", [&] { engine->GetVideoFull(Proc::CropInfo()); }},
        {"GetVideoMasked", [&] { engine->GetVideoMasked(MaskedVideoSettings()); }},
        {"GetVideoMasked from the drawable",
         [&] {
             // The drawable is attached for this one render, so the entries after it run without a
             // host again.
             engine->SetDrawable(&host);
             engine->GetVideoMasked(MaskedVideoSettings());
             engine->SetDrawable(nullptr);
         }},
        {"GetVideoPreview", [&] { engine->GetVideoPreview(stored, Conf::FrameInfo(10, 10)); }},
        {"GetVideoEffectPreview",
         [&] {
             engine->GetVideoEffectPreview(Request({EFFECT_A()}), Conf::FrameInfo(WIDTH, HEIGHT),
                                           masked, CURRENT);
         }},
        {"GetVideoEffectPreview of the first step",
         [&] {
             // Step 0 with the default policy takes the path without a mask, on a step that is not
             // the current one.
             engine->GetVideoEffectPreview(Request({EFFECT_A()}), Conf::FrameInfo(WIDTH, HEIGHT),
                                           PreviewPolicy(), 0);
         }},
    };
    for (const auto& render : renders) {
        SCOPED_TRACE(render.first);
        render.second();
        // The frame held from before and the one fetched anew are both compared: the first shows a
        // write in place, the second a picture that was swapped for another.
        EXPECT_TRUE(SamePixels(*stored, *frameBefore));
        EXPECT_TRUE(SamePixels(*engine->GetVideoPure(), *frameBefore));
        EXPECT_TRUE(SamePixels(*storedMask, *maskBefore));
        EXPECT_TRUE(SamePixels(*original, *originalBefore));
    }
    EXPECT_TRUE(core.ThrowEvents().empty());
}

TEST_F(DaxenGetVideo, APackagesPictureIsTheStepItStartedFromFoundByTheCurrentStepsName)
{
    engine->Add(SettingsCore(), PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 4), nullptr, MaskInfo());
    SettingsCore named;
    named.effects.package.packageName = "the package";
    // The index names the step the package started from: step 1, made just above with seed 4. The
    // named step itself is step 2, with seed 5.
    named.effects.package.packageIndex = 1;
    engine->Add(named, PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 5), nullptr, MaskInfo());
    const SP<Proc::IDataVideo> package = engine->GetVideoPackage("the package");
    ASSERT_TRUE(package);
    EXPECT_TRUE(SamePixels(*package, *PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT, 4)));
    // A name that the current step does not carry gives null.
    EXPECT_FALSE(engine->GetVideoPackage("no such package"));
}

TEST_F(DaxenGetVideo, ThePictureIsRenderableAsItIsOnlyWithoutASelection)
{
    EXPECT_TRUE(engine->IsVideoRenderable());
    // A selection of 2 x 2 pixels is enough: the picture now needs a drawing pass before it can be
    // shown.
    AddMaskedStep(Proc::CropInfo(1, 3, 1, 3));
    EXPECT_FALSE(engine->IsVideoRenderable());
}

} // namespace

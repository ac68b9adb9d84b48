// The second-input and result helpers: the mask as second input, the inpaint limits and error
// translation, the blender's format conversion, the background-removal position and the
// segmentation commits.
#include "Applications/Daxen/Helpers/BlendHelper.h"
#include "Applications/Daxen/Helpers/InpaintHelper.h"
#include "Applications/Daxen/Helpers/RemoveBackgroundHelper.h"
#include "Applications/Daxen/Helpers/SegmentationHelper.h"
#include "Applications/Daxen/Helpers/TwoInputEffectHelper.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "tests/Applications/Daxen/Helpers/HelperTestSupport.h"

namespace DaxenTest {
namespace {

// Takes the level out of a caught error. An error that carries no level gives -1 converted to
// MessageLevelID, so the missing tag shows up in the comparison and no null pointer is read.
MessageLevelID LevelOf(const DaxenException& e)
{
    // get_error_info returns a pointer into the exception, or null when the tag was never
    // attached, so the value is copied out before returning.
    const MessageLevelID* level = boost::get_error_info<TagLevelID>(e);
    return level ? *level : MessageLevelID(-1);
}

// The shared core is passed to the helpers as it was constructed, so the outcomes below depend on
// the frames, the mask and the effect.
class SecondInputHelpersTest : public PlatformEffectsFixture {
protected:
    IEffectSettings::Ptr Inpaint() { return MakeEffect(Proc::SettingsEffectInpaint::CLASS_ID); }
    SettingsCore core;
};

TEST_F(SecondInputHelpersTest, MissingSecondInputIsTakenFromTheMask)
{
    const auto helper = Helpers::TwoInputEffectHelper::Create(*timer, undo);
    // The mask is set after the helper was created, so the helper has to ask the undo for it when
    // PrepareFrames runs and cannot rely on what it saw at creation.
    fakeUndo->mask = MakeFrame(PIX_FMT_GRAY8, 4, 4, 1);
    // The list holds one entry, so the helper has to lengthen it as well as fill the second place.
    IDaxenDrawer::IDataVideoList frames{MakeFrame(PIX_FMT_BGR24, 4, 4)};
    helper->PrepareFrames(frames, Inpaint(), core);
    // Fatal on purpose: with a shorter list the next line would read past the end.
    ASSERT_EQ(frames.size(), 2u);
    // Compares pointers, so the helper must hand over the mask frame itself and not a copy of it.
    EXPECT_EQ(frames[1], fakeUndo->mask);

    // A given second input is kept.
    const auto given = MakeFrame(PIX_FMT_GRAY8, 4, 4, 2);
    // The mask set above is still in the undo, so this shows that a given frame wins over an
    // available mask.
    IDaxenDrawer::IDataVideoList withSecond{MakeFrame(PIX_FMT_BGR24, 4, 4), given};
    helper->PrepareFrames(withSecond, Inpaint(), core);
    EXPECT_EQ(withSecond[1], given);
}

TEST_F(SecondInputHelpersTest, NoSecondInputAndNoMaskIsError1)
{
    const auto helper = Helpers::TwoInputEffectHelper::Create(*timer, undo);
    // A null second entry counts as missing, just like the one-entry list in the test above. No
    // mask is set here to replace it.
    IDaxenDrawer::IDataVideoList frames{MakeFrame(PIX_FMT_BGR24, 4, 4), nullptr};
    const DaxenException error =
        CaughtDaxenError([&] { helper->PrepareFrames(frames, Inpaint(), core); });
    EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_MISSING_SECOND_INPUT);
    EXPECT_EQ(LevelOf(error), MESSAGE_LEVEL_DEFAULT);
}

TEST_F(SecondInputHelpersTest, InpaintRefusesSelectionsAboveFortyPercent)
{
    // The limit is inclusive. A 100 x 100 picture has 10,000 pixels and forty percent of that is
    // 4,000, so 4,000 passes and 4,001 is refused. An empty selection passes too.
    struct Case {
        long long selected;
        bool refused;
    } const cases[] = {{4000, false}, {4001, true}, {0, false}};
    const auto helper = Helpers::InpaintHelper::Create(*timer, undo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        fakeUndo->mask = MakeFrame(PIX_FMT_GRAY8, 100, 100, 1);
        // The mask has the same fill in every case and only this count changes, so the verdict has
        // to come from the count the undo reports and not from the mask's pixels.
        fakeUndo->maskPixelCountOverride = c.selected;
        IDaxenDrawer::IDataVideoList frames{MakeFrame(PIX_FMT_BGR24, 100, 100), nullptr};
        // Accepted cases leave the loop body here, because the code below expects an error to be
        // thrown.
        if (!c.refused) {
            EXPECT_NO_THROW(helper->PrepareFrames(frames, Inpaint(), core));
            continue;
        }
        const DaxenException error =
            CaughtDaxenError([&] { helper->PrepareFrames(frames, Inpaint(), core); });
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_SELECTION_TOO_LARGE);
        EXPECT_EQ(LevelOf(error), MESSAGE_LEVEL_DEFAULT);
    }
    // The limit is 64-bit: a picture of 100000 x 100000 allows 4,000,000,000 pixels.
    EXPECT_EQ(Helpers::InpaintHelper::SelectionLimit(Conf::FrameInfo(100000, 100000)),
              4000000000ull);
}

TEST_F(SecondInputHelpersTest, InpaintFailuresKeepTheirCodeOrBecomeError6)
{
    const auto helper = Helpers::InpaintHelper::Create(*timer, undo);
    // Throws the given failure and passes it to CheckException while it is still being handled, so
    // that a bare rethrow inside the helper would have an exception to rethrow. The parameter is
    // generic because throwing through a base type would slice off the real one.
    const auto checked = [&](const auto& failure) {
        return CaughtDaxenError([&] {
            try {
                BOOST_THROW_EXCEPTION(failure);
            } catch (Exception& e) {
                helper->CheckException(e);
            }
        });
    };
    EXPECT_EQ(checked(DaxenException(DAXEN_ERROR_SELECTION_TOO_LARGE)).GetErrorCode(),
              DAXEN_ERROR_SELECTION_TOO_LARGE);
    // An effect failure without a code takes the other path: it is replaced by the general inpaint
    // error, which must also carry a message level.
    const DaxenException plain = checked(Proc::EffectException("inpaint failed"));
    EXPECT_EQ(plain.GetErrorCode(), DAXEN_ERROR_INPAINT_FAILED);
    EXPECT_EQ(LevelOf(plain), MESSAGE_LEVEL_DEFAULT);

    // Failures that carry a processing code are passed on as they are.
    for (const bool photo : {false, true}) {
        // Built anew on each pass, so it carries one of the two tags at a time. Either tag alone
        // must be enough to let the failure through.
        Proc::EffectException coded("coded");
        if (photo)
            coded << Proc::TagEffectsPhotoErrorCode(3);
        else
            coded << Proc::TagTranscodingErrorCode(Proc::TranscodingErrors::UNKNOWN);
        EXPECT_THROW(
            {
                try {
                    BOOST_THROW_EXCEPTION(coded);
                } catch (Exception& e) {
                    helper->CheckException(e);
                }
            },
            Proc::EffectException);
    }

    // A standard exception cannot carry a processing code, so it is translated like the untagged
    // effect failure above.
    const DaxenException standard = CaughtDaxenError([&] {
        try {
            throw std::bad_alloc();
        } catch (std::exception& e) {
            helper->CheckException(e);
        }
    });
    EXPECT_EQ(standard.GetErrorCode(), DAXEN_ERROR_INPAINT_FAILED);
}

TEST_F(SecondInputHelpersTest, BlendConvertsTheSecondImageToTheFirstsFormat)
{
    const auto helper = Helpers::BlendHelper::Create(*timer, undo);
    const auto first = MakeFrame(PIX_FMT_RGBA, 4, 4);
    IDaxenDrawer::IDataVideoList frames{first, MakeFrame(PIX_FMT_BGR24, 4, 4)};
    helper->PrepareFrames(frames, MakeEffect(Proc::SettingsEffectImageBlender::CLASS_ID), core);
    // Exactly one conversion is recorded, which means that the second image was converted and the
    // first was left alone.
    ASSERT_EQ(conversions.size(), 1u);
    // The target list holds a single format, that of the first image, so the converter is left no
    // choice. RGBA has alpha, hence the flag checked next.
    EXPECT_EQ(conversions[0].GetPixelFormats(), std::vector<PixFmt>{PIX_FMT_RGBA});
    EXPECT_TRUE(conversions[0].GetHasAlpha());
    EXPECT_EQ(frames[1]->GetPixelFormat(), PIX_FMT_RGBA);
    // The first image is neither reduced nor stripped of its alpha.
    EXPECT_EQ(frames[0], first);
    EXPECT_EQ(alphaExtractions, 0);

    // The blender reports a null second image with the same code as the plain two-input helper.
    IDaxenDrawer::IDataVideoList withoutSecond{first, nullptr};
    EXPECT_EQ(CaughtDaxenError([&] {
                  helper->PrepareFrames(
                      withoutSecond, MakeEffect(Proc::SettingsEffectImageBlender::CLASS_ID), core);
              }).GetErrorCode(),
              DAXEN_ERROR_MISSING_SECOND_INPUT);
}

TEST_F(SecondInputHelpersTest, RemoveBackgroundKeepsTheComputedPosition)
{
    // The two settings objects disagree on purpose. Position X goes from 0.9 to the computed 0.25,
    // while smoothing stays at 4 despite the computed 99 and scale X stays at 2.0.
    Proc::SettingsEffectRemoveBackground own;
    own.SetSmooth(4);
    own.SetScaleX(2.0);
    own.SetPositionX(0.9);
    auto effect = MakeEffect(Proc::SettingsEffectRemoveBackground::CLASS_ID);
    effect->SetEffectSettings(own);
    SettingsCore step;
    // Another effect stands first, so the helper has to look for the background removal in the
    // step and cannot take the first entry.
    step.effects.effects = {MakeEffect(Proc::SettingsEffectSepia::CLASS_ID), effect};

    Proc::SettingsEffectRemoveBackground computed;
    computed.SetPositionX(0.25);
    computed.SetPositionY(0.75);
    computed.SetSmooth(99);
    auto processing = MakeSP<FakeEffect>(nullptr, nullptr);
    processing->SetSettings(computed);
    Helpers::RemoveBackgroundHelper::Create(*timer, undo)->PostprocessEffect(step, processing);

    // Read back through the effect that was put into the step, so the helper must have changed
    // that object in place. The reference cast throws if the settings have another type.
    const auto& result =
        dynamic_cast<const Proc::SettingsEffectRemoveBackground&>(effect->GetEffectSettings());
    EXPECT_DOUBLE_EQ(result.GetPositionX(), 0.25);
    EXPECT_DOUBLE_EQ(result.GetPositionY(), 0.75);
    EXPECT_EQ(result.GetSmooth(), 4);
    EXPECT_DOUBLE_EQ(result.GetScaleX(), 2.0);
}

class SegmentationTest : public SecondInputHelpersTest {
protected:
    IEffectSettings::Ptr Segmentation(Proc::SettingsEffectSegmentation::Algorithm algorithm)
    {
        Proc::SettingsEffectSegmentation settings;
        settings.SetAlgorithm(algorithm);
        auto effect = MakeEffect(Proc::SettingsEffectSegmentation::CLASS_ID);
        effect->SetEffectSettings(settings);
        return effect;
    }
    // Runs the helper's hooks around an effect whose result is result.
    SP<Proc::IDataVideo> Run(const IEffectSettings::Ptr& effect, SP<Proc::IDataVideo> result)
    {
        // A test must set fakeUndo->video before calling Run, as it is dereferenced here. The
        // second place starts as null, so whatever stands there afterwards was put in by the
        // helper.
        IDaxenDrawer::IDataVideoList frames{fakeUndo->video->Copy(2), nullptr};
        helper->PrepareEffect(frames, effect, core);
        helper->PrepareFrames(frames, effect, core);
        // Kept in the fixture because the frame list ends with this call, and taken before
        // Postprocess so that it shows what the effect would have received.
        second = frames[1];
        // Postprocess can clear the pointer it is given. Since result is Run's own copy of the
        // pointer, the caller's pointer stays valid for later comparison.
        helper->Postprocess(result);
        return result;
    }

    // Created while the test object is constructed, so the base fixture must have timer and undo
    // ready by then; SetUp would be too late. The same helper serves all three hooks, so it can
    // carry state between them.
    SP<Helpers::IApplyEffectHelper> helper = Helpers::SegmentationHelper::Create(*timer, undo);
    SP<Proc::IDataVideo> second;
};

TEST_F(SegmentationTest, AutomaticResultBecomesAMaskStep)
{
    fakeUndo->video = MakeFrame(PIX_FMT_BGR24, 8, 6);
    const ShapeInfo lasso = MakeShape(ShapeType::LASSO);
    fakeUndo->shapes = {lasso, MakeShape(ShapeType::RECTANGLE)};
    auto result = MakeFrame(PIX_FMT_GRAY8, 8, 6, 0);
    // These two pixels fix the expected bounds. Right and bottom are exclusive, so columns 2 to 5
    // give 2 and 6, and rows 1 to 3 give 1 and 4.
    PixelByte(result, 2, 1) = 255;
    PixelByte(result, 5, 3) = 255;

    const auto after = Run(Segmentation(Proc::SettingsEffectSegmentation::Algorithm::Auto), result);
    // The helper took the result over: Run returns null and the frame is found in the undo
    // instead.
    EXPECT_FALSE(after);
    // No mask was set, yet the effect still gets a second input: a gray frame of the picture's
    // size.
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetPixelFormat(), PIX_FMT_GRAY8);
    EXPECT_EQ(second->GetFrameInfo(), fakeUndo->video->GetFrameInfo());
    ASSERT_EQ(fakeUndo->addedMasks.size(), 1u);
    const MaskInfo& info = fakeUndo->addedMasks[0].info;
    EXPECT_EQ(fakeUndo->addedMasks[0].frame, result);
    EXPECT_EQ(Proc::CropInfo(info.left, info.right, info.top, info.bottom),
              Proc::CropInfo(2, 6, 1, 4));
    ASSERT_TRUE(info.infoEx.painterSettings);
    EXPECT_EQ(info.infoEx.painterSettings->GetClassId(), "typePaintSelBrushBackground");
    EXPECT_EQ(info.infoEx.painterSettings->GetCurrentToolID(), IToolsId::BACKGROUND_ERASE);
    EXPECT_EQ(info.infoEx.blender.GetOpacity(), 166);
    EXPECT_EQ(info.infoEx.blender.GetRangeMin(), 255);
    EXPECT_EQ(info.infoEx.blender.GetRangeMax(), 0);
    EXPECT_TRUE(info.infoEx.blender.GetHonestAlpha());
    // Only the lasso is hidden.
    ASSERT_EQ(fakeUndo->written.size(), 1u);
    EXPECT_EQ(fakeUndo->written[0]->GetShapeType(), ShapeType::LASSO);
    EXPECT_FALSE(fakeUndo->written[0]->IsVisible());
    // Hiding is done on a copy. The written shape is invisible while the shape from the list keeps
    // its state.
    EXPECT_TRUE(lasso->IsVisible());
}

TEST_F(SegmentationTest, AutomaticResultWithoutSelectionOverAMaskCommitsEmptyBounds)
{
    fakeUndo->video = MakeFrame(PIX_FMT_BGR24, 8, 6);
    fakeUndo->mask = MakeFrame(PIX_FMT_GRAY8, 8, 6, 0);
    // This old mask pixel must not count towards the bounds. If it did, left and top would be 1.
    PixelByte(fakeUndo->mask, 1, 1) = 90;
    fakeUndo->shapes = {MakeShape(ShapeType::LASSO)};

    Run(Segmentation(Proc::SettingsEffectSegmentation::Algorithm::Auto),
        MakeFrame(PIX_FMT_GRAY8, 8, 6, 0));
    ASSERT_EQ(fakeUndo->addedMasks.size(), 1u);
    const MaskInfo& info = fakeUndo->addedMasks[0].info;
    // With no selected pixel the bounds are inverted: left is the width 8, top is the height 6,
    // and right and bottom are 0. Code that reads them must expect left above right.
    EXPECT_EQ(Proc::CropInfo(info.left, info.right, info.top, info.bottom),
              Proc::CropInfo(8, 0, 6, 0));
    // The lasso stays as it is, unlike in the test above, where the result had selected pixels.
    EXPECT_TRUE(fakeUndo->written.empty());
}

TEST_F(SegmentationTest, GridGraphPastesThePieceAndHidesTheForegroundWithoutObject)
{
    fakeUndo->video = MakeFrame(PIX_FMT_BGR24, 8, 6);
    fakeUndo->mask = MakeFrame(PIX_FMT_GRAY8, 8, 6, 0);
    PixelByte(fakeUndo->mask, 7, 5) = IDaxenBrush::INDEX_SELECT_FOUND;
    const ShapeInfo olderForeground = MakeShape(ShapeType::FOREGROUND);
    const ShapeInfo lastForeground = MakeShape(ShapeType::FOREGROUND);
    fakeUndo->shapes = {olderForeground, lastForeground};

    auto effect = Segmentation(Proc::SettingsEffectSegmentation::Algorithm::GridGraph);
    // A picture-sized piece whose rectangle (3, 2)-(5, 4) holds background marks; outside the
    // rectangle it holds marks that must not be pasted.
    auto piece = MakeFrame(PIX_FMT_GRAY8, 8, 6, IDaxenBrush::INDEX_SELECT_FOREGROUND);
    // Right and bottom are exclusive, so the rectangle covers columns 3 and 4 of rows 2 and 3.
    for (int y = 2; y < 4; ++y)
        for (int x = 3; x < 5; ++x)
            PixelByte(piece, x, y) = IDaxenBrush::INDEX_SELECT_BACKGROUND;
    // The piece and its rectangle travel with the effect, so they have to be set before Run calls
    // the hooks.
    effect->HelperSetting().attachment = piece;
    effect->HelperSetting().maskInfo.left = 3;
    effect->HelperSetting().maskInfo.right = 5;
    effect->HelperSetting().maskInfo.top = 2;
    effect->HelperSetting().maskInfo.bottom = 4;

    // The effect found an object pixel at (0, 0) and no foreground mark survives.
    auto result = MakeFrame(PIX_FMT_GRAY8, 8, 6, 0);
    PixelByte(result, 0, 0) = IDaxenBrush::INDEX_SELECT_FOUND;
    Run(effect, result);

    ASSERT_TRUE(second);
    // The prepared input and the committed mask must be separate frames. Using at() makes a
    // missing commit throw instead of reading past the end.
    EXPECT_NE(second, fakeUndo->addedMasks.at(0).frame);
    EXPECT_EQ(PixelByte(second, 3, 2), IDaxenBrush::INDEX_SELECT_BACKGROUND);
    EXPECT_EQ(PixelByte(second, 4, 3), IDaxenBrush::INDEX_SELECT_BACKGROUND);
    // Just left of the rectangle the piece holds a foreground mark, so a zero here shows that the
    // paste stopped at the rectangle's edge.
    EXPECT_EQ(PixelByte(second, 2, 2), 0);
    // The old object pixel is cleared for the effect to find it afresh.
    EXPECT_EQ(PixelByte(second, 7, 5), 0);
    // The carried piece itself is untouched.
    EXPECT_EQ(piece->GetFrameInfo().width, 8);

    const MaskInfo& info = fakeUndo->addedMasks[0].info;
    // The bounds join old and new found pixels: (0, 0) from the result gives left and top 0, and
    // the cleared (7, 5) of the old mask gives right 8 and bottom 6.
    EXPECT_EQ(Proc::CropInfo(info.left, info.right, info.top, info.bottom),
              Proc::CropInfo(0, 8, 0, 6));
    ASSERT_TRUE(info.infoEx.painterSettings);
    EXPECT_EQ(info.infoEx.painterSettings->GetCurrentToolID(), IToolsId::NONE);
    ASSERT_EQ(fakeUndo->written.size(), 1u);
    // Of the two foreground shapes only the last is written, and it differs from the listed one
    // just by being hidden.
    EXPECT_EQ(fakeUndo->written[0], [&] {
        ShapeInfo hidden(*lastForeground.GetImpl());
        hidden->SetVisible(false);
        return hidden;
    }());
}

// Rows holding found pixels with marks between them: only the found pixels are cleared, and the
// bounds reach from the first to the last found pixel of every row, of the old mask and of the
// result alike.
TEST_F(SegmentationTest, GridGraphClearsOnlyFoundPixelsAndBoundsEveryRowsExtent)
{
    constexpr std::uint8_t FOUND = IDaxenBrush::INDEX_SELECT_FOUND;
    constexpr std::uint8_t OBJECT = IDaxenBrush::INDEX_SELECT_FOREGROUND;
    constexpr std::uint8_t BACKGROUND = IDaxenBrush::INDEX_SELECT_BACKGROUND;
    fakeUndo->video = MakeFrame(PIX_FMT_BGR24, 40, 6);
    fakeUndo->mask = MakeFrame(PIX_FMT_GRAY8, 40, 6, 0);
    // Found pixels at 1, 3 and 33 must become 0, while the marks at 2, 4 and 34 keep their values.
    // A clear that ran from the first to the last found pixel would wipe the marks too.
    const std::vector<std::pair<int, std::uint8_t>> row1 = {
        {1, FOUND}, {2, OBJECT}, {3, FOUND}, {4, BACKGROUND}, {33, FOUND}, {34, OBJECT}};
    for (const auto& [x, value] : row1)
        PixelByte(fakeUndo->mask, x, 1) = value;
    PixelByte(fakeUndo->mask, 38, 4) = FOUND;
    auto result = MakeFrame(PIX_FMT_GRAY8, 40, 6, 0);
    PixelByte(result, 20, 2) = FOUND;
    PixelByte(result, 0, 5) = FOUND;
    PixelByte(result, 39, 5) = FOUND;

    Run(Segmentation(Proc::SettingsEffectSegmentation::Algorithm::GridGraph), result);

    ASSERT_TRUE(second);
    for (const auto& [x, value] : row1)
        EXPECT_EQ(PixelByte(second, x, 1), value == FOUND ? 0 : value) << "x " << x;
    EXPECT_EQ(PixelByte(second, 38, 4), 0);
    ASSERT_EQ(fakeUndo->addedMasks.size(), 1u);
    const MaskInfo& info = fakeUndo->addedMasks[0].info;
    // Left 0 and right 40 come from the result's row 5, bottom 6 from the same row, and top 1 only
    // from the old mask, whose first found pixel lies in row 1.
    EXPECT_EQ(Proc::CropInfo(info.left, info.right, info.top, info.bottom),
              Proc::CropInfo(0, 40, 1, 6));
}

TEST_F(SegmentationTest, UnknownAlgorithmRunsOnlyTheTwoInputPreparation)
{
    fakeUndo->video = MakeFrame(PIX_FMT_BGR24, 8, 6);
    fakeUndo->mask = MakeFrame(PIX_FMT_GRAY8, 8, 6, 1);
    const auto result = MakeFrame(PIX_FMT_GRAY8, 8, 6, 0);
    // The cast gives a value that the helper treats neither as automatic nor as grid graph. The
    // mask itself is then the second input, and the result comes back without a commit.
    const auto after = Run(Segmentation(Proc::SettingsEffectSegmentation::Algorithm(1)), result);
    EXPECT_EQ(second, fakeUndo->mask);
    EXPECT_EQ(after, result);
    EXPECT_TRUE(fakeUndo->addedMasks.empty());
}

} // namespace
} // namespace DaxenTest

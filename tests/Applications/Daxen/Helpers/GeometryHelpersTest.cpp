// The geometry helpers: crop clipping and its errors, pop-art and denoise refusals, the shape
// moves of crop, rotate, resize and transpose, and the bokeh error translation.
#include "Applications/Daxen/CoreSettings/EffectsSettings/ResizeSettings.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ROI.h"
#include "Applications/Daxen/Helpers/BlurBokeHelper.h"
#include "Applications/Daxen/Helpers/CropHelper.h"
#include "Applications/Daxen/Helpers/DenoiseOvercompleteWaveletHelper.h"
#include "Applications/Daxen/Helpers/PopArtHelper.h"
#include "Applications/Daxen/Helpers/ResizeHelper.h"
#include "Applications/Daxen/Helpers/ShapeCropHelper.h"
#include "Applications/Daxen/Helpers/TransposeHelper.h"
#include "Platform/Core/PhysicalMemory.h"
#include "tests/Applications/Daxen/Helpers/HelperTestSupport.h"

namespace DaxenTest {
namespace {

using Helpers::ApplyEffectHelper;

// Runs body and returns the DaxenException it threw; fails the test when it threw none.
bool HasLevel(const DaxenException& e)
{
    // get_error_info gives null when the exception carries no such tag, so this tests that a level
    // is attached and says nothing about its value.
    return boost::get_error_info<TagLevelID>(e) != nullptr;
}

// GoogleTest builds a new fixture object for each test, so the call counters, the fake undo store
// and the settings below start fresh every time.
class GeometryHelpersTest : public PlatformEffectsFixture {
protected:
    SettingsCore core;
};

IEffectSettings::Ptr CropEffect(std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height)
{
    auto effect = MakeEffect(Proc::SettingsEffectCrop::CLASS_ID);
    // Negative values pass through unsigned modulo 2^32, so -10 is stored as 4294967286. The tests
    // cast back to std::int32_t when they read the settings.
    effect->SetEffectSettings(
        Proc::SettingsEffectCrop(unsigned(x), unsigned(y), unsigned(width), unsigned(height)));
    return effect;
}

TEST_F(GeometryHelpersTest, CropIsClippedToTheFrame)
{
    // The frame is 200 x 100. A crop that starts at x = -10 with width 100 ends at 90, so it
    // becomes x 0, width 90. One of 1000 x 1000 at (50, 50) is cut to 200 - 50 = 150 by 100 - 50 =
    // 50. The last pixel, (199, 99), is still a valid crop.
    struct Case {
        std::int32_t x, y, width, height;
        std::int32_t expectedX, expectedY, expectedWidth, expectedHeight;
    } const cases[] = {
        {-10, 0, 100, 50, 0, 0, 90, 50},
        {50, 50, 1000, 1000, 50, 50, 150, 50},
        {10, -20, 30, 40, 10, 0, 30, 20},
        {199, 99, 1, 1, 199, 99, 1, 1},
        // X + Width passes 2^31: a 32-bit sum would wrap and skip the clipping.
        {10, 0, 0x7FFFFFF8, 100, 10, 0, 190, 100},
    };
    const auto helper = Helpers::CropHelper::Create(*timer, undo);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        const auto effect = CropEffect(c.x, c.y, c.width, c.height);
        helper->PrepareEffect({MakeFrame(PIX_FMT_GRAY8, 200, 100), nullptr}, effect, core);
        // The helper writes the clipped rectangle back into the effect's own settings, so the
        // result is read from there and not from a return value.
        const auto& crop =
            dynamic_cast<const Proc::SettingsEffectCrop&>(effect->GetEffectSettings());
        EXPECT_EQ(std::int32_t(crop.GetX()), c.expectedX);
        EXPECT_EQ(std::int32_t(crop.GetY()), c.expectedY);
        EXPECT_EQ(std::int32_t(crop.GetWidth()), c.expectedWidth);
        EXPECT_EQ(std::int32_t(crop.GetHeight()), c.expectedHeight);
        EXPECT_EQ(int(effect->GetHelperSettings().applyMode), 18);
    }
}

TEST_F(GeometryHelpersTest, CropOfTheWholeFrameSkipsTheRun)
{
    // From x = -5 a width of 205 ends at exactly 200, so after clipping the crop is the full 200 x
    // 100 frame, although the request itself did not match it.
    const auto effect = CropEffect(-5, 0, 205, 100);
    Helpers::CropHelper::Create(*timer, undo)
        ->PrepareEffect({MakeFrame(PIX_FMT_GRAY8, 200, 100), nullptr}, effect, core);
    // The skip flag is added to the usual mode and does not replace it.
    EXPECT_EQ(int(effect->GetHelperSettings().applyMode), 18 | HelperSettings::APPLY_SKIP_RUN);
}

TEST_F(GeometryHelpersTest, CropErrors)
{
    // Negative sizes and empty results are separate errors, and only the empty ones carry a level.
    // Columns run from 0 to 199, so a start at 200 leaves nothing, and -300 + 100 = -200 ends
    // before the frame begins. In 32 signed bits the last case would sum to -32.
    struct Case {
        const char* name;
        std::int32_t x, y, width, height;
        DaxenError expected;
        bool withLevel;
    } const cases[] = {
        {"negative width", 0, 0, std::int32_t(0x80000000u), 10, DAXEN_ERROR_NEGATIVE_CROP, false},
        {"negative height", 0, 0, 10, -1, DAXEN_ERROR_NEGATIVE_CROP, false},
        {"starts at the right edge", 200, 0, 10, 10, DAXEN_ERROR_EMPTY_CROP, true},
        {"ends left of the frame", -300, 0, 100, 10, DAXEN_ERROR_EMPTY_CROP, true},
        {"zero width", 10, 10, 0, 10, DAXEN_ERROR_EMPTY_CROP, true},
        // X + Width would overflow 32 bits.
        {"huge origin and width", 0x7FFFFFF0, 0, 0x7FFFFFF0, 10, DAXEN_ERROR_EMPTY_CROP, true},
    };
    const auto helper = Helpers::CropHelper::Create(*timer, undo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto effect = CropEffect(c.x, c.y, c.width, c.height);
        // The exception comes back as a copy, and the copy still carries its attached error info,
        // which HasLevel depends on.
        const DaxenException error = CaughtDaxenError([&] {
            helper->PrepareEffect({MakeFrame(PIX_FMT_GRAY8, 200, 100), nullptr}, effect, core);
        });
        EXPECT_EQ(error.GetErrorCode(), c.expected);
        EXPECT_EQ(HasLevel(error), c.withLevel);
    }
}

TEST_F(GeometryHelpersTest, PopArtNeedsEightPixelsEachWay)
{
    // The limit is 8 for each side separately: 7 on either one is refused and 8 x 8 passes. Odd
    // sides such as 101 x 51 are no reason to refuse, as PrepareFrames trims them.
    struct Case {
        int width, height;
        bool refused;
    } const cases[] = {{7, 100, true}, {100, 7, true}, {8, 8, false}, {101, 51, false}};
    const auto helper = Helpers::PopArtHelper::Create(*timer, undo);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const auto effect = MakeEffect(Proc::SettingsEffectPopArt::CLASS_ID);
        const IDaxenDrawer::IDataVideoList frames{MakeFrame(PIX_FMT_BGR24, c.width, c.height),
                                                  nullptr};
        if (c.refused) {
            const DaxenException error =
                CaughtDaxenError([&] { helper->PrepareEffect(frames, effect, core); });
            EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_FRAME_TOO_SMALL);
        } else {
            EXPECT_NO_THROW(helper->PrepareEffect(frames, effect, core));
        }
        // This is checked for refused frames too, so the helper has to set the mode before it
        // throws. The denoise helper is held to the opposite rule.
        EXPECT_EQ(int(effect->GetHelperSettings().applyMode), 18);
    }
}

TEST_F(GeometryHelpersTest, PopArtCropsOddSidesToEven)
{
    const auto helper = Helpers::PopArtHelper::Create(*timer, undo);
    const auto effect = MakeEffect(Proc::SettingsEffectPopArt::CLASS_ID);
    // The list is not const because PrepareFrames changes its frames: 101 x 51 must come out as
    // 100 x 50.
    IDaxenDrawer::IDataVideoList frames{MakeFrame(PIX_FMT_BGR24, 101, 51), nullptr};
    helper->PrepareFrames(frames, effect, core);
    EXPECT_EQ(frames[0]->GetFrameInfo().width, 100);
    EXPECT_EQ(frames[0]->GetFrameInfo().height, 50);
    // The alpha is not kept aside for pop art.
    EXPECT_EQ(alphaExtractions, 0);

    IDaxenDrawer::IDataVideoList even{MakeFrame(PIX_FMT_BGR24, 100, 50), nullptr};
    helper->PrepareFrames(even, effect, core);
    // The one crop counted is that of the odd frame above. A frame with even sides must not reach
    // the crop effect at all.
    EXPECT_EQ(crops, 1);
}

// Restores the machine's memory size after a test that pretends another.
struct MemoryOverride {
    // Tying the override to a scope means it is lifted even when an exception leaves the block, so
    // it cannot leak into later tests.
    explicit MemoryOverride(std::uint64_t bytes) { Core::SetPhysicalMemorySizeOverride(bytes); }
    // An empty optional clears the override and does not bring back an earlier one, so these
    // objects should not be nested.
    ~MemoryOverride() { Core::SetPhysicalMemorySizeOverride(std::nullopt); }
};

TEST_F(GeometryHelpersTest, DenoiseRefusesFramesThatNeedMoreThanHalfTheMemory)
{
    // 4000 x 3000 x 150 = 1,800,000,000 bytes.
    const auto frame = Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(4000, 3000));
    const auto helper = Helpers::DenoiseOvercompleteWaveletHelper::Create(*timer, undo);
    {
        // Half of 3,000,000,000 is 1,500,000,000, less than the 1,800,000,000 bytes needed, so the
        // frame is refused.
        MemoryOverride small(3000000000ull);
        const auto effect = MakeEffect(Proc::SettingsEffectDenoiseOvercompleteWavelet::CLASS_ID);
        // A mode set beforehand makes it visible whether the refusal leaves the settings
        // untouched.
        effect->HelperSetting().applyMode = HelperSettings::APPLY_PUSH_INTERMEDIATE;
        const DaxenException error = CaughtDaxenError([&] {
            helper->PrepareEffect({frame, nullptr}, effect, core);
        });
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_NOT_ENOUGH_MEMORY);
        EXPECT_EQ(effect->GetHelperSettings().applyMode, HelperSettings::APPLY_PUSH_INTERMEDIATE);
    }
    {
        // Half of 3,600,000,000 is exactly the 1,800,000,000 needed, which pins the limit as
        // inclusive: only more than half is refused.
        MemoryOverride enough(3600000000ull);
        const auto effect = MakeEffect(Proc::SettingsEffectDenoiseOvercompleteWavelet::CLASS_ID);
        EXPECT_NO_THROW(helper->PrepareEffect({frame, nullptr}, effect, core));
        EXPECT_EQ(int(effect->GetHelperSettings().applyMode), 18);
    }
}

TEST_F(GeometryHelpersTest, ShapesFollowTheCentreOrTheCropOrigin)
{
    // Growing from 100 to 142 about the centre shifts the origin by (100 - 142) / 2 = -21. A crop
    // takes its origin from its settings, here (30, 40).
    struct Case {
        const char* name;
        IEffectSettings::Ptr effect;
        Conf::FrameInfo before, after;
        ROI expected;
    } const cases[] = {
        {"rotation that enlarges", MakeEffect(Proc::SettingsEffectRotate::CLASS_ID),
         Conf::FrameInfo(100, 100), Conf::FrameInfo(142, 142), ROI(-21, -21, 142, 142)},
        {"crop", CropEffect(30, 40, 100, 50), Conf::FrameInfo(200, 100), Conf::FrameInfo(100, 50),
         ROI(30, 40, 100, 50)},
    };
    const ShapeInfo rectangle = MakeShape(ShapeType::RECTANGLE);
    const auto helper = Helpers::ShapeCropHelper::Create(
        *timer, undo, ApplyEffectHelper::s_applyWithMask_alphaStop);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored video supplies the size before the effect, and the frame passed to
        // ProcessShape supplies the size after it.
        fakeUndo->video = MakeFrame(PIX_FMT_GRAY8, c.before.width, c.before.height);
        fakeUndo->shapes = {rectangle};
        fakeUndo->written.clear();
        helper->ProcessShape(*fakeUndo, MakeFrame(PIX_FMT_GRAY8, c.after.width, c.after.height),
                             c.effect);
        ASSERT_EQ(fakeUndo->written.size(), 1u);
        EXPECT_EQ(fakeUndo->written[0], rectangle.Crop(c.before, c.expected));
        // This guards the check above: if a region starting at (0, 0) gave the same shape, the
        // test could not tell whether the offset was used.
        EXPECT_NE(fakeUndo->written[0],
                  rectangle.Crop(c.before, ROI(0, 0, c.after.width, c.after.height)));
    }
    // An unchanged size moves nothing.
    fakeUndo->written.clear();
    // The last case left a 200 x 100 video in the store, so this frame has the same size.
    // Reordering the cases would break this step.
    helper->ProcessShape(*fakeUndo, MakeFrame(PIX_FMT_GRAY8, 200, 100), cases[0].effect);
    EXPECT_TRUE(fakeUndo->written.empty());
}

TEST_F(GeometryHelpersTest, ResizeMovesTheResolutionIntoTheStep)
{
    // Only a value above 1e-5 counts as a resolution. 300 moves to the step and leaves -1 behind,
    // while 1e-6 stays where it is and the step gets -1.
    struct Case {
        double requested;
        double stepExpected;
    } const cases[] = {{300.0, 300.0}, {-1.0, -1.0}, {1e-6, -1.0}};
    const auto helper = Helpers::ResizeHelper::Create(*timer, undo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        // A new step for each case keeps the resolution of the previous one from showing through.
        SettingsCore step;
        auto effect = MakeEffect(Proc::SettingsResizer::CLASS_ID);
        auto& resize = dynamic_cast<ResizeSettings&>(*effect);
        resize.resolution = c.requested;
        // Null frames are enough here, since this preparation works on the settings alone.
        helper->PrepareEffect({nullptr, nullptr}, effect, step);
        EXPECT_DOUBLE_EQ(step.passThrough.resolution, c.stepExpected);
        EXPECT_DOUBLE_EQ(resize.resolution, c.requested > 1e-5 ? -1.0 : c.requested);
        EXPECT_EQ(int(effect->GetHelperSettings().applyMode), 18);
    }
}

TEST_F(GeometryHelpersTest, ResizeScalesShapesFromTheDrawableSize)
{
    const ShapeInfo rectangle = MakeShape(ShapeType::RECTANGLE);
    fakeUndo->shapes = {rectangle, MakeShape(ShapeType::LINE)};
    // The old size comes from the drawable size, and the store's video stays null. The crop
    // helper's test sets the video instead.
    fakeUndo->drawable = Conf::FrameInfo(200, 100);
    const auto helper = Helpers::ResizeHelper::Create(*timer, undo);
    helper->ProcessShape(*fakeUndo, MakeFrame(PIX_FMT_GRAY8, 100, 50),
                         MakeEffect(Proc::SettingsResizer::CLASS_ID));
    ASSERT_EQ(fakeUndo->written.size(), 2u);
    EXPECT_EQ(fakeUndo->written[0],
              rectangle.Resize(Conf::FrameInfo(200, 100), Conf::FrameInfo(100, 50)));

    // The drawable size is still 200 x 100, because the first call must not change it, so a frame
    // of that size leaves the shapes alone.
    fakeUndo->written.clear();
    helper->ProcessShape(*fakeUndo, MakeFrame(PIX_FMT_GRAY8, 200, 100),
                         MakeEffect(Proc::SettingsResizer::CLASS_ID));
    EXPECT_TRUE(fakeUndo->written.empty());
}

TEST_F(GeometryHelpersTest, TransposeTurnsEveryItemOnEveryCall)
{
    const ShapeInfo rectangle = MakeShape(ShapeType::RECTANGLE);
    fakeUndo->shapes = {rectangle, MakeShape(ShapeType::TEXT)};
    fakeUndo->drawable = Conf::FrameInfo(100, 100);
    Proc::SettingsEffectTranspose quarter;
    quarter.SetQuarterTurns(1);
    auto effect = MakeEffect(Proc::SettingsEffectTranspose::CLASS_ID);
    effect->SetEffectSettings(quarter);
    const auto helper = Helpers::TransposeHelper::Create(*timer, undo);
    // A square frame keeps its size, and the items are turned all the same.
    helper->ProcessShape(*fakeUndo, MakeFrame(PIX_FMT_GRAY8, 100, 100), effect);
    helper->ProcessShape(*fakeUndo, MakeFrame(PIX_FMT_GRAY8, 100, 100), effect);
    // Two items on two calls make four writes. SetShape only records, so the second call starts
    // from the same unturned items, and the first record is the rectangle turned once.
    ASSERT_EQ(fakeUndo->written.size(), 4u);
    EXPECT_EQ(fakeUndo->written[0], rectangle.Transpose(Conf::FrameInfo(100, 100), quarter));
}

TEST_F(GeometryHelpersTest, BokehOutOfMemoryBecomesFrameError)
{
    const auto helper = Helpers::BlurBokeHelper::Create(*timer, undo);
    // CheckException is called inside the catch block, so the thrown exception is still being
    // handled if the helper rethrows it. When the helper returns normally, so does this lambda.
    const auto checked = [&](Proc::TranscodingErrors code) {
        Proc::EffectException failure("bokeh failed");
        failure << Proc::TagTranscodingErrorCode(code);
        try {
            BOOST_THROW_EXCEPTION(failure);
        } catch (Exception& e) {
            helper->CheckException(e);
        }
    };
    EXPECT_EQ(CaughtDaxenError([&] {
                  checked(Proc::TranscodingErrors::NOT_ENOUGH_MEMORY);
              }).GetErrorCode(),
              DAXEN_ERROR_FRAME_TOO_SMALL);
    try {
        checked(Proc::TranscodingErrors::UNKNOWN);
        // This line is reached only if CheckException swallowed the error, since codes other than
        // lack of memory have to pass through.
        FAIL() << "not rethrown";
    } catch (const Proc::EffectException& e) {
        // Catching EffectException and reading its tag shows that the rethrow kept both the
        // concrete type and the code.
        EXPECT_EQ(*boost::get_error_info<Proc::TagTranscodingErrorCode>(e),
                  Proc::TranscodingErrors::UNKNOWN);
    }
}

} // namespace
} // namespace DaxenTest

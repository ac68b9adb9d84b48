// The general helper: apply bits, size reduction and enlargement, alpha kept aside; the alpha
// questions; the copy-back of computed settings.
#include "Applications/Daxen/Helpers/ApplyEffectHelper.h"
#include "Applications/Daxen/Helpers/ApplyEffectCopySettingsHelper.h"
#include "Applications/Daxen/Helpers/ApplyEffectHelperFactory.h"
#include "tests/Applications/Daxen/Helpers/HelperTestSupport.h"

namespace DaxenTest {
namespace {

using Helpers::AlphaHelper;
using Helpers::AlphaInfo;
using Helpers::ApplyEffectHelper;

// The division drops the remainder and repeats while the side is above the limit: 9000 against
// 2000 goes 4500, 2250, 1125, and 4001 against 4000 gives 2000. A side equal to its limit stays as
// it is. The pair of largest 32-bit values shows that the comparison does not overflow.
TEST(ApplyEffectHelperHalving, EachSideIsHalvedUntilItFits)
{
    struct Case {
        std::uint32_t side;
        std::uint32_t limit;
        std::uint32_t expected;
    } const cases[] = {
        {5000, 4000, 2500}, {3000, 4000, 3000},
        {9000, 2000, 1125}, {9000, 4000, 2250},
        {4000, 4000, 4000}, {4001, 4000, 2000},
        {7, 1, 1},          {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyEffectHelper::HalveToFit(c.side, c.limit), c.expected)
            << c.side << " against " << c.limit;
}

// Keeps one settings object per test and builds helpers and effects on request. The frame limits
// belong to the effect, while the apply bits belong to the helper, so the two can be combined
// freely.
class ApplyEffectHelperTest : public PlatformEffectsFixture {
protected:
    SP<Helpers::IApplyEffectHelper> Make(HelperSettings::ApplySettings value)
    {
        return ApplyEffectHelper::Create(*timer, undo, value);
    }
    IEffectSettings::Ptr EffectWithLimits(std::uint32_t maxWidth, std::uint32_t maxHeight)
    {
        auto effect = MakeEffect(Proc::SettingsEffectSepia::CLASS_ID);
        effect->HelperSetting().maxWidth = maxWidth;
        effect->HelperSetting().maxHeight = maxHeight;
        return effect;
    }
    SettingsCore core;
};

TEST_F(ApplyEffectHelperTest, PrepareEffectAddsItsBitsToThoseAlreadySet)
{
    const auto effect = MakeEffect(Proc::SettingsEffectSepia::CLASS_ID);
    effect->HelperSetting().applyMode = HelperSettings::APPLY_PUSH_INTERMEDIATE;
    Make(ApplyEffectHelper::s_applyWithMask_alphaStop)
        ->PrepareEffect({nullptr, nullptr}, effect, core);
    // The bits are joined with OR: 0x20 | 0x02 | 0x10 is 0x32. Plain assignment in the helper
    // would lose the bit that was set before the call.
    EXPECT_EQ(int(effect->GetHelperSettings().applyMode), 0x20 | 0x02 | 0x10);
}

// Each side is halved on its own. In the first case 50 exceeds 40 and becomes 25 while 30 stays,
// so the picture is squeezed for the run. In the second, 90 goes 45, 22, 11 against 20, but stops
// at 22 against 40. Postprocess must bring back the exact original size, which cannot be computed
// from the halved sides because remainders were dropped.
TEST_F(ApplyEffectHelperTest, OversizedFrameIsReducedForTheRunAndEnlargedAfter)
{
    struct Case {
        int width, height;
        std::uint32_t maxWidth, maxHeight;
        std::uint32_t reducedWidth, reducedHeight;
    } const cases[] = {
        {50, 30, 40, 40, 25, 30},
        {90, 90, 20, 40, 11, 22},
    };
    for (const Case& c : cases) {
        // The fixture lives through the whole loop, so entries from the previous case must go
        // before indexes 0 and 1 can mean this case's reduction and enlargement.
        resizes.clear();
        // PrepareFrames leaves the original size in the helper for Postprocess, so each frame gets
        // a helper of its own.
        const auto helper = Make(HelperSettings::APPLY_WITH_MASK);
        auto frame = MakeFrame(PIX_FMT_BGR24, c.width, c.height);
        IDaxenDrawer::IDataVideoList frames{frame, nullptr};
        helper->PrepareFrames(frames, EffectWithLimits(c.maxWidth, c.maxHeight), core);
        ASSERT_EQ(resizes.size(), 1u);
        const Proc::SettingsResizer& down = resizes[0];
        EXPECT_EQ(down.GetWidth(), c.reducedWidth);
        EXPECT_EQ(down.GetHeight(), c.reducedHeight);
        EXPECT_EQ(down.GetFrameSizeMode(), 4u);
        EXPECT_EQ(down.GetMode(), Proc::SettingsResizer::ResizeMode(1));
        EXPECT_EQ(down.GetMethod(), Proc::SettingsResizer::ResizeMethods(2));
        // Halving easily gives odd sides, such as the widths 25 and 11 here, so the resizer has to
        // be told to accept them.
        EXPECT_TRUE(down.GetOddWidthAllowed());
        EXPECT_TRUE(down.GetOddHeightAllowed());
        EXPECT_EQ(frames[0]->GetFrameInfo().width, int(c.reducedWidth));

        // Stands for an effect that returns the reduced frame unchanged. Postprocess takes the
        // pointer by reference and puts the enlarged frame in its place.
        SP<Proc::IDataVideo> result = frames[0];
        helper->Postprocess(result);
        ASSERT_EQ(resizes.size(), 2u);
        EXPECT_EQ(result->GetFrameInfo(), Conf::FrameInfo(c.width, c.height, 1, 1));
        EXPECT_EQ(resizes[1].GetAspectX(), 1u);
        EXPECT_EQ(resizes[1].GetAspectY(), 1u);
    }
}

TEST_F(ApplyEffectHelperTest, ReductionKeepsTheFramesOwnAspect)
{
    auto frame = Proc::DataVideoFF::Create(PIX_FMT_BGR24, Conf::FrameInfo(64, 8, 3, 2));
    IDaxenDrawer::IDataVideoList frames{frame, nullptr};
    // 64 is halved twice to reach 16, while 8 already fits. The 3:2 aspect must go to the resizer
    // as it is, not be adjusted for the uneven reduction or replaced by 1:1.
    Make(HelperSettings::APPLY_WITH_MASK)->PrepareFrames(frames, EffectWithLimits(16, 16), core);
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0].GetAspectX(), 3u);
    EXPECT_EQ(resizes[0].GetAspectY(), 2u);
}

TEST_F(ApplyEffectHelperTest, FrameWithinLimitsIsNotTouched)
{
    const auto helper = Make(HelperSettings::APPLY_WITH_MASK);
    const auto frame = MakeFrame(PIX_FMT_BGR24, 40, 40);
    IDaxenDrawer::IDataVideoList frames{frame, nullptr};
    // Both sides equal their limits, which still counts as fitting, so the frame that comes out
    // must be the very same object.
    helper->PrepareFrames(frames, EffectWithLimits(40, 40), core);
    SP<Proc::IDataVideo> result = frames[0];
    helper->Postprocess(result);
    EXPECT_TRUE(resizes.empty());
    EXPECT_EQ(result, frame);
    // All zeros mean that no reduction took place, so Postprocess has no size to restore. The cast
    // to a reference throws if the helper is of another class.
    EXPECT_EQ(dynamic_cast<const ApplyEffectHelper&>(*helper).GetSizeBeforeReduction(),
              Conf::FrameInfo(0, 0, 0, 0));
}

// A BGRA frame whose alpha byte is x + 10 * y.
SP<Proc::IDataVideo> AlphaRamp(int width, int height)
{
    // The colour bytes stay 0, and byte 3 of each BGRA pixel receives the ramp. The cast keeps the
    // low eight bits, so tall frames repeat values: x 2, y 300 gives 3002, stored as 186.
    auto frame = MakeFrame(PIX_FMT_BGRA, width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            PixelByte(frame, x, y, 3) = std::uint8_t(x + 10 * y);
    return frame;
}

TEST_F(ApplyEffectHelperTest, AlphaLostByTheEffectIsPutBack)
{
    // Without size limits no resize takes place, so the result keeps the size of the saved alpha,
    // which is a condition for putting it back.
    const auto helper = Make(HelperSettings::APPLY_WITH_MASK);
    IDaxenDrawer::IDataVideoList frames{AlphaRamp(3, 2), nullptr};
    helper->PrepareFrames(
        frames, EffectWithLimits(HelperSettings::NO_LIMIT, HelperSettings::NO_LIMIT), core);
    // The effect's result has the frame's size but no alpha plane.
    SP<Proc::IDataVideo> result = MakeFrame(PIX_FMT_BGR24, 3, 2, 9);
    helper->Postprocess(result);
    ASSERT_EQ(result->GetPixelFormat(), PIX_FMT_BGRA);
    // The result has to be converted to a format with an alpha byte before the saved values can be
    // written. One conversion is expected, and the ramp must survive it: pixel (2, 1) holds 2 + 10
    // * 1 = 12.
    ASSERT_EQ(conversions.size(), 1u);
    EXPECT_EQ(conversions[0].GetPixelFormats(), std::vector<PixFmt>{PIX_FMT_BGRA});
    EXPECT_TRUE(conversions[0].GetHasAlpha());
    EXPECT_EQ(PixelByte(result, 0, 0, 3), 0);
    EXPECT_EQ(PixelByte(result, 2, 1, 3), 12);
}

// An effect may write its frame in place: any alpha byte it changed, up to the last pixel of the
// last stripe of rows, is put back; one that left the alpha alone gets its own frame back.
TEST_F(ApplyEffectHelperTest, AlphaIsPutBackOnlyWhenTheEffectChangedIt)
{
    constexpr int width = 5;
    constexpr int height = 600; // several stripes of rows
    const struct Case {
        const char* name;
        int x, y; // the alpha byte the effect changes; -1: none
    } cases[] = {
        {"untouched", -1, -1},
        {"first pixel", 0, 0},
        {"inside", 2, 300},
        {"last pixel", width - 1, height - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts for one case alone; the fixture is shared by the whole loop.
        alphaInsertions = 0;
        const auto helper = Make(HelperSettings::APPLY_WITH_MASK);
        const auto start = AlphaRamp(width, height);
        IDaxenDrawer::IDataVideoList frames{start, nullptr};
        helper->PrepareFrames(
            frames, EffectWithLimits(HelperSettings::NO_LIMIT, HelperSettings::NO_LIMIT), core);
        SP<Proc::IDataVideo> result = frames[0];
        // The write goes into the very frame the helper was given. A helper that kept just a
        // pointer to it would compare the changed bytes with themselves, so it needs its own copy
        // of the alpha. XOR with 0xFF flips all the bits, so the byte is sure to differ from its
        // old value.
        if (c.x >= 0)
            PixelByte(result, c.x, c.y, 3) ^= 0xFF;
        helper->Postprocess(result);
        EXPECT_EQ(alphaInsertions, c.x >= 0 ? 1 : 0);
        if (c.x < 0) {
            EXPECT_EQ(result, start);
        }
        ASSERT_EQ(result->GetPixelFormat(), PIX_FMT_BGRA);
        // Every pixel is compared, not just the changed one, so a restore that skipped or shifted
        // a stripe is noticed. ASSERT ends the test at the first difference instead of reporting
        // thousands.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(PixelByte(result, x, y, 3), std::uint8_t(x + 10 * y)) << x << ", " << y;
    }
}

// A narrowed frame shares its rows with a wider one: only the bytes inside it count.
TEST_F(ApplyEffectHelperTest, AlphaOfANarrowedFrameIsComparedInsideItsRectangle)
{
    // The crop below starts at (1, 1) and is 4 wide and 3 high, so it covers columns 1 to 4 and
    // rows 1 to 3 of the wide frame. Column 5 and row 4 lie just beyond it, and (4, 3) is its last
    // pixel.
    const struct Case {
        const char* name;
        int x, y; // in the wide frame
        int insertions;
    } cases[] = {
        {"outside, to the right", 5, 1, 0},
        {"outside, below", 2, 4, 0},
        {"inside, last pixel", 4, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alphaInsertions = 0;
        const auto wide = AlphaRamp(7, 5);
        // A shared copy uses the same pixel memory, so a write through the wide frame is seen
        // through the narrow one. The row stride is still that of the wide frame, so comparing
        // whole rows would take in foreign bytes.
        SP<Proc::IDataVideo> narrow = wide->Copy(Proc::IDataVideo::COPY_SHARED);
        narrow->Crop(1, 1, 4, 3);
        const auto helper = Make(HelperSettings::APPLY_WITH_MASK);
        IDaxenDrawer::IDataVideoList frames{narrow, nullptr};
        helper->PrepareFrames(
            frames, EffectWithLimits(HelperSettings::NO_LIMIT, HelperSettings::NO_LIMIT), core);
        // Has to come after PrepareFrames, when the helper has already noted the alpha; an earlier
        // change would simply be part of the saved values.
        PixelByte(wide, c.x, c.y, 3) ^= 0xFF;
        SP<Proc::IDataVideo> result = frames[0];
        helper->Postprocess(result);
        EXPECT_EQ(alphaInsertions, c.insertions);
    }
}

// Two separate reasons to keep off: the apply value asks for no alpha save, or a 3 by 2 alpha no
// longer fits a result 5 pixels wide. In both cases the result must also keep its format without
// alpha, so no conversion may be done either.
TEST_F(ApplyEffectHelperTest, AlphaIsLeftAloneWhenNotSavedOrWhenTheSizeChanged)
{
    struct Case {
        const char* name;
        HelperSettings::ApplySettings value;
        int resultWidth;
    } const cases[] = {
        {"no alpha save", ApplyEffectHelper::s_applyWithMask_alphaStop, 3},
        {"size changed", HelperSettings::APPLY_WITH_MASK, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alphaInsertions = 0;
        const auto helper = Make(c.value);
        IDaxenDrawer::IDataVideoList frames{AlphaRamp(3, 2), nullptr};
        helper->PrepareFrames(
            frames, EffectWithLimits(HelperSettings::NO_LIMIT, HelperSettings::NO_LIMIT), core);
        SP<Proc::IDataVideo> result = MakeFrame(PIX_FMT_BGR24, c.resultWidth, 2);
        helper->Postprocess(result);
        EXPECT_EQ(alphaInsertions, 0);
        EXPECT_EQ(result->GetPixelFormat(), PIX_FMT_BGR24);
    }
}

TEST_F(ApplyEffectHelperTest, AlphaInfoOfFrames)
{
    auto opaque = MakeFrame(PIX_FMT_BGRA, 4, 4, 255);
    struct Case {
        const char* name;
        SP<Proc::IDataVideo> frame;
        // For a frame without alpha the expected range is reversed, minimum 255 and maximum 0, so
        // present has to be checked before the range is used. The 3 by 2 ramp runs from 0 to 2 +
        // 10 = 12.
        AlphaInfo expected;
    } const cases[] = {
        {"opaque alpha", opaque, {true, 255, 255}},
        {"ramp", AlphaRamp(3, 2), {true, 0, 12}},
        {"no alpha", MakeFrame(PIX_FMT_BGR24, 4, 4, 0), {false, 255, 0}},
    };
    const auto helper = AlphaHelper::Create(*timer, undo);
    const auto& alpha = dynamic_cast<const AlphaHelper&>(*helper);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AlphaInfo info = alpha.GetAlphaInfo(c.frame);
        EXPECT_EQ(info.present, c.expected.present);
        EXPECT_EQ(int(info.min), int(c.expected.min));
        EXPECT_EQ(int(info.max), int(c.expected.max));
    }
    // Without a frame the current picture of the undo store is asked.
    fakeUndo->video = AlphaRamp(2, 2);
    // A null frame is a valid question, not an error. The 2 by 2 ramp placed in the undo store
    // peaks at 1 + 10 = 11, a value that no frame above has, so the answer must come from the
    // store.
    EXPECT_EQ(alpha.GetAlphaInfo(nullptr), (AlphaInfo{true, 0, 11}));
}

TEST_F(ApplyEffectHelperTest, CopySettingsUpdatesOnlyTheFirstEffectOfTheClass)
{
    auto first = MakeEffect(Proc::SettingsEffectRemoveBackground::CLASS_ID);
    auto second = MakeEffect(Proc::SettingsEffectRemoveBackground::CLASS_ID);
    SettingsCore step;
    // An effect of another class comes first, so the helper must search by class and not take the
    // head of the list. Two of the right class follow, to show that the search ends at the first.
    step.effects.effects = {MakeEffect(Proc::SettingsEffectSepia::CLASS_ID), first, second};

    Proc::SettingsEffectRemoveBackground computed;
    // The computed settings need values that differ from the defaults; otherwise the updated first
    // effect and the untouched second one would look alike.
    computed.SetPositionX(0.25);
    computed.SetSmooth(7);
    auto processing = MakeSP<FakeEffect>(nullptr, nullptr);
    processing->SetSettings(computed);

    const auto helper = Helpers::ApplyEffectCopySettingsHelper::Create(*timer, undo);
    helper->PostprocessEffect(step, processing);
    EXPECT_EQ(dynamic_cast<const Proc::SettingsEffectRemoveBackground&>(first->GetEffectSettings()),
              computed);
    EXPECT_EQ(
        dynamic_cast<const Proc::SettingsEffectRemoveBackground&>(second->GetEffectSettings()),
        Proc::SettingsEffectRemoveBackground());
}

// The error is caught through a base reference and handed over from inside the handler, where it
// is still in flight and can be rethrown as it is. Throwing a copy made from the base reference
// would slice it, and the outer handlers for DaxenException and std::out_of_range would no longer
// match.
TEST_F(ApplyEffectHelperTest, BaseCheckExceptionRethrowsTheErrorUnchanged)
{
    const auto helper = Make(HelperSettings::APPLY_WITH_MASK);
    try {
        try {
            DAXEN_THROW(DaxenException(DAXEN_ERROR_OPEN));
        } catch (Exception& e) {
            helper->CheckException(e);
        }
        FAIL() << "not rethrown";
    } catch (const DaxenException& e) {
        EXPECT_EQ(e.GetErrorCode(), DAXEN_ERROR_OPEN);
    }
    EXPECT_THROW(
        {
            try {
                throw std::out_of_range("x");
            } catch (std::exception& e) {
                helper->CheckException(e);
            }
        },
        std::out_of_range);
}

} // namespace
} // namespace DaxenTest

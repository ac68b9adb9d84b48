// The accessors with a rule of their own, the out-of-line ones, the constructors whose argument
// order differs from the members', and the exact types the registrations bind.
#include "Platform/Proc/EffectSettings/All.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

using namespace Kelvor;
using namespace Kelvor::Proc;

namespace {

// Checks settings accessors that do more than store and load. Fish eye, oil paint and retro
// artefacts scale a stored value by a stored factor on read, while their setters keep the raw
// number; histogram sizes and the colour balance hue are normalised on the way in instead.
// Compile-time asserts pin exact member pointer types first. The run-time tests follow, several of
// them walking a table of inputs and expected readings under a trace that names the failing row.
// They share no mutable state, so their order does not matter.
template <class E>
std::uint32_t Value(E enumerator)
{
    return static_cast<std::uint32_t>(enumerator);
}

const float NAN_FACTOR = std::numeric_limits<float>::quiet_NaN();
const float EPSILON = std::numeric_limits<float>::epsilon();

} // namespace

// Registrations take the accessors' addresses, so their types must be exactly these.
static_assert(std::is_same<decltype(&SettingsEffectColoredGlass::SetColor),
                           void (SettingsEffectColoredGlass::*)(const Color&)>::value,
              "colours are set by const reference");
static_assert(std::is_same<decltype(&SettingsEffectColoredGlass::GetColor),
                           const Color& (SettingsEffectColoredGlass::*)() const>::value,
              "colours are read by const reference");
// The class inside the pointer type is the one that declares the member. Moving GetModelName up to
// a base would change this type even though ordinary callers still compile.
static_assert(std::is_same<decltype(&SettingsEffectDreamscope::GetModelName),
                           std::string (SettingsEffectDreamscope::*)() const>::value,
              "the dreamscope model name is read by value");
static_assert(std::is_same<decltype(&SettingsEffectSegmentation::GetModelPath),
                           const std::string& (SettingsEffectSegmentation::*)() const>::value,
              "the segmentation model path is read by reference");
static_assert(std::is_same<decltype(&BaseSettingsNeural::SetModelPath),
                           void (BaseSettingsNeural::*)(const std::string&)>::value,
              "the neural model path is set by const reference");
// Taking the address inside decltype needs a single function of that name, so adding a second SetX
// overload stops this from compiling.
static_assert(std::is_same<decltype(&SettingsEffectCrop::SetX),
                           void (SettingsEffectCrop::*)(unsigned int)>::value,
              "the crop is unsigned");
// long long is a type of its own: where std::int64_t is long, switching to it keeps the width but
// fails here.
static_assert(std::is_same<decltype(&SettingsEffectHistogram::GetFlags),
                           long long (SettingsEffectHistogram::*)() const>::value,
              "the histogram flags are 64-bit");
static_assert(std::is_same<decltype(&SettingsEffectGradientPosterize::SetColorCount),
                           void (SettingsEffectGradientPosterize::*)(unsigned char)>::value,
              "the colour count is one byte");
static_assert(
    std::is_same<SettingsEffectPixelate::ResizeMethods, SettingsResizer::ResizeMethods>::value,
    "pixelate takes the resizer's methods");

TEST(EffectSettingsAccessors, FishEyeReadsTheDeviationTimesTheFactor)
{
    EXPECT_EQ(SettingsEffectFishEye(0.7, 1.0f).GetDeviation(), 0.7);
    SettingsEffectFishEye fishEye(3.0, 0.5f);
    EXPECT_EQ(fishEye.GetDeviation(), 1.5);
    // The factor is widened before the product: 0.1f is not 0.1.
    EXPECT_EQ(SettingsEffectFishEye(1.0, 0.1f).GetDeviation(), double(0.1f));
    // The setter replaces the raw deviation and leaves 0.5f in place, so the next read gives 2.0 *
    // 0.5 = 1.0.
    fishEye.SetDeviation(2.0);
    EXPECT_EQ(fishEye.GetDeviation(), 1.0) << "setting the deviation keeps the factor";
}

TEST(EffectSettingsAccessors, OilPaintRadiusIsScaledInSinglePrecisionAndTruncated)
{
    // The radius becomes a float, is multiplied, then truncated toward zero: 7 * 0.5 = 3.5 reads
    // 3, and -7 reads -3, not -4. A plain cast of an out-of-range float to int is undefined in
    // C++, so the expected results there are the nearest limit, or 0 for NaN. The INT_MAX row
    // needs this too, since as a float it is 2147483648, one above the limit.
    const struct {
        int radius;
        float factor;
        int expected;
    } cases[] = {
        {7, 1.0f, 7},
        {7, 0.5f, 3},
        {-7, 0.5f, -3},
        {1, 0.5f, 0},
        {(1 << 24) + 1, 1.0f, 1 << 24},       // the radius passes through float
        {(1 << 24) + 3, 1.0f, (1 << 24) + 4}, // ties go to even
        {10, 0.7f, 7},                        // 0.7f * 10 rounds to 7.0f before truncation
        {100, 0.7f, 70},
        {std::numeric_limits<int>::max(), 1.0f, std::numeric_limits<int>::max()},
        {std::numeric_limits<int>::min(), 1.0f, std::numeric_limits<int>::min()},
        {5, -std::numeric_limits<float>::infinity(), std::numeric_limits<int>::min()},
        {5, NAN_FACTOR, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.radius << " x " << test.factor);
        EXPECT_EQ(SettingsEffectOilPaint(test.radius, test.factor).GetRadius(), test.expected);
    }

    // The first read gives 3, from 3.5. Once 3 is stored, the next read is 3 * 0.5 = 1.5,
    // truncated to 1, so a get followed by a set shrinks the value each time.
    SettingsEffectOilPaint oilPaint(7, 0.5f);
    oilPaint.SetRadius(oilPaint.GetRadius());
    EXPECT_EQ(oilPaint.GetRadius(), 1) << "writing back the reading stores it unscaled";
}

TEST(EffectSettingsAccessors, RetroArtefactFlagsAreGatedByTheFactor)
{
    // A flag reads true when it is stored true and the factor passes the gate. EPSILON fails and
    // twice EPSILON passes, so the cut lies between them; a negative factor is not taken by
    // magnitude, and NaN closes the gate.
    const struct {
        bool flag;
        float factor;
        bool expected;
    } cases[] = {
        {true, 1.0f, true},        {true, 0.0f, false},       {true, EPSILON, false},
        {true, 2 * EPSILON, true}, {true, NAN_FACTOR, false}, {true, -1.0f, false},
        {false, 1.0f, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.flag << " x " << test.factor);
        const SettingsEffectRetroArtefacts shake(test.flag, false, 0, 0, 0, test.factor);
        const SettingsEffectRetroArtefacts vignetting(false, test.flag, 0, 0, 0, test.factor);
        EXPECT_EQ(shake.GetShake(), test.expected);
        EXPECT_FALSE(shake.GetVignetting());
        EXPECT_EQ(vignetting.GetVignetting(), test.expected);
        EXPECT_FALSE(vignetting.GetShake());
    }
}

TEST(EffectSettingsAccessors, RetroArtefactCountsAreScaledInSinglePrecision)
{
    const unsigned int MAX = std::numeric_limits<unsigned int>::max();
    // Negative products and NaN read as 0, since an unsigned count cannot hold them. {100, 0.29f}
    // separates single from double precision: the product is about 28.9999992, which rounds to
    // 29.0f before truncation, while the same product kept in double would truncate to 28.
    const struct {
        unsigned int count;
        float factor;
        unsigned int expected;
    } cases[] = {
        {5, 0.5f, 2},
        {3, 0.5f, 1},
        {7, 2.0f, 14},
        {10, 0.7f, 7},
        {100, 0.29f, 29},
        {(1u << 24) + 1, 1.0f, 1u << 24},
        {1u << 24, 1.0f, 1u << 24},
        {30, 0.0f, 0},
        {30, -1.0f, 0},
        {30, NAN_FACTOR, 0},
        {MAX, 1.0f, MAX}, // rounds up to 2^32 as a float
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.count << " x " << test.factor);
        // A distinct count in each field shows that every getter reads its own.
        const SettingsEffectRetroArtefacts retro(false, false, test.count, test.count / 2,
                                                 test.count / 4, test.factor);
        EXPECT_EQ(retro.GetGrain(), test.expected);
        // The expected value comes from a second object whose grain holds the same halved count.
        // For count 5 and factor 0.5 the scratches hold 2 and read 1, and the roller track holds 1
        // and reads 0.
        EXPECT_EQ(retro.GetScratches(),
                  SettingsEffectRetroArtefacts(false, false, test.count / 2, 0, 0, test.factor)
                      .GetGrain());
        EXPECT_EQ(retro.GetRollerTrack(),
                  SettingsEffectRetroArtefacts(false, false, test.count / 4, 0, 0, test.factor)
                      .GetGrain());
    }

    // A factor other than 1 makes stored and read values differ: 7 goes in and 14 comes out. Had
    // the setter stored the scaled 14, the read would give 28.
    SettingsEffectRetroArtefacts retro(false, false, 0, 0, 0, 2.0f);
    retro.SetRollerTrack(7);
    retro.SetShake(true);
    EXPECT_EQ(retro.GetRollerTrack(), 14u);
    EXPECT_EQ(retro, SettingsEffectRetroArtefacts(true, false, 0, 0, 7, 2.0f))
        << "the setters store unscaled";
}

TEST(EffectSettingsAccessors, HistogramSizesAreRaisedToEven)
{
    // Odd values go up to the next even one, and even values, 0 included, stay. The largest
    // unsigned value has no even number above it in range, so it goes down by one and does not
    // wrap to 0.
    const struct {
        unsigned int value;
        unsigned int stored;
    } cases[] = {
        {7, 8}, {8, 8}, {0, 0}, {1, 2}, {4294967294u, 4294967294u}, {4294967295u, 4294967294u}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.value);
        // A fresh object per setter leaves the other sizes at their defaults, which the last
        // checks compare with a newly built object.
        SettingsEffectHistogram width;
        width.SetWidth(test.value);
        EXPECT_EQ(width.GetWidth(), test.stored);
        SettingsEffectHistogram heightLevel;
        heightLevel.SetHeightLevel(test.value);
        EXPECT_EQ(heightLevel.GetHeightLevel(), test.stored);
        SettingsEffectHistogram heightScale;
        heightScale.SetHeightScale(test.value);
        EXPECT_EQ(heightScale.GetHeightScale(), test.stored);
        // Each setter writes its own field only.
        EXPECT_EQ(width.GetHeightLevel(), SettingsEffectHistogram().GetHeightLevel());
        EXPECT_EQ(heightLevel.GetHeightScale(), SettingsEffectHistogram().GetHeightScale());
        EXPECT_EQ(heightScale.GetWidth(), SettingsEffectHistogram().GetWidth());
    }
}

TEST(EffectSettingsAccessors, ColorBalanceHueWrapsIntoTheHalfOpenCircle)
{
    // Hues from -180 to 180 are kept and others move by whole turns: 181 - 360 = -179. 540 comes
    // out as -180 although 180 itself stays 180, so a wrapped hue lands on the lower end. The int
    // limits guard the arithmetic against overflow: 2147483647 is 5965232 turns plus 127.
    const struct {
        int hue;
        int stored;
    } cases[] = {{180, 180},
                 {181, -179},
                 {-180, -180},
                 {-181, 179},
                 {359, -1},
                 {360, 0},
                 {540, -180},
                 {190, -170},
                 {-190, 170},
                 {0, 0},
                 {179, 179},
                 {std::numeric_limits<int>::max(), 127},
                 {std::numeric_limits<int>::min(), -128}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.hue);
        SettingsEffectColorBalance balance;
        balance.SetHue(test.hue);
        EXPECT_EQ(balance.GetHue(), test.stored);
    }
}

TEST(EffectSettingsAccessors, TransposeQuarterTurnsWrapAfterThree)
{
    SettingsEffectTranspose transpose;
    // One object carries through the loop, so each reading builds on the previous one, with 3
    // going back to 0.
    for (int expected : {1, 2, 3, 0, 1}) {
        transpose.AddAngle90();
        EXPECT_EQ(transpose.GetQuarterTurns(), expected);
    }
    transpose.SetQuarterTurns(-1);
    transpose.AddAngle90();
    EXPECT_EQ(transpose.GetQuarterTurns(), 0) << "-1 is three turns";
    // One more turn from 5 makes 6, a full circle plus 2.
    transpose.SetQuarterTurns(5);
    transpose.AddAngle90();
    EXPECT_EQ(transpose.GetQuarterTurns(), 2);
}

// The accessors the processing library defines out of line store and load their own field.
TEST(EffectSettingsAccessors, LibraryAccessorsStoreWhatTheGettersReturn)
{
    // The setters all run before the first getter and the values differ, so a setter that wrote
    // into a neighbour's field would show.
    SettingsEffectPopArt popArt;
    popArt.SetSaturation(1.5);
    popArt.SetHue(2.5);
    popArt.SetOffset(3.5);
    popArt.SetScale(4.5);
    popArt.SetLevels(5);
    popArt.SetAmountVertical(6);
    popArt.SetAmountHorizontal(7);
    EXPECT_EQ(popArt.GetSaturation(), 1.5);
    EXPECT_EQ(popArt.GetHue(), 2.5);
    EXPECT_EQ(popArt.GetOffset(), 3.5);
    EXPECT_EQ(popArt.GetScale(), 4.5);
    EXPECT_EQ(popArt.GetLevels(), 5);
    EXPECT_EQ(popArt.GetAmountVertical(), 6);
    EXPECT_EQ(popArt.GetAmountHorizontal(), 7);

    SettingsEffectHalfTone halfTone;
    halfTone.SetColourSize(0.25);
    halfTone.SetDotSize(0.5);
    halfTone.SetThreshold(0.125);
    halfTone.SetAngle(-30);
    EXPECT_EQ(halfTone.GetColourSize(), 0.25);
    EXPECT_EQ(halfTone.GetDotSize(), 0.5);
    EXPECT_EQ(halfTone.GetThreshold(), 0.125);
    EXPECT_EQ(halfTone.GetAngle(), -30);

    SettingsEffectColorMixBurn mixBurn;
    mixBurn.SetStrength(-2.0);
    EXPECT_EQ(mixBurn.GetStrength(), -2.0);
    SettingsEffectPosterize posterize;
    posterize.SetColorsNumber(300);
    EXPECT_EQ(posterize.GetColorsNumber(), 300);
    SettingsEffectSharpen sharpen;
    sharpen.SetLevel(9.0);
    EXPECT_EQ(sharpen.GetLevel(), 9.0);

    SettingsEffectColorBalance balance;
    balance.SetSaturation(-40);
    balance.SetGamma(20);
    EXPECT_EQ(balance.GetSaturation(), -40);
    EXPECT_EQ(balance.GetGamma(), 20);
}

TEST(EffectSettingsAccessors, ConstructorsPlaceTheirArguments)
{
    // The arguments are x, y, then alpha. A blend mode left out falls to 1, so the next check
    // passes 0 to prove that the fourth argument is used.
    const SettingsEffectImageBlender blender(10, 20, 128);
    EXPECT_EQ(blender.GetPositionX(), 10);
    EXPECT_EQ(blender.GetPositionY(), 20);
    EXPECT_EQ(blender.GetAlpha(), 128);
    EXPECT_EQ(Value(blender.GetBlendAlphaMode()), 1u);
    EXPECT_EQ(
        Value(SettingsEffectImageBlender(0, 0, 255, SettingsEffectImageBlender::BlendAlphaMode(0))
                  .GetBlendAlphaMode()),
        0u);

    // The booleans after the formats are alpha, second flag and third flag, in that order; a
    // single one, as for loader below, sets the alpha.
    const SettingsColorspaceConverter mask({PIX_FMT_GRAY8}, true, false, true);
    EXPECT_EQ(mask.GetPixelFormats(), std::vector<PixFmt>{PIX_FMT_GRAY8});
    EXPECT_TRUE(mask.GetHasAlpha());
    EXPECT_FALSE(mask.GetSecondFlag());
    EXPECT_TRUE(mask.GetThirdFlag());
    SettingsColorspaceConverter loader({PIX_FMT_BGR24, PIX_FMT_BGRA}, false);
    EXPECT_FALSE(loader.GetHasAlpha());
    loader.SetPadColor(255, 128, 1);
    EXPECT_EQ(loader.GetPadRed(), 255);
    EXPECT_EQ(loader.GetPadGreen(), 128);
    EXPECT_EQ(loader.GetPadBlue(), 1);

    const SettingsEffectMorphology morphology(SettingsEffectMorphology::Operation(4), 3,
                                              SettingsEffectMorphology::Kernel(1), 2);
    EXPECT_EQ(Value(morphology.GetOperation()), 4u);
    EXPECT_EQ(morphology.GetSize(), 3);
    EXPECT_EQ(Value(morphology.GetKernel()), 1u);
    EXPECT_EQ(morphology.GetIterations(), 2);

    const SettingsEffectVideoIO writer(2, "");
    EXPECT_EQ(writer.GetOperation(), 2);
    EXPECT_EQ(writer.GetPath(), "");
}

// Reflection reaches the neural values through casts to the two bases, from any class below them.
TEST(EffectSettingsAccessors, NeuralBasesAreReachableFromTheSettingsRoot)
{
    SettingsEffectDeepRestorerEx restorerEx;
    SettingsEffectDeepEnhancer enhancer;
    SettingsEffectDeepColorizer colorizer;
    Settings& restorerExRoot = restorerEx;
    Settings& enhancerRoot = enhancer;

    dynamic_cast<BaseSettingsEffectDeepNeuralProcessor&>(restorerExRoot).SetOverlapX(-8);
    dynamic_cast<BaseSettingsEffectDeepNeuralProcessor&>(restorerExRoot).SetOverlapY(24);
    EXPECT_EQ(restorerEx.GetOverlapX(), -8);
    EXPECT_EQ(restorerEx.GetOverlapY(), 24);
    // A failed dynamic_cast to a reference throws, where a pointer cast would give null. The
    // enhancer takes a model path but is not below the base that holds the overlaps.
    EXPECT_THROW(dynamic_cast<BaseSettingsEffectDeepNeuralProcessor&>(enhancerRoot), std::bad_cast);

    // The listed pointers must share one type for the loop to deduce it, hence the cast of the
    // colorizer's pointer to the root.
    for (Settings* root : {&restorerExRoot, &enhancerRoot, static_cast<Settings*>(&colorizer)}) {
        dynamic_cast<BaseSettingsNeural&>(*root).SetModelPath("/models/m.bin");
    }
    EXPECT_EQ(restorerEx.GetModelPath(), "/models/m.bin");
    EXPECT_EQ(enhancer.GetModelPath(), "/models/m.bin");
    EXPECT_EQ(colorizer.GetModelPath(), "/models/m.bin");
    SettingsEffectDenoiseDCT denoise;
    Settings& outsideRoot = denoise;
    EXPECT_THROW(dynamic_cast<BaseSettingsNeural&>(outsideRoot), std::bad_cast);
}

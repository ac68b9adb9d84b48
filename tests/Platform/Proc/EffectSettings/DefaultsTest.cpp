// The creation defaults the engine relies on, one row per class.
#include "Platform/Proc/EffectSettings/All.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using namespace Kelvor;
using namespace Kelvor::Proc;

namespace {

// Pins the values a default-constructed settings object reports, so that a changed default fails a
// test instead of silently altering results. Each row of a table pairs a name with a function that
// builds the objects and checks them, and one test at the end runs the rows in turn. Enum defaults
// go through Value and are compared as numbers, which also catches a renumbered enumerator. Where
// a getter scales what is stored, the row compares whole objects as well, because the reading
// alone cannot tell the stored parts apart.
template <class E>
std::uint32_t Value(E enumerator)
{
    return static_cast<std::uint32_t>(enumerator);
}

// Channel values run to 255 and the last argument is the alpha, so both constants differ from a
// colour whose four channels are all 0.
const Color OPAQUE_BLACK(0, 0, 0, 255);
const Color OPAQUE_WHITE(255, 255, 255, 255);

// The check runs inside the test body, not when the table is built, so its expectations are
// reported against a running test. An ASSERT placed in it would leave that one function only, and
// the remaining rows would still run.
struct DefaultsCase {
    const char* name;
    std::function<void()> check;
};

// Rows build their own objects and share nothing but the constants above, so they may be added or
// reordered freely. Some rows group several classes whose defaults are short.
const DefaultsCase DEFAULTS[] = {
    {"AutoEnhance", [] { EXPECT_EQ(SettingsEffectAutoEnhance().GetIntensity(), 100.0); }},
    {"BiColorToning",
     [] {
         const SettingsEffectBiColorToning s;
         EXPECT_EQ(s.GetColorFirst(), OPAQUE_BLACK);
         EXPECT_EQ(s.GetColorSecond(), OPAQUE_WHITE);
     }},
    {"ImageBlender",
     [] {
         const SettingsEffectImageBlender s;
         EXPECT_EQ(s.GetAlpha(), 255);
         EXPECT_EQ(s.GetPositionX(), 0);
         EXPECT_EQ(s.GetPositionY(), 0);
         // The same mode results from the three-argument constructor, as the accessor tests check,
         // so the two ways of leaving it out agree.
         EXPECT_EQ(Value(s.GetBlendAlphaMode()), 1u);
     }},
    {"Blur", [] { EXPECT_EQ(Value(SettingsEffectBlur().GetAlgorithm()), 1u); }},
    {"ColorBalance",
     [] {
         const SettingsEffectColorBalance s;
         EXPECT_EQ(s.GetBrightness(), 0);
         EXPECT_EQ(s.GetContrast(), 0);
         EXPECT_EQ(s.GetHue(), 0);
         EXPECT_EQ(s.GetGammaRed(), 0);
         EXPECT_EQ(s.GetGammaGreen(), 0);
         EXPECT_EQ(s.GetGammaBlue(), 0);
         // The weight is the one value in this row that does not start at 0, so a row of plain
         // zeros would not describe the default.
         EXPECT_EQ(s.GetGammaWeight(), 100);
     }},
    {"ColorChannelMixer",
     [] {
         const SettingsEffectColorChannelMixer s;
         // The first letter of a getter picks the row and the second the column. The defaults must
         // form the identity matrix: GetRR, GetGG, GetBB and GetAA are 1.0 and the other twelve
         // coefficients are 0.0.
         const double identity[4][4] = {{s.GetRR(), s.GetRG(), s.GetRB(), s.GetRA()},
                                        {s.GetGR(), s.GetGG(), s.GetGB(), s.GetGA()},
                                        {s.GetBR(), s.GetBG(), s.GetBB(), s.GetBA()},
                                        {s.GetAR(), s.GetAG(), s.GetAB(), s.GetAA()}};
         for (int row = 0; row < 4; ++row) {
             for (int column = 0; column < 4; ++column) {
                 // Row and column are printed side by side on failure, so 01 points at row 0,
                 // column 1, which is GetRG.
                 EXPECT_EQ(identity[row][column], row == column ? 1.0 : 0.0) << row << column;
             }
         }
     }},
    {"ColorFilter",
     [] {
         const SettingsEffectColorFilter s;
         EXPECT_EQ(Value(s.GetPreset()), 35u);
         EXPECT_EQ(s.GetIndex(), -1);
         EXPECT_EQ(s.GetParameter1(), 0.0);
         EXPECT_EQ(s.GetParameter2(), 0.0);
         EXPECT_EQ(s.GetParameter3(), 0.0);
         EXPECT_EQ(s.GetParameter4(), 0.0);
         // Unlike the four parameters before it, the fifth starts at 1.0.
         EXPECT_EQ(s.GetParameter5(), 1.0);
     }},
    {"ColorMixBurn", [] { EXPECT_EQ(SettingsEffectColorMixBurn().GetStrength(), 1.0); }},
    {"ColorspaceConverter",
     [] {
         const SettingsColorspaceConverter s;
         EXPECT_TRUE(s.GetPixelFormats().empty());
         EXPECT_EQ(s.GetPadRed(), 0);
         EXPECT_EQ(s.GetPadGreen(), 0);
         EXPECT_EQ(s.GetPadBlue(), 0);
         // Alpha is the one flag of the three that starts true, so code that wants a converter
         // without it must pass false or set it.
         EXPECT_TRUE(s.GetHasAlpha());
         EXPECT_FALSE(s.GetSecondFlag());
         EXPECT_FALSE(s.GetThirdFlag());
     }},
    // The crop's accessors are the engine's; equality reads the members.
    {"Crop", [] { EXPECT_EQ(SettingsEffectCrop(), SettingsEffectCrop(0, 0, 0, 0)); }},
    {"Deep model paths",
     [] {
         EXPECT_EQ(SettingsEffectDeepAdjuster().GetModelPath(), "");
         EXPECT_EQ(SettingsEffectDeepAligner().GetModelPath(), "");
         EXPECT_EQ(SettingsEffectDeepColorizer().GetModelPath(), "");
         EXPECT_EQ(SettingsEffectDeepDenoiser().GetModelPath(), "");
         EXPECT_EQ(SettingsEffectDeepRestorer().GetModelPath(), "");
     }},
    {"DeepEnhancer",
     [] {
         const SettingsEffectDeepEnhancer s;
         EXPECT_EQ(s.GetModelPath(), "");
         EXPECT_EQ(s.GetScale(), 3);
         EXPECT_EQ(s.GetMaxWidth(), 3072);
         EXPECT_EQ(s.GetMaxHeight(), 3072);
     }},
    {"DeepRestorerEx",
     [] {
         const SettingsEffectDeepRestorerEx s;
         EXPECT_EQ(s.GetModelPath(), "");
         EXPECT_EQ(s.GetOverlapX(), 0);
         EXPECT_EQ(s.GetOverlapY(), 0);
     }},
    {"DenoiseOvercompleteWavelet",
     [] {
         const SettingsEffectDenoiseOvercompleteWavelet s;
         EXPECT_EQ(s.GetDepth(), 8);
         EXPECT_EQ(s.GetLumaStrength(), 1.0);
         EXPECT_EQ(s.GetChromaStrength(), 1.0);
     }},
    {"DetailsEnhance, DetailsEnhanceEx, DirectionalAreaDeformation",
     [] {
         EXPECT_EQ(SettingsEffectDetailsEnhance().GetStrength(), 0);
         EXPECT_EQ(SettingsEffectDetailsEnhanceEx().GetStrength(), 0.0);
         EXPECT_EQ(SettingsEffectDirectionalAreaDeformation().GetStrength(), 0.0);
     }},
    {"Dreamscope",
     [] {
         const SettingsEffectDreamscope s;
         EXPECT_EQ(s.GetModelFolder(), "");
         EXPECT_EQ(s.GetModelName(), "");
         // The extension carries its own dot, so code joining it to a model name must not add
         // another.
         EXPECT_EQ(s.GetModelExtension(), ".t7");
         EXPECT_TRUE(s.GetModel64Bit());
         EXPECT_EQ(s.GetWorkingSize(), 768);
         EXPECT_EQ(s.GetDenoiseChroma(), 30);
         EXPECT_EQ(s.GetDenoiseBlurRadius(), 5.0);
         EXPECT_EQ(s.GetDenoiseBlurSigma(), 10);
     }},
    {"EdgeDetect",
     [] {
         const SettingsEffectEdgeDetect s;
         EXPECT_EQ(Value(s.GetMode()), 0u);
         // The thresholds are 8-bit levels scaled to the range 0 to 1, about 0.078 and 0.196.
         // EXPECT_DOUBLE_EQ allows a few units in the last place, so a default worked out in a
         // slightly different way still passes.
         EXPECT_DOUBLE_EQ(s.GetLowThreshold(), 20.0 / 255.0);
         EXPECT_DOUBLE_EQ(s.GetHighThreshold(), 50.0 / 255.0);
     }},
    {"Emboss",
     [] {
         const SettingsEffectEmboss s;
         EXPECT_EQ(s.GetX(), 0);
         EXPECT_EQ(s.GetY(), 0);
         EXPECT_FALSE(s.GetColored());
     }},
    {"ExtraAlphaExtractor",
     [] { EXPECT_EQ(SettingsEffectExtraAlphaExtractor().GetPixelFormat(), 0xFFFFFFFFu); }},
    {"FishEye",
     [] {
         // GetDeviation returns the deviation times the factor, so 0.6 with 0.5f would read the
         // same as 0.3 with 1.0f. Comparing with a built object separates the two.
         EXPECT_EQ(SettingsEffectFishEye(), SettingsEffectFishEye(0.3, 1.0f));
         EXPECT_EQ(SettingsEffectFishEye().GetDeviation(), 0.3);
     }},
    // Both flags false is exactly when a flip is empty; its accessors are the engine's.
    {"Flip", [] { EXPECT_TRUE(SettingsEffectFlip().IsEmpty()); }},
    {"FrameDownloader", [] { EXPECT_EQ(SettingsFrameDownloader().GetMode(), 0); }},
    {"GradientPosterize", [] { EXPECT_EQ(SettingsEffectGradientPosterize().GetColorCount(), 0); }},
    {"Gradient", [] { EXPECT_TRUE(SettingsEffectGradient().GetStops().empty()); }},
    {"Grayscale", [] { EXPECT_EQ(Value(SettingsEffectGrayscale().GetMethod()), 0u); }},
    {"HalfTone",
     [] {
         const SettingsEffectHalfTone s;
         EXPECT_EQ(s.GetBackGroundColor(), OPAQUE_BLACK);
         // The dot colour has alpha 0, unlike the opaque background, so comparing the first three
         // channels alone would miss part of this default.
         EXPECT_EQ(s.GetDotColor(), Color(143, 143, 255, 0));
         EXPECT_EQ(s.GetColourSize(), 0.0);
         EXPECT_EQ(s.GetThreshold(), 0.75);
         EXPECT_EQ(s.GetDotSize(), 0.001);
         EXPECT_EQ(s.GetAngle(), 60);
     }},
    {"Implode",
     [] {
         const SettingsEffectImplode s;
         EXPECT_EQ(s.GetStrength(), 0.0);
         EXPECT_EQ(Value(s.GetMode()), 0u);
     }},
    {"InverseDiffusion", [] { EXPECT_EQ(SettingsEffectInverseDiffusion().GetAmplitude(), 0.0); }},
    {"LightLeaks", [] { EXPECT_EQ(Value(SettingsEffectLightLeaks().GetPreset()), 1u); }},
    {"NegateVideo", [] { EXPECT_EQ(Value(SettingsEffectNegateVideo().GetMode()), 7u); }},
    {"NoiseVideo",
     [] {
         const SettingsEffectNoiseVideo s;
         EXPECT_EQ(s.GetStrength(), 0);
         EXPECT_EQ(Value(s.GetMethod()), 0u);
     }},
    {"OilPaint",
     [] {
         // As with the fish eye, the reading is a product: radius 12 with factor 0.5f would also
         // read 6, and the object comparison rules that out.
         EXPECT_EQ(SettingsEffectOilPaint(), SettingsEffectOilPaint(6, 1.0f));
         EXPECT_EQ(SettingsEffectOilPaint().GetRadius(), 6);
     }},
    {"PopArt",
     [] {
         const SettingsEffectPopArt s;
         // The comparison is exact and the literals are doubles, so a default written as 0.7f
         // would fail: widened, it is about 0.69999999. The scale of 0.1875 is 3/16 and exact in
         // either type, so it would not show such a change.
         EXPECT_EQ(s.GetSaturation(), 0.7);
         EXPECT_EQ(s.GetHue(), 0.96);
         EXPECT_EQ(s.GetOffset(), 0.1);
         EXPECT_EQ(s.GetScale(), 0.1875);
         EXPECT_EQ(s.GetLevels(), 15);
         EXPECT_EQ(s.GetAmountVertical(), 2);
         EXPECT_EQ(s.GetAmountHorizontal(), 2);
         EXPECT_FALSE(s.GetInvertScale());
         EXPECT_EQ(Value(s.GetDisproportionPolicy()), 0u);
     }},
    {"Posterize",
     [] {
         const SettingsEffectPosterize s;
         EXPECT_EQ(s.GetColorsNumber(), 5);
         EXPECT_FALSE(s.GetIsPal());
         // The seed must stay signed for -1 to read back as -1.
         EXPECT_EQ(s.GetSeed(), -1);
     }},
    {"ReduceLocalLuma",
     [] {
         const SettingsEffectReduceLocalLuma s;
         EXPECT_EQ(s.GetX(), 0);
         EXPECT_EQ(s.GetY(), 0);
         EXPECT_EQ(s.GetWidth(), 0);
         EXPECT_EQ(s.GetHeight(), 0);
         // The rectangle is all zeros by default while the strength is 1.0, so a default object
         // already has a strength but no area.
         EXPECT_EQ(s.GetStrength(), 1.0);
     }},
    {"ReplaceChroma",
     [] {
         const SettingsEffectReplaceChroma s;
         // White(0) and Black(0): both opaque.
         EXPECT_EQ(s.GetReplaceColor(), Color(255, 255, 255, 255));
         EXPECT_EQ(s.GetBaseColor(), Color(0, 0, 0, 255));
     }},
    {"RetroArtefacts",
     [] {
         const SettingsEffectRetroArtefacts s;
         // The counts go in as grain, scratches and roller track, and three different numbers make
         // a swapped pair visible. With a factor of 1.0f the getters below return them unchanged
         // and the gate on the flags is open, so the false readings come from the stored flags
         // themselves.
         EXPECT_EQ(s, SettingsEffectRetroArtefacts(false, false, 3, 5, 30, 1.0f));
         EXPECT_FALSE(s.GetShake());
         EXPECT_FALSE(s.GetVignetting());
         EXPECT_EQ(s.GetGrain(), 3u);
         EXPECT_EQ(s.GetScratches(), 5u);
         EXPECT_EQ(s.GetRollerTrack(), 30u);
     }},
    {"RetroColors", [] { EXPECT_EQ(Value(SettingsEffectRetroColors().GetType()), 3u); }},
    {"Rotate",
     [] {
         const SettingsEffectRotate s;
         EXPECT_EQ(s.GetAngle(), 0.0);
         EXPECT_EQ(Value(s.GetOutputSizeMode()), 0u);
         EXPECT_EQ(s.GetWidth(), 0);
         EXPECT_EQ(s.GetHeight(), 0);
         EXPECT_TRUE(s.GetBilinear());
         EXPECT_EQ(s.GetColor(), OPAQUE_BLACK);
     }},
    {"Segmentation",
     [] {
         const SettingsEffectSegmentation s;
         // Pinned as a number, so inserting an enumerator ahead of the default one fails here even
         // if the source still names the same enumerator.
         EXPECT_EQ(Value(s.GetAlgorithm()), 2u);
         EXPECT_EQ(s.GetForeground(), 255);
         EXPECT_EQ(s.GetBackground(), 0);
         EXPECT_EQ(s.GetAlpha(), 255);
         EXPECT_EQ(s.GetSmooth(), 0);
         EXPECT_FALSE(s.GetKeepSelection());
         EXPECT_EQ(s.GetModelPath(), "");
     }},
    {"Sharpen", [] { EXPECT_EQ(SettingsEffectSharpen().GetLevel(), 0.8); }},
    {"SmartBlur",
     [] {
         const SettingsEffectSmartBlur s;
         // Both radii start at 1 while the blur, sharpen and threshold values start at 0, for luma
         // and chroma alike.
         EXPECT_EQ(s.GetLumaRadius(), 1);
         EXPECT_EQ(s.GetChromaRadius(), 1);
         EXPECT_EQ(s.GetLumaBlur(), 0);
         EXPECT_EQ(s.GetLumaSharpen(), 0);
         EXPECT_EQ(s.GetLumaThreshold(), 0);
         EXPECT_EQ(s.GetChromaBlur(), 0);
         EXPECT_EQ(s.GetChromaSharpen(), 0);
         EXPECT_EQ(s.GetChromaThreshold(), 0);
     }},
    {"SplitToning",
     [] {
         const SettingsEffectSplitToning s;
         // This is the same black and white pair, in the same order, as for BiColorToning above.
         EXPECT_EQ(s.GetColorFirst(), OPAQUE_BLACK);
         EXPECT_EQ(s.GetColorSecond(), OPAQUE_WHITE);
     }},
    {"Transpose", [] { EXPECT_EQ(SettingsEffectTranspose().GetQuarterTurns(), 0); }},
    {"Vibrance", [] { EXPECT_EQ(SettingsEffectVibrance().GetStrength(), 0); }},
    {"VignetteFilter",
     [] {
         const SettingsEffectVignetteFilter s;
         EXPECT_EQ(Value(s.GetForm()), 4u);
         EXPECT_EQ(Value(s.GetSmooth()), 1u);
         EXPECT_EQ(Value(s.GetAspect()), 1u);
         EXPECT_EQ(s.GetColor(), OPAQUE_BLACK);
         EXPECT_EQ(s.GetX0Coord(), 0.5);
         EXPECT_EQ(s.GetY0Coord(), 0.5);
         // The internal radius starts below the external one, 0.4 against 0.65, which leaves a
         // band of 0.25 between them.
         EXPECT_EQ(s.GetRInternal(), 0.4);
         EXPECT_EQ(s.GetRExternal(), 0.65);
     }},
    {"WhiteBalance", [] { EXPECT_EQ(SettingsEffectWhiteBalance().GetColor(), OPAQUE_BLACK); }},
};

} // namespace

TEST(EffectSettingsDefaults, CreationDefaults)
{
    // The checks use EXPECT, which does not stop the function, so one run reports the wrong
    // defaults of several classes. The trace adds the row's name, as the line numbers alone would
    // not name the class.
    for (const auto& test : DEFAULTS) {
        SCOPED_TRACE(test.name);
        test.check();
    }
}

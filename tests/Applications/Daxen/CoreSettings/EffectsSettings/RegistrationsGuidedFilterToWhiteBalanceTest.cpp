// The registrations from the guided filter to white balance: what each metaclass holds, a round
// trip of every class through the session text, the accessors that scale, gate or round, and the
// whole set of class ids in the container.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Quessa/SerializerProperty.h"

#include "tests/Applications/Daxen/CoreSettings/EffectsSettings/RegistrationTable.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using Reflection::TypeHint;

namespace {

using namespace RegistrationTable;

using OwnedSettings = std::unique_ptr<Proc::Settings>;

// Bits 63, 32, 1 and 0: lost if any step keeps only 32 bits or reads the value as unsigned.
constexpr long long TOP_BIT_FLAGS = std::numeric_limits<long long>::min() + 0x100000003LL;

// 2^24 + 1: the first integer that single precision cannot hold.
constexpr long long ABOVE_FLOAT = 16777217LL;

// Supplies one row for each effect settings class under test: its class id, a function that makes
// a new object, and the properties with the value each is to carry. The table is a function-local
// static, so it is built once, on the first call from a running test, and callers get a reference
// that stays valid until the program ends. A class with no properties, such as matting, still has
// a row, so its empty list goes through the round trip as well.
const std::vector<Registration>& Registrations()
{
    using namespace Proc;
    using T = std::string;
    // Apart from flags, the values within a row all differ, so two accessors bound to each other's
    // field would show. Many sit where a conversion would go wrong: 0x80FF0102 is 2164195586, but
    // -2130771710 if it passes through a signed 32-bit integer. The grain of 4000000000 is 1953125
    // times 2^11, so single precision holds it exactly and scaling by 1 leaves it alone; a
    // neighbour such as 4000000001 would come back changed. Property names in a row are in
    // ascending order.
    static const std::vector<Registration> table = {
        {SettingsEffectGuidedFilter::CLASS_ID,
         Create<SettingsEffectGuidedFilter>,
         {{"Depth", I, -3LL}, {"Epsilon", D, 0.125}, {"Radius", I, 17LL}}},
        {SettingsEffectHalfTone::CLASS_ID,
         Create<SettingsEffectHalfTone>,
         {{"Angle", I, -45LL},
          {"BackGroundColor", U, 0x80FF0102LL},
          {"ColourSize", D, 2.5},
          {"DotColor", U, 0xFFFFFFFFLL},
          {"DotSize", D, 0.0625},
          {"Threshold", D, 0.3}}},
        // Even sizes only: the setters raise odd ones, and 4294967295 would wrap to 0.
        {SettingsEffectHistogram::CLASS_ID,
         Create<SettingsEffectHistogram>,
         {{"Flags", L, TOP_BIT_FLAGS},
          {"HeightLevel", U, 1024LL},
          {"HeightScale", U, 2147483648LL},
          {"PixelFormat", I, 26LL},
          {"Sharpen", I, -2LL},
          {"Width", U, 4294967294LL}}},
        {SettingsEffectImplode::CLASS_ID,
         Create<SettingsEffectImplode>,
         {{"Mode", E, 4294967295LL}, {"Strength", D, -0.75}}},
        {SettingsEffectInpaint::CLASS_ID,
         Create<SettingsEffectInpaint>,
         {{"LookupSize", D, 12.5}, {"PatchSize", I, 9LL}}},
        {SettingsEffectInverseDiffusion::CLASS_ID,
         Create<SettingsEffectInverseDiffusion>,
         {{"Algorithm", E, 2LL},
          {"Alpha", D, 0.25},
          {"Amplitude", D, 3.5},
          {"Edge", D, -1.5},
          {"Sigma", D, 2.75}}},
        {SettingsEffectLightLeaks::CLASS_ID,
         Create<SettingsEffectLightLeaks>,
         {{"Preset", E, 2147483648LL}}},
        {SettingsEffectMatting::CLASS_ID, Create<SettingsEffectMatting>, {}},
        {SettingsEffectNegateVideo::CLASS_ID,
         Create<SettingsEffectNegateVideo>,
         {{"Mode", E, 3LL}}},
        {SettingsEffectNoiseVideo::CLASS_ID,
         Create<SettingsEffectNoiseVideo>,
         {{"Method", E, 5LL}, {"Seed", I, -123456LL}, {"Strength", I, 40LL}}},
        {SettingsEffectOilPaint::CLASS_ID, Create<SettingsEffectOilPaint>, {{"Radius", I, 11LL}}},
        {SettingsEffectPixelate::CLASS_ID,
         Create<SettingsEffectPixelate>,
         {{"MethodDownscale", E, 3LL}, {"MethodUpscale", E, 4294967294LL}, {"Strength", D, 16.5}}},
        {SettingsEffectPopArt::CLASS_ID,
         Create<SettingsEffectPopArt>,
         {{"AmountHorizontal", I, 3LL},
          {"AmountVertical", I, 4LL},
          {"DisproportionPolicy", E, 2LL},
          {"Hue", D, 0.5},
          {"InvertScale", B, 1LL},
          {"Levels", I, 31LL},
          {"Offset", D, 0.2},
          {"Saturation", D, 0.9},
          {"Scale", D, 0.375}}},
        {SettingsEffectPosterize::CLASS_ID,
         Create<SettingsEffectPosterize>,
         {{"ColorsNumber", I, 9LL}, {"IsPal", B, 1LL}, {"Seed", I, 777LL}}},
        {SettingsEffectReduceLocalLuma::CLASS_ID,
         Create<SettingsEffectReduceLocalLuma>,
         {{"Height", I, 480LL},
          {"Strength", D, 0.45},
          {"Width", I, 640LL},
          {"X", I, -10LL},
          {"Y", I, 20LL}}},
        {SettingsEffectRemoveBackground::CLASS_ID,
         Create<SettingsEffectRemoveBackground>,
         {{"AdaptValue", I, 12LL},
          {"Morph", I, 3LL},
          {"PositionX", D, -0.25},
          {"PositionY", D, 0.75},
          {"ScaleX", D, 1.5},
          {"ScaleY", D, 0.5},
          {"Smooth", I, 7LL}}},
        // All three flags are set here; ReplaceChromaFlags below tells them apart.
        {SettingsEffectReplaceChroma::CLASS_ID,
         Create<SettingsEffectReplaceChroma>,
         {{"BaseColor", U, 0x80402010LL},
          {"BasePointX", I, -64LL},
          {"BasePointY", I, 128LL},
          {"CorrectLuma", B, 1LL},
          {"KeepLuma", B, 1LL},
          {"MaxThreshold", D, 0.8},
          {"MaxValue", U8, 200LL},
          {"MinThreshold", D, 0.15},
          {"MinValue", U8, 17LL},
          {"ReplaceColor", U, 0xFF00FF00LL},
          {"Strength", U8, 250LL},
          {"UseBaseColor", B, 1LL}}},
        // The factor of a new object is 1, so every value reads back as stored.
        {SettingsEffectRetroArtefacts::CLASS_ID,
         Create<SettingsEffectRetroArtefacts>,
         {{"Grain", U, 4000000000LL},
          {"RollerTrack", U, 12LL},
          {"Scratches", U, 9LL},
          {"Shake", B, 1LL},
          {"Vignetting", B, 1LL}}},
        {SettingsEffectRetroColors::CLASS_ID,
         Create<SettingsEffectRetroColors>,
         {{"Type", E, 1LL}}},
        {SettingsEffectRotate::CLASS_ID,
         Create<SettingsEffectRotate>,
         {{"Angle", D, 33.5},
          {"Bilinear", B, 0LL},
          {"Color", U, 0xC0A08060LL},
          {"Height", I, 600LL},
          {"OutputSizeMode", E, 3LL},
          {"Width", I, 800LL}}},
        {SettingsEffectSegmentation::CLASS_ID,
         Create<SettingsEffectSegmentation>,
         {{"Algorithm", E, 0LL},
          {"Alpha", I, 128LL},
          {"Background", I, 10LL},
          {"Foreground", I, 300LL},
          {"KeepSelection", B, 1LL},
          {"ModelPath", S, T("models/segmentation/large model.bin")},
          {"Smooth", I, 5LL}}},
        {SettingsEffectSepia::CLASS_ID, Create<SettingsEffectSepia>, {{"Threshold", D, 0.65}}},
        {SettingsEffectShapeMask::CLASS_ID,
         Create<SettingsEffectShapeMask>,
         {{"Background", U8, 200LL},
          {"BackgroundTilt", D, -0.5},
          {"Foreground", U8, 100LL},
          {"ForegroundTilt", D, 0.3},
          {"Height", D, 0.4},
          {"RotationAngle", D, 45.5},
          {"Shape", E, 2LL},
          {"Threshold", D, 0.1},
          {"ThresholdMode", E, 1LL},
          {"Width", D, 0.6},
          {"X", D, 0.2},
          {"Y", D, 0.7}}},
        {SettingsEffectSharpen::CLASS_ID, Create<SettingsEffectSharpen>, {{"Level", D, 1.6}}},
        {SettingsEffectSketch::CLASS_ID,
         Create<SettingsEffectSketch>,
         {{"Color", U, 0x80FFFFFFLL}}},
        {SettingsEffectSmartBlur::CLASS_ID,
         Create<SettingsEffectSmartBlur>,
         {{"ChromaBlur", I, 2LL},
          {"ChromaRadius", I, 3LL},
          {"ChromaSharpen", I, 4LL},
          {"ChromaThreshold", I, 5LL},
          {"LumaBlur", I, 6LL},
          {"LumaRadius", I, 7LL},
          {"LumaSharpen", I, 8LL},
          {"LumaThreshold", I, -9LL}}},
        {SettingsEffectSplitToning::CLASS_ID,
         Create<SettingsEffectSplitToning>,
         {{"ColorFirst", U, 0xFF3366CCLL}, {"ColorSecond", U, 0x80112233LL}}},
        {SettingsEffectTexture::CLASS_ID,
         Create<SettingsEffectTexture>,
         {{"Alpha", D, 0.35}, {"PosX", D, -12.5}, {"PosY", D, 40.25}, {"ResizeMode", E, 2LL}}},
        {SettingsEffectTintTemperature::CLASS_ID,
         Create<SettingsEffectTintTemperature>,
         {{"Temperature", I, -2500LL}, {"Tint", I, 15LL}}},
        {SettingsEffectVibrance::CLASS_ID,
         Create<SettingsEffectVibrance>,
         {{"Strength", I, -30LL}}},
        {SettingsEffectVignetteFilter::CLASS_ID,
         Create<SettingsEffectVignetteFilter>,
         {{"Aspect", E, 0LL},
          {"Color", U, 0xFF102030LL},
          {"Form", E, 2LL},
          {"RExternal", D, 0.9},
          {"RInternal", D, 0.2},
          {"Smooth", E, 4294967295LL},
          {"X0Coord", D, 0.25},
          {"Y0Coord", D, 0.75}}},
        {SettingsEffectWhiteBalance::CLASS_ID,
         Create<SettingsEffectWhiteBalance>,
         {{"Color", U, 0xFFEEDDCCLL}}},
    };
    return table;
}

} // namespace

// Takes the classes one by one and leaves the work to the shared helper, which needs nothing but
// the row. A new class in this range is therefore covered by adding a row to the table, with no
// change here. Property values that scale, gate or round on access must be chosen so that they
// read back as written; the cases where they do not are in the next test.
TEST(RegistrationsGuidedFilterToWhiteBalance, EveryClassRoundTripsThroughTheSessionText)
{
    for (const Registration& registration : Registrations()) {
        // The helper's checks are on the same lines for every class, so without this trace a
        // failure would not tell which row it came from.
        SCOPED_TRACE(registration.classId);
        ExpectRoundTripThroughSessionText(registration);
    }
}

// Runs a list of small scripts: make an object, write some properties through its metaclass, then
// read some back and compare. It covers the accessors where the value read may differ from the
// value written or stored, which a plain round trip cannot tell from a fault. Expected numbers are
// written out, not computed with the same formula, so a change in rounding inside a getter or
// setter shows up here.
TEST(RegistrationsGuidedFilterToWhiteBalance, AccessorsThatScaleGateOrRound)
{
    using namespace Proc;
    using T = std::string;
    using OilPaint = SettingsEffectOilPaint;
    using Retro = SettingsEffectRetroArtefacts;
    using Chroma = SettingsEffectReplaceChroma;
    // One property access, used for both directions: in a write the value is what gets stored, in
    // a read it is what must come back.
    struct Access {
        const char* property;
        // The kind of literal matters as much as the number. 3LL, 3.0 and T("3") hold an integer,
        // a double and a string, and the oil paint case lists all three for one property to check
        // that each way of reading gives the scaled radius.
        Channel value;
    };
    // Each case makes its own object, so no write leaks into the next case and the cases can be
    // reordered or removed freely.
    struct Case {
        const char* what;
        // A plain function pointer, so Create<...> and a lambda without captures both fit. The
        // lambdas must spell out OwnedSettings as return type: left to deduction they would return
        // a pointer to the concrete class and would no longer convert to this type. ABOVE_FLOAT
        // can be used inside them without a capture because it is a constant at namespace scope.
        OwnedSettings (*create)();
        // Applied in order through the metaclass of the object's class id, then each read.
        std::vector<Access> writes;
        // Reads come after all the writes of the case, so they see the final state. They may name
        // properties that were never written, to show that a write left a neighbour alone or to
        // check a value given at construction.
        std::vector<Access> reads;
    };
    // Scaled values are multiplied in single precision, then truncated. 0.7f is about 0.69999999,
    // so 10 times it is 6.9999999 in double precision and would truncate to 6; rounded to float
    // first it becomes 7. Likewise 100 at 0.29f gives 29, while 10 at 0.29f is 2.9 and gives 2.
    // Byte properties keep the remainder modulo 256: 300 is 256 + 44 and reads 44, -1 reads 255
    // and 256 reads 0. Odd histogram sizes go up by one, after a double has lost its fraction: 4.9
    // becomes 4 and stays, 5.0 becomes 6.
    const Case cases[] = {
        {"oil paint: the product is rounded to float before it is truncated",
         []() -> OwnedSettings { return std::make_unique<OilPaint>(10, 0.7f); },
         {},
         {{"Radius", 7LL}}},
        {"oil paint: a hundred at 0.7",
         []() -> OwnedSettings { return std::make_unique<OilPaint>(100, 0.7f); },
         {},
         {{"Radius", 70LL}}},
        {"oil paint: every channel reads the scaled radius",
         []() -> OwnedSettings { return std::make_unique<OilPaint>(7, 0.5f); },
         {},
         {{"Radius", 3LL}, {"Radius", 3.0}, {"Radius", T("3")}}},
        {"oil paint: truncation is toward zero",
         []() -> OwnedSettings { return std::make_unique<OilPaint>(-7, 0.5f); },
         {},
         {{"Radius", -3LL}}},
        {"oil paint: radius beyond float, tie to even upwards",
         []() -> OwnedSettings { return std::make_unique<OilPaint>(ABOVE_FLOAT + 2, 1.0f); },
         {},
         {{"Radius", ABOVE_FLOAT + 3}}},
        {"oil paint: radius beyond float, tie to even downwards",
         []() -> OwnedSettings { return std::make_unique<OilPaint>(ABOVE_FLOAT, 1.0f); },
         {},
         {{"Radius", ABOVE_FLOAT - 1}}},
        {"oil paint: a write sets the unscaled radius",
         []() -> OwnedSettings { return std::make_unique<OilPaint>(6, 0.5f); },
         {{"Radius", 3LL}},
         {{"Radius", 1LL}}},

        {"retro: factor 0 gates a flag just written and zeroes every count",
         []() -> OwnedSettings { return std::make_unique<Retro>(false, true, 5, 5, 5, 0.0f); },
         {{"Shake", 1LL}},
         {{"Shake", 0LL}, {"Vignetting", T("0")}, {"Grain", 0LL}, {"RollerTrack", 0.0}}},
        {"retro: a factor of exactly 2^-23 still gates",
         []() -> OwnedSettings { return std::make_unique<Retro>(true, true, 5, 5, 5, 0x1p-23f); },
         {},
         {{"Shake", 0LL}, {"Vignetting", 0LL}}},
        {"retro: a factor of 2^-22 lets stored flags through",
         []() -> OwnedSettings { return std::make_unique<Retro>(true, true, 5, 5, 5, 0x1p-22f); },
         {},
         {{"Shake", 1LL}, {"Vignetting", 1.0}}},
        {"retro: counts are rounded to float before they are truncated",
         []() -> OwnedSettings { return std::make_unique<Retro>(false, false, 100, 10, 5, 0.29f); },
         {},
         {{"Grain", 29LL}, {"Scratches", 2LL}}},
        {"retro: ten at 0.7",
         []() -> OwnedSettings { return std::make_unique<Retro>(false, false, 10, 10, 10, 0.7f); },
         {},
         {{"Grain", 7LL}, {"Scratches", 7LL}, {"RollerTrack", T("7")}}},
        {"retro: a write stores the count, a read scales it",
         []() -> OwnedSettings { return std::make_unique<Retro>(false, false, 3, 5, 30, 2.0f); },
         {{"RollerTrack", 7LL}},
         {{"RollerTrack", 14LL}, {"Grain", 6LL}, {"Scratches", 10LL}}},
        {"retro: halves",
         []() -> OwnedSettings { return std::make_unique<Retro>(false, false, 5, 3, 30, 0.5f); },
         {},
         {{"Grain", 2LL}, {"Scratches", T("1")}, {"RollerTrack", 15LL}}},
        {"retro: a count beyond float at factor 1",
         []() -> OwnedSettings {
             // A factor of 1 does not bypass the multiplication. The count 16777217 lies halfway
             // between the floats 16777216 and 16777218, and the tie goes to the even one, so the
             // getter returns one less than was stored. The constructor takes grain, scratches and
             // roller track in that order, followed by the factor, as the expected values of the
             // other retro cases show.
             return std::make_unique<Retro>(false, false, ABOVE_FLOAT, 5, 30, 1.0f);
         },
         {},
         {{"Grain", ABOVE_FLOAT - 1}}},
        {"retro: the two flags are apart",
         Create<Retro>,
         {{"Vignetting", 1LL}},
         {{"Shake", 0LL}, {"Vignetting", 1LL}}},

        {"histogram: odd width is raised, even kept",
         Create<SettingsEffectHistogram>,
         {{"Width", 7LL}, {"HeightLevel", 8LL}},
         {{"Width", 8LL}, {"HeightLevel", 8LL}}},
        {"histogram: a double is truncated, then raised when odd",
         Create<SettingsEffectHistogram>,
         {{"HeightLevel", 4.9}, {"HeightScale", 5.0}},
         {{"HeightLevel", 4LL}, {"HeightScale", 6LL}}},
        {"histogram: text is raised too",
         Create<SettingsEffectHistogram>,
         {{"HeightScale", T("5")}},
         {{"HeightScale", 6LL}}},
        {"histogram: the largest odd size that does not wrap",
         Create<SettingsEffectHistogram>,
         {{"Width", 4294967293LL}},
         {{"Width", 4294967294LL}}},

        {"pop art: levels pass the library's setter and getter as 32 bits",
         Create<SettingsEffectPopArt>,
         {{"Levels", 4294967295LL}},
         {{"Levels", -1LL}, {"Levels", T("-1")}, {"AmountVertical", 2LL}}},
        {"pop art: levels and the amounts are apart",
         Create<SettingsEffectPopArt>,
         {{"Levels", 40LL}, {"AmountVertical", 4294967295LL}, {"AmountHorizontal", 2.9}},
         {{"Levels", 40LL}, {"AmountVertical", -1LL}, {"AmountHorizontal", 2LL}}},

        {"replace chroma: byte values keep their low 8 bits",
         Create<Chroma>,
         {{"Strength", 300LL}, {"MaxValue", -1LL}, {"MinValue", T("256")}},
         {{"Strength", 44LL}, {"MaxValue", 255LL}, {"MinValue", 0LL}}},
        {"replace chroma: a byte value from a double is truncated",
         Create<Chroma>,
         {{"Strength", 255.9}},
         {{"Strength", 255LL}, {"Strength", T("255")}}},
        {"replace chroma: minimums may exceed maximums",
         Create<Chroma>,
         {{"MaxValue", 10LL}, {"MinValue", 200LL}, {"MaxThreshold", 0.1}, {"MinThreshold", 0.9}},
         {{"MaxValue", 10LL}, {"MinValue", 200LL}, {"MaxThreshold", 0.1}, {"MinThreshold", 0.9}}},
        {"replace chroma: each flag is its own",
         Create<Chroma>,
         {{"KeepLuma", 1LL}},
         {{"UseBaseColor", 0LL}, {"KeepLuma", 1LL}, {"CorrectLuma", 0LL}}},
        {"replace chroma: a colour keeps the low 32 bits, reads unsigned and is its own",
         []() -> OwnedSettings {
             // Held as the concrete type because the setter called next belongs to this class; the
             // return converts it to the base pointer.
             auto chroma = std::make_unique<Chroma>();
             // The replacement colour is set directly, not through the metaclass, so the case does
             // not depend on one property write to check another. Its four bytes all differ, so a
             // swapped byte order would show. The write that follows, 0x180000001, loses bit 32
             // and leaves 0x80000001, which must read as 2147483649 and not as a negative number,
             // while this colour stays as it was.
             chroma->SetReplaceColor(Color::FromRGBA(0x11223344u));
             return chroma;
         },
         {{"BaseColor", 0x180000001LL}},
         {{"BaseColor", 2147483649LL}, {"ReplaceColor", 0x11223344LL}, {"UseBaseColor", 0LL}}},
    };
    for (const Case& c : cases) {
        // All cases share the assertions below, so this text is what identifies the failing one;
        // keep each description distinct.
        SCOPED_TRACE(c.what);
        const OwnedSettings settings = c.create();
        // The metaclass is looked up by the id the object itself reports, not by a type named in
        // the case. The test therefore also relies on GetClassId agreeing with the id under which
        // the class was registered.
        const std::shared_ptr<Reflection::IMetaClass> meta = MetaClassOf(settings->GetClassId());
        // The metaclass is dereferenced right below, so this has to be a fatal check. It returns
        // from the whole test body: when one class is not found, the remaining cases do not run.
        ASSERT_NE(meta, nullptr);
        // Order counts when two writes could affect each other. The replace chroma case sets
        // MaxValue to 10 before MinValue to 200, so a setter that limited the minimum to the
        // current maximum would be caught.
        for (const Access& write : c.writes)
            Write(*meta, *settings, write.property, write.value);
        for (const Access& expected : c.reads) {
            // The expected value is passed along to select the form in which the property is read,
            // so that like is compared with like; it does not supply the result.
            const Channel read = Read(*meta, *settings, expected.property, expected.value);
            // The comparison has no tolerance, so a double such as 0.1 must come back as the very
            // same double. Being non-fatal, it lets the remaining reads and cases run, and the
            // message gives the property and what was actually read.
            EXPECT_EQ(read, expected.value) << expected.property << " read " << Describe(read);
        }
    }
}

// Checks the container against a list written by hand, going from id to metaclass and back to id.
// It reaches beyond this range of classes, so a registration dropped anywhere among the listed
// effects is noticed. It does not work the other way round: a class that is registered but absent
// from the list goes unnoticed, so a new effect has to be added here by hand.
TEST(RegistrationsGuidedFilterToWhiteBalance, ContainerHoldsEveryEffectSettingsClass)
{
    using namespace Proc;
    // The three groups hold 16, 28 and 32 ids, which add up to the 76 expected below. Adding or
    // removing a class means changing that number too. An id listed twice would make the set
    // smaller than the list and fail the count, just as two classes with the same id would.
    const std::vector<std::string> classIds = {
        // From acid to the colour channel mixer.
        SettingsEffectAcid::CLASS_ID,
        SettingsEffectAlphaExtractor::CLASS_ID,
        SettingsEffectAutoEnhance::CLASS_ID,
        SettingsEffectBalanceLuma::CLASS_ID,
        SettingsEffectBiColorToning::CLASS_ID,
        SettingsEffectBlackWhite::CLASS_ID,
        SettingsEffectImageBlender::CLASS_ID,
        SettingsEffectBlurAdaptive::CLASS_ID,
        SettingsEffectBlurBokeh::CLASS_ID,
        SettingsEffectBlurMotion::CLASS_ID,
        SettingsEffectBlurRadial::CLASS_ID,
        SettingsEffectBlur::CLASS_ID,
        SettingsEffectCharcoal::CLASS_ID,
        SettingsEffectColorBalanceAuto::CLASS_ID,
        SettingsEffectColorBalance::CLASS_ID,
        SettingsEffectColorChannelMixer::CLASS_ID,
        // From the colour filter to grayscale.
        SettingsEffectColorFilter::CLASS_ID,
        SettingsEffectColorMixBurn::CLASS_ID,
        SettingsEffectColorReduce::CLASS_ID,
        SettingsEffectColoredGlass::CLASS_ID,
        SettingsEffectCrop::CLASS_ID,
        SettingsEffectDeepAdjuster::CLASS_ID,
        SettingsEffectDeepAligner::CLASS_ID,
        SettingsEffectDeepColorizer::CLASS_ID,
        SettingsEffectDeepDenoiser::CLASS_ID,
        SettingsEffectDeepEnhancer::CLASS_ID,
        SettingsEffectDeepRestorerEx::CLASS_ID,
        SettingsEffectDeepRestorer::CLASS_ID,
        SettingsEffectDenoiseChromaLuma::CLASS_ID,
        SettingsEffectDenoiseDCT::CLASS_ID,
        SettingsEffectDenoiseOvercompleteWavelet::CLASS_ID,
        SettingsEffectDetailsEnhanceEx::CLASS_ID,
        SettingsEffectDetailsEnhance::CLASS_ID,
        SettingsEffectDirectionalAreaDeformation::CLASS_ID,
        SettingsEffectDreamscope::CLASS_ID,
        SettingsEffectEdgeDetect::CLASS_ID,
        SettingsEffectEmboss::CLASS_ID,
        SettingsEffectEyeExtending::CLASS_ID,
        SettingsEffectFaceDetection::CLASS_ID,
        SettingsEffectFaceThinning::CLASS_ID,
        SettingsEffectFishEye::CLASS_ID,
        SettingsEffectFlip::CLASS_ID,
        SettingsEffectGradientPosterize::CLASS_ID,
        SettingsEffectGrayscale::CLASS_ID,
        // From the guided filter to white balance.
        SettingsEffectGuidedFilter::CLASS_ID,
        SettingsEffectHalfTone::CLASS_ID,
        SettingsEffectHistogram::CLASS_ID,
        SettingsEffectImplode::CLASS_ID,
        SettingsEffectInpaint::CLASS_ID,
        SettingsEffectInverseDiffusion::CLASS_ID,
        SettingsEffectLightLeaks::CLASS_ID,
        SettingsEffectMatting::CLASS_ID,
        SettingsEffectNegateVideo::CLASS_ID,
        SettingsEffectNoiseVideo::CLASS_ID,
        SettingsEffectOilPaint::CLASS_ID,
        SettingsEffectPixelate::CLASS_ID,
        SettingsEffectPopArt::CLASS_ID,
        SettingsEffectPosterize::CLASS_ID,
        SettingsEffectReduceLocalLuma::CLASS_ID,
        SettingsEffectRemoveBackground::CLASS_ID,
        SettingsEffectReplaceChroma::CLASS_ID,
        SettingsEffectRetroArtefacts::CLASS_ID,
        SettingsEffectRetroColors::CLASS_ID,
        SettingsEffectRotate::CLASS_ID,
        SettingsEffectSegmentation::CLASS_ID,
        SettingsEffectSepia::CLASS_ID,
        SettingsEffectShapeMask::CLASS_ID,
        SettingsEffectSharpen::CLASS_ID,
        SettingsEffectSketch::CLASS_ID,
        SettingsEffectSmartBlur::CLASS_ID,
        SettingsEffectSplitToning::CLASS_ID,
        SettingsEffectTexture::CLASS_ID,
        SettingsEffectTintTemperature::CLASS_ID,
        SettingsEffectVibrance::CLASS_ID,
        SettingsEffectVignetteFilter::CLASS_ID,
        SettingsEffectWhiteBalance::CLASS_ID,
    };
    // Distinct ids, or two classes would share one metaclass.
    EXPECT_EQ(std::set<std::string>(classIds.begin(), classIds.end()).size(), 76u);
    for (const std::string& classId : classIds) {
        const std::shared_ptr<Reflection::IMetaClass> meta = MetaClassOf(classId);
        // Fatal, since the next line dereferences the pointer. The test stops at the first id
        // without a metaclass, so when several are absent they come to light one run at a time.
        ASSERT_NE(meta, nullptr) << classId << " is not registered";
        // Finding something under an id is not enough: the metaclass must also name that same id,
        // or a class registered under another one's key would pass.
        EXPECT_EQ(meta->GetClassId(), classId);
    }
}

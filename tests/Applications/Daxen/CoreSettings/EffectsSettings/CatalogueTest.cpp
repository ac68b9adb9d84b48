// The catalogue classes' own emptiness rules, and the template answer of every other class.
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// An object of S whose processing settings were changed by edit.
template <class S>
std::function<SP<IEffectSettings>()>
Made(std::function<void(typename S::ProcessingSettings&)> edit = nullptr)
{
    // The lambda holds its own copy of edit, which therefore outlives this call. The settings
    // object is built when a test runs the case, not while the table of cases is being
    // initialised.
    return [edit] {
        // Every call starts from new settings, so an edit made for one case cannot leak into
        // another.
        typename S::ProcessingSettings settings;
        // The default argument gives an empty std::function, and calling one would throw
        // bad_function_call. Cases without an edit therefore keep the settings as constructed.
        if (edit)
            edit(settings);
        // The edit is finished before Create sees the settings, so the object under test is built
        // from the edited values.
        return S::Create(settings);
    };
}

// One emptiness question with its expected answer. Cases sit on both sides of a limit: an
// InverseDiffusion amplitude of 1e-5 still counts as empty and 1.01e-5 does not, so the limit
// itself is included, for either sign. SmartBlur is empty when blur equals sharpen, as with luma 3
// and 3 and chroma 2 and 2, while luma blur 3 alone is not.
struct Case {
    // Printed when the case fails, because the loop gives no index.
    const char* what;
    std::function<SP<IEffectSettings>()> make;
    // The expected answer of the effect object, not of the processing settings inside it; in the
    // last three cases the two differ.
    bool empty;
};

using BalanceLuma = Proc::SettingsEffectBalanceLuma;
using ColorBalanceAuto = Proc::SettingsEffectColorBalanceAuto;
using ColorBalance = Proc::SettingsEffectColorBalance;
using InverseDiffusion = Proc::SettingsEffectInverseDiffusion;
using SmartBlur = Proc::SettingsEffectSmartBlur;
using TintTemperature = Proc::SettingsEffectTintTemperature;

// clang-format off
const Case g_cases[] = {
    {"new BalanceLuma", Made<BalanceLumaSettings>(), true},
    {"BalanceLuma with exposure", Made<BalanceLumaSettings>([](BalanceLuma& p) { p.SetExposure(1); }), false},
    {"BalanceLuma with auto contrast", Made<BalanceLumaSettings>([](BalanceLuma& p) { p.SetAutoContrast(true); }), false},
    {"new ColorBalanceAuto", Made<ColorBalanceAutoSettings>(), true},
    {"ColorBalanceAuto with light balance", Made<ColorBalanceAutoSettings>([](ColorBalanceAuto& p) { p.SetLightBalance(true); }), false},
    {"ColorBalanceAuto with exposure", Made<ColorBalanceAutoSettings>([](ColorBalanceAuto& p) { p.SetExposure(-2); }), false},
    {"new ColorBalance", Made<ColorBalanceSettings>(), true},
    {"ColorBalance with contrast", Made<ColorBalanceSettings>([](ColorBalance& p) { p.SetContrast(5); }), false},
    {"new DetailsEnhance", Made<DetailsEnhanceSettings>(), true},
    {"DetailsEnhance with strength", Made<DetailsEnhanceSettings>([](Proc::SettingsEffectDetailsEnhance& p) { p.SetStrength(1); }), false},
    {"new Vibrance", Made<VibranceSettings>(), true},
    {"Vibrance with strength", Made<VibranceSettings>([](Proc::SettingsEffectVibrance& p) { p.SetStrength(-1); }), false},
    {"InverseDiffusion at +1e-5", Made<InverseDiffusionSettings>([](InverseDiffusion& p) { p.SetAmplitude(1e-5); }), true},
    {"InverseDiffusion at -1e-5", Made<InverseDiffusionSettings>([](InverseDiffusion& p) { p.SetAmplitude(-1e-5); }), true},
    {"InverseDiffusion above the band", Made<InverseDiffusionSettings>([](InverseDiffusion& p) { p.SetAmplitude(1.01e-5); }), false},
    {"InverseDiffusion below the band", Made<InverseDiffusionSettings>([](InverseDiffusion& p) { p.SetAmplitude(-1.01e-5); }), false},
    {"SmartBlur with blur equal to sharpen", Made<SmartBlurSettings>([](SmartBlur& p) { p.SetLumaBlur(3); p.SetLumaSharpen(3); p.SetChromaBlur(2); p.SetChromaSharpen(2); }), true},
    {"SmartBlur with luma blur alone", Made<SmartBlurSettings>([](SmartBlur& p) { p.SetLumaBlur(3); }), false},
    {"SmartBlur with chroma sharpen alone", Made<SmartBlurSettings>([](SmartBlur& p) { p.SetChromaSharpen(1); }), false},
    {"new TintTemperature", Made<TintTemperatureSettings>(), true},
    {"TintTemperature with tint", Made<TintTemperatureSettings>([](TintTemperature& p) { p.SetTint(-1); }), false},
    {"TintTemperature with temperature", Made<TintTemperatureSettings>([](TintTemperature& p) { p.SetTemperature(4); }), false},
    // Classes without a rule of their own answer false, whatever their processing settings say.
    {"new Grayscale, whose settings are empty", Made<GrayscaleSettings>(), false},
    {"Acid with radius 0, whose settings are empty", Made<AcidSettings>([](Proc::SettingsEffectAcid& p) { p.SetRadius(0); }), false},
    {"Blend with alpha 0, whose settings are empty", Made<BlendSettings>([](Proc::SettingsEffectImageBlender& p) { p.SetAlpha(0); }), false},
};
// clang-format on

TEST(Catalogue, EmptinessRules)
{
    // A failed expectation does not end the loop, so one run reports all cases that are wrong.
    for (const Case& c : g_cases)
        EXPECT_EQ(c.make()->IsEmpty(), c.empty) << c.what;
}

// The template classes above rely on the processing settings really being empty.
TEST(Catalogue, TemplateClassesIgnoreEmptyProcessingSettings)
{
    // The pointer returned by CreateBase is a temporary that lives to the end of the full
    // expression, so the settings reference is still valid when IsEmpty is called. Grayscale needs
    // no edit to be empty.
    EXPECT_TRUE(GrayscaleSettings::CreateBase()->GetEffectSettings().IsEmpty());
    Proc::SettingsEffectAcid acid;
    // The same zero as in the Acid case of the table: the settings answer true here while the
    // AcidSettings object built from them answers false.
    acid.SetRadius(0);
    EXPECT_TRUE(acid.IsEmpty());
    Proc::SettingsEffectImageBlender blend;
    // Alpha 0 likewise matches the Blend case of the table.
    blend.SetAlpha(0);
    EXPECT_TRUE(blend.IsEmpty());
}

} // namespace

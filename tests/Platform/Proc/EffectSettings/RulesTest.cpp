// The emptiness and equality edges of the processing settings.
#include "Platform/Proc/EffectSettings/All.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace Kelvor;
using namespace Kelvor::Proc;

namespace {

// A settings object of class P changed by edit.
template <class P>
P With(const std::function<void(P&)>& edit)
{
    // The object starts from its defaults, so a case states just the fields it changes and keeps
    // the defaults for the others. P therefore needs a default constructor, and it has to be
    // copyable or movable for the return by value. An empty std::function passed as edit would
    // throw std::bad_function_call on the next line.
    P settings;
    edit(settings);
    return settings;
}

// Wraps an edit into a check that can sit in a table. P can't be deduced from a lambda, so the
// caller names it, as in Empty<SettingsEffectAcid>(...); that also fixes what auto& means in the
// generic lambda, here SettingsEffectAcid&. No settings object is built until the returned
// function is called, and each call builds a new one.
template <class P>
std::function<bool()> Empty(std::function<void(P&)> edit)
{
    // The edit is captured by value because the parameter is gone by the time a test calls the
    // closure; a reference would dangle.
    return [edit] { return With<P>(edit).IsEmpty(); };
}

// The same check for an object nobody has edited. Such rows pin the defaults themselves: a new
// blender has to count as non-empty, a new vibrance as empty, so changing a default value can fail
// a row here without any change to IsEmpty().
template <class P>
std::function<bool()> EmptyDefault()
{
    return [] { return P().IsEmpty(); };
}

// One row of the emptiness table, filled by aggregate initialisation, so the order of the fields
// matters to every row below.
struct EmptyCase {
    // Not owned; the rows pass string literals, which live as long as the program.
    const char* what;
    // Builds the settings and returns their IsEmpty(), so rows for unrelated settings classes
    // share one type.
    std::function<bool()> isEmpty;
    bool expected;
};

// Takes the vector by value and moves it on, so a braced list at the call is not copied a second
// time here.
FaceItemBase Points(std::vector<FacePoint> points)
{
    return FaceItemBase(std::move(points));
}
FaceItemBase OnePoint()
{
    // The outer braces are the vector, the inner ones its single point (1, 1). One point is enough
    // for a part to count as drawn in the cases below.
    return Points({{1, 1}});
}

// Gives each part of the face one point, so that nothing is missing unless the caller asks for it.
// Passing FaceItemBase() leaves the inner mouth alone without points, and the glare removal rows
// expect that single gap to turn the settings from non-empty to empty.
Face FullFace(FaceItemBase innerMouth = OnePoint())
{
    return Face(Outline({{1, 1}}), Eyebrows(OnePoint(), OnePoint()), Nose(OnePoint(), OnePoint()),
                Eyes(Eye(OnePoint()), Eye(OnePoint())), Mouth(OnePoint(), std::move(innerMouth)));
}

// Sets the three values the bokeh rows vary. The row ("b.png", 1.0, 1.0) is non-empty, and each
// other bokeh row changes one argument of it, so a wrong answer points at that argument: no text,
// a size of 1e-5 or a strength of -1e-5 each suffices for empty, while a strength of 1.1e-5 does
// not.
SettingsEffectBlurBokeh Bokeh(const std::string& text, double size, double strength)
{
    SettingsEffectVideoGenerator source;
    source.SetFirstText(text);
    SettingsEffectBlurBokeh bokeh;
    // The source gets its text before it is handed over, which is right whether or not the setter
    // copies it.
    bokeh.SetImageSource(source);
    bokeh.SetSize(size);
    bokeh.SetStrength(strength);
    return bokeh;
}

// The counterpart of Bokeh for text and alpha. With "t.png" an alpha of 0.00001 or -0.00001 is
// expected to be empty and 0.0001 is not, so the sign does not matter and the bound itself still
// counts as zero.
SettingsEffectTexture Texture(const std::string& text, double alpha)
{
    SettingsEffectVideoGenerator source;
    source.SetFirstText(text);
    SettingsEffectTexture texture;
    texture.SetImageSource(source);
    texture.SetAlpha(alpha);
    return texture;
}

using Op = SettingsEffectMorphology::Operation;
using Kernel = SettingsEffectMorphology::Kernel;

const EmptyCase EMPTY_CASES[] = {
    {"acid radius 0", Empty<SettingsEffectAcid>([](auto& s) { s.SetRadius(0); }), true},
    {"acid radius 1", Empty<SettingsEffectAcid>([](auto& s) { s.SetRadius(1); }), false},
    {"motion blur radius 0", Empty<SettingsEffectBlurMotion>([](auto& s) { s.SetRadius(0); }),
     true},
    {"charcoal radius 0", Empty<SettingsEffectCharcoal>([](auto& s) { s.SetRadius(0); }), true},
    {"blur iterations 0", Empty<SettingsEffectBlur>([](auto& s) { s.SetIterations(0); }), true},
    {"blur iterations 1", Empty<SettingsEffectBlur>([](auto& s) { s.SetIterations(1); }), false},
    {"blender alpha 0", Empty<SettingsEffectImageBlender>([](auto& s) { s.SetAlpha(0); }), true},
    {"new blender", EmptyDefault<SettingsEffectImageBlender>(), false},
    {"glass alpha 0", Empty<SettingsEffectColoredGlass>([](auto& s) { s.SetAlpha(0); }), true},
    {"glass alpha 1", Empty<SettingsEffectColoredGlass>([](auto& s) { s.SetAlpha(1); }), false},
    {"glare face complete",
     Empty<SettingsEffectAutoGlareRemove>([](auto& s) { s.SetFace(FullFace()); }), false},
    {"glare face without inner mouth",
     Empty<SettingsEffectAutoGlareRemove>([](auto& s) { s.SetFace(FullFace(FaceItemBase())); }),
     true},
    {"bokeh with text, size and strength", [] { return Bokeh("b.png", 1.0, 1.0).IsEmpty(); },
     false},
    {"bokeh without text", [] { return Bokeh("", 1.0, 1.0).IsEmpty(); }, true},
    {"bokeh size 1e-5", [] { return Bokeh("b.png", 1e-5, 1.0).IsEmpty(); }, true},
    {"bokeh strength -1e-5", [] { return Bokeh("b.png", 1.0, -1e-5).IsEmpty(); }, true},
    {"bokeh strength 1.1e-5", [] { return Bokeh("b.png", 1.0, 1.1e-5).IsEmpty(); }, false},
    {"details ex strength 1e-5",
     Empty<SettingsEffectDetailsEnhanceEx>([](auto& s) { s.SetStrength(1e-5); }), true},
    {"details ex strength 2e-5",
     Empty<SettingsEffectDetailsEnhanceEx>([](auto& s) { s.SetStrength(2e-5); }), false},
    {"deformation strength -1e-5",
     Empty<SettingsEffectDirectionalAreaDeformation>([](auto& s) { s.SetStrength(-1e-5); }), true},
    {"thinning strength 0.00001",
     Empty<SettingsEffectFaceThinning>([](auto& s) { s.SetStrength(0.00001); }), true},
    {"thinning strength 0.0000101",
     Empty<SettingsEffectFaceThinning>([](auto& s) { s.SetStrength(0.0000101); }), false},
    {"implode strength 0.5", Empty<SettingsEffectImplode>([](auto& s) { s.SetStrength(0.5); }),
     false},
    {"local luma strength 0",
     Empty<SettingsEffectReduceLocalLuma>([](auto& s) { s.SetStrength(0.0); }), true},
    {"new local luma", EmptyDefault<SettingsEffectReduceLocalLuma>(), false},
    {"new details", EmptyDefault<SettingsEffectDetailsEnhance>(), true},
    {"details strength 1", Empty<SettingsEffectDetailsEnhance>([](auto& s) { s.SetStrength(1); }),
     false},
    {"noise strength 0", EmptyDefault<SettingsEffectNoiseVideo>(), true},
    {"noise strength 3", Empty<SettingsEffectNoiseVideo>([](auto& s) { s.SetStrength(3); }), false},
    {"chroma strength 0", Empty<SettingsEffectReplaceChroma>([](auto& s) { s.SetStrength(0); }),
     true},
    {"new vibrance", EmptyDefault<SettingsEffectVibrance>(), true},
    {"vibrance strength -1", Empty<SettingsEffectVibrance>([](auto& s) { s.SetStrength(-1); }),
     false},
    {"pixelate strength -1", Empty<SettingsEffectPixelate>([](auto& s) { s.SetStrength(-1.0); }),
     true},
    {"pixelate strength 0.5e-5",
     Empty<SettingsEffectPixelate>([](auto& s) { s.SetStrength(0.5e-5); }), true},
    {"pixelate strength 1e-5", Empty<SettingsEffectPixelate>([](auto& s) { s.SetStrength(1e-5); }),
     false},
    {"inverse diffusion amplitude -1e-5",
     Empty<SettingsEffectInverseDiffusion>([](auto& s) { s.SetAmplitude(-1e-5); }), true},
    {"inverse diffusion amplitude 0.1",
     Empty<SettingsEffectInverseDiffusion>([](auto& s) { s.SetAmplitude(0.1); }), false},
    {"rotate angle 1e-6", Empty<SettingsEffectRotate>([](auto& s) { s.SetAngle(1e-6); }), true},
    {"rotate angle 90", Empty<SettingsEffectRotate>([](auto& s) { s.SetAngle(90.0); }), false},
    {"sepia threshold 0", Empty<SettingsEffectSepia>([](auto& s) { s.SetThreshold(0.0); }), true},
    {"sepia threshold 0.5", EmptyDefault<SettingsEffectSepia>(), false},
    {"smart blur balanced", Empty<SettingsEffectSmartBlur>([](auto& s) {
         // Expected to be empty although none of the four amounts is 0: blur and sharpening cancel
         // within each pair, 4 against 4 for luma and 2 against 2 for chroma. The two rows after
         // it change one side of one pair and expect non-empty.
         s.SetLumaBlur(4);
         s.SetLumaSharpen(4);
         s.SetChromaBlur(2);
         s.SetChromaSharpen(2);
     }),
     true},
    {"smart blur luma unbalanced",
     Empty<SettingsEffectSmartBlur>([](auto& s) { s.SetLumaBlur(1); }), false},
    {"smart blur chroma unbalanced",
     Empty<SettingsEffectSmartBlur>([](auto& s) { s.SetChromaSharpen(1); }), false},
    {"new tint", EmptyDefault<SettingsEffectTintTemperature>(), true},
    {"tint 1", Empty<SettingsEffectTintTemperature>([](auto& s) { s.SetTint(1); }), false},
    {"temperature -1", Empty<SettingsEffectTintTemperature>([](auto& s) { s.SetTemperature(-1); }),
     false},
    {"new luma balance", EmptyDefault<SettingsEffectBalanceLuma>(), true},
    {"luma balance auto contrast",
     Empty<SettingsEffectBalanceLuma>([](auto& s) { s.SetAutoContrast(true); }), false},
    {"luma balance highlights",
     Empty<SettingsEffectBalanceLuma>([](auto& s) { s.SetHighlights(1); }), false},
    {"new auto colour balance", EmptyDefault<SettingsEffectColorBalanceAuto>(), true},
    {"auto colour balance light",
     Empty<SettingsEffectColorBalanceAuto>([](auto& s) { s.SetLightBalance(true); }), false},
    {"auto colour balance exposure",
     Empty<SettingsEffectColorBalanceAuto>([](auto& s) { s.SetExposure(-1); }), false},
    {"new colour balance", EmptyDefault<SettingsEffectColorBalance>(), true},
    {"colour balance gamma weight only",
     Empty<SettingsEffectColorBalance>([](auto& s) { s.SetGammaWeight(50); }), true},
    {"colour balance saturation",
     Empty<SettingsEffectColorBalance>([](auto& s) { s.SetSaturation(10); }), false},
    {"new dreamscope", EmptyDefault<SettingsEffectDreamscope>(), true},
    {"dreamscope with a model",
     Empty<SettingsEffectDreamscope>([](auto& s) { s.SetModelName("candy"); }), false},
    {"dreamscope working size 0", Empty<SettingsEffectDreamscope>([](auto& s) {
         // The row above shows that this model name alone makes the settings non-empty, so here
         // the working size of 0 is the sole reason for the opposite answer.
         s.SetModelName("candy");
         s.SetWorkingSize(0);
     }),
     true},
    {"new emboss", EmptyDefault<SettingsEffectEmboss>(), true},
    {"emboss y 1", Empty<SettingsEffectEmboss>([](auto& s) { s.SetY(1); }), false},
    {"eyes both drawn", Empty<SettingsEffectEyeExtending>([](auto& s) {
         // The strength is left at its default, which has to be enough for non-empty once both
         // eyes have points.
         s.SetEyes(Eyes(Eye(OnePoint()), Eye(OnePoint())));
     }),
     false},
    {"right eye missing, any strength", Empty<SettingsEffectEyeExtending>([](auto& s) {
         // The second eye has no points; one missing eye is enough to make the settings empty.
         s.SetEyes(Eyes(Eye(OnePoint()), Eye()));
         // A clearly non-zero strength rules out that the emptiness comes from the strength.
         s.SetStrength(5.0);
     }),
     true},
    {"new flip", EmptyDefault<SettingsEffectFlip>(), true},
    {"posterize gradient 0 colours", EmptyDefault<SettingsEffectGradientPosterize>(), true},
    {"posterize gradient 1 colour",
     Empty<SettingsEffectGradientPosterize>([](auto& s) { s.SetColorCount(1); }), false},
    {"gradient without stops", EmptyDefault<SettingsEffectGradient>(), true},
    {"gradient with a stop", Empty<SettingsEffectGradient>([](auto& s) {
         // A single stop with a default colour: having a stop counts, not what it looks like.
         s.SetStops({{128, Color()}});
     }),
     false},
    {"grayscale method 0", EmptyDefault<SettingsEffectGrayscale>(), true},
    {"grayscale method 1", Empty<SettingsEffectGrayscale>([](auto& s) {
         // Cast from the number, so the row tests the value 1 against the default row's 0 and does
         // not depend on an enumerator's name.
         s.SetMethod(SettingsEffectGrayscale::Method(1));
     }),
     false},
    {"texture without text", [] { return Texture("", 1.0).IsEmpty(); }, true},
    {"texture alpha 0.00001", [] { return Texture("t.png", 0.00001).IsEmpty(); }, true},
    {"texture alpha -0.00001", [] { return Texture("t.png", -0.00001).IsEmpty(); }, true},
    {"texture alpha 0.0001", [] { return Texture("t.png", 0.0001).IsEmpty(); }, false},
    {"new transpose", EmptyDefault<SettingsEffectTranspose>(), true},
    {"transpose one turn", Empty<SettingsEffectTranspose>([](auto& s) { s.AddAngle90(); }), false},
    {"vignette with a shape", EmptyDefault<SettingsEffectVignette>(), false},
    {"vignette mask all foreground", Empty<SettingsEffectVignette>([](auto& s) {
         // A default vignette is non-empty, as the row before shows. Giving the mask the same
         // value on both sides removes the difference between inside and outside, so the shape no
         // longer has an effect.
         SettingsEffectShapeMask mask;
         // Read back from the mask instead of written as a literal, so the row holds whatever the
         // default foreground is.
         mask.SetBackground(mask.GetForeground());
         s.SetMask(mask);
     }),
     true},
    {"white balance grey",
     Empty<SettingsEffectWhiteBalance>([](auto& s) { s.SetColor(Color(10, 10, 10, 0)); }), true},
    {"white balance blue cast",
     Empty<SettingsEffectWhiteBalance>([](auto& s) { s.SetColor(Color(10, 10, 11, 255)); }), false},
    {"white balance red cast",
     Empty<SettingsEffectWhiteBalance>([](auto& s) { s.SetColor(Color(11, 10, 10, 255)); }), false},
    {"morphology operation 0",
     [] { return SettingsEffectMorphology(Op(0), 3, Kernel(0), 2).IsEmpty(); }, true},
    {"morphology size 0", [] { return SettingsEffectMorphology(Op(2), 0, Kernel(0), 2).IsEmpty(); },
     true},
    {"morphology dilate 1",
     [] { return SettingsEffectMorphology(Op(2), 1, Kernel(0), 2).IsEmpty(); }, false},
    {"palette without colours", EmptyDefault<SettingsEffectBlendPalette>(), true},
    {"palette with a colour", Empty<SettingsEffectBlendPalette>([](auto& s) {
         // One entry is enough for non-empty; the row above covers the palette with none.
         s.SetPalette({{90, Color(1, 2, 3, 4)}});
     }),
     false},
    {"image source without text", EmptyDefault<SettingsEffectVideoGenerator>(), true},
    {"converter never", EmptyDefault<SettingsColorspaceConverter>(), false},
    {"tilt-shift never", EmptyDefault<SettingsEffectTiltShift>(), false},
};

} // namespace

// Covers the whole table in one test. EXPECT rather than ASSERT lets the remaining rows run after
// a failure, so one run shows every row that broke.
TEST(EffectSettingsRules, Emptiness)
{
    for (const auto& test : EMPTY_CASES) {
        // All rows fail at the same source line; the label in the trace tells them apart. It lasts
        // until the end of the iteration.
        SCOPED_TRACE(test.what);
        EXPECT_EQ(test.isEmpty(), test.expected);
    }
}

namespace {

// Builds both sides separately from defaults and compares them with P's own operator==. An edit
// that does nothing, [](auto&) {}, stands for the defaults, so such a row compares one changed
// field with its default. A row expecting false then needs a value that differs from that default.
template <class P>
std::function<bool()> Equal(std::function<void(P&)> editLeft, std::function<void(P&)> editRight)
{
    // Both temporaries live until the end of the full expression, so the comparison never sees a
    // destroyed object.
    return [editLeft, editRight] { return With<P>(editLeft) == With<P>(editRight); };
}

struct EqualCase {
    const char* what;
    std::function<bool()> equal;
    // What operator== has to answer. False shows that a field takes part in the comparison; true
    // shows that it is ignored or that the difference is within the tolerance.
    bool expected;
};

// Returns an edit, not a settings object, so it can stand on either side of Equal. N appears only
// in the result and has to be named by the caller.
template <class N>
std::function<void(N&)> Model(const std::string& path)
{
    // The path is copied into the closure: the string made from the caller's literal is destroyed
    // once the table is initialised, long before the edit runs.
    return [path](N& s) { s.SetModelPath(path); };
}

// Around 100 the subtraction can be off by about 1e-14, so 100.00001 has to pass; 100.0000101 is
// 1.01e-5 away and has to fail, which leaves less than 1e-7 of slack. Other rows pin that stored
// values are compared, not what they combine to: for the fish-eye 3.0 x 0.5 and 1.5 x 1.0 are both
// 1.5, for the oil paint 12 x 0.5 and 6 x 1.0 are both 6, yet neither pair is equal.
const EqualCase EQUAL_CASES[] = {
    // Differences from 0 are exact, so the bound itself is tested.
    {"enhance intensity 0.00001 apart",
     Equal<SettingsEffectAutoEnhance>([](auto& s) { s.SetIntensity(0.0); },
                                      [](auto& s) { s.SetIntensity(0.00001); }),
     true},
    // Away from 0 the subtraction rounds; 100 and 100.00001 are still 0.00001 apart.
    {"enhance intensity 100 and 100.00001",
     Equal<SettingsEffectAutoEnhance>([](auto& s) { s.SetIntensity(100.0); },
                                      [](auto& s) { s.SetIntensity(100.00001); }),
     true},
    {"enhance intensity 100 and 100.0000101",
     Equal<SettingsEffectAutoEnhance>([](auto& s) { s.SetIntensity(100.0); },
                                      [](auto& s) { s.SetIntensity(100.0000101); }),
     false},
    {"enhance intensity 0.0001 apart",
     Equal<SettingsEffectAutoEnhance>([](auto& s) { s.SetIntensity(0.0); },
                                      [](auto& s) { s.SetIntensity(0.0001); }),
     false},
    {"details ex strength 1e-5 apart",
     Equal<SettingsEffectDetailsEnhanceEx>([](auto& s) { s.SetStrength(0.0); },
                                           [](auto& s) { s.SetStrength(-1e-5); }),
     true},
    {"details ex strength 2e-5 apart",
     Equal<SettingsEffectDetailsEnhanceEx>([](auto& s) { s.SetStrength(0.0); },
                                           [](auto& s) { s.SetStrength(2e-5); }),
     false},
    {"details strength exact",
     Equal<SettingsEffectDetailsEnhance>([](auto&) {}, [](auto& s) { s.SetStrength(1); }), false},
    {"colour filter index unregistered but compared",
     Equal<SettingsEffectColorFilter>([](auto&) {}, [](auto& s) { s.SetIndex(0); }), false},
    {"colour filter last parameter",
     Equal<SettingsEffectColorFilter>([](auto&) {}, [](auto& s) { s.SetParameter5(0.5); }), false},
    {"restorer ex overlaps and crop ignored",
     Equal<SettingsEffectDeepRestorerEx>(Model<SettingsEffectDeepRestorerEx>("/m"),
                                         [](auto& s) {
                                             // The same path as on the left, so the overlaps and
                                             // the crop are all that is set differently.
                                             s.SetModelPath("/m");
                                             s.SetOverlapX(16);
                                             s.SetOverlapY(32);
                                             // Expected to be equal all the same. Code that uses
                                             // == to detect a change will therefore not notice a
                                             // new overlap or crop rectangle.
                                             s.SetCropRect(CropInfo(1, 2, 3, 4));
                                         }),
     true},
    {"restorer ex model path",
     Equal<SettingsEffectDeepRestorerEx>(Model<SettingsEffectDeepRestorerEx>("/m"),
                                         Model<SettingsEffectDeepRestorerEx>("/n")),
     false},
    {"enhancer limits ignored",
     Equal<SettingsEffectDeepEnhancer>([](auto&) {}, [](auto& s) { s.SetMaxWidth(1024); }), true},
    {"adjuster model path",
     Equal<SettingsEffectDeepAdjuster>([](auto&) {}, Model<SettingsEffectDeepAdjuster>("/a")),
     false},
    {"fish-eye equal readings, different values",
     [] { return SettingsEffectFishEye(3.0, 0.5f) == SettingsEffectFishEye(1.5, 1.0f); }, false},
    {"oil paint equal readings, different values",
     [] { return SettingsEffectOilPaint(12, 0.5f) == SettingsEffectOilPaint(6, 1.0f); }, false},
    {"retro artefacts factor",
     [] {
         // The first five arguments match, so the last one, 1.0 against 2.0, has to decide the
         // answer.
         return SettingsEffectRetroArtefacts(true, true, 3, 5, 30, 1.0f) ==
                SettingsEffectRetroArtefacts(true, true, 3, 5, 30, 2.0f);
     },
     false},
    {"halftone dot colour alpha",
     Equal<SettingsEffectHalfTone>([](auto&) {},
                                   [](auto& s) { s.SetDotColor(Color(143, 143, 255, 1)); }),
     false},
    {"halftone library setter",
     Equal<SettingsEffectHalfTone>([](auto&) {}, [](auto& s) { s.SetAngle(45); }), false},
    {"alpha extractors hold nothing",
     [] { return SettingsEffectAlphaExtractor() == SettingsEffectAlphaExtractor(); }, true},
    {"resizer odd height",
     Equal<SettingsResizer>([](auto&) {}, [](auto& s) { s.SetOddHeightAllowed(true); }), false},
    {"resizer pad colour",
     Equal<SettingsResizer>([](auto&) {}, [](auto& s) { s.SetPadColor(Color(0, 0, 0, 0)); }),
     false},
    {"radial trace",
     Equal<SettingsEffectBlurRadial>([](auto&) {},
                                     [](auto& s) {
                                         // One entry in the trace on this side; the row relies on
                                         // the default trace being something else.
                                         s.SetTrace({{1.0, 1.0}});
                                     }),
     false},
    {"sketch nested stage",
     Equal<SettingsEffectSketch>([](auto&) {},
                                 [](auto& s) {
                                     // A change one level down: the comparison of the sketch has
                                     // to look into its motion stage, not just at its own plain
                                     // fields.
                                     SettingsEffectBlurRadial motion;
                                     motion.SetX(0.25);
                                     s.SetMotion(motion);
                                 }),
     false},
    {"segmentation unregistered flag",
     Equal<SettingsEffectSegmentation>([](auto&) {}, [](auto& s) { s.SetLargeImage(true); }),
     false},
    {"blender alpha mode",
     [] {
         // The three numbers are the same on both sides. Leaving the alpha mode out has to differ
         // from passing mode 0 explicitly, so an omitted mode must not be stored as 0.
         return SettingsEffectImageBlender(0, 0, 255) ==
                SettingsEffectImageBlender(0, 0, 255,
                                           SettingsEffectImageBlender::BlendAlphaMode(0));
     },
     false},
    {"crop width", [] { return SettingsEffectCrop(1, 2, 3, 4) == SettingsEffectCrop(1, 2, 3, 5); },
     false},
    {"image source kind",
     Equal<SettingsEffectVideoGenerator>([](auto&) {}, [](auto& s) { s.SetKind(2); }), false},
    {"image source second text",
     Equal<SettingsEffectVideoGenerator>([](auto&) {}, [](auto& s) { s.SetSecondText("x"); }),
     false},
};

} // namespace

// Walks the table as the emptiness test does. Each row is evaluated in one direction, left edit ==
// right edit.
TEST(EffectSettingsRules, Equality)
{
    for (const auto& test : EQUAL_CASES) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(test.equal(), test.expected);
    }
}

// IsEqualTo is called through the base class, so this checks that it reaches the tolerant
// comparison of the concrete class and not an exact one.
TEST(EffectSettingsRules, IsEqualToAppliesTheToleranceOfOperatorEquals)
{
    SettingsEffectAutoEnhance near;
    // Expected to match an unedited object, which ties the test to a default intensity of about
    // 100: from there 100.000005 is 5e-6 away, half the tolerance of 1e-5.
    near.SetIntensity(100.000005);
    // Binding the temporary to a const reference keeps it alive to the end of the test.
    const Settings& base = SettingsEffectAutoEnhance();
    EXPECT_TRUE(base.IsEqualTo(near));
    // Now 0.1 away, far beyond the tolerance, so the same pair has to differ.
    near.SetIntensity(100.1);
    EXPECT_FALSE(base.IsEqualTo(near));
}

// A denoiser is a neural processor, so the processor accepts it and compares model paths; the
// other way round the processor is no denoiser.
TEST(EffectSettingsRules, NeuralIsEqualToFollowsTheClassTree)
{
    SettingsEffectDeepNeuralProcessor processor;
    SettingsEffectDeepDenoiser denoiser;
    // Neither model path has been set, so the two agree, and the difference in class alone does
    // not make them unequal.
    EXPECT_TRUE(processor.IsEqualTo(denoiser));
    // From here the paths differ, which shows that the processor does compare them when given a
    // denoiser.
    denoiser.SetModelPath("/d");
    EXPECT_FALSE(processor.IsEqualTo(denoiser));
    // A class that does not fit raises an exception instead of answering false, so a caller with
    // mixed settings has to check the class first or catch std::bad_cast. The call is not
    // symmetric: swapping the two objects turns an answer into an exception.
    EXPECT_THROW(denoiser.IsEqualTo(processor), std::bad_cast);
    // Two defaults of different classes where neither passes for the other: having nothing set on
    // both sides does not make up for the mismatch.
    EXPECT_THROW(SettingsEffectDeepAdjuster().IsEqualTo(SettingsEffectDeepAligner()),
                 std::bad_cast);
}

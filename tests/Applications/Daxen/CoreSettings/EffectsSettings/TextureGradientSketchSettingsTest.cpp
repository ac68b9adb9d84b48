// Texture, gradient and sketch settings: their stored forms through the session text, the
// texture's base keys beside its flip and turns, turns and stops that are set rather than merged
// on a re-read, and the sketch stages kept as children.
#include "Applications/Daxen/CoreSettings/EffectsSettings/GradientSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/SketchSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/TextureSettings.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/CoreSettings/EffectsSettings/StoredEffectSamples.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// Sends texture, gradient and sketch settings through their stored form and reads handwritten
// records into objects that already hold values. ReadBack takes its target by value, so a test can
// pass a filled reader and see which fields the stored form leaves alone. OddTexture wraps the
// result of OddTextureSettings and adds the base part, with the turns as a parameter for the angle
// cases. Gradient and GradientStops wrap stops into settings and take them out again for
// comparison.
template <class S>
S ReadBack(const S& written, S target = S())
{
    DaxenTest::Read(target, DaxenTest::ThroughText(DaxenTest::Write(written)));
    return target;
}

Proc::SettingsEffectTexture OddTextureSettings(int quarterTurns)
{
    Proc::SettingsEffectTexture texture;
    texture.SetResizeMode(Proc::SettingsEffectTexture::ResizeMode(2));
    Proc::SettingsEffectVideoGenerator source;
    // A read leaves the source with kind 1, as the missing-texture test shows, so this value lets
    // the round trip compare the complete settings.
    source.SetKind(1);
    source.SetFirstText("paper/grain.png");
    source.SetSecondText("../textures");
    texture.SetImageSource(source);
    texture.SetAlpha(0.4);
    Proc::SettingsEffectFlip flip;
    flip.SetHorizontalFlip(true);
    texture.SetFlip(flip);
    Proc::SettingsEffectTranspose transpose;
    transpose.SetQuarterTurns(quarterTurns);
    texture.SetTranspose(transpose);
    texture.SetPosX(-0.25);
    texture.SetPosY(0.75);
    return texture;
}

TextureSettings OddTexture(int quarterTurns = 3)
{
    TextureSettings texture(OddTextureSettings(quarterTurns));
    DaxenTest::SetOddBase(texture);
    return texture;
}

using Stops = Proc::SettingsEffectGradient::Stops;

GradientSettings Gradient(const Stops& stops)
{
    Proc::SettingsEffectGradient settings;
    settings.SetStops(stops);
    return GradientSettings(settings);
}

const Stops& GradientStops(const GradientSettings& gradient)
{
    return gradient.GetTypedSettings().GetStops();
}

} // namespace

TEST(TextureSettings, RoundTripKeepsEveryFieldAndItsOwnBase)
{
    const TextureSettings written = OddTexture();
    const TextureSettings read = ReadBack(written);
    EXPECT_EQ(read.GetTypedSettings(), written.GetTypedSettings());
    DaxenTest::ExpectOddBase(read);

    const std::vector<std::string> keys = DaxenTest::KeysOf(DaxenTest::Write(written));
    // The texture's keys share one node with the base keys, so a base part written twice would
    // show up as a count of 2.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "implName"), 1);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "tagEffectSettingsHelper"), 1);
    EXPECT_EQ(keys.back(), "effectTransposeAngle");
}

TEST(TextureSettings, ReReadSetsTheTurnsInsteadOfAddingThem)
{
    struct Case {
        const char* record;
        int heldTurns;
        int expectedTurns;
    };
    // The angle becomes quarter turns by dividing by 90, dropping the fraction and wrapping at 4:
    // 135 gives 1, 359 gives 3, and 450 gives 5, which wraps to 1. A negative angle gives 0, not
    // 3. Without the key the held turns stay. The held values expose a reader that adds: 1 held
    // plus 180 degrees would end at 3 instead of 2.
    const Case cases[] = {
        {R"({"effectTransposeAngle": 180})", 1, 2},
        {R"({"effectTransposeAngle": 135})", 3, 1},
        {R"({"effectTransposeAngle": 359})", 0, 3},
        {R"({"effectTransposeAngle": 89})", 2, 0},
        {R"({"effectTransposeAngle": -90})", 2, 0},
        {R"({"effectTransposeAngle": 450})", 0, 1},
        {"{}", 2, 2},
    };
    for (const Case& c : cases) {
        TextureSettings texture = OddTexture(c.heldTurns);
        DaxenTest::ReadText(texture, c.record);
        EXPECT_EQ(texture.GetTypedSettings().GetTranspose().GetQuarterTurns(), c.expectedTurns)
            << c.record;
    }
    // The same record read twice gives the same turns.
    TextureSettings texture;
    // One turn is stored, so a reader that added to the held value would stand at 2 after the
    // second read.
    const Core::Property tree = DaxenTest::Write(OddTexture(1));
    DaxenTest::Read(texture, tree);
    DaxenTest::Read(texture, tree);
    EXPECT_EQ(texture.GetTypedSettings().GetTranspose().GetQuarterTurns(), 1);
}

TEST(TextureSettings, MissingTextureEmptiesItAndTheSourceIsAFile)
{
    TextureSettings texture = OddTexture();
    Proc::SettingsEffectVideoGenerator source = texture.GetTypedSettings().GetImageSource();
    // Kind is moved away from 1 so that the 1 expected below can only be the work of the read. The
    // source is a local copy and has to be set back into the texture.
    source.SetKind(5);
    texture.GetTypedSettings().SetImageSource(source);
    // The record has no texture key. That clears both source texts, while the absent flip and
    // position keys leave their values as they were.
    DaxenTest::ReadText(texture, R"({"Alpha": 0.5})");
    const Proc::SettingsEffectTexture& p = texture.GetTypedSettings();
    EXPECT_EQ(p.GetImageSource().GetFirstText(), "");
    EXPECT_EQ(p.GetImageSource().GetSecondText(), "");
    EXPECT_EQ(p.GetImageSource().GetKind(), 1);
    EXPECT_EQ(p.GetAlpha(), 0.5);
    EXPECT_TRUE(p.GetFlip().GetHorizontalFlip());
    EXPECT_EQ(p.GetPosY(), 0.75);
}

TEST(TextureSettings, EmptinessOfTheProcessingSettingsOnly)
{
    struct Case {
        const char* texture;
        double alpha;
        bool empty;
    };
    // Processing settings count as empty without a texture name, even at full alpha, or when alpha
    // is close to zero on either side: 0.00001 and -0.00001 are treated as zero, 0.0001 is not.
    const Case cases[] = {
        {"", 1.0, true},
        {"a.png", 0.00001, true},
        {"a.png", -0.00001, true},
        {"a.png", 0.0001, false},
    };
    for (const Case& c : cases) {
        Proc::SettingsEffectTexture settings;
        Proc::SettingsEffectVideoGenerator source;
        source.SetFirstText(c.texture);
        settings.SetImageSource(source);
        settings.SetAlpha(c.alpha);
        EXPECT_EQ(settings.IsEmpty(), c.empty) << c.texture << " " << c.alpha;
        // The wrapper reports non-empty in all four cases, whatever its processing settings say.
        EXPECT_FALSE(TextureSettings(settings).IsEmpty());
    }
}

TEST(GradientSettings, RoundTripWritesStopsInKeyOrder)
{
    // The stops are given as 200 then 10, so finding 10 first in the stored array shows that key
    // order decides and not the order of insertion.
    GradientSettings written =
        Gradient({{200, Proc::Color(1, 2, 3, 250)}, {10, Proc::Color(4, 5, 6, 255)}});
    DaxenTest::SetOddBase(written);
    const Core::Property tree = DaxenTest::Write(written);
    const Core::Property& array = *tree.Find("GRADIENTS");
    // Stops the test on a wrong count, since the next lines index both children.
    ASSERT_EQ(array.GetChildCount(), 2u);
    EXPECT_EQ(array.GetChild(0).Find("KEY")->GetInt64(), 10);
    EXPECT_EQ(array.GetChild(1).Find("KEY")->GetInt64(), 200);
    // Of this colour's components only 250 has its high bit set, so it must occupy the top byte
    // for the number to exceed 2147483647.
    EXPECT_GT(array.GetChild(1).Find("COLOR")->GetInt64(), 2147483647);

    const GradientSettings read = ReadBack(written);
    EXPECT_EQ(GradientStops(read), GradientStops(written));
    DaxenTest::ExpectOddBase(read);
}

TEST(GradientSettings, StoredArrayReplacesTheStops)
{
    const Proc::Color held(9, 9, 9, 9);
    struct Case {
        const char* record;
        Stops expected;
    };
    // A stored array replaces the held stops completely, and an empty one clears them. For a
    // repeated key the first entry wins, so key 10 gets colour 1. A stop without a colour becomes
    // 0, 0, 0, 255, and one without a key goes to 0. Only a record without the array keeps the
    // held stops.
    const Case cases[] = {
        {R"({"GRADIENTS": [{"KEY": 0, "COLOR": 4278190335}]})",
         {{0, Proc::Color::FromRGBA(4278190335u)}}},
        {R"({"GRADIENTS": []})", {}},
        {R"({"GRADIENTS": [{"KEY": 10, "COLOR": 1}, {"KEY": 10, "COLOR": 2}]})",
         {{10, Proc::Color::FromRGBA(1)}}},
        {R"({"GRADIENTS": [{"KEY": 3}, {"COLOR": 7}]})",
         {{3, Proc::Color(0, 0, 0, 255)}, {0, Proc::Color::FromRGBA(7)}}},
        {"{}", {{0, held}, {50, held}}},
    };
    for (const Case& c : cases) {
        // Held keys 0 and 50 test both sides of replacing: the first record must overwrite the
        // colour at 0 and also drop the stop at 50.
        GradientSettings gradient = Gradient({{0, held}, {50, held}});
        DaxenTest::ReadText(gradient, c.record);
        EXPECT_EQ(GradientStops(gradient), c.expected) << c.record;
    }
}

TEST(GradientSettings, OutOfRangeKeyIsRefusedAndChangesNothing)
{
    GradientSettings gradient = Gradient({{1, Proc::Color(1, 2, 3, 4)}});
    // In 8 bits 266 would wrap to 10, a plausible key, so the reader has to check the range before
    // narrowing.
    EXPECT_THROW(DaxenTest::ReadText(gradient, R"({"GRADIENTS": [{"KEY": 266, "COLOR": 1}]})"),
                 DaxenException);
    EXPECT_EQ(GradientStops(gradient).size(), 1u);
}

TEST(SketchSettings, RoundTripRestoresStagesAndLeavesTheRestAlone)
{
    Proc::SettingsEffectSketch settings;
    settings.SetColor(Proc::Color(210, 20, 30, 40));
    Proc::SettingsEffectNoiseVideo noise;
    noise.SetMethod(Proc::SettingsEffectNoiseVideo::Method(2));
    noise.SetSeed(-5);
    noise.SetStrength(33);
    settings.SetNoise(noise);
    Proc::SettingsEffectBlurRadial motion;
    motion.SetX(0.1);
    motion.SetY(0.9);
    motion.SetStrength(12.5);
    motion.SetAngle(-30.0);
    // This trace differs from the reader's in length and values, so the comparison below can tell
    // which of the two survived.
    motion.SetTrace({{1.0, 2.0}});
    settings.SetMotion(motion);
    Proc::SettingsEffectCharcoal charcoal;
    charcoal.SetRadius(6);
    charcoal.SetSigma(2.25);
    settings.SetCharcoal(charcoal);
    Proc::SettingsEffectCompose compose;
    compose.SetMode(4);
    settings.SetCompose(compose);
    SketchSettings written(settings);
    DaxenTest::SetOddBase(written);

    // The reader's own trace and compose stay; everything stored comes back.
    Proc::SettingsEffectSketch readerSettings;
    Proc::SettingsEffectBlurRadial readerMotion;
    readerMotion.SetTrace({{7.0, 8.0}, {9.0, 10.0}});
    readerSettings.SetMotion(readerMotion);
    Proc::SettingsEffectCompose readerCompose;
    readerCompose.SetMode(1);
    readerSettings.SetCompose(readerCompose);
    // The filled reader is passed as the target, because with a default one the fields missing
    // from the stored form could not be told from cleared ones.
    const SketchSettings read = ReadBack(written, SketchSettings(readerSettings));

    const Proc::SettingsEffectSketch& p = read.GetTypedSettings();
    EXPECT_EQ(p.GetColor(), settings.GetColor());
    EXPECT_EQ(p.GetNoise(), noise);
    EXPECT_EQ(p.GetCharcoal(), charcoal);
    // Motion is compared field by field because its trace is not restored, so the two whole
    // objects differ. 0.1 and 0.9 have no exact binary form; equality therefore needs text with
    // enough digits to give back the same double.
    EXPECT_EQ(p.GetMotion().GetX(), 0.1);
    EXPECT_EQ(p.GetMotion().GetY(), 0.9);
    EXPECT_EQ(p.GetMotion().GetStrength(), 12.5);
    EXPECT_EQ(p.GetMotion().GetAngle(), -30.0);
    EXPECT_EQ(p.GetMotion().GetTrace(), readerMotion.GetTrace());
    EXPECT_EQ(p.GetCompose(), readerCompose);
    DaxenTest::ExpectOddBase(read);

    const Core::Property tree = DaxenTest::Write(written);
    // Each stage is a child node that carries the class id of its settings type.
    EXPECT_EQ(tree.Find("NOISE")->GetClassName(), Proc::SettingsEffectNoiseVideo::CLASS_ID);
    EXPECT_EQ(tree.Find("MOTION")->GetClassName(), Proc::SettingsEffectBlurRadial::CLASS_ID);
    EXPECT_EQ(tree.Find("CHARCOAL")->GetClassName(), Proc::SettingsEffectCharcoal::CLASS_ID);
}

TEST(SketchSettings, MissingStagesKeepTheirValues)
{
    Proc::SettingsEffectSketch settings;
    Proc::SettingsEffectCharcoal charcoal;
    charcoal.SetRadius(9);
    settings.SetCharcoal(charcoal);
    SketchSettings sketch(settings);
    // The noise stage is present with a single key and charcoal is absent altogether, so the
    // record updates one stage without resetting the other to its default radius.
    DaxenTest::ReadText(sketch, R"({"NOISE": {"Strength": 4}})");
    EXPECT_EQ(sketch.GetTypedSettings().GetCharcoal().GetRadius(), 9);
    EXPECT_EQ(sketch.GetTypedSettings().GetNoise().GetStrength(), 4);
}

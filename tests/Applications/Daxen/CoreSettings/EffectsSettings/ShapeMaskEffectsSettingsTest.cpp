// Tilt-shift and vignette: the shape mask stored flat in the effect's own node, their scalar
// keys, and that the effect's own base keys survive the mask being written beside them.
#include "Applications/Daxen/CoreSettings/EffectsSettings/TiltShiftSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/VignetteSettings.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/SerializerHelper.h"
#include "tests/Applications/Daxen/CoreSettings/EffectsSettings/StoredEffectSamples.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using DaxenTest::OddMask;

namespace {

// Stores two effects whose shape mask shares a node with their other keys, then checks what a read
// restores, keeps or refuses. The Odd builders wrap filled processing settings and then set the
// base part; ReadBack writes such an object to a property tree, passes it through text and reads
// it into a default object. MaskKeys and Join assemble the expected key order. The later tests
// read short handwritten records into a filled object instead.
TiltShiftSettings OddTiltShift()
{
    Proc::SettingsEffectTiltShift settings;
    settings.SetMask(OddMask());
    settings.SetBlur(-7);
    // The smallest 32-bit int is written as a subtraction because the literal 2147483648 does not
    // fit in an int.
    settings.SetSharpen(-2147483647 - 1);
    TiltShiftSettings tiltShift(settings);
    DaxenTest::SetOddBase(tiltShift);
    return tiltShift;
}

VignetteSettings OddVignette()
{
    Proc::SettingsEffectVignette settings;
    settings.SetMask(OddMask());
    // The top bit set: stored above 2147483647.
    settings.SetColor(Proc::Color(200, 10, 20, 250));
    VignetteSettings vignette(settings);
    DaxenTest::SetOddBase(vignette);
    return vignette;
}

template <class S>
S ReadBack(const S& written)
{
    // The target starts from its defaults, so an odd value found in it afterwards must have come
    // from the stored text.
    S target;
    DaxenTest::Read(target, DaxenTest::ThroughText(DaxenTest::Write(written)));
    return target;
}

std::vector<std::string> MaskKeys()
{
    // Serializing a default mask alone into an empty tree yields its keys in written order, so the
    // order test follows the mask's own serializer rather than a copied list.
    Core::Property tree;
    CoreUtil::SerializerHelper::SerializeSettingsReflection(
        Quessa::SerializerProperty::Create(tree), Proc::SettingsEffectShapeMask());
    return DaxenTest::KeysOf(tree);
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(TiltShiftSettings, RoundTripKeepsEveryFieldAndItsOwnBase)
{
    const TiltShiftSettings written = OddTiltShift();
    const TiltShiftSettings read = ReadBack(written);
    EXPECT_EQ(read.GetTypedSettings(), written.GetTypedSettings());
    EXPECT_EQ(read.GetTypedSettings().GetSharpen(), -2147483647 - 1);
    DaxenTest::ExpectOddBase(read);
}

TEST(VignetteSettings, RoundTripKeepsEveryFieldAndItsOwnBase)
{
    const VignetteSettings written = OddVignette();
    const Core::Property tree = DaxenTest::Write(written);
    // Held as a signed 32-bit number this colour would turn negative; the check shows it is stored
    // as a positive 64-bit value.
    EXPECT_GT(tree.Find("effectVignetteColor")->GetInt64(), 2147483647);
    const VignetteSettings read = ReadBack(written);
    EXPECT_EQ(read.GetTypedSettings(), written.GetTypedSettings());
    DaxenTest::ExpectOddBase(read);
}

TEST(ShapeMaskEffects, NodeHoldsEachKeyOnceInOrder)
{
    const std::vector<std::string> maskKeys = MaskKeys();
    // Twelve is also the number of setters OddMask calls, so a mask key added later stops the test
    // here.
    ASSERT_EQ(maskKeys.size(), 12u);
    const std::vector<std::string> base = {"implName", "tagEffectSettingsHelper"};
    // Comparing whole lists catches a repeated or missing key as well as a wrong order. Tilt-shift
    // writes the mask before its scalars, while the vignette writes its colour before the mask.
    EXPECT_EQ(DaxenTest::KeysOf(DaxenTest::Write(OddTiltShift())),
              Join(Join(base, maskKeys), {"BLUR", "SHARPEN"}));
    EXPECT_EQ(DaxenTest::KeysOf(DaxenTest::Write(OddVignette())),
              Join(Join(base, {"effectVignetteColor"}), maskKeys));
}

TEST(ShapeMaskEffects, MissingKeysKeepCurrentValues)
{
    TiltShiftSettings tiltShift = OddTiltShift();
    DaxenTest::ReadText(tiltShift, R"({"SHARPEN": 4})");
    EXPECT_EQ(tiltShift.GetTypedSettings().GetMask(), OddMask());
    EXPECT_EQ(tiltShift.GetTypedSettings().GetBlur(), -7);
    EXPECT_EQ(tiltShift.GetTypedSettings().GetSharpen(), 4);
    DaxenTest::ExpectOddBase(tiltShift);

    VignetteSettings vignette = OddVignette();
    // "X" belongs to the mask but lies directly in the effect's node. Reading it alone moves X
    // from 0.25 to 0.125 and leaves Y at OddMask's 0.75.
    DaxenTest::ReadText(vignette, R"({"X": 0.125})");
    EXPECT_EQ(vignette.GetTypedSettings().GetColor(), Proc::Color(200, 10, 20, 250));
    EXPECT_EQ(vignette.GetTypedSettings().GetMask().GetX(), 0.125);
    EXPECT_EQ(vignette.GetTypedSettings().GetMask().GetY(), 0.75);
}

TEST(ShapeMaskEffects, OutOfRangeValuesAreRefusedAndChangeNothing)
{
    TiltShiftSettings tiltShift = OddTiltShift();
    // BLUR is valid and SHARPEN is 2^32, too large for 32 bits. BLUR must still be -7 afterwards,
    // so no value may reach the object before the whole record has passed.
    EXPECT_THROW(DaxenTest::ReadText(tiltShift, R"({"BLUR": 1, "SHARPEN": 4294967296})"),
                 DaxenException);
    EXPECT_EQ(tiltShift.GetTypedSettings(), OddTiltShift().GetTypedSettings());

    VignetteSettings vignette = OddVignette();
    // A colour is unsigned in storage, so -1 has to be refused instead of wrapping to 4294967295.
    EXPECT_THROW(DaxenTest::ReadText(vignette, R"({"effectVignetteColor": -1})"), DaxenException);
    EXPECT_EQ(vignette.GetTypedSettings(), OddVignette().GetTypedSettings());
}

TEST(ShapeMaskEffects, NeverEmptyAndEqualityIgnoresTheBase)
{
    Proc::SettingsEffectVignette foregroundOnly;
    Proc::SettingsEffectShapeMask mask;
    // Equal foreground and background make the processing settings empty, yet the wrapper built
    // from them still reports that it is not.
    mask.SetForeground(9);
    mask.SetBackground(9);
    foregroundOnly.SetMask(mask);
    EXPECT_TRUE(foregroundOnly.IsEmpty());
    EXPECT_FALSE(VignetteSettings(foregroundOnly).IsEmpty());
    EXPECT_FALSE(TiltShiftSettings().IsEmpty());

    TiltShiftSettings renamed = OddTiltShift();
    renamed.SetImplName("other");
    EXPECT_TRUE(renamed == OddTiltShift());
}

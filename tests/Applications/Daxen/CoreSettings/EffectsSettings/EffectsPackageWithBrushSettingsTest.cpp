// The brush-masked effects package: its processing settings (defaults, equality, emptiness,
// list editing), its stored form through the session text, and the painters' cache.
#include "Applications/Daxen/CoreSettings/EffectsSettings/EffectsPackageWithBrushSettings.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/CacheEffectsPackageWithBrush.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectMaskBlender.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Applications/Daxen/CoreSettings/EffectsSettings/StoredEffectSamples.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using DaxenTest::OddMask;

namespace {

// The strength makes entries distinguishable, and strength 0 gives an effect that counts as empty.
IEffectSettings::ConstPtr Vibrance(int strength)
{
    Proc::SettingsEffectVibrance settings;
    settings.SetStrength(strength);
    return VibranceSettings::Create(settings);
}

IEffectSettings::ConstPtr Sepia()
{
    return SepiaSettings::CreateBase();
}

// A package differing from the defaults in every field.
SettingsEffectMaskBlender OddPackage()
{
    // The background index 0x80000005 is 2147483653, above the largest signed 32-bit value, so
    // storing it in too narrow a type would be noticed. The two lists differ in length, so mixing
    // them up would be noticed too.
    SettingsEffectMaskBlender package;
    package.foregroundEffects = {Vibrance(30), Sepia()};
    package.backgroundEffects = {Vibrance(-12)};
    package.optimization = -3;
    package.mask = OddMask();
    package.useExternalMask = true;
    package.blendingStrength = -40;
    package.swapFramesIfMask = true;
    package.backgroundIndex = 0x80000005u;
    return package;
}

// Writes the package, passes the tree through ThroughText and reads it over the target. The target
// is taken by value, so the caller's object is not changed.
EffectsPackageWithBrushSettings ReadBack(const EffectsPackageWithBrushSettings& written,
                                         EffectsPackageWithBrushSettings target = {})
{
    DaxenTest::Read(target, DaxenTest::ThroughText(DaxenTest::Write(written)));
    return target;
}

} // namespace

TEST(SettingsEffectMaskBlender, DefaultsInvertTheShapeMaskBytes)
{
    const SettingsEffectMaskBlender package;
    // The mask held by the package sets these two bytes itself, 0 inside and 255 outside, and
    // StoredLayout below expects the same 255 in the stored form.
    EXPECT_EQ(package.mask.GetForeground(), 0);
    EXPECT_EQ(package.mask.GetBackground(), 255);
    EXPECT_EQ(package.backgroundIndex, 0xFFFFFFFFu);
    EXPECT_EQ(package.GetClassId(), "EffectsPackageOneInputWithBrush");
    EXPECT_TRUE(package.IsEmpty());
}

TEST(SettingsEffectMaskBlender, EqualityIgnoresOnlySwapAndBackgroundIndex)
{
    struct Case {
        const char* change;
        // Changes a single field, so the outcome can be put down to that field alone.
        std::function<void(SettingsEffectMaskBlender&)> apply;
        bool equal;
    };
    const Case cases[] = {
        {"swapFramesIfMask", [](SettingsEffectMaskBlender& p) { p.swapFramesIfMask = false; },
         true},
        {"backgroundIndex", [](SettingsEffectMaskBlender& p) { p.backgroundIndex = 3; }, true},
        {"mask", [](SettingsEffectMaskBlender& p) { p.mask.SetX(0.1); }, false},
        {"useExternalMask", [](SettingsEffectMaskBlender& p) { p.useExternalMask = false; }, false},
        {"optimization", [](SettingsEffectMaskBlender& p) { p.optimization = 1; }, false},
        {"blendingStrength", [](SettingsEffectMaskBlender& p) { p.blendingStrength = 1; }, false},
        {"background list",
         [](SettingsEffectMaskBlender& p) { p.backgroundEffects.push_back(Sepia()); }, false},
        {"foreground list",
         [](SettingsEffectMaskBlender& p) { p.foregroundEffects.push_back(Sepia()); }, false},
        {"foreground entry",
         [](SettingsEffectMaskBlender& p) { p.foregroundEffects[0] = Vibrance(31); }, false},
    };
    for (const Case& c : cases) {
        const SettingsEffectMaskBlender base = OddPackage();
        // The copy shares its entries with base, which is why the list cases push or assign a
        // pointer and do not edit an effect in place.
        SettingsEffectMaskBlender changed = base;
        c.apply(changed);
        EXPECT_EQ(base == changed, c.equal) << c.change;
        // The virtual comparison must agree with the operator, including on the two ignored
        // fields.
        EXPECT_EQ(base.IsEqualTo(changed), c.equal) << c.change;
    }
}

TEST(SettingsEffectMaskBlender, IsEqualToAnotherClassIsABadCast)
{
    // A mismatch of classes is reported by an exception, not by false.
    EXPECT_THROW(SettingsEffectMaskBlender().IsEqualTo(Proc::SettingsEffectVibrance()),
                 std::bad_cast);
}

TEST(SettingsEffectMaskBlender, EmptyOnlyWhenEveryEffectIsEmpty)
{
    SettingsEffectMaskBlender package;
    package.foregroundEffects = {Vibrance(0)};
    package.backgroundEffects = {Vibrance(0), nullptr};
    package.mask = OddMask();
    package.blendingStrength = 9;
    // A null entry counts as empty, and neither the changed mask nor the blending strength makes
    // the package non-empty.
    EXPECT_TRUE(package.IsEmpty());
    package.backgroundEffects.push_back(Vibrance(1));
    // One effect with strength 1 in either list is enough; here it is the last of the background
    // list.
    EXPECT_FALSE(package.IsEmpty());
}

TEST(SettingsEffectMaskBlender, SetEffectReplacesTheFirstOfItsClassOrInsertsAtTheFront)
{
    SettingsEffectMaskBlender package;
    const IEffectSettings::ConstPtr sepia = Sepia();
    package.backgroundEffects = {sepia, Vibrance(1), Vibrance(2)};

    // The flag true picks the background list and false the foreground list. The first Vibrance,
    // at index 1, is replaced in place; the second, with strength 2, stays although it is of the
    // same class.
    const IEffectSettings::ConstPtr replacement = Vibrance(5);
    package.SetEffectImpl(replacement, true);
    ASSERT_EQ(package.backgroundEffects.size(), 3u);
    EXPECT_EQ(package.backgroundEffects[1], replacement);
    EXPECT_TRUE(*package.backgroundEffects[2] == *Vibrance(2));

    // No Grayscale is in the list yet, so it goes in at index 0 and the size grows from 3 to 4.
    const IEffectSettings::ConstPtr grayscale = GrayscaleSettings::CreateBase();
    package.SetEffectImpl(grayscale, true);
    ASSERT_EQ(package.backgroundEffects.size(), 4u);
    EXPECT_EQ(package.backgroundEffects[0], grayscale);
    // Edits made with the background flag must not reach the other list.
    EXPECT_TRUE(package.foregroundEffects.empty());

    package.SetEffectImpl(nullptr, true);
    // Setting a null effect is ignored: it neither throws nor inserts an entry.
    EXPECT_EQ(package.backgroundEffects.size(), 4u);
}

TEST(SettingsEffectMaskBlender, EraseRemovesTheFirstOfItsClassOnly)
{
    SettingsEffectMaskBlender package;
    const IEffectSettings::ConstPtr second = Vibrance(2);
    package.foregroundEffects = {nullptr, Vibrance(1), second};
    // The search has to step over the null at index 0. It removes the entry with strength 1, and
    // the second Vibrance moves from index 2 to index 1.
    EXPECT_TRUE(package.EraseEffectImpl(Proc::SettingsEffectVibrance::CLASS_ID, false));
    ASSERT_EQ(package.foregroundEffects.size(), 2u);
    EXPECT_EQ(package.foregroundEffects[1], second);
    // Erasing reports whether something was removed: there is no Sepia in the foreground list, and
    // the background list in the next check is empty.
    EXPECT_FALSE(package.EraseEffectImpl(Proc::SettingsEffectSepia::CLASS_ID, false));
    EXPECT_FALSE(package.EraseEffectImpl(Proc::SettingsEffectVibrance::CLASS_ID, true));
    EXPECT_EQ(package.foregroundEffects.size(), 2u);
}

TEST(SettingsEffectMaskBlender, SetEffectsReplacesTheListAndDropsNulls)
{
    SettingsEffectMaskBlender package = OddPackage();
    package.SetEffectsImpl({Sepia(), nullptr}, false);
    // Of the old two entries nothing is left, and the null passed in is not stored.
    ASSERT_EQ(package.foregroundEffects.size(), 1u);
    EXPECT_NE(package.foregroundEffects[0], nullptr);
    package.SetEffectsImpl(package.backgroundEffects, true);
    // Here the argument is the very list being replaced. Clearing the list before the argument has
    // been read would lose its one entry.
    EXPECT_EQ(package.backgroundEffects.size(), 1u);
}

TEST(SettingsEffectMaskBlender, ACloneSharesEntriesButNotItsLists)
{
    const SettingsEffectMaskBlender source = OddPackage();
    const auto clone = source.Clone();
    auto& copy = dynamic_cast<SettingsEffectMaskBlender&>(*clone);
    // The entries are shared by pointer, which is harmless as long as an effect is changed by
    // replacing its entry and not by editing it.
    EXPECT_EQ(copy.foregroundEffects[0], source.foregroundEffects[0]);
    copy.SetEffectImpl(Vibrance(99), false);
    // Replacing Vibrance in the clone swaps a pointer in the clone's own list, so the source still
    // holds strength 30.
    EXPECT_TRUE(*source.foregroundEffects[0] == *Vibrance(30));
}

TEST(EffectsPackageWithBrushSettings, RoundTripKeepsEveryField)
{
    EffectsPackageWithBrushSettings written(OddPackage());
    DaxenTest::SetOddBase(written);
    const EffectsPackageWithBrushSettings read = ReadBack(written);

    const SettingsEffectMaskBlender& p = read.GetTypedSettings();
    // The entries read back are new objects, so this passes by value and not by pointer. It says
    // nothing about swapFramesIfMask and backgroundIndex, which equality ignores; those are
    // checked separately below.
    EXPECT_TRUE(read == written);
    EXPECT_EQ(p.mask, OddMask());
    EXPECT_TRUE(p.swapFramesIfMask);
    EXPECT_EQ(p.backgroundIndex, 0x80000005u);
    EXPECT_EQ(p.optimization, -3);
    EXPECT_EQ(p.blendingStrength, -40);
    // The fields of the effect settings base travel with the package and are not part of the
    // processing settings.
    DaxenTest::ExpectOddBase(read);
    EXPECT_EQ(read.GetClassId(), "EffectsPackageOneInputWithBrush");
}

TEST(EffectsPackageWithBrushSettings, StoredLayout)
{
    const Core::Property tree = DaxenTest::Write(EffectsPackageWithBrushSettings());
    const std::vector<std::string> keys = {"implName",
                                           "tagEffectSettingsHelper",
                                           "MASK",
                                           "USE_EXTERNAL_MASK",
                                           "OPTIMIZATION",
                                           "BLENDING_STRENGTH",
                                           "SWAP_FRAMES_IF_MASK",
                                           "BACKGROUND_INDEX",
                                           "FOREGROUND_EFFECTS",
                                           "BACKGROUND_EFFECTS"};
    // The order counts as well: the base keys come first, then the package's scalars, then the two
    // lists.
    EXPECT_EQ(DaxenTest::KeysOf(tree), keys);
    // The default index 0xFFFFFFFF is stored as the positive number 4294967295 and not as -1, so
    // it has to be read as a 64-bit value.
    EXPECT_EQ(tree.Find("BACKGROUND_INDEX")->GetInt64(), 4294967295);
    EXPECT_EQ(tree.Find("MASK")->GetClassName(), Proc::SettingsEffectShapeMask::CLASS_ID);
    EXPECT_EQ(tree.Find("MASK")->Find("Background")->GetInt64(), 255);
}

TEST(EffectsPackageWithBrushSettings, MissingKeysKeepScalarsButClearLists)
{
    EffectsPackageWithBrushSettings target(OddPackage());
    // Reading an empty object treats absent keys in two ways: the scalars and the mask keep what
    // the target held, while both lists end up empty.
    DaxenTest::ReadText(target, "{}");
    const SettingsEffectMaskBlender& p = target.GetTypedSettings();
    EXPECT_TRUE(p.foregroundEffects.empty());
    EXPECT_TRUE(p.backgroundEffects.empty());
    EXPECT_EQ(p.mask, OddMask());
    EXPECT_EQ(p.blendingStrength, -40);
    EXPECT_EQ(p.backgroundIndex, 0x80000005u);
}

TEST(EffectsPackageWithBrushSettings, NullEntriesAreNeitherWrittenNorRead)
{
    SettingsEffectMaskBlender package;
    package.foregroundEffects = {nullptr, Sepia(), nullptr};
    // Of the three entries just the Sepia comes back; the nulls do not raise the error that
    // EffectSettings::Serialize gives for them.
    const EffectsPackageWithBrushSettings read = ReadBack(EffectsPackageWithBrushSettings(package));
    ASSERT_EQ(read.GetTypedSettings().foregroundEffects.size(), 1u);
    EXPECT_TRUE(*read.GetTypedSettings().foregroundEffects[0] == *Sepia());

    // An element without its effect object would otherwise become a null entry.
    Core::Property tree = DaxenTest::Write(EffectsPackageWithBrushSettings(OddPackage()));
    // Appends an element with no effect inside. Plain effect lists treat such an element as an
    // error, whereas the package skips it and keeps the one valid background effect.
    tree.Find("BACKGROUND_EFFECTS")->AddChild().MakeObject();
    EffectsPackageWithBrushSettings target;
    DaxenTest::Read(target, tree);
    EXPECT_EQ(target.GetTypedSettings().backgroundEffects.size(), 1u);
}

TEST(EffectsPackageWithBrushSettings, AFailedReadOfANestedListLeavesThePackageAsItWas)
{
    // Both lists are tried because a failure in one leaves the other readable: a reader that
    // stored the good list at once would leave the target half changed.
    for (const char* list : {"FOREGROUND_EFFECTS", "BACKGROUND_EFFECTS"}) {
        SCOPED_TRACE(list);
        Core::Property tree = DaxenTest::Write(EffectsPackageWithBrushSettings(OddPackage()));
        // An unknown class name on the first effect of the list makes its creation fail.
        tree.Find(list)->GetChild(0).Find("keyEffectItem")->SetClassName("nope");
        SettingsEffectMaskBlender held;
        held.foregroundEffects = {Sepia()};
        EffectsPackageWithBrushSettings target(held);
        // The complete stored form is taken before the read, so the comparison after the exception
        // covers every stored field and not just the lists.
        const Core::Property before = DaxenTest::Write(target);
        EXPECT_THROW(DaxenTest::Read(target, tree), DaxenException);
        EXPECT_EQ(DaxenTest::Write(target), before);
        // The tree holds two foreground effects and the target one, so a count of 1 shows that the
        // old list is still in place.
        EXPECT_EQ(target.GetTypedSettings().foregroundEffects.size(), 1u);
        EXPECT_TRUE(target.GetTypedSettings().backgroundEffects.empty());
    }
}

TEST(EffectsPackageWithBrushSettings, RegistryAndEmptiness)
{
    const IEffectSettings::Ptr created =
        IEffectSettings::CreateEffectSettings("EffectsPackageOneInputWithBrush");
    // A null here would make the following dereferences invalid, so the test stops. The cast also
    // shows that the id leads to the package class itself.
    ASSERT_NE(dynamic_cast<EffectsPackageWithBrushSettings*>(created.get()), nullptr);
    EXPECT_TRUE(created->IsEmpty());
    // The object passes on the emptiness of its package, which holds Vibrance effects of strength
    // 30 and -12.
    EXPECT_FALSE(EffectsPackageWithBrushSettings(OddPackage()).IsEmpty());
    EXPECT_EQ(created->GetInputType(), 0);
}

TEST(CacheEffectsPackageWithBrush, StartsEmptyAndReportsItsSettings)
{
    CacheEffectsPackageWithBrush cache;
    // The three frames and madeFrom are unset in a new cache, so a user has to test them before
    // use.
    EXPECT_FALSE(cache.backgroundFrame || cache.foregroundFrame || cache.alphaFrame ||
                 cache.madeFrom);
    cache.settings = OddPackage();
    const ICacheInfo& info = cache;
    // Comparing addresses shows that the interface hands out the member itself, so settings
    // assigned later are visible through it without another step.
    EXPECT_EQ(&info.GetCachedSettings(), &cache.settings);
}

// The initial package of the brush-masked effects-package tools: where it is stored, that it is
// read into a new object, and that it is shared by clones.
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterOneInputEffect.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// Follows the initial package from the setter through the stored tree and back into a tool. The
// package is held by shared pointer, so the tests compare pointers to learn whether an object was
// kept, replaced or shared, and compare contents to learn what was read. A read that finds the key
// puts a new package in place and leaves the held one alone, which is what lets clones share it.
const std::string INITIAL = "keyPainterPackageBrushInitialSettings";

// Only the blending strength varies between callers. The background index of 4 and the single
// foreground effect are fixed values that the tests look for later.
SP<EffectsPackageWithBrushSettings> Package(std::int32_t blendingStrength)
{
    SettingsEffectMaskBlender package;
    package.blendingStrength = blendingStrength;
    package.backgroundIndex = 4;
    package.foregroundEffects = {SepiaSettings::CreateBase()};
    return MakeSP<EffectsPackageWithBrushSettings>(package);
}

} // namespace

TEST(SettingsPainterPackageBrushInitial, StoredBeforeTheDefaultEffectAndReadBack)
{
    SettingsPainterOneInputEffectWand written;
    written.SetInitialSettings(Package(-20));
    // The default effect is needed here because its name key is the expected neighbour; without an
    // effect that key would not be written.
    written.SetDefaultEffect("sepia", SepiaSettings::CreateBase());
    const Core::Property tree = DaxenTest::ThroughText(DaxenTest::Write(written));
    const std::vector<std::string> keys = DaxenTest::KeysOf(tree);
    const auto initial = std::find(keys.begin(), keys.end(), INITIAL);
    ASSERT_NE(initial, keys.end());
    EXPECT_EQ(*(initial + 1), "keyPainterPackageBrushDefaultName");
    EXPECT_EQ(tree.Find(INITIAL)->GetClassName(), "EffectsPackageOneInputWithBrush");

    SettingsPainterOneInputEffectWand read;
    DaxenTest::Read(read, tree);
    ASSERT_TRUE(read.GetInitialSettings());
    // The contents are compared, not the pointers, because the tool read into builds a package of
    // its own.
    EXPECT_TRUE(*read.GetInitialSettings() == *written.GetInitialSettings());
    EXPECT_EQ(read.GetInitialSettings()->GetTypedSettings().backgroundIndex, 4u);
}

TEST(SettingsPainterPackageBrushInitial, ReadingNeverChangesTheSharedObject)
{
    SettingsPainterOneInputEffectBrush tool;
    const SP<EffectsPackageWithBrushSettings> held = Package(7);
    tool.SetInitialSettings(held);

    DaxenTest::ReadText(tool, "{}");
    // An empty record keeps the very same object, not an equal copy of it.
    EXPECT_EQ(tool.GetInitialSettings(), held);

    // Missing scalars start from the held package; the held object itself stays as it was.
    DaxenTest::ReadText(tool, R"({"keyPainterPackageBrushInitialSettings": {"OPTIMIZATION": 2}})");
    // From here the tool has a new package: the strength of 7 came from the held one and the
    // optimization of 2 from the record. The list of effects is not carried over, so it is empty
    // although the held package has one.
    ASSERT_NE(tool.GetInitialSettings(), held);
    const SettingsEffectMaskBlender& read = tool.GetInitialSettings()->GetTypedSettings();
    EXPECT_EQ(read.optimization, 2);
    EXPECT_EQ(read.blendingStrength, 7);
    EXPECT_TRUE(read.foregroundEffects.empty());
    EXPECT_EQ(held->GetTypedSettings().optimization, 0);
    EXPECT_EQ(held->GetTypedSettings().foregroundEffects.size(), 1u);
}

TEST(SettingsPainterPackageBrushInitial, AbsentWhenNoneAndSharedByClones)
{
    SettingsPainterOneInputEffectRectangle tool;
    EXPECT_FALSE(DaxenTest::Write(tool).HasChild(INITIAL));

    tool.SetInitialSettings(Package(1));
    const SP<ISettingsPainter> clone = tool.Clone();
    const auto& copy = dynamic_cast<const SettingsPainterOneInputEffectRectangle&>(*clone);
    // The clone keeps the same pointer, so a change made directly to the package would be seen
    // through both tools.
    EXPECT_EQ(copy.GetInitialSettings(), tool.GetInitialSettings());

    SettingsPainterOneInputEffectRectangle fresh;
    DaxenTest::ReadText(fresh, R"({"keyPainterPackageBrushInitialSettings": {}})");
    ASSERT_TRUE(fresh.GetInitialSettings());
    // With no held package to start from, an empty node still yields a package, filled with
    // default values.
    EXPECT_EQ(fresh.GetInitialSettings()->GetTypedSettings().mask.GetBackground(), 255);
}

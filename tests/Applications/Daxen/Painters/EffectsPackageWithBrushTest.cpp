// The brush-masked package painter built straight from an Initializer over a history the test
// writes: the package cache it shares with the next painter, and the background step a save
// pushes by the effect index of the current step.
#include "Applications/Daxen/Painters/EffectsPackageWithBrush.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/EffectsPackageWithBrushSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterOneInputEffect.h"
#include "tests/Applications/Daxen/Painters/PainterLab.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace DaxenTest {
namespace {

const std::string PACKAGE = "P";

// Foreground sepia, background pixelate, blended through the painted mask.
Daxen::SettingsEffectMaskBlender Package()
{
    Daxen::SettingsEffectMaskBlender package;
    package.foregroundEffects = {
        Daxen::IEffectSettings::CreateEffectSettings(Proc::SettingsEffectSepia::CLASS_ID)};
    package.backgroundEffects = {
        Daxen::IEffectSettings::CreateEffectSettings(Proc::SettingsEffectPixelate::CLASS_ID)};
    package.useExternalMask = true;
    package.blendingStrength = 128;
    return package;
}

Daxen::EffectsSettings Request(const Daxen::SettingsEffectMaskBlender& package)
{
    Daxen::EffectsSettings request;
    request.effects = {MakeSP<Daxen::EffectsPackageWithBrushSettings>(package)};
    request.package.packageName = PACKAGE;
    return request;
}

// What another painter would keep in the engine's cache slot.
class OtherCache : public Daxen::ICacheInfo {
public:
    const Proc::Settings& GetCachedSettings() const override { return settings; }
    Proc::SettingsEffectSepia settings;
};

} // namespace

class EffectsPackageWithBrush : public PainterLab {
protected:
    void SetUp() override
    {
        UsePicture();
        UseBrush(5, 0);
        SP<Daxen::SettingsPainterOneInputEffectBrush> tool =
            Tool<Daxen::SettingsPainterOneInputEffectBrush>();
        tool->SetPackageName(PACKAGE);
        // The tool names itself, so a save never asks the drawer for its tool.
        tool->SetCurrentTool(Daxen::IToolsId::EFFECTS);
        drawer.applyEffect = [this](Daxen::IDaxenDrawer::IDataVideoList&,
                                    Daxen::SettingsCore& step) {
            applied.push_back(step.effects.effects.at(0)->GetClassId());
        };
    }

    // A painter of the brush tool that has painted around (5, 5) and shown the package.
    std::unique_ptr<Daxen::IDaxenPainter> Stroke()
    {
        std::unique_ptr<Daxen::IDaxenPainter> painter(
            Daxen::Painters::DaxenPainterEffectsPackageBrush::Create(Init()));
        Drive(*painter, {{5, 5}});
        painter->PaintEffect(
            Request(Package()), [](SP<Proc::IDataVideo>) {}, false);
        return painter;
    }

    // Written by the package worker while the test waits in PaintEffect.
    std::vector<std::string> applied;
};

TEST_F(EffectsPackageWithBrush, APainterBuiltOverAPackageCacheStartsWithItsFrames)
{
    Stroke();
    EXPECT_EQ(applied.size(), 2u);
    ASSERT_TRUE(std::dynamic_pointer_cast<Daxen::CacheEffectsPackageWithBrush>(cache));

    applied.clear();
    Stroke();
    EXPECT_TRUE(applied.empty()) << "both lists were in the cache";

    // A cache of another kind is replaced by a new package cache.
    cache = std::make_shared<OtherCache>();
    applied.clear();
    Stroke();
    EXPECT_EQ(applied.size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<Daxen::CacheEffectsPackageWithBrush>(cache));
}

// The effect index names the step that holds the package's background; a save pushes that
// background first when the index lies beyond the current step, compared unsigned.
TEST_F(EffectsPackageWithBrush, ASaveCopiesAnUnchangedBackgroundsEffectIndexAndComparesItUnsigned)
{
    struct Case {
        const char* name;
        std::uint32_t effectIndex;
        std::uint32_t steps;
    };
    const Case cases[] = {
        {"an earlier step", 0, 1},
        {"the current step", 1, 1},
        {"no step", Daxen::EffectsSettingsPackage::NO_INDEX, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsePicture();
        cache.reset();
        Daxen::SettingsCore current;
        current.effects.package.packageName = PACKAGE;
        current.effects.package.effectIndex = c.effectIndex;
        current.effects.effects = {MakeSP<Daxen::EffectsPackageWithBrushSettings>(Package())};
        undo->Add(current, drawer.picture, nullptr, Daxen::MaskInfo());
        ASSERT_EQ(undo->GetCurrentIndex(), 1u);

        const std::unique_ptr<Daxen::IDaxenPainter> painter = Stroke();
        painter->Save(false);
        EXPECT_EQ(undo->GetCurrentIndex(), 1u + c.steps);
        EXPECT_EQ(undo->GetSettings(CURRENT).effects.package.effectIndex, c.effectIndex);
        EXPECT_EQ(undo->GetSettings(CURRENT).effects.package.GetCurrentToolID(),
                  Daxen::IToolsId::EFFECTS);
    }
}

} // namespace DaxenTest

// The effect-blender tools' settings: the editing state they hold is copied deeply and stored
// under "keySettingsCore" after the brush keys.
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBlender.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Platform/Quessa/SerializerProperty.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// Runs the two blender tools through the same checks by looping over this table, with a trace of
// the class id so that a failure names its class. One helper fills a new object with state that
// differs from the defaults; the tests then clone it, store and rebuild it, or read incomplete and
// refused records into it. Results are judged mainly by comparing stored trees, which cover the
// opacity and the core settings together. Pointers are compared as well where a tree can't tell a
// shared object from an equal copy.
const char* const g_classIds[] = {"typePaintEffectBlenderWithBrush",
                                  "typePaintEffectBlenderWithErase"};

// The radius is the mark that tells one effect from another, so a test can change it in one copy
// and look for it in the other.
IEffectSettings::Ptr Acid(int radius)
{
    Proc::SettingsEffectAcid settings;
    settings.SetRadius(radius);
    return AcidSettings::Create(settings);
}

// A cast to a reference throws std::bad_cast when the effect has another type, so a wrong type
// fails the test at once.
int RadiusOf(const IEffectSettings& effect)
{
    return dynamic_cast<const AcidSettings&>(effect).GetTypedSettings().GetRadius();
}

// The result refers to the object held by the pointer passed in, so that pointer must outlive its
// use.
SettingsPainterEffectBlenderBase& Blender(const ISettingsPainter::Ptr& settings)
{
    return dynamic_cast<SettingsPainterEffectBlenderBase&>(*settings);
}

// Settings created by class id whose core settings hold two effects and both optional parts.
ISettingsPainter::Ptr Changed(const std::string& classId)
{
    const ISettingsPainter::Ptr settings = ISettingsPainter::CreatePainterSettings(classId);
    SettingsCore& core = Blender(settings).CoreSettings();
    // The radii differ so that a swapped or repeated effect shows; the clone test relies on 6
    // being at index 0.
    core.effects.effects = {Acid(6), Acid(9)};
    core.effects.package.presetName = "preset";
    core.passThrough.resolution = 240.0;
    core.generalFrame.fileName = ioPath("frame");
    // Both optional parts are null in a new object, so each has to be created before it can hold a
    // value.
    core.background = MakeSP<BackgroundSettings>();
    core.background->color = Proc::Color(5, 6, 7, 8);
    core.customFrame = MakeSP<CustomFrameSettings>(PIX_FMT_RGBA, Conf::FrameInfo(10, 20),
                                                   Proc::Color(1, 1, 1, 1), "canvas", "c");
    // Opacity lies outside the core settings; 40 against the default 100 shows whether the brush
    // layer travels too.
    Blender(settings).SetOpacity(40);
    return settings;
}

TEST(SettingsPainterEffectBlender, ADefaultObjectHoldsADefaultState)
{
    for (const char* classId : g_classIds) {
        SCOPED_TRACE(classId);
        const ISettingsPainter::Ptr settings = ISettingsPainter::CreatePainterSettings(classId);
        const SettingsCore& core = Blender(settings).GetCoreSettings();
        EXPECT_TRUE(core.effects.effects.empty());
        EXPECT_FALSE(core.background);
        EXPECT_FALSE(core.customFrame);
        EXPECT_EQ(Blender(settings).GetOpacity(), 100);
        // The count is taken with both optional parts null, so writing an empty node for either of
        // them would raise it above 3.
        EXPECT_EQ(DaxenTest::Write(*settings).Find("keySettingsCore")->GetChildCount(), 3u);
    }
}

TEST(SettingsPainterEffectBlender, ACloneHoldsADeepCopyOfTheState)
{
    for (const char* classId : g_classIds) {
        SCOPED_TRACE(classId);
        const ISettingsPainter::Ptr source = Changed(classId);
        const ISettingsPainter::Ptr clone = source->Clone();
        const SettingsCore& sourceCore = Blender(source).GetCoreSettings();
        SettingsCore& cloneCore = Blender(clone).CoreSettings();
        // Equal trees show equal content only. The two pointer checks that follow show that the
        // clone has its own effect and background.
        EXPECT_EQ(DaxenTest::Write(*clone), DaxenTest::Write(*source));
        EXPECT_NE(cloneCore.effects.effects[0], sourceCore.effects.effects[0]);
        EXPECT_NE(cloneCore.background, sourceCore.background);

        // The change goes in through the clone and is looked for in the source: the clone's radius
        // becomes 1 while the source must still give 6.
        dynamic_cast<AcidSettings&>(*cloneCore.effects.effects[0]).GetTypedSettings().SetRadius(1);
        cloneCore.background->color = Proc::Color::Transparent();
        EXPECT_EQ(RadiusOf(*sourceCore.effects.effects[0]), 6);
        EXPECT_EQ(sourceCore.background->color, Proc::Color(5, 6, 7, 8));
    }
}

TEST(SettingsPainterEffectBlender, TheStateRoundTripsThroughTheSessionText)
{
    for (const char* classId : g_classIds) {
        SCOPED_TRACE(classId);
        const ISettingsPainter::Ptr written = Changed(classId);
        Core::Property parent;
        Quessa::SerializerProperty::Create(parent)->WriteObject("Painter", *written);
        const Core::Property stored = DaxenTest::ThroughText(parent);
        const Core::Property& node = *stored.Find("Painter");
        const ISettingsPainter::Ptr read =
            ISettingsPainter::CreatePainterSettings(node.GetClassName());
        DaxenTest::Read(*read, node);

        EXPECT_EQ(read->GetClassId(), classId);
        EXPECT_EQ(DaxenTest::Write(*read), DaxenTest::Write(*written));
        const SettingsCore& core = Blender(read).GetCoreSettings();
        // A value left out by the writer would be missing from both trees and go unnoticed there,
        // so the effects are also compared in memory.
        EXPECT_TRUE(core.effects == Blender(written).GetCoreSettings().effects);
        ASSERT_TRUE(core.customFrame);
        EXPECT_EQ(core.customFrame->settingsName, "canvas");
        EXPECT_EQ(Blender(read).GetOpacity(), 40);
    }
}

TEST(SettingsPainterEffectBlender, AbsentAndRefusedStates)
{
    for (const char* classId : g_classIds) {
        SCOPED_TRACE(classId);
        const ISettingsPainter::Ptr settings = Changed(classId);
        const Core::Property before = DaxenTest::Write(*settings);

        // Without the key the state stays as it was.
        DaxenTest::ReadText(*settings, R"({"keySettingsPainterBrushOpacity": 40})");
        // The record repeats the opacity of 40 that the object already has, so any difference here
        // could only come from the absent state key.
        EXPECT_EQ(DaxenTest::Write(*settings), before);

        // A refused value inside the state leaves the brush keys read before it unapplied.
        EXPECT_ANY_THROW(DaxenTest::ReadText(*settings, R"({"keySettingsPainterBrushOpacity": 1,
            "keySettingsCore": {"tagCustomFrameSettings": {"keyCustomFrameWidth": -5}}})"));
        // Had the opacity been applied before the width of -5 was refused, the tree would now hold
        // 1 instead of 40.
        EXPECT_EQ(DaxenTest::Write(*settings), before);
    }
}

} // namespace

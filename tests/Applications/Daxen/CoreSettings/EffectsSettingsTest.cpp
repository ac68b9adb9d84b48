// Effect lists: reset rules, equality, deep copies and the stored form of the list and its
// package description.
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/EffectsPackageWithBrushSettings.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

using Keys = std::vector<std::string>;

// Tests a list of effects together with its package description: when it counts as a reset, what
// equality looks at, how copies hold their effects and what storage keeps. ListOf builds a list
// with a chosen package name and tool, and Changed moves the remaining fields as well. Equality
// skips part of the package, so ExpectSamePackage covers those fields. ExpectClones compares
// pointers for identity and the effects behind them for value.
IEffectSettings::Ptr Acid(int radius)
{
    Proc::SettingsEffectAcid settings;
    settings.SetRadius(radius);
    return AcidSettings::Create(settings);
}

IEffectSettings::Ptr Empty()
{
    return EmptySettings::CreateBase();
}

// Wraps the given foreground effects in a package effect; with none given, the reset rules treat
// the result like the empty effect.
IEffectSettings::Ptr MaskBlender(const IEffectSettings::ConstList& foreground)
{
    SettingsEffectMaskBlender blender;
    blender.foregroundEffects = foreground;
    return EffectsPackageWithBrushSettings::Create(blender);
}

// The tool defaults to NONE because setting one changes the outcome of IsResetAll.
EffectsSettings ListOf(const IEffectSettings::List& effects, const std::string& packageName = "",
                       IToolsId::Value tool = IToolsId::NONE)
{
    EffectsSettings list;
    list.effects = effects;
    list.package.packageName = packageName;
    list.package.SetCurrentTool(tool);
    return list;
}

// A list whose every field, stored or not, is off its default.
EffectsSettings Changed()
{
    EffectsSettings list = ListOf({Acid(7), Empty()}, "package", IToolsId::TILTSHIFT_BIGAIM);
    list.package.packageIndex = 3;
    list.package.presetName = "preset";
    list.package.drawingTool = "tool";
    list.package.effectIndex = 4;
    list.package.blendSource = -5;
    list.statistic = StatisticSettings("EVENT", {{"KEY", "VALUE"}});
    // A new list has this flag set to true, which lets the round-trip test show that false is not
    // stored.
    list.synchronous = false;
    return list;
}

// Compares field by field because list equality leaves out the drawing tool, effect index, blend
// source and tool. A failure then also names the field that differs.
void ExpectSamePackage(const EffectsSettingsPackage& a, const EffectsSettingsPackage& b)
{
    EXPECT_EQ(a.packageName, b.packageName);
    EXPECT_EQ(a.packageIndex, b.packageIndex);
    EXPECT_EQ(a.presetName, b.presetName);
    EXPECT_EQ(a.drawingTool, b.drawingTool);
    EXPECT_EQ(a.effectIndex, b.effectIndex);
    EXPECT_EQ(a.blendSource, b.blendSource);
    EXPECT_EQ(a.GetCurrentToolID(), b.GetCurrentToolID());
    EXPECT_EQ(a.GetPreserveToolIdOnUndo(), b.GetPreserveToolIdOnUndo());
}

// Distinct objects, equal one by one.
void ExpectClones(const IEffectSettings::List& copy, const IEffectSettings::List& source)
{
    // Guards the indexing below. A failed ASSERT leaves this helper only, and the calling test
    // goes on.
    ASSERT_EQ(copy.size(), source.size());
    for (std::size_t i = 0; i < copy.size(); ++i) {
        EXPECT_NE(copy[i], source[i]);
        EXPECT_TRUE(*copy[i] == *source[i]);
    }
}

TEST(EffectsSettingsReset, Rules)
{
    const std::string& reset = IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_RESET;
    struct Case {
        const char* name;
        EffectsSettings list;
        bool isReset;
        bool isResetAll;
    };
    // A list is a reset when it holds exactly one empty effect, or when its package has the reset
    // name, whatever effects it holds. A mask blender without foreground effects counts as empty
    // too. Two entries are no reset, even if both are empty. IsResetAll additionally needs the
    // tool to be NONE, so the rows with ADJUST and CROP give true and false.
    const Case cases[] = {
        {"default list", EffectsSettings(), false, false},
        {"one empty effect", ListOf({Empty()}), true, true},
        {"one empty effect with a tool", ListOf({Empty()}, "", IToolsId::ADJUST), true, false},
        {"the empty effect twice", ListOf({Empty(), Empty()}), false, false},
        {"one other effect", ListOf({Acid(3)}), false, false},
        {"reset package with effects", ListOf({Acid(3), Acid(4)}, reset), true, true},
        {"reset package with a tool", ListOf({Acid(3)}, reset, IToolsId::CROP), true, false},
        {"mask blender without effects", ListOf({MaskBlender({})}), true, true},
        {"mask blender with an effect", ListOf({MaskBlender({Acid(3)})}), false, false},
        {"empty mask blender and more", ListOf({MaskBlender({}), Empty()}), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.list.IsReset(), c.isReset);
        EXPECT_EQ(c.list.IsResetAll(), c.isResetAll);
    }
}

TEST(EffectsSettingsEquality, ComparesNamesIndexAndEffectsOnly)
{
    struct Case {
        const char* name;
        std::function<void(EffectsSettings&)> change;
        bool equal;
    };
    // Each row makes one change to a copy of Changed, with a value that differs from the one held
    // there, such as 9 against a package index of 3. The rows expecting true list what equality
    // ignores; the others list what it must notice.
    const Case cases[] = {
        {"drawing tool", [](EffectsSettings& l) { l.package.drawingTool = "other"; }, true},
        {"blend source", [](EffectsSettings& l) { l.package.blendSource = 9; }, true},
        {"effect index", [](EffectsSettings& l) { l.package.effectIndex = 9; }, true},
        {"tool", [](EffectsSettings& l) { l.package.SetCurrentTool(IToolsId::CROP); }, true},
        {"statistics", [](EffectsSettings& l) { l.statistic.AddSetting("X", true); }, true},
        {"synchronous", [](EffectsSettings& l) { l.synchronous = true; }, true},
        {"implementation name",
         [](EffectsSettings& l) {
             // The name setter belongs to the concrete base class, not the interface, hence the
             // cast. The copy owns its own effect, so the source keeps its old name.
             dynamic_cast<EffectSettings&>(*l.effects[0]).SetImplName("fast");
         },
         true},
        {"package name", [](EffectsSettings& l) { l.package.packageName = "other"; }, false},
        {"preset name", [](EffectsSettings& l) { l.package.presetName = "other"; }, false},
        {"package index", [](EffectsSettings& l) { l.package.packageIndex = 9; }, false},
        {"effect parameter", [](EffectsSettings& l) { l.effects[0] = Acid(8); }, false},
        {"swapped effects", [](EffectsSettings& l) { std::swap(l.effects[0], l.effects[1]); },
         false},
        {"one effect more", [](EffectsSettings& l) { l.effects.push_back(Acid(7)); }, false},
        {"one effect less", [](EffectsSettings& l) { l.effects.pop_back(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EffectsSettings source = Changed();
        EffectsSettings other = source;
        // Confirms that the unchanged copy is equal, so a difference found below comes from the
        // change alone.
        ASSERT_TRUE(other == source);
        c.change(other);
        // Both directions are tested because equality has to be symmetric.
        EXPECT_EQ(other == source, c.equal);
        EXPECT_EQ(source == other, c.equal);
    }
}

TEST(EffectsSettingsCopy, CopyAndAssignmentCloneEveryEffectAndCopyTheRest)
{
    const EffectsSettings source = Changed();
    // The target starts with an effect of its own, so the assignment has to replace content and
    // not just fill an empty list.
    EffectsSettings assigned = ListOf({Acid(1)});
    assigned = source;
    const EffectsSettings copied(source);
    // The cast gives both pointers the same const type, without which the type of the braced list
    // could not be deduced.
    for (const EffectsSettings* copy : {&copied, static_cast<const EffectsSettings*>(&assigned)}) {
        ExpectClones(copy->effects, source.effects);
        ExpectSamePackage(copy->package, source.package);
        EXPECT_EQ(copy->statistic.name, "EVENT");
        EXPECT_EQ(copy->statistic.params, source.statistic.params);
        EXPECT_FALSE(copy->synchronous);
        // The copies are local objects that no counted pointer holds, so their own count must be
        // zero.
        EXPECT_EQ(copy->GetRefCount(), 0);
    }

    // Changing the copy's effect leaves the source's alone.
    dynamic_cast<AcidSettings&>(*assigned.effects[0]).GetTypedSettings().SetRadius(99);
    EXPECT_TRUE(*source.effects[0] == *Acid(7));
}

TEST(EffectsSettingsCopy, EffectsConstSharesAndSetEffectsConstClones)
{
    EffectsSettings list = ListOf({Acid(2), Empty()});
    const IEffectSettings::ConstList shared = list.EffectsConst();
    ASSERT_EQ(shared.size(), 2u);
    // The const view holds pointers to the list's own effects; the addresses match, so nothing was
    // cloned.
    EXPECT_EQ(shared[0], list.effects[0]);
    EXPECT_EQ(shared[1], list.effects[1]);

    EffectsSettings other;
    // Setting from that view makes new effects, which keeps the two lists from sharing objects.
    other.SetEffectsConst(shared);
    ExpectClones(other.effects, list.effects);
}

TEST(EffectsSettingsCopy, ANullEntryNeverReachesTheList)
{
    // A null effect passed to the constructor gives an empty list, not a list with a null entry.
    EXPECT_TRUE(EffectsSettings(IEffectSettings::ConstPtr()).effects.empty());

    EffectsSettings list = ListOf({Acid(2)});
    const IEffectSettings::Ptr kept = list.effects[0];
    // The null follows a valid effect, so the input must be checked or built completely before the
    // list is replaced. Afterwards the old effect is still there at the same address.
    EXPECT_THROW(list.SetEffectsConst({Acid(3), nullptr}), DaxenException);
    ASSERT_EQ(list.effects.size(), 1u);
    EXPECT_EQ(list.effects[0], kept);
}

TEST(EffectsSettingsStoredForm, DefaultListAndPackage)
{
    const Core::Property tree = DaxenTest::Write(EffectsSettings());
    EXPECT_EQ(DaxenTest::KeysOf(tree), (Keys{"tagEffectSettingsPackage", "keyEffectsCollection"}));
    EXPECT_EQ(tree.Find("keyEffectsCollection")->GetChildCount(), 0u);

    const Core::Property& package = *tree.Find("tagEffectSettingsPackage");
    // "PreserveToolId" is not among the keys that a default package writes.
    EXPECT_EQ(DaxenTest::KeysOf(package),
              (Keys{"keyEffectSettingsPackageName", "keyEffectSettingsPackageIndex",
                    "keyEffectSettingsPackagePresetName", "keyEffectSettingsPackageDrawingTool",
                    "keyEffectSettingsEffectIndex", "keyEffectSettingsBlendSource", "ToolName"}));
    // The three fields are moved off their defaults first, so the values checked below must come
    // from the stored text.
    EffectsSettingsPackage indices;
    indices.packageIndex = 0;
    indices.effectIndex = 0;
    indices.blendSource = 1;
    DaxenTest::Read(indices, DaxenTest::ThroughText(package));
    // The default index is the largest unsigned 32-bit number, which must pass through the text
    // without becoming -1 or being refused as too large.
    EXPECT_EQ(indices.packageIndex, 4294967295u);
    EXPECT_EQ(indices.effectIndex, 4294967295u);
    EXPECT_EQ(indices.blendSource, 0);
}

TEST(EffectsSettingsStoredForm, RoundTripsThroughTheSessionText)
{
    const EffectsSettings written = Changed();
    EffectsSettings read;
    // A name the written list does not have, so the check below can tell kept statistics from
    // restored ones.
    read.statistic = StatisticSettings("KEPT", {});
    DaxenTest::Read(read, DaxenTest::ThroughText(DaxenTest::Write(written)));

    // Equality alone would miss the effect index, blend source and tool, so the package and the
    // effects are checked again in detail.
    EXPECT_TRUE(read == written);
    ExpectSamePackage(read.package, written.package);
    ExpectClones(read.effects, written.effects);
    // Neither the statistics data nor the flag is stored.
    EXPECT_EQ(read.statistic.name, "KEPT");
    EXPECT_TRUE(read.synchronous);
}

TEST(EffectsSettingsStoredForm, AbsentKeys)
{
    EffectsSettings list = Changed();
    // The array's absence empties the list; the package keeps what is not in the node.
    DaxenTest::ReadText(list,
                        R"({"tagEffectSettingsPackage": {"keyEffectSettingsBlendSource": 2}})");
    EXPECT_TRUE(list.effects.empty());
    // This is the one key in the package node; the name and index it lacks keep the values from
    // Changed.
    EXPECT_EQ(list.package.blendSource, 2);
    EXPECT_EQ(list.package.packageName, "package");
    EXPECT_EQ(list.package.packageIndex, 3u);
    // A package node without "ToolName" has no tool; "PreserveToolId" keeps its value.
    EXPECT_EQ(list.package.GetCurrentToolID(), IToolsId::NONE);
    EXPECT_FALSE(list.package.GetPreserveToolIdOnUndo());

    // Here the package node itself is absent, so the whole package stays, tool included. In the
    // record above the node was present without "ToolName", and that cleared the tool.
    EffectsSettings untouched = Changed();
    DaxenTest::ReadText(untouched, R"({"keyEffectsCollection": []})");
    EXPECT_TRUE(untouched.effects.empty());
    EXPECT_EQ(untouched.package.GetCurrentToolID(), IToolsId::TILTSHIFT_BIGAIM);
}

TEST(EffectsSettingsStoredForm, AFailedReadLeavesTheListAsItWas)
{
    // The first record has a valid package name before an unknown effect class, so the name "x"
    // must not stick. The others hold numbers just outside their range: -1 and 2^32 for unsigned
    // indices, and 2147483648 for a signed blend source. They also lack the effect array, which in
    // a successful read would empty the list.
    const char* const records[] = {
        R"({"tagEffectSettingsPackage": {"keyEffectSettingsPackageName": "x"},
            "keyEffectsCollection": [{"keyEffectItem": {"@class": "noSuchEffect"}}]})",
        R"({"tagEffectSettingsPackage": {"keyEffectSettingsPackageIndex": -1}})",
        R"({"tagEffectSettingsPackage": {"keyEffectSettingsEffectIndex": 4294967296}})",
        R"({"tagEffectSettingsPackage": {"keyEffectSettingsBlendSource": 2147483648}})",
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        EffectsSettings list = Changed();
        // The stored trees are compared because equality would overlook a changed effect index or
        // blend source.
        const Core::Property before = DaxenTest::Write(list);
        // Holding the pointer shows that the original effect stayed in place and was not swapped
        // for an equal clone.
        const IEffectSettings::Ptr first = list.effects[0];
        EXPECT_ANY_THROW(DaxenTest::ReadText(list, record));
        EXPECT_EQ(DaxenTest::Write(list), before);
        EXPECT_EQ(list.effects[0], first);
    }
}

} // namespace

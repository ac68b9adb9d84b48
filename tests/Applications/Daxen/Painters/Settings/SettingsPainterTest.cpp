// Painter settings: stored forms, round trips, clones and refused reads over every registered
// class, and the defaults and odd keys of single classes.
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterClone.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBlender.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBrush.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackage.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackageBlendSource.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterFace.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterOneInputEffect.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelRemoveBackground.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmoothRemoveBackground.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using Initializer = Blender::IBlender::Initializer;

namespace {

using Keys = std::vector<std::string>;

// Checks painter settings through a table that pairs class ids with their expected stored keys.
// For each class an object is created, moved away from its defaults, then written, rebuilt from
// text, cloned or read into. Two views are compared afterwards: the stored tree, and a printed
// text of the fields that storing leaves out, so together they show what a step changed. Later
// tests pin down defaults and single fields. The key lists below are built from one another and
// are initialised in the order they stand, so a list must stay below the ones it uses.
Keys Join(Keys first, const Keys& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The keys of SettingsPainter with a tool whose flag is false, so "PreserveToolId" is written.
const Keys PAINTER = {"keySettingsPainterDrawingTool", "keySettingsCoreMode", "ToolName",
                      "PreserveToolId"};
const Keys OPACITY = {"keySettingsPainterBrushOpacity"};
// The order inside a list is part of what is checked: opacity comes before the colour and the
// eraser flag.
const Keys SMOOTH = Join(OPACITY, {"keyPainterSelSmoothColor", "keyPainterSelSmoothIsEraser"});
const Keys PACKAGE = {"keyPainterSettingsPackageName", "keyPainterSettingsPackagePresetName",
                      "keyPainterSettingsPackageRestoreAlpha",
                      "keyPainterSettingsPackageInvertFrames"};
// These two keys are written only when both a name and an effect are set, so the lists hold for
// changed objects, not for new ones.
const Keys DEFAULT_EFFECT = {"keyPainterPackageBrushDefaultName",
                             "keyPainterPackageBrushDefaultSetting"};
// The join gives 4 package keys, 2 for the default effect and 3 smooth keys. With the 4 in PAINTER
// such a tool stores 13 keys, and the rectangle 14.
const Keys WITH_SELECTION = Join(Join(PACKAGE, DEFAULT_EFFECT), SMOOTH);
const Keys BLEND_SOURCE =
    Join(PACKAGE, {"keyPainterSettingsBlendSourceMaskMode", "keyPainterSettingsBlendSourceValue"});

// The keys leave out those in PAINTER; the test that uses them puts PAINTER in front.
struct StoredCase {
    const char* classId;
    Keys keys;
};

// Every registered class with its stored keys in order, the PAINTER keys first.
const StoredCase g_stored[] = {
    {"typePaintSelBrush", {}},
    {"typePaintSelEraser", {}},
    {"typePaintSelLasso", {}},
    {"typePaintSelPolygon", {}},
    {"typePaintSelWand", SMOOTH},
    {"typePaintPaintClone", Join(OPACITY, {"cloneOffsetX", "cloneOffsetY"})},
    {"typePaintEffectBrush",
     {"keyPainterEffectBrushPackageName", "keyPainterEffectBrushPackagePresetName",
      "keyPainterEffectBrushPackageIndex", "keyPainterEffectBrushSingleEffect"}},
    {"typePaintEffectsPackage", PACKAGE},
    {"typePaintEffectsPackageTwoInput", PACKAGE},
    {"typePaintEffectsPackageBlendSource", BLEND_SOURCE},
    {"typePaintSelBrushForeground", {"removeBackgroundSmoothBoundary"}},
    {"typePaintSelBrushBackground", {"removeBackgroundSmoothBoundary"}},
    {"typePaintSelBrushRefine", {"removeBackgroundSmoothBoundary"}},
    {"typePaintSelEraserBackground", {"removeBackgroundSmoothBoundary"}},
    {"typePaintEffectsPackageBrush", WITH_SELECTION},
    {"typePaintEffectsPackageEraser", WITH_SELECTION},
    {"typePaintEffectsPackageLasso", WITH_SELECTION},
    {"typePaintEffectsPackagePolygon", WITH_SELECTION},
    {"typePaintEffectsPackageRectangle", Join(WITH_SELECTION, {"Radius"})},
    {"typePaintEffectsPackageStub", WITH_SELECTION},
    {"typePaintEffectsPackageWand", WITH_SELECTION},
    {"typePaintEffectBlenderWithBrush", Join(OPACITY, {"keySettingsCore"})},
    {"typePaintEffectBlenderWithErase", Join(OPACITY, {"keySettingsCore"})},
    {"typePaintEdgeRemove", BLEND_SOURCE},
    {"typePaintColorBrush", SMOOTH},
    {"typePaintFace",
     Join(PACKAGE, {"keyPainterFaceSettingsCurrentIndex", "keyPainterFaceSettingsFaces"})},
    {"typePaintSelSmoothRemoveBackgroundSelect", SMOOTH},
    {"typePaintSelSmoothRemoveBackgroundErase", SMOOTH},
};

// Gives changed objects a blender unlike the one they are created with. Unstored prints its mask
// type, colour, range maximum and honest alpha.
const Initializer g_otherBlender =
    Initializer(Initializer::MASK_TYPE_PALETTE, Proc::Color(9, 8, 7, 6), true).SetRangeMax(100);

// Gives null when the object lacks the layer, so callers can try one layer after another on an
// object of unknown class.
template <class T>
T* As(ISettingsPainter& settings)
{
    return dynamic_cast<T*>(&settings);
}

// Moves every field of every layer the object has away from its default, stored or not.
void SetEveryField(ISettingsPainter& settings)
{
    // This read comes first, while the other fields are still untouched, so whatever it does about
    // absent keys can't undo a value set below.
    DaxenTest::ReadText(settings, R"({"keySettingsCoreMode": "core mode"})");
    settings.SetDrawingToolName("drawing tool");
    // PAINTER depends on this choice of tool: one whose flag is true would leave "PreserveToolId"
    // out, and the expected key lists would no longer match.
    settings.SetCurrentTool(IToolsId::TILTSHIFT_BIGAIM);
    settings.SetStatisticSettings(StatisticSettings("EVENT", {{"KEY", "VALUE"}}));
    // The branches don't exclude one another. An object passes through each one whose layer it
    // has, so a rectangle tool gets a smooth colour, a default effect and a radius.
    if (auto* layer = As<SettingsPainterSelBrushNonIndexed>(settings))
        layer->SetOpacity(-7);
    if (auto* layer = As<SettingsPainterSelSmooth>(settings)) {
        layer->SetColor(Proc::Color(200, 2, 3, 4));
        // The flag is flipped, not set to true, because the package eraser starts with true and
        // would otherwise stay at its default.
        layer->SetIsEraser(!layer->GetIsEraser());
        layer->SetBlenderInitializer(g_otherBlender);
    }
    if (auto* layer = As<SettingsPainterSelWand>(settings)) {
        layer->SetFillMode(2);
        layer->SetHoleSize(5);
        layer->SetTolerance(50);
        // All four arguments differ from the wand's defaults: 1, 3, 1, 4 here against 0, 1, 0, 2
        // there.
        layer->SetMorphology(
            Proc::SettingsEffectMorphology(Proc::SettingsEffectMorphology::Operation(1), 3,
                                           Proc::SettingsEffectMorphology::Kernel(1), 4));
    }
    if (auto* layer = As<SettingsPainterSelCommonRemoveBackground>(settings))
        layer->SetSmoothBoundary(-3);
    if (auto* layer = As<SettingsPainterClone>(settings)) {
        layer->SetOffsetX(-15);
        layer->SetOffsetY(30);
    }
    if (auto* layer = As<SettingsPainterEffectBrush>(settings)) {
        layer->SetPackageName("brush package");
        layer->SetPresetName("brush preset");
        // The index is above 2147483647, the largest signed 32-bit number, so a trip through a
        // signed field of that size would spoil it.
        layer->SetPackageIndex(4000000000u);
        layer->SetApplyLocal(true);
        layer->SetSingleEffect(true);
    }
    if (auto* layer = As<SettingsPainterEffectsPackage>(settings)) {
        layer->SetPackageName("package");
        layer->SetPresetName("preset");
        layer->SetRestoreAlpha(true);
        layer->SetInvertFrames(true);
        layer->SetRestart(true);
        layer->SetProcessingArea(Proc::CropInfo(1, 2, 3, 4));
    }
    if (auto* layer = As<SettingsPainterEffectsPackageBlendSource>(settings)) {
        // Mode 2 is the one accepted value that is no default: blend source starts at 0, edge
        // remove at 1, and both -1 and 3 are refused.
        layer->SetMaskMode(2);
        layer->SetBlendValue(-9);
    }
    // Both the name and the effect must be given, since a half-set default effect is not stored.
    if (auto* layer = As<SettingsPainterEffectsPackageWithBrush>(settings))
        layer->SetDefaultEffect(
            "acid", IEffectSettings::CreateEffectSettings(Proc::SettingsEffectAcid::CLASS_ID));
    if (auto* layer = As<SettingsPainterOneInputEffectRectangle>(settings))
        layer->SetRadius(35);
    // Two faces are set before the index, so that index 1 differs from the default 0 and points at
    // an existing face.
    if (auto* layer = As<SettingsPainterFace>(settings)) {
        layer->SetFaces(
            {Proc::Face(Proc::Outline({{1, 2}, {3, 4}}), {}, {}, {}, {}), Proc::Face()});
        layer->SetCurrentIndex(1);
        layer->SetOtherFacesEffect(
            IEffectSettings::CreateEffectSettings(Proc::SettingsEffectAcid::CLASS_ID));
    }
}

// The fields that no stored form holds, printed, so copies and reads can be compared.
std::string Unstored(const ISettingsPainter& settings)
{
    std::ostringstream text;
    const StatisticSettings& statistics = settings.GetStatisticSettings();
    text << statistics.name << statistics.params.size();
    // A tool without blender settings gives null here and adds nothing to the text.
    if (const auto* setter = settings.GetBlenderSettingsSetter()) {
        const Initializer& blender = setter->GetBlenderInitializer();
        // The cast makes the range maximum print as a number even if its type is a single byte,
        // which a stream would print as a character.
        text << " blender " << blender.GetMaskType() << blender.GetColor()
             << int(blender.GetRangeMax()) << blender.GetHonestAlpha();
    }
    if (const auto* wand = dynamic_cast<const SettingsPainterSelWand*>(&settings))
        text << " wand " << wand->GetFillMode() << wand->GetHoleSize() << wand->GetTolerance()
             << wand->GetMorphology().GetSize() << wand->GetMorphology().GetIterations()
             << static_cast<int>(wand->GetMorphology().GetOperation());
    if (const auto* brush = dynamic_cast<const SettingsPainterEffectBrush*>(&settings))
        text << " applyLocal " << brush->GetApplyLocal();
    if (const auto* package = dynamic_cast<const SettingsPainterEffectsPackage*>(&settings))
        text << " package " << package->GetRestart() << package->GetProcessingArea();
    // The address is printed, not the content, so a clone gives the same text as its source only
    // when both hold the same effect object.
    if (const auto* face = dynamic_cast<const SettingsPainterFace*>(&settings))
        text << " other " << face->GetOtherFacesEffect().get();
    return text.str();
}

// Each call builds a new object, which also serves as the untouched baseline for comparisons.
ISettingsPainter::Ptr Create(const std::string& classId)
{
    return ISettingsPainter::CreatePainterSettings(classId);
}

// The base of most comparisons: an object in which a field that is lost, reset or wrongly copied
// can be told from its default.
ISettingsPainter::Ptr Changed(const std::string& classId)
{
    const ISettingsPainter::Ptr settings = Create(classId);
    SetEveryField(*settings);
    return settings;
}

// Stores the settings as a mask record does (under their class id), through the text form,
// and rebuilds them from the class id recorded there.
ISettingsPainter::Ptr StoreAndRebuild(const ISettingsPainter& settings)
{
    Core::Property parent;
    Quessa::SerializerProperty::Create(parent)->WriteObject("Painter", settings);
    const Core::Property stored = DaxenTest::ThroughText(parent);
    // The node is a reference into the stored tree, so that tree has to stay alive until the read
    // below is done.
    const Core::Property& node = *stored.Find("Painter");
    const ISettingsPainter::Ptr rebuilt = Create(node.GetClassName());
    DaxenTest::Read(*rebuilt, node);
    return rebuilt;
}

} // namespace

TEST(PainterSettingsStoredForm, KeysFollowTheClassChainNearestTheBaseFirst)
{
    for (const StoredCase& c : g_stored) {
        SCOPED_TRACE(c.classId);
        // Comparing whole lists catches a missing key, an extra one and a wrong order alike. A
        // changed object is needed because "PreserveToolId" and the default effect are absent from
        // a new one. The initial package is left unset, so its key is in no list.
        const Keys keys = DaxenTest::KeysOf(DaxenTest::Write(*Changed(c.classId)));
        EXPECT_EQ(keys, Join(PAINTER, c.keys));
    }
}

TEST(PainterSettingsStoredForm, EveryClassRoundTripsItsStoredFieldsThroughText)
{
    for (const StoredCase& c : g_stored) {
        SCOPED_TRACE(c.classId);
        const ISettingsPainter::Ptr written = Changed(c.classId);
        const Core::Property tree = DaxenTest::Write(*written);
        // Guards the checks below: if the changed object were stored just like a new one, a read
        // that did nothing would pass as a round trip.
        ASSERT_NE(tree, DaxenTest::Write(*Create(c.classId)));

        const ISettingsPainter::Ptr rebuilt = StoreAndRebuild(*written);
        EXPECT_EQ(rebuilt->GetClassId(), c.classId);
        EXPECT_EQ(DaxenTest::Write(*rebuilt), tree);
        // The rebuilt object starts from its own defaults, so this tool and the false flag can
        // only have come from the record.
        EXPECT_EQ(rebuilt->GetCurrentToolID(), IToolsId::TILTSHIFT_BIGAIM);
        EXPECT_FALSE(rebuilt->GetPreserveToolIdOnUndo());
        // Nothing unstored travels: the rebuilt object keeps a fresh object's values.
        EXPECT_EQ(Unstored(*rebuilt), Unstored(*Create(c.classId)));
    }
}

TEST(PainterSettingsStoredForm, ReadingKeepsTheUnstoredFieldsOfTheObjectReadInto)
{
    for (const StoredCase& c : g_stored) {
        SCOPED_TRACE(c.classId);
        const ISettingsPainter::Ptr target = Changed(c.classId);
        const std::string unstored = Unstored(*target);
        // A new object's record is read over a changed one, the reverse of the round trip: stored
        // fields must fall back to defaults while the unstored text stays the same.
        DaxenTest::Read(*target, DaxenTest::Write(*Create(c.classId)));
        EXPECT_EQ(Unstored(*target), unstored);
        // A default record holds neither "PreserveToolId" nor a default effect, so those two
        // keep their values.
        EXPECT_FALSE(target->GetPreserveToolIdOnUndo());
        // The two values that the record could not reset are put back by hand. The trees can then
        // be compared whole, which shows that all other stored fields were overwritten.
        target->SetPreserveToolIdOnUndo(true);
        if (auto* withBrush = As<SettingsPainterEffectsPackageWithBrush>(*target)) {
            EXPECT_EQ(withBrush->GetDefaultEffectName(), "acid");
            // An empty name with no effect brings back the state in which neither key is written.
            withBrush->SetDefaultEffect("", nullptr);
        }
        EXPECT_EQ(DaxenTest::Write(*target), DaxenTest::Write(*Create(c.classId)));
    }
}

TEST(PainterSettingsStoredForm, ACloneCopiesEveryFieldAndStandsAlone)
{
    for (const StoredCase& c : g_stored) {
        SCOPED_TRACE(c.classId);
        const ISettingsPainter::Ptr source = Changed(c.classId);
        const ISettingsPainter::Ptr clone = source->Clone();
        EXPECT_EQ(clone->GetClassId(), c.classId);
        // A count of 1 means that the clone is held by this pointer alone, and that nothing inside
        // it keeps a reference to it.
        EXPECT_EQ(clone->GetRefCount(), 1);
        EXPECT_EQ(DaxenTest::Write(*clone), DaxenTest::Write(*source));
        EXPECT_EQ(Unstored(*clone), Unstored(*source));

        if (auto* withBrush = As<SettingsPainterEffectsPackageWithBrush>(*source)) {
            ASSERT_TRUE(withBrush->GetDefaultEffectSettings());
            // The pointers are equal: a clone shares its default effect with the source, so the
            // effect must not be changed in place through either of them.
            EXPECT_EQ(
                As<SettingsPainterEffectsPackageWithBrush>(*clone)->GetDefaultEffectSettings(),
                withBrush->GetDefaultEffectSettings());
        }

        // The name is changed in the clone only, to show that the remaining plain fields are
        // separate.
        clone->SetDrawingToolName("another tool");
        EXPECT_EQ(source->GetDrawingToolName(), "drawing tool");
    }
}

// In every record but the last, a valid value stands beside the refused one, often in a layer read
// earlier. If values were applied as they were read, that valid one would stay behind and the tree
// would differ, so a read has to check everything before it changes the object.
TEST(PainterSettingsStoredForm, ARefusedValueLeavesTheObjectAsItWas)
{
    struct Case {
        const char* classId;
        const char* record;
    };
    // Several numbers sit just past a limit. 2147483648 is one more than a signed 32-bit offset
    // can hold, and 4294967296 is one more than an unsigned 32-bit colour or index can.
    // 1099511627776 is 2 to the power of 40, whose low 32 bits are zero, so cutting it down
    // silently would give 0 instead of an error.
    const Case cases[] = {
        {"typePaintEffectsPackageBlendSource",
         R"({"keySettingsPainterDrawingTool": "x", "keyPainterSettingsBlendSourceMaskMode": 3})"},
        {"typePaintEdgeRemove",
         R"({"keySettingsPainterDrawingTool": "x", "keyPainterSettingsBlendSourceMaskMode": -1})"},
        {"typePaintEffectsPackageRectangle",
         R"({"keyPainterSettingsPackageName": "x", "keyPainterSelSmoothIsEraser": false,
             "Radius": -1})"},
        {"typePaintPaintClone",
         R"({"keySettingsPainterBrushOpacity": 1, "cloneOffsetY": 2147483648})"},
        {"typePaintColorBrush",
         R"({"keySettingsPainterBrushOpacity": 1, "keyPainterSelSmoothColor": -1})"},
        {"typePaintEffectsPackageWand",
         R"({"keySettingsPainterBrushOpacity": 1, "keyPainterSelSmoothColor": 4294967296})"},
        {"typePaintEffectBrush",
         R"({"keySettingsPainterDrawingTool": "x", "keyPainterEffectBrushPackageIndex": -1})"},
        {"typePaintSelBrushRefine",
         R"({"keySettingsPainterDrawingTool": "x", "removeBackgroundSmoothBoundary": 1099511627776})"},
        {"typePaintFace",
         R"({"keySettingsPainterDrawingTool": "x", "keyPainterFaceSettingsCurrentIndex": 4294967296})"},
        {"typePaintSelBrush", R"({"keySettingsPainterDrawingTool": "x", "ToolName": 5})"},
        {"typePaintEffectBlenderWithErase", R"({"keySettingsPainterBrushOpacity": "half"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classId);
        const ISettingsPainter::Ptr target = Changed(c.classId);
        const Core::Property before = DaxenTest::Write(*target);
        const std::string unstored = Unstored(*target);
        EXPECT_ANY_THROW(DaxenTest::ReadText(*target, c.record));
        EXPECT_EQ(DaxenTest::Write(*target), before);
        // Unstored fields are checked too, because a failed read could disturb them without a
        // trace in the tree.
        EXPECT_EQ(Unstored(*target), unstored);
    }
    // The range errors are the engine's own.
    EXPECT_THROW(DaxenTest::ReadText(*Create("typePaintEdgeRemove"),
                                     R"({"keyPainterSettingsBlendSourceMaskMode": 3})"),
                 DaxenException);
}

TEST(PainterSettingsBase, TheCoreModeEmptiesWithoutItsKeyAndTheNameStays)
{
    const ISettingsPainter::Ptr target = Changed("typePaintSelBrush");
    // The two base keys differ when absent: this record lacks the core mode, which is emptied,
    // while the next one lacks the tool name, which is kept.
    DaxenTest::ReadText(*target, R"({"keySettingsPainterDrawingTool": "replaced"})");
    EXPECT_EQ(target->GetDrawingToolName(), "replaced");
    EXPECT_EQ(dynamic_cast<const SettingsPainter&>(*target).GetCoreMode(), "");

    DaxenTest::ReadText(*target, R"({"keySettingsCoreMode": "again"})");
    EXPECT_EQ(target->GetDrawingToolName(), "replaced");
    EXPECT_EQ(dynamic_cast<const SettingsPainter&>(*target).GetCoreMode(), "again");
    // Neither of the two reads touches the statistics, which are not stored.
    EXPECT_EQ(target->GetStatisticSettings().name, "EVENT");
}

TEST(PainterSettingsDefaults, CreatedToolsStartWithTheirOwnDefaults)
{
    struct Case {
        const char* classId;
        bool isEraser;
    };
    // Only the package eraser starts with the flag set. The erase variant of the smooth background
    // tool starts with false despite its name, so the flag can't be derived from the class id.
    const Case eraserFlags[] = {
        {"typePaintEffectsPackageBrush", false},
        {"typePaintEffectsPackageEraser", true},
        {"typePaintEffectsPackageLasso", false},
        {"typePaintEffectsPackagePolygon", false},
        {"typePaintEffectsPackageRectangle", false},
        {"typePaintEffectsPackageStub", false},
        {"typePaintEffectsPackageWand", false},
        {"typePaintColorBrush", false},
        {"typePaintSelSmoothRemoveBackgroundSelect", false},
        {"typePaintSelSmoothRemoveBackgroundErase", false},
    };
    for (const Case& c : eraserFlags) {
        const auto created = Create(c.classId);
        // The reference points into the created object, which is why that object is kept in a
        // local variable first.
        const auto& smooth = dynamic_cast<const SettingsPainterSelSmooth&>(*created);
        EXPECT_EQ(smooth.GetIsEraser(), c.isEraser) << c.classId;
        EXPECT_EQ(smooth.GetOpacity(), 100) << c.classId;
        EXPECT_EQ(smooth.GetColor(), Proc::Color(0, 0, 0, 255)) << c.classId;
    }

    const auto wand = Create("typePaintSelWand");
    const auto& wandSettings = dynamic_cast<const SettingsPainterSelWand&>(*wand);
    EXPECT_EQ(wandSettings.GetFillMode(), 4);
    EXPECT_EQ(wandSettings.GetHoleSize(), 0u);
    EXPECT_EQ(wandSettings.GetTolerance(), 10);
    EXPECT_EQ(wandSettings.GetMorphology(),
              Proc::SettingsEffectMorphology(Proc::SettingsEffectMorphology::Operation(0), 1,
                                             Proc::SettingsEffectMorphology::Kernel(0), 2));

    // Edge remove stores the same keys as blend source and differs in its starting mask mode, 1
    // against 0.
    EXPECT_EQ(SettingsPainterEdgeRemove::Create()->GetMaskMode(), 1);
    EXPECT_EQ(SettingsPainterEdgeRemove::Create()->GetBlendValue(), 0);
    EXPECT_EQ(SettingsPainterEffectsPackageBlendSource::Create()->GetMaskMode(), 0);
    EXPECT_EQ(SettingsPainterFace::Create()->GetCurrentIndex(), 0u);
    EXPECT_EQ(SettingsPainterFace::Create()->GetClassId(), "typePaintFace");

    const auto brush = Create("typePaintEffectBrush");
    // The index starts at the largest unsigned 32-bit value, not at 0, so 0 must be stored like
    // other indexes.
    EXPECT_EQ(dynamic_cast<const SettingsPainterEffectBrush&>(*brush).GetPackageIndex(),
              0xFFFFFFFFu);
    // The temporary pointer lives until the end of the full expression, so the reference is still
    // valid when the opacity is read.
    EXPECT_EQ(
        dynamic_cast<const SettingsPainterClone&>(*Create("typePaintPaintClone")).GetOpacity(),
        100);
}

TEST(PainterSettingsFields, TheSmoothColourIsStoredInBlueGreenRedAlphaOrder)
{
    SettingsPainterColorBrush brush;
    brush.SetColor(Proc::Color(0x11, 0x22, 0x33, 0xF4));
    const Core::Property tree = DaxenTest::Write(brush);
    // Alpha takes the top byte, then come 0x11, 0x22 and 0x33 down to the lowest. Since alpha is
    // above 0x7F the number is 4094763571, too large for a signed 32-bit value, so it has to be
    // stored and read as a positive 64-bit one.
    EXPECT_EQ(tree.Find("keyPainterSelSmoothColor")->GetInt64(), 0xF4112233LL);

    SettingsPainterColorBrush read;
    DaxenTest::Read(read, DaxenTest::ThroughText(tree));
    EXPECT_EQ(read.GetColor(), Proc::Color(0x11, 0x22, 0x33, 0xF4));
}

TEST(PainterSettingsFields, ApplyLocalIsReadButNeverWritten)
{
    SettingsPainterEffectBrush written;
    written.SetApplyLocal(true);
    SettingsPainterEffectBrush read;
    DaxenTest::Read(read, DaxenTest::Write(written));
    // The writer left the key out, so the object read into keeps its false although the source had
    // true.
    EXPECT_FALSE(read.GetApplyLocal());

    // Given the key by hand, the reader does apply it, so records that contain it still take
    // effect.
    DaxenTest::ReadText(read, R"({"keyPainterEffectBrushApplyLocal": true})");
    EXPECT_TRUE(read.GetApplyLocal());
}

TEST(PainterSettingsFields, TheFaceIndexIsStoredAsItsLow32Bits)
{
    SettingsPainterFace face;
    // 2 to the power of 32 plus 5 needs 33 bits. The low 32 bits are 5, and the upper part is
    // dropped on writing without an error.
    face.SetCurrentIndex((std::uint64_t(1) << 32) + 5);
    const Core::Property tree = DaxenTest::Write(face);
    EXPECT_EQ(tree.Find("keyPainterFaceSettingsCurrentIndex")->GetInt64(), 5);

    SettingsPainterFace read;
    DaxenTest::Read(read, tree);
    EXPECT_EQ(read.GetCurrentIndex(), 5u);
    // The index is moved to 7 first, so a kept value can be told both from the 5 read before and
    // from a reset to 0.
    read.SetCurrentIndex(7);
    DaxenTest::ReadText(read, "{}");
    EXPECT_EQ(read.GetCurrentIndex(), 7u);
}

TEST(PainterSettingsFields, TheRectangleRadiusKeepsItsValueWhenAbsent)
{
    SettingsPainterOneInputEffectRectangle rectangle;
    rectangle.SetRadius(35);
    SettingsPainterOneInputEffectRectangle read;
    DaxenTest::Read(read, DaxenTest::Write(rectangle));
    EXPECT_EQ(read.GetRadius(), 35u);
    // The second read goes into the same object and has another key but no radius, so resetting
    // absent fields would turn 35 into the default.
    DaxenTest::ReadText(read, R"({"keyPainterSettingsPackageName": "p"})");
    EXPECT_EQ(read.GetRadius(), 35u);
    // Pins the spelling of the stored key itself, since a changed constant would still agree with
    // itself when written and read back.
    EXPECT_EQ(SettingsPainterOneInputEffectRectangle::RADIUS, "Radius");
}

TEST(PainterSettingsFields, TheDefaultEffectIsStoredAndReadWithItsName)
{
    SettingsPainterOneInputEffectLasso written;
    const SP<IEffectSettings> acid =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectAcid::CLASS_ID);
    written.SetDefaultEffect("acid", acid);
    const Core::Property tree = DaxenTest::ThroughText(DaxenTest::Write(written));
    EXPECT_EQ(tree.Find("keyPainterPackageBrushDefaultSetting")->GetClassName(),
              Proc::SettingsEffectAcid::CLASS_ID);

    SettingsPainterOneInputEffectLasso read;
    DaxenTest::Read(read, tree);
    EXPECT_EQ(read.GetDefaultEffectName(), "acid");
    ASSERT_TRUE(read.GetDefaultEffectSettings());
    // A different pointer with equal content shows that the effect was rebuilt from the record.
    EXPECT_NE(read.GetDefaultEffectSettings(), acid);
    EXPECT_TRUE(*read.GetDefaultEffectSettings() == *acid);

    // Without the name nothing about the default effect changes, the very object included.
    const SP<IEffectSettings> kept = read.GetDefaultEffectSettings();
    // The name key decides whether the effect is read. Without it the settings node is passed
    // over, so its class "nothing" causes no error.
    DaxenTest::ReadText(read, R"({"keyPainterPackageBrushDefaultSetting": {"@class": "nothing"}})");
    EXPECT_EQ(read.GetDefaultEffectSettings(), kept);
    EXPECT_EQ(read.GetDefaultEffectName(), "acid");
}

TEST(PainterSettingsFields, ADefaultEffectIsWrittenWholeOrNotAtAll)
{
    struct Case {
        const char* name;
        bool withSettings;
    };
    // The three incomplete pairs: an effect without a name, neither of the two, and a name without
    // an effect. Each must leave out both keys, because a name stored alone would be refused on
    // reading.
    const Case cases[] = {{"", true}, {"", false}, {"named", false}};
    for (const Case& c : cases) {
        SettingsPainterOneInputEffectStub written;
        written.SetDefaultEffect(c.name, c.withSettings ? IEffectSettings::CreateEffectSettings(
                                                              Proc::SettingsEffectAcid::CLASS_ID)
                                                        : nullptr);
        const Core::Property tree = DaxenTest::Write(written);
        EXPECT_FALSE(tree.HasChild("keyPainterPackageBrushDefaultName")) << c.name;
        EXPECT_FALSE(tree.HasChild("keyPainterPackageBrushDefaultSetting")) << c.name;
    }
}

TEST(PainterSettingsFields, ADefaultEffectThatCannotBeRebuiltIsRefused)
{
    // The first record has a name but no effect, the second an effect of an unknown class. Both
    // also carry a valid package name that would show up if the read were applied in part.
    const char* const records[] = {
        R"({"keyPainterSettingsPackageName": "x", "keyPainterPackageBrushDefaultName": "acid"})",
        R"({"keyPainterSettingsPackageName": "x", "keyPainterPackageBrushDefaultName": "acid",
            "keyPainterPackageBrushDefaultSetting": {"@class": "effectNoSuchEffect"}})",
    };
    for (const char* record : records) {
        // Each record gets its own object, which already has a default effect, so the check also
        // covers that the earlier effect survives the refusal.
        const ISettingsPainter::Ptr target = Changed("typePaintEffectsPackageRectangle");
        const Core::Property before = DaxenTest::Write(*target);
        EXPECT_THROW(DaxenTest::ReadText(*target, record), DaxenException) << record;
        EXPECT_EQ(DaxenTest::Write(*target), before);
    }
}

// The whole editing state through the session text: one effect of every catalogue row with
// values other than its defaults (brush-masked packages nested among them), and a mask record
// whose painter holds such a package.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterOneInputEffect.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Proc/PixFmt.h"
#include "tests/Applications/Daxen/CoreSettings/EffectsSettings/StoredEffectSamples.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

struct Row {
    const char* name;
    const std::string& classId;
    // The template layer of the row; the plain layers store the base only.
    std::string layer;
    bool StoresParameters() const
    {
        return layer != "ONE_INPUT" && layer != "TWO_INPUT" && layer != "VAR_INPUT";
    }
};

// One entry per catalogue row, so a class added there is covered here without an edit.
const std::vector<Row>& CatalogueRows()
{
#define DAXEN_EFFECT(Name, P, Layer, Empty) {#Name, Name::RegistryClassId(), #Layer},
    static const std::vector<Row> rows = {
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.def"
    };
#undef DAXEN_EFFECT
    return rows;
}

// Moves one property away from its current value through the metaclass; a setter that clamps
// or refuses the first choice gets the other direction. True when the value changed.
bool MoveProperty(const Reflection::IMetaClass& meta, Proc::Settings& settings,
                  const std::string& name)
{
    namespace Hints = Reflection::TypeHints;
    const Reflection::TypeHint hint = meta.GetTypeHint(name);
    const auto tryWrite = [](const std::function<void()>& write) {
        try {
            write();
        } catch (const std::exception&) {
        }
    };
    if (hint == Hints::STRING) {
        const std::string before = meta.GetString(settings, name);
        tryWrite([&] { meta.SetString(settings, name, before + "odd"); });
        return meta.GetString(settings, name) != before;
    }
    if (hint == Hints::DOUBLE) {
        const double before = meta.GetDouble(settings, name);
        // Quarters are exact in binary and in the decimal text.
        tryWrite([&] { meta.SetDouble(settings, name, before + 0.25); });
        if (meta.GetDouble(settings, name) == before)
            tryWrite([&] { meta.SetDouble(settings, name, before - 0.25); });
        return meta.GetDouble(settings, name) != before;
    }
    const long long before = meta.GetInt64(settings, name);
    if (hint == Hints::BOOL) {
        tryWrite([&] { meta.SetInt64(settings, name, before ? 0 : 1); });
    } else {
        // Down first for enumerations, so that a code stays among the defined ones.
        const long long first =
            (hint == Hints::ENUMERATION && before > 0) ? before - 1 : before + 1;
        const long long second = first < before ? before + 1 : before - 1;
        tryWrite([&] { meta.SetInt64(settings, name, first); });
        if (meta.GetInt64(settings, name) == before)
            tryWrite([&] { meta.SetInt64(settings, name, second); });
    }
    return meta.GetInt64(settings, name) != before;
}

void MoveReflectedProperties(IEffectSettings& effect)
{
    const auto meta =
        GetReflectionContainer()->GetMetaClass(effect.GetEffectSettings().GetClassId());
    if (!meta)
        return;
    for (const std::string& name : meta->GetProperties())
        MoveProperty(*meta, effect.GetEffectSettingsRef(), name);
}

template <class S>
typename S::ProcessingSettings& Typed(IEffectSettings& effect)
{
    return dynamic_cast<S&>(effect).GetTypedSettings();
}

Proc::Face SampleFace(int shift)
{
    return Proc::Face(
        Proc::Outline({{1 + shift, 2}, {3, 4}}),
        Proc::Eyebrows(Proc::FaceItemBase({{5, 6}}), Proc::FaceItemBase({{7, 8}})),
        Proc::Nose(Proc::FaceItemBase({{9, 10}}), Proc::FaceItemBase({{11, 12}})),
        Proc::Eyes(Proc::Eye(Proc::FaceItemBase({{13, 14}}), Proc::FacePoint(15, 16)),
                   Proc::Eye(Proc::FaceItemBase({{17, 18}}), Proc::FacePoint(19, 20))),
        Proc::Mouth(Proc::FaceItemBase({{21, 22}}), Proc::FaceItemBase({{23, 24}})),
        Proc::Face::Frame(Proc::FacePoint(-1, -2), Proc::FacePoint(50, 60)));
}

IEffectSettings::Ptr Vibrance(int strength)
{
    Proc::SettingsEffectVibrance settings;
    settings.SetStrength(strength);
    return VibranceSettings::Create(settings);
}

// A brush-masked package differing from the defaults in every stored field; inner, when given,
// is nested in its foreground list.
SettingsEffectMaskBlender OddPackage(const IEffectSettings::ConstPtr& inner)
{
    SettingsEffectMaskBlender package;
    package.foregroundEffects = {Vibrance(30), SepiaSettings::CreateBase()};
    if (inner)
        package.foregroundEffects.push_back(inner);
    package.backgroundEffects = {Vibrance(-12)};
    package.optimization = 3;
    package.mask = DaxenTest::OddMask();
    package.useExternalMask = true;
    package.blendingStrength = 40;
    return package;
}

// The fields that the classes with a stored form of their own keep outside any metaclass (or
// that their metaclass leaves out of the comparison).
const std::map<std::string, std::function<void(IEffectSettings&)>>& OwnFormChanges()
{
    static const std::map<std::string, std::function<void(IEffectSettings&)>> changes = {
        {"AutoGlareRemoveSettings",
         [](IEffectSettings& e) { Typed<AutoGlareRemoveSettings>(e).SetFace(SampleFace(4)); }},
        {"ColorspaceConverterSettings",
         [](IEffectSettings& e) {
             auto& p = Typed<ColorspaceConverterSettings>(e);
             p.SetPixelFormats({PIX_FMT_RGB24, PIX_FMT_GRAY8});
             p.SetPadColor(200, 100, 50);
             p.SetHasAlpha(false);
         }},
        {"DeepRestorerExSettings",
         [](IEffectSettings& e) {
             Typed<DeepRestorerExSettings>(e).SetCropRect(Proc::CropInfo(1, 4000000000u, 3, 4));
         }},
        {"BlurBokehSettings",
         [](IEffectSettings& e) {
             // Only the first text is stored; the kind always reads back as 2.
             Proc::SettingsEffectVideoGenerator source;
             source.SetKind(2);
             source.SetFirstText("shapes/heart.png");
             Typed<BlurBokehSettings>(e).SetImageSource(source);
         }},
        {"FacePackageSettings",
         [](IEffectSettings& e) {
             e.SetEffectSettings(SettingsEffectFacePackage(
                 1, {{SampleFace(0), Vibrance(7)}, {SampleFace(9), Vibrance(-3)}}));
         }},
        {"GradientSettings",
         [](IEffectSettings& e) {
             Typed<GradientSettings>(e).SetStops(
                 {{0, Proc::Color(10, 20, 30, 255)}, {200, Proc::Color(250, 5, 6, 128)}});
         }},
        {"ResizeSettings",
         [](IEffectSettings& e) {
             auto& r = dynamic_cast<ResizeSettings&>(e);
             auto& p = r.GetTypedSettings();
             p.SetCropLeft(4);
             p.SetCropBottom(7);
             p.SetFrameSizeMaxWidth(4000);
             // Only the parameters of the frame-size mode in force are stored.
             p.SetFrameSizeMode(ResizeSettings::FRAME_SIZE_EXPLICIT);
             p.SetMode(Proc::SettingsResizer::ResizeMode(5));
             p.SetWidth(1920);
             p.SetHeight(1080);
             p.SetAspectX(16);
             p.SetAspectY(9);
             p.SetOddWidthAllowed(true);
             p.SetMethod(Proc::SettingsResizer::ResizeMethods(2));
             r.resolution = 300.0;
         }},
        {"TextureSettings",
         [](IEffectSettings& e) {
             // The source always reads back as a picture file (kind 1).
             Proc::SettingsEffectVideoGenerator source;
             source.SetKind(1);
             source.SetFirstText("paper/grain.png");
             source.SetSecondText("../textures");
             Typed<TextureSettings>(e).SetImageSource(source);
         }},
        {"TiltShiftSettings",
         [](IEffectSettings& e) {
             auto& p = Typed<TiltShiftSettings>(e);
             p.SetMask(DaxenTest::OddMask());
             p.SetBlur(5);
             p.SetSharpen(2);
         }},
        {"TransposeSettings",
         [](IEffectSettings& e) { Typed<TransposeSettings>(e).SetQuarterTurns(3); }},
        {"VignetteSettings",
         [](IEffectSettings& e) {
             auto& p = Typed<VignetteSettings>(e);
             p.SetMask(DaxenTest::OddMask());
             p.SetColor(Proc::Color(10, 20, 30, 255));
         }},
        {"EffectsPackageWithBrushSettings",
         [](IEffectSettings& e) {
             // A package inside a package: the nested lists must travel as well.
             const auto inner = EffectsPackageWithBrushSettings::Create(OddPackage(nullptr));
             e.SetEffectSettings(OddPackage(inner));
         }},
        {"TileSettings", [](IEffectSettings& e) { dynamic_cast<TileSettings&>(e).SetSize(3, 2); }},
    };
    return changes;
}

// Every field of the effect base that is stored; equality of effects leaves these out, and for
// a few classes (an empty effect, a cut, the simple holder) they are all that is stored.
void SetBase(IEffectSettings& effect, std::uint32_t frameIndex)
{
    DaxenTest::SetOddBase(dynamic_cast<EffectSettings&>(effect));
    effect.HelperSetting().frameIndex = frameIndex;
    effect.HelperSetting().maxHeight = 480;
    effect.HelperSetting().applyMode =
        HelperSettings::APPLY_AS_MASK | HelperSettings::APPLY_SKIP_RUN;
}

bool SameBase(const IEffectSettings& a, const IEffectSettings& b)
{
    const HelperSettings& x = a.GetHelperSettings();
    const HelperSettings& y = b.GetHelperSettings();
    return a.GetImplName() == b.GetImplName() && x.undoSet == y.undoSet &&
           x.frameIndex == y.frameIndex && x.applyMode == y.applyMode && x.maxWidth == y.maxWidth &&
           x.maxHeight == y.maxHeight;
}

// The simple holder is never equal to anything, itself included, so only its class and base
// can be compared.
bool SameEffect(const IEffectSettings& a, const IEffectSettings& b)
{
    if (a.GetClassId() != b.GetClassId() || !SameBase(a, b))
        return false;
    return a.GetClassId() == EffectSettingsSimple::CLASS_ID || a == b;
}

EffectsSettings WithoutSimpleHolder(const EffectsSettings& list)
{
    EffectsSettings kept(list);
    kept.effects.erase(std::remove_if(kept.effects.begin(), kept.effects.end(),
                                      [](const IEffectSettings::Ptr& effect) {
                                          return effect->GetClassId() ==
                                                 EffectSettingsSimple::CLASS_ID;
                                      }),
                       kept.effects.end());
    return kept;
}

SettingsCore OddState()
{
    SettingsCore state;
    state.passThrough.resolution = 300.5;
    state.generalFrame = GeneralFrameSettings("frames/odd frame.png");
    state.effects.package.packageName = "oddPackage";
    state.effects.package.presetName = "oddPreset";
    state.effects.package.packageIndex = 4;
    std::uint32_t frameIndex = 0;
    for (const Row& row : CatalogueRows()) {
        const IEffectSettings::Ptr effect = IEffectSettings::CreateEffectSettings(row.classId);
        SetBase(*effect, frameIndex++);
        if (row.StoresParameters())
            MoveReflectedProperties(*effect);
        const auto change = OwnFormChanges().find(row.name);
        if (change != OwnFormChanges().end())
            change->second(*effect);
        state.effects.effects.push_back(effect);
    }
    state.background = MakeSP<BackgroundSettings>();
    state.background->fileName = "backgrounds/odd.png";
    state.background->color = Proc::Color(1, 2, 3, 4);
    // The aspect is not stored and reads back as 1:1.
    state.customFrame =
        MakeSP<CustomFrameSettings>(PIX_FMT_GRAY8, Conf::FrameInfo(640, 480),
                                    Proc::Color(9, 8, 7, 6), "oddCanvas", "canvas/odd.png");
    return state;
}

std::string TextOf(const Quessa::ISerializableBase& record)
{
    return Core::PropertySerializer::ToText(DaxenTest::Write(record), false);
}

void ExpectSameState(const SettingsCore& read, const SettingsCore& written)
{
    EXPECT_EQ(read.passThrough.resolution, written.passThrough.resolution);
    EXPECT_EQ(read.generalFrame.fileName, written.generalFrame.fileName);
    EXPECT_EQ(read.effects.package.packageName, written.effects.package.packageName);
    EXPECT_EQ(read.effects.package.presetName, written.effects.package.presetName);
    EXPECT_EQ(read.effects.package.packageIndex, written.effects.package.packageIndex);
    // The list's own equality, without the simple holder that equals nothing.
    EXPECT_TRUE(WithoutSimpleHolder(read.effects) == WithoutSimpleHolder(written.effects));
    ASSERT_EQ(read.effects.effects.size(), written.effects.effects.size());
    for (std::size_t i = 0; i < read.effects.effects.size(); ++i)
        EXPECT_TRUE(SameEffect(*read.effects.effects[i], *written.effects.effects[i]))
            << CatalogueRows()[i].name;
    ASSERT_TRUE(read.background && written.background);
    EXPECT_TRUE(*read.background == *written.background);
    ASSERT_TRUE(read.customFrame && written.customFrame);
    EXPECT_EQ(read.customFrame->pixFmt, written.customFrame->pixFmt);
    EXPECT_EQ(read.customFrame->frameInfo, written.customFrame->frameInfo);
    EXPECT_EQ(read.customFrame->color, written.customFrame->color);
    EXPECT_EQ(read.customFrame->settingsName, written.customFrame->settingsName);
    EXPECT_EQ(read.customFrame->fileName, written.customFrame->fileName);
}

} // namespace

TEST(EditingStateCapstone, EveryCatalogueClassTravelsThroughTheSessionText)
{
    const SettingsCore written = OddState();
    ASSERT_EQ(written.effects.effects.size(), CatalogueRows().size());

    SettingsCore read;
    DaxenTest::Read(read, DaxenTest::ThroughText(DaxenTest::Write(written)));
    ExpectSameState(read, written);

    // Each effect read back differs from a new one of its class, so its values travelled.
    ASSERT_EQ(read.effects.effects.size(), CatalogueRows().size());
    for (std::size_t i = 0; i < CatalogueRows().size(); ++i) {
        const IEffectSettings::Ptr fresh =
            IEffectSettings::CreateEffectSettings(CatalogueRows()[i].classId);
        EXPECT_FALSE(SameEffect(*read.effects.effects[i], *fresh)) << CatalogueRows()[i].name;
    }
    EXPECT_FALSE(WithoutSimpleHolder(read.effects) == SettingsCore().effects);
    EXPECT_NE(TextOf(read), TextOf(SettingsCore()));
}

TEST(EditingStateCapstone, ParameterChangesAloneShowInEveryClassThatHasParameters)
{
    // The base is left default here, so a difference can only come from the parameters. The
    // classes that store nothing but the base: those on the plain layers, alpha extraction and the
    // plain restorer have no parameters, face detection does not store its faces, a cut does not
    // store its outline, and the simple holder stores nothing of what it holds.
    const std::vector<std::string> baseOnly = {"AlphaExtractorSettings", "DeepRestorerSettings",
                                               "FaceDetectionSettings", "CutSettings",
                                               "EffectSettingsSimple"};
    // The neural classes compare their model path only, which is never stored.
    const std::vector<std::string> uncompared = {"DeepRestorerExSettings"};
    const auto listed = [](const std::vector<std::string>& names, const char* name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const Row& row : CatalogueRows()) {
        if (!row.StoresParameters() || listed(baseOnly, row.name))
            continue;
        const IEffectSettings::Ptr effect = IEffectSettings::CreateEffectSettings(row.classId);
        MoveReflectedProperties(*effect);
        const auto change = OwnFormChanges().find(row.name);
        if (change != OwnFormChanges().end())
            change->second(*effect);
        const IEffectSettings::Ptr fresh = IEffectSettings::CreateEffectSettings(row.classId);
        EXPECT_NE(TextOf(*effect), TextOf(*fresh)) << row.name;

        const IEffectSettings::Ptr read = IEffectSettings::CreateEffectSettings(row.classId);
        DaxenTest::Read(*read, DaxenTest::ThroughText(DaxenTest::Write(*effect)));
        EXPECT_EQ(TextOf(*read), TextOf(*effect)) << row.name;
        if (listed(uncompared, row.name))
            continue;
        EXPECT_FALSE(*effect == *fresh) << row.name;
        EXPECT_TRUE(*read == *effect) << row.name;
    }
}

// Every processing parameter that a class's metaclass names, whatever the class's layer, comes
// back from the session text with the value it was given: a row on a plain layer over reflected
// parameters would lose them.
TEST(EditingStateCapstone, EveryReflectedParameterOfEveryClassTravels)
{
    namespace Hints = Reflection::TypeHints;
    for (const Row& row : CatalogueRows()) {
        const IEffectSettings::Ptr effect = IEffectSettings::CreateEffectSettings(row.classId);
        const auto meta =
            GetReflectionContainer()->GetMetaClass(effect->GetEffectSettings().GetClassId());
        if (!meta)
            continue;
        MoveReflectedProperties(*effect);
        const auto change = OwnFormChanges().find(row.name);
        if (change != OwnFormChanges().end())
            change->second(*effect);
        const IEffectSettings::Ptr read = IEffectSettings::CreateEffectSettings(row.classId);
        DaxenTest::Read(*read, DaxenTest::ThroughText(DaxenTest::Write(*effect)));
        const Proc::Settings& sent = effect->GetEffectSettings();
        const Proc::Settings& came = read->GetEffectSettings();
        for (const std::string& name : meta->GetProperties()) {
            const Reflection::TypeHint hint = meta->GetTypeHint(name);
            if (hint == Hints::STRING)
                EXPECT_EQ(meta->GetString(came, name), meta->GetString(sent, name))
                    << row.name << "." << name;
            else if (hint == Hints::DOUBLE)
                EXPECT_EQ(meta->GetDouble(came, name), meta->GetDouble(sent, name))
                    << row.name << "." << name;
            else
                EXPECT_EQ(meta->GetInt64(came, name), meta->GetInt64(sent, name))
                    << row.name << "." << name;
        }
    }
}

TEST(EditingStateCapstone, TextOfTheReadBackStateIsTheTextItWasReadFrom)
{
    const std::string text = TextOf(OddState());
    SettingsCore read;
    DaxenTest::ReadText(read, text);
    EXPECT_EQ(TextOf(read), text);

    // And once more from the second generation, which must not drift either.
    SettingsCore again;
    DaxenTest::ReadText(again, TextOf(read));
    EXPECT_EQ(TextOf(again), text);
}

TEST(EditingStateCapstone, MaskRecordWithAPackagePainterTravelsThroughTheSessionText)
{
    using Initializer = Blender::IBlender::Initializer;
    const auto package = MakeSP<EffectsPackageWithBrushSettings>(
        OddPackage(EffectsPackageWithBrushSettings::Create(OddPackage(nullptr))));
    const auto painter = MakeSP<SettingsPainterOneInputEffectBrush>();
    painter->SetDrawingToolName("package brush");
    painter->SetPackageName("oddPackage");
    painter->SetInitialSettings(package);
    painter->SetDefaultEffect("vibrance", Vibrance(11));

    MaskInfo written;
    written.left = 1;
    written.right = 4000000000u;
    written.top = 3;
    written.bottom = 77;
    const Initializer blender =
        Initializer(Initializer::MASK_TYPE_FRAME, Proc::Color(1, 2, 3, 4), true).SetOpacity(7);
    written.infoEx = MaskInfo::MaskInfoEx(painter, blender);

    const std::string text = TextOf(written);
    MaskInfo read;
    DaxenTest::ReadText(read, text);
    EXPECT_EQ(read.left, written.left);
    EXPECT_EQ(read.right, written.right);
    EXPECT_EQ(read.top, written.top);
    EXPECT_EQ(read.bottom, written.bottom);
    EXPECT_EQ(read.infoEx.blender, blender);
    ASSERT_TRUE(read.infoEx.painterSettings);
    EXPECT_NE(read.infoEx.painterSettings, written.infoEx.painterSettings);
    const auto* readPainter =
        dynamic_cast<const SettingsPainterOneInputEffectBrush*>(read.infoEx.painterSettings.get());
    ASSERT_NE(readPainter, nullptr);
    EXPECT_EQ(readPainter->GetDrawingToolName(), "package brush");
    EXPECT_EQ(readPainter->GetPackageName(), "oddPackage");
    ASSERT_TRUE(readPainter->GetInitialSettings());
    EXPECT_TRUE(*readPainter->GetInitialSettings() == *package);
    EXPECT_FALSE(*readPainter->GetInitialSettings() == EffectsPackageWithBrushSettings());
    EXPECT_EQ(readPainter->GetDefaultEffectName(), "vibrance");
    ASSERT_TRUE(readPainter->GetDefaultEffectSettings());
    EXPECT_TRUE(*readPainter->GetDefaultEffectSettings() == *Vibrance(11));
    EXPECT_EQ(TextOf(read), text);
}

// Effect settings with a stored form of their own: the face effects, the deep restorers, bokeh,
// colour-space conversion, background removal and blending.
#include "Applications/Daxen/CoreSettings/EffectSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/ImplNames.h"
#include "Platform/Proc/PixFmt.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using Proc::FacePoint;

namespace {

// Returns the concrete pointer type, so the samples can reach GetTypedSettings before the result
// is converted to the interface pointer.
template <class S>
SP<S> Make()
{
    return MakeSP<S>();
}

// A common part that differs from the defaults in every stored field.
void SetCommonPart(EffectSettings& settings)
{
    // The round-trip test asserts the name, undoSet and frameIndex one by one. maxWidth has no
    // assertion of its own and depends on the comparison of the written trees.
    settings.SetImplName("implTest");
    settings.HelperSetting().undoSet = true;
    settings.HelperSetting().frameIndex = 3;
    settings.HelperSetting().maxWidth = 640;
}

// The contour and pupil coordinates count up from 1 to 24, so two parts swapped on the way would
// give a different face. The shift moves just the x of the first outline point: SampleFace(9)
// starts at (10, 2) instead of (1, 2) and is otherwise equal to SampleFace(0).
Proc::Face SampleFace(int shift)
{
    return Proc::Face(Proc::Outline({{1 + shift, 2}, {3, 4}}),
                      Proc::Eyebrows(Proc::FaceItemBase({{5, 6}}), Proc::FaceItemBase({{7, 8}})),
                      Proc::Nose(Proc::FaceItemBase({{9, 10}}), Proc::FaceItemBase({{11, 12}})),
                      Proc::Eyes(Proc::Eye(Proc::FaceItemBase({{13, 14}}), FacePoint(15, 16)),
                                 Proc::Eye(Proc::FaceItemBase({{17, 18}}), FacePoint(19, 20))),
                      Proc::Mouth(Proc::FaceItemBase({{21, 22}}), Proc::FaceItemBase({{23, 24}})),
                      Proc::Face::Frame(FacePoint(-1, -2), FacePoint(50, 60)));
}

// Built through the factory by class id, as a nested effect is when read. The changed name lets a
// comparison notice a nested effect that was recreated but did not get its stored fields. The cast
// is needed because the setter is reached through EffectSettings.
SP<IEffectSettings> SampleAcid()
{
    SP<IEffectSettings> acid =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectAcid::CLASS_ID);
    dynamic_cast<EffectSettings&>(*acid).SetImplName("acidImpl");
    return acid;
}

SP<IEffectSettings> SampleFacePackage()
{
    auto settings = Make<FacePackageSettings>();
    // Index 1 is the highest that two items allow and differs from the 0 of a new package. The two
    // faces differ, so items in the wrong order would be noticed.
    settings->SetEffectSettings(SettingsEffectFacePackage(
        1, {{SampleFace(0), SampleAcid()}, {SampleFace(9), SampleAcid()}}));
    return settings;
}

SP<IEffectSettings> SampleFaceThinning()
{
    auto settings = Make<FaceThinningSettings>();
    settings->GetTypedSettings().SetStrength(0.75);
    settings->GetTypedSettings().SetOutline(Proc::FaceItemBase({{1, -2}, {3, 4}}));
    return settings;
}

SP<IEffectSettings> SampleEyeExtending()
{
    auto settings = Make<EyeExtendingSettings>();
    settings->GetTypedSettings().SetStrength(-0.5);
    // The left contour has two points and the right one has one, with different pupils, so
    // exchanged eyes would not compare equal.
    settings->GetTypedSettings().SetEyes(
        Proc::Eyes(Proc::Eye(Proc::FaceItemBase({{1, 1}, {2, 2}}), FacePoint(3, 3)),
                   Proc::Eye(Proc::FaceItemBase({{4, 4}}), FacePoint(-5, 5))));
    return settings;
}

SP<IEffectSettings> SampleAutoGlareRemove()
{
    auto settings = Make<AutoGlareRemoveSettings>();
    settings->GetTypedSettings().SetFace(SampleFace(4));
    return settings;
}

// This class stores no keys of its own, so its round trip rests on the common part alone.
SP<IEffectSettings> SampleDeepRestorer()
{
    return Make<DeepRestorerSettings>();
}

SP<IEffectSettings> SampleDeepRestorerEx()
{
    auto settings = Make<DeepRestorerExSettings>();
    settings->GetTypedSettings().SetOverlapX(-12);
    settings->GetTypedSettings().SetOverlapY(34);
    // The arguments run left, right, top, bottom. The right edge of 4000000000 is above the signed
    // 32-bit maximum of 2147483647, so a detour through a signed 32-bit integer would spoil it.
    settings->GetTypedSettings().SetCropRect(Proc::CropInfo(1, 4000000000u, 3, 4));
    return settings;
}

SP<IEffectSettings> SampleBokeh()
{
    auto settings = Make<BlurBokehSettings>();
    Proc::SettingsEffectBlurBokeh& p = settings->GetTypedSettings();
    Proc::SettingsEffectVideoGenerator source;
    // Reading rebuilds the source as kind 2 with a first text and an empty second text. The sample
    // already has that shape, because another kind or a second text would not come back.
    source.SetKind(2);
    source.SetFirstText("shapes/heart.png");
    p.SetImageSource(source);
    // The seven numbers are all different, so two values stored under each other's keys would
    // break the comparison.
    p.SetSize(1.5);
    p.SetBokehGain(2.5);
    p.SetImageGain(3.5);
    p.SetStrength(4.5);
    p.SetThreshold(5.5);
    p.SetBokehThreshold(6.5);
    p.SetImageThreshold(7.5);
    return settings;
}

SP<IEffectSettings> SampleColorspace()
{
    auto settings = Make<ColorspaceConverterSettings>();
    Proc::SettingsColorspaceConverter& p = settings->GetTypedSettings();
    p.SetPixelFormats({PIX_FMT_RGB24, PIX_FMT_GRAY8, PIX_FMT_YUV420P});
    p.SetPadColor(200, 100, 50);
    // A new object has alpha on, so false is the value that shows the flag was really read.
    p.SetHasAlpha(false);
    return settings;
}

SP<IEffectSettings> SampleRemoveBackground()
{
    auto settings = Make<RemoveBackgroundSettings>();
    Proc::SettingsEffectRemoveBackground& p = settings->GetTypedSettings();
    p.SetSmooth(3);
    p.SetMorph(-4);
    p.SetAdaptValue(5);
    p.SetPositionX(0.25);
    p.SetPositionY(0.5);
    p.SetScaleX(1.25);
    p.SetScaleY(1.5);
    return settings;
}

// The blend alpha mode is left alone because it is not stored; a changed mode would be lost in the
// round trip.
SP<IEffectSettings> SampleBlend()
{
    auto settings = Make<BlendSettings>();
    settings->GetTypedSettings().SetAlpha(17);
    settings->GetTypedSettings().SetPositionX(-30);
    settings->GetTypedSettings().SetPositionY(40);
    return settings;
}

struct RoundTripCase {
    const char* name;
    // A function instead of a ready object, so each test gets its own sample and may alter it
    // without affecting the others.
    std::function<SP<IEffectSettings>()> make;
};

// The order counts: the list test uses these names by position and expects the last entry to be
// the blend, whose input type it checks.
const RoundTripCase g_roundTrips[] = {
    {"FacePackage", SampleFacePackage},
    {"FaceThinning", SampleFaceThinning},
    {"EyeExtending", SampleEyeExtending},
    {"AutoGlareRemove", SampleAutoGlareRemove},
    {"DeepRestorer", SampleDeepRestorer},
    {"DeepRestorerEx", SampleDeepRestorerEx},
    {"BlurBokeh", SampleBokeh},
    {"ColorspaceConverter", SampleColorspace},
    {"RemoveBackground", SampleRemoveBackground},
    {"Blend", SampleBlend},
};

// Every stored field is in the tree, so equal trees after a round trip mean every field came
// back; the sample differs from a new object in each of them.
TEST(OwnFormSettings, EachClassRoundTripsThroughTheSessionText)
{
    for (const RoundTripCase& c : g_roundTrips) {
        const SP<IEffectSettings> written = c.make();
        // Applied before writing, so the common fields pass through the text together with the
        // fields of the class.
        SetCommonPart(dynamic_cast<EffectSettings&>(*written));
        const Core::Property tree = DaxenTest::ThroughText(DaxenTest::Write(*written));

        // The class id is all that is carried over; the object starts from its defaults, and
        // whatever matches the sample afterwards came from the tree or was a default.
        const SP<IEffectSettings> read =
            IEffectSettings::CreateEffectSettings(written->GetClassId());
        DaxenTest::Read(*read, tree);
        // The trees compare what is stored, while the next line asks the objects themselves, so a
        // field that one comparison overlooks can still be caught by the other.
        EXPECT_EQ(DaxenTest::Write(*read), DaxenTest::Write(*written)) << c.name;
        EXPECT_TRUE(*read == *written) << c.name;
        EXPECT_EQ(read->GetImplName(), "implTest") << c.name;
        EXPECT_TRUE(read->GetHelperSettings().undoSet) << c.name;
        EXPECT_EQ(read->GetHelperSettings().frameIndex, 3u) << c.name;
    }
}

TEST(OwnFormSettings, AStoredListOfEveryClassReadsBack)
{
    IEffectSettings::List written;
    for (const RoundTripCase& c : g_roundTrips)
        written.push_back(c.make());
    Core::Property tree;
    // The list is written through the static function, and the reader below starts from an empty
    // list, so the classes of the elements have to be recovered from the stored data.
    EffectSettings::Serialize(Quessa::SerializerProperty::Create(tree), "list", written);
    tree = DaxenTest::ThroughText(tree);

    IEffectSettings::List read;
    EffectSettings::Deserialize(Quessa::SerializerProperty::Create(tree), "list", read);
    // The loop indexes the written list and the case table by the size of the read one, so a
    // mismatch must stop the test first.
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i]->GetClassId(), written[i]->GetClassId());
        EXPECT_TRUE(*read[i] == *written[i]) << g_roundTrips[i].name;
    }
    // The last element is the blend from the end of the table.
    EXPECT_EQ(read.back()->GetInputType(), 1);
}

TEST(OwnFormSettings, StoredKeysFollowTheCommonKeys)
{
    struct Case {
        const char* name;
        std::function<SP<IEffectSettings>()> make;
        std::vector<std::string> keys;
    };
    // The keys are given in the order in which they are written, and the comparison is on whole
    // lists, so a reordered, additional or missing key fails. The crop edges are stored as left,
    // right, top, bottom. The model path of the deep restorers is not among the keys.
    const Case cases[] = {
        {"FacePackage", SampleFacePackage, {"CURRENT_INDEX", "FACE_EFFECTS"}},
        {"FaceThinning", SampleFaceThinning, {"Strength", "FACE_OUTLINE"}},
        {"EyeExtending", SampleEyeExtending, {"Strength", "EYES"}},
        {"AutoGlareRemove", SampleAutoGlareRemove, {"FACE"}},
        {"DeepRestorer", SampleDeepRestorer, {}},
        {"DeepRestorerEx",
         SampleDeepRestorerEx,
         {"OverlapX", "OverlapY", "LEFT", "RIGHT", "TOP", "BOTTOM"}},
        {"ColorspaceConverter", SampleColorspace, {"HAS_ALPHA", "R", "G", "B", "FORMATS"}},
        {"Blend", SampleBlend, {"Alpha", "PositionX", "PositionY"}},
    };
    for (const Case& c : cases) {
        // The two common keys come first in the stored form, before those of the class.
        std::vector<std::string> expected = {IEffectSettings::IMPL_NAME,
                                             IEffectSettings::HELPER_SETTINGS};
        expected.insert(expected.end(), c.keys.begin(), c.keys.end());
        EXPECT_EQ(DaxenTest::KeysOf(DaxenTest::Write(*c.make())), expected) << c.name;
    }
    // Bokeh is looked at apart from the table: what matters here is that the source's first text
    // is stored directly as the string under "Bokeh", and that no model path is written.
    const Core::Property bokeh = DaxenTest::Write(*SampleBokeh());
    ASSERT_NE(bokeh.Find("Bokeh"), nullptr);
    EXPECT_EQ(bokeh.Find("Bokeh")->GetString(), "shapes/heart.png");
    EXPECT_EQ(bokeh.Find("ModelPath"), nullptr);
}

// ---- face package ----

const SettingsEffectFacePackage& PackageOf(const IEffectSettings& settings)
{
    // The reference form of the cast throws if the settings hold something else. The result refers
    // into the settings object, so a later read changes what it shows; take a copy to keep an
    // earlier state.
    return dynamic_cast<const SettingsEffectFacePackage&>(settings.GetEffectSettings());
}

TEST(FacePackageSettingsTest, AnEmptyPackageWritesAnEmptyArrayAndIsEmptyOnlyAtTheProcessingLevel)
{
    const FacePackageSettings settings;
    const Core::Property tree = DaxenTest::Write(settings);
    EXPECT_EQ(tree.Find("CURRENT_INDEX")->GetInt64(), 0);
    // An empty package still writes its array, so a reader finds the key with no children instead
    // of no key at all.
    EXPECT_TRUE(tree.Find("FACE_EFFECTS")->IsArray());
    EXPECT_EQ(tree.Find("FACE_EFFECTS")->GetChildCount(), 0u);
    // The two levels answer differently: the processing settings have nothing to do, but the
    // stored settings object does not count as empty.
    EXPECT_TRUE(settings.GetEffectSettings().IsEmpty());
    EXPECT_FALSE(settings.IsEmpty());
}

TEST(FacePackageSettingsTest, ReadingReplacesTheItemsAndTheIndex)
{
    FacePackageSettings settings;
    DaxenTest::Read(settings, DaxenTest::Write(*SampleFacePackage()));
    ASSERT_EQ(PackageOf(settings).GetItems().size(), 2u);

    // Missing keys do not mean "keep": the two items read before are dropped and the index returns
    // to 0.
    DaxenTest::ReadText(settings, "{}");
    EXPECT_TRUE(PackageOf(settings).GetItems().empty());
    EXPECT_EQ(PackageOf(settings).GetCurrentIndex(), 0u);
}

TEST(FacePackageSettingsTest, TheStoredIndexIsCheckedAgainstTheItems)
{
    struct Case {
        const char* text;
        bool accepted;
        std::uint64_t index;
    };
    // The index is cut to 32 bits before it is checked. So 4294967296 becomes 0, which is valid
    // for one item, while -1 becomes 4294967295 and is refused as soon as there is an item. An
    // index equal to the item count, 2 for two items, is already too large.
    const Case cases[] = {
        {R"({"CURRENT_INDEX": 1, "FACE_EFFECTS": [{}, {}]})", true, 1},
        {R"({"CURRENT_INDEX": 2, "FACE_EFFECTS": [{}, {}]})", false, 0},
        {R"({"CURRENT_INDEX": -1, "FACE_EFFECTS": [{}]})", false, 0},
        // Nothing to index in an empty package: the index is kept as its low 32 bits.
        {R"({"CURRENT_INDEX": -1})", true, 4294967295u},
        {R"({"CURRENT_INDEX": 4294967296, "FACE_EFFECTS": [{}]})", true, 0},
    };
    for (const Case& c : cases) {
        const SP<IEffectSettings> settings = SampleFacePackage();
        // A copy, not a reference, since a reference would follow the object and make the
        // comparison after a refused read meaningless.
        const SettingsEffectFacePackage before = PackageOf(*settings);
        if (c.accepted) {
            DaxenTest::ReadText(*settings, c.text);
            EXPECT_EQ(PackageOf(*settings).GetCurrentIndex(), c.index) << c.text;
        } else {
            EXPECT_THROW(DaxenTest::ReadText(*settings, c.text), DaxenException) << c.text;
            EXPECT_TRUE(PackageOf(*settings) == before) << c.text;
            // The sample does not set a name, so the default must still be there after the refused
            // read.
            EXPECT_EQ(settings->GetImplName(), Proc::ImplNames::DEFAULT) << c.text;
        }
    }
}

TEST(FacePackageSettingsTest, NullEffectsAndAbsentChildrenAreHandled)
{
    auto settings = Make<FacePackageSettings>();
    // An item may have a face without an effect. Writing leaves the effect key out instead of
    // storing an empty child, and reading takes the missing key as null.
    settings->SetEffectSettings(SettingsEffectFacePackage(0, {{SampleFace(0), nullptr}}));
    const Core::Property tree = DaxenTest::ThroughText(DaxenTest::Write(*settings));
    EXPECT_EQ(DaxenTest::KeysOf(tree.Find("FACE_EFFECTS")->GetChild(0)),
              std::vector<std::string>{"FACE"});

    FacePackageSettings read;
    DaxenTest::Read(read, tree);
    ASSERT_EQ(PackageOf(read).GetItems().size(), 1u);
    EXPECT_EQ(PackageOf(read).GetItems()[0].effect, nullptr);
    EXPECT_EQ(PackageOf(read).GetItems()[0].face, SampleFace(0));

    // An item with no children at all still counts as an item, here with a default face and no
    // effect.
    DaxenTest::ReadText(read, R"({"FACE_EFFECTS": [{}]})");
    ASSERT_EQ(PackageOf(read).GetItems().size(), 1u);
    EXPECT_EQ(PackageOf(read).GetItems()[0].face, Proc::Face());
    EXPECT_EQ(PackageOf(read).GetItems()[0].effect, nullptr);
}

TEST(FacePackageSettingsTest, AnUnknownNestedEffectIsRefusedAndTheItemsStay)
{
    const SP<IEffectSettings> settings = SampleFacePackage();
    // The text holds one item and the sample two, so the size checked below shows that the
    // existing items were not replaced or cleared before the nested class was refused.
    EXPECT_THROW(DaxenTest::ReadText(*settings, R"({"FACE_EFFECTS": [{"keyEffectItem":
                                                    {"@class": "nope"}}]})"),
                 DaxenException);
    EXPECT_EQ(PackageOf(*settings).GetItems().size(), 2u);
}

TEST(FacePackageSettingsTest, CopiesHoldTheirOwnEffects)
{
    const SP<IEffectSettings> original = SampleFacePackage();
    const SP<IEffectSettings> copy = original->Clone();
    auto& copied = dynamic_cast<FacePackageSettings&>(*copy).GetTypedSettings();
    // If both packages shared the effect, the rename below would alter the original too, so the
    // test stops here.
    ASSERT_NE(copied.GetItems()[0].effect, PackageOf(*original).GetItems()[0].effect);
    dynamic_cast<EffectSettings&>(*copied.GetItems()[0].effect).SetImplName("changed");
    EXPECT_EQ(PackageOf(*original).GetItems()[0].effect->GetImplName(), "acidImpl");

    // Assignment is checked as well as cloning, because it has to duplicate the nested effects in
    // the same way. The pointers differ, yet the packages compare equal by value.
    SettingsEffectFacePackage assigned;
    assigned = PackageOf(*original);
    EXPECT_NE(assigned.GetItems()[1].effect, PackageOf(*original).GetItems()[1].effect);
    EXPECT_TRUE(assigned == PackageOf(*original));
}

TEST(FacePackageSettingsTest, PackagesCompareIndexItemsAndEffects)
{
    const SettingsEffectFacePackage base(0, {{SampleFace(0), SampleAcid()}});
    const SettingsEffectFacePackage longer(
        0, {{SampleFace(0), SampleAcid()}, {SampleFace(0), SampleAcid()}});
    // Index 1 points past the single item. The constructor takes it as it is; the range is checked
    // when stored settings are read.
    const SettingsEffectFacePackage otherIndex(1, base.GetItems());
    const SettingsEffectFacePackage otherFace(0, {{SampleFace(1), SampleAcid()}});
    const SettingsEffectFacePackage nullEffect(0, {{SampleFace(0), nullptr}});
    const SettingsEffectFacePackage otherEffect(
        0, {{SampleFace(0),
             IEffectSettings::CreateEffectSettings(Proc::SettingsEffectGrayscale::CLASS_ID)}});
    // Compared in both directions, so that the null effect appears once on the left and once on
    // the right and the longer list is met from either side.
    for (const SettingsEffectFacePackage* other :
         {&longer, &otherIndex, &otherFace, &nullEffect, &otherEffect}) {
        EXPECT_FALSE(base == *other);
        EXPECT_FALSE(*other == base);
    }
    EXPECT_TRUE(base.IsEqualTo(SettingsEffectFacePackage(0, base.GetItems())));
    EXPECT_TRUE(nullEffect == SettingsEffectFacePackage(0, nullEffect.GetItems()));
    // Comparing with settings of another class throws instead of returning false, so callers must
    // make sure the classes match.
    EXPECT_THROW(base.IsEqualTo(Proc::SettingsEffectAcid()), std::bad_cast);
}

// ---- the other face effects and the deep restorers ----

TEST(EyeExtendingSettingsTest, TheEyesArrayIsReadAsFarAsItGoes)
{
    struct Case {
        const char* text;
        Proc::Eye left;
        Proc::Eye right;
    };
    const Proc::Eye one(Proc::FaceItemBase({{1, 2}}), FacePoint(3, 4));
    // The second eye is stored without a pupil, and a missing pupil reads as (-1, -1).
    const Proc::Eye two(Proc::FaceItemBase({{5, 6}}), FacePoint(-1, -1));
    // The position in the array decides the eye: first left, second right, and a third entry is
    // ignored. An eye the array does not reach becomes a default eye, even though the sample had
    // one there.
    const Case cases[] = {
        {R"({"EYES": []})", Proc::Eye(), Proc::Eye()},
        {R"({"EYES": [{"CONTOUR": [{"X": 1, "Y": 2}], "PUPIL": {"X": 3, "Y": 4}}]})", one,
         Proc::Eye()},
        {R"({"EYES": [{"CONTOUR": [{"X": 1, "Y": 2}], "PUPIL": {"X": 3, "Y": 4}},
                      {"CONTOUR": [{"X": 5, "Y": 6}]}, {"CONTOUR": [{"X": 9, "Y": 9}]}]})",
         one, two},
    };
    for (const Case& c : cases) {
        const SP<IEffectSettings> settings = SampleEyeExtending();
        DaxenTest::ReadText(*settings, c.text);
        const auto& eyes =
            dynamic_cast<EyeExtendingSettings&>(*settings).GetTypedSettings().GetEyes();
        EXPECT_EQ(eyes.GetLeft(), c.left) << c.text;
        EXPECT_EQ(eyes.GetRight(), c.right) << c.text;
    }
    // Without an EYES key both eyes stay as they were, unlike the empty array above, which resets
    // them.
    const SP<IEffectSettings> kept = SampleEyeExtending();
    DaxenTest::ReadText(*kept, "{}");
    EXPECT_TRUE(*kept == *SampleEyeExtending());
}

TEST(FaceEffectsTest, AbsentGeometryChildrenReadAsEmpty)
{
    const SP<IEffectSettings> thinning = SampleFaceThinning();
    // A missing outline clears the one the sample had, so this class differs from the eyes, which
    // survive a missing key.
    DaxenTest::ReadText(*thinning, R"({"Strength": 0.25})");
    const auto& p = dynamic_cast<FaceThinningSettings&>(*thinning).GetTypedSettings();
    EXPECT_TRUE(p.GetOutline().GetPoints().empty());
    EXPECT_DOUBLE_EQ(p.GetStrength(), 0.25);

    const SP<IEffectSettings> glare = SampleAutoGlareRemove();
    DaxenTest::ReadText(*glare, "{}");
    EXPECT_EQ(dynamic_cast<AutoGlareRemoveSettings&>(*glare).GetTypedSettings().GetFace(),
              Proc::Face());
}

TEST(FaceEffectsTest, AFailedGeometryReadLeavesTheObjectAsItWas)
{
    const SP<IEffectSettings> thinning = SampleFaceThinning();
    // The name and the strength come before the bad point in the text and are valid in themselves.
    // The X of 9999999999 does not fit in 32 bits, and the refusal must leave those two earlier
    // values unapplied as well.
    EXPECT_THROW(DaxenTest::ReadText(*thinning, R"({"implName": "x", "Strength": 0.1,
                     "FACE_OUTLINE": {"CONTOUR": [{"X": 9999999999}]}})"),
                 DaxenException);
    EXPECT_TRUE(*thinning == *SampleFaceThinning());
    EXPECT_EQ(thinning->GetImplName(), Proc::ImplNames::DEFAULT);
}

TEST(DeepRestorerSettingsTest, TheCropIsReadFromZeroAndTheModelPathIsKept)
{
    const SP<IEffectSettings> settings = SampleDeepRestorerEx();
    auto& p = dynamic_cast<DeepRestorerExSettings&>(*settings).GetTypedSettings();
    p.SetModelPath("models/kept.bin");
    // LEFT is absent and becomes 0, not the 1 of the sample: the crop is rebuilt as a whole
    // instead of being updated edge by edge.
    DaxenTest::ReadText(*settings, R"({"RIGHT": 8, "TOP": 9, "BOTTOM": 10})");
    EXPECT_EQ(p.GetCropRect(), Proc::CropInfo(0, 8, 9, 10));
    EXPECT_EQ(p.GetModelPath(), "models/kept.bin");

    DeepRestorerSettings plain;
    plain.GetTypedSettings().SetModelPath("models/plain.bin");
    // The tree comes from a new object and has no model path in it, so reading it must not wipe
    // the path already set.
    DaxenTest::Read(plain, DaxenTest::Write(DeepRestorerSettings()));
    EXPECT_EQ(plain.GetTypedSettings().GetModelPath(), "models/plain.bin");
}

// ---- further classes ----

TEST(BlurBokehSettingsTest, TheImageSourceReadsBackAsKindTwoWithoutASecondText)
{
    const SP<IEffectSettings> written = SampleBokeh();
    auto& source = dynamic_cast<BlurBokehSettings&>(*written).GetTypedSettings();
    // This is a copy, so the changes take effect only once it is set back below.
    Proc::SettingsEffectVideoGenerator generator = source.GetImageSource();
    generator.SetKind(1);
    generator.SetSecondText("folder");
    source.SetImageSource(generator);

    BlurBokehSettings read;
    DaxenTest::Read(read, DaxenTest::ThroughText(DaxenTest::Write(*written)));
    EXPECT_EQ(read.GetTypedSettings().GetImageSource().GetKind(), 2);
    EXPECT_EQ(read.GetTypedSettings().GetImageSource().GetFirstText(), "shapes/heart.png");
    EXPECT_EQ(read.GetTypedSettings().GetImageSource().GetSecondText(), "");

    // An absent key resets the image source, and without a first text the effect counts as empty
    // at the processing level.
    DaxenTest::ReadText(read, "{}");
    EXPECT_EQ(read.GetTypedSettings().GetImageSource().GetFirstText(), "");
    EXPECT_TRUE(read.GetEffectSettings().IsEmpty());
}

// Reads into a new object, so whatever the text leaves out shows its default.
ColorspaceConverterSettings ReadColorspace(const std::string& text)
{
    ColorspaceConverterSettings settings;
    DaxenTest::ReadText(settings, text);
    return settings;
}

TEST(ColorspaceConverterSettingsTest, StoredValuesAreRead)
{
    const ColorspaceConverterSettings fresh = ReadColorspace("{}");
    EXPECT_TRUE(fresh.GetTypedSettings().GetHasAlpha());
    EXPECT_TRUE(fresh.GetTypedSettings().GetPixelFormats().empty());

    // The pad colours keep the low 8 bits of the stored number: 300 - 256 = 44, and -1 becomes
    // 255.
    const ColorspaceConverterSettings bytes = ReadColorspace(R"({"R": 300, "G": -1, "B": 7})");
    EXPECT_EQ(bytes.GetTypedSettings().GetPadRed(), 44);
    EXPECT_EQ(bytes.GetTypedSettings().GetPadGreen(), 255);
    EXPECT_EQ(bytes.GetTypedSettings().GetPadBlue(), 7);

    // An entry without a FORMAT key is passed over without an error, so three entries give two
    // formats.
    const ColorspaceConverterSettings skipped =
        ReadColorspace(R"({"FORMATS": [{"FORMAT": 2}, {}, {"FORMAT": 8}]})");
    EXPECT_EQ(skipped.GetTypedSettings().GetPixelFormats(),
              (std::vector<PixFmt>{PIX_FMT_RGB24, PIX_FMT_GRAY8}));
}

TEST(ColorspaceConverterSettingsTest, ReadingSetsTheFormatsInsteadOfAddingToThem)
{
    const SP<IEffectSettings> settings = SampleColorspace();
    const Core::Property tree = DaxenTest::Write(*settings);
    // The object already holds the three formats, and reading twice must still leave three;
    // appending would make nine.
    DaxenTest::Read(*settings, tree);
    DaxenTest::Read(*settings, tree);
    EXPECT_TRUE(*settings == *SampleColorspace());

    // An empty array is a real value and clears the list.
    DaxenTest::ReadText(*settings, R"({"FORMATS": []})");
    EXPECT_TRUE(dynamic_cast<ColorspaceConverterSettings&>(*settings)
                    .GetTypedSettings()
                    .GetPixelFormats()
                    .empty());
}

TEST(ColorspaceConverterSettingsTest, UnknownPixelFormatsAreRefused)
{
    // The last text has 4294967298, which is 4294967296 + 2. Cut to 32 bits it would pass as the
    // valid code 2, so the check has to be made on the full number, unlike that of the face
    // package index.
    for (const char* text : {R"({"FORMATS": [{"FORMAT": -1}]})", R"({"FORMATS": [{"FORMAT": 1}]})",
                             R"({"FORMATS": [{"FORMAT": 2}, {"FORMAT": 4294967298}]})"}) {
        const SP<IEffectSettings> settings = SampleColorspace();
        // Skipping the first character drops the opening brace, so the text can be joined behind a
        // valid R. The sample's red is 200, and the comparison below would reveal an R of 1
        // applied before the formats were refused.
        EXPECT_THROW(DaxenTest::ReadText(*settings, std::string(R"({"R": 1, )") + (text + 1)),
                     DaxenException)
            << text;
        EXPECT_TRUE(*settings == *SampleColorspace()) << text;
    }
}

TEST(BlendSettingsTest, TheBlendAlphaModeIsNotStoredAndAlphaZeroIsEmptyOnlyAtTheProcessingLevel)
{
    BlendSettings settings;
    using Mode = Proc::SettingsEffectImageBlender::BlendAlphaMode;
    // Set before reading: the tree holds no mode, so 3 must still be there afterwards, while the
    // alpha of 17 shows that the read took place.
    settings.GetTypedSettings().SetBlendAlphaMode(Mode(3));
    DaxenTest::Read(settings, DaxenTest::Write(*SampleBlend()));
    EXPECT_EQ(settings.GetTypedSettings().GetBlendAlphaMode(), Mode(3));
    EXPECT_EQ(settings.GetTypedSettings().GetAlpha(), 17);

    // With alpha 0 the processing settings report empty, but the settings object does not, the
    // same split as for the face package.
    settings.GetTypedSettings().SetAlpha(0);
    EXPECT_TRUE(settings.GetEffectSettings().IsEmpty());
    EXPECT_FALSE(settings.IsEmpty());
}

} // namespace

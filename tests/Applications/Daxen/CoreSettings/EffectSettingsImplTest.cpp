// The template rules shared by every catalogue class: equality, Add, SetEffectSettings, input
// type by layer, clones, and the reflection layers' stored form through the session text.
#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Platform/Proc/ImplNames.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

using Acid = Proc::SettingsEffectAcid;

// Each call returns a new object of the concrete class, so a test can reach the typed settings
// without a cast, and two calls with the same arguments give separate objects with equal
// parameters. MakeAcid(4) has radius 4 and sigma 1.0.
SP<AcidSettings> MakeAcid(int radius, double sigma = 1.0)
{
    Acid settings;
    settings.SetRadius(radius);
    settings.SetSigma(sigma);
    return MakeSP<AcidSettings>(settings);
}

// The implementation name and application settings differ on purpose: they never take part.
TEST(EffectSettingsImpl, EqualityIgnoresImplNameAndHelperSettings)
{
    const SP<AcidSettings> a = MakeAcid(4);
    const SP<AcidSettings> b = MakeAcid(4);
    a->SetImplName("fast");
    b->HelperSetting().undoSet = true;
    b->HelperSetting().applyMode = HelperSettings::APPLY_AS_MASK;
    b->HelperSetting().maxWidth = 16;

    // The right operand is passed as the interface type, so the comparison itself has to find the
    // concrete class behind it. Both orders are checked because each puts a different object on
    // the left.
    EXPECT_TRUE(*a == static_cast<const IEffectSettings&>(*b));
    EXPECT_TRUE(*b == static_cast<const IEffectSettings&>(*a));

    // One differing parameter, radius 5 against 4, is enough to end the equality, so the two
    // checks above did not pass merely because the operator accepts everything.
    b->GetTypedSettings().SetRadius(5);
    EXPECT_FALSE(*a == static_cast<const IEffectSettings&>(*b));
}

// The operator== of P decides, tolerances and ignored fields included.
TEST(EffectSettingsImpl, EqualityIsTheOperatorOfTheProcessingSettings)
{
    const auto autoEnhance = [](double intensity) {
        Proc::SettingsEffectAutoEnhance settings;
        settings.SetIntensity(intensity);
        return AutoEnhanceSettings::Create(settings);
    };
    // A gap of 0.00001 still counts as equal and a gap of 0.0001 does not, so the tolerance lies
    // between them. An exact comparison in the template would break the first of these lines.
    EXPECT_TRUE(*autoEnhance(50.0) == *autoEnhance(50.00001));
    EXPECT_FALSE(*autoEnhance(50.0) == *autoEnhance(50.0001));

    const auto restorer = [](int overlap) {
        Proc::SettingsEffectDeepRestorerEx settings;
        settings.SetModelPath("model");
        settings.SetOverlapX(overlap);
        return DeepRestorerExSettings::Create(settings);
    };
    // The model path is the same and the overlaps, 8 and 16, are left out of the comparison.
    // Equality of effects therefore does not prove that all parameters match.
    EXPECT_TRUE(*restorer(8) == *restorer(16));
}

// Class ids have to be compared before the cast to the concrete type: a mismatch is an ordinary
// false here, while a cast tried first would throw. Both orders are checked, since each side
// brings its own class's operator.
TEST(EffectSettingsImpl, ObjectsOfOtherClassesAreUnequalWithoutAnException)
{
    const IEffectSettings::Ptr acid = AcidSettings::CreateBase();
    const IEffectSettings::Ptr others[] = {BlurSettings::CreateBase(),
                                           CharcoalSettings::CreateBase(),
                                           EffectSettingsSimple::CreateBase()};
    for (const IEffectSettings::Ptr& other : others) {
        SCOPED_TRACE(other->GetClassId());
        EXPECT_FALSE(*acid == *other);
        EXPECT_FALSE(*other == *acid);
    }
}

// An object that reports the class id of Acid without being an AcidSettings.
TEST(EffectSettingsImpl, SameClassIdOfAnotherTypeIsABadCast)
{
    const IEffectSettings::Ptr impostor = EffectSettingsSimple::Create(std::make_shared<Acid>(), 0);
    const IEffectSettings::Ptr acid = AcidSettings::CreateBase();
    // The ids match, so the comparison goes on to the cast of the right operand, and that throws.
    // The cast to void only discards the result that is never reached.
    EXPECT_THROW(static_cast<void>(*acid == *impostor), std::bad_cast);
}

TEST(EffectSettingsImpl, AddOfTheSameClassDoesNothingAndOfAnotherIsABadCast)
{
    const SP<AcidSettings> target = MakeAcid(4, 2.0);
    const SP<AcidSettings> source = MakeAcid(9, 3.0);
    IEffectSettings& targetBase = *target;

    // Neither radius 9 nor sigma 3.0 may reach the target, which keeps 4 and 2.0; the source must
    // stay unchanged too.
    targetBase.Add(*source);
    EXPECT_EQ(target->GetTypedSettings().GetRadius(), 4);
    EXPECT_EQ(target->GetTypedSettings().GetSigma(), 2.0);
    EXPECT_EQ(source->GetTypedSettings().GetRadius(), 9);

    // The argument's class is checked even though Add has nothing to merge, and the target still
    // holds radius 4 after the throw.
    EXPECT_THROW(targetBase.Add(*BlurSettings::CreateBase()), std::bad_cast);
    EXPECT_EQ(target->GetTypedSettings().GetRadius(), 4);
}

TEST(EffectSettingsImpl, SetEffectSettingsCopiesItsArgument)
{
    const SP<AcidSettings> effect = MakeAcid(4);
    Acid replacement;
    replacement.SetRadius(11);

    effect->SetEffectSettings(replacement);
    // Changing the argument after the call tells a copy from a shared object: the effect must
    // still show 11, where sharing would show 12.
    replacement.SetRadius(12);

    EXPECT_EQ(effect->GetTypedSettings().GetRadius(), 11);
}

TEST(EffectSettingsImpl, SetEffectSettingsOfAnotherClassIsABadCastAndChangesNothing)
{
    const SP<AcidSettings> effect = MakeAcid(4);
    // The cast has to fail before anything is assigned, so the old radius 4 survives the
    // exception.
    EXPECT_THROW(effect->SetEffectSettings(Proc::SettingsEffectCharcoal()), std::bad_cast);
    EXPECT_EQ(effect->GetTypedSettings().GetRadius(), 4);
}

TEST(EffectSettingsImpl, CreateCopiesTheSettingsAndTheRefHoldsTheSameMember)
{
    Acid settings;
    settings.SetRadius(7);
    const IEffectSettings::Ptr effect = AcidSettings::Create(settings);
    settings.SetRadius(8);

    auto& typed = dynamic_cast<AcidSettings&>(*effect);
    EXPECT_EQ(typed.GetTypedSettings().GetRadius(), 7);
    // Writing through the untyped reference must show up in the typed getter, 9 in place of 7. The
    // address comparison below confirms that both getters return one object and not equal copies.
    dynamic_cast<Acid&>(effect->GetEffectSettingsRef()).SetRadius(9);
    EXPECT_EQ(typed.GetTypedSettings().GetRadius(), 9);
    EXPECT_EQ(&effect->GetEffectSettings(), &typed.GetTypedSettings());
}

// The same P on three layers: the input type comes from the layer alone.
class OneInputAcid : public EffectSettingsOneInput<Acid, OneInputAcid> {};
class TwoInputAcid : public EffectSettingsTwoInput<Acid, TwoInputAcid> {};
class VarInputAcid : public EffectSettingsVarInput<Acid, VarInputAcid> {};

TEST(EffectSettingsImpl, InputTypeFollowsTheLayer)
{
    // The values are codes and not input counts: the one-input layer gives 0, the two-input layer
    // 1 and the var-input layer 2.
    EXPECT_EQ(OneInputAcid::CreateBase()->GetInputType(), 0);
    EXPECT_EQ(TwoInputAcid::CreateBase()->GetInputType(), 1);
    EXPECT_EQ(VarInputAcid::CreateBase()->GetInputType(), 2);
}

TEST(EffectSettingsImpl, CloneIsEqualIndependentAndKeepsTheBasePart)
{
    const SP<AcidSettings> source = MakeAcid(4, 2.5);
    source->SetImplName("fast");
    source->HelperSetting().frameIndex = 3;
    source->HelperSetting().applyMode = HelperSettings::APPLY_RUN_ON_MASK;

    const IEffectSettings::Ptr clone = source->Clone();

    // The dynamic type is compared because a clone made through a base layer could lose the
    // derived class. Equality skips the name and the helper settings, so those are checked one by
    // one below.
    EXPECT_EQ(typeid(*clone), typeid(AcidSettings));
    EXPECT_TRUE(*clone == *source);
    EXPECT_EQ(clone->GetImplName(), "fast");
    EXPECT_EQ(clone->GetHelperSettings().frameIndex, 3u);
    EXPECT_EQ(clone->GetHelperSettings().applyMode, HelperSettings::APPLY_RUN_ON_MASK);
    // The clone starts with a reference count of its own; neither carrying over the source's count
    // nor holding on to the source would leave both at 1.
    EXPECT_EQ(clone->GetRefCount(), 1);
    EXPECT_EQ(source->GetRefCount(), 1);

    dynamic_cast<AcidSettings&>(*clone).GetTypedSettings().SetRadius(5);
    clone->HelperSetting().frameIndex = 4;
    EXPECT_EQ(source->GetTypedSettings().GetRadius(), 4);
    EXPECT_EQ(source->GetHelperSettings().frameIndex, 3u);
}

TEST(EffectSettingsImplReflection, StoredNodeHoldsTheCommonKeysThenTheParameters)
{
    const Core::Property tree = DaxenTest::Write(*MakeAcid(4));
    // The vectors are compared element by element, so the order of the keys is part of the stored
    // form, not just their presence.
    EXPECT_EQ(DaxenTest::KeysOf(tree),
              (std::vector<std::string>{"implName", "tagEffectSettingsHelper", "Radius", "Sigma"}));
}

// Written, turned into the session text and read into a fresh object of the class named by the
// stored class name.
TEST(EffectSettingsImplReflection, RoundTripThroughTheSessionText)
{
    Core::Property root;
    const SP<AcidSettings> written = MakeAcid(9, 2.5);
    written->SetImplName("fast");
    written->HelperSetting().undoSet = true;
    written->HelperSetting().applyMode = HelperSettings::APPLY_RUN_ON_MASK;
    written->HelperSetting().maxHeight = 640;
    // Writing the effect as a named child stores its class name with it, which the reading side
    // needs to choose the class.
    Quessa::SerializerProperty::Create(root)->WriteObject("effect", *written);

    const Core::Property read = DaxenTest::ThroughText(root);
    const SP<const Quessa::ISerializer> node = Quessa::SerializerProperty::Create(read);
    // The object must exist before its values can be read, so the class name is taken from the
    // child node first; ReadObject then fills the object in place.
    const IEffectSettings::Ptr effect =
        IEffectSettings::CreateEffectSettings(node->GetChild("effect")->GetClassName());
    node->ReadObject("effect", *effect);

    // A wrong class stops the test here, before the reference cast below could throw.
    ASSERT_EQ(typeid(*effect), typeid(AcidSettings));
    const auto& acid = dynamic_cast<const AcidSettings&>(*effect);
    EXPECT_EQ(acid.GetTypedSettings().GetRadius(), 9);
    EXPECT_EQ(acid.GetTypedSettings().GetSigma(), 2.5);
    EXPECT_EQ(effect->GetImplName(), "fast");
    EXPECT_TRUE(effect->GetHelperSettings().undoSet);
    EXPECT_EQ(effect->GetHelperSettings().applyMode, HelperSettings::APPLY_RUN_ON_MASK);
    EXPECT_EQ(effect->GetHelperSettings().maxHeight, 640u);
}

TEST(EffectSettingsImplReflection, UnregisteredValuesKeepTheReadersDefaults)
{
    Proc::SettingsEffectBlurRadial settings;
    settings.SetTag(42);
    settings.SetStrength(0.75);
    const Core::Property tree =
        DaxenTest::ThroughText(DaxenTest::Write(*BlurRadialSettings::Create(settings)));

    BlurRadialSettings read;
    // The reader starts with 7 and the writer had 42. Finding 42 afterwards would mean that the
    // tag was stored, and any other value that reading overwrote a field missing from the text.
    read.GetTypedSettings().SetTag(7);
    DaxenTest::Read(read, tree);

    EXPECT_EQ(read.GetTypedSettings().GetStrength(), 0.75);
    EXPECT_EQ(read.GetTypedSettings().GetTag(), 7);
}

// Its processing settings have no registered parameters, so the faces are not stored.
TEST(EffectSettingsImplReflection, FaceDetectionReadsBackWithoutFaces)
{
    Proc::SettingsEffectFaceDetection settings;
    settings.SetFaces({Proc::Face()});
    const Core::Property tree =
        DaxenTest::ThroughText(DaxenTest::Write(*FaceDetectionSettings::Create(settings)));

    FaceDetectionSettings read;
    DaxenTest::Read(read, tree);
    EXPECT_TRUE(read.GetTypedSettings().GetFaces().empty());
    // The key list shows that the faces were never written, which an empty list after reading
    // could not prove alone.
    EXPECT_EQ(DaxenTest::KeysOf(tree),
              (std::vector<std::string>{"implName", "tagEffectSettingsHelper"}));
}

// A parameter that cannot be read leaves everything as it was, the name and helper included.
TEST(EffectSettingsImplReflection, RefusedValueLeavesTheObjectAsItWas)
{
    Core::Property tree = DaxenTest::Write(*MakeAcid(9));
    // The new name is readable and comes before the bad radius in the node, so a reader that
    // applied values as it went would already have changed the name when it failed.
    tree["implName"].SetString("fast");
    tree["Radius"].SetString("nine");

    const SP<AcidSettings> effect = MakeAcid(4);
    EXPECT_ANY_THROW(DaxenTest::Read(*effect, tree));
    EXPECT_EQ(effect->GetTypedSettings().GetRadius(), 4);
    EXPECT_EQ(effect->GetImplName(), Proc::ImplNames::DEFAULT);
}

// The inherited constructors let Create build this class from given settings; the three small
// classes above manage without them because they are only made by CreateBase.
class TwoInputReflectionAcid
    : public EffectSettingsTwoInputReflection<Acid, TwoInputReflectionAcid> {
public:
    using EffectSettingsTwoInputReflection::EffectSettingsTwoInputReflection;
};

TEST(EffectSettingsImplReflection, TwoInputLayerIsStoredTheSameWay)
{
    Acid settings;
    settings.SetRadius(3);
    const IEffectSettings::Ptr written = TwoInputReflectionAcid::Create(settings);
    const Core::Property tree = DaxenTest::ThroughText(DaxenTest::Write(*written));

    // This class is declared in the test and is not a catalogue row, so the reader is constructed
    // directly and not looked up by its stored class name as in the round trip above.
    TwoInputReflectionAcid read;
    DaxenTest::Read(read, tree);
    EXPECT_EQ(read.GetTypedSettings().GetRadius(), 3);
}

} // namespace

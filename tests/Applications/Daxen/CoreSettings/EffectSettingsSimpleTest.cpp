// EffectSettingsSimple: never equal, never changed by SetEffectSettings or Add, clones share its
// processing settings, and an object made without settings still holds a real settings object.
#include "Applications/Daxen/CoreSettings/EffectSettingsSimple.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// The base object reports the same class id as the settings it holds, and it answers false to
// IsEmpty although nothing was put into it.
TEST(EffectSettingsSimple, CreateBaseHoldsSettingsNamedAfterTheClass)
{
    const IEffectSettings::Ptr effect = EffectSettingsSimple::CreateBase();
    EXPECT_EQ(effect->GetClassId(), "effectSettingsSimple");
    EXPECT_EQ(effect->GetEffectSettings().GetClassId(), EffectSettingsSimple::CLASS_ID);
    EXPECT_EQ(effect->GetInputType(), 0);
    EXPECT_FALSE(effect->IsEmpty());
    EXPECT_FALSE(effect->IsAdditive());
}

TEST(EffectSettingsSimple, IsUnequalToEveryObjectItselfIncluded)
{
    const IEffectSettings::Ptr effect = EffectSettingsSimple::CreateBase();
    // Overload resolution goes by static type, so the object is compared once through the
    // interface and once through its concrete class; both must answer false.
    const auto& simple = dynamic_cast<const EffectSettingsSimple&>(*effect);
    EXPECT_FALSE(*effect == *effect);
    EXPECT_FALSE(simple == simple);
    EXPECT_FALSE(*effect == *effect->Clone());
    EXPECT_FALSE(*effect == *AcidSettings::CreateBase());
}

TEST(EffectSettingsSimple, SetEffectSettingsAndAddLeaveItUnchanged)
{
    // The test keeps its own pointer to the held settings, so it can check both their address and
    // their value after the calls.
    const auto held = std::make_shared<Proc::SettingsEffectAcid>();
    held->SetRadius(4);
    const IEffectSettings::Ptr effect = EffectSettingsSimple::Create(held, 1);

    Proc::SettingsEffectAcid other;
    other.SetRadius(9);
    effect->SetEffectSettings(other);
    // Add is tried with an object of another class and then with one of the same class, as neither
    // may be merged in.
    effect->Add(*AcidSettings::Create(other));
    effect->Add(*EffectSettingsSimple::CreateBase());

    // The address check catches a replaced settings object; the radius check catches values copied
    // into the held one, which would turn 4 into 9.
    EXPECT_EQ(&effect->GetEffectSettings(), held.get());
    EXPECT_EQ(held->GetRadius(), 4);
}

TEST(EffectSettingsSimple, CloneSharesTheSettingsAndKeepsTheRest)
{
    const auto held = std::make_shared<Proc::SettingsEffectAcid>();
    const IEffectSettings::Ptr effect = EffectSettingsSimple::Create(held, 2);
    dynamic_cast<EffectSettings&>(*effect).SetImplName("fast");
    effect->HelperSetting().undoSet = true;

    const IEffectSettings::Ptr clone = effect->Clone();

    EXPECT_NE(clone, effect);
    EXPECT_EQ(&clone->GetEffectSettings(), held.get());
    EXPECT_EQ(clone->GetInputType(), 2);
    EXPECT_EQ(clone->GetImplName(), "fast");
    EXPECT_TRUE(clone->GetHelperSettings().undoSet);
    // A count of 1 means the clone variable is the sole owner of the new object.
    EXPECT_EQ(clone->GetRefCount(), 1);
}

// Neither the input type nor the settings are stored: what reads back is a CreateBase object.
TEST(EffectSettingsSimple, ReadBackHoldsItsOwnSettingsAndInputTypeZero)
{
    const IEffectSettings::Ptr written =
        EffectSettingsSimple::Create(std::make_shared<Proc::SettingsEffectAcid>(), 2);
    Core::Property root;
    Quessa::SerializerProperty::Create(root)->WriteObject("effect", *written);
    const Core::Property tree = DaxenTest::ThroughText(root);
    const SP<const Quessa::ISerializer> node = Quessa::SerializerProperty::Create(tree);

    // The class name stored on the child node picks the class to create; ReadObject can then fill
    // the new object, so this order is fixed.
    const IEffectSettings::Ptr read =
        IEffectSettings::CreateEffectSettings(node->GetChild("effect")->GetClassName());
    node->ReadObject("effect", *read);

    EXPECT_EQ(read->GetInputType(), 0);
    EXPECT_EQ(read->GetEffectSettings().GetClassId(), EffectSettingsSimple::CLASS_ID);
    // The comparison is by pointer, so Find has to return the list entry itself and not a copy.
    EXPECT_EQ(IEffectSettings::Find(IEffectSettings::List{read}, EffectSettingsSimple::CLASS_ID),
              read);
}

TEST(EffectSettingsSimple, SettingsWithoutValuesCloneAndCompare)
{
    const EffectSettingsSimple::NoSettings settings;
    const std::unique_ptr<Proc::Settings> copy = settings.Clone();
    EXPECT_EQ(copy->GetClassId(), EffectSettingsSimple::CLASS_ID);
    EXPECT_TRUE(settings.IsEqualTo(*copy));
    // Comparing with another settings class throws instead of answering false, so a caller has to
    // know that the classes match before it calls IsEqualTo.
    EXPECT_THROW(settings.IsEqualTo(Proc::SettingsEffectAcid()), std::bad_cast);
}

} // namespace

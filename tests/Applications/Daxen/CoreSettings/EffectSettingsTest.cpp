// The effect settings base: its own stored keys, the stored form of effect lists, and the list
// copies.
#include "Applications/Daxen/CoreSettings/EffectSettings.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/ImplNames.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

const std::string KEY = IEffectSettings::EFFECTS;

// The radius tells entries apart: after a read, comparing with Acid(1) shows which element
// survived.
IEffectSettings::Ptr Acid(int radius)
{
    Proc::SettingsEffectAcid settings;
    settings.SetRadius(radius);
    return AcidSettings::Create(settings);
}

// Returns the tree by value, so a test can damage single nodes before it hands the tree to
// ReadList.
Core::Property WriteList(const IEffectSettings::List& list)
{
    Core::Property tree;
    EffectSettings::Serialize(Quessa::SerializerProperty::Create(tree), KEY, list);
    return tree;
}

// Fills the caller's list instead of returning one, so that its contents can still be inspected
// after Deserialize has thrown.
void ReadList(const Core::Property& tree, IEffectSettings::List& list)
{
    EffectSettings::Deserialize(Quessa::SerializerProperty::Create(tree), KEY, list);
}

// The node of element i's effect.
Core::Property& EffectNode(Core::Property& tree, std::size_t i)
{
    // The path runs from the list's array to element i and then to its effect object. The tree
    // must hold both, since neither result of Find is checked for null.
    return *tree.Find(KEY)->GetChild(i).Find(IEffectSettings::EFFECT);
}

TEST(EffectSettings, StoresOnlyTheImplNameAndTheHelperSettings)
{
    const IEffectSettings::Ptr effect = EffectSettingsSimple::CreateBase();
    const Core::Property tree = DaxenTest::Write(*effect);
    // Comparing whole vectors fixes the order of the keys as well, and a third key would fail the
    // test.
    EXPECT_EQ(DaxenTest::KeysOf(tree),
              (std::vector<std::string>{"implName", "tagEffectSettingsHelper"}));
}

TEST(EffectSettings, AbsentKeysKeepTheirValues)
{
    EffectSettingsSimple effect;
    effect.SetImplName("fast");
    effect.HelperSetting().frameIndex = 5;
    // An empty tree has neither key, so "fast" and 5 must come through the read untouched.
    DaxenTest::Read(effect, Core::Property());
    EXPECT_EQ(effect.GetImplName(), "fast");
    EXPECT_EQ(effect.GetHelperSettings().frameIndex, 5u);
}

TEST(EffectSettingsList, EmptyListWritesAnEmptyArrayAndReadsBackEmpty)
{
    const Core::Property tree = DaxenTest::ThroughText(WriteList({}));
    const Core::Property* array = tree.Find(KEY);
    // Stops the test here when the key is missing, as the next lines dereference the pointer.
    ASSERT_NE(array, nullptr);
    EXPECT_TRUE(array->IsArray());
    EXPECT_EQ(array->GetChildCount(), 0u);

    // The list starts with one entry, so an empty result proves that reading clears the target
    // instead of appending to it.
    IEffectSettings::List list = {Acid(1)};
    ReadList(tree, list);
    EXPECT_TRUE(list.empty());
}

TEST(EffectSettingsList, AbsentKeyEmptiesTheList)
{
    IEffectSettings::List list = {Acid(1), Acid(2)};
    // An absent list key is no error, but unlike an absent implName it does not keep the old
    // value: both entries go.
    ReadList(Core::Property(), list);
    EXPECT_TRUE(list.empty());
}

TEST(EffectSettingsList, RoundTripKeepsClassesOrderAndValues)
{
    const IEffectSettings::Ptr blend = BlendSettings::CreateBase();
    // The two Acid entries differ in radius, 7 at index 0 and 8 at index 3, so a changed order
    // would show up in the comparisons below.
    const IEffectSettings::List written = {Acid(7), EffectSettingsSimple::CreateBase(), blend,
                                           Acid(8)};
    written[0]->HelperSetting().undoSet = true;
    const Core::Property tree = DaxenTest::ThroughText(WriteList(written));

    IEffectSettings::List read;
    ReadList(tree, read);

    // The loop indexes both lists by the size of the one read, so unequal sizes must end the test
    // first.
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        // typeid on the dereferenced pointers gives the dynamic class, which the interface
        // pointers alone would not reveal.
        EXPECT_EQ(typeid(*read[i]), typeid(*written[i]));
        EXPECT_NE(read[i], written[i]);
    }
    // Index 1 is left out of these comparisons because an EffectSettingsSimple equals nothing; the
    // loop has already checked its class.
    EXPECT_TRUE(*read[0] == *written[0]);
    EXPECT_TRUE(*read[2] == *written[2]);
    EXPECT_TRUE(*read[3] == *written[3]);
    // Radius 7 against radius 8: this guards against an equality that answers true for any two
    // Acid objects.
    EXPECT_FALSE(*read[0] == *read[3]);
    EXPECT_TRUE(read[0]->GetHelperSettings().undoSet);
}

TEST(EffectSettingsList, NodeWithoutImplNameReadsTheDefaultName)
{
    const IEffectSettings::Ptr effect = Acid(7);
    dynamic_cast<EffectSettings&>(*effect).SetImplName("fast");
    Core::Property tree = WriteList({effect});
    // The returned count of 1 proves that the name had been stored, so the default read below
    // really comes from its absence.
    EXPECT_EQ(EffectNode(tree, 0).RemoveChildren(IEffectSettings::IMPL_NAME), 1u);

    IEffectSettings::List read;
    ReadList(tree, read);
    ASSERT_EQ(read.size(), 1u);
    // The list read creates new objects, so an absent name leaves the default of a new object and
    // not the "fast" of the written one.
    EXPECT_EQ(read[0]->GetImplName(), Proc::ImplNames::DEFAULT);
}

// Whatever was read before the failing element stays, as callers may show what was recovered.
TEST(EffectSettingsList, UnknownClassIdFailsAndKeepsTheEntriesBeforeIt)
{
    Core::Property tree = WriteList({Acid(1), Acid(2), Acid(3)});
    // Just the class name of the middle element is spoilt; elements 0 and 2 stay readable.
    EffectNode(tree, 1).SetClassName("nope");

    IEffectSettings::List read;
    try {
        ReadList(tree, read);
        // FAIL returns from the test, so the checks after the try block run only when the
        // exception was thrown.
        FAIL() << "no exception";
    } catch (const DaxenException& error) {
        EXPECT_EQ(error.GetDescription(), "Unknown Effect Setting type (nope)!");
    }
    // Element 0 was read, element 1 failed, and element 2 was not reached although it is valid.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(*read[0] == *Acid(1));
}

TEST(EffectSettingsList, ElementWithoutAnEffectObjectIsAnError)
{
    Core::Property tree = WriteList({Acid(1), Acid(2)});
    // This removes the effect from within the element, while the element itself stays in the
    // array, so the failure belongs to index 1.
    tree.Find(KEY)->GetChild(1).RemoveChildren(IEffectSettings::EFFECT);

    IEffectSettings::List read;
    try {
        ReadList(tree, read);
        FAIL() << "no exception";
    } catch (const DaxenException& error) {
        // The message has to name both the index of the bad element and the key it lacks.
        EXPECT_NE(error.GetDescription().find("element 1"), std::string::npos);
        EXPECT_NE(error.GetDescription().find(IEffectSettings::EFFECT), std::string::npos);
    }
    EXPECT_EQ(read.size(), 1u);
}

TEST(EffectSettingsList, NullEntryIsRefusedBeforeAnythingIsWritten)
{
    Core::Property tree;
    // The null stands behind a valid entry, so the whole list has to be checked before the key is
    // created; a check made during writing would leave a partial array in the tree.
    EXPECT_THROW(EffectSettings::Serialize(Quessa::SerializerProperty::Create(tree), KEY,
                                           IEffectSettings::List{Acid(1), nullptr}),
                 DaxenException);
    EXPECT_FALSE(tree.HasChild(KEY));
}

TEST(EffectSettingsList, CopyListAppendsTheSameObjects)
{
    // CopyList passes a null entry on, whereas Serialize and CloneList refuse one.
    const IEffectSettings::List from = {Acid(1), nullptr};
    const IEffectSettings::ConstPtr kept = Acid(9);
    IEffectSettings::ConstList to = {kept};

    EffectSettings::CopyList(from, to);

    // Entries are compared by pointer: the earlier entry stays in front, followed by the very
    // objects of the source in their order.
    EXPECT_EQ(to, (IEffectSettings::ConstList{kept, from[0], nullptr}));
}

TEST(EffectSettingsList, CloneListReplacesTheTargetWithIndependentCopies)
{
    const IEffectSettings::List from = {Acid(1), BlurSettings::CreateBase()};
    IEffectSettings::List to = {Acid(9)};

    EffectSettings::CloneList(IEffectSettings::ToConstList(from), to);

    ASSERT_EQ(to.size(), from.size());
    for (std::size_t i = 0; i < to.size(); ++i) {
        // A clone must be a different object with equal values; the old Acid(9) is gone, as the
        // sizes match.
        EXPECT_NE(to[i], from[i]);
        EXPECT_TRUE(*to[i] == *from[i]);
    }
}

TEST(EffectSettingsList, CloneListWithANullEntryLeavesTheTargetAsItWas)
{
    const IEffectSettings::Ptr kept = Acid(9);
    IEffectSettings::List to = {kept};
    // Acid(1) can be cloned before the null is met, so cloning straight into the target would
    // already have lost the kept entry. The target may change only once the whole list has
    // succeeded.
    EXPECT_THROW(EffectSettings::CloneList(IEffectSettings::List{Acid(1), nullptr}, to),
                 DaxenException);
    EXPECT_EQ(to, IEffectSettings::List{kept});
}

} // namespace

// The list helpers of the effect settings: Find, Equals, Equal and ToConstList.
#include "Applications/Daxen/Interfaces/IEffectSettings.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// Covers the static list helpers of IEffectSettings, which work on shared pointers to effect
// settings. The cases build small lists from acid, blur and simple effects, and nulls are mixed in
// because the helpers have to accept them. Acid makes a new object at each call, so two calls with
// one radius give equal parameters behind different pointers. The tests use that difference to
// tell a comparison of addresses from a comparison of contents.
IEffectSettings::Ptr Acid(int radius)
{
    Proc::SettingsEffectAcid settings;
    settings.SetRadius(radius);
    return AcidSettings::Create(settings);
}

TEST(IEffectSettingsFind, ReturnsTheFirstEntryWhoseProcessingSettingsMatch)
{
    const IEffectSettings::Ptr blur = BlurSettings::CreateBase();
    const IEffectSettings::Ptr firstAcid = Acid(1);
    const IEffectSettings::Ptr secondAcid = Acid(2);
    // The null comes first so that Find has to step over it before it reaches a real entry. Both
    // acid entries match the id, and only the earlier one may be returned.
    const IEffectSettings::List list = {nullptr, blur, firstAcid, secondAcid};
    const std::string& acidId = Proc::SettingsEffectAcid::CLASS_ID;

    EXPECT_EQ(IEffectSettings::Find(list, acidId), firstAcid);
    EXPECT_EQ(IEffectSettings::Find(IEffectSettings::ToConstList(list), acidId), firstAcid);
    // A miss gives an empty pointer, not an exception, whether the list has no such entry or has
    // no entries at all.
    EXPECT_FALSE(IEffectSettings::Find(list, Proc::SettingsEffectCharcoal::CLASS_ID));
    EXPECT_FALSE(IEffectSettings::Find(IEffectSettings::List(), acidId));
    EXPECT_FALSE(IEffectSettings::Find(IEffectSettings::ConstList(), acidId));
}

// The match is on the processing settings, not on the effect's own class id.
TEST(IEffectSettingsFind, LooksAtTheProcessingSettingsClassId)
{
    const IEffectSettings::Ptr wrapped =
        EffectSettingsSimple::Create(std::make_shared<Proc::SettingsEffectAcid>(), 0);
    const IEffectSettings::Ptr bare = EffectSettingsSimple::CreateBase();
    const IEffectSettings::List list = {wrapped, bare};

    EXPECT_EQ(IEffectSettings::Find(list, Proc::SettingsEffectAcid::CLASS_ID), wrapped);
    // Both entries are simple effects and wrapped stands first, so a search by the effect's own
    // class id would return wrapped here. Getting bare shows that the id of the processing
    // settings decides.
    EXPECT_EQ(IEffectSettings::Find(list, EffectSettingsSimple::CLASS_ID), bare);
}

TEST(IEffectSettingsEquals, ComparesPointersFirstThenParameters)
{
    const IEffectSettings::ConstPtr acid = Acid(3);
    // Unequal even to itself, so a true answer for it shows that operator== was not called.
    const IEffectSettings::ConstPtr simple = EffectSettingsSimple::CreateBase();
    struct Case {
        const char* what;
        IEffectSettings::ConstPtr a;
        IEffectSettings::ConstPtr b;
        bool equal;
    };
    const Case cases[] = {
        {"two nulls", nullptr, nullptr, true},
        {"one object", simple, simple, true},
        {"null first", nullptr, acid, false},
        {"null second", acid, nullptr, false},
        {"equal parameters", acid, Acid(3), true},
        {"other parameters", acid, Acid(4), false},
        {"other class", acid, BlurSettings::CreateBase(), false},
        {"two simple objects", simple, EffectSettingsSimple::CreateBase(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IEffectSettings::Equals(c.a, c.b), c.equal) << c.what;
}

TEST(IEffectSettingsEqual, ComparesSizesThenPairsInOrder)
{
    const IEffectSettings::ConstPtr acid = Acid(3);
    const IEffectSettings::ConstPtr blur = BlurSettings::CreateBase();
    using L = IEffectSettings::ConstList;
    struct Case {
        const char* what;
        L a;
        L b;
        bool equal;
    };
    const Case cases[] = {
        {"two empty lists", {}, {}, true},
        {"equal entries", {acid, blur}, {Acid(3), BlurSettings::CreateBase()}, true},
        {"other order", {acid, blur}, {blur, acid}, false},
        {"other sizes", {acid}, {acid, blur}, false},
        {"null facing an object", {nullptr, blur}, {acid, blur}, false},
        {"nulls facing each other", {nullptr, blur}, {nullptr, blur}, true},
        {"one unequal pair", {acid, blur}, {Acid(4), blur}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IEffectSettings::Equal(c.a, c.b), c.equal) << c.what;
}

TEST(IEffectSettingsToConstList, SharesTheSameObjects)
{
    const IEffectSettings::List list = {Acid(1), nullptr, BlurSettings::CreateBase()};
    const IEffectSettings::ConstList shared = IEffectSettings::ToConstList(list);

    // The loop below indexes both lists with one counter, so a size mismatch has to stop the test
    // here.
    ASSERT_EQ(shared.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(shared[i], list[i]);
    // One reference is held by list and one by shared. A deep copy would leave the count at 1.
    EXPECT_EQ(list[0]->GetRefCount(), 2);
}

} // namespace

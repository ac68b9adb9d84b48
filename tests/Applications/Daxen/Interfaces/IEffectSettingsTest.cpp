// The effect settings factory over every catalogue row, its errors for ids it does not hold, and
// the list helpers Find, Equals, Equal and ToConstList.
#include "Applications/Daxen/Interfaces/IEffectSettings.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/ImplNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

template <class T>
bool IsA(const IEffectSettings& effect)
{
    return dynamic_cast<const T*>(&effect) != nullptr;
}

struct CatalogueRow {
    const char* name;
    const std::string& (*classId)();
    bool (*isExpectedClass)(const IEffectSettings&);
    std::int32_t inputType;
    // False for EffectSettingsSimple, which equals nothing.
    bool equalsItsLikes;
};

// The input type each layer stands for, written out here rather than taken from the templates.
#define DAXEN_TEST_INPUT_ONE_INPUT 0
#define DAXEN_TEST_INPUT_ONE_INPUT_REFLECTION 0
#define DAXEN_TEST_INPUT_TWO_INPUT 1
#define DAXEN_TEST_INPUT_TWO_INPUT_REFLECTION 1
#define DAXEN_TEST_INPUT_VAR_INPUT 2
#define DAXEN_TEST_INPUT_SIMPLE 0
#define DAXEN_TEST_EQUALS_SIMPLE false
#define DAXEN_TEST_EQUALS_ONE_INPUT true
#define DAXEN_TEST_EQUALS_ONE_INPUT_REFLECTION true
#define DAXEN_TEST_EQUALS_TWO_INPUT true
#define DAXEN_TEST_EQUALS_TWO_INPUT_REFLECTION true
#define DAXEN_TEST_EQUALS_VAR_INPUT true
#define DAXEN_TEST_INPUT_OWN_ONE_INPUT DAXEN_TEST_INPUT_ONE_INPUT
#define DAXEN_TEST_EQUALS_OWN_ONE_INPUT DAXEN_TEST_EQUALS_ONE_INPUT
#define DAXEN_TEST_INPUT_OWN_ONE_INPUT_REFLECTION DAXEN_TEST_INPUT_ONE_INPUT_REFLECTION
#define DAXEN_TEST_EQUALS_OWN_ONE_INPUT_REFLECTION DAXEN_TEST_EQUALS_ONE_INPUT_REFLECTION
#define DAXEN_TEST_INPUT_OWN_TWO_INPUT DAXEN_TEST_INPUT_TWO_INPUT
#define DAXEN_TEST_EQUALS_OWN_TWO_INPUT DAXEN_TEST_EQUALS_TWO_INPUT
#define DAXEN_TEST_INPUT_OWN_TWO_INPUT_REFLECTION DAXEN_TEST_INPUT_TWO_INPUT_REFLECTION
#define DAXEN_TEST_EQUALS_OWN_TWO_INPUT_REFLECTION DAXEN_TEST_EQUALS_TWO_INPUT_REFLECTION
#define DAXEN_TEST_INPUT_OWN_VAR_INPUT DAXEN_TEST_INPUT_VAR_INPUT
#define DAXEN_TEST_EQUALS_OWN_VAR_INPUT DAXEN_TEST_EQUALS_VAR_INPUT

const CatalogueRow g_catalogue[] = {
#define DAXEN_EFFECT(Name, P, Layer, Empty)                                                        \
    {#Name, &Name::RegistryClassId, &IsA<Name>, DAXEN_TEST_INPUT_##Layer,                          \
     DAXEN_TEST_EQUALS_##Layer},
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.def"
#undef DAXEN_EFFECT
};

TEST(IEffectSettingsFactory, EveryRowCreatesANewObjectOfItsClassUnderItsKey)
{
    for (const CatalogueRow& row : g_catalogue) {
        SCOPED_TRACE(row.name);
        const std::string& key = row.classId();
        const IEffectSettings::Ptr first = IEffectSettings::CreateEffectSettings(key);
        const IEffectSettings::Ptr second = IEffectSettings::CreateEffectSettings(key);
        ASSERT_TRUE(first);
        EXPECT_TRUE(row.isExpectedClass(*first));
        EXPECT_EQ(first->GetClassId(), key);
        EXPECT_EQ(first->GetInputType(), row.inputType);
        // The resizer always names its one implementation.
        EXPECT_EQ(first->GetImplName(), dynamic_cast<const ResizeSettings*>(first.get())
                                            ? Proc::ImplNames::FFMPEG
                                            : Proc::ImplNames::DEFAULT);
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_NE(first, second);
        EXPECT_EQ(*first == *second, row.equalsItsLikes);

        const IEffectSettings::Ptr clone = first->Clone();
        EXPECT_TRUE(row.isExpectedClass(*clone));
        EXPECT_NE(clone, first);
        EXPECT_EQ(*clone == *first, row.equalsItsLikes);
    }
}

TEST(IEffectSettingsFactory, ObjectsOfTwoRowsAreUnequalWithoutAnException)
{
    std::vector<IEffectSettings::Ptr> objects;
    for (const CatalogueRow& row : g_catalogue)
        objects.push_back(IEffectSettings::CreateEffectSettings(row.classId()));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        for (std::size_t j = 0; j < objects.size(); ++j) {
            if (i == j)
                continue;
            EXPECT_FALSE(*objects[i] == *objects[j])
                << g_catalogue[i].name << " and " << g_catalogue[j].name;
        }
    }
}

// A shared key would silently drop one class from the registry.
TEST(IEffectSettingsFactory, KeysAreDistinct)
{
    std::set<std::string> keys;
    for (const CatalogueRow& row : g_catalogue)
        EXPECT_TRUE(keys.insert(row.classId()).second) << row.name << " repeats " << row.classId();
}

TEST(IEffectSettingsFactory, BlendSettingsReadBackFromTheirClassId)
{
    const IEffectSettings::Ptr blend =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectImageBlender::CLASS_ID);
    EXPECT_TRUE(IsA<BlendSettings>(*blend));
}

std::string DescriptionOfFailure(const std::string& classId)
{
    try {
        IEffectSettings::CreateEffectSettings(classId);
    } catch (const DaxenException& error) {
        EXPECT_NE(boost::get_error_info<TagCallStack>(error), nullptr);
        EXPECT_EQ(error.GetErrorCode(), 0);
        return error.GetDescription();
    }
    ADD_FAILURE() << "no exception for " << classId;
    return {};
}

TEST(IEffectSettingsFactory, UnknownIdsAreQuotedSafelyInTheError)
{
    struct Case {
        std::string classId;
        std::string description;
    };
    const std::string longId(100, 'a');
    const Case cases[] = {
        {"", "Unknown Effect Setting type ()!"},
        {"nope", "Unknown Effect Setting type (nope)!"},
        // Ids match exactly: case counts.
        {"EFFECTSETTINGSSIMPLE", "Unknown Effect Setting type (EFFECTSETTINGSSIMPLE)!"},
        // A processing class that no effect settings class holds.
        {Proc::SettingsEffectMorphology::CLASS_ID,
         "Unknown Effect Setting type (" + Proc::SettingsEffectMorphology::CLASS_ID + ")!"},
        {std::string("a\x01\nb\\", 5), "Unknown Effect Setting type (a\\x01\\x0Ab\\\\)!"},
        {longId, "Unknown Effect Setting type (" + std::string(64, 'a') + "...)!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescriptionOfFailure(c.classId), c.description);
}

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
    const IEffectSettings::List list = {nullptr, blur, firstAcid, secondAcid};
    const std::string& acidId = Proc::SettingsEffectAcid::CLASS_ID;

    EXPECT_EQ(IEffectSettings::Find(list, acidId), firstAcid);
    EXPECT_EQ(IEffectSettings::Find(IEffectSettings::ToConstList(list), acidId), firstAcid);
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

    ASSERT_EQ(shared.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(shared[i], list[i]);
    EXPECT_EQ(list[0]->GetRefCount(), 2);
}

} // namespace

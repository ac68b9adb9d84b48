// The effect settings registry over every catalogue row, and its errors for ids it does not
// hold.
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Platform/Proc/ImplNames.h"
#include "tests/Support/ThrownDescription.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// Turned into one function per catalogue class, so its address can be stored in a row. The pointer
// form of dynamic_cast gives null on a mismatch instead of throwing, and it also accepts a
// subclass of T.
template <class T>
bool IsA(const IEffectSettings& effect)
{
    return dynamic_cast<const T*>(&effect) != nullptr;
}

struct CatalogueRow {
    const char* name;
    // A function instead of a string, so the key is fetched when a test runs and not while this
    // table is being initialised.
    const std::string& (*classId)();
    bool (*isExpectedClass)(const IEffectSettings&);
    // Comes from the hand-written layer macros below, so a wrong value in a template cannot
    // confirm itself.
    std::int32_t inputType;
    // False for EffectSettingsSimple, which equals nothing.
    bool equalsItsLikes;
};

// The input type each layer stands for, written out here rather than taken from the templates.
#define DAXEN_TEST_INPUT_ONE_INPUT 0
// The table pastes the layer name onto these prefixes: TWO_INPUT becomes
// DAXEN_TEST_INPUT_TWO_INPUT, which is 1. A layer used in the catalogue without both an INPUT and
// an EQUALS macro here stops the build.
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
// The OWN_ layers expect the same as their plain counterparts. The preprocessor expands the pasted
// name again, so OWN_TWO_INPUT goes through TWO_INPUT to 1.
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

// Including the catalogue list with this definition of DAXEN_EFFECT yields one table row per
// entry, so a class added there is covered by the tests below without a change here. The P and
// Empty arguments are not used.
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
        // Everything after this dereferences the object, so a null result has to end the test.
        ASSERT_TRUE(first);
        EXPECT_TRUE(row.isExpectedClass(*first));
        EXPECT_EQ(first->GetClassId(), key);
        EXPECT_EQ(first->GetInputType(), row.inputType);
        // The resizer always names its one implementation.
        EXPECT_EQ(first->GetImplName(), dynamic_cast<const ResizeSettings*>(first.get())
                                            ? Proc::ImplNames::FFMPEG
                                            : Proc::ImplNames::DEFAULT);
        // A count of 1 shows that the factory keeps no reference to the object it hands out.
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_NE(first, second);
        // Two new objects of one class are equal although they are distinct, except for
        // EffectSettingsSimple, whose row says false.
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
    // Each pair is compared in both orders, because the left operand may decide which comparison
    // runs. The diagonal is skipped, as most objects do equal themselves.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        for (std::size_t j = 0; j < objects.size(); ++j) {
            if (i == j)
                continue;
            // Unlike IsEqualTo on processing settings, which throws bad_cast for another class,
            // comparing effect settings of different classes has to answer false.
            EXPECT_FALSE(*objects[i] == *objects[j])
                << g_catalogue[i].name << " and " << g_catalogue[j].name;
        }
    }
}

// A shared key would silently drop one class from the registry.
TEST(IEffectSettingsFactory, KeysAreDistinct)
{
    std::set<std::string> keys;
    // The second member of the insert result is false when the key is already in the set, and the
    // message then names the row that repeats it.
    for (const CatalogueRow& row : g_catalogue)
        EXPECT_TRUE(keys.insert(row.classId()).second) << row.name << " repeats " << row.classId();
}

TEST(IEffectSettingsFactory, BlendSettingsReadBackFromTheirClassId)
{
    // The key is the class id of the processing settings, which is also the id the effect settings
    // object goes by.
    const IEffectSettings::Ptr blend =
        IEffectSettings::CreateEffectSettings(Proc::SettingsEffectImageBlender::CLASS_ID);
    EXPECT_TRUE(IsA<BlendSettings>(*blend));
}

std::string DescriptionOfFailure(const std::string& classId)
{
    // The created object is dropped at once, since only the error text matters here.
    return Testing::ThrownDescription([&] { IEffectSettings::CreateEffectSettings(classId); },
                                      classId);
}

TEST(IEffectSettingsFactory, UnknownIdsAreQuotedSafelyInTheError)
{
    struct Case {
        std::string classId;
        std::string description;
    };
    // With 100 characters the id is longer than the error will show: the text keeps the first 64
    // and adds three dots. The case before it has five characters, of which the two control
    // characters appear as \x01 and \x0A and the backslash is doubled.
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

} // namespace

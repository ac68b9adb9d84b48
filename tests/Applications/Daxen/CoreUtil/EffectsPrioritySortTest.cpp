// The priority order of effects: by priority, then by class id; and the fixed priority list.
#include "Applications/Daxen/CoreSettings/EffectSettingsSimple.h"
#include "Applications/Daxen/CoreUtil/EffectsPriorityList.h"
#include "Applications/Daxen/CoreUtil/EffectsSettingsPrioritySorter.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace DaxenTest {
namespace {

using namespace Kelvor;
using namespace Kelvor::Daxen;

// Checks the order the priority sorter gives and which effects a priority list keeps. Effect()
// wraps settings that carry nothing but a class id, so the sorter tests can use made-up ids such
// as "low" with a priority map of their own. The list tests pass a null pointer instead and use
// real class ids, expecting three fixed priorities with everything else in between.
class NamedSettings : public Proc::Settings {
public:
    explicit NamedSettings(std::string classId) : m_classId(std::move(classId)) {}
    const std::string& GetClassId() const override { return m_classId; }
    std::unique_ptr<Proc::Settings> Clone() const override
    {
        return std::make_unique<NamedSettings>(*this);
    }

private:
    std::string m_classId;
};

// Every call makes a new object, so two effects with the same id are still distinct;
// KeepsTheFirstEffectOfAClassId relies on that.
IEffectSettings::ConstPtr Effect(const std::string& classId)
{
    return MakeSP<EffectSettingsSimple>(std::make_shared<NamedSettings>(classId), 0);
}

TEST(EffectsSettingsPrioritySorter, OrdersByPriorityThenByClassIdBytes)
{
    // "missing" is left out on purpose, to show that an absent id counts as 0. The two limits
    // expose a comparison by subtraction, which would overflow.
    const std::map<std::string, int> priorities{
        {"low", -5},
        {"high", 3},
        {"top", std::numeric_limits<int>::max()},
        {"bottom", std::numeric_limits<int>::min()},
        {"zero", 0},
    };
    // aFirst is the expected before(a, b). "zero" and "missing" both have priority 0, so 'm'
    // before 'z' decides. The byte 0xC3 is 195 unsigned and follows 'z' at 122; as a signed char
    // it would be -61 and come first.
    struct Case {
        const char* name;
        std::string a, b;
        bool aFirst;
    } const cases[] = {
        {"smaller priority first", "low", "high", true},
        {"signed comparison", "bottom", "top", true},
        {"negative before missing", "low", "missing", true},
        {"missing before positive", "missing", "high", true},
        {"missing counts as zero: ties by id", "zero", "missing", false},
        {"ties by id", "apple", "banana", true},
        {"proper prefix first", "blur", "blurRadial", true},
        {"bytes compare unsigned", std::string("\xC3\xA9"), "z", false},
        {"equal ids are not before", "same", "same", false},
    };
    const CoreUtil::EffectsSettingsPrioritySorter before(&priorities);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = Effect(c.a);
        const auto b = Effect(c.b);
        EXPECT_EQ(before(a, b), c.aFirst);
        // Different ids must be ordered in exactly one direction. Equal ids are before each other
        // in neither, as std::sort requires, so the reverse check would not hold for them.
        if (c.a != c.b) {
            EXPECT_EQ(before(b, a), !c.aFirst);
        }
    }
}

TEST(EffectsSettingsPrioritySorter, SortsAListAsTheEngineDoes)
{
    // c at -1 and d at 0 lead; a and b tie at 2 and fall back to their ids.
    const std::map<std::string, int> priorities{{"c", -1}, {"a", 2}, {"b", 2}, {"d", 0}};
    std::vector<IEffectSettings::ConstPtr> list{Effect("a"), Effect("d"), Effect("b"), Effect("c")};
    std::sort(list.begin(), list.end(), CoreUtil::EffectsSettingsPrioritySorter(&priorities));
    std::vector<std::string> order;
    for (const auto& effect : list)
        order.push_back(effect->GetEffectSettings().GetClassId());
    EXPECT_EQ(order, (std::vector<std::string>{"c", "d", "a", "b"}));
}

std::vector<std::string> Ids(const CoreUtil::EffectsPriorityList& list)
{
    std::vector<std::string> ids;
    for (const auto& effect : list)
        ids.push_back(effect->GetEffectSettings().GetClassId());
    return ids;
}

TEST(EffectsPriorityList, InverseDiffusionFirstSmartBlurThenColourBalanceLast)
{
    // Colour balance goes in first yet is expected last, so the order cannot come from insertion.
    CoreUtil::EffectsPriorityList list(nullptr);
    for (const std::string& id :
         {Proc::SettingsEffectColorBalance::CLASS_ID, Proc::SettingsEffectBlur::CLASS_ID,
          Proc::SettingsEffectInverseDiffusion::CLASS_ID, Proc::SettingsEffectSmartBlur::CLASS_ID,
          Proc::SettingsEffectSepia::CLASS_ID})
        list.insert(Effect(id));
    std::vector<std::string> middle{Proc::SettingsEffectBlur::CLASS_ID,
                                    Proc::SettingsEffectSepia::CLASS_ID};
    // Neither id has a fixed priority, so they tie at 0 and follow id order, which is computed
    // here rather than assumed.
    std::sort(middle.begin(), middle.end());
    EXPECT_EQ(Ids(list),
              (std::vector<std::string>{Proc::SettingsEffectInverseDiffusion::CLASS_ID, middle[0],
                                        middle[1], Proc::SettingsEffectSmartBlur::CLASS_ID,
                                        Proc::SettingsEffectColorBalance::CLASS_ID}));
}

TEST(EffectsPriorityList, KeepsTheFirstEffectOfAClassId)
{
    CoreUtil::EffectsPriorityList list(nullptr);
    const auto first = Effect(Proc::SettingsEffectBlur::CLASS_ID);
    EXPECT_TRUE(list.insert(first).second);
    EXPECT_FALSE(list.insert(Effect(Proc::SettingsEffectBlur::CLASS_ID)).second);
    // Stops the test before begin() is dereferenced on an empty list.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(*list.begin(), first);
}

TEST(EffectsPriorityList, PrioritiesTable)
{
    const CoreUtil::EffectsPriorityList list(nullptr);
    // Smart blur sits one below the largest int, leaving colour balance alone at the very end.
    const std::map<std::string, int> expected{
        {Proc::SettingsEffectInverseDiffusion::CLASS_ID, -2147483647},
        {Proc::SettingsEffectSmartBlur::CLASS_ID, 2147483646},
        {Proc::SettingsEffectColorBalance::CLASS_ID, 2147483647},
    };
    EXPECT_EQ(list.GetPriorities(), expected);
}

} // namespace
} // namespace DaxenTest

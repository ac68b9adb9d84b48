// The container of metaclasses: one instance, first registration wins, lookups.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"

#include "SampleSettings.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Kelvor::Daxen;
using namespace Kelvor::Daxen::Reflection;
using namespace ReflectionTesting;

namespace {

// Tests the container that files metaclasses by class id and finds them again by id or by a
// settings object. Two registrations of this class run while the program loads and go to the
// shared container, where the first must win. The remaining tests fill local containers, so they
// neither see nor disturb what is registered globally. They cover repeated and null additions,
// lookups that find nothing, and the order in which matches are tried.
class TwiceRegisteredSettings : public TestSettings<TwiceRegisteredSettings> {
public:
    inline static const std::string CLASS_ID = "TestReflectionTwiceRegistered";
    void SetFirst(int value) { first = value; }
    int GetFirst() const { return first; }
    void SetSecond(int value) { second = value; }
    int GetSecond() const { return second; }
    int first = 0;
    int second = 0;
};

// Two load-time registrations of one class id, in this order, as registration files make them.
using Twice = TwiceRegisteredSettings;
// The variable exists so that its initialiser runs the registration at load time. Within one
// source file such initialisers run from top to bottom, which puts "First" ahead of "Second".
const bool registeredFirst = RegisterMetaClass<Twice>(
    [](MetaClass<Twice>& meta) { meta.Add("First", &Twice::SetFirst, &Twice::GetFirst); });
const bool registeredSecond = RegisterMetaClass<Twice>(
    [](MetaClass<Twice>& meta) { meta.Add("Second", &Twice::SetSecond, &Twice::GetSecond); });

// The result has the class id of SampleSettings whatever the property is called. Two results
// therefore compete for one key, and the property name tells which of them was kept.
std::shared_ptr<IMetaClass> MetaClassWith(const std::string& property)
{
    auto meta = std::make_shared<MetaClass<SampleSettings>>();
    meta->Add(property, &SampleSettings::SetCount, &SampleSettings::GetCount);
    return meta;
}

// A metaclass whose class id can change after it was filed, so that the key it is filed under
// and the class id it answers differ.
class RenamedMetaClass : public MetaClass<SampleSettings> {
public:
    explicit RenamedMetaClass(std::string classId) : m_classId(std::move(classId)) {}
    std::string GetClassId() const override { return m_classId; }
    void Rename(std::string classId) { m_classId = std::move(classId); }

private:
    std::string m_classId;
};

} // namespace

TEST(ReflectionContainer, EveryCallHandsOutTheSameContainer)
{
    const std::shared_ptr<MetaClassContainer> first = GetReflectionContainerPrivate();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetReflectionContainerPrivate(), first);
    const std::shared_ptr<IMetaClassContainer> exported = GetReflectionContainer();
    // The upcast comes before the comparison because a base subobject may have another address
    // than the whole object.
    EXPECT_EQ(exported.get(), static_cast<IMetaClassContainer*>(first.get()));
}

TEST(ReflectionContainer, FirstRegistrationAtLoadWins)
{
    // Both registrations report true, even the second one, whose metaclass is not kept.
    ASSERT_TRUE(registeredFirst && registeredSecond);
    const std::shared_ptr<IMetaClass> meta =
        GetReflectionContainer()->GetMetaClass(Twice::CLASS_ID);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetClassId(), Twice::CLASS_ID);
    EXPECT_EQ(meta->GetProperties(), std::vector<std::string>{"First"});
}

TEST(ReflectionContainer, AddKeepsTheMetaClassFiledFirst)
{
    MetaClassContainer container;
    const std::shared_ptr<IMetaClass> first = MetaClassWith("First");
    MetaClassContainer& returned = container.Add(first).Add(MetaClassWith("Second"));
    EXPECT_EQ(&returned, &container);
    EXPECT_EQ(container.GetMetaClass(SampleSettings::CLASS_ID), first);
    // A null metaclass has no class id to be filed under and is refused with an exception.
    EXPECT_THROW(container.Add(nullptr), std::invalid_argument);
}

TEST(ReflectionContainer, LookupsOfWhatIsNotFiled)
{
    MetaClassContainer container;
    container.Add(MetaClassWith("Count"));

    EXPECT_EQ(container.GetMetaClass(SampleSettings::CLASS_ID)->GetProperties(),
              std::vector<std::string>{"Count"});
    EXPECT_EQ(container.GetMetaClass(OtherSettings::CLASS_ID), nullptr);
    EXPECT_EQ(container.GetMetaClass(""), nullptr);

    EXPECT_EQ(container.FindMetaClass(SampleSettings()), SampleSettings::CLASS_ID);
    // Without a match FindMetaClass returns an empty string, while GetMetaClass returns a null
    // pointer.
    EXPECT_EQ(container.FindMetaClass(OtherSettings()), "");
    EXPECT_EQ(MetaClassContainer().FindMetaClass(SampleSettings()), "");
}

TEST(ReflectionContainer, FindMetaClassAnswersTheKeyOfTheFirstMatchInKeyOrder)
{
    MetaClassContainer container;
    const auto later = std::make_shared<RenamedMetaClass>("KeyB");
    const auto earlier = std::make_shared<RenamedMetaClass>("KeyA");
    container.Add(later).Add(earlier).Add(std::make_shared<RenamedMetaClass>("KeyC"));
    // Renaming has to wait until both are filed. With equal ids at the time of Add they would
    // share one key, and the second would be ignored.
    later->Rename(SampleSettings::CLASS_ID);
    earlier->Rename(SampleSettings::CLASS_ID);

    // KeyB was added first, yet KeyA is the answer, so matches are tried in key order and not in
    // order of addition. The answer is also the key and not the class id that the metaclass now
    // reports. KeyC was never renamed and does not match.
    EXPECT_EQ(container.FindMetaClass(SampleSettings()), "KeyA");
    EXPECT_EQ(container.GetMetaClass("KeyB"), later);
}

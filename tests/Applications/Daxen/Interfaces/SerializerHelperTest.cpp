// Generic storage of settings through their metaclasses, through the session text form.
#include "Applications/Daxen/Interfaces/SerializerHelper.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Quessa/SerializerProperty.h"

#include "../Interfaces/SampleSettings.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace ReflectionTesting;

namespace {

// A setter that counts its calls, to show which properties reading sets.
class CountingSettings : public TestSettings<CountingSettings> {
public:
    inline static const std::string CLASS_ID = "TestReflectionCounting";
    // Counts a call even when the value stays the same, so a read that wrote the current level
    // back through the setter would show in setCalls.
    void SetLevel(int value)
    {
        level = value;
        ++setCalls;
    }
    int GetLevel() const { return level; }
    int level = 17;
    int setCalls = 0;
};

// Registered below with a fill function that adds nothing, so its metaclass exists but lists no
// property.
class EmptySettings : public TestSettings<EmptySettings> {
public:
    inline static const std::string CLASS_ID = "TestReflectionEmpty";
};

// None of the registrations below names this class, so there is no metaclass to find for it;
// registering it would break RefusesWhatItCannotWalk.
class UnregisteredSettings : public TestSettings<UnregisteredSettings> {
public:
    inline static const std::string CLASS_ID = "TestReflectionUnregistered";
};

class AlternativeHintSettings : public TestSettings<AlternativeHintSettings> {
public:
    inline static const std::string CLASS_ID = "TestReflectionAlternativeHint";
    void SetRatio(double value) { ratio = value; }
    double GetRatio() const { return ratio; }
    double ratio = 0.0;
};

// Answers the hint that no registration produces but storage still takes for a double.
class AlternativeHintMetaClass : public Reflection::MetaClass<AlternativeHintSettings> {
public:
    AlternativeHintMetaClass()
    {
        Add("Ratio", &AlternativeHintSettings::SetRatio, &AlternativeHintSettings::GetRatio);
    }
    // Replaces the hint of Ratio alone. Other names go to the base class, and the setter and
    // getter added in the constructor stay in use.
    Reflection::TypeHint GetTypeHint(const std::string& name) const override
    {
        return name == "Ratio" ? Reflection::TypeHints::DOUBLE_ALTERNATIVE
                               : MetaClass::GetTypeHint(name);
    }
};

// The registrations are a side effect of initialising this constant, so they run once for the
// program and not once per test. The value itself only gives a test something to assert.
const bool registered = [] {
    Reflection::RegisterMetaClass<SampleSettings>(FillSample);
    Reflection::RegisterMetaClass<CountingSettings>(
        [](Reflection::MetaClass<CountingSettings>& meta) {
            meta.Add("Level", &CountingSettings::SetLevel, &CountingSettings::GetLevel);
        });
    Reflection::RegisterMetaClass<EmptySettings>([](Reflection::MetaClass<EmptySettings>&) {});
    // Added as a finished object, because RegisterMetaClass hands its function a plain MetaClass
    // and so could not supply the overridden GetTypeHint.
    GetReflectionContainerPrivate()->Add(std::make_shared<AlternativeHintMetaClass>());
    return true;
}();

// Writes settings into a tree, through its text, and reads that into target.
Core::Property RoundTrip(const Proc::Settings& settings, Proc::Settings& target)
{
    Core::Property written;
    CoreUtil::SerializerHelper::SerializeSettingsReflection(
        Quessa::SerializerProperty::Create(written), settings);
    // Reading from the text, not from the written tree, shows that types and values can be
    // recovered from the text alone.
    const Core::Property read =
        Core::PropertySerializer::FromText(Core::PropertySerializer::ToText(written, false));
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(
        Quessa::SerializerProperty::Create(read), target);
    // Returns the tree as parsed, so callers that check names and types see what the text
    // preserved.
    return read;
}

// Takes Alternate and replaces seven fields with values at the edge of their type or awkward in
// text; the other fields keep what Alternate gave them.
SampleSettings ExtremeSample()
{
    SampleSettings settings = SampleSettings::Alternate();
    // Just 14 below the largest signed 64-bit number. A detour through a double, with its 53 bits
    // of precision, would round it up to 2 to the power of 63.
    settings.total = 0x7FFFFFFFFFFFFFF1LL;
    // The largest unsigned 32-bit number; taken for a signed one it would turn into -1.
    settings.size = 4294967295u;
    // Four different bytes expose swapped channels. The tree holds 0xFF030201: the first argument
    // is the lowest byte, the last the highest, and its top bit is set, so sign extension would
    // make the number negative.
    settings.tint = Proc::Color(0x01, 0x02, 0x03, 0xFF);
    settings.code = static_cast<SampleCode>(4294967295u);
    // Has no exact binary form, so the text must carry enough digits to give back the same double.
    settings.ratio = -0.1;
    // A quote and a backslash, which a text form may have to escape, and the two bytes that make
    // one non-ASCII character in UTF-8.
    settings.text = "a \"quoted\" \\ path/\xC3\xBC";
    // Empty is not absent: the key must still be written, and the tree test below counts it among
    // its eleven.
    settings.label = "";
    return settings;
}

} // namespace

TEST(SerializerHelperReflection, EveryValueTypeSurvivesTheSessionText)
{
    ASSERT_TRUE(registered);
    for (const SampleSettings& original : {SampleSettings::Alternate(), ExtremeSample()}) {
        // Created anew in each round, so a value left from the first sample cannot hide one that
        // the second failed to set.
        SampleSettings restored;
        RoundTrip(original, restored);
        EXPECT_TRUE(restored == original);
    }
}

TEST(SerializerHelperReflection, KeysInByteOrderWithTheChannelOfTheirHint)
{
    const SampleSettings settings = ExtremeSample();
    SampleSettings unused;
    const Core::Property tree = RoundTrip(settings, unused);

    using Type = Core::Property::Type;
    struct Stored {
        const char* key;
        Type type;
    };
    // Sorted by the bytes of the keys: Code comes before Count because d is less than u. A
    // property added to the sample's metaclass needs its row at the sorted place.
    const Stored expected[] = {
        {"Byte", Type::Int},     {"Code", Type::Int},   {"Count", Type::Int},
        {"Flag", Type::Bool},    {"Format", Type::Int}, {"Label", Type::String},
        {"Ratio", Type::Double}, {"Size", Type::Int},   {"Text", Type::String},
        {"Tint", Type::Int},     {"Total", Type::Int},
    };
    // Asserted, because the loop below takes children by position and would run past the end of a
    // shorter tree.
    ASSERT_EQ(tree.GetChildCount(), std::size(expected));
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        EXPECT_EQ(tree.GetChild(index).GetName(), expected[index].key);
        EXPECT_EQ(tree.GetChild(index).GetType(), expected[index].type) << expected[index].key;
    }
    // Unsigned and colour values are stored as their non-negative 32-bit numbers.
    EXPECT_EQ(tree.Find("Tint")->GetInt64(), 0xFF030201LL);
    EXPECT_EQ(tree.Find("Size")->GetInt64(), 4294967295LL);
    EXPECT_EQ(tree.Find("Code")->GetInt64(), 4294967295LL);
    EXPECT_EQ(tree.Find("Total")->GetInt64(), 0x7FFFFFFFFFFFFFF1LL);
    EXPECT_TRUE(tree.Find("Flag")->GetBool());
}

// An absent key no longer writes the current reading back: with a getter that scales, that
// would change the value on every read.
TEST(SerializerHelperReflection, AbsentKeysLeaveThePropertyUntouched)
{
    const Core::Property empty;
    SampleSettings settings = SampleSettings::Alternate();
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(
        Quessa::SerializerProperty::Create(empty), settings);
    EXPECT_TRUE(settings == SampleSettings::Alternate());

    CountingSettings counting;
    // Set directly, which leaves setCalls at 0, and to something other than the initial 17, so a
    // reset to the default would show too.
    counting.level = -4;
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(
        Quessa::SerializerProperty::Create(empty), counting);
    EXPECT_EQ(counting.level, -4);
    EXPECT_EQ(counting.setCalls, 0);

    // A present key is still read and set, once.
    Core::Property levelOnly;
    Quessa::SerializerProperty::Create(levelOnly)->WriteInt("Level", 23);
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(
        Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(levelOnly)),
        counting);
    EXPECT_EQ(counting.level, 23);
    // The same object went through the empty read before, so a count of 1 covers both reads.
    EXPECT_EQ(counting.setCalls, 1);

    // In a node that holds some keys, only those properties change.
    Core::Property partial;
    const SP<Quessa::ISerializer> writer = Quessa::SerializerProperty::Create(partial);
    writer->WriteInt("Count", 5);
    // An empty string and false are values like others. Presence has to be decided by the key, or
    // the old label and flag would remain.
    writer->WriteString("Label", "");
    writer->WriteBool("Flag", false);
    SampleSettings sample = SampleSettings::Alternate();
    CoreUtil::SerializerHelper::DeserializeSettingsReflection(
        Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(partial)), sample);
    SampleSettings expected = SampleSettings::Alternate();
    expected.count = 5;
    expected.label = "";
    expected.flag = false;
    EXPECT_TRUE(sample == expected);
}

TEST(SerializerHelperReflection, AlternativeDoubleHintIsStoredAsADouble)
{
    AlternativeHintSettings settings;
    settings.ratio = 2.75;
    AlternativeHintSettings restored;
    const Core::Property tree = RoundTrip(settings, restored);
    ASSERT_NE(tree.Find("Ratio"), nullptr);
    EXPECT_EQ(tree.Find("Ratio")->GetType(), Core::Property::Type::Double);
    EXPECT_EQ(restored.ratio, 2.75);
}

TEST(SerializerHelperReflection, ClassWithoutPropertiesStoresNothing)
{
    EmptySettings settings;
    EmptySettings restored;
    EXPECT_EQ(RoundTrip(settings, restored).GetChildCount(), 0u);
}

TEST(SerializerHelperReflection, RefusesWhatItCannotWalk)
{
    Core::Property tree;
    UnregisteredSettings unregistered;
    SampleSettings sample;
    // The closures capture the locals by reference, so the checks after the loop see whatever a
    // refused call changed in the tree or the sample.
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"write of an unregistered class",
         [&] {
             CoreUtil::SerializerHelper::SerializeSettingsReflection(
                 Quessa::SerializerProperty::Create(tree), unregistered);
         }},
        {"read of an unregistered class",
         [&] {
             CoreUtil::SerializerHelper::DeserializeSettingsReflection(
                 Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(tree)),
                 unregistered);
         }},
        {"write without a node",
         [&] { CoreUtil::SerializerHelper::SerializeSettingsReflection(nullptr, sample); }},
        {"read without a node",
         [&] { CoreUtil::SerializerHelper::DeserializeSettingsReflection(nullptr, sample); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.call(), DaxenException);
    }
    // EXPECT_THROW does not hand over the exception, so the call is repeated to read its
    // description; the loop above is what proves that it throws.
    try {
        CoreUtil::SerializerHelper::SerializeSettingsReflection(
            Quessa::SerializerProperty::Create(tree), unregistered);
    } catch (const DaxenException& error) {
        EXPECT_NE(error.GetDescription().find(UnregisteredSettings::CLASS_ID), std::string::npos);
    }
    EXPECT_EQ(tree.GetChildCount(), 0u);
    EXPECT_TRUE(sample == SampleSettings());
}

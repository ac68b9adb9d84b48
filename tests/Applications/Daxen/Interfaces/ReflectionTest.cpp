// The metaclass and property templates: value conversions, name order, errors, AddBase.
#include "Applications/Daxen/Interfaces/Reflection.h"

#include "SampleSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <typeinfo>
#include <variant>

using namespace Kelvor::Daxen::Reflection;
using namespace ReflectionTesting;

namespace {

// A value in one of the three channels; its alternative picks SetDouble, SetInt64 or SetString
// when written and GetDouble, GetInt64 or GetString when read.
using Channel = std::variant<double, long long, std::string>;

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();
// The trailing underscore keeps the name apart from the INT64_MAX macro of <cstdint>.
const long long INT64_MAX_ = std::numeric_limits<long long>::max();
const long long INT64_MIN_ = std::numeric_limits<long long>::min();

// Builds a new metaclass at each call, filled by FillSample, so no test sees properties added by
// another.
std::shared_ptr<MetaClass<SampleSettings>> MakeSampleMetaClass()
{
    auto meta = std::make_shared<MetaClass<SampleSettings>>();
    FillSample(*meta);
    return meta;
}

void Write(const IMetaClass& meta, Kelvor::Proc::Settings& settings, const std::string& name,
           const Channel& value)
{
    // get_if returns null when the variant holds another alternative, so the chain tries double,
    // then long long. Only the string is left for the last branch, where std::get cannot fail.
    if (const double* number = std::get_if<double>(&value))
        meta.SetDouble(settings, name, *number);
    else if (const long long* integer = std::get_if<long long>(&value))
        meta.SetInt64(settings, name, *integer);
    else
        meta.SetString(settings, name, std::get<std::string>(value));
}

// Only the alternative held by like matters, since it picks the getter. Its value is ignored,
// which lets callers pass the expected result itself.
Channel Read(const IMetaClass& meta, const Kelvor::Proc::Settings& settings,
             const std::string& name, const Channel& like)
{
    if (std::holds_alternative<double>(like))
        return meta.GetDouble(settings, name);
    if (std::holds_alternative<long long>(like))
        return meta.GetInt64(settings, name);
    return meta.GetString(settings, name);
}

// Names the channel as well as the value, so that 1.0, 1 and "1" look different in a failure
// message.
std::string Describe(const Channel& value)
{
    std::ostringstream text;
    // The default of six digits would print 4294967295.0 as 4.29497e+09 and hide small
    // differences.
    text.precision(17);
    if (const double* number = std::get_if<double>(&value))
        text << "double " << *number;
    else if (const long long* integer = std::get_if<long long>(&value))
        text << "int64 " << *integer;
    else
        text << "text \"" << std::get<std::string>(value) << "\"";
    return text.str();
}

bool SameValue(const Channel& left, const Channel& right)
{
    const double* leftNumber = std::get_if<double>(&left);
    const double* rightNumber = std::get_if<double>(&right);
    // NaN is unequal to itself, so two NaN results need this branch to count as the same.
    // Everything else goes to the variant's own comparison, which also requires equal
    // alternatives.
    if (leftNumber && rightNumber && std::isnan(*leftNumber) && std::isnan(*rightNumber))
        return true;
    return left == right;
}

} // namespace

TEST(ReflectionConversion, EveryValueTypeThroughEveryChannel)
{
    using T = std::string;
    // One row is one round trip: written goes in through the setter for its type, and the property
    // is then read through the getter for the type of read. The two may use different channels,
    // which is how conversions between them are covered.
    struct Case {
        const char* property;
        Channel written;
        Channel read;
    };
    // Worked numbers: 4294967301 is 2^32 + 5, so its low 32 bits are 5. The text "-4294967295" is
    // 1 modulo 2^32. For a byte, 300 is 256 + 44 and keeps 44, while 1e10 is first clamped to
    // 2147483647, whose low 8 bits are all ones, hence 255. For Size, 1e300 is clamped to the
    // largest 64-bit number, whose low 32 bits give 4294967295. 9007199254740993 is 2^53 + 1,
    // which a double cannot hold, so it reads as 2^53.
    const Case cases[] = {
        // int: low 32 bits of integers, truncation of doubles, saturation where a cast would
        // be undefined, decimal text read as the longest prefix.
        {"Count", T("12abc"), 12LL},
        {"Count", T("  -42"), -42LL},
        {"Count", T("+7"), T("7")},
        {"Count", 4294967301LL, 5LL},
        {"Count", 4294967297LL, 1LL},
        {"Count", 2.9, 2LL},
        {"Count", -2.7, -2LL},
        {"Count", -3LL, -3.0},
        {"Count", -3LL, T("-3")},
        {"Count", 1e30, 2147483647LL},
        {"Count", -1e30, -2147483648LL},
        {"Count", INF, 2147483647LL},
        {"Count", NaN, 0LL},
        // unsigned int: read back never negative; text parsed as a 64-bit number whose low 32
        // bits are kept, so the text it reads as is accepted back (once refused above 2^31 - 1).
        {"Size", -1LL, 4294967295LL},
        {"Size", -1LL, T("4294967295")},
        {"Size", -1LL, 4294967295.0},
        {"Size", T("-1"), 4294967295LL},
        {"Size", T("4294967295"), 4294967295LL},
        {"Size", T("3000000000"), T("3000000000")},
        {"Size", T("4294967301"), 5LL},
        {"Size", T("-4294967295"), 1LL},
        {"Size", -1.0, 4294967295LL},
        {"Size", 4294967301.5, 5LL},
        {"Size", 1e300, 4294967295LL},
        {"Size", NaN, 0LL},
        // unsigned char: low 8 bits, doubles through a 32-bit signed integer.
        {"Byte", 300LL, 44LL},
        {"Byte", -1.0, 255LL},
        {"Byte", 1e10, 255LL},
        {"Byte", T("7"), T("7")},
        {"Byte", T("-1"), 255.0},
        // long long: all 64 bits, nearest double, saturation of doubles beyond the range.
        {"Total", T("9000000000"), T("9000000000")},
        {"Total", T("-9223372036854775808"), INT64_MIN_},
        {"Total", 9007199254740993LL, 9007199254740992.0},
        {"Total", -2.9, -2LL},
        {"Total", 1e19, INT64_MAX_},
        {"Total", -1e19, INT64_MIN_},
        {"Total", NaN, 0LL},
        // double: fixed text with six digits, truncated integers, stod-like parsing.
        {"Ratio", 0.5, T("0.500000")},
        {"Ratio", 2.5, T("2.500000")},
        {"Ratio", -1e-7, T("-0.000000")},
        {"Ratio", 1e20, T("100000000000000000000.000000")},
        {"Ratio", -2.7, -2LL},
        {"Ratio", 1e300, INT64_MAX_},
        {"Ratio", -INF, INT64_MIN_},
        {"Ratio", NaN, 0LL},
        {"Ratio", NaN, NaN},
        {"Ratio", 9007199254740993LL, 9007199254740992.0},
        {"Ratio", T("1e3"), 1000.0},
        {"Ratio", T(" \t-0x1p-2 tail"), -0.25},
        {"Ratio", T("1.5e"), 1.5},
        {"Ratio", T("-inf"), -INF},
        // bool: magnitude threshold of 1e-5 for doubles, any non-zero integer is true.
        {"Flag", 1.0, 1LL},
        {"Flag", -0.5, 1LL},
        {"Flag", 1e-5, 1LL},
        {"Flag", 0.000001, 0LL},
        {"Flag", 0.0, 0LL},
        {"Flag", NaN, 0LL},
        {"Flag", 2LL, 1LL},
        {"Flag", -3LL, 1.0},
        {"Flag", 0LL, T("0")},
        {"Flag", 1LL, T("1")},
        {"Flag", T("1"), 1LL},
        {"Flag", T("0"), 0LL},
        {"Flag", T("0.5"), 1LL},
        // enumerations: their code as an unsigned 32-bit number, whatever the underlying type.
        {"Code", T("2"), 2LL},
        {"Code", 2LL, T("2")},
        {"Code", 2.9, 2LL},
        {"Code", -1LL, 4294967295LL},
        {"Code", -1LL, T("4294967295")},
        {"Code", -1LL, 4294967295.0},
        {"Code", 4294967298LL, 2LL},
        {"Code", T("4294967295"), 4294967295LL},
        {"Format", -1LL, 4294967295LL},
        {"Format", T("26"), 26LL},
        {"Format", -1.0, T("4294967295")},
        {"Format", T("2147483648"), T("2147483648")},
        // texts: numbers are parsed out of them and written into them as std::to_string does.
        {"Text", T("12.75"), 12.75},
        {"Text", T("12.75"), 12LL},
        {"Text", -5LL, T("-5")},
        {"Text", 0.25, T("0.250000")},
        {"Label", T(" 9000000000 ms"), 9000000000LL},
        {"Label", T("free text"), T("free text")},
        // colours: the packed rgba() word in every channel; its text is that word in decimal
        // (once empty, and any text made the colour transparent).
        {"Tint", 0xFF102030LL, 0xFF102030LL},
        {"Tint", 0xFF102030LL + (1LL << 32), 0xFF102030LL},
        {"Tint", 4278190080.0, 4278190080LL},
        {"Tint", 4278190080LL, 4278190080.0},
        {"Tint", -1LL, 4294967295.0},
        {"Tint", 0x80000000LL, T("2147483648")},
        {"Tint", T("4278190080"), 4278190080LL},
        {"Tint", T(" -1 px"), 4294967295LL},
        {"Tint", T("4294967297"), 1LL},
    };
    // One metaclass serves all rows, because values are stored in the settings object passed to
    // each call.
    const std::shared_ptr<MetaClass<SampleSettings>> meta = MakeSampleMetaClass();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " written as " + Describe(c.written) + ", read as " +
                     Describe(c.read));
        // Two starting points with different values, so that a write that does nothing fails.
        for (SampleSettings settings : {SampleSettings(), SampleSettings::Alternate()}) {
            Write(*meta, settings, c.property, c.written);
            const Channel read = Read(*meta, settings, c.property, c.read);
            // SameValue is used instead of EXPECT_EQ because one row expects NaN.
            EXPECT_TRUE(SameValue(read, c.read)) << "read " << Describe(read);
        }
    }
}

// The text channel joins the number channels: SetString of GetString restores the colour, and
// text that is no number is refused instead of making the colour transparent.
TEST(ReflectionConversion, ColourSurvivesEveryChannelAndRefusesTextThatIsNoNumber)
{
    const std::shared_ptr<MetaClass<SampleSettings>> meta = MakeSampleMetaClass();
    const Kelvor::Proc::Color colours[] = {Kelvor::Proc::Color(0x12, 0x34, 0x56, 0xFF),
                                           Kelvor::Proc::Color(255, 255, 255, 255),
                                           Kelvor::Proc::Color(0, 0, 0, 0x80)};
    for (const Kelvor::Proc::Color& colour : colours) {
        SampleSettings settings;
        settings.tint = colour;
        // Each pair of calls reads the colour and writes it back through one channel. The double
        // channel loses nothing, because a double holds every 32-bit integer exactly.
        meta->SetInt64(settings, "Tint", meta->GetInt64(settings, "Tint"));
        EXPECT_EQ(settings.tint, colour);
        meta->SetDouble(settings, "Tint", meta->GetDouble(settings, "Tint"));
        EXPECT_EQ(settings.tint, colour);
        meta->SetString(settings, "Tint", meta->GetString(settings, "Tint"));
        EXPECT_EQ(settings.tint, colour);
        EXPECT_THROW(meta->SetString(settings, "Tint", "anything"), std::invalid_argument);
        // Compared again after the exception, since a setter that assigned before it finished
        // parsing would have changed the colour by now.
        EXPECT_EQ(settings.tint, colour);
    }
}

TEST(ReflectionConversion, RefusedTextLeavesTheSettingsUnchanged)
{
    // EXPECT_THROW needs the exception type at compile time, so a row stores this marker and the
    // loop branches on it.
    enum class Failure { InvalidArgument, OutOfRange };
    struct Case {
        const char* property;
        const char* text;
        Failure failure;
    };
    // Text with no number at its start is an invalid argument, and a number too large for the type
    // it is parsed as is out of range. "3000000000" is above 2147483647 and fails for the int
    // property. For Size the limits are those of a signed 64-bit number: 18446744073709551616 is
    // 2^64, and -9223372036854775809 is one below the minimum. Text after a number is no error, so
    // the rows put the fault at the front.
    const Case cases[] = {
        {"Count", "abc", Failure::InvalidArgument},
        {"Count", "", Failure::InvalidArgument},
        {"Count", "   ", Failure::InvalidArgument},
        {"Count", "+-1", Failure::InvalidArgument},
        {"Count", "- 1", Failure::InvalidArgument},
        {"Count", "3000000000", Failure::OutOfRange},
        // Unsigned and enumeration text is read as 64 bits, so only text beyond that is out of
        // range (3000000000 and 4294967295 once were).
        {"Size", "18446744073709551616", Failure::OutOfRange},
        {"Size", "-9223372036854775809", Failure::OutOfRange},
        {"Byte", "x1", Failure::InvalidArgument},
        {"Code", "-", Failure::InvalidArgument},
        {"Format", "9223372036854775808", Failure::OutOfRange},
        // A colour has a text form now: its packed number, and nothing else.
        {"Tint", "anything", Failure::InvalidArgument},
        {"Tint", "", Failure::InvalidArgument},
        {"Tint", "99999999999999999999", Failure::OutOfRange},
        {"Total", "99999999999999999999", Failure::OutOfRange},
        {"Ratio", "e5", Failure::InvalidArgument},
        {"Ratio", "--1", Failure::InvalidArgument},
        {"Ratio", "1e400", Failure::OutOfRange},
        {"Flag", "yes", Failure::InvalidArgument},
    };
    const std::shared_ptr<MetaClass<SampleSettings>> meta = MakeSampleMetaClass();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " from \"" + c.text + "\"");
        // Starts from the alternate values so that a failed write which reset a property to its
        // default would be noticed too.
        SampleSettings settings = SampleSettings::Alternate();
        if (c.failure == Failure::InvalidArgument)
            EXPECT_THROW(meta->SetString(settings, c.property, c.text), std::invalid_argument);
        else
            EXPECT_THROW(meta->SetString(settings, c.property, c.text), std::out_of_range);
        EXPECT_TRUE(settings == SampleSettings::Alternate());
    }
}

// A text property stores any string, so the failure comes when it is read as a number and not when
// it is written.
TEST(ReflectionConversion, TextPropertyThatIsNoNumberFailsToReadAsOne)
{
    const std::shared_ptr<MetaClass<SampleSettings>> meta = MakeSampleMetaClass();
    SampleSettings settings;
    settings.text = "abc";
    EXPECT_THROW(meta->GetDouble(settings, "Text"), std::invalid_argument);
    EXPECT_THROW(meta->GetInt64(settings, "Text"), std::invalid_argument);
    // Only the double getter is tried with this text: as an integer it would parse as 1, the
    // digits before the "e".
    settings.text = "1e400";
    EXPECT_THROW(meta->GetDouble(settings, "Text"), std::out_of_range);
    settings.text = "99999999999999999999";
    EXPECT_THROW(meta->GetInt64(settings, "Text"), std::out_of_range);
}

TEST(ReflectionMetaClass, TypeHintFollowsTheValueType)
{
    struct Case {
        const char* property;
        TypeHint hint;
    };
    // Both enumerations share hint 13, whatever their underlying types are, and the colour has the
    // same hint as the unsigned int. An unknown name gives 1 instead of an exception, and names
    // are case-sensitive, so "count" is unknown although "Count" exists.
    const Case cases[] = {
        {"Flag", 2},   {"Byte", 4},    {"Count", 7}, {"Size", 8},    {"Tint", 8},
        {"Total", 9},  {"Ratio", 12},  {"Code", 13}, {"Format", 13}, {"Text", 14},
        {"Label", 14}, {"Missing", 1}, {"count", 1}, {"", 1},
    };
    const std::shared_ptr<MetaClass<SampleSettings>> meta = MakeSampleMetaClass();
    for (const Case& c : cases)
        EXPECT_EQ(meta->GetTypeHint(c.property), c.hint) << c.property;
}

TEST(ReflectionMetaClass, PropertiesAreListedInByteOrder)
{
    using S = SampleSettings;
    MetaClass<S> crop;
    // Add returns a pointer to the metaclass, which allows the chain. The names are added out of
    // order on purpose, and all share one accessor pair since only the names matter here.
    crop.Add("X", &S::SetSize, &S::GetSize)
        ->Add("Y", &S::SetSize, &S::GetSize)
        ->Add("Width", &S::SetSize, &S::GetSize)
        ->Add("Height", &S::SetSize, &S::GetSize)
        ->Add("alpha", &S::SetSize, &S::GetSize);
    // Capital letters have smaller byte values than small ones, so "alpha" comes last. The extra
    // parentheses around the expected list keep the macro from splitting it at its commas.
    EXPECT_EQ(crop.GetProperties(),
              (std::vector<std::string>{"Height", "Width", "X", "Y", "alpha"}));

    EXPECT_EQ(MakeSampleMetaClass()->GetProperties(),
              (std::vector<std::string>{"Byte", "Code", "Count", "Flag", "Format", "Label", "Ratio",
                                        "Size", "Text", "Tint", "Total"}));
    EXPECT_TRUE(MetaClass<S>().GetProperties().empty());
}

TEST(ReflectionMetaClass, AlternativeNameIsTheNameItself)
{
    const std::shared_ptr<MetaClass<SampleSettings>> meta = MakeSampleMetaClass();
    EXPECT_EQ(meta->GetPropertyAlternativeName("Count"), "Count");
    // The name comes back without a check that such a property exists, so this call cannot be used
    // to test for one.
    EXPECT_EQ(meta->GetPropertyAlternativeName("NotAProperty"), "NotAProperty");
    EXPECT_EQ(meta->GetClassId(), SampleSettings::CLASS_ID);
}

TEST(ReflectionMetaClass, SecondAddOfANameKeepsTheFirstProperty)
{
    using S = SampleSettings;
    MetaClass<S> meta;
    MetaClass<S>* const chained = meta.Add("Value", &S::SetCount, &S::GetCount);
    EXPECT_EQ(chained, &meta);
    // The second pair differs in value type and in target field, so the checks below can tell
    // which registration is in use.
    meta.Add("Value", &S::SetRatio, &S::GetRatio);

    EXPECT_EQ(meta.GetTypeHint("Value"), TypeHints::INT);
    S settings;
    // 3.75 shows which property took the value: the int one truncates it to 3 in count, whereas
    // the other would have changed ratio.
    meta.SetDouble(settings, "Value", 3.75);
    EXPECT_EQ(settings.count, 3);
    EXPECT_EQ(settings.ratio, S().ratio);
    EXPECT_EQ(meta.GetProperties().size(), 1u);
}

namespace {

// Every by-name accessor once, so each error is checked on all six.
using Settings = Kelvor::Proc::Settings;
// Gives the six accessors one signature, so a test can loop over them. The name is used in failure
// messages and, in one test, to tell setters from getters.
struct Accessor {
    const char* name;
    void (*call)(const IMetaClass&, Settings&, const std::string&);
};

// Lambdas without captures convert to plain function pointers. The getters drop their results,
// because only the exception is of interest.
const Accessor ACCESSORS[] = {
    {"GetDouble",
     [](const IMetaClass& m, Settings& s, const std::string& n) { m.GetDouble(s, n); }},
    {"GetInt64", [](const IMetaClass& m, Settings& s, const std::string& n) { m.GetInt64(s, n); }},
    {"GetString",
     [](const IMetaClass& m, Settings& s, const std::string& n) { m.GetString(s, n); }},
    {"SetDouble",
     [](const IMetaClass& m, Settings& s, const std::string& n) { m.SetDouble(s, n, 1); }},
    {"SetInt64",
     [](const IMetaClass& m, Settings& s, const std::string& n) { m.SetInt64(s, n, 1); }},
    // Text that would not parse: the error must come before any parsing.
    {"SetString",
     [](const IMetaClass& m, Settings& s, const std::string& n) { m.SetString(s, n, "x"); }},
};

// Runs the action and returns the message of the exception of type E. Any other standard exception
// comes back as text with its message and type name, so a failed comparison shows what was really
// thrown.
template <class E>
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& error) {
        return error.what();
    } catch (const std::exception& error) {
        return std::string("other exception: ") + error.what() + " " + typeid(error).name();
    }
    return "no exception";
}

} // namespace

TEST(ReflectionErrors, UnknownNameIsAnInvalidPropertyWithItsCallStack)
{
    const std::shared_ptr<MetaClass<SampleSettings>> meta = MakeSampleMetaClass();
    for (const Accessor& accessor : ACCESSORS) {
        SCOPED_TRACE(accessor.name);
        SampleSettings settings = SampleSettings::Alternate();
        // The name differs from the registered "Count" only in its first letter, so this also
        // shows that lookup is case-sensitive for all six accessors.
        EXPECT_EQ(
            MessageOf<std::invalid_argument>([&] { accessor.call(*meta, settings, "count"); }),
            "Invalid property");
        EXPECT_TRUE(settings == SampleSettings::Alternate());
        // The name is looked up before the cast, so another class gets the same error.
        OtherSettings other;
        // Two things are wrong here, the name and the class of the settings. An invalid argument
        // instead of a bad cast shows which is checked first.
        EXPECT_EQ(MessageOf<std::invalid_argument>([&] { accessor.call(*meta, other, "Missing"); }),
                  "Invalid property");
    }
    // MessageOf returns only text, so the exception object is caught directly here to inspect the
    // call stack attached to it.
    try {
        meta->GetDouble(SampleSettings(), "Missing");
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        // std::invalid_argument and boost::exception are unrelated classes, and the cast succeeds
        // only if the thrown object derives from both. The pointer form gives null otherwise,
        // which the next line checks before the dereference.
        const auto* info = dynamic_cast<const boost::exception*>(&error);
        ASSERT_NE(info, nullptr);
        EXPECT_NE(boost::get_error_info<Kelvor::TagCallStack>(*info), nullptr);
    }
}

TEST(ReflectionErrors, SettingsOfAnotherClassAreABadCast)
{
    const std::shared_ptr<MetaClass<SampleSettings>> meta = MakeSampleMetaClass();
    for (const Accessor& accessor : ACCESSORS) {
        // The four properties have different value types: int, string, colour and bool. For
        // SetString the value is "x", which is no number, so a bad cast on "Count" also shows that
        // the class is checked before the text is parsed.
        for (const char* property : {"Count", "Text", "Tint", "Flag"}) {
            SCOPED_TRACE(std::string(accessor.name) + " " + property);
            OtherSettings other;
            EXPECT_THROW(accessor.call(*meta, other, property), std::bad_cast);
            // The object of the wrong class must keep its own count, so nothing was written before
            // the cast failed.
            EXPECT_EQ(other.count, 5);
        }
    }
}

TEST(ReflectionErrors, NullAccessorIsRefusedAfterTheCastAndBeforeParsing)
{
    using S = SampleSettings;
    MetaClass<S> meta;
    // The template arguments are spelled out because a null pointer gives the compiler no type to
    // deduce them from.
    meta.Add<int, int>("NoGetter", &S::SetCount, nullptr)
        ->Add<int, int>("NoSetter", nullptr, &S::GetCount);

    for (const Accessor& accessor : ACCESSORS) {
        SCOPED_TRACE(accessor.name);
        // The accessor names start with "Set" or "Get", so the first letter is enough to choose
        // the property whose needed function is null.
        const bool writes = accessor.name[0] == 'S';
        const char* const property = writes ? "NoSetter" : "NoGetter";
        S settings = S::Alternate();
        // For SetString the text "x" would fail to parse with std::invalid_argument, which is not
        // a runtime_error and would come back as "other exception". The expected message therefore
        // shows that the null check comes before parsing.
        EXPECT_EQ(MessageOf<std::runtime_error>([&] { accessor.call(meta, settings, property); }),
                  "Trying to call null function");
        EXPECT_TRUE(settings == S::Alternate());
        OtherSettings other;
        // The same property with the wrong class gives a bad cast, so the class is checked before
        // the null function. The full order is name, cast, null check, parsing.
        EXPECT_THROW(accessor.call(meta, other, property), std::bad_cast);
    }
    // The accessor that is present still works.
    S settings;
    // Each property still has one working half, and both halves use the same count field: the
    // value set through "NoGetter" is read back through "NoSetter".
    meta.SetInt64(settings, "NoGetter", 41);
    EXPECT_EQ(meta.GetInt64(settings, "NoSetter"), 41);
}

TEST(ReflectionMetaClass, AddBaseReachesAccessorsThroughAVirtualBase)
{
    MetaClass<RestorerSettings> meta;
    // C++ does not convert a pointer to a member of a virtual base into one of the derived class,
    // so such accessors cannot be passed as if they were members of RestorerSettings. AddBase
    // takes them with their own class and returns the metaclass for chaining, as Add does.
    MetaClass<RestorerSettings>* const chained =
        meta.AddBase("ModelPath", &NeuralBase::SetModelPath, &NeuralBase::GetModelPath)
            ->AddBase("OverlapX", &ProcessorBase::SetOverlapX, &ProcessorBase::GetOverlapX);
    EXPECT_EQ(chained, &meta);
    EXPECT_EQ(meta.GetTypeHint("ModelPath"), TypeHints::STRING);
    EXPECT_EQ(meta.GetTypeHint("OverlapX"), TypeHints::INT);

    RestorerSettings settings;
    meta.SetString(settings, "ModelPath", "/models/restore.bin");
    // The number is written as text and read as an integer below, so inherited properties go
    // through the same conversions as direct ones.
    meta.SetString(settings, "OverlapX", "-16");
    EXPECT_EQ(settings.modelPath, "/models/restore.bin");
    EXPECT_EQ(settings.overlapX, -16);
    EXPECT_EQ(meta.GetString(settings, "ModelPath"), "/models/restore.bin");
    EXPECT_EQ(meta.GetInt64(settings, "OverlapX"), -16);

    // Settings of an unrelated class must fail with the same bad cast as for properties registered
    // with Add, for reads and for writes.
    SampleSettings unrelated;
    EXPECT_THROW(meta.GetString(unrelated, "ModelPath"), std::bad_cast);
    EXPECT_THROW(meta.SetInt64(unrelated, "OverlapX", 3), std::bad_cast);
}

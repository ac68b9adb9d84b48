// The locale-free text conversions against the standard functions they stand in for.
#include "Applications/Daxen/Interfaces/ReflectionConversions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace Kelvor::Daxen::Reflection::Conversion;

namespace {

// The outcome of a parse as text, so that values and the two failures compare alike.
template <class T>
std::string Outcome(const std::function<T()>& parse)
{
    try {
        std::ostringstream text;
        // Seventeen significant digits are enough to tell any two different doubles apart, so a
        // parse that is off in the last bit gives a different text.
        text.precision(17);
        text << parse();
        return text.str();
    } catch (const std::invalid_argument&) {
        return "invalid_argument";
    } catch (const std::out_of_range&) {
        return "out_of_range";
    }
}

} // namespace

// The test process runs in the "C" locale, where the standard parsers are the reference.
TEST(ReflectionTextConversion, ParsersAgreeWithTheStandardOnesInTheCLocale)
{
    // clang-format off
    const char* const texts[] = {
        "0", "12abc", " \t\n\v\f\r-7x", "+5", "+-5", "-+5", "-", "+", "", "   ", "abc",
        "2147483647", "2147483648", "-2147483648", "-2147483649", "3000000000",
        "9223372036854775807", "9223372036854775808", "-9223372036854775808",
        "-9223372036854775809", "99999999999999999999", "007", "1,5", " 0x10", "1e3", "1.5e",
        "1.5e+", "1e+2x", ".5", "5.", ".", "-.e3", "0x1p-2", "0x", "0x.8", "-0X1P3", "0xg",
        "inf", "-Infinity", "infinit", "nan", "NAN(123)", "nanx", "1e308", "1e309", "-1e400",
        "1e-400", "1e-310", "4.9e-324", "2.2250738585072014e-308", "0.000001",
    };
    // clang-format on
    for (const char* text : texts) {
        const std::string input = text;
        SCOPED_TRACE("\"" + input + "\"");
        // Each text goes through all three parsers, whatever type it looks like. "3000000000" is
        // out of range for int but fine for long long, and "1.5e" gives 1 as an integer and 1.5 as
        // a double.
        EXPECT_EQ(Outcome<int>([&] { return ParseInt(input); }),
                  Outcome<int>([&] { return std::stoi(input); }));
        EXPECT_EQ(Outcome<long long>([&] { return ParseInt64(input); }),
                  Outcome<long long>([&] { return std::stoll(input); }));
        // For results too small for a normal double, such as 1e-310, C leaves it to the library
        // whether a range error is reported. The expected outcome is therefore taken from
        // std::stod at run time and not written down.
        EXPECT_EQ(Outcome<double>([&] { return ParseDouble(input); }),
                  Outcome<double>([&] { return std::stod(input); }));
    }
}

TEST(ReflectionTextConversion, DoubleTextAgreesWithToStringInTheCLocale)
{
    using Limits = std::numeric_limits<double>;
    // clang-format off
    const double values[] = {
        0.5, 2.5, 0.0, -0.0, 1e-7, -1e-7, 5e-7, 0.0000015, 123456.5e3, 1e20, Limits::max(),
        -Limits::max(), Limits::denorm_min(), Limits::infinity(), -Limits::infinity(),
        Limits::quiet_NaN(),
    };
    // clang-format on
    for (double value : values)
        EXPECT_EQ(DoubleToText(value), std::to_string(value)) << value;
    // The lowest value has no positive counterpart in long long, so a conversion that negates
    // first and then prints digits would overflow on it.
    EXPECT_EQ(Int64ToText(std::numeric_limits<long long>::min()), "-9223372036854775808");
    EXPECT_EQ(UnsignedToText(4294967295u), "4294967295");
}

TEST(ReflectionTextConversion, TruncationSaturatesWhereACastWouldBeUndefined)
{
    struct Case {
        double value;
        long long int64;
        int int32;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const long long max64 = std::numeric_limits<long long>::max();
    const long long min64 = std::numeric_limits<long long>::min();
    // Fractions are cut towards zero before the range matters, so 2147483647.9 still fits an int,
    // while 2147483648.0 is clamped for int and exact for long long. 9223372036854774784 is the
    // largest double below 2^63 and must come through unclamped. NaN becomes 0. The lowest int is
    // written as -2147483647 - 1 because 2147483648 alone does not fit an int.
    const Case cases[] = {
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {inf, max64, 2147483647},
        {-inf, min64, -2147483647 - 1},
        {2147483647.9, 2147483647, 2147483647},
        {2147483648.0, 2147483648LL, 2147483647},
        {-2147483648.9, -2147483648LL, -2147483647 - 1},
        {-2147483649.0, -2147483649LL, -2147483647 - 1},
        {9223372036854774784.0, 9223372036854774784LL, 2147483647},
        {9223372036854775808.0, max64, 2147483647},
        {-9223372036854775808.0, min64, -2147483647 - 1},
        {-9223372036854777856.0, min64, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TruncateSaturated<long long>(c.value), c.int64) << c.value;
        EXPECT_EQ(TruncateSaturated<int>(c.value), c.int32) << c.value;
    }
}

TEST(ReflectionTextConversion, NumberTextIgnoresTheProcessLocale)
{
    // Copied into a string at once, because a later setlocale call may overwrite the buffer behind
    // the returned pointer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    const char* chosen = nullptr;
    for (const char* locale : commaLocales)
        if (std::setlocale(LC_ALL, locale)) {
            // The successful call in the condition has already switched the process to this
            // locale. The name is kept for the failure messages.
            chosen = locale;
            break;
        }
    // A failed setlocale changes nothing, so there is no locale to restore before skipping.
    if (!chosen)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Both conversions run under the comma locale, and their results are stored so that the old
    // locale is back before anything is compared or printed. A parser that followed the locale
    // would stop at the point in "0.25" and give 0.
    const std::string text = DoubleToText(0.5);
    const double parsed = ParseDouble("0.25");
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(text, "0.500000") << chosen;
    EXPECT_EQ(parsed, 0.25) << chosen;
}

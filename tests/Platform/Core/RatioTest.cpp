/*
 * Tests turning a double into the closest fraction with a bounded denominator, and converting
 * fractions to and from text. A table gives known results, and a brute-force search confirms that
 * no better fraction was missed. The two directions report failure differently: the approximation
 * throws, while text that is not a ratio gives an empty optional.
 */
#include "Platform/Core/Ratio.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Kelvor;
using Ratio = boost::rational<long long>;

TEST(Ratio, ApproximationTable)
{
    const double pi = 3.14159265358979323846;
    struct Case {
        double value;
        long long bound;
        long long num;
        long long den;
    };
    // The bound limits the denominator only, so 300 within 1 is still 300/1. With the bound 10,
    // 0.999 becomes 1/1, off by 0.001, where 9/10 would be off by 0.099. The last row needs a
    // numerator above 2^52 and must still be exact.
    const Case cases[] = {
        {0.5, 1000, 1, 2},
        {1.0 / 3, 1000, 1, 3},
        {pi, 1000, 355, 113},
        // The last step is a semiconvergent: 311/99 beats the convergent 22/7.
        {pi, 100, 311, 99},
        {72.0, 1000, 72, 1},
        {300.0, 1, 300, 1},
        {-0.75, 100, -3, 4},
        {-pi, 1000, -355, 113},
        {2.6, 1, 3, 1},
        {2.4, 1, 2, 1},
        {0.0, 10, 0, 1},
        {1e-300, 1000, 0, 1},
        {0.999, 10, 1, 1},
        {29.97002997002997, 1001, 30000, 1001},
        {2251799813685248.5, 2, 4503599627370497, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " within " << c.bound);
        EXPECT_EQ(Core::RatioFromDoubleApprox(c.value, c.bound), Ratio(c.num, c.den));
    }
}

TEST(Ratio, NoCloserFractionWithinTheBound)
{
    const double values[] = {3.14159265358979, 2.718281828459045, 1.4142135623730951, 0.1234, -1.7,
                             0.61803398874989};
    for (const double value : values)
        for (long long bound = 1; bound <= 60; ++bound) {
            const Ratio found = Core::RatioFromDoubleApprox(value, bound);
            ASSERT_LE(found.denominator(), bound);
            const double foundError =
                std::fabs(value - static_cast<double>(found.numerator()) / found.denominator());
            for (long long den = 1; den <= bound; ++den) {
                // For a given denominator the nearest integer to value * den is the best
                // numerator, so one candidate per denominator covers them all. The 1e-15 allows
                // for rounding in the double arithmetic when two errors are practically equal.
                const double num = std::round(value * den);
                EXPECT_GE(std::fabs(value - num / den) + 1e-15, foundError)
                    << value << " within " << bound << ": " << num << "/" << den
                    << " is closer than " << found;
            }
        }
}

TEST(Ratio, ApproximationRefusesWhatHasNoRatio)
{
    EXPECT_THROW(Core::RatioFromDoubleApprox(std::nan(""), 1000), std::invalid_argument);
    EXPECT_THROW(Core::RatioFromDoubleApprox(std::numeric_limits<double>::infinity(), 1000),
                 std::invalid_argument);
    EXPECT_THROW(Core::RatioFromDoubleApprox(-std::numeric_limits<double>::infinity(), 1000),
                 std::invalid_argument);
    EXPECT_THROW(Core::RatioFromDoubleApprox(0.5, 0), std::invalid_argument);
    // A finite value can still be too large: 1e19 exceeds the long long maximum of about 9.22e18,
    // and this gets a different exception type from the invalid arguments above.
    EXPECT_THROW(Core::RatioFromDoubleApprox(1e19, 1000), std::out_of_range);
}

TEST(Ratio, FromStringTable)
{
    struct Case {
        const char* text;
        std::optional<Ratio> expected;
    };
    // Ratios are reduced and carry their sign in the numerator, so "6/4" is 3/2 and "1/-2" is
    // -1/2. In "-9223372036854775808/-1" each number fits by itself, but moving the sign would
    // need +2^63, which does not. Leading zeros and a plus sign are refused whatever the value.
    const Case cases[] = {
        {"72/1", Ratio(72, 1)},
        {"3", Ratio(3, 1)},
        {"6/4", Ratio(3, 2)},
        {"-1/2", Ratio(-1, 2)},
        {"1/-2", Ratio(-1, 2)},
        {"1/0", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"/2", std::nullopt},
        {"2/", std::nullopt},
        {" 1/2", std::nullopt},
        {"1/2/3", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775808/-1", std::nullopt},
        {"0300/1", std::nullopt},
        {"300/01", std::nullopt},
        {"-000000003584226547951598/1", std::nullopt},
        {"+3/1", std::nullopt},
        {"0/5", Ratio(0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Core::RatioFromString(c.text), c.expected);
    }
}

TEST(Ratio, TextRoundTrip)
{
    const Ratio ratios[] = {Ratio(72, 1), Ratio(-3, 4), Ratio(0), Ratio(30000, 1001)};
    // Whole numbers keep their "/1", and -6/8 is already reduced when the Ratio is constructed.
    EXPECT_EQ(Core::StringFromRatio(Ratio(72)), "72/1");
    EXPECT_EQ(Core::StringFromRatio(Ratio(-6, 8)), "-3/4");
    for (const Ratio& ratio : ratios)
        EXPECT_EQ(Core::RatioFromString(Core::StringFromRatio(ratio)), ratio);
}

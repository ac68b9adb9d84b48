#include "Platform/Core/Ratio.h"

#include "Platform/Core/Exception.h"
#include "Platform/Core/NumberText.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Kelvor {
namespace Core {

namespace {

using Ratio = boost::rational<long long>;

struct Fraction {
    long long num;
    long long den;
};

long double ErrorOf(const Fraction& fraction, long double value)
{
    return std::fabs(value - static_cast<long double>(fraction.num) / fraction.den);
}

// The continued-fraction expansion of a non-negative value, stopped where the next convergent
// would leave the bound or the range of long long.
Fraction Approximate(long double value, long long bound)
{
    constexpr long long maxValue = std::numeric_limits<long long>::max();
    Fraction previous{1, 0};
    Fraction beforePrevious{0, 1};
    long double rest = value;
    for (;;) {
        // The largest term the bound and the numerator range allow; the first term is the
        // whole part, which the caller checked to fit.
        long long maxTerm = maxValue;
        if (previous.den > 0) {
            maxTerm = (bound - beforePrevious.den) / previous.den;
            if (previous.num > 0)
                maxTerm = std::min(maxTerm, (maxValue - beforePrevious.num) / previous.num);
        }
        const long double whole = std::floor(rest);
        if (whole > static_cast<long double>(maxTerm)) {
            // A semiconvergent with the largest allowed term may still beat the last convergent.
            if (maxTerm < 1)
                return previous;
            const Fraction candidate{maxTerm * previous.num + beforePrevious.num,
                                     maxTerm * previous.den + beforePrevious.den};
            return ErrorOf(candidate, value) < ErrorOf(previous, value) ? candidate : previous;
        }
        const long long term = static_cast<long long>(whole);
        const Fraction next{term * previous.num + beforePrevious.num,
                            term * previous.den + beforePrevious.den};
        const long double fractional = rest - whole;
        if (fractional == 0 || ErrorOf(next, value) == 0)
            return next;
        beforePrevious = previous;
        previous = next;
        rest = 1 / fractional;
    }
}

} // namespace

Ratio RatioFromDoubleApprox(double value, long long bound)
{
    if (!std::isfinite(value))
        BOOST_THROW_EXCEPTION(AddStack(std::invalid_argument(
            "RatioFromDoubleApprox: " + DoubleToText(value) + " is not a finite number")));
    if (bound < 1)
        BOOST_THROW_EXCEPTION(AddStack(std::invalid_argument(
            "RatioFromDoubleApprox: the bound " + IntegerToText(bound) + " is below 1")));
    // 2^63: the magnitude of every whole part that a long long holds is below it.
    if (std::fabs(value) >= 9223372036854775808.0)
        BOOST_THROW_EXCEPTION(AddStack(std::out_of_range(
            "RatioFromDoubleApprox: " + DoubleToText(value) + " does not fit a long long")));
    const Fraction magnitude = Approximate(std::fabs(static_cast<long double>(value)), bound);
    return Ratio(value < 0 ? -magnitude.num : magnitude.num, magnitude.den);
}

std::string StringFromRatio(const Ratio& ratio)
{
    return IntegerToText(ratio.numerator()) + "/" + IntegerToText(ratio.denominator());
}

std::optional<Ratio> RatioFromString(const std::string& text)
{
    const std::size_t slash = text.find('/');
    const std::optional<std::int64_t> num = TextToInteger(text.substr(0, slash));
    const std::optional<std::int64_t> den = slash == std::string::npos
                                                ? std::optional<std::int64_t>(1)
                                                : TextToInteger(text.substr(slash + 1));
    if (!num || !den || *den == 0)
        return std::nullopt;
    // Reducing a negative denominator negates both parts, which the lowest value cannot survive.
    constexpr std::int64_t lowest = std::numeric_limits<long long>::min();
    if (*den < 0 && (*num == lowest || *den == lowest))
        return std::nullopt;
    try {
        return Ratio(*num, *den);
    } catch (const boost::bad_rational&) {
        return std::nullopt;
    }
}

} // namespace Core
} // namespace Kelvor

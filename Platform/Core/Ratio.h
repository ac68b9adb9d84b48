// Exact ratios (resolutions, frame rates, pixel aspects) as boost::rational<long long>: from
// doubles, to text and back.
#pragma once

#include <boost/rational.hpp>
#include <optional>
#include <string>

namespace Kelvor {
namespace Core {

// The closest fraction to value whose denominator is at most bound (continued fractions with
// the final semiconvergent, so no closer fraction within the bound exists). Raises
// std::invalid_argument for NaN, infinity or a bound below 1, and std::out_of_range when the
// whole part does not fit a long long.
boost::rational<long long> RatioFromDoubleApprox(double value, long long bound);

// Always "num/den", also for whole numbers ("72/1"), so every stored ratio has one shape.
std::string StringFromRatio(const boost::rational<long long>& ratio);

// Reads "num/den" or "num" (no blanks, optional '-' on either part), reduced. A zero
// denominator, a part out of range or any other text gives nullopt.
std::optional<boost::rational<long long>> RatioFromString(const std::string& text);

} // namespace Core
} // namespace Kelvor

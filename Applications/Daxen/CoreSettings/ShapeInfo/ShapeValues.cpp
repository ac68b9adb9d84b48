/*
 * Keeps numbers that a shape cannot hold from entering it, whether they come from a stored node or
 * from a setter. Both public readers share one checked read and differ only in whether NaN passes.
 * The Require functions return the accepted value, so a setter can check and assign in one
 * expression.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"

#include "Applications/Daxen/Foundation/DaxenException.h"

namespace Kelvor {
namespace Daxen {

namespace {

double ReadChecked(const Quessa::ISerializer& node, const std::string& key, double current,
                   bool nanAllowed)
{
    // Returning here skips the check, so a NaN held as current survives an absent key even when
    // nanAllowed is false.
    if (!node.HasKey(key))
        return current;
    const double stored = node.ReadDouble(key, current);
    if (std::isinf(stored) || (std::isnan(stored) && !nanAllowed))
        DAXEN_THROW(DaxenException("stored value of '" + key + "' is not a finite number"));
    return stored;
}

} // namespace

double ReadStoredDouble(const Quessa::ISerializer& node, const std::string& key, double current)
{
    return ReadChecked(node, key, current, false);
}

double RequireFinite(double value, const char* what)
{
    if (!std::isfinite(value))
        DAXEN_THROW(DaxenException(std::string("a shape's ") + what +
                                   " must be a finite number, not " + std::to_string(value)));
    return value;
}

double RequireFiniteOrNaN(double value, const char* what)
{
    // isfinite is false for NaN too, so NaN has to be let through before RequireFinite sees it.
    return std::isnan(value) ? value : RequireFinite(value, what);
}

std::int32_t RequireNotNegative(std::int32_t value, const char* what)
{
    if (value < 0)
        DAXEN_THROW(DaxenException(std::string("a shape's ") + what +
                                   " must not be negative, not " + std::to_string(value)));
    return value;
}

double ReadStoredDoubleOrNaN(const Quessa::ISerializer& node, const std::string& key,
                             double current)
{
    return ReadChecked(node, key, current, true);
}

} // namespace Daxen
} // namespace Kelvor

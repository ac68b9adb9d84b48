#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"

#include "Applications/Daxen/Foundation/DaxenException.h"

namespace Kelvor {
namespace Daxen {

namespace {

double ReadChecked(const Quessa::ISerializer& node, const std::string& key, double current,
                   bool nanAllowed)
{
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

double ReadStoredDoubleOrNaN(const Quessa::ISerializer& node, const std::string& key,
                             double current)
{
    return ReadChecked(node, key, current, true);
}

} // namespace Daxen
} // namespace Kelvor

#include "Applications/Daxen/Interfaces/IDaxenBrush.h"

namespace Kelvor {
namespace Daxen {

// Defined here so that the interface's type information lives in the engine library, where
// hosts and painters cast to it.
IDaxenBrush::~IDaxenBrush() = default;

} // namespace Daxen
} // namespace Kelvor

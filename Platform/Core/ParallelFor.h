// Core::ParallelFor: work over stripes of rows on threads of its own, all joined before it
// returns.
#pragma once

#include <cstdint>
#include <functional>

namespace Kelvor {
namespace Core {

// Splits [0, count) into at most maxStripes stripes of at least minPerStripe items and calls
// body(first, last) once per stripe: the first stripe on the calling thread, the others on
// threads of their own. Every thread is joined before it returns, also when one fails; the
// first failure (by stripe order) is then rethrown. When a thread cannot be made its stripe
// runs on the calling thread. maxStripes 0 means one stripe per hardware thread.
void ParallelFor(std::int64_t count, std::int64_t minPerStripe, unsigned maxStripes,
                 const std::function<void(std::int64_t first, std::int64_t last)>& body);

} // namespace Core
} // namespace Kelvor

// Testing::LargestAllocation: the largest single request to the global operator new while a
// probe is alive, so a test can show that code does not allocate what untrusted input declares.
#pragma once

#include <cstddef>

namespace Kelvor {
namespace Testing {

// Counts requests from every thread; one probe at a time.
class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    // In bytes, since the probe was made.
    std::size_t Get() const;
};

} // namespace Testing
} // namespace Kelvor

// Core::PerformanceTimer: totals of named timings, for reporting where the time of a job went.
#pragma once

#include "Platform/Core/Property.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Core/ScopedFunctionCall.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace Kelvor {
namespace Core {

// Safe to use from several threads; one name is timed by one Start/Stop pair at a time.
class PerformanceTimer : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(PerformanceTimer);

    static SP<PerformanceTimer> Create();

    // Starting a running name restarts it.
    virtual void Start(const std::string& name) = 0;
    // Adds the time since Start(name); false, adding nothing, when name is not running.
    virtual bool Stop(const std::string& name) = 0;
    virtual void Add(const std::string& name, std::chrono::nanoseconds duration) = 0;

    // One child per name, in the order names first appeared, each a record as MakeStatistics
    // makes it: COUNT, the number of timings, and MILLISECONDS, their sum.
    virtual Property GetTotals() const = 0;
    virtual void Reset() = 0;

    static const std::string COUNT;
    static const std::string MILLISECONDS;

    // Times name until the returned guard ends.
    ScopedFunctionCall Measure(const std::string& name);
};

// A statistics record: an object named name holding COUNT (count; beyond the signed 64-bit range
// it stays at the largest such value) and MILLISECONDS (time, given in microseconds, as a double).
Property MakeStatistics(const std::string& name, std::int64_t time, std::uint64_t count);

} // namespace Core
} // namespace Kelvor

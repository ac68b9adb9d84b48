/*
 * Adds up how often and how long named pieces of work ran, and hands the sums out as Property
 * records. Start notes a time per name, Stop turns it into a duration, and both Stop and Add end
 * in AddLocked, which updates the totals. One mutex guards the running starts and the totals, so
 * threads may share a timer.
 */
#include "Platform/Core/PerformanceTimer.h"

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

namespace Kelvor {
namespace Core {

const std::string PerformanceTimer::COUNT = "count";
const std::string PerformanceTimer::MILLISECONDS = "milliseconds";

namespace {

using Clock = std::chrono::steady_clock;

Property Record(const std::string& name, std::int64_t count, double milliseconds)
{
    Property record(name);
    record.MakeObject();
    record[PerformanceTimer::COUNT].SetInt64(count);
    record[PerformanceTimer::MILLISECONDS].SetDouble(milliseconds);
    return record;
}

class PerformanceTimerImpl : public PerformanceTimer, public RefCountImpl {
public:
    void Start(const std::string& name) override
    {
        // Read before the lock is taken, so that this call's wait for it is still measured as part
        // of the work; Stop reads its time first to keep its own wait out.
        const auto now = Clock::now();
        const std::lock_guard<std::mutex> lock(m_mutex);
        // One start is kept per name: starting a running name again discards the earlier time.
        m_running[name] = now;
    }

    bool Stop(const std::string& name) override
    {
        const auto now = Clock::now();
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto running = m_running.find(name);
        if (running == m_running.end())
            return false;
        AddLocked(name, now - running->second);
        // Forgetting the start makes a second Stop return false instead of counting the work
        // twice.
        m_running.erase(running);
        return true;
    }

    void Add(const std::string& name, std::chrono::nanoseconds duration) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        AddLocked(name, duration);
    }

    // Records come in the order in which names were first added. A total of 1,500,000 ns appears
    // as 1.5 milliseconds.
    Property GetTotals() const override
    {
        Property totals;
        totals.MakeObject();
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const Total& total : m_totals)
            totals.Add(Record(total.name, total.count,
                              std::chrono::duration<double, std::milli>(total.duration).count()));
        return totals;
    }

    void Reset() override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_totals.clear();
        // Work still running is dropped too, so its later Stop returns false and adds nothing.
        m_running.clear();
    }

private:
    struct Total {
        std::string name;
        std::int64_t count = 0;
        std::chrono::nanoseconds duration{0};
    };

    // The caller must hold m_mutex; locking it again here would deadlock.
    void AddLocked(const std::string& name, std::chrono::nanoseconds duration)
    {
        // A job times a handful of names, so a scan keeps the order without an index.
        for (Total& total : m_totals)
            if (total.name == name) {
                ++total.count;
                total.duration += duration;
                return;
            }
        m_totals.push_back(Total{name, 1, duration});
    }

    mutable std::mutex m_mutex;
    std::vector<Total> m_totals;
    std::map<std::string, Clock::time_point> m_running;
};

} // namespace

Property MakeStatistics(const std::string& name, std::int64_t time, std::uint64_t count)
{
    // A larger count is capped at the signed maximum, since the cast could otherwise turn it
    // negative.
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The time is divided by 1000 to give milliseconds, so 2500 is recorded as 2.5.
    return Record(name, static_cast<std::int64_t>(std::min(count, largest)),
                  static_cast<double>(time) / 1000.0);
}

SP<PerformanceTimer> PerformanceTimer::Create()
{
    return MakeSP<PerformanceTimerImpl>();
}

ScopedFunctionCall PerformanceTimer::Measure(const std::string& name)
{
    Start(name);
    // The closure shares ownership, so the timer still exists when the scope ends and calls Stop.
    const SP<PerformanceTimer> self(this);
    return ScopedFunctionCall([self, name] { self->Stop(name); });
}

} // namespace Core
} // namespace Kelvor

// CoreUtil::GuardedValue: one piece of the engine's state that any thread may read or replace
// while another does (the brush, the tool, the save settings): every read is a copy made under
// the value's own mutex, so a replacement never frees or changes what a reader holds.
#pragma once

#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// Threads: every call is safe on any thread. The mutex is a leaf: it is held only to copy, store
// or change the value, and a replaced value goes after it is given back. T's copy must wait for
// nothing and call no host code.
template <class T>
class GuardedValue {
public:
    GuardedValue() = default;
    explicit GuardedValue(T value) : m_value(std::move(value)) {}
    GuardedValue(const GuardedValue&) = delete;
    GuardedValue& operator=(const GuardedValue&) = delete;

    T Get() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_value;
    }

    // What read(value) answers, read under the mutex: for one field of a large value.
    template <class Reader>
    auto Read(const Reader& read) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return read(static_cast<const T&>(m_value));
    }

    void Set(T value)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            std::swap(m_value, value);
        }
        // The value replaced goes here, outside the mutex.
    }

    // Changes the value in place under the mutex: change(T&) must wait for nothing and call no
    // host code. Two changes on two threads are applied one after the other, whole.
    template <class Changer>
    void Update(const Changer& change)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        change(m_value);
    }

    // For the getters that answer a reference: a copy of the value made now, in a slot of the
    // calling thread's own. It stays where it is for the owner's life and changes only when the
    // same thread answers again, whatever other threads store meanwhile. One slot for each
    // thread that ever asked.
    const T& Answer() const
    {
        // The copy this thread was answered last goes after the mutex is given back.
        T previous{};
        const std::lock_guard<std::mutex> lock(m_mutex);
        T& slot = m_answers[std::this_thread::get_id()];
        std::swap(previous, slot);
        slot = m_value;
        return slot;
    }

    // The value itself, not guarded: for the owner's construction and for the getters that
    // hand it to the host to edit in place, which the host keeps apart from the calls of other
    // threads that read or replace it.
    T& Unguarded() { return m_value; }

private:
    mutable std::mutex m_mutex; // guards m_value and m_answers
    T m_value{};
    mutable std::map<std::thread::id, T> m_answers;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

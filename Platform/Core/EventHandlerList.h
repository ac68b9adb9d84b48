// Core::EventHandlerList: a list of borrowed handler pointers that delivers each event to every
// handler, synchronously on the thread that raises it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

namespace Kelvor {
namespace Core {

// Where handlers of interface I are registered. Handlers are borrowed: the registrant keeps each
// alive until it has unregistered it.
template <class I>
class EventPublisher {
public:
    virtual void RegisterEventHandler(I* handler) = 0;
    virtual void UnregisterEventHandler(I* handler) = 0;
    virtual ~EventPublisher() = default;
};

// Handlers run at once on the raising thread, one delivery at a time.
struct SyncExecutePolicy {};

template <class I, class Policy>
class EventHandlerList;

template <class I>
class EventHandlerList<I, SyncExecutePolicy> : public virtual EventPublisher<I> {
public:
    EventHandlerList() = default;
    EventHandlerList(const EventHandlerList&) = delete;
    EventHandlerList& operator=(const EventHandlerList&) = delete;
    ~EventHandlerList() override = default;

    // Null and already registered handlers are ignored; others are appended.
    void RegisterEventHandler(I* handler) override
    {
        if (!handler)
            return;
        const std::lock_guard<std::recursive_mutex> lock(m_listMutex);
        if (std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end()) {
            m_handlers.push_back(handler);
            m_version.fetch_add(1, std::memory_order_release);
        }
    }

    // Removes the handler, keeping the order of the others; null or unknown ones are ignored.
    void UnregisterEventHandler(I* handler) override
    {
        if (!handler)
            return;
        const std::lock_guard<std::recursive_mutex> lock(m_listMutex);
        const auto found = std::find(m_handlers.begin(), m_handlers.end(), handler);
        if (found != m_handlers.end()) {
            m_handlers.erase(found);
            m_version.fetch_add(1, std::memory_order_release);
        }
    }

    // Runs call(I&) on every handler in registration order. The list is copied first, so
    // registrations made meanwhile (also by a handler) count from the next delivery. A handler
    // that throws ends the delivery and the exception reaches the caller.
    template <class Call>
    void PerformForEachEventHandler(const Call& call) const
    {
        const std::vector<I*> handlers = Snapshot();
        if (handlers.empty())
            return;
        const std::lock_guard<std::recursive_mutex> lock(m_executeMutex);
        for (I* handler : handlers)
            call(*handler);
    }

    // The same, but a handler that throws does not keep the later ones from the event:
    // onError(std::exception_ptr) receives each failure and the delivery goes on. For senders
    // that must not throw, such as cleanup that runs during unwinding.
    template <class Call, class OnError>
    void PerformForEachEventHandler(const Call& call, const OnError& onError) const
    {
        const std::vector<I*> handlers = Snapshot();
        if (handlers.empty())
            return;
        const std::lock_guard<std::recursive_mutex> lock(m_executeMutex);
        for (I* handler : handlers) {
            try {
                call(*handler);
            } catch (...) {
                onError(std::current_exception());
            }
        }
    }

    // The registered handlers, in registration order.
    std::vector<I*> GetEventHandlers() const { return Snapshot(); }
    // The same into handlers, for senders of many events in a row: copied only when the list
    // changed since version was set, by this call (NO_VERSION: not yet), so each event still
    // goes to the handlers registered when it is sent.
    static constexpr std::uint64_t NO_VERSION = ~std::uint64_t(0);
    void GetEventHandlers(std::vector<I*>& handlers, std::uint64_t& version) const
    {
        if (version != NO_VERSION && m_version.load(std::memory_order_acquire) == version)
            return;
        const std::lock_guard<std::recursive_mutex> lock(m_listMutex);
        handlers.assign(m_handlers.begin(), m_handlers.end());
        version = m_version.load(std::memory_order_relaxed);
    }

private:
    std::vector<I*> Snapshot() const
    {
        const std::lock_guard<std::recursive_mutex> lock(m_listMutex);
        return m_handlers;
    }

    std::vector<I*> m_handlers;
    // Counts the changes of m_handlers.
    std::atomic<std::uint64_t> m_version{0};
    // Both recursive: a handler may register, unregister or raise events on the same list.
    mutable std::recursive_mutex m_listMutex;
    mutable std::recursive_mutex m_executeMutex;
};

} // namespace Core
} // namespace Kelvor

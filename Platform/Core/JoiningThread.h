// Core::JoiningThread: a thread owned by one object. Its body receives the thread's stop token;
// the owner's destructor asks it to stop and joins it, so no thread outlives its owner. The body
// runs marked as an owned thread (Core::IsOwnedThread), since it must never end its owner.
#pragma once

#include "Platform/Core/OwnedThread.h"
#include "Platform/Core/StopToken.h"

#include <system_error>
#include <thread>
#include <utility>

namespace Kelvor {
namespace Core {

class JoiningThread {
public:
    JoiningThread() = default;

    // Starts body(StopToken) on a new thread. Raises std::system_error when no thread can be made.
    template <class Body>
    explicit JoiningThread(Body&& body)
        : m_stop(),
          m_thread([token = m_stop.GetToken(), body = std::forward<Body>(body)]() mutable {
              const OwnedThreadMark owned;
              body(token);
          })
    {
    }

    JoiningThread(const JoiningThread&) = delete;
    JoiningThread& operator=(const JoiningThread&) = delete;
    JoiningThread(JoiningThread&& other) noexcept = default;
    // Stops and joins the thread held before, then takes other's.
    JoiningThread& operator=(JoiningThread&& other) noexcept
    {
        if (this != &other) {
            StopAndJoin();
            m_stop = std::move(other.m_stop);
            m_thread = std::move(other.m_thread);
        }
        return *this;
    }

    ~JoiningThread() { StopAndJoin(); }

    void RequestStop() { m_stop.RequestStop(); }
    StopToken GetStopToken() const { return m_stop.GetToken(); }
    bool Joinable() const { return m_thread.joinable(); }
    std::thread::id GetId() const { return m_thread.get_id(); }

    // Waits for the body to return; idempotent. Never called from the thread itself.
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    void StopAndJoin()
    {
        if (!m_thread.joinable())
            return;
        RequestStop();
        Join();
    }

private:
    // Declared before the thread: the body's token is taken from it while the thread starts.
    StopSource m_stop;
    std::thread m_thread;
};

} // namespace Core
} // namespace Kelvor

// Core::StopSource and Core::StopToken: one stop request that its owner raises and any number of
// workers, effects and encoders poll or wait on. A token shares its source's state, so it stays
// valid after the source is gone; a default token is never stopped, and neither is a token of a
// moved-from source.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Kelvor {
namespace Core {

class StopToken {
public:
    StopToken() = default;

    bool IsStopRequested() const { return m_state && m_state->requested.load(); }

    // Waits for delay; true when the whole delay passed, false when the stop came before or
    // during the wait.
    bool WaitFor(std::chrono::milliseconds delay) const;

private:
    friend class StopSource;

    struct State {
        std::atomic<bool> requested{false};
        std::mutex mutex; // guards nothing but the waits on wake
        std::condition_variable wake;
    };

    explicit StopToken(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    std::shared_ptr<State> m_state;
};

class StopSource {
public:
    StopSource() : m_state(std::make_shared<StopToken::State>()) {}

    // Idempotent; wakes every WaitFor in progress. Callable from any thread.
    void RequestStop();
    bool IsStopRequested() const { return m_state && m_state->requested.load(); }
    StopToken GetToken() const { return StopToken(m_state); }

private:
    std::shared_ptr<StopToken::State> m_state;
};

} // namespace Core
} // namespace Kelvor

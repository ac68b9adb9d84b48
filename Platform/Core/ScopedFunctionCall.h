// Core::ScopedFunctionCall: runs a cleanup call when the scope ends, by return or by exception.
#pragma once

#include <functional>
#include <utility>

namespace Kelvor {
namespace Core {

// The call runs from a destructor, possibly during unwinding, so it must not throw: an
// exception escaping it ends the process.
class ScopedFunctionCall {
public:
    ScopedFunctionCall() = default;
    explicit ScopedFunctionCall(std::function<void()> call) : m_call(std::move(call)) {}

    // The moved-from guard no longer runs anything.
    ScopedFunctionCall(ScopedFunctionCall&& other) noexcept : m_call(std::move(other.m_call))
    {
        other.m_call = nullptr;
    }
    // Runs this guard's pending call first, as the end of the scope it guarded.
    ScopedFunctionCall& operator=(ScopedFunctionCall&& other) noexcept
    {
        if (this != &other) {
            Run();
            m_call = std::move(other.m_call);
            other.m_call = nullptr;
        }
        return *this;
    }
    ScopedFunctionCall(const ScopedFunctionCall&) = delete;
    ScopedFunctionCall& operator=(const ScopedFunctionCall&) = delete;

    ~ScopedFunctionCall() { Run(); }

    // Cancels the call, for when the work it would undo has succeeded.
    void Release() noexcept { m_call = nullptr; }

private:
    void Run() noexcept
    {
        if (m_call) {
            // Cleared first, so a call that ends up here again does not run twice.
            const std::function<void()> call = std::move(m_call);
            m_call = nullptr;
            call();
        }
    }

    std::function<void()> m_call;
};

} // namespace Core
} // namespace Kelvor

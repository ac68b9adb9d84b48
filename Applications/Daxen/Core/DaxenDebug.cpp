// The debug console: each control runs one action, whose failure becomes a core error event.
#include "Applications/Daxen/Core/Daxen.h"

namespace Kelvor {
namespace Daxen {

void DaxenImpl::DebugImpl(const std::function<void(const std::string&)>& action,
                          const std::string& name)
{
    const CommandHold alive(*this);
    try {
        action(name);
    } catch (...) {
        CoreUtil::SendCurrentThrowEvent(CoreHandlers(), std::string(), CoreUtil::EventParams());
    }
}

void DaxenImpl::ButtonClick(const std::string& name)
{
    DebugImpl(
        [this](const std::string&) {
            // A change of the history, as every other: it waits for a running application.
            const CoreUtil::HistoryGate::Hold writer(historyGate);
            undo->ResetMask(static_cast<Index>(debugValue.Get()));
        },
        name);
}

void DaxenImpl::ButtonPress(const std::string& name)
{
    DebugImpl([](const std::string&) {}, name);
}

void DaxenImpl::ButtonRelease(const std::string& name)
{
    DebugImpl([](const std::string&) {}, name);
}

void DaxenImpl::SliderValueChange(int value, const std::string& name)
{
    DebugImpl([this, value](const std::string&) { debugValue.Set(value); }, name);
}

void DaxenImpl::SliderPress(const std::string& name)
{
    DebugImpl([](const std::string&) {}, name);
}

void DaxenImpl::SliderRelease(const std::string& name)
{
    DebugImpl([](const std::string&) {}, name);
}

const std::int32_t& DaxenImpl::GetDebugInfo() const
{
    return debugValue.Answer();
}

std::int32_t DaxenImpl::GetDebugInfoValue() const
{
    return debugValue.Get();
}

} // namespace Daxen
} // namespace Kelvor

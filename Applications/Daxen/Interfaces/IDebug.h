// IDebug: the controls of a developer panel the host may show. Every control runs one engine
// action; a failure becomes a core error event without an action name and never reaches the host.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {

// Reached through IDaxenDrawer::GetDebug, on the host's thread. name is the control's name; no
// action reads it.
class DAXEN_EXPORT IDebug {
protected:
    // Declared first: the destructors lead the slot order.
    virtual ~IDebug() = default;

public:
    // Resets the current mask history to the entry the slider names.
    virtual void ButtonClick(const std::string& name) = 0;
    virtual void ButtonPress(const std::string& name) = 0;
    virtual void ButtonRelease(const std::string& name) = 0;
    // Sets the value the button uses.
    virtual void SliderValueChange(int value, const std::string& name) = 0;
    virtual void SliderPress(const std::string& name) = 0;
    virtual void SliderRelease(const std::string& name) = 0;
    // The slider's value, held by the engine.
    virtual const std::int32_t& GetDebugInfo() const = 0;
};

} // namespace Daxen
} // namespace Kelvor

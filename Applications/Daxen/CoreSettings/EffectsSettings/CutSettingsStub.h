// CutSettingsStub: the engine's own processing settings of the cut effect, which
// removes a selection from the picture; it holds no values.
#pragma once

#include "Platform/Proc/Settings.h"

#include <string>

namespace Kelvor {
namespace Daxen {

class CutSettingsStub : public Proc::SettingsT<CutSettingsStub> {
public:
    static const std::string CLASS_ID;

    bool operator==(const CutSettingsStub&) const { return true; }
    bool operator!=(const CutSettingsStub& other) const { return !(*this == other); }
};

} // namespace Daxen
} // namespace Kelvor

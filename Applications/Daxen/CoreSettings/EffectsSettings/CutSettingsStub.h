// CutSettingsStub: the engine's own processing settings of the cut effect, which
// removes a selection from the picture; it holds no values.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/Settings.h"

#include <string>

namespace Kelvor {
namespace Daxen {

// IsEqualTo of SettingsT: another settings class is a std::bad_cast, and two stubs are always
// equal. IsEmpty (false) and the text reader (refused) are those of Proc::Settings.
class DAXEN_EXPORT CutSettingsStub : public Proc::SettingsT<CutSettingsStub> {
public:
    // The class id of the effect, its registry key and its stored class name.
    static const std::string CLASS_ID;

    bool operator==(const CutSettingsStub&) const { return true; }
    bool operator!=(const CutSettingsStub& other) const { return !(*this == other); }
};

} // namespace Daxen
} // namespace Kelvor

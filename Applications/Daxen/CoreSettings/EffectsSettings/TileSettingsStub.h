// TileSettingsStub: the engine's own processing settings of the tile effect, which
// applies effects cell by cell; it holds no values.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/Settings.h"

#include <string>

namespace Kelvor {
namespace Daxen {

// IsEqualTo of SettingsT: another settings class is a std::bad_cast, and two stubs are always
// equal. IsEmpty (false) and the text reader (refused) are those of Proc::Settings.
class DAXEN_EXPORT TileSettingsStub : public Proc::SettingsT<TileSettingsStub> {
public:
    // The class id of the effect, its registry key and its stored class name.
    static const std::string CLASS_ID;

    bool operator==(const TileSettingsStub&) const { return true; }
    bool operator!=(const TileSettingsStub& other) const { return !(*this == other); }
};

} // namespace Daxen
} // namespace Kelvor

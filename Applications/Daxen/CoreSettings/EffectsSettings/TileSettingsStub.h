// TileSettingsStub: the engine's own processing settings of the tile effect, which
// applies effects cell by cell; it holds no values.
#pragma once

#include "Platform/Proc/Settings.h"

#include <string>

namespace Kelvor {
namespace Daxen {

class TileSettingsStub : public Proc::SettingsT<TileSettingsStub> {
public:
    static const std::string CLASS_ID;

    bool operator==(const TileSettingsStub&) const { return true; }
    bool operator!=(const TileSettingsStub& other) const { return !(*this == other); }
};

} // namespace Daxen
} // namespace Kelvor

// SettingsEffectFacePackage: the engine's own processing settings of a face package, a
// set of effects per detected face; it holds no values.
#pragma once

#include "Platform/Proc/Settings.h"

#include <string>

namespace Kelvor {
namespace Daxen {

class SettingsEffectFacePackage : public Proc::SettingsT<SettingsEffectFacePackage> {
public:
    static const std::string CLASS_ID;

    bool operator==(const SettingsEffectFacePackage&) const { return true; }
    bool operator!=(const SettingsEffectFacePackage& other) const { return !(*this == other); }
};

} // namespace Daxen
} // namespace Kelvor

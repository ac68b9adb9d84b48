// SettingsEffectMaskBlender: the engine's own processing settings of an effects package
// blended into the picture through a brushed mask; it holds no values.
#pragma once

#include "Platform/Proc/Settings.h"

#include <string>

namespace Kelvor {
namespace Daxen {

class SettingsEffectMaskBlender : public Proc::SettingsT<SettingsEffectMaskBlender> {
public:
    static const std::string CLASS_ID;

    bool operator==(const SettingsEffectMaskBlender&) const { return true; }
    bool operator!=(const SettingsEffectMaskBlender& other) const { return !(*this == other); }
};

} // namespace Daxen
} // namespace Kelvor

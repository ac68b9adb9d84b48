// IDaxenDrawer: the drawing side of the engine; here, the package names an effect list carries.
#pragma once

#include <string>

namespace Kelvor {
namespace Daxen {

class IDaxenDrawer {
public:
    // The package name of an effect list that belongs to no package: the empty string.
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_NONE;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_ADJUST;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_AUTO_ENHANCE;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_AUTO_RESTORER;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_COPYPASTE;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_DEEP_DENOISE;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_DEEP_ENHANCE;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_DENOISE;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_EFFECTS;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_NOIR;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_REMOVE_BACKGROUND;
    // Marks a reset step.
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_RESET;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_RETOUCH;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_ROTATE;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_TILTSHIFT;
    static const std::string VAL_EFFECT_SETTINGS_PACKAGE_NAME_WHITE_BALANCE;
    // The settings name of a collage custom frame.
    static const std::string VAL_CUSTOM_FRAME_SETTINGS_NAME_COLLAGE;
};

} // namespace Daxen
} // namespace Kelvor

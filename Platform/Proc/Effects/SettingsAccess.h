// Reading and writing the crop's and the flip's values inside the platform layer, whose own
// code may not call the accessors the engine compiles for those two classes.
#pragma once

#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Proc {
namespace Effects {

struct CropValues {
    unsigned int x, y, width, height;
};

struct FlipValues {
    bool horizontal, vertical;
};

// A friend of both classes.
struct SettingsAccess {
    static CropValues ReadCrop(const SettingsEffectCrop& crop)
    {
        return {crop.m_X, crop.m_Y, crop.m_Width, crop.m_Height};
    }
    static FlipValues ReadFlip(const SettingsEffectFlip& flip)
    {
        return {flip.m_HorizontalFlip, flip.m_VerticalFlip};
    }
    static SettingsEffectFlip MakeFlip(bool horizontal, bool vertical)
    {
        SettingsEffectFlip flip;
        flip.m_HorizontalFlip = horizontal;
        flip.m_VerticalFlip = vertical;
        return flip;
    }
};

inline CropValues ReadCrop(const SettingsEffectCrop& crop)
{
    return SettingsAccess::ReadCrop(crop);
}
inline FlipValues ReadFlip(const SettingsEffectFlip& flip)
{
    return SettingsAccess::ReadFlip(flip);
}
inline SettingsEffectFlip MakeFlip(bool horizontal, bool vertical)
{
    return SettingsAccess::MakeFlip(horizontal, vertical);
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

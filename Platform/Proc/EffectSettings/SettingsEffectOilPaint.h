// Proc::SettingsEffectOilPaint: a radius that reads back scaled by a factor, in single precision.
#pragma once

#include "Platform/Proc/Settings.h"

#include <string>

namespace Kelvor {
namespace Proc {

class SettingsEffectOilPaint : public SettingsT<SettingsEffectOilPaint> {
public:
    static const std::string CLASS_ID;

    SettingsEffectOilPaint() = default;
    SettingsEffectOilPaint(int radius, float factor) : m_radius(radius), m_factor(factor) {}

    // Stores the radius unscaled; the factor is left as it is.
    void SetRadius(int radius) { m_radius = radius; }
    // float(radius) * factor in single precision, truncated toward zero. A product outside the
    // range of int gives the nearest end of that range, one that is not a number gives 0.
    int GetRadius() const;

    bool operator==(const SettingsEffectOilPaint& other) const
    {
        return m_radius == other.m_radius && m_factor == other.m_factor;
    }
    bool operator!=(const SettingsEffectOilPaint& other) const { return !(*this == other); }

private:
    int m_radius = 6;
    float m_factor = 1.0f;
};

} // namespace Proc
} // namespace Kelvor

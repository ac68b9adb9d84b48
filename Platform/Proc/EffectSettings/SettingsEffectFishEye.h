// Proc::SettingsEffectFishEye: a deviation that reads back scaled by a factor of its own.
#pragma once

#include "Platform/Proc/Settings.h"

#include <string>

namespace Kelvor {
namespace Proc {

class SettingsEffectFishEye : public SettingsT<SettingsEffectFishEye> {
public:
    static const std::string CLASS_ID;

    SettingsEffectFishEye() = default;
    SettingsEffectFishEye(double deviation, float factor) : m_deviation(deviation), m_factor(factor)
    {
    }

    // Stores the deviation; the factor is left as it is.
    void SetDeviation(double deviation);
    // The stored deviation times the factor, widened to double first.
    double GetDeviation() const { return double(m_factor) * m_deviation; }

    // Both stored values, exactly: equal readings from different pairs are different settings.
    bool operator==(const SettingsEffectFishEye& other) const
    {
        return m_deviation == other.m_deviation && m_factor == other.m_factor;
    }
    bool operator!=(const SettingsEffectFishEye& other) const { return !(*this == other); }

private:
    double m_deviation = 0.3;
    float m_factor = 1.0f;
};

} // namespace Proc
} // namespace Kelvor

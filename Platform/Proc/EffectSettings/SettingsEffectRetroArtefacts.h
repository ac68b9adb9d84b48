// Proc::SettingsEffectRetroArtefacts: flags and counts that read back gated and scaled by a factor.
#pragma once

#include "Platform/Proc/Settings.h"

#include <string>

namespace Kelvor {
namespace Proc {

class SettingsEffectRetroArtefacts : public SettingsT<SettingsEffectRetroArtefacts> {
public:
    static const std::string CLASS_ID;

    SettingsEffectRetroArtefacts() = default;
    SettingsEffectRetroArtefacts(bool shake, bool vignetting, unsigned int grain,
                                 unsigned int scratches, unsigned int rollerTrack, float factor)
        : m_shake(shake), m_vignetting(vignetting), m_grain(grain), m_scratches(scratches),
          m_rollerTrack(rollerTrack), m_factor(factor)
    {
    }

    // The setters store their value unchanged; the factor has no accessor of its own.
    void SetShake(bool shake) { m_shake = shake; }
    void SetVignetting(bool vignetting) { m_vignetting = vignetting; }
    void SetGrain(unsigned int grain) { m_grain = grain; }
    void SetScratches(unsigned int scratches) { m_scratches = scratches; }
    void SetRollerTrack(unsigned int rollerTrack) { m_rollerTrack = rollerTrack; }

    // A stored flag reads true only while the factor exceeds the single-precision epsilon.
    bool GetShake() const { return Gated(m_shake); }
    bool GetVignetting() const { return Gated(m_vignetting); }
    // float(count) * factor in single precision, truncated toward zero; a negative product or
    // one that is not a number gives 0, one of 2^32 or more gives 4294967295.
    unsigned int GetGrain() const { return Scaled(m_grain); }
    unsigned int GetScratches() const { return Scaled(m_scratches); }
    unsigned int GetRollerTrack() const { return Scaled(m_rollerTrack); }

    bool operator==(const SettingsEffectRetroArtefacts& other) const
    {
        return m_shake == other.m_shake && m_vignetting == other.m_vignetting &&
               m_grain == other.m_grain && m_scratches == other.m_scratches &&
               m_rollerTrack == other.m_rollerTrack && m_factor == other.m_factor;
    }
    bool operator!=(const SettingsEffectRetroArtefacts& other) const { return !(*this == other); }

private:
    bool Gated(bool flag) const;
    unsigned int Scaled(unsigned int count) const;

    bool m_shake = false;
    bool m_vignetting = false;
    unsigned int m_grain = 3;
    unsigned int m_scratches = 5;
    unsigned int m_rollerTrack = 30;
    float m_factor = 1.0f;
};

} // namespace Proc
} // namespace Kelvor

// The readings of the oil-paint radius and of the retro artefacts, scaled by their factors.
#include "Platform/Proc/EffectSettings/SettingsEffectOilPaint.h"
#include "Platform/Proc/EffectSettings/SettingsEffectRetroArtefacts.h"

#include <cmath>
#include <limits>

namespace Kelvor {
namespace Proc {

int SettingsEffectOilPaint::GetRadius() const
{
    // Each step in float: the conversion rounds to nearest and so does the product.
    const float radius = static_cast<float>(m_radius);
    const float product = radius * m_factor;
    if (std::isnan(product)) {
        return 0;
    }
    // 2^31 is exactly representable; products at or beyond it do not fit and are clamped.
    if (product >= 2147483648.0f) {
        return std::numeric_limits<int>::max();
    }
    if (product < -2147483648.0f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(product);
}

bool SettingsEffectRetroArtefacts::Gated(bool flag) const
{
    return flag && m_factor > std::numeric_limits<float>::epsilon();
}

unsigned int SettingsEffectRetroArtefacts::Scaled(unsigned int count) const
{
    const float product = static_cast<float>(count) * m_factor;
    if (std::isnan(product) || product <= 0.0f) {
        return 0;
    }
    if (product >= 4294967296.0f) {
        return std::numeric_limits<unsigned int>::max();
    }
    return static_cast<unsigned int>(product);
}

} // namespace Proc
} // namespace Kelvor

/*
 * Builds a round, soft-edged stamp in two stages, so that a new index does not mean computing the
 * disc again. The settings constructor creates a one-byte frame and lets CreateCircle fill
 * m_falloff with weights. GetBrush multiplies the weights by the index while m_ready is false, and
 * SetIndex clears that flag. A brush around a given stamp has size 0 in its settings, so GetBrush
 * hands that frame out unchanged.
 */
#include "Applications/Daxen/CoreUtil/DaxenBrush.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/DataVideoFF.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {
namespace {

// The value across the soft rim, t from 0 (inner edge) to 1 (outer edge): the cubic Hermite
// curve from 1 to 0 with slope -0.25 at both ends.
double Rim(double t)
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    // At t = 0.5 the three terms are 0.5, -0.03125 and +0.03125, so the curve passes through 0.5
    // in the middle of the rim.
    return (2 * t3 - 3 * t2 + 1) - 0.25 * (t3 - 2 * t2 + t) - 0.25 * (t3 - t2);
}

} // namespace

SP<IDaxenBrush> DaxenBrush::Create(const SettingsBrush& settings)
{
    return MakeSP<DaxenBrush>(settings);
}

SP<IDaxenBrush> DaxenBrush::Create(const SP<Proc::IDataVideo>& stamp)
{
    return MakeSP<DaxenBrush>(stamp);
}

DaxenBrush::DaxenBrush(const SettingsBrush& settings) : m_settings(settings)
{
    // In 64 bits the square of a size within the limit cannot wrap.
    const std::uint64_t size = m_settings.size;
    if (size > MAX_SIZE)
        DAXEN_THROW(DaxenException("Brush size " + std::to_string(size) + " exceeds " +
                                   std::to_string(MAX_SIZE)));
    m_falloff.assign(static_cast<std::size_t>(size * size), 0.0f);
    if (size > 0) {
        const auto side = static_cast<std::int32_t>(size);
        m_brush = Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(side, side, 1, 1));
    }
    CreateCircle();
}

DaxenBrush::DaxenBrush(const SP<Proc::IDataVideo>& stamp) : m_brush(stamp) {}

void DaxenBrush::CreateCircle()
{
    const std::size_t size = m_settings.size;
    const double outer = size * 0.5;
    // With size 10 and smooth 40, outer is 5 and inner is (-0.4 + 1) * 5 = 3, so the rim is 2
    // pixels wide. Smooth 0 makes inner equal to outer.
    const double inner = (m_settings.smooth / -100.0 + 1.0) * outer;
    const double rim = outer - inner;
    for (std::size_t y = 0; y < size; ++y) {
        // Distances run from pixel centres, hence the 0.5: for size 4 the offsets are -1.5, -0.5,
        // 0.5 and 1.5, which keeps the disc symmetric.
        const double dy = y + 0.5 - outer;
        for (std::size_t x = 0; x < size; ++x) {
            const double dx = x + 0.5 - outer;
            const double dist = std::sqrt(dx * dx + dy * dy);
            double value = 0.0;
            if (dist < inner)
                value = 1.0;
            // A hard brush has no rim: a centre exactly on the circle stays outside.
            else if (dist <= outer && rim > 0.0)
                value = Rim((dist - inner) / rim);
            m_falloff[y * size + x] = static_cast<float>(value);
        }
    }
}

SP<Proc::IDataVideo>& DaxenBrush::GetBrush()
{
    const std::size_t size = m_settings.size;
    if (!m_ready && size > 0) {
        const float index = static_cast<float>(m_settings.index);
        const Proc::PlaneView plane = m_brush->GetPlane(0);
        for (std::size_t y = 0; y < size; ++y) {
            std::uint8_t* row = plane.GetOffsetPtr(0, static_cast<std::int64_t>(y));
            const float* values = &m_falloff[y * size];
            // Halves round away from zero: weight 0.5 with index 5 gives 2.5, stored as 3.
            for (std::size_t x = 0; x < size; ++x)
                row[x] = static_cast<std::uint8_t>(std::lroundf(values[x] * index));
        }
    }
    m_ready = true;
    return m_brush;
}

void DaxenBrush::SetIndex(int index)
{
    if (index == m_settings.index)
        return;
    m_settings.index = index;
    m_ready = false;
}

Proc::Color DaxenBrush::GetColor() const
{
    const auto& palette = GetPalette();
    const auto found = palette.find(static_cast<unsigned char>(m_settings.index));
    return found != palette.end() ? found->second : palette.at(INDEX_DEFAULT);
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

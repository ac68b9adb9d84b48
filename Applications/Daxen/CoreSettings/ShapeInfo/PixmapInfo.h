// PixmapInfo: a picture pasted onto the image, with a stroke, rounded corners, a drop shadow
// and an opacity. The pixels belong to the host.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeLineBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoT.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/Color.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace PixmapInfoDetails {

class DAXEN_EXPORT RenderingType : public RenderingTypeBase,
                                   public LineInfoBaseDetails::RenderingTypeLineBase {
public:
    // After the common keys the stroke and every picture field, always written.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // A stored opacity keeps its low 8 bits, as the older form wrote wider values.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    bool operator==(const RenderingType& other) const;
    bool operator!=(const RenderingType& other) const { return !(*this == other); }

    bool GetRoundingEnabled() const { return m_roundingEnabled; }
    void SetRoundingEnabled(bool enabled) { m_roundingEnabled = enabled; }
    double GetRoundingRadius() const { return m_roundingRadius; }
    void SetRoundingRadius(double radius)
    {
        m_roundingRadius = RequireFinite(radius, "rounding radius");
    }
    bool GetShadow() const { return m_shadow; }
    void SetShadow(bool shadow) { m_shadow = shadow; }
    const Proc::Color& GetShadowColor() const { return m_shadowColor; }
    void SetShadowColor(const Proc::Color& color) { m_shadowColor = color; }
    double GetShadowIntensity() const { return m_shadowIntensity; }
    void SetShadowIntensity(double intensity)
    {
        m_shadowIntensity = RequireFinite(intensity, "shadow intensity");
    }
    std::int32_t GetShadowOffsetX() const { return m_shadowOffsetX; }
    void SetShadowOffsetX(std::int32_t offset) { m_shadowOffsetX = offset; }
    std::int32_t GetShadowOffsetY() const { return m_shadowOffsetY; }
    void SetShadowOffsetY(std::int32_t offset) { m_shadowOffsetY = offset; }
    // 255 is opaque.
    std::uint8_t GetOpacity() const { return m_opacity; }
    void SetOpacity(std::uint8_t opacity) { m_opacity = opacity; }

private:
    bool m_roundingEnabled = true;
    double m_roundingRadius = 0.0;
    bool m_shadow = false;
    Proc::Color m_shadowColor{0, 0, 0, 255};
    double m_shadowIntensity = 0.25;
    std::int32_t m_shadowOffsetX = 1;
    std::int32_t m_shadowOffsetY = 1;
    std::uint8_t m_opacity = 255;
};

} // namespace PixmapInfoDetails

template <>
struct ShapeKind<PixmapInfoDetails::RenderingType> {
    static constexpr ShapeType TYPE = ShapeType::PIXMAP;
};

class DAXEN_EXPORT PixmapInfo : public ShapeInfoT<PixmapInfoDetails::RenderingType> {
    DAXEN_SHAPE_INFO_MEMBERS(PixmapInfo);
};

} // namespace Daxen
} // namespace Kelvor

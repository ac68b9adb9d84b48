// TextInfo: a text item with its font, alignment, outline, border, background and
// deformation. The text colour is the colour of the rendering base.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoT.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/Color.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace TextInfoDetails {

class DAXEN_EXPORT RenderingType : public RenderingTypeBaseToolIdRemovable {
public:
    // After the common keys every field but the pixel size, whatever the write-defaults flag
    // says; the dash pattern only when it is not empty.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Also reads the older form's "TextColor", "Opacity", "BorderOpacity" and
    // "BackgroundOpacity". A stored dash pattern replaces the current one.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // Scales the font size with the frame width, measured through the laid-out pixel width,
    // and never below 10. The pixel size is cleared for the host to measure again. A text
    // the host has not measured (pixel width not above 0) keeps its font size.
    void Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                PositionType& position) override;

    // The same room: transforms and layout, without colours and pixel size.
    bool IsEqualSize(const RenderingType& other) const;
    // Everything: colours, layout, and pixel size within 1e-5.
    bool operator==(const RenderingType& other) const;
    bool operator!=(const RenderingType& other) const { return !(*this == other); }

    // Values below 10 a resize never produces.
    static constexpr std::int32_t MIN_FONT_SIZE = 10;

    double GetOutlineSize() const { return m_outlineSize; }
    void SetOutlineSize(double size) { m_outlineSize = RequireFinite(size, "outline size"); }
    std::int32_t GetOutlineStyle() const { return m_outlineStyle; }
    void SetOutlineStyle(std::int32_t style) { m_outlineStyle = style; }
    const std::vector<double>& GetOutlineDashPattern() const { return m_outlineDashPattern; }
    void SetOutlineDashPattern(const std::vector<double>& pattern)
    {
        for (const double dash : pattern)
            RequireFinite(dash, "dash length");
        m_outlineDashPattern = pattern;
    }
    const Proc::Color& GetBorderColor() const { return m_borderColor; }
    void SetBorderColor(const Proc::Color& color) { m_borderColor = color; }
    double GetBorderSize() const { return m_borderSize; }
    void SetBorderSize(double size) { m_borderSize = RequireFinite(size, "border size"); }
    const Proc::Color& GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(const Proc::Color& color) { m_backgroundColor = color; }
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    std::int32_t GetTextAlignment() const { return m_textAlignment; }
    void SetTextAlignment(std::int32_t alignment) { m_textAlignment = alignment; }
    const std::string& GetFont() const { return m_font; }
    void SetFont(const std::string& font) { m_font = font; }
    std::int32_t GetFontSize() const { return m_fontSize; }
    void SetFontSize(std::int32_t size) { m_fontSize = RequireNotNegative(size, "font size"); }
    std::int32_t GetFontEffects() const { return m_fontEffects; }
    void SetFontEffects(std::int32_t effects) { m_fontEffects = effects; }
    double GetDirection() const { return m_direction; }
    void SetDirection(double direction)
    {
        m_direction = RequireFinite(direction, "text direction");
    }
    std::int32_t GetDeformation() const { return m_deformation; }
    void SetDeformation(std::int32_t deformation) { m_deformation = deformation; }
    double GetDeformationStrength() const { return m_deformationStrength; }
    void SetDeformationStrength(double strength)
    {
        m_deformationStrength = RequireFinite(strength, "deformation strength");
    }
    // The laid-out size in pixels of the current frame; set by the host, never stored.
    double GetPixelWidth() const { return m_pixelWidth; }
    void SetPixelWidth(double width) { m_pixelWidth = width; }
    double GetPixelHeight() const { return m_pixelHeight; }
    void SetPixelHeight(double height) { m_pixelHeight = height; }

private:
    bool IsEqualLayout(const RenderingType& other) const;

    double m_outlineSize = 0.0;
    std::int32_t m_outlineStyle = 0;
    std::vector<double> m_outlineDashPattern;
    Proc::Color m_borderColor{0, 0, 0, 255};
    double m_borderSize = 0.0;
    Proc::Color m_backgroundColor{0, 0, 0, 255};
    std::string m_text;
    std::int32_t m_textAlignment = 1;
    std::string m_font;
    std::int32_t m_fontSize = 96;
    std::int32_t m_fontEffects = 0;
    double m_direction = 0.0;
    std::int32_t m_deformation = 0;
    double m_deformationStrength = 0.0;
    double m_pixelWidth = 0.0;
    double m_pixelHeight = 0.0;
};

} // namespace TextInfoDetails

template <>
struct ShapeKind<TextInfoDetails::RenderingType> {
    static constexpr ShapeType TYPE = ShapeType::TEXT;
};

class DAXEN_EXPORT TextInfo : public ShapeInfoT<TextInfoDetails::RenderingType> {
    DAXEN_SHAPE_INFO_MEMBERS(TextInfo);
};

} // namespace Daxen
} // namespace Kelvor

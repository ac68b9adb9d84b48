// RenderingTypeBase: the drawing data every shape kind shares (colours, scale, shear,
// projection), and RenderingTypeBaseToolIdRemovable, whose removal also clears the item's tool.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/IRenderingType.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/XYType.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/Color.h"
#include "Platform/Quessa/Serializer.h"

namespace Kelvor {
namespace Daxen {

class ShapeInfoBase;

class DAXEN_EXPORT RenderingTypeBase : public virtual Quessa::ISerializable,
                                       public virtual IRenderingType {
public:
    // The constructor colours, which the writer compares against: Proc::Color::White(0) and
    // Proc::Color::Black(1).
    static constexpr Proc::Color DEFAULT_COLOR{255, 255, 255, 255};
    static constexpr Proc::Color DEFAULT_OUTLINE_COLOR{0, 0, 0, 0};

    RenderingTypeBase() = default;
    RenderingTypeBase(const RenderingTypeBase&) = default;
    RenderingTypeBase& operator=(const RenderingTypeBase&) = default;
    ~RenderingTypeBase() override = default;

    // Writes what differs from the constructor values, or everything while the serializer's
    // write-defaults flag is set.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Every key defaults to the current value; a failed read changes nothing.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // Both colours become opaque black (so the fill colour is written from then on); the
    // transforms return to their defaults. A kind's own fields are not touched.
    virtual void Reset();
    // Hides item and clears its saved mark; the tool is kept whatever clearTool says.
    virtual void Remove(ShapeInfoBase& item, bool clearTool);
    // What the item answers for IsSaved(), given its saved mark.
    virtual bool IsSaved(bool saved) const { return saved; }

    // A kind whose geometry lives only in the item's position keeps these empty.
    void Transpose(const Conf::FrameInfo& frame,
                   const Proc::SettingsEffectTranspose& transpose) override;
    void Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                PositionType& position) override;
    void Crop(const Conf::FrameInfo& frame, const ROI& roi) override;

    // Colours equal and the seven numbers within 1e-5.
    bool operator==(const RenderingTypeBase& other) const;
    bool operator!=(const RenderingTypeBase& other) const { return !(*this == other); }
    // The seven numbers (scale, shear, projection, projection factor) without the colours.
    bool IsEqualSize(const RenderingTypeBase& other) const;

    const Proc::Color& GetColor() const { return m_color; }
    void SetColor(const Proc::Color& color) { m_color = color; }
    const Proc::Color& GetOutlineColor() const { return m_outlineColor; }
    void SetOutlineColor(const Proc::Color& color) { m_outlineColor = color; }
    const ScaleType& GetScale() const { return m_scale; }
    ScaleType& Scale() { return m_scale; }
    const ShearType& GetShear() const { return m_shear; }
    ShearType& Shear() { return m_shear; }
    const ProjectionType& GetProjection() const { return m_projection; }
    ProjectionType& Projection() { return m_projection; }
    double GetProjectionFactor() const { return m_projectionFactor; }
    void SetProjectionFactor(double factor)
    {
        m_projectionFactor = RequireFinite(factor, "projection factor");
    }

private:
    Proc::Color m_color = DEFAULT_COLOR;
    Proc::Color m_outlineColor = DEFAULT_OUTLINE_COLOR;
    ScaleType m_scale;
    ShearType m_shear;
    ProjectionType m_projection;
    double m_projectionFactor = 1.0;
};

class DAXEN_EXPORT RenderingTypeBaseToolIdRemovable : public RenderingTypeBase {
public:
    // Hides item, clears its saved mark and, when clearTool is set, sets its tool to NONE
    // (which also makes its preserve flag true).
    void Remove(ShapeInfoBase& item, bool clearTool) override;
};

} // namespace Daxen
} // namespace Kelvor

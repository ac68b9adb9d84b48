// RenderingTypeRectangleBaseT: the width and height of the items that occupy a box around
// their position (ellipses, rectangles, markers, balloons), with the box geometry.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/IRenderingType.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"
#include "Platform/Proc/Geometry.h"
#include "Platform/Quessa/Serializer.h"

namespace Kelvor {
namespace Daxen {
namespace RectangleInfoDetailsBase {

// ZW and ZH are Proc::Z constants: the default width and height.
template <class ZW, class ZH>
class RenderingTypeRectangleBaseT : public virtual IRenderingType {
public:
    // The box keeps its size in pixels: after a quarter turn the width is rescaled by the
    // frame's aspect one way and the height the other; the turn itself is the position's angle.
    void Transpose(const Conf::FrameInfo& frame,
                   const Proc::SettingsEffectTranspose& transpose) override
    {
        const double aspect = GetTransposeAspect(frame, transpose);
        if (aspect < 0.0)
            return;
        m_width /= aspect;
        m_height *= aspect;
    }
    void Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                PositionType& position) override = 0;
    void Crop(const Conf::FrameInfo& frame, const ROI& roi) override
    {
        CropImpl(frame, roi, m_width, m_height);
    }

    bool operator==(const RenderingTypeRectangleBaseT& other) const
    {
        return IsWithinTolerance(m_width, other.m_width) &&
               IsWithinTolerance(m_height, other.m_height);
    }

    // "Width" and "Height", always written.
    void Serialize(const SP<Quessa::ISerializer>& serializer) const
    {
        serializer->WriteDouble(SerializeNames::RenderingTypeBase::WIDTH, m_width);
        serializer->WriteDouble(SerializeNames::RenderingTypeBase::HEIGHT, m_height);
    }
    void Deserialize(const SP<const Quessa::ISerializer>& serializer)
    {
        const double width =
            ReadStoredDouble(*serializer, SerializeNames::RenderingTypeBase::WIDTH, m_width);
        const double height =
            ReadStoredDouble(*serializer, SerializeNames::RenderingTypeBase::HEIGHT, m_height);
        m_width = width;
        m_height = height;
    }

    // Width as a fraction of the frame width, height of the frame height.
    double GetWidth() const { return m_width; }
    void SetWidth(double width) { m_width = RequireFinite(width, "width"); }
    double GetHeight() const { return m_height; }
    void SetHeight(double height) { m_height = RequireFinite(height, "height"); }

protected:
    // The box as ResizeImpl takes it, with the integer size the kind passes.
    void ResizeBox(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                   PositionType& position, unsigned int& size)
    {
        ResizeImpl(oldFrame, newFrame, m_width, m_height, position, size);
    }

private:
    double m_width = ZW::Value();
    double m_height = ZH::Value();
};

// The quarter-frame box of ellipses, rectangles and markers.
class DAXEN_EXPORT RenderingTypeRectangleBase
    : public RenderingTypeRectangleBaseT<Proc::Z<double, 1, 4>, Proc::Z<double, 1, 4>> {};

} // namespace RectangleInfoDetailsBase
} // namespace Daxen
} // namespace Kelvor

// MarkerInfo: the highlighter item, a box around its position without a stroke.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeRectangleBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoT.h"
#include "Applications/Daxen/Foundation/Export.h"

namespace Kelvor {
namespace Daxen {
namespace MarkerInfoDetails {

class DAXEN_EXPORT RenderingType : public RenderingTypeBaseToolIdRemovable,
                                   public RectangleInfoDetailsBase::RenderingTypeRectangleBase {
public:
    // The common keys, "Width", "Height".
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // A key that is absent keeps the marker's current value for the common fields, so loading into
    // a used object merges with what it holds.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // Replaces the empty version from RenderingTypeBase, which would leave the box unturned.
    void Transpose(const Conf::FrameInfo& frame,
                   const Proc::SettingsEffectTranspose& transpose) override;
    // The position comes by non-const reference, so a caller must expect it to change along with
    // the box.
    void Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                PositionType& position) override;
    void Crop(const Conf::FrameInfo& frame, const ROI& roi) override;

    // Both bases bring their own comparison, so without this one an unqualified == on two markers
    // would be ambiguous.
    bool operator==(const RenderingType& other) const;
    bool operator!=(const RenderingType& other) const { return !(*this == other); }
};

} // namespace MarkerInfoDetails

// Stands before MarkerInfo because an explicit specialization must be declared before the first
// use that would instantiate it.
template <>
struct ShapeKind<MarkerInfoDetails::RenderingType> {
    static constexpr ShapeType TYPE = ShapeType::MARKER;
};

class DAXEN_EXPORT MarkerInfo : public ShapeInfoT<MarkerInfoDetails::RenderingType> {
    DAXEN_SHAPE_INFO_MEMBERS(MarkerInfo);
};

} // namespace Daxen
} // namespace Kelvor

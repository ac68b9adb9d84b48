// BalloonInfo: a speech balloon, a box around its position whose size stays -1 until the host
// gives it one. Its reader also converts items of the older stored form, in which the colour
// came from the preset.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeRectangleBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoT.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/Color.h"

#include <string>

namespace Kelvor {
namespace Daxen {
namespace BalloonInfoDetails {

class DAXEN_EXPORT RenderingType
    : public RenderingTypeBaseToolIdRemovable,
      public RectangleInfoDetailsBase::RenderingTypeRectangleBaseT<Proc::Z<double, -1, 1>,
                                                                   Proc::Z<double, -1, 1>> {
public:
    // The common keys, "Width", "Height", "AdjustSizeByText".
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    void Transpose(const Conf::FrameInfo& frame,
                   const Proc::SettingsEffectTranspose& transpose) override;
    void Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                PositionType& position) override;
    void Crop(const Conf::FrameInfo& frame, const ROI& roi) override;

    bool operator==(const RenderingType& other) const;
    bool operator!=(const RenderingType& other) const { return !(*this == other); }

    // The host fits the balloon to its text.
    bool GetAdjustSizeByText() const { return m_adjustSizeByText; }
    void SetAdjustSizeByText(bool adjust) { m_adjustSizeByText = adjust; }

private:
    bool m_adjustSizeByText = false;
};

// The colour a preset gave a balloon in the older stored form; null for another preset id
// (compared whole and case-sensitively).
DAXEN_EXPORT const Proc::Color* FindLegacyColor(const std::string& presetId);

} // namespace BalloonInfoDetails

template <>
struct ShapeKind<BalloonInfoDetails::RenderingType> {
    static constexpr ShapeType TYPE = ShapeType::BALLOON;
};

class DAXEN_EXPORT BalloonInfo : public ShapeInfoT<BalloonInfoDetails::RenderingType> {
    DAXEN_SHAPE_INFO_MEMBERS(BalloonInfo);

public:
    // Reads the item; a node of the older form (one with "TextColor") then takes the colour
    // of its preset from the legacy table, when the preset is listed there.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
};

} // namespace Daxen
} // namespace Kelvor

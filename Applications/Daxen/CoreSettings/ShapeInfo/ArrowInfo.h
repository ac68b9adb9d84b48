// ArrowInfo: a line with a head kind and a tail kind, which the host chooses and draws.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/LineInfo.h"
#include "Applications/Daxen/Foundation/Export.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace ArrowInfoDetails {

class DAXEN_EXPORT RenderingType : public LineInfoDetails::RenderingType {
public:
    // The line's keys, then "ArrowTypeHead" and "ArrowTypeTail", always written.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    bool operator==(const RenderingType& other) const;
    bool operator!=(const RenderingType& other) const { return !(*this == other); }

    std::int32_t GetHeadKind() const { return m_headKind; }
    void SetHeadKind(std::int32_t kind) { m_headKind = kind; }
    std::int32_t GetTailKind() const { return m_tailKind; }
    void SetTailKind(std::int32_t kind) { m_tailKind = kind; }

private:
    std::int32_t m_headKind = 2;
    std::int32_t m_tailKind = 0;
};

} // namespace ArrowInfoDetails

template <>
struct ShapeKind<ArrowInfoDetails::RenderingType> {
    static constexpr ShapeType TYPE = ShapeType::ARROW;
};

class DAXEN_EXPORT ArrowInfo : public ShapeInfoT<ArrowInfoDetails::RenderingType> {
    DAXEN_SHAPE_INFO_MEMBERS(ArrowInfo);
};

} // namespace Daxen
} // namespace Kelvor

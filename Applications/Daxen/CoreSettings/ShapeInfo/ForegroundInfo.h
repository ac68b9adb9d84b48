// ForegroundInfo: the item that stands for the foreground left after a background removal,
// with the parameters of that cut-out.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoT.h"
#include "Applications/Daxen/Foundation/Export.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace ForegroundInfoDetails {

class DAXEN_EXPORT RenderingType : public RenderingTypeBase {
public:
    // After the common keys "Smooth", "Morph", "Adapt" and "InUse", always written.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    bool operator==(const RenderingType& other) const;
    bool operator!=(const RenderingType& other) const { return !(*this == other); }
    // Cut out with the same parameters: smooth, morph and adapt; nothing else.
    bool IsEqualEffectInfo(const RenderingType& other) const;

    std::int32_t GetSmooth() const { return m_smooth; }
    void SetSmooth(std::int32_t smooth) { m_smooth = smooth; }
    std::int32_t GetMorph() const { return m_morph; }
    void SetMorph(std::int32_t morph) { m_morph = morph; }
    std::int32_t GetAdapt() const { return m_adapt; }
    void SetAdapt(std::int32_t adapt) { m_adapt = adapt; }
    bool GetInUse() const { return m_inUse; }
    void SetInUse(bool inUse) { m_inUse = inUse; }

private:
    std::int32_t m_smooth = 0;
    std::int32_t m_morph = 0;
    std::int32_t m_adapt = 0;
    bool m_inUse = false;
};

} // namespace ForegroundInfoDetails

template <>
struct ShapeKind<ForegroundInfoDetails::RenderingType> {
    static constexpr ShapeType TYPE = ShapeType::FOREGROUND;
};

class DAXEN_EXPORT ForegroundInfo : public ShapeInfoT<ForegroundInfoDetails::RenderingType> {
    DAXEN_SHAPE_INFO_MEMBERS(ForegroundInfo);
};

} // namespace Daxen
} // namespace Kelvor

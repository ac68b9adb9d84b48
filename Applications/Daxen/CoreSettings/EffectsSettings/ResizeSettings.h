// ResizeSettings: the effect settings of SettingsResizer, which scales the picture, with the
// output resolution that the resize asks for; stored in a form of its own.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT ResizeSettings
    : public EffectSettingsOneInput<Proc::SettingsResizer, ResizeSettings> {
    using Layer = EffectSettingsOneInput<Proc::SettingsResizer, ResizeSettings>;

public:
    KELVOR_SP_ALIASES(ResizeSettings);
    using Layer::Layer;
    using Layer::operator==;

    // Keys of the stored form.
    static const std::string FRAME_SIZE_MODE;
    static const std::string SCALE_FACTOR;
    static const std::string MODE;
    static const std::string METHOD;
    static const std::string UOM;

    // The frame-size modes that carry parameters of their own.
    static constexpr std::uint32_t FRAME_SIZE_SCALE = 3;
    static constexpr std::uint32_t FRAME_SIZE_EXPLICIT = 4;

    // Resizes always run on the scaling implementation, whatever name the object holds.
    const std::string& GetImplName() const override;

    // The processing settings and resolutions within 1e-5 of each other; the unit of measure
    // takes no part. A NaN resolution is never equal.
    bool operator==(const ResizeSettings& other) const override;

    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Absent keys keep their values, except the size and aspect of an explicit frame size,
    // which read as 0. An explicit frame size without both aspects, or a number that does not
    // fit its field, is a DaxenException and leaves the object as it was. Crop left and top
    // are taken rounded down to even numbers.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // The requested output resolution; a value not above 1e-5 keeps the picture's. The resize
    // preparation takes a request and sets it back to -1.0.
    double resolution = -1.0;
    std::int32_t unitOfMeasure = 0;
};

} // namespace Daxen
} // namespace Kelvor

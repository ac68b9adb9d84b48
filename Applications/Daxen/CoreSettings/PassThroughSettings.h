// PassThroughSettings: the output resolution of a history step, and its transfer into the
// metadata of a saved image.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/ImageMetadata.h"
#include "Platform/Quessa/Serializer.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT PassThroughSettings : public virtual IRefCountable,
                                         public virtual Quessa::ISerializable,
                                         public RefCountImpl {
public:
    KELVOR_SP_ALIASES(PassThroughSettings);

    // The resolution that means none is given.
    static constexpr double NO_RESOLUTION = -1.0;

    PassThroughSettings() = default;
    // Member by member; a copy starts unowned and an assigned object keeps its count.
    PassThroughSettings(const PassThroughSettings&) = default;
    PassThroughSettings& operator=(const PassThroughSettings&) = default;
    ~PassThroughSettings() override = default;

    SP<PassThroughSettings> Clone() const;

    // Sets both EXIF resolution tags to the resolution as a ratio and then the unit to pixels
    // per inch; a resolution not above 0.00001 (NO_RESOLUTION, 0) sets nothing.
    void FillMetadataSettings(const SP<Proc::IImageMetadata>& metadata) const;

    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // A stored resolution that is not finite is a DaxenException that keeps the value.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // Pixels per inch.
    double resolution = NO_RESOLUTION;
};

} // namespace Daxen
} // namespace Kelvor

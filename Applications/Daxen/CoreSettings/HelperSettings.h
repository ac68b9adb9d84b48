// HelperSettings: how the engine applies one effect (replace the step, result as a mask, run on
// the mask, frame size limits), held by every effect settings object and stored with it.
#pragma once

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Quessa/Serializer.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT HelperSettings : public virtual Quessa::ISerializable {
public:
    // Bits, combined with |. Stored as a signed 32-bit value.
    enum ApplySettings : std::int32_t {
        APPLY_AS_MASK = 0x01,           // the result is stored as a new mask of the step
        APPLY_RUN_ON_MASK = 0x02,       // the effect also runs on the current mask
        APPLY_WITH_MASK = 0x04,         // the current mask is fetched for the effect
        APPLY_SKIP_RUN = 0x08,          // the effect is prepared but not run
        APPLY_NO_ALPHA_SAVE = 0x10,     // the alpha plane is not saved and restored around it
        APPLY_PUSH_INTERMEDIATE = 0x20, // an intermediate history step is pushed after it
    };
    static constexpr std::int32_t APPLY_ALL_BITS = 0x3F;
    // A frame limit that never reduces a frame.
    static constexpr std::uint32_t NO_LIMIT = 0xFFFFFFFFu;

    HelperSettings();
    HelperSettings(const HelperSettings&) = default;
    HelperSettings& operator=(const HelperSettings&) = default;
    ~HelperSettings() override = default;

    // The five stored fields; maskInfo and attachment are not written.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Missing keys keep their values and maskInfo and attachment are left alone. A value that
    // does not fit its field, or an apply mode with bits outside APPLY_ALL_BITS, is a
    // DaxenException and leaves the record as it was. A stored limit of 0 reads as NO_LIMIT.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // The limits that frames are reduced to: 0, which would halve a frame to nothing, counts
    // as NO_LIMIT.
    std::uint32_t GetWidthLimit() const { return maxWidth == 0 ? NO_LIMIT : maxWidth; }
    std::uint32_t GetHeightLimit() const { return maxHeight == 0 ? NO_LIMIT : maxHeight; }

    // Set on any effect of an application: the result replaces the current step.
    bool undoSet = false;
    // Carried and stored for the host; not interpreted by the engine. 0xFFFFFFFF is none.
    std::uint32_t frameIndex = 0xFFFFFFFFu;
    ApplySettings applyMode = static_cast<ApplySettings>(0);
    // Carried for the host and shared between copies; neither compared nor stored.
    SP<Proc::IDataVideo> attachment;
    // Carried for the host; not stored.
    MaskInfo maskInfo;
    // Frames wider or taller than these are halved until they fit before the effect runs.
    std::uint32_t maxWidth = NO_LIMIT;
    std::uint32_t maxHeight = NO_LIMIT;
};

constexpr HelperSettings::ApplySettings operator|(HelperSettings::ApplySettings a,
                                                  HelperSettings::ApplySettings b)
{
    return static_cast<HelperSettings::ApplySettings>(static_cast<std::int32_t>(a) |
                                                      static_cast<std::int32_t>(b));
}

inline HelperSettings::ApplySettings& operator|=(HelperSettings::ApplySettings& a,
                                                 HelperSettings::ApplySettings b)
{
    return a = a | b;
}

} // namespace Daxen
} // namespace Kelvor

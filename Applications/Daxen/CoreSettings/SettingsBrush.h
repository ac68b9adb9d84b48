// SettingsBrush: the brush of the selection painters (mask value, diameter, edge softness), kept
// by the engine and stored in the session.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Quessa/Serializer.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT SettingsBrush : public virtual IRefCountable,
                                   public virtual Quessa::ISerializable,
                                   public RefCountImpl {
public:
    KELVOR_SP_ALIASES(SettingsBrush);

    static const std::string CLASS_ID;
    // Widest stamp a stored brush may ask for: the stamp holds size x size values, so a
    // stored size is bounded before it can ask for gigabytes.
    static constexpr std::uint32_t MAX_STORED_SIZE = 8192;

    SettingsBrush() = default;
    SettingsBrush(const SettingsBrush&) = default;
    SettingsBrush& operator=(const SettingsBrush&) = default;
    ~SettingsBrush() override = default;

    const std::string& GetClassId() const override { return CLASS_ID; }
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Missing keys keep their values. A value that does not fit its field, or a size above
    // MAX_STORED_SIZE, is a DaxenException and leaves the brush as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    bool operator==(const SettingsBrush& other) const;
    bool operator!=(const SettingsBrush& other) const { return !(*this == other); }

    // The mask value (palette index) the brush writes.
    std::int32_t index = IDaxenBrush::INDEX_DEFAULT;
    // Diameter of the stamp in pixels; 0 gives no stamp.
    std::uint32_t size = 0;
    // Softness of the stamp's edge in percent of the radius; 0 is a hard edge.
    std::uint32_t smooth = 0;
};

} // namespace Daxen
} // namespace Kelvor

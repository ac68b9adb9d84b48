// BackgroundSettings: the background applied in a history step: an image file or a plain
// colour. The file name is data here; nothing in this record opens it.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/Color.h"
#include "Platform/Quessa/Serializer.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT BackgroundSettings : public virtual IRefCountable,
                                        public virtual Quessa::ISerializable,
                                        public RefCountImpl {
public:
    KELVOR_SP_ALIASES(BackgroundSettings);

    BackgroundSettings() = default;
    // Member by member; a copy starts unowned and an assigned object keeps its count.
    BackgroundSettings(const BackgroundSettings&) = default;
    BackgroundSettings& operator=(const BackgroundSettings&) = default;
    ~BackgroundSettings() override = default;

    // Every field, with a count of its own.
    SP<BackgroundSettings> Clone() const;

    // File name and colour; the size limit does not count, as it is not stored.
    bool operator==(const BackgroundSettings& other) const;
    bool operator!=(const BackgroundSettings& other) const { return !(*this == other); }

    // The file name and colour; the size limit is not stored.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // A colour outside 32 bits is a DaxenException that leaves the record as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // Empty: the background is the plain colour.
    std::string fileName;
    Proc::Color color = Proc::Color::Transparent();
    // When set, a larger background image is scaled to maxWidth x maxHeight before use.
    bool limitSize = false;
    std::uint32_t maxWidth = 0;
    std::uint32_t maxHeight = 0;
};

} // namespace Daxen
} // namespace Kelvor

// GeneralFrameSettings: the file name of the frame that a history step shows. Carried and
// stored only; nothing here opens it.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/Path.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Quessa/Serializer.h"

#include <string>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT GeneralFrameSettings : public virtual IRefCountable,
                                          public virtual Quessa::ISerializable,
                                          public RefCountImpl {
public:
    KELVOR_SP_ALIASES(GeneralFrameSettings);

    explicit GeneralFrameSettings(const std::string& name = std::string());
    // Member by member; a copy starts unowned and an assigned object keeps its count.
    GeneralFrameSettings(const GeneralFrameSettings&) = default;
    GeneralFrameSettings& operator=(const GeneralFrameSettings&) = default;
    ~GeneralFrameSettings() override = default;

    // The path as UTF-8 text.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    ioPath fileName;
};

} // namespace Daxen
} // namespace Kelvor

// Quessa::IFormatSettings: the encoder settings of one file format, stored in save records as
// a list of such objects, each created back by its class id.
#pragma once

#include "Platform/Core/RefCount.h"
#include "Platform/Quessa/Serializer.h"

#include <string>
#include <vector>

namespace Kelvor {
namespace Quessa {

class IFormatSettings : public virtual IRefCountable, public virtual ISerializable {
public:
    KELVOR_SP_ALIASES(IFormatSettings);

    virtual SP<IFormatSettings> Clone() const = 0;

    // The key of the list in a save record, and the key of each settings object in it.
    static const std::string FORMAT_SETTINGS;
    static const std::string FORMAT_SETTING;

    // Settings with their defaults for a class id, or null for an unknown one.
    static SP<IFormatSettings> CreateFormatSettings(const std::string& className);
    // Puts settings (not a copy) in place of the entry with its class id, else at the end.
    // Null settings raise std::invalid_argument.
    static void SetFormatSetting(std::vector<SP<IFormatSettings>>& list,
                                 const SP<IFormatSettings>& settings);
};

} // namespace Quessa
} // namespace Kelvor

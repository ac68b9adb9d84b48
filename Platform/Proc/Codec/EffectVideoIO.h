// Proc::IEffectVideoIO: the one-input effect of Proc::SettingsEffectVideoIO that writes a frame
// as an encoded image and hands over the bytes.
#pragma once

#include "Platform/Core/Blob.h"
#include "Platform/Proc/EffectFactory.h"

namespace Kelvor {
namespace Proc {

class IEffectVideoIO : public virtual IOneInputEffectVideo {
public:
    KELVOR_SP_ALIASES(IEffectVideoIO);

    // Operation 2 of the settings: Process leaves the frame as it is and encodes it with the
    // settings' codec id (or, when that is empty, the codec of its extension); a positive
    // Parameter is the JPEG quality. Other operations raise EffectException.
    static constexpr int OPERATION_WRITE_IMAGE = 2;

    // The bytes of the last Process; null before the first.
    virtual SP<IBlob> GetBlob() const = 0;
};

// Registers the writer under SettingsEffectVideoIO's class id with ImplNames::DEFAULT.
void RegisterVideoIOEffect(IEffectFactory& factory);

} // namespace Proc
} // namespace Kelvor

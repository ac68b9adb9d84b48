// Proc::IEffect and its three processing forms: one input changed in place, a first input
// changed with the help of a second, and a list of inputs that yields a new frame.
#pragma once

#include "Platform/Core/Exception.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Proc/Settings.h"

#include <cstdint>
#include <vector>

namespace Kelvor {
namespace Proc {

// An effect that cannot be created, configured or run.
class EffectException : public virtual Exception {
public:
    using Exception::Exception;
};

// Why a frame could not be transcoded; carried by effect failures as TagTranscodingErrorCode.
enum class TranscodingErrors : int {
    NONE = 0,
    UNKNOWN = 1,
    NOT_ENOUGH_MEMORY = 17,
};
using TagTranscodingErrorCode =
    boost::error_info<struct TagTranscodingErrorCode_, TranscodingErrors>;
// The photo-effect library's own failure code, carried as a plain integer.
using TagEffectsPhotoErrorCode = boost::error_info<struct TagEffectsPhotoErrorCode_, int>;

// A failure of the photo-effect library; its code travels as TagEffectsPhotoErrorCode.
class EffectsPhotoException : public virtual EffectException {
public:
    EffectsPhotoException() = default;
    EffectsPhotoException(int code, const std::string& description) : Exception(description)
    {
        *this << TagEffectsPhotoErrorCode(code);
    }
};

class IEffect : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IEffect);

    // Copies the parameters; settings of another class raise std::bad_cast.
    virtual void SetSettings(const Settings& settings) = 0;
    // The parameters as the effect holds them now: after a run they may carry its results.
    virtual const Settings& GetSettings() const = 0;
    virtual void SetProgressController(const SP<Core::IProgressController>& controller) = 0;
    // Timing figures of the last run.
    virtual Core::Property GetStatistics() const = 0;
};

class IOneInputEffectVideo : public virtual IEffect {
public:
    KELVOR_SP_ALIASES(IOneInputEffectVideo);
    // Works in place; the effect may replace the frame by another one.
    virtual void Process(SP<IDataVideo>& frame) = 0;
};

class ITwoInputEffectVideo : public virtual IEffect {
public:
    KELVOR_SP_ALIASES(ITwoInputEffectVideo);
    // The result replaces first.
    virtual void Process(SP<IDataVideo>& first, SP<const IDataVideo> second) = 0;
};

using DataVideoList = std::vector<SP<IDataVideo>>;

class IVarInputEffectVideo : public virtual IEffect {
public:
    KELVOR_SP_ALIASES(IVarInputEffectVideo);
    virtual SP<IDataVideo> Process(const DataVideoList& inputs) = 0;
};

} // namespace Proc
} // namespace Kelvor

// Proc::IVideoFilter: a stream that runs processing steps on each frame of another stream, and
// the filter factory that builds filters over the effect factory.
#pragma once

#include "Platform/Proc/Codec/VideoStream.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/Settings.h"

#include <string>

namespace Kelvor {
namespace Proc {

class IVideoFilter : public virtual IVideoStream {
public:
    KELVOR_SP_ALIASES(IVideoFilter);

    // Appends a copy of settings; each frame runs the steps in the order they were added, each
    // as the one-input effect of its class id. The source's frames are never changed: a frame
    // is copied before the first step runs on it. Effect failures pass to the reader.
    virtual void AddStep(const Settings& settings) = 0;
};

class IFilterFactory : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IFilterFactory);

    // The steps are created with implName from the factory's effect factory, when a frame is
    // read. A null source raises std::invalid_argument.
    virtual SP<IVideoFilter> CreateVideoFilter(const SP<IVideoStream>& source,
                                               const std::string& implName) const = 0;
};

SP<IFilterFactory> CreateFilterFactory(const SP<IEffectFactory>& effects);

} // namespace Proc
} // namespace Kelvor

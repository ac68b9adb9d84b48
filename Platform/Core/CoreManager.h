// Core::CoreManager: the process-wide factories of the processing layer.
#pragma once

#include "Platform/Proc/Codec/Encoder.h"
#include "Platform/Proc/Codec/VideoFilter.h"
#include "Platform/Proc/EffectFactory.h"

namespace Kelvor {
namespace Core {

class CoreManager {
public:
    // Built on first use, with the built-in effects and encoders registered; lives until the
    // process ends.
    static CoreManager* Instance();

    SP<Proc::IEffectFactory> GetEffectFactory() const { return m_effectFactory; }
    // Filters run their steps through GetEffectFactory().
    SP<Proc::IFilterFactory> GetFilterFactory() const { return m_filterFactory; }
    SP<Proc::ICodecFactory> GetCodecFactory() const { return m_codecFactory; }

private:
    CoreManager();

    SP<Proc::IEffectFactory> m_effectFactory;
    SP<Proc::IFilterFactory> m_filterFactory;
    SP<Proc::ICodecFactory> m_codecFactory;
};

} // namespace Core
} // namespace Kelvor

// Core::CoreManager: the process-wide factories of the processing layer.
#pragma once

#include "Platform/Proc/EffectFactory.h"

namespace Kelvor {
namespace Core {

class CoreManager {
public:
    // Built on first use, with the built-in effects registered; lives until the process ends.
    static CoreManager* Instance();

    SP<Proc::IEffectFactory> GetEffectFactory() const { return m_effectFactory; }

private:
    CoreManager();

    SP<Proc::IEffectFactory> m_effectFactory;
};

} // namespace Core
} // namespace Kelvor

#include "Platform/Core/CoreManager.h"

#include "Platform/Proc/Codec/EffectVideoIO.h"
#include "Platform/Proc/Effects/BuiltinEffects.h"

namespace Kelvor {
namespace Core {

CoreManager::CoreManager()
    : m_effectFactory(Proc::CreateEffectFactory()),
      m_filterFactory(Proc::CreateFilterFactory(m_effectFactory)),
      m_codecFactory(Proc::CreateCodecFactory())
{
    Proc::RegisterBuiltinEffects(*m_effectFactory);
    // The image writer belongs with the encoders it shares its code with.
    Proc::RegisterVideoIOEffect(*m_effectFactory);
}

CoreManager* CoreManager::Instance()
{
    static CoreManager instance;
    return &instance;
}

} // namespace Core
} // namespace Kelvor

#include "Platform/Core/CoreManager.h"

#include "Platform/Proc/Effects/BuiltinEffects.h"

namespace Kelvor {
namespace Core {

CoreManager::CoreManager() : m_effectFactory(Proc::CreateEffectFactory())
{
    Proc::RegisterBuiltinEffects(*m_effectFactory);
}

CoreManager* CoreManager::Instance()
{
    static CoreManager instance;
    return &instance;
}

} // namespace Core
} // namespace Kelvor

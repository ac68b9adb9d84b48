// The effects this layer implements itself, registered into a factory.
#pragma once

#include "Platform/Proc/EffectFactory.h"

namespace Kelvor {
namespace Proc {

// Registers every built-in implementation; each comes first in its effect's list.
void RegisterBuiltinEffects(IEffectFactory& factory);

} // namespace Proc
} // namespace Kelvor

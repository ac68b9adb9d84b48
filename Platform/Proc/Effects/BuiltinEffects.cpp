#include "Platform/Proc/Effects/BuiltinEffects.h"

namespace Kelvor {
namespace Proc {

void RegisterBuiltinEffects(IEffectFactory&) {}

} // namespace Proc
} // namespace Kelvor

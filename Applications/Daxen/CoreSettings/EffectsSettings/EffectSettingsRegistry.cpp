// The effect settings registry: one row per row of Catalogue.def, keyed by the class's
// RegistryClassId.
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/Interfaces/ClassRegistry.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"

namespace Kelvor {
namespace Daxen {

namespace {

using EffectRow = ClassRow<SP<IEffectSettings> (*)()>;

// The registry rows in insertion order.
constexpr EffectRow g_effectRows[] = {
#define DAXEN_EFFECT(Name, P, Layer, Empty) {&Name::RegistryClassId, &Name::CreateBase},
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.def"
#undef DAXEN_EFFECT
};

} // namespace

IEffectSettings::Ptr IEffectSettings::CreateEffectSettings(const std::string& classId)
{
    return ClassRegistry<EffectRow>::Of<g_effectRows>().Get(classId, "Effect Setting").create();
}

} // namespace Daxen
} // namespace Kelvor

// g_blenderCreators: the blender of each mask type, indexed by the type.
#pragma once

#include "Applications/Daxen/Foundation/Blender/IBlender.h"
#include "Platform/Proc/EffectFactory.h"

#include <cstddef>

namespace Kelvor {
namespace Daxen {
namespace Blender {

using BlenderCreator = SP<IBlender> (*)(const SP<const Proc::IEffectFactory>& effectFactory,
                                        const IBlender::Initializer& initializer);

extern const BlenderCreator g_blenderCreators[2];
constexpr std::size_t BLENDER_CREATOR_COUNT = sizeof(g_blenderCreators) / sizeof(BlenderCreator);

// Whether some blender draws masks of initializer's type.
inline bool NamesBlender(const IBlender::Initializer& initializer)
{
    return static_cast<std::size_t>(initializer.GetMaskType()) < BLENDER_CREATOR_COUNT;
}

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor

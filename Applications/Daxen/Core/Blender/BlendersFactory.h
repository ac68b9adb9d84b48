// Blender::BlendersFactory: makes the blender that draws a mask of a given kind over the
// picture, running its effects through the processing effect factory.
#pragma once

#include "Applications/Daxen/Foundation/Blender/IBlender.h"
#include "Platform/Proc/EffectFactory.h"

namespace Kelvor {
namespace Daxen {
namespace Blender {

class BlendersFactory {
public:
    // The palette and frame blenders are not built yet: until they are, CreateBlender answers
    // null for every initializer, and nothing draws a mask.
    static SP<IBlendersFactory> Create(const SP<const Proc::IEffectFactory>& effectFactory);
};

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor

// Blender::BlendersFactory: makes the blender that draws a mask of a given kind over the
// picture, running its effects through the processing effect factory.
#pragma once

#include "Applications/Daxen/Foundation/Blender/IBlender.h"
#include "Platform/Proc/EffectFactory.h"

#include <cstddef>

namespace Kelvor {
namespace Daxen {
namespace Blender {

// CreateBlender picks the creator of the initializer's mask type from g_blenderCreators, and
// refuses a type outside that table with DaxenException. Equal initializers get the same
// blender: the factory keeps the last CACHE_SIZE blenders it made, so renders of one mask do not
// rebuild effects each time. Sharing is safe because a blender serialises its own calls.
//
// Threads: CreateBlender may be called from any thread; a mutex of the factory guards the cache.
class BlendersFactory {
public:
    static constexpr std::size_t CACHE_SIZE = 8;

    static SP<IBlendersFactory> Create(const SP<const Proc::IEffectFactory>& effectFactory);
};

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor

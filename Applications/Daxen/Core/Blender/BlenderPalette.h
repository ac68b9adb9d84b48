// Blender::BlenderPalette: the blender of mask type 0, which paints every mask value in its
// brush palette colour over the picture.
#pragma once

#include "Applications/Daxen/Foundation/Blender/IBlender.h"
#include "Platform/Proc/Effect.h"
#include "Platform/Proc/EffectFactory.h"

#include <mutex>

namespace Kelvor {
namespace Daxen {
namespace Blender {

// The initializer's colour, opacity, range and honest-alpha fields do not change what it draws.
//
// Threads: Process may be called from any thread; calls are serialised, because each one hands
// new settings to the blender's one palette effect.
class BlenderPalette : public virtual IBlender, public RefCountImpl {
public:
    static SP<IBlender> Create(const SP<const Proc::IEffectFactory>& effectFactory,
                               const IBlender::Initializer& initializer);

    BlenderPalette(const SP<const Proc::IEffectFactory>& effectFactory,
                   const IBlender::Initializer& initializer);

    // A copy of base with the values of mask inside crop painted at crop's top-left corner; the
    // overlay, drawColour and the offsets are not used.
    SP<Proc::IDataVideo> Process(const SP<Proc::IDataVideo>& base, const SP<Proc::IDataVideo>& mask,
                                 const Proc::CropInfo& crop, const SP<Proc::IDataVideo>& overlay,
                                 bool drawColour, int overlayX, int overlayY) override;
    Core::Property GetStatistic() const override;

private:
    const IBlender::Initializer m_initializer;
    mutable std::mutex m_mutex; // guards m_palette's settings and runs
    const SP<Proc::ITwoInputEffectVideo> m_palette;
};

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor

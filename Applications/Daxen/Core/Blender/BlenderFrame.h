// Blender::BlenderFrame: the blender of mask type 1, which mixes an overlay, or its own colour,
// into the picture with the mask values as weights.
#pragma once

#include "Applications/Daxen/Foundation/Blender/IBlender.h"
#include "Platform/Proc/Effect.h"
#include "Platform/Proc/EffectFactory.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace Kelvor {
namespace Daxen {
namespace Blender {

// The initializer's range maps mask values 0..255 onto rangeMin..rangeMax (a minimum above the
// maximum inverts the mask); its colour's alpha scales the weights, and a colour with alpha 0
// leaves the picture as it is. With the full range the work is narrowed to the crop box; with
// a mapped range the whole frames are mixed at (0, 0).
//
// Threads: Process may be called from any thread; calls are serialised, because each one hands
// new settings to the blender's effects.
class BlenderFrame : public virtual IBlender, public RefCountImpl {
public:
    static SP<IBlender> Create(const SP<const Proc::IEffectFactory>& effectFactory,
                               const IBlender::Initializer& initializer);

    BlenderFrame(const SP<const Proc::IEffectFactory>& effectFactory,
                 const IBlender::Initializer& initializer);

    // Without honest alpha the overlay (when there is one) is mixed through the mapped and
    // scaled weights. With honest alpha it is mixed through the raw mask, and when drawColour is
    // set the colour is then laid over the result through the mapped and scaled weights. Returns
    // base itself when nothing is mixed.
    SP<Proc::IDataVideo> Process(const SP<Proc::IDataVideo>& base, const SP<Proc::IDataVideo>& mask,
                                 const Proc::CropInfo& crop, const SP<Proc::IDataVideo>& overlay,
                                 bool drawColour, int overlayX, int overlayY) override;
    Core::Property GetStatistic() const override;

private:
    struct Placement {
        Proc::CropInfo crop;
        int overlayX;
        int overlayY;
    };

    SP<Proc::IDataVideo> Weights(const SP<Proc::IDataVideo>& mask, bool scale,
                                 const Proc::CropInfo& crop) const;
    SP<Proc::IDataVideo> Mix(const SP<Proc::IDataVideo>& picture, SP<Proc::IDataVideo> overlay,
                             const SP<Proc::IDataVideo>& weights, const Placement& placement);

    const IBlender::Initializer m_initializer;
    const bool m_rangeMapped;
    // The weight of each mask value once mapped and scaled.
    std::array<std::uint8_t, 256> m_scaled;
    mutable std::mutex m_mutex; // guards the settings and runs of the three effects
    const SP<Proc::ITwoInputEffectVideo> m_imageBlender;
    const SP<Proc::ITwoInputEffectVideo> m_alphaInserter;
};

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor

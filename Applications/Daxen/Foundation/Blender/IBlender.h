// Blenders: how a selection mask shows in the picture, and how an overlay is mixed in through it.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/Color.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Quessa/Serializer.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace Blender {

class DAXEN_EXPORT IBlender : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IBlender);

    // Which blender draws a mask and with which colour, opacity and value range. Stored with
    // every mask.
    class Initializer : public virtual Quessa::ISerializable {
    public:
        enum MaskType : std::uint32_t {
            MASK_TYPE_PALETTE = 0, // mask values painted in the brush palette's colours
            MASK_TYPE_FRAME = 1,   // an overlay or the colour mixed in with the mask as weights
        };

        Initializer(MaskType maskType, const Proc::Color& color, bool honestAlpha);
        // The palette blender's description (mask type 0, opaque black, honest alpha off): each
        // mask value in its palette colour. Masks the engine and the selection tools make carry it.
        static Initializer Palette();

        Initializer& SetOpacity(std::uint8_t opacity);
        // A minimum above the maximum inverts the mask.
        Initializer& SetRangeMin(std::uint8_t rangeMin);
        Initializer& SetRangeMax(std::uint8_t rangeMax);
        Initializer& SetHonestAlpha(bool honestAlpha);

        MaskType GetMaskType() const { return m_maskType; }
        const Proc::Color& GetColor() const { return m_color; }
        std::uint8_t GetOpacity() const { return m_opacity; }
        std::uint8_t GetRangeMin() const { return m_rangeMin; }
        std::uint8_t GetRangeMax() const { return m_rangeMax; }
        bool GetHonestAlpha() const { return m_honestAlpha; }

        bool operator==(const Initializer& other) const;
        bool operator!=(const Initializer& other) const { return !(*this == other); }

        void Serialize(SP<Quessa::ISerializer> serializer) const override;
        // Missing keys keep their values. A mask type that names no blender is refused, and
        // then nothing changes.
        void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    private:
        MaskType m_maskType;
        Proc::Color m_color;
        std::uint8_t m_opacity = 255;
        std::uint8_t m_rangeMin = 0;
        std::uint8_t m_rangeMax = 255;
        bool m_honestAlpha;
    };

    // Draws mask (and overlay, placed at overlayX, overlayY) over base within crop.
    virtual SP<Proc::IDataVideo> Process(const SP<Proc::IDataVideo>& base,
                                         const SP<Proc::IDataVideo>& mask,
                                         const Proc::CropInfo& crop,
                                         const SP<Proc::IDataVideo>& overlay, bool drawColour,
                                         int overlayX, int overlayY) = 0;
    virtual Core::Property GetStatistic() const = 0;
};

class DAXEN_EXPORT IBlendersFactory : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IBlendersFactory);
    virtual SP<IBlender> CreateBlender(const IBlender::Initializer& initializer) const = 0;
};

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor

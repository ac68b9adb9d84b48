// MaskInfo: the record that accompanies every stored selection mask: the bounds of the painted
// area and how the mask is rendered (the painter settings that made it and its blender).
#pragma once

#include "Applications/Daxen/Foundation/Blender/IBlender.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Quessa/Serializer.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT MaskInfo : public virtual Quessa::ISerializable {
public:
    class MaskInfoEx : public virtual Quessa::ISerializable {
    public:
        explicit MaskInfoEx(const Blender::IBlender::Initializer& blenderInitializer);
        // Shares painter (a null one gives the record of the first constructor).
        MaskInfoEx(SP<const ISettingsPainter> painter,
                   const Blender::IBlender::Initializer& blenderInitializer);
        MaskInfoEx(const MaskInfoEx&) = default;
        MaskInfoEx& operator=(const MaskInfoEx&) = default;
        ~MaskInfoEx() override = default;

        // "Painter" (only when painter settings are held, under their class id), then
        // "Blender".
        void Serialize(SP<Quessa::ISerializer> serializer) const override;
        // A "Painter" child is re-created by its class id and replaces the painter settings;
        // without one they are kept. Fails as a whole: an unknown class id or a refused value
        // leaves both fields as they were.
        void Deserialize(SP<const Quessa::ISerializer> serializer) override;

        // Null when the mask was not painted. Shared between copies.
        SP<const ISettingsPainter> painterSettings;
        Blender::IBlender::Initializer blender;
    };

    // No bounds, drawn by the palette blender: the record of every step the engine makes itself.
    MaskInfo();
    MaskInfo(const MaskInfo&) = default;
    MaskInfo& operator=(const MaskInfo&) = default;
    ~MaskInfo() override = default;

    // "Left", "Right", "Top", "Bottom" as unsigned 32-bit values, then "InfoEx".
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Missing keys keep their values; a bound outside 0..4294967295 is a DaxenException, and a
    // failed read leaves the whole record as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // The painted area as a rectangle, and set from one.
    Proc::CropInfo Rect() const { return Proc::CropInfo(left, right, top, bottom); }
    void SetRect(const Proc::CropInfo& rect)
    {
        left = rect.left;
        right = rect.right;
        top = rect.top;
        bottom = rect.bottom;
    }

    // The painted area in frame pixels, as the painter that made the mask gives it; neither
    // checked nor ordered here.
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;
    MaskInfoEx infoEx;
};

} // namespace Daxen
} // namespace Kelvor

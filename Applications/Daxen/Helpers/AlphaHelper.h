// Helpers::AlphaHelper: keeps the alpha plane of a frame aside and puts it back around an effect,
// and answers the engine's alpha questions (is there an alpha plane, its smallest and largest
// value).
#pragma once

#include "Applications/Daxen/Helpers/ApplyEffectHelperBase.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

// Three bytes in this order; a frame without alpha gives {false, 255, 0}.
struct AlphaInfo {
    bool present = false;
    std::uint8_t min = 255;
    std::uint8_t max = 0;

    bool operator==(const AlphaInfo& other) const
    {
        return present == other.present && min == other.min && max == other.max;
    }
    bool operator!=(const AlphaInfo& other) const { return !(*this == other); }
};

class AlphaHelper : public ApplyEffectHelperBase {
public:
    static SP<IApplyEffectHelper> Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);
    AlphaHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);

    // Of frame, or of the undo store's current frame when frame is null.
    AlphaInfo GetAlphaInfo(const SP<const Proc::IDataVideo>& frame) const;
    // A one-plane frame holding the alpha plane; null when the format has none.
    SP<Proc::IDataVideo> ExtractAlpha(const SP<Proc::IDataVideo>& frame) const;
    // Only when both frames have the same frame info; otherwise nothing happens.
    void InsertAlpha(SP<Proc::IDataVideo>& frame, const SP<const Proc::IDataVideo>& alpha) const;
    // Brings frame to other's pixel format (or makes it an independent copy) and blends other
    // into it; the three integers go unchanged to the image blender's settings.
    void Blend(SP<Proc::IDataVideo>& frame, const SP<const Proc::IDataVideo>& other, int positionX,
               int positionY, int alpha) const;

    // A null frame keeps what is saved; a frame without alpha saves nothing.
    void SaveAlpha(SP<Proc::IDataVideo>& frame);
    // Narrows the saved alpha to rect; with nothing saved there is nothing to narrow.
    void CropAlpha(const Proc::CropInfo& rect);
    // Puts the saved alpha back (as a BGRA frame) when frame still has its size; the alpha
    // stays saved. A BGRA frame that already holds the saved alpha is left as it is.
    void RestoreAlpha(SP<Proc::IDataVideo>& frame) const;

protected:
    ~AlphaHelper() override = default;

    // Converts frame in place to format with an alpha plane, padding with black.
    static void ConvertFormat(SP<Proc::IDataVideo>& frame, PixFmt format);

    SP<Proc::IDataVideo> m_savedAlpha;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

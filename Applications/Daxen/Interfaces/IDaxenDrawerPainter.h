// IDaxenDrawerPainter: brush strokes on the selection mask and on the picture.
#pragma once

#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/Color.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"

#include <vector>

namespace Kelvor {
namespace Daxen {

class EffectsSettings;
class IDaxenBrush;
class MaskInfo;

class DAXEN_EXPORT IDaxenDrawerPainter {
public:
    // Either coordinate at MAX_POS means that no point is given.
    static constexpr int MAX_POS = 0x7FFFFFFF;

    // The result of one paint step (reached by the host as IDaxenDrawer::PaintPatch). An empty
    // patch, null video and all-zero rect, means that nothing needs redrawing.
    struct PaintPatch {
        // The changed region of the displayed picture, already blended with the mask.
        SP<Proc::IDataVideo> video;
        // Where the region lies, in frame coordinates.
        Proc::CropInfo rect;
    };

    virtual void SetBrush(const SettingsBrush& settings) = 0;
    virtual void SetBrush(const SP<Proc::IDataVideo>& stamp) = 0;
    // The brush of SetBrush; empty until one is set.
    virtual const SP<IDaxenBrush>& GetBrush() const = 0;
    virtual void PaintInit(const SP<const ISettingsPainter>& settings,
                           SP<Proc::IDataVideo> mask) = 0;
    virtual PaintPatch PaintStart(int x, int y) = 0;
    virtual PaintPatch Paint(int x, int y) = 0;
    virtual void Paint(const EffectsSettings& effects, bool flag) = 0;
    // Commits a finished mask as a step.
    virtual void Paint(const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo) = 0;
    virtual void PaintReset(unsigned index) = 0;
    virtual void PaintInvert() = 0;
    virtual void PaintClear() = 0;
    // False when there was no stroke or the stop failed.
    virtual bool PaintStop(int x, int y, bool save) = 0;
    virtual void PaintStopWithoutSaving(bool keepDisplay) = 0;
    virtual bool IsPaintStopSlow() const = 0;
    // An empty id list stands for every painted value.
    virtual bool HasPaintedArea(const std::vector<unsigned char>& ids) const = 0;
    virtual bool HasNonPaintedArea(const std::vector<unsigned char>& ids) const = 0;
    virtual bool HasLassoSelectedArea(bool lasso) const = 0;
    // A packed word; bit 0 is set when the frame has transparent pixels.
    virtual unsigned GetTransparentAreaInfo(const SP<const Proc::IDataVideo>& frame) const = 0;
    virtual void ResizePaintedArea(int size) = 0;
    virtual SP<const SettingsBrush> GetBrushSettings() const = 0;
    virtual const SP<const ISettingsPainter>& GetPaintSettings() const = 0;
    virtual Proc::Color Pipette(unsigned x, unsigned y) const = 0;

protected:
    virtual ~IDaxenDrawerPainter() = default;
};

} // namespace Daxen
} // namespace Kelvor

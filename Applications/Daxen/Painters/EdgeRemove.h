// Painters::DaxenPainterEdgeRemove: the edge-removal tool: the brush paints a band along an edge,
// shown as a green overlay, and the edge-removal effect reworks the working picture along each
// stretch of the stroke; saving commits the worked picture, and its blend with the source picture
// when a blend value is set, as one undo step.
#pragma once

#include "Applications/Daxen/Painters/Brush.h"
#include "Applications/Daxen/Painters/EffectsPackageBlendSource.h"
#include "Platform/Proc/Effect.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace Painters {

// "typePaintEdgeRemove". A stroke started at a point works on the package's working frame (the
// history's picture, or the worked picture of this package's last stroke when the current step
// is one of its steps); a stroke started without a point reopens the current step's package, so
// that only its blend value is changed and committed again, and is inert when the current step
// belongs to another package.
//
// Threads: the engine calls every operation one at a time. The effect runs on the calling thread
// and edits the working frame in place while holding runMutex, so it never overlaps a preview
// of the blend, which the package's worker renders from that frame.
class DaxenPainterEdgeRemove : public DaxenPainterEffectsPackageBlendSource,
                               public DaxenPainterBrush {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    // init.settings must be SettingsPainterEdgeRemove (std::bad_cast otherwise).
    explicit DaxenPainterEdgeRemove(const IDaxenPainter::Initializer& init);
    ~DaxenPainterEdgeRemove() override;

    void Start(int x, int y) override;
    // Raises the mask under the brush and shows the overlay there; once the stroke has moved
    // 5 pixels (Manhattan) since the effect last ran, runs it for that stretch. Empty for a
    // stroke without a start point.
    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
    // Takes the request's blend source as the blend value, for this stroke and, through the
    // engine's painter settings, for later ones; a non-zero value previews the blend.
    void PaintEffect(const EffectsSettings& effects, const FrameCallback& callback,
                     bool flag) override;
    void Invert() override { DaxenPainterBrush::Invert(); }
    void Clear() override { DaxenPainterBrush::Clear(); }
    // In one transaction: the worked picture (a stroke started at a point), then its blend with
    // the source picture (a non-zero blend value). Nothing unless changed or forced.
    void Save(bool force) override;
    bool IsSaveSlow() const override { return true; }
    // The picture with the overlay through the painted band.
    SP<Proc::IDataVideo> GetVideo(bool drawColour) const override;

private:
    // True when the stroke has not moved far enough since the last run, so nothing ran.
    bool PreparePatch();

    std::int32_t startX = 0;
    std::int32_t startY = 0;
    std::int32_t currentX = 0;
    std::int32_t currentY = 0;
    bool noStart = true;
    std::int32_t blendValue;
    SP<Proc::IVarInputEffectVideo> edgeRemove;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor

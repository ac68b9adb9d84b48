// Painters::DaxenPainterImpl: the base of every painter: its defaults, its statistics, the
// working-mask source and the factory that picks the painter of a tool by its settings' class id.
#pragma once

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/StatisticSettings.h"
#include "Applications/Daxen/Interfaces/IDaxenPainter.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/PerformanceTimer.h"
#include "Platform/Proc/Geometry.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace Painters {

// The virtual base of every concrete painter, so a painter made of two painter classes has one.
// The brush painters count paint steps and patches; none of them adds to the times.
class DaxenPainterImpl : public virtual IDaxenPainter {
public:
    // The painter of the tool of init.settings, owned by the caller. A class id without a
    // painter (the base settings' included) raises std::bad_function_call.
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);

    explicit DaxenPainterImpl(const IDaxenPainter::Initializer& init);
    ~DaxenPainterImpl() override = default;
    DaxenPainterImpl(const DaxenPainterImpl&) = delete;
    DaxenPainterImpl& operator=(const DaxenPainterImpl&) = delete;

    void Start(int /*x*/, int /*y*/) override {}
    // Raises std::runtime_error "not implemented".
    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
    void PaintEffect(const EffectsSettings& /*effects*/, const FrameCallback& /*callback*/,
                     bool /*flag*/) override
    {
    }
    void Invert() override { inverted = true; }
    void Clear() override {}
    void Save(bool /*force*/) override {}
    bool IsSaveSlow() const override { return false; }
    // Raises std::runtime_error "not implemented".
    SP<Proc::IDataVideo> GetVideo(bool drawColour) const override;
    // A "GetStatistic" record of the total time and count, with "Painting time", "Painted
    // count", "Patching time" and "Patched count".
    Core::Property GetStatistic() const override;
    const StatisticSettings& GetStatisticSettings() const override { return statisticSettings; }

protected:
    // A new one-byte working mask: a deep copy of the history's current mask unless fresh or
    // there is none, else an empty mask of the picture's size.
    SP<Proc::IDataVideo> CreateAlpha(bool fresh) const;
    // An empty one-byte mask of the start picture's size.
    SP<Proc::IDataVideo> EmptyStartMask() const;
    // The record of a mask a selection tool commits: the rectangle it changed, its settings and
    // the palette blender.
    static MaskInfo PaintedMaskInfo(const Proc::CropInfo& rect,
                                    const SP<const ISettingsPainter>& settings);
    // The picture an application of effects left first in frames; an effect whose result is a
    // mask step (the segmentation) leaves none, which is refused as a DaxenException naming
    // the effects.
    static SP<Proc::IDataVideo> AppliedPicture(const IDaxenDrawer::IDataVideoList& frames,
                                               const EffectsSettings& effects);
    // The outline tracer's one-based point for picture pixel (x, y): (x + 1, y + 1). The int
    // range's last value stays itself, as far off the picture as it was.
    static Proc::Geometry::Point<int> OutlinePoint(int x, int y);

    // Microseconds.
    std::int64_t totalTime = 0;
    std::int64_t paintingTime = 0;
    std::int64_t patchingTime = 0;
    // Paint steps plus patches, paint steps, non-empty patches. Mutable: a patch is built by a
    // const call and counted.
    mutable std::uint64_t totalCount = 0;
    std::uint64_t paintedCount = 0;
    mutable std::uint64_t patchedCount = 0;
    // Handed to the effect runs the painter makes.
    SP<Core::PerformanceTimer> timer;
    // The engine, borrowed: it owns the painter and outlives it.
    IDaxenDrawer& drawer;
    SP<IDaxenUndo> undo;
    StatisticSettings statisticSettings;
    // The history's current step when the stroke began, read at once: its picture, selection
    // and selection record belong together whatever another thread commits meanwhile.
    StepSnapshot startStep;
    // Its picture.
    SP<Proc::IDataVideo> frame;
    bool inverted = false;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor

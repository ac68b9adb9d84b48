// Painters::DaxenPainterEffectBrush: the effect brush: the user paints a selection, and each
// effect request applies the effects to an accumulated copy of the picture, through the whole
// selection or only in a brush-sized square at the last point; saving adds that copy as a step.
#pragma once

#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Painters/SelBrush.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBrush.h"
#include "Platform/Proc/Effect.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

// Threads: none of its own; every call, the callback included, runs on the caller's thread.
class DaxenPainterEffectBrush : public DaxenPainterSelBrush {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    // init.settings must be SettingsPainterEffectBrush (std::bad_cast otherwise).
    explicit DaxenPainterEffectBrush(const IDaxenPainter::Initializer& init);

    // Applies effects to the accumulated picture and hands the result to callback. Nothing
    // happens, and the callback is not called, while no painted pixel lies over a visible one,
    // or in single-effect mode for an empty list. A failure leaves the accumulated picture.
    void PaintEffect(const EffectsSettings& effects, const FrameCallback& callback,
                     bool flag) override;
    // One step of the accumulated picture; nothing before a request got through.
    void Save(bool force) override;

private:
    // The effects run on work (replaced by their result) with mask as the selection.
    void Apply(SP<Proc::IDataVideo>& work, const SP<Proc::IDataVideo>& mask,
               SettingsCore& state) const;
    // The local square around the last point: the accumulated picture with only that square
    // processed, padded to the stamp's size where the square leaves the picture.
    SP<Proc::IDataVideo> ApplyLocal(SettingsCore& state) const;
    // Brings work back to the pixel format it had.
    void RestoreFormat(SP<Proc::IDataVideo>& work, PixFmt format) const;

    SP<const SettingsPainterEffectBrush> brushSettings;
    // The editing state of the step Save adds: that of the last request that got through.
    SettingsCore core;
    // The single-effect mode's effect, kept while its class id stays.
    SP<Proc::IOneInputEffectVideo> effect;
    SP<Proc::IDataVideo> accumulated;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor

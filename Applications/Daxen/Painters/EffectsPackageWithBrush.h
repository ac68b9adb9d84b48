// Painters::DaxenPainterEffectsPackageWithBrush: the painters that show an effects package
// through a selection the user paints: the package's foreground result blended over its
// background (or an earlier step's frame) through the painted mask or the package's shape mask.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectsSettings/CacheEffectsPackageWithBrush.h"
#include "Applications/Daxen/Painters/EffectsPackageBase.h"
#include "Applications/Daxen/Painters/SelSmooth.h"
#include "Applications/Daxen/Painters/SelStub.h"
#include "Applications/Daxen/Painters/SelWand.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterOneInputEffect.h"
#include "Platform/Proc/Effect.h"

#include <cstdint>
#include <mutex>

namespace Kelvor {
namespace Daxen {
namespace Painters {

// The selection painter paints the mask; the package base keeps the effect set, renders requests
// on its worker (each through ApplyImpl) and drives Save, which commits through ApplyOnSave. The
// package cache sits in the engine's cache slot, so the foreground and background results
// outlive one stroke's painter; only the mask and the blend are redone while the lists stay.
//
// Threads: the engine's thread builds the painter and calls Start, PaintXY, PaintEffect, Invert,
// Clear, Save, GetVideo and the destructor; the package worker calls ApplyImpl. The processing
// effects, the cache and lastPixelFormat are used inside ApplyImpl only, which never runs twice
// at once (one worker run at a time, and Save waits for it).
template <class SelectionPainter, class PainterSettings>
class DaxenPainterEffectsPackageWithBrush : public SelectionPainter,
                                            protected DaxenPainterEffectsPackageBase {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    // init.settings must be PainterSettings; the cache slot is reused when it holds a package
    // cache and replaced by a new one otherwise.
    explicit DaxenPainterEffectsPackageWithBrush(const IDaxenPainter::Initializer& init);
    ~DaxenPainterEffectsPackageWithBrush() override;

    // The rectangle's selection records its first corner first; then the package starts.
    void Start(int x, int y) override;
    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
    // The package base's request; the stroke counts as changed once it returns, even for an
    // empty list.
    void PaintEffect(const EffectsSettings& effects, const FrameCallback& callback,
                     bool flag) override;
    void Invert() override;
    void Clear() override;
    // Nothing for an unchanged stroke unless forced; else the selection finalises its mask and
    // the package base commits.
    void Save(bool force) override;
    bool IsSaveSlow() const override { return true; }
    // The current picture and the background of the last run blended through the mask while a
    // selection is present; the background itself otherwise (null before the first run).
    SP<Proc::IDataVideo> GetVideo(bool drawColour) const override;

protected:
    // The selection's state as one run uses it, taken at once under selectionMutex.
    struct Selection {
        bool present = false;
        Proc::CropInfo bounds;
        // With the external mask: an independent copy of the mask within bounds (the whole mask
        // when bounds are empty).
        SP<Proc::IDataVideo> mask;
    };

    // One package effect (a SettingsEffectMaskBlender; a DaxenException naming the tool
    // otherwise) applied to frame in place.
    void ApplyImpl(SP<Proc::IDataVideo>& frame, SP<const IEffectSettings> effect) const override;
    // Commits the stroke by the external-mask rule; nothing for an unchanged stroke.
    void ApplyOnSave(SP<Proc::IDataVideo>& frame, const SettingsCore& step) const override;
    // The base's step with the tool's id, and the effect index of the step that holds the
    // package's background.
    SettingsCore PrepareSettingsForSave() const override;

    // Stores the package settings in the cache and drops the cached frames they make stale.
    void SetSettings(const SettingsEffectMaskBlender& package) const;
    // False for a frame too narrow for reduced-size runs.
    bool SetResizer(const SP<Proc::IDataVideo>& frame) const;
    void SetColorspaceConverter(const SP<Proc::IDataVideo>& frame) const;
    void CreateAlpha(const SP<Proc::IDataVideo>& frame, const Selection& selection) const;

    Selection TakeSelection(bool externalMask) const;
    // One effect list run on input into result; reduced when reduce is set. A run that fails
    // leaves result null, so the next run computes it again.
    void RunList(const SP<Proc::IDataVideo>& input, const IEffectSettings::ConstList& list,
                 bool reduce, SP<Proc::IDataVideo>& result) const;
    // The history step's frame of a package's background index; a step beyond the history is a
    // DaxenException.
    SP<Proc::IDataVideo> StepFrame(std::uint32_t index) const;
    bool IsChanged() const;
    void SetChanged() const;
    void SetSource(const SP<Proc::IDataVideo>& source) const;

    SP<const PainterSettings> settings;
    SP<Proc::IOneInputEffectVideo> colorspaceConverter;
    SP<Proc::IOneInputEffectVideo> shapeMask;
    SP<Proc::ITwoInputEffectVideo> imageBlender;
    SP<Proc::ITwoInputEffectVideo> alphaInserter;
    SP<Proc::IOneInputEffectVideo> resizerDown;
    SP<Proc::IOneInputEffectVideo> resizerUp;
    // PixFmt value colorspaceConverter is set to; 0xFFFFFFFF: not yet.
    mutable std::uint32_t lastPixelFormat = 0xFFFFFFFF;
    // Owned by the engine's cache slot, which outlives the painter.
    CacheEffectsPackageWithBrush* cache = nullptr;
    // The history's picture the package starts from, set by Start: cached frames made from
    // another are stale.
    SP<Proc::IDataVideo> startPicture;
    // guards the working mask, its rectangles, the source frame (overlay) and changed between
    // the engine's calls and the package worker
    mutable std::mutex selectionMutex;
};

using DaxenPainterEffectsPackageBrush =
    DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmooth, SettingsPainterOneInputEffectBrush>;
using DaxenPainterEffectsPackageEraser =
    DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmooth, SettingsPainterOneInputEffectEraser>;
using DaxenPainterEffectsPackageLasso =
    DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmoothLasso,
                                        SettingsPainterOneInputEffectLasso>;
using DaxenPainterEffectsPackagePolygon =
    DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmoothLasso,
                                        SettingsPainterOneInputEffectPolygon>;
using DaxenPainterEffectsPackageRectangle =
    DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmoothRectangle,
                                        SettingsPainterOneInputEffectRectangle>;
using DaxenPainterEffectsPackageStub =
    DaxenPainterEffectsPackageWithBrush<DaxenPainterSelStub, SettingsPainterOneInputEffectStub>;
using DaxenPainterEffectsPackageWand =
    DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmoothWand,
                                        SettingsPainterOneInputEffectWand>;

// The seven instances are built once, in EffectsPackageWithBrush.cpp.
extern template class DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmooth,
                                                          SettingsPainterOneInputEffectBrush>;
extern template class DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmooth,
                                                          SettingsPainterOneInputEffectEraser>;
extern template class DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmoothLasso,
                                                          SettingsPainterOneInputEffectLasso>;
extern template class DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmoothLasso,
                                                          SettingsPainterOneInputEffectPolygon>;
extern template class DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmoothRectangle,
                                                          SettingsPainterOneInputEffectRectangle>;
extern template class DaxenPainterEffectsPackageWithBrush<DaxenPainterSelStub,
                                                          SettingsPainterOneInputEffectStub>;
extern template class DaxenPainterEffectsPackageWithBrush<DaxenPainterSelSmoothWand,
                                                          SettingsPainterOneInputEffectWand>;

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor

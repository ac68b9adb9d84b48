// Painters::DaxenPainterEffectsPackageBaseSource and DaxenPainterEffectsPackageBlendSource:
// package painters over two history frames, whose effects get a second "source" frame; the
// blend-source painter blends the effect frame with the source at a chosen strength, within the
// current selection when its mask mode asks, and commits its result directly.
#pragma once

#include "Applications/Daxen/Helpers/IApplyEffectHelper.h"
#include "Applications/Daxen/Painters/EffectsPackage.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace Painters {

// packageIndex names the effect step (its frame is the working frame), sourceIndex the step of
// the source frame.
class DaxenPainterEffectsPackageBaseSource : public DaxenPainterEffectsPackage {
public:
    explicit DaxenPainterEffectsPackageBaseSource(const IDaxenPainter::Initializer& init);
    ~DaxenPainterEffectsPackageBaseSource() override;

    // Does not take over the step's effects. The source frame is a copy of its history frame,
    // so preparing it never changes the history.
    void Start(int x, int y) override;

protected:
    // A cropped preview gives the source frame the same crop.
    void ApplyImpl(SP<Proc::IDataVideo>& frame, SP<const IEffectSettings> effect) const override;
    virtual void ApplyFrames(IDaxenDrawer::IDataVideoList& frames,
                             SP<const IEffectSettings> effect) const;

    std::uint32_t sourceIndex;
    // Set by Start; read-only while previews may run.
    SP<Proc::IDataVideo> sourceFrame;
    bool invertFrames;
};

// "typePaintEffectsPackageBlendSource". Mask mode 0 ignores the selection, 1 uses it when there
// is one, 2 requires it (DaxenException 1 "Selection required").
class DaxenPainterEffectsPackageBlendSource : public DaxenPainterEffectsPackageBaseSource {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    explicit DaxenPainterEffectsPackageBlendSource(const IDaxenPainter::Initializer& init);
    ~DaxenPainterEffectsPackageBlendSource() override;

    void Start(int x, int y) override;
    // Adds an image blender with the request's blend source as its alpha, so the painter never
    // resets.
    void PaintEffect(const EffectsSettings& request, const FrameCallback& onResult,
                     bool deferred) override;

protected:
    void ApplyFrames(IDaxenDrawer::IDataVideoList& frames,
                     SP<const IEffectSettings> effect) const override;
    // The source step as package index, the effect step as effect index, the blender's alpha as
    // blend source, and the effect step's own effects.
    SettingsCore PrepareSettingsForSave() const override;
    // Commits the last whole-frame preview; without one that shows the set as it is now (no
    // run yet, a cropped preview, or a request not rendered), renders it first.
    void ApplyOnSave(SP<Proc::IDataVideo>& frame, const SettingsCore& step) const override;

    std::int32_t maskMode;
    SP<Helpers::IApplyEffectHelper> blendHelper;
    // The working frame as the last effect of a run left it; written under runMutex.
    mutable SP<Proc::IDataVideo> resultFrame;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor

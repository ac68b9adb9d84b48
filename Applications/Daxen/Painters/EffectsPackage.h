// Painters::DaxenPainterEffectsPackage and its one- and two-input painters: package painters that
// commit through the engine's own application of the whole package, and differ in the inputs one
// effect of a preview gets.
#pragma once

#include "Applications/Daxen/Painters/EffectsPackageBase.h"

namespace Kelvor {
namespace Daxen {
namespace Painters {

// Paints nothing itself: PaintXY gives an empty patch and GetVideo null, so the engine shows the
// previews its callback receives.
class DaxenPainterEffectsPackage : protected DaxenPainterEffectsPackageBase {
public:
    explicit DaxenPainterEffectsPackage(const IDaxenPainter::Initializer& init);
    ~DaxenPainterEffectsPackage() override;

    using DaxenPainterEffectsPackageBase::PaintEffect;
    using DaxenPainterEffectsPackageBase::Save;
    using DaxenPainterEffectsPackageBase::Start;

    IDaxenDrawer::PaintPatch PaintXY(int x, int y) override;
    bool IsSaveSlow() const override { return true; }
    SP<Proc::IDataVideo> GetVideo(bool drawColour) const override;

protected:
    // The engine applies the package to the step under it and adds the new step. Applied while
    // another application runs it is refused, and that is raised as a DaxenException rather than
    // dropping the package.
    void ApplyOnSave(SP<Proc::IDataVideo>& frame, const SettingsCore& step) const override;
    // One effect through the engine's synchronous application, with inputs as the result's
    // frame first.
    void ApplyInputs(SP<Proc::IDataVideo>& frame, const SP<const IEffectSettings>& effect,
                     IDaxenDrawer::IDataVideoList inputs) const;
};

// "typePaintEffectsPackage": each effect gets the frame alone.
class DaxenPainterEffectsPackageOneInput : public DaxenPainterEffectsPackage {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    explicit DaxenPainterEffectsPackageOneInput(const IDaxenPainter::Initializer& init);
    ~DaxenPainterEffectsPackageOneInput() override;

protected:
    void ApplyImpl(SP<Proc::IDataVideo>& frame, SP<const IEffectSettings> effect) const override;
};

// "typePaintEffectsPackageTwoInput": each effect gets the mask of the step under the package as
// its second input (null when that step has none).
class DaxenPainterEffectsPackageTwoInput : public DaxenPainterEffectsPackage {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    explicit DaxenPainterEffectsPackageTwoInput(const IDaxenPainter::Initializer& init);
    ~DaxenPainterEffectsPackageTwoInput() override;

    void Start(int x, int y) override;

protected:
    // A cropped preview gives the mask the same crop, so the two inputs stay in register.
    void ApplyImpl(SP<Proc::IDataVideo>& frame, SP<const IEffectSettings> effect) const override;

    // Read-only once Start has set it.
    SP<Proc::IDataVideo> mask;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor

// Painters::DaxenPainterFacePackage: the package painter of the face retouch, one face at a
// time: it previews with only the current face back as it was under the package, and commits one
// face-package effect that remembers each face's effect.
#pragma once

#include "Applications/Daxen/Painters/EffectsPackage.h"

namespace Kelvor {
namespace Daxen {

class SettingsPainterFace;

namespace Painters {

// "typePaintFace".
class DaxenPainterFacePackage : protected DaxenPainterEffectsPackageOneInput {
public:
    static IDaxenPainter* Create(const IDaxenPainter::Initializer& init);
    // A current face index outside the faces is a DaxenException.
    explicit DaxenPainterFacePackage(const IDaxenPainter::Initializer& init);
    ~DaxenPainterFacePackage() override;

    using DaxenPainterEffectsPackage::GetVideo;
    using DaxenPainterEffectsPackage::IsSaveSlow;
    using DaxenPainterEffectsPackage::PaintXY;
    using DaxenPainterEffectsPackageBase::PaintEffect;

    // The start frame: the current picture with the current face's box (clipped to the
    // picture) taken from the picture under the package; the package's effects are not taken
    // over, the host sends the face's effect.
    void Start(int x, int y) override;
    // A reset package restores the whole picture under it. With no effect to record for the
    // face, nothing is committed.
    void Save(bool force) override;

protected:
    // The frame gets every effect of the set; the face's item records the first.
    void ApplyOnSave(SP<Proc::IDataVideo>& frame, const SettingsCore& step) const override;

    // The painter's own copy, so later changes to the engine's settings do not reach it.
    SP<SettingsPainterFace> faceSettings;
};

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor

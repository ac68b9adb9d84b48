// Helpers::BlendHelper: the image blender: brings the second image to the first one's pixel
// format (or its form with alpha); and, for the blend-source painter, joins a frame with an
// alpha plane.
#pragma once

#include "Applications/Daxen/Helpers/ApplyEffectHelper.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class BlendHelper : public ApplyEffectHelper {
public:
    static SP<IApplyEffectHelper> Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);
    BlendHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);

    // Replaces the general preparation: no alpha is saved and no frame reduced. A missing
    // second entry is DaxenError 1 (level 0).
    void PrepareFrames(IDaxenDrawer::IDataVideoList& frames, IEffectSettings::ConstPtr effect,
                       const SettingsCore& core) override;

    // second (one byte a pixel, first's size) becomes the alpha of first; a first without
    // alpha is replaced by its form with alpha, its colour bytes in their places.
    void Prepare(SP<Proc::IDataVideo>& first, const SP<Proc::IDataVideo>& second);

    // Whether source is picture's format with alpha added: one plane, the colour bytes where
    // picture has them.
    static bool IsAlphaFormOf(const Proc::IDataVideo& source, const Proc::IDataVideo& picture);

protected:
    ~BlendHelper() override = default;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

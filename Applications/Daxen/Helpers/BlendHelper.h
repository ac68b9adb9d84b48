// Helpers::BlendHelper: the image blender: brings the second image to the first one's pixel
// format; and, for the blend-source painter, joins a frame with an alpha plane.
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

    // second becomes the alpha of first: inserted when first's format has alpha, otherwise
    // extracted into a frame the helper keeps and set as first's second plane.
    void Prepare(SP<Proc::IDataVideo>& first, const SP<Proc::IDataVideo>& second);

protected:
    ~BlendHelper() override = default;

    // Lives as long as the helper: first's plane 1 may be a view of it.
    SP<Proc::IDataVideo> m_kept;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

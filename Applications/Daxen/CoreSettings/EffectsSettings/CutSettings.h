// CutSettings: the effect settings of the cut, which removes a selection from the picture along
// its outline. Only the base part is stored: the outline lives with the host's selection.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/CutSettingsStub.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IMaskContours.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT CutSettings : public EffectSettingsOneInput<CutSettingsStub, CutSettings> {
public:
    KELVOR_SP_ALIASES(CutSettings);

    CutSettings() = default;
    explicit CutSettings(const SP<const IMaskContours>& contours) : m_contours(contours) {}

    // The registry's creator: a cut without an outline.
    static SP<IEffectSettings> CreateBase() { return MakeSP<CutSettings>(); }
    static SP<IEffectSettings> Create(const SP<const IMaskContours>& contours)
    {
        return MakeSP<CutSettings>(contours);
    }

    // The outline to cut along, without a reference taken; null when none was given (also
    // after reading from storage). Copies share it.
    const IMaskContours* GetMaskContours() const { return m_contours.get(); }

private:
    SP<const IMaskContours> m_contours;
};

} // namespace Daxen
} // namespace Kelvor

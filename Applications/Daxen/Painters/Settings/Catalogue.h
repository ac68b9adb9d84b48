// The painter settings classes of Catalogue.def: every header an includer of the table needs,
// and the class id accessor that a registry row of the table holds.
#pragma once

#include "Applications/Daxen/Painters/Settings/SettingsPainterClone.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBlender.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectBrush.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackage.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackageBlendSource.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterFace.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterOneInputEffect.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelRemoveBackground.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmoothRemoveBackground.h"

#include <string>

namespace Kelvor {
namespace Daxen {

// The registry key of a row's settings class, as a function so that tables of rows stay
// constant data (ClassRow).
template <class Settings>
const std::string& PainterClassId()
{
    return Settings::CLASS_ID;
}

} // namespace Daxen
} // namespace Kelvor

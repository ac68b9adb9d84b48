// The accessors that belong to the processing library rather than to the inline headers. They
// only store and load, so a setter's value is what the matching getter returns.
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Proc {

#define DAXEN_SETTINGS DAXEN_PS_DEFINE_LIBRARY_ACCESSORS
#include "Platform/Proc/EffectSettings/SettingsTable.def"
#undef DAXEN_SETTINGS

void SettingsEffectFishEye::SetDeviation(double deviation)
{
    m_deviation = deviation;
}

} // namespace Proc
} // namespace Kelvor

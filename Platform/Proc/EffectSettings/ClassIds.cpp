// The class id of every processing settings class, by the one rule of DAXEN_PS_DEFINE_CLASS_ID.
#include "Platform/Proc/EffectSettings/All.h"

namespace Kelvor {
namespace Proc {

#define DAXEN_SETTINGS(Class, ...) DAXEN_PS_DEFINE_CLASS_ID(Class)
#include "Platform/Proc/EffectSettings/SettingsTable.def"
#undef DAXEN_SETTINGS

#define DAXEN_HANDWRITTEN_CLASS_ID(Class, Compare) DAXEN_PS_DEFINE_CLASS_ID(Class)
DAXEN_HANDWRITTEN_PROC_SETTINGS(DAXEN_HANDWRITTEN_CLASS_ID)
#undef DAXEN_HANDWRITTEN_CLASS_ID

} // namespace Proc
} // namespace Kelvor

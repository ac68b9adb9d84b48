// The painter settings registry: one row per row of Catalogue.def, keyed by the settings class's
// CLASS_ID.
#include "Applications/Daxen/Interfaces/ClassRegistry.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Painters/Settings/Catalogue.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainter.h"

namespace Kelvor {
namespace Daxen {

namespace {

using PainterRow = ClassRow<SP<ISettingsPainter> (*)()>;

// The registry rows in insertion order.
constexpr PainterRow g_painterRows[] = {
#define DAXEN_PAINTER(Settings, Family, ToolName, Painter)                                         \
    {&PainterClassId<Settings>, &Settings::CreateBase},
#include "Applications/Daxen/Painters/Settings/Catalogue.def"
#undef DAXEN_PAINTER
};

} // namespace

ISettingsPainter::Ptr ISettingsPainter::CreatePainterSettings(const std::string& classId)
{
    return ClassRegistry<PainterRow>::Of<g_painterRows>().Get(classId, "Painter Setting").create();
}

ISettingsPainter::Ptr ISettingsPainter::CreateMaskPainterSettings(const std::string& classId)
{
    if (classId == SettingsPainter::CLASS_ID)
        return MakeSP<SettingsPainter>();
    return CreatePainterSettings(classId);
}

} // namespace Daxen
} // namespace Kelvor

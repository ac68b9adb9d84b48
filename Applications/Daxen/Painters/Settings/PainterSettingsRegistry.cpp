// The painter settings registry: one row per row of Catalogue.def, keyed by the settings class's
// CLASS_ID.
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/ClassRegistry.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Painters/Settings/Catalogue.h"

namespace Kelvor {
namespace Daxen {

namespace {

using PainterRow = ClassRow<SP<ISettingsPainter> (*)()>;

// The registry rows in insertion order.
constexpr PainterRow g_painterRows[] = {
#define DAXEN_PAINTER(Settings, Family, ToolName)                                                  \
    {&PainterClassId<Settings>, &Settings::CreateBase},
#include "Applications/Daxen/Painters/Settings/Catalogue.def"
#undef DAXEN_PAINTER
};

} // namespace

ISettingsPainter::Ptr ISettingsPainter::CreatePainterSettings(const std::string& classId)
{
    const PainterRow* row = ClassRegistry<PainterRow>::Of<g_painterRows>().Find(classId);
    if (!row)
        DAXEN_THROW(
            DaxenException("Unknown Painter Setting type (" + QuoteStoredText(classId) + ")!"));
    return row->create();
}

} // namespace Daxen
} // namespace Kelvor

// The statistics tables of the painting tools, derived from Catalogue.def: the paint tools whose
// strokes send no statistics and the four maps from a tool's class id to its reported name.
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/StatisticsVocabulary.h"
#include "Applications/Daxen/Painters/Settings/Catalogue.h"

#include <cassert>

// Every table is a function-local static: the ids and names it reads are built by other source
// files, so it must not be built by this file's own static initialiser.

namespace Kelvor {
namespace Daxen {
namespace StatisticsVocabulary {

namespace {

using Stat = IStatisticsEventHandler;

enum class ToolFamily { SELECTION, INPAINT, REMOVE_BACKGROUND, RETOUCH, NONE, FILTERED };

struct ToolRow {
    const std::string& (*classId)();
    ToolFamily family;
    // Null for a tool in no map.
    const std::string* toolName;
};

#define DAXEN_PAINTER_TOOL_NAME_STAT(constant) &Stat::constant
#define DAXEN_PAINTER_TOOL_NAME_NONE nullptr

constexpr ToolRow g_toolRows[] = {
#define DAXEN_PAINTER(Settings, Family, ToolName, Painter)                                         \
    {&PainterClassId<Settings>, ToolFamily::Family, DAXEN_PAINTER_TOOL_NAME_##ToolName},
#include "Applications/Daxen/Painters/Settings/Catalogue.def"
#undef DAXEN_PAINTER
};

#undef DAXEN_PAINTER_TOOL_NAME_STAT
#undef DAXEN_PAINTER_TOOL_NAME_NONE

ValueMap ToolNamesOf(ToolFamily family)
{
    ValueMap names;
    for (const ToolRow& row : g_toolRows) {
        if (row.family != family)
            continue;
        assert(row.toolName && "a tool of a statistics map without a reported name");
        names.emplace(row.classId(), *row.toolName);
    }
    return names;
}

} // namespace

const Filter& FilteredPaintTool()
{
    static const Filter s_filteredPaintTool = [] {
        Filter classIds;
        for (const ToolRow& row : g_toolRows)
            if (row.family == ToolFamily::FILTERED)
                classIds.push_back(row.classId());
        return classIds;
    }();
    return s_filteredPaintTool;
}

const ValueMap& SelectionToolNameMapping()
{
    static const ValueMap g_selectionToolNameMapping = ToolNamesOf(ToolFamily::SELECTION);
    return g_selectionToolNameMapping;
}

const ValueMap& InpaintBrushMapping()
{
    static const ValueMap g_inpaintBrushMapping = ToolNamesOf(ToolFamily::INPAINT);
    return g_inpaintBrushMapping;
}

const ValueMap& RemoveBackgroundBrushMapping()
{
    static const ValueMap g_removeBackgroundBrushMapping =
        ToolNamesOf(ToolFamily::REMOVE_BACKGROUND);
    return g_removeBackgroundBrushMapping;
}

const ValueMap& RetouchBrushMapping()
{
    static const ValueMap g_retouchBrushMapping = ToolNamesOf(ToolFamily::RETOUCH);
    return g_retouchBrushMapping;
}

} // namespace StatisticsVocabulary
} // namespace Daxen
} // namespace Kelvor

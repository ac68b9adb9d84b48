// The statistics tables of the painting tools: the paint-tool filter and the four tool-name maps
// against their entries written out, and every catalogue row in exactly the tables its family
// names.
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Interfaces/StatisticsVocabulary.h"
#include "Applications/Daxen/Painters/Settings/Catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using Stat = IStatisticsEventHandler;

namespace {

using StatisticsVocabulary::Contains;
using StatisticsVocabulary::FilteredPaintTool;
using ValueMap = StatisticsVocabulary::ValueMap;

// Holds only the addresses of the class id function and of the tool name, so filling the table at
// start-up reads no string that another source file may not have constructed yet.
struct CatalogueRow {
    const char* name;
    const std::string& (*classId)();
    std::string family;
    // Null for NONE.
    const std::string* toolName;
};

// The catalogue's ToolName argument is pasted onto the common prefix: NONE becomes a null pointer,
// and STAT(X) becomes &Stat::X, the address of the shared constant.
#define DAXEN_TEST_TOOL_NAME_STAT(constant) &Stat::constant
#define DAXEN_TEST_TOOL_NAME_NONE nullptr

// Each DAXEN_PAINTER line of the included catalogue becomes one row here, so a painter added there
// is tested without a change in this file. The Painter argument is not used.
const CatalogueRow g_catalogue[] = {
#define DAXEN_PAINTER(Settings, Family, ToolName, Painter)                                         \
    {#Settings, &PainterClassId<Settings>, #Family, DAXEN_TEST_TOOL_NAME_##ToolName},
#include "Applications/Daxen/Painters/Settings/Catalogue.def"
#undef DAXEN_PAINTER
};

} // namespace

TEST(StatisticsToolNames, ThePaintToolFilterHoldsThePlainPackageToolOnly)
{
    // Comparing the whole filter also fails on an extra entry, which the lookups below could miss.
    EXPECT_EQ(FilteredPaintTool(), StatisticsVocabulary::Filter{"typePaintEffectsPackage"});
    struct Case {
        std::string entry;
        bool member;
    };
    // Two of the refused names begin with the filtered one, so a lookup that matched by prefix
    // would fail here.
    const Case cases[] = {
        {"typePaintEffectsPackage", true},
        // The other package painters report their strokes.
        {"typePaintEffectsPackageBrush", false},
        {"typePaintEffectsPackageTwoInput", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Contains(FilteredPaintTool(), c.entry), c.member) << c.entry;
}

TEST(StatisticsToolNames, MapsTranslateEveryToolTheyList)
{
    struct Case {
        const char* name;
        const ValueMap& map;
        ValueMap expected;
    };
    // The expected names are written out instead of taken from the Stat constants. A constant
    // whose text changes therefore fails here, while the catalogue test, which compares with the
    // constants themselves, would still pass.
    const Case cases[] = {
        {"selection tool",
         StatisticsVocabulary::SelectionToolNameMapping(),
         {{"typePaintEffectsPackageBrush", "BRUSH"},
          {"typePaintEffectsPackageEraser", "ERASER"},
          {"typePaintEffectsPackageLasso", "LASSO"},
          {"typePaintEffectsPackagePolygon", "POLIGONAL_LASSO"},
          {"typePaintEffectsPackageRectangle", "FRAME"},
          {"typePaintEffectsPackageWand", "MAGIC_WAND"}}},
        {"inpaint brush",
         StatisticsVocabulary::InpaintBrushMapping(),
         {{"typePaintSelBrush", "BRUSH"},
          {"typePaintSelEraser", "ERASER"},
          {"typePaintSelLasso", "LASSO"},
          {"typePaintSelPolygon", "POLIGONAL_LASSO"},
          {"typePaintSelWand", "MAGIC_WAND"},
          {"typePaintPaintClone", "STAMP"}}},
        {"remove background brush",
         StatisticsVocabulary::RemoveBackgroundBrushMapping(),
         {{"typePaintSelBrushForeground", "BRUSH_OBJECT"},
          {"typePaintSelBrushBackground", "BRUSH_BG"},
          {"typePaintSelEraserBackground", "ERASER"},
          {"typePaintSelSmoothRemoveBackgroundSelect", "ADD_MASK_BRUSH"},
          {"typePaintSelSmoothRemoveBackgroundErase", "ERASE_MASK_BRUSH"},
          {"typePaintSelBrushRefine", "HAIR_TOOL"}}},
        {"retouch brush",
         StatisticsVocabulary::RetouchBrushMapping(),
         {{"typePaintEffectBrush", "BRUSH"},
          {"typePaintEffectBlenderWithBrush", "BRUSH"},
          {"typePaintEffectBlenderWithErase", "ERASER"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.map, c.expected) << c.name;
}

TEST(StatisticsToolNames, EveryCatalogueRowIsInExactlyTheTablesOfItsFamily)
{
    struct Table {
        const char* family;
        const ValueMap& map;
    };
    const Table tables[] = {
        {"SELECTION", StatisticsVocabulary::SelectionToolNameMapping()},
        {"INPAINT", StatisticsVocabulary::InpaintBrushMapping()},
        {"REMOVE_BACKGROUND", StatisticsVocabulary::RemoveBackgroundBrushMapping()},
        {"RETOUCH", StatisticsVocabulary::RetouchBrushMapping()},
    };
    // Counts the rows of each family for the size checks at the end. A family without rows reads
    // as 0, which then requires an empty table. Two rows with one class id would count as 2 but
    // fill a single map entry, and so fail.
    std::map<std::string, std::size_t> rowsOf;
    for (const CatalogueRow& row : g_catalogue) {
        // Names the row in every failure below, as the checks themselves print only ids or
        // families.
        SCOPED_TRACE(row.name);
        ++rowsOf[row.family];
        const std::string& classId = row.classId();
        // Compares two truth values, so it fails both for a FILTERED row missing from the filter
        // and for any other row found in it.
        EXPECT_EQ(Contains(FilteredPaintTool(), classId), row.family == "FILTERED");
        bool mapped = false;
        for (const Table& table : tables) {
            const auto found = table.map.find(classId);
            // A row must be absent from the tables of other families. A RETOUCH row, for example,
            // is expected to be missing from the first three tables and found in the fourth.
            if (row.family != table.family) {
                EXPECT_EQ(found, table.map.end()) << table.family;
                continue;
            }
            mapped = true;
            // These two checks assert because the comparison after them dereferences both the
            // pointer and the iterator. A failure ends the whole test, not just this row.
            ASSERT_NE(row.toolName, nullptr);
            ASSERT_NE(found, table.map.end());
            EXPECT_EQ(found->second, *row.toolName);
        }
        // Reached by rows that no table claims. A misspelled family name ends up here and fails
        // instead of passing unchecked, and a row without a table may not carry a tool name.
        if (!mapped) {
            EXPECT_TRUE(row.family == "NONE" || row.family == "FILTERED") << row.family;
            EXPECT_EQ(row.toolName, nullptr);
        }
    }
    // Nothing beyond the rows: each table holds its family's rows and no other entry.
    for (const Table& table : tables)
        EXPECT_EQ(table.map.size(), rowsOf[table.family]) << table.family;
    EXPECT_EQ(FilteredPaintTool().size(), rowsOf["FILTERED"]);
}

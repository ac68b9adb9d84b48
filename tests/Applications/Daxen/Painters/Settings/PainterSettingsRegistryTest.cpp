// The painter settings registry: every catalogue row against its stored id written out, and the
// errors for ids it does not hold.
#include "Applications/Daxen/Foundation/Blender/IBlenderSettingsSetter.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Interfaces/PainterClassIds.h"
#include "Applications/Daxen/Painters/Settings/Catalogue.h"
#include "tests/Support/ThrownDescription.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// Compares the painter settings registry with a table of stored ids written out in full.
// Catalogue.def is expanded into rows that hold a tool's id function and a check of its class, and
// these are paired by position with the expected rows, so both tables must keep the same order and
// length. Each expected id is then given to CreatePainterSettings and the new object is checked
// against both rows. The remaining tests hold the catalogue against the public id list and pin the
// error text for ids that are not registered.
template <class T>
bool IsA(const ISettingsPainter& settings)
{
    return dynamic_cast<const T*>(&settings) != nullptr;
}

struct CatalogueRow {
    const char* name;
    // Holding the function instead of its result means the id is fetched when a test runs, not
    // while static objects are still being initialised.
    const std::string& (*classId)();
    bool (*isExpectedClass)(const ISettingsPainter&);
};

// The macro must accept all four arguments of a catalogue row, although only Settings is used. A
// row added to Catalogue.def appears here by itself and then needs its partner at the same place
// in g_expected.
const CatalogueRow g_catalogue[] = {
#define DAXEN_PAINTER(Settings, Family, ToolName, Painter)                                         \
    {#Settings, &PainterClassId<Settings>, &IsA<Settings>},
#include "Applications/Daxen/Painters/Settings/Catalogue.def"
#undef DAXEN_PAINTER
};

struct ExpectedRow {
    const char* classId;
    bool blenderSetter;
};

// The 28 registry rows as stored ids, in the catalogue's order, with whether the tool gives its
// strokes' blender its own settings.
const ExpectedRow g_expected[] = {
    {"typePaintSelBrush", false},
    {"typePaintSelEraser", false},
    {"typePaintSelLasso", false},
    {"typePaintSelPolygon", false},
    {"typePaintSelWand", true},
    {"typePaintPaintClone", false},
    {"typePaintEffectBrush", false},
    {"typePaintEffectsPackage", false},
    {"typePaintEffectsPackageTwoInput", false},
    {"typePaintEffectsPackageBlendSource", false},
    {"typePaintSelBrushForeground", false},
    {"typePaintSelBrushBackground", false},
    {"typePaintSelBrushRefine", false},
    {"typePaintSelEraserBackground", false},
    {"typePaintEffectsPackageBrush", true},
    {"typePaintEffectsPackageEraser", true},
    {"typePaintEffectsPackageLasso", true},
    {"typePaintEffectsPackagePolygon", true},
    {"typePaintEffectsPackageRectangle", true},
    {"typePaintEffectsPackageStub", true},
    {"typePaintEffectsPackageWand", true},
    {"typePaintEffectBlenderWithBrush", false},
    {"typePaintEffectBlenderWithErase", false},
    {"typePaintEdgeRemove", false},
    {"typePaintColorBrush", true},
    {"typePaintFace", false},
    {"typePaintSelSmoothRemoveBackgroundSelect", true},
    {"typePaintSelSmoothRemoveBackgroundErase", true},
};

std::string DescriptionOfFailure(const std::string& classId)
{
    return Testing::ThrownDescription([&] { ISettingsPainter::CreatePainterSettings(classId); },
                                      classId);
}

} // namespace

TEST(PainterSettingsRegistry, EveryRowCreatesAFreshDefaultObjectOfItsClass)
{
    // This has to stop the test: the loop uses one index for both tables and would read past the
    // end of a shorter g_expected.
    ASSERT_EQ(std::size(g_catalogue), std::size(g_expected));
    for (std::size_t i = 0; i < std::size(g_catalogue); ++i) {
        const CatalogueRow& row = g_catalogue[i];
        const ExpectedRow& expected = g_expected[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.classId(), expected.classId);
        const ISettingsPainter::Ptr first =
            ISettingsPainter::CreatePainterSettings(expected.classId);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->GetClassId(), expected.classId);
        EXPECT_TRUE(row.isExpectedClass(*first));
        // The only reference is the one held by first, so the registry keeps none to the object it
        // has handed out.
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_EQ(first->GetCurrentToolID(), IToolsId::NONE);
        EXPECT_TRUE(first->GetPreserveToolIdOnUndo());
        EXPECT_EQ(first->GetDrawingToolName(), "");
        EXPECT_EQ(first->GetStatisticSettings().name, "");
        EXPECT_TRUE(first->GetStatisticSettings().params.empty());

        // The first object is still alive here, so the second cannot reuse its address and
        // differing pointers do prove two objects.
        const ISettingsPainter::Ptr second =
            ISettingsPainter::CreatePainterSettings(expected.classId);
        EXPECT_NE(first, second);

        const ISettingsPainter& constView = *first;
        EXPECT_EQ(first->GetBlenderSettingsSetter() != nullptr, expected.blenderSetter);
        // The const and the non-const getter must lead to the same setter, or to null in both.
        EXPECT_EQ(constView.GetBlenderSettingsSetter(), first->GetBlenderSettingsSetter());
        if (expected.blenderSetter) {
            EXPECT_EQ(first->GetBlenderSettingsSetter()->GetBlenderInitializer(),
                      Blender::IBlenderSettingsProvider::DefaultInitializer());
        }
    }
}

// A host reaches every tool by an id of the public list, and the list names no tool that is
// not in the catalogue.
TEST(PainterSettingsRegistry, ThePublicIdsAreTheCataloguesRows)
{
    std::set<std::string> rows;
    for (const CatalogueRow& row : g_catalogue)
        rows.insert(row.classId());
    // The set drops repeated ids, so its size is checked against the list first; comparing the two
    // sets alone would hide a duplicate.
    const std::set<std::string> ids(std::begin(PainterClassIds::ALL),
                                    std::end(PainterClassIds::ALL));
    EXPECT_EQ(ids.size(), std::size(PainterClassIds::ALL)) << "an id is listed twice";
    EXPECT_EQ(ids, rows);
}

TEST(PainterSettingsRegistry, UnregisteredIdsFailWithTheIdInTheDescription)
{
    struct Case {
        std::string classId;
        std::string description;
    };
    // The lookup is exact: a difference in case or one trailing space is enough to miss, and the
    // empty id gets the same message with nothing between the brackets.
    const Case cases[] = {
        {"typePaintEmpty", "Unknown Painter Setting type (typePaintEmpty)!"},
        {"", "Unknown Painter Setting type ()!"},
        {"typepaintselbrush", "Unknown Painter Setting type (typepaintselbrush)!"},
        {"typePaintSelBrush ", "Unknown Painter Setting type (typePaintSelBrush )!"},
        {"effectSettingsSimple", "Unknown Painter Setting type (effectSettingsSimple)!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescriptionOfFailure(c.classId), c.description);
}

TEST(PainterSettingsRegistry, AStoredIdIsEscapedAndCutInTheDescription)
{
    struct Case {
        std::string classId;
        std::string quoted;
    };
    // Control bytes, 0x7F and bytes from 0x80 up become \xNN, and a backslash is doubled. The
    // limit of 64 counts characters after escaping: 62 letters plus a four-character escape would
    // make 66, so the escape is dropped and "..." added, while 64 letters pass uncut. The id with
    // a zero byte is built with its length, as the plain constructor would stop at that byte.
    const Case cases[] = {
        {"bad\nid\r\x01", "bad\\x0Aid\\x0D\\x01"},
        {"typ\xC3\xA9", "typ\\xC3\\xA9"},
        {"back\\slash\x7F", "back\\\\slash\\x7F"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {std::string(64, 'a'), std::string(64, 'a')},
        {std::string(100, 'a'), std::string(64, 'a') + "..."},
        // An escape that would pass the limit is left out whole.
        {std::string(62, 'a') + "\n", std::string(62, 'a') + "..."},
        {std::string(30, '\t'),
         [] {
             // Sixteen escapes of four characters fill the 64 exactly, so the other 14 of the 30
             // tabs are cut.
             std::string sixteen;
             for (int i = 0; i < 16; ++i)
                 sixteen += "\\x09";
             return sixteen + "...";
         }()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescriptionOfFailure(c.classId),
                  "Unknown Painter Setting type (" + c.quoted + ")!");
}

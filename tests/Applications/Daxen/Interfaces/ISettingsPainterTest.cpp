// The painter settings registry: every registered id, and the errors for ids it does not hold.
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"

#include "Applications/Daxen/Foundation/Blender/IBlenderSettingsSetter.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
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

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// Checks the registry behind ISettingsPainter::CreatePainterSettings, which turns a class id into
// a new settings object. A table pairs each id with a type check and a flag for the blender
// setter, and one test walks it and inspects a new object per row. The other tests pass ids that
// are not registered and compare the exception's description, including how unusual bytes and long
// ids are quoted in it. IsA does the type check through dynamic_cast, so it also accepts a class
// derived from T.
template <class T>
bool IsA(const ISettingsPainter& settings)
{
    return dynamic_cast<const T*>(&settings) != nullptr;
}

struct RegistryRow {
    const char* classId;
    // A plain function pointer is enough, because each row names its own instantiation of IsA and
    // so carries its expected type without a common base or a switch.
    bool (*isExpectedClass)(const ISettingsPainter&);
    // True when GetBlenderSettingsSetter must return an object, false when it must return null.
    bool blenderSetter;
};

// The 28 registry rows, with whether the tool gives its strokes' blender its own settings.
const RegistryRow g_registry[] = {
    {"typePaintSelBrush", IsA<SettingsPainterSelBrush>, false},
    {"typePaintSelEraser", IsA<SettingsPainterSelEraser>, false},
    {"typePaintSelLasso", IsA<SettingsPainterSelLasso>, false},
    {"typePaintSelPolygon", IsA<SettingsPainterSelPolygon>, false},
    {"typePaintSelWand", IsA<SettingsPainterSelWand>, true},
    {"typePaintPaintClone", IsA<SettingsPainterClone>, false},
    {"typePaintEffectBrush", IsA<SettingsPainterEffectBrush>, false},
    {"typePaintEffectsPackage", IsA<SettingsPainterEffectsPackageOneInput>, false},
    {"typePaintEffectsPackageTwoInput", IsA<SettingsPainterEffectsPackageTwoInput>, false},
    {"typePaintEffectsPackageBlendSource", IsA<SettingsPainterEffectsPackageBlendSource>, false},
    {"typePaintSelBrushForeground", IsA<SettingsPainterSelBrushForegroundRemoveBackground>, false},
    {"typePaintSelBrushBackground", IsA<SettingsPainterSelBrushBackgroundRemoveBackground>, false},
    {"typePaintSelBrushRefine", IsA<SettingsPainterSelBrushRefineRemoveBackground>, false},
    {"typePaintSelEraserBackground", IsA<SettingsPainterSelEraserRemoveBackground>, false},
    {"typePaintEffectsPackageBrush", IsA<SettingsPainterOneInputEffectBrush>, true},
    {"typePaintEffectsPackageEraser", IsA<SettingsPainterOneInputEffectEraser>, true},
    {"typePaintEffectsPackageLasso", IsA<SettingsPainterOneInputEffectLasso>, true},
    {"typePaintEffectsPackagePolygon", IsA<SettingsPainterOneInputEffectPolygon>, true},
    {"typePaintEffectsPackageRectangle", IsA<SettingsPainterOneInputEffectRectangle>, true},
    {"typePaintEffectsPackageStub", IsA<SettingsPainterOneInputEffectStub>, true},
    {"typePaintEffectsPackageWand", IsA<SettingsPainterOneInputEffectWand>, true},
    {"typePaintEffectBlenderWithBrush", IsA<SettingsPainterEffectBlenderWithBrush>, false},
    {"typePaintEffectBlenderWithErase", IsA<SettingsPainterEffectBlenderWithErase>, false},
    {"typePaintEdgeRemove", IsA<SettingsPainterEdgeRemove>, false},
    {"typePaintColorBrush", IsA<SettingsPainterColorBrush>, true},
    {"typePaintFace", IsA<SettingsPainterFace>, false},
    {"typePaintSelSmoothRemoveBackgroundSelect",
     IsA<SettingsPainterSelSmoothRemoveBackgroundSelect>, true},
    {"typePaintSelSmoothRemoveBackgroundErase", IsA<SettingsPainterSelSmoothRemoveBackgroundErase>,
     true},
};

// Returns the description of the exception raised for classId, so that callers can compare it as
// plain text. On the way it also checks that a call stack is attached and that the error code is
// 0. An exception of another type is not caught here and fails the calling test.
std::string DescriptionOfFailure(const std::string& classId)
{
    try {
        ISettingsPainter::CreatePainterSettings(classId);
    } catch (const DaxenException& error) {
        EXPECT_NE(boost::get_error_info<TagCallStack>(error), nullptr);
        EXPECT_EQ(error.GetErrorCode(), 0);
        return error.GetDescription();
    }
    // Reached only when creation succeeded. The failure is recorded without ending the test, and
    // the empty string then differs from the description the caller expects.
    ADD_FAILURE() << "no exception for " << classId;
    return std::string();
}

} // namespace

TEST(PainterSettingsRegistry, EveryRowCreatesAFreshDefaultObjectOfItsClass)
{
    for (const RegistryRow& row : g_registry) {
        // Adds the id to the message of every failure below, since the same checks run for each
        // row.
        SCOPED_TRACE(row.classId);
        const ISettingsPainter::Ptr first = ISettingsPainter::CreatePainterSettings(row.classId);
        // The pointer is dereferenced from here on, so a null result ends the whole test,
        // including the rows still to come.
        ASSERT_TRUE(first);
        EXPECT_EQ(first->GetClassId(), row.classId);
        EXPECT_TRUE(row.isExpectedClass(*first));
        // A count of 1 means that first is the sole owner: the registry keeps no reference to what
        // it hands out.
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_EQ(first->GetCurrentToolID(), IToolsId::NONE);
        EXPECT_TRUE(first->GetPreserveToolIdOnUndo());
        EXPECT_EQ(first->GetDrawingToolName(), "");
        EXPECT_EQ(first->GetStatisticSettings().name, "");
        EXPECT_TRUE(first->GetStatisticSettings().params.empty());

        const ISettingsPainter::Ptr second = ISettingsPainter::CreatePainterSettings(row.classId);
        // first is still alive, so its address cannot have been reused, and a different pointer
        // proves that a second object was made.
        EXPECT_NE(first, second);

        // The const reference selects the const overload of GetBlenderSettingsSetter, which must
        // hand out the same setter as the non-const one.
        const ISettingsPainter& constView = *first;
        EXPECT_EQ(first->GetBlenderSettingsSetter() != nullptr, row.blenderSetter);
        EXPECT_EQ(constView.GetBlenderSettingsSetter(), first->GetBlenderSettingsSetter());
        // Rows without a setter return null, so the initializer may be read only under this
        // condition.
        if (row.blenderSetter) {
            EXPECT_EQ(first->GetBlenderSettingsSetter()->GetBlenderInitializer(),
                      Blender::IBlenderSettingsProvider::DefaultInitializer());
        }
    }
}

TEST(PainterSettingsRegistry, UnregisteredIdsFailWithTheIdInTheDescription)
{
    struct Case {
        std::string classId;
        std::string description;
    };
    // Ids must match exactly: a change of case, a trailing space or the class id of an effect is
    // as unknown as an empty string. The id appears unchanged between the parentheses.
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
    // Control bytes, 0x7F and bytes above it become \xNN in upper-case hex, and a backslash is
    // doubled. The quoted text is limited to 64 characters, with "..." added when something was
    // dropped: 64 letters pass whole, 100 are cut. With 62 letters and a newline, the
    // four-character escape would make 66, so it is dropped entirely. The string with a zero byte
    // passes its length, 8, because a constructor without it would stop at that byte.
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
             // Each tab takes four characters once escaped, so 16 of them fill the limit of 64
             // exactly and the other 14 are replaced by the dots.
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

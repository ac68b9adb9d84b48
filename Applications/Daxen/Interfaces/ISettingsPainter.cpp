/*
 * Turns a class id into a painter settings object. A constant table pairs the address of each
 * class's id with that class's creation function; the first request copies the table into a map
 * keyed by the id text, and every request then searches the map and calls the function it finds.
 * The addresses are followed only while the map is built, so the first call must come after the
 * class ids are constructed, not from another static object's initializer. An id without an entry
 * ends in an exception, not a null result.
 */
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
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

#include <cassert>
#include <functional>
#include <map>

namespace Kelvor {
namespace Daxen {

namespace {

// Both members of a row must come from the same class: nothing compares them, so a mixed pair
// would create one class under another's id.
struct PainterRow {
    // The address only: each class id is built by its class's source file, so this table is
    // constant data that reads none of them while the library loads.
    const std::string* classId;
    // A plain function pointer is a constant expression, which lets the table be constexpr; it is
    // wrapped in std::function only when the map is built.
    SP<ISettingsPainter> (*create)();
};

// The registry rows in insertion order.
constexpr PainterRow g_painterRows[] = {
    {&SettingsPainterSelBrush::CLASS_ID, &SettingsPainterSelBrush::CreateBase},
    {&SettingsPainterSelEraser::CLASS_ID, &SettingsPainterSelEraser::CreateBase},
    {&SettingsPainterSelLasso::CLASS_ID, &SettingsPainterSelLasso::CreateBase},
    {&SettingsPainterSelPolygon::CLASS_ID, &SettingsPainterSelPolygon::CreateBase},
    {&SettingsPainterSelWand::CLASS_ID, &SettingsPainterSelWand::CreateBase},
    {&SettingsPainterClone::CLASS_ID, &SettingsPainterClone::CreateBase},
    {&SettingsPainterEffectBrush::CLASS_ID, &SettingsPainterEffectBrush::CreateBase},
    {&SettingsPainterEffectsPackageOneInput::CLASS_ID,
     &SettingsPainterEffectsPackageOneInput::CreateBase},
    {&SettingsPainterEffectsPackageTwoInput::CLASS_ID,
     &SettingsPainterEffectsPackageTwoInput::CreateBase},
    {&SettingsPainterEffectsPackageBlendSource::CLASS_ID,
     &SettingsPainterEffectsPackageBlendSource::CreateBase},
    {&SettingsPainterSelBrushForegroundRemoveBackground::CLASS_ID,
     &SettingsPainterSelBrushForegroundRemoveBackground::CreateBase},
    {&SettingsPainterSelBrushBackgroundRemoveBackground::CLASS_ID,
     &SettingsPainterSelBrushBackgroundRemoveBackground::CreateBase},
    {&SettingsPainterSelBrushRefineRemoveBackground::CLASS_ID,
     &SettingsPainterSelBrushRefineRemoveBackground::CreateBase},
    {&SettingsPainterSelEraserRemoveBackground::CLASS_ID,
     &SettingsPainterSelEraserRemoveBackground::CreateBase},
    {&SettingsPainterOneInputEffectBrush::CLASS_ID,
     &SettingsPainterOneInputEffectBrush::CreateBase},
    {&SettingsPainterOneInputEffectEraser::CLASS_ID,
     &SettingsPainterOneInputEffectEraser::CreateBase},
    {&SettingsPainterOneInputEffectLasso::CLASS_ID,
     &SettingsPainterOneInputEffectLasso::CreateBase},
    {&SettingsPainterOneInputEffectPolygon::CLASS_ID,
     &SettingsPainterOneInputEffectPolygon::CreateBase},
    {&SettingsPainterOneInputEffectRectangle::CLASS_ID,
     &SettingsPainterOneInputEffectRectangle::CreateBase},
    {&SettingsPainterOneInputEffectStub::CLASS_ID, &SettingsPainterOneInputEffectStub::CreateBase},
    {&SettingsPainterOneInputEffectWand::CLASS_ID, &SettingsPainterOneInputEffectWand::CreateBase},
    {&SettingsPainterEffectBlenderWithBrush::CLASS_ID,
     &SettingsPainterEffectBlenderWithBrush::CreateBase},
    {&SettingsPainterEffectBlenderWithErase::CLASS_ID,
     &SettingsPainterEffectBlenderWithErase::CreateBase},
    {&SettingsPainterEdgeRemove::CLASS_ID, &SettingsPainterEdgeRemove::CreateBase},
    {&SettingsPainterColorBrush::CLASS_ID, &SettingsPainterColorBrush::CreateBase},
    {&SettingsPainterFace::CLASS_ID, &SettingsPainterFace::CreateBase},
    {&SettingsPainterSelSmoothRemoveBackgroundSelect::CLASS_ID,
     &SettingsPainterSelSmoothRemoveBackgroundSelect::CreateBase},
    {&SettingsPainterSelSmoothRemoveBackgroundErase::CLASS_ID,
     &SettingsPainterSelSmoothRemoveBackgroundErase::CreateBase},
};

using PainterCreators = std::map<std::string, std::function<SP<ISettingsPainter>()>>;

// Built on first use, after every class id exists; read-only afterwards.
const PainterCreators& PainterSettingsCreators()
{
    // The language runs this initializer once even when several threads make the first call
    // together: one builds the map and the others wait. If building throws, the static stays
    // uninitialized and the next call tries again.
    static const PainterCreators g_painterSettingsCreators = [] {
        PainterCreators creators;
        // Copies each id's text into a map key, so later lookups no longer read the classes' own
        // strings. Row order does not affect lookup, since std::map sorts by key.
        for (const PainterRow& row : g_painterRows) {
            // emplace keeps the first row of a repeated key; two tools sharing an id would
            // make stored settings of the second read back as the first.
            [[maybe_unused]] const bool inserted =
                creators.emplace(*row.classId, row.create).second;
            // The insertion stands outside the assert because NDEBUG removes the asserted
            // expression, and the rows must still be added in such builds.
            assert(inserted && "two painter settings classes share a class id");
        }
        return creators;
    }();
    return g_painterSettingsCreators;
}

} // namespace

// Matching is exact and case-sensitive, by std::string comparison.
ISettingsPainter::Ptr ISettingsPainter::CreatePainterSettings(const std::string& classId)
{
    const PainterCreators& creators = PainterSettingsCreators();
    // find leaves the map unchanged for an unknown id; operator[] would insert an empty function
    // and does not compile on a const map.
    const auto found = creators.find(classId);
    if (found == creators.end())
        DAXEN_THROW(
            DaxenException("Unknown Painter Setting type (" + QuoteStoredText(classId) + ")!"));
    // The map holds functions, not objects, so each request runs the creation function again. For
    // example, the text of SettingsPainterFace::CLASS_ID leads to SettingsPainterFace::CreateBase,
    // whose result is returned as the base type.
    return found->second();
}

} // namespace Daxen
} // namespace Kelvor

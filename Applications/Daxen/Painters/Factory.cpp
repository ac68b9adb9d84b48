// The painter factory: one row per row of Catalogue.def, from the tool's settings class id to
// the Create of its painter class.
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Painters/Clone.h"
#include "Applications/Daxen/Painters/ColorBrush.h"
#include "Applications/Daxen/Painters/EdgeRemove.h"
#include "Applications/Daxen/Painters/EffectBlender.h"
#include "Applications/Daxen/Painters/EffectBrush.h"
#include "Applications/Daxen/Painters/EffectsPackage.h"
#include "Applications/Daxen/Painters/EffectsPackageBlendSource.h"
#include "Applications/Daxen/Painters/EffectsPackageWithBrush.h"
#include "Applications/Daxen/Painters/FacePackage.h"
#include "Applications/Daxen/Painters/Impl.h"
#include "Applications/Daxen/Painters/SelBrush.h"
#include "Applications/Daxen/Painters/SelBrushRefineRemoveBackground.h"
#include "Applications/Daxen/Painters/SelBrushRemoveBackground.h"
#include "Applications/Daxen/Painters/SelEraser.h"
#include "Applications/Daxen/Painters/SelLasso.h"
#include "Applications/Daxen/Painters/SelSmoothRemoveBackground.h"
#include "Applications/Daxen/Painters/SelWand.h"
#include "Applications/Daxen/Painters/Settings/Catalogue.h"

#include <string>

namespace Kelvor {
namespace Daxen {
namespace Painters {

namespace {

using Creator = IDaxenPainter* (*)(const IDaxenPainter::Initializer&);

// Holds the address of a function that returns the id, not the string itself. That lets the table
// be constexpr, and the ids are asked for during a lookup rather than while statics are being
// initialised.
struct PainterRow {
    const std::string& (*classId)();
    Creator create;
};

// Each catalogue row becomes one entry. A last argument PAINTER(Foo) is pasted to
// DAXEN_PAINTER_PAINTER_PAINTER(Foo), which yields &Foo::Create; Family and ToolName are dropped.
// Another form of the last argument needs a helper macro of its own here, or the table does not
// compile.
constexpr PainterRow g_painterCreators[] = {
#define DAXEN_PAINTER_PAINTER_PAINTER(painter) &painter::Create
#define DAXEN_PAINTER(Settings, Family, ToolName, Painter)                                         \
    {&PainterClassId<Settings>, DAXEN_PAINTER_PAINTER_##Painter},
#include "Applications/Daxen/Painters/Settings/Catalogue.def"
#undef DAXEN_PAINTER
#undef DAXEN_PAINTER_PAINTER_PAINTER
};

} // namespace

// Scans the rows in catalogue order and stops at the first equal id, so of two rows with one id
// the later would not be reached. init.settings must not be null, as it is dereferenced before the
// scan.
IDaxenPainter* DaxenPainterImpl::Create(const IDaxenPainter::Initializer& init)
{
    const std::string& classId = init.settings->GetClassId();
    for (const PainterRow& row : g_painterCreators) {
        if (row.classId() == classId)
            return row.create(init);
    }
    DAXEN_THROW(DaxenException("no painter paints with the tool '" + classId +
                               "': its settings are of no painting tool"));
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor

// The class ids of the painting tools' settings: what a host passes to
// ISettingsPainter::CreatePainterSettings and PaintInit, and what stored sessions name. One per
// row of the painter catalogue, which its tests hold to this list.
#pragma once

namespace Kelvor {
namespace Daxen {
namespace PainterClassIds {

// Selection tools.
inline constexpr char SEL_BRUSH[] = "typePaintSelBrush";
inline constexpr char SEL_ERASER[] = "typePaintSelEraser";
inline constexpr char SEL_LASSO[] = "typePaintSelLasso";
inline constexpr char SEL_POLYGON[] = "typePaintSelPolygon";
inline constexpr char SEL_WAND[] = "typePaintSelWand";
// Picture tools.
inline constexpr char CLONE[] = "typePaintPaintClone";
inline constexpr char COLOR_BRUSH[] = "typePaintColorBrush";
inline constexpr char EFFECT_BRUSH[] = "typePaintEffectBrush";
inline constexpr char EFFECT_BLENDER_BRUSH[] = "typePaintEffectBlenderWithBrush";
inline constexpr char EFFECT_BLENDER_ERASER[] = "typePaintEffectBlenderWithErase";
inline constexpr char EDGE_REMOVE[] = "typePaintEdgeRemove";
inline constexpr char FACE[] = "typePaintFace";
// Effects packages: on the frame alone, with the mask as a second input, blended with an
// earlier step's frame, and shown through a painted selection.
inline constexpr char EFFECTS_PACKAGE[] = "typePaintEffectsPackage";
inline constexpr char EFFECTS_PACKAGE_TWO_INPUT[] = "typePaintEffectsPackageTwoInput";
inline constexpr char EFFECTS_PACKAGE_BLEND_SOURCE[] = "typePaintEffectsPackageBlendSource";
inline constexpr char EFFECTS_PACKAGE_BRUSH[] = "typePaintEffectsPackageBrush";
inline constexpr char EFFECTS_PACKAGE_ERASER[] = "typePaintEffectsPackageEraser";
inline constexpr char EFFECTS_PACKAGE_LASSO[] = "typePaintEffectsPackageLasso";
inline constexpr char EFFECTS_PACKAGE_POLYGON[] = "typePaintEffectsPackagePolygon";
inline constexpr char EFFECTS_PACKAGE_RECTANGLE[] = "typePaintEffectsPackageRectangle";
inline constexpr char EFFECTS_PACKAGE_STUB[] = "typePaintEffectsPackageStub";
inline constexpr char EFFECTS_PACKAGE_WAND[] = "typePaintEffectsPackageWand";
// Background removal: the object and background markers, the refine brush, the eraser, and the
// brushes that add to and erase from the cut-out.
inline constexpr char REMOVE_BACKGROUND_OBJECT[] = "typePaintSelBrushForeground";
inline constexpr char REMOVE_BACKGROUND_BACKGROUND[] = "typePaintSelBrushBackground";
inline constexpr char REMOVE_BACKGROUND_REFINE[] = "typePaintSelBrushRefine";
inline constexpr char REMOVE_BACKGROUND_ERASER[] = "typePaintSelEraserBackground";
inline constexpr char REMOVE_BACKGROUND_ADD[] = "typePaintSelSmoothRemoveBackgroundSelect";
inline constexpr char REMOVE_BACKGROUND_ERASE[] = "typePaintSelSmoothRemoveBackgroundErase";

// Every id above.
inline constexpr const char* ALL[] = {
    SEL_BRUSH,
    SEL_ERASER,
    SEL_LASSO,
    SEL_POLYGON,
    SEL_WAND,
    CLONE,
    COLOR_BRUSH,
    EFFECT_BRUSH,
    EFFECT_BLENDER_BRUSH,
    EFFECT_BLENDER_ERASER,
    EDGE_REMOVE,
    FACE,
    EFFECTS_PACKAGE,
    EFFECTS_PACKAGE_TWO_INPUT,
    EFFECTS_PACKAGE_BLEND_SOURCE,
    EFFECTS_PACKAGE_BRUSH,
    EFFECTS_PACKAGE_ERASER,
    EFFECTS_PACKAGE_LASSO,
    EFFECTS_PACKAGE_POLYGON,
    EFFECTS_PACKAGE_RECTANGLE,
    EFFECTS_PACKAGE_STUB,
    EFFECTS_PACKAGE_WAND,
    REMOVE_BACKGROUND_OBJECT,
    REMOVE_BACKGROUND_BACKGROUND,
    REMOVE_BACKGROUND_REFINE,
    REMOVE_BACKGROUND_ERASER,
    REMOVE_BACKGROUND_ADD,
    REMOVE_BACKGROUND_ERASE,
};

} // namespace PainterClassIds
} // namespace Daxen
} // namespace Kelvor

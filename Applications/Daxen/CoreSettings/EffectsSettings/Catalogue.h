// The effect settings classes of Catalogue.def: every class whose code is its template layer's,
// declared from its row.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/CoreSettings/EffectSettingsSimple.h"
#include "Applications/Daxen/Foundation/Export.h"
// The classes with code of their own.
#include "Applications/Daxen/CoreSettings/EffectsSettings/AutoGlareRemoveSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/BlendSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/BlurBokehSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/ColorspaceConverterSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/CropSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/CutSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/CutSettingsStub.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/DeepRestorerExSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/DeepRestorerSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/EffectsPackageWithBrushSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/EyeExtendingSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/FacePackageSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/FaceThinningSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/FlipSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/GradientSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/RemoveBackgroundSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/ResizeSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectFacePackage.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectMaskBlender.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/SketchSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/TextureSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/TileSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/TileSettingsStub.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/TiltShiftSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/TransposeSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/VignetteSettings.h"
#include "Platform/Proc/EffectSettings/All.h"

// One row as a class: the layer over P and the class itself, its constructors (default and from
// a P), and its own IsEmpty where the row gives one.
#define DAXEN_FX_CLASS(Name, P, Layer, Empty)                                                      \
    class DAXEN_EXPORT Name : public Layer<P, Name> {                                              \
    public:                                                                                        \
        KELVOR_SP_ALIASES(Name);                                                                   \
        using Layer<P, Name>::Layer;                                                               \
        DAXEN_FX_EMPTY_##Empty                                                                     \
    };

#define DAXEN_FX_EMPTY_TEMPLATE
// The last argument of a row chooses between this body and the empty macro above by token pasting.
// TEMPLATE adds nothing, so the layer's IsEmpty stays in force; EMPTY_WHEN(expression) becomes a
// call of this macro, and the expression is evaluated with p as the typed settings. The macro
// takes one argument, so a comma in the expression has to stand inside its own parentheses.
// Neither TEMPLATE nor EMPTY_WHEN may be defined as a macro, since the argument is expanded on its
// way here, before the pasting.
#define DAXEN_FX_EMPTY_EMPTY_WHEN(expression)                                                      \
    bool IsEmpty() const override                                                                  \
    {                                                                                              \
        const auto& p = this->GetTypedSettings();                                                  \
        return expression;                                                                         \
    }

// Turns the layer word of a row into the name of one of the macros below: a row with ONE_INPUT
// goes to DAXEN_FX_DECLARE_ONE_INPUT. A new layer word needs a macro of its own here, even an
// empty one, or its rows are left unexpanded and do not compile.
#define DAXEN_FX_DECLARE(Name, P, Layer, Empty) DAXEN_FX_DECLARE_##Layer(Name, P, Empty)
// The upper-case word of the row is tied here to the real template name. For a row Name, P the
// result is a class Name derived from EffectSettingsOneInput<P, Name>, so the layer receives the
// finished class as its own template argument.
#define DAXEN_FX_DECLARE_ONE_INPUT(Name, P, Empty)                                                 \
    DAXEN_FX_CLASS(Name, P, EffectSettingsOneInput, Empty)
#define DAXEN_FX_DECLARE_ONE_INPUT_REFLECTION(Name, P, Empty)                                      \
    DAXEN_FX_CLASS(Name, P, EffectSettingsOneInputReflection, Empty)
#define DAXEN_FX_DECLARE_TWO_INPUT(Name, P, Empty)                                                 \
    DAXEN_FX_CLASS(Name, P, EffectSettingsTwoInput, Empty)
#define DAXEN_FX_DECLARE_TWO_INPUT_REFLECTION(Name, P, Empty)                                      \
    DAXEN_FX_CLASS(Name, P, EffectSettingsTwoInputReflection, Empty)
#define DAXEN_FX_DECLARE_VAR_INPUT(Name, P, Empty)                                                 \
    DAXEN_FX_CLASS(Name, P, EffectSettingsVarInput, Empty)
// A SIMPLE row declares no class here, and its Empty argument is dropped without effect.
#define DAXEN_FX_DECLARE_SIMPLE(Name, P, Empty)
// The OWN words expand to nothing because these classes are written by hand in the headers
// included above; declaring them again from the row would be a redefinition. The rest of the word
// still names the layer, so it should agree with the base in the handwritten header. An emptiness
// rule in such a row has no effect here: the class has to override IsEmpty itself.
#define DAXEN_FX_DECLARE_OWN_ONE_INPUT(Name, P, Empty)
#define DAXEN_FX_DECLARE_OWN_ONE_INPUT_REFLECTION(Name, P, Empty)
#define DAXEN_FX_DECLARE_OWN_TWO_INPUT(Name, P, Empty)
#define DAXEN_FX_DECLARE_OWN_TWO_INPUT_REFLECTION(Name, P, Empty)
#define DAXEN_FX_DECLARE_OWN_VAR_INPUT(Name, P, Empty)

namespace Kelvor {
namespace Daxen {

// Each row of the catalogue is a DAXEN_EFFECT call with the four arguments Name, P, Layer and
// Empty, and here it stands for a class declaration. The include sits inside the namespaces, so
// whatever the catalogue holds lands in Kelvor::Daxen. The name is undefined right after, which
// lets another includer give the same rows a different meaning; the DAXEN_FX_ macros stay defined.
#define DAXEN_EFFECT DAXEN_FX_DECLARE
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.def"
#undef DAXEN_EFFECT

} // namespace Daxen
} // namespace Kelvor

// The creators of the built-in effects, one per processing settings class that has a real
// implementation; RegisterBuiltinEffects puts them into a factory. Each effect refuses a null
// or empty frame and a pixel format it cannot work on with EffectException.
#pragma once

#include "Platform/Proc/Effect.h"

#include <string>

namespace Kelvor {
namespace Proc {
namespace Effects {

// Colour and alpha.
SP<IOneInputEffectVideo> CreateColorspaceConverter();
SP<IOneInputEffectVideo> CreateAlphaExtractor();
SP<ITwoInputEffectVideo> CreateAlphaInserter();
SP<IOneInputEffectVideo> CreateExtraAlphaExtractor();
SP<ITwoInputEffectVideo> CreateImageBlender();
SP<ITwoInputEffectVideo> CreateBlendPalette();
SP<IOneInputEffectVideo> CreateGrayscale();
SP<IOneInputEffectVideo> CreateShapeMask();

// Geometry.
SP<IOneInputEffectVideo> CreateResizer();
SP<IOneInputEffectVideo> CreateCrop();
SP<IOneInputEffectVideo> CreateRotate();
SP<IOneInputEffectVideo> CreateTranspose();
SP<IOneInputEffectVideo> CreateFlip();
SP<IOneInputEffectVideo> CreatePad();

// Filters.
SP<IOneInputEffectVideo> CreateMorphology();
SP<IOneInputEffectVideo> CreateBlur();
SP<IOneInputEffectVideo> CreateFrameDownloader();

// Masks and outlines.
SP<IOneInputEffectVideo> CreateFindContours();
SP<IOneInputEffectVideo> CreateDrawContours();
SP<IOneInputEffectVideo> CreateFloodFill();
// The object of a picture from the marks of a second frame (or from its border alone).
SP<ITwoInputEffectVideo> CreateSegmentation();
// Inputs: previous mask, trimap, picture (MattingEffect.cpp).
SP<IVarInputEffectVideo> CreateMatting();
// Inputs: picture, painted mask, working picture, which it edits (EdgeRemoveEffect.cpp).
SP<IVarInputEffectVideo> CreateEdgeRemove();

// Background removal: a classical stand-in for the learned model (the mask is the object).
SP<IVarInputEffectVideo> CreateRemoveBackground();

// The stand-in for effects without an implementation here: it leaves the frame as it is (the
// variable-input form returns its first input) and keeps the settings it is given, which must
// be of the class of defaults, the settings it holds until then.
SP<IOneInputEffectVideo> CreateStandInOneInput(const Settings& defaults);
SP<ITwoInputEffectVideo> CreateStandInTwoInput(const Settings& defaults);
SP<IVarInputEffectVideo> CreateStandInVarInput(const Settings& defaults);

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

// The enumerations, list types and emptiness helpers that the rows of SettingsTable.def name.
// Each XxxTypes struct is a base of the settings class SettingsEffectXxx (or SettingsXxx), so
// its members read as Proc::SettingsEffectXxx::Member.
//
// An enumeration holds any 32-bit value; the processing library gives the values their
// meaning, so only values whose meaning the engine relies on carry a name.
#pragma once

#include "Platform/Proc/Color.h"
#include "Platform/Proc/Face.h"
#include "Platform/Proc/Geometry.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kelvor {
namespace Proc {

struct BlurTypes {
    enum class Algorithm : std::uint32_t {};
};

struct ColorFilterTypes {
    enum class Preset : std::uint32_t {};
};

struct ColorReduceTypes {
    enum class ReducedColor : std::uint32_t {};
};

struct DrawContoursTypes {
    using Outline = std::vector<Geometry::Point<int>>;
};

struct EdgeDetectTypes {
    enum class Mode : std::uint32_t {};
};

struct FaceDetectionTypes {
    using Faces = std::vector<Face>;
};

struct FindContoursTypes {
    enum class Approx : std::uint32_t {};
    using Values = std::vector<unsigned char>;
    using Outlines = std::vector<std::vector<Geometry::Point<int>>>;
};

struct BlurRadialTypes {
    using Trace = std::vector<Geometry::Point<double>>;
};

struct BlendPaletteTypes {
    // Mask value to the colour painted for it.
    using Palette = std::map<unsigned char, Color>;
};

struct GradientTypes {
    // Stop position to its colour.
    using Stops = std::map<unsigned char, Color>;
};

struct GrayscaleTypes {
    enum class Method : std::uint32_t {};
};

struct ImageBlenderTypes {
    enum class BlendAlphaMode : std::uint32_t {};
};

struct ImplodeTypes {
    enum class Mode : std::uint32_t {};
};

struct InverseDiffusionTypes {
    enum class Algorithm : std::uint32_t {};
};

struct LightLeaksTypes {
    enum class Presets : std::uint32_t {};
};

struct MorphologyTypes {
    enum class Operation : std::uint32_t {};
    enum class Kernel : std::uint32_t {};
};

struct NegateVideoTypes {
    enum class Mode : std::uint32_t {};
};

struct NoiseVideoTypes {
    enum class Method : std::uint32_t {};
};

struct PopArtTypes {
    enum class DisproportionPolicy : std::uint32_t {};
};

struct ResizerTypes {
    enum class ResizeMode : std::uint32_t {};
    enum class ResizeMethods : std::uint32_t {};
};

struct RetroColorsTypes {
    enum class Types : std::uint32_t {};
};

struct RotateTypes {
    enum class OutputSizeMode : std::uint32_t {};
};

struct SegmentationTypes {
    enum class Algorithm : std::uint32_t { Auto = 0, GridGraph = 2 };
};

struct ShapeMaskTypes {
    enum class Shape : std::uint32_t {};
    enum class ThresholdMode : std::uint32_t {};
};

struct TextureTypes {
    enum class ResizeMode : std::uint32_t {};
};

struct VignetteFilterTypes {
    enum class Form : std::uint32_t {};
    enum class Smooth : std::uint32_t {};
    enum class Aspect : std::uint32_t {};
};

namespace Detail {

inline bool IsGrey(const Color& color)
{
    return color.R() == color.G() && color.G() == color.B();
}

inline bool EitherEyeEmpty(const Eyes& eyes)
{
    return eyes.GetLeft().GetContour().GetPoints().empty() ||
           eyes.GetRight().GetContour().GetPoints().empty();
}

// Outline, both eyebrows, both nose lines, both eye contours and both mouth lines.
inline bool AnyFeatureEmpty(const Face& face)
{
    const auto empty = [](const FaceItemBase& item) { return item.GetPoints().empty(); };
    return empty(face.GetOutline()) || empty(face.GetEyebrows().GetLeft()) ||
           empty(face.GetEyebrows().GetRight()) || empty(face.GetNose().GetVertical()) ||
           empty(face.GetNose().GetHorizontal()) || EitherEyeEmpty(face.GetEyes()) ||
           empty(face.GetMouth().GetOuter()) || empty(face.GetMouth().GetInner());
}

} // namespace Detail
} // namespace Proc
} // namespace Kelvor

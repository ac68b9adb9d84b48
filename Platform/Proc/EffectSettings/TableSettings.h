// The processing settings classes of SettingsTable.def, one class per row.
#pragma once

#include "Platform/Proc/Color.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/EffectSettings/TableMacros.h"
#include "Platform/Proc/EffectSettings/TableTypes.h"
#include "Platform/Proc/Face.h"
#include "Platform/Proc/Geometry.h"
#include "Platform/Proc/PixFmt.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kelvor {
namespace Proc {
namespace Effects {
// The platform's own effects read the crop and the flip, whose accessors the engine compiles.
struct SettingsAccess;
} // namespace Effects
} // namespace Proc
} // namespace Kelvor

// Extra declarations of single rows; the definitions are in TableSettings.cpp.
#define DAXEN_PS_MEMBERS_BLUR                                                                      \
    SettingsEffectBlur() = default;                                                                \
    explicit SettingsEffectBlur(Algorithm algorithm);

#define DAXEN_PS_MEMBERS_COLORSPACE_CONVERTER                                                      \
    SettingsColorspaceConverter() = default;                                                       \
    explicit SettingsColorspaceConverter(std::vector<PixFmt> pixelFormats, bool hasAlpha = true,   \
                                         bool secondFlag = false, bool thirdFlag = false);         \
    void SetPadColor(unsigned char red, unsigned char green, unsigned char blue);

#define DAXEN_PS_MEMBERS_CROP                                                                      \
    SettingsEffectCrop() = default;                                                                \
    SettingsEffectCrop(unsigned int x, unsigned int y, unsigned int width, unsigned int height);   \
    friend struct Effects::SettingsAccess;

#define DAXEN_PS_MEMBERS_FLIP friend struct Effects::SettingsAccess;

#define DAXEN_PS_MEMBERS_DRAW_CONTOURS                                                             \
    SettingsEffectDrawContours() = default;                                                        \
    SettingsEffectDrawContours(Outline outline, const Color& color);

#define DAXEN_PS_MEMBERS_EXTRA_ALPHA_EXTRACTOR                                                     \
    SettingsEffectExtraAlphaExtractor() = default;                                                 \
    explicit SettingsEffectExtraAlphaExtractor(unsigned int pixelFormat);

#define DAXEN_PS_MEMBERS_FIND_CONTOURS                                                             \
    SettingsEffectFindContours() = default;                                                        \
    SettingsEffectFindContours(Values values, Approx approx);

// The alpha is the blend weight 0 to 255; note the argument order differs from the members'.
#define DAXEN_PS_MEMBERS_IMAGE_BLENDER                                                             \
    SettingsEffectImageBlender() = default;                                                        \
    SettingsEffectImageBlender(int positionX, int positionY, int alpha,                            \
                               BlendAlphaMode mode = BlendAlphaMode(1));

#define DAXEN_PS_MEMBERS_MORPHOLOGY                                                                \
    SettingsEffectMorphology() = default;                                                          \
    SettingsEffectMorphology(Operation operation, int size, Kernel kernel, int iterations);

// The mask holds no shape when its outside takes the inside's value: all of it is foreground.
#define DAXEN_PS_MEMBERS_SHAPE_MASK                                                                \
    bool IsForegroundOnly() const                                                                  \
    {                                                                                              \
        return m_Foreground == m_Background;                                                       \
    }

// One more quarter turn; the count stays within 0 to 3.
#define DAXEN_PS_MEMBERS_TRANSPOSE void AddAngle90();

#define DAXEN_PS_MEMBERS_VIDEO_IO                                                                  \
    SettingsEffectVideoIO() = default;                                                             \
    SettingsEffectVideoIO(int operation, std::string path);

namespace Kelvor {
namespace Proc {

#define DAXEN_SETTINGS DAXEN_PS_DECLARE_CLASS
#include "Platform/Proc/EffectSettings/SettingsTable.def"
#undef DAXEN_SETTINGS

} // namespace Proc
} // namespace Kelvor

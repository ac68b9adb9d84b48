// The constructors and the accessors with rules of their own of the rows of SettingsTable.def.
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <limits>

#include <utility>

namespace Kelvor {
namespace Proc {

SettingsEffectBlur::SettingsEffectBlur(Algorithm algorithm)
{
    m_Algorithm = algorithm;
}

SettingsColorspaceConverter::SettingsColorspaceConverter(std::vector<PixFmt> pixelFormats,
                                                         bool hasAlpha, bool secondFlag,
                                                         bool thirdFlag)
{
    m_PixelFormats = std::move(pixelFormats);
    m_HasAlpha = hasAlpha;
    m_SecondFlag = secondFlag;
    m_ThirdFlag = thirdFlag;
}

void SettingsColorspaceConverter::SetPadColor(unsigned char red, unsigned char green,
                                              unsigned char blue)
{
    m_PadRed = red;
    m_PadGreen = green;
    m_PadBlue = blue;
}

// Assigns the members directly: the crop's accessors are the engine's.
SettingsEffectCrop::SettingsEffectCrop(unsigned int x, unsigned int y, unsigned int width,
                                       unsigned int height)
{
    m_X = x;
    m_Y = y;
    m_Width = width;
    m_Height = height;
}

SettingsEffectDrawContours::SettingsEffectDrawContours(Outline outline, const Color& color)
{
    m_Outline = std::move(outline);
    m_Color = color;
}

SettingsEffectExtraAlphaExtractor::SettingsEffectExtraAlphaExtractor(unsigned int pixelFormat)
{
    m_PixelFormat = pixelFormat;
}

SettingsEffectFindContours::SettingsEffectFindContours(Values values, Approx approx)
{
    m_Values = std::move(values);
    m_Approx = approx;
}

SettingsEffectImageBlender::SettingsEffectImageBlender(int positionX, int positionY, int alpha,
                                                       BlendAlphaMode mode)
{
    m_Alpha = alpha;
    m_PositionX = positionX;
    m_PositionY = positionY;
    m_BlendAlphaMode = mode;
}

SettingsEffectMorphology::SettingsEffectMorphology(Operation operation, int size, Kernel kernel,
                                                   int iterations)
{
    m_Operation = operation;
    m_Size = size;
    m_Kernel = kernel;
    m_Iterations = iterations;
}

void SettingsEffectTranspose::AddAngle90()
{
    // A negative count is first brought into 0 to 3 (-1 is three turns), then advanced.
    m_QuarterTurns = ((m_QuarterTurns % 4 + 4) % 4 + 1) % 4;
}

SettingsEffectVideoIO::SettingsEffectVideoIO(int operation, std::string path)
{
    m_Operation = operation;
    m_Path = std::move(path);
}

// 180 stays; every other hue becomes the one value in [-180, 180) a whole number of turns away.
// The sum is taken in 64 bits so that hues near the ends of int do not overflow.
void SettingsEffectColorBalance::SetHue(int hue)
{
    if (hue == 180) {
        m_Hue = 180;
        return;
    }
    const long long shifted = (static_cast<long long>(hue) + 180) % 360;
    m_Hue = static_cast<int>((shifted + 360) % 360 - 180);
}

namespace {
// Even values stay; odd ones are raised by one, except the largest, which has no even value
// above it and is lowered instead of wrapping to 0.
unsigned int RaiseToEven(unsigned int value)
{
    if (value == std::numeric_limits<unsigned int>::max())
        return value - 1;
    return value + (value & 1u);
}
} // namespace

void SettingsEffectHistogram::SetWidth(unsigned int width)
{
    m_Width = RaiseToEven(width);
}

void SettingsEffectHistogram::SetHeightLevel(unsigned int heightLevel)
{
    m_HeightLevel = RaiseToEven(heightLevel);
}

void SettingsEffectHistogram::SetHeightScale(unsigned int heightScale)
{
    m_HeightScale = RaiseToEven(heightScale);
}

} // namespace Proc
} // namespace Kelvor

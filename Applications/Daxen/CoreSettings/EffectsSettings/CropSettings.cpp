// The accessors of Proc::SettingsEffectCrop that the engine compiles, its parameters by name,
// registered while the library loads, and the combination of two crops.
#include "Applications/Daxen/CoreSettings/EffectsSettings/CropSettings.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <cstdint>
#include <limits>
#include <string>

namespace Kelvor {
namespace Proc {

// The crop's accessors belong to the engine: plain stores and loads of the offsets and size.
void SettingsEffectCrop::SetX(unsigned int x)
{
    m_X = x;
}
unsigned int SettingsEffectCrop::GetX() const
{
    return m_X;
}
void SettingsEffectCrop::SetY(unsigned int y)
{
    m_Y = y;
}
unsigned int SettingsEffectCrop::GetY() const
{
    return m_Y;
}
void SettingsEffectCrop::SetWidth(unsigned int width)
{
    m_Width = width;
}
unsigned int SettingsEffectCrop::GetWidth() const
{
    return m_Width;
}
void SettingsEffectCrop::SetHeight(unsigned int height)
{
    m_Height = height;
}
unsigned int SettingsEffectCrop::GetHeight() const
{
    return m_Height;
}

} // namespace Proc

namespace Daxen {

namespace initSettingsEffectCrop {
namespace {

using P = Proc::SettingsEffectCrop;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("X", &P::SetX, &P::GetX)
            ->Add("Y", &P::SetY, &P::GetY)
            ->Add("Width", &P::SetWidth, &P::GetWidth)
            ->Add("Height", &P::SetHeight, &P::GetHeight);
    });

} // namespace
} // namespace initSettingsEffectCrop

} // namespace Daxen
} // namespace Kelvor
namespace Kelvor {
namespace Daxen {

void CropSettings::Add(const CropSettings& other)
{
    Proc::SettingsEffectCrop& first = GetTypedSettings();
    const Proc::SettingsEffectCrop& second = other.GetTypedSettings();
    // The second crop is given in the coordinates of the first one's result, so it has to lie
    // inside the first rectangle; 64-bit sums cannot wrap.
    const std::uint64_t right = std::uint64_t{second.GetX()} + second.GetWidth();
    const std::uint64_t bottom = std::uint64_t{second.GetY()} + second.GetHeight();
    const std::uint64_t x = std::uint64_t{first.GetX()} + second.GetX();
    const std::uint64_t y = std::uint64_t{first.GetY()} + second.GetY();
    constexpr std::uint64_t maxOffset = std::numeric_limits<std::uint32_t>::max();
    if (right > first.GetWidth() || bottom > first.GetHeight() || x > maxOffset || y > maxOffset) {
        DAXEN_THROW(DaxenException(
            "Combining crops: the rectangle (" + std::to_string(second.GetX()) + ", " +
            std::to_string(second.GetY()) + ", " + std::to_string(second.GetWidth()) + ", " +
            std::to_string(second.GetHeight()) + ") does not fit in the crop (" +
            std::to_string(first.GetX()) + ", " + std::to_string(first.GetY()) + ", " +
            std::to_string(first.GetWidth()) + ", " + std::to_string(first.GetHeight()) + ")"));
    }
    first.SetX(static_cast<std::uint32_t>(x));
    first.SetY(static_cast<std::uint32_t>(y));
    first.SetWidth(second.GetWidth());
    first.SetHeight(second.GetHeight());
}

} // namespace Daxen
} // namespace Kelvor

// The accessors of Proc::SettingsEffectCrop that the engine compiles, and its parameters by name,
// registered while the library loads.
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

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

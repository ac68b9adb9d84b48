// The accessors of Proc::SettingsEffectFlip that the engine compiles, its parameters by name,
// registered while the library loads, and the combination of two flips.
#include "Applications/Daxen/CoreSettings/EffectsSettings/FlipSettings.h"
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Proc {

// The flip's accessors belong to the engine; each flag is a byte of its own, so writing one
// leaves the other as it was.
void SettingsEffectFlip::SetHorizontalFlip(bool horizontalFlip)
{
    m_HorizontalFlip = horizontalFlip;
}
bool SettingsEffectFlip::GetHorizontalFlip() const
{
    return m_HorizontalFlip;
}
void SettingsEffectFlip::SetVerticalFlip(bool verticalFlip)
{
    m_VerticalFlip = verticalFlip;
}
bool SettingsEffectFlip::GetVerticalFlip() const
{
    return m_VerticalFlip;
}

} // namespace Proc

namespace Daxen {

namespace initSettingsEffectFlip {
namespace {

using P = Proc::SettingsEffectFlip;

[[maybe_unused]] const bool Initialized =
    Reflection::RegisterMetaClass<P>([](Reflection::MetaClass<P>& meta) {
        meta.Add("VerticalFlip", &P::SetVerticalFlip, &P::GetVerticalFlip)
            ->Add("HorizontalFlip", &P::SetHorizontalFlip, &P::GetHorizontalFlip);
    });

} // namespace
} // namespace initSettingsEffectFlip

} // namespace Daxen
} // namespace Kelvor

namespace Kelvor {
namespace Daxen {

void FlipSettings::Add(const FlipSettings& other)
{
    Proc::SettingsEffectFlip& flip = GetTypedSettings();
    const Proc::SettingsEffectFlip& next = other.GetTypedSettings();
    flip.SetHorizontalFlip(flip.GetHorizontalFlip() != next.GetHorizontalFlip());
    flip.SetVerticalFlip(flip.GetVerticalFlip() != next.GetVerticalFlip());
}

} // namespace Daxen
} // namespace Kelvor

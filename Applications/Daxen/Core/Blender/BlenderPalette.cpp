#include "Applications/Daxen/Core/Blender/BlenderPalette.h"

#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"

namespace Kelvor {
namespace Daxen {
namespace Blender {

namespace {

Proc::SettingsEffectBlendPalette
PaletteSettings(const Proc::SettingsEffectBlendPalette::Palette& palette, int positionX,
                int positionY)
{
    Proc::SettingsEffectBlendPalette settings;
    settings.SetPalette(palette);
    settings.SetBlend(255);
    settings.SetPositionX(positionX);
    settings.SetPositionY(positionY);
    return settings;
}

} // namespace

SP<IBlender> BlenderPalette::Create(const SP<const Proc::IEffectFactory>& effectFactory,
                                    const IBlender::Initializer& initializer)
{
    return MakeSP<BlenderPalette>(effectFactory, initializer);
}

BlenderPalette::BlenderPalette(const SP<const Proc::IEffectFactory>& effectFactory,
                               const IBlender::Initializer& initializer)
    : m_initializer(initializer),
      m_palette(effectFactory->CreateTwoInputEffect(Proc::SettingsEffectBlendPalette::CLASS_ID,
                                                    Proc::ImplNames::DEFAULT))
{
    // The effect keeps this palette: every run afterwards only moves the position.
    m_palette->SetSettings(PaletteSettings(IDaxenBrush::GetPalette(), 0, 0));
}

SP<Proc::IDataVideo>
BlenderPalette::Process(const SP<Proc::IDataVideo>& base, const SP<Proc::IDataVideo>& mask,
                        const Proc::CropInfo& crop, const SP<Proc::IDataVideo>& /*overlay*/,
                        bool /*drawColour*/, int /*overlayX*/, int /*overlayY*/)
{
    // An empty box selects nothing, and a frame cannot be narrowed to it.
    if (crop.IsEmpty())
        return base->Copy(Proc::IDataVideo::COPY_CLONE);
    // The palette effect leaves its input's pixels alone and hands back a frame of its own, so
    // a frame over base's memory is all it needs, and the picture is copied once.
    SP<Proc::IDataVideo> result = base->Copy(Proc::IDataVideo::COPY_SHARED);
    const SP<Proc::IDataVideo> part = mask->Copy(Proc::IDataVideo::COPY_SHARED);
    part->Crop(static_cast<int>(crop.left), static_cast<int>(crop.top),
               static_cast<int>(crop.Width()), static_cast<int>(crop.Height()));
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_palette->SetSettings(
        PaletteSettings({}, static_cast<int>(crop.left), static_cast<int>(crop.top)));
    m_palette->Process(result, part);
    return result;
}

Core::Property BlenderPalette::GetStatistic() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_palette->GetStatistics();
}

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor

/*
 * Keeps one colour-space converter and runs display frames through it. The constructor gives it
 * default settings, so Process works before the first SetSettings. SetSettings, Process and
 * GetStatistic share one mutex, so a settings change falls between two conversions and not inside
 * one.
 */
#include "Applications/Daxen/CoreUtil/DaxenFrameOut.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

// The host's display format until it chooses another one.
Proc::SettingsColorspaceConverter DefaultOutputSettings()
{
    Proc::SettingsColorspaceConverter settings;
    settings.SetPixelFormats({PIX_FMT_ARGB});
    settings.SetPadColor(0, 0, 0);
    return settings;
}

} // namespace

DaxenFrameOut::DaxenFrameOut(const SP<const Proc::IEffectFactory>& factory)
{
    if (!factory)
        DAXEN_THROW(DaxenException("no effect factory to create the output converter from"));
    m_effect = factory->CreateOneInputEffect(Proc::SettingsColorspaceConverter::CLASS_ID,
                                             Proc::ImplNames::DEFAULT);
    // No lock is needed here, as no other thread can know the object yet.
    m_effect->SetSettings(DefaultOutputSettings());
}

void DaxenFrameOut::SetSettings(const Proc::Settings& settings)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_effect->SetSettings(settings);
}

SP<Proc::IDataVideo> DaxenFrameOut::Process(const SP<Proc::IDataVideo>& frame) const
{
    // The converter is handed this local pointer and leaves its result there, so the caller's
    // pointer keeps the frame it had.
    SP<Proc::IDataVideo> result = frame;
    if (!result)
        return result;
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_effect->Process(result);
    return result;
}

Core::Property DaxenFrameOut::GetStatistic() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_effect->GetStatistics();
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

// SettingsPainterEffectsPackageWithBrush: the effects-package layer of the tools that apply a
// brush-masked package inside a selection they paint.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectsSettings/EffectsPackageWithBrushSettings.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackage.h"

#include <string>

namespace Kelvor {
namespace Daxen {

// Stored after the package keys: the initial package under
// "keyPainterPackageBrushInitialSettings", then the default effect's name and settings.
class SettingsPainterEffectsPackageWithBrush : public virtual SettingsPainterEffectsPackage {
public:
    SettingsPainterEffectsPackageWithBrush();
    SettingsPainterEffectsPackageWithBrush(const SettingsPainterEffectsPackageWithBrush&) = default;
    SettingsPainterEffectsPackageWithBrush&
    operator=(const SettingsPainterEffectsPackageWithBrush&) = default;

    // The package the tool starts from; null when none. Shared with clones, not copied.
    const SP<EffectsPackageWithBrushSettings>& GetInitialSettings() const
    {
        return m_initialSettings;
    }
    void SetInitialSettings(const SP<EffectsPackageWithBrushSettings>& settings)
    {
        m_initialSettings = settings;
    }

    // The effect the tool offers first. Name and settings are set, stored and read together:
    // an empty name stores neither. The settings are shared with clones, not copied.
    const std::string& GetDefaultEffectName() const { return m_defaultEffectName; }
    const SP<IEffectSettings>& GetDefaultEffectSettings() const { return m_defaultEffectSettings; }
    void SetDefaultEffect(const std::string& name, const SP<IEffectSettings>& settings);

protected:
    void WriteKeys(const SP<Quessa::ISerializer>& serializer) const override;
    void ReadKeys(const SP<const Quessa::ISerializer>& serializer) override;
    // The initial package first, when there is one; a stored one is read into a new object
    // that starts as a copy of the current package, so the current object is never changed.
    // A name without settings stores neither. Reading a name whose settings are missing, or
    // whose class id is not registered, is a DaxenException.
    void WriteOwnKeys(const SP<Quessa::ISerializer>& serializer) const;
    void ReadOwnKeys(const SP<const Quessa::ISerializer>& serializer);

private:
    SP<EffectsPackageWithBrushSettings> m_initialSettings;
    std::string m_defaultEffectName;
    SP<IEffectSettings> m_defaultEffectSettings;
};

} // namespace Daxen
} // namespace Kelvor

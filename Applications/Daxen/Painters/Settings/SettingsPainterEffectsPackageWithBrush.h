// SettingsPainterEffectsPackageWithBrush: the effects-package layer of the tools that apply a
// brush-masked package inside a selection they paint.
#pragma once

#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackage.h"

#include <string>

namespace Kelvor {
namespace Daxen {

// The package the tool starts from (an EffectsPackageWithBrushSettings, stored first under
// "keyPainterPackageBrushInitialSettings") joins this layer with that record.
class SettingsPainterEffectsPackageWithBrush : public virtual SettingsPainterEffectsPackage {
public:
    SettingsPainterEffectsPackageWithBrush();
    SettingsPainterEffectsPackageWithBrush(const SettingsPainterEffectsPackageWithBrush&) = default;
    SettingsPainterEffectsPackageWithBrush&
    operator=(const SettingsPainterEffectsPackageWithBrush&) = default;

    // The effect the tool offers first. Name and settings are set, stored and read together:
    // an empty name stores neither. The settings are shared with clones, not copied.
    const std::string& GetDefaultEffectName() const { return m_defaultEffectName; }
    const SP<IEffectSettings>& GetDefaultEffectSettings() const { return m_defaultEffectSettings; }
    void SetDefaultEffect(const std::string& name, const SP<IEffectSettings>& settings);

protected:
    void WriteKeys(const SP<Quessa::ISerializer>& serializer) const override;
    void ReadKeys(const SP<const Quessa::ISerializer>& serializer) override;
    // A name without settings stores neither. Reading a name whose settings are missing, or
    // whose class id is not registered, is a DaxenException.
    void WriteOwnKeys(const SP<Quessa::ISerializer>& serializer) const;
    void ReadOwnKeys(const SP<const Quessa::ISerializer>& serializer);

private:
    std::string m_defaultEffectName;
    SP<IEffectSettings> m_defaultEffectSettings;
};

} // namespace Daxen
} // namespace Kelvor

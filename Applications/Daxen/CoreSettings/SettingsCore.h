// SettingsCore: the editing state of one history step (resolution, effect list, frame file,
// optional background and custom frame); a value type whose copies share no object.
#pragma once

#include "Applications/Daxen/CoreSettings/BackgroundSettings.h"
#include "Applications/Daxen/CoreSettings/CustomFrameSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/GeneralFrameSettings.h"
#include "Applications/Daxen/CoreSettings/PassThroughSettings.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Platform/Quessa/Serializer.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT SettingsCore : public virtual Quessa::ISerializable {
public:
    SettingsCore();
    // Deep: the effects, background and custom frame are clones.
    SettingsCore(const SettingsCore& other);
    // As the copy; a missing optional member of other becomes null here. A failure while
    // cloning leaves this state as it was.
    SettingsCore& operator=(const SettingsCore& other);
    // The list holds one clone of effect. A null effect is a DaxenException.
    explicit SettingsCore(const SP<const IEffectSettings>& effect);
    // The list holds effect itself, shared with the caller. A null effect is a DaxenException.
    explicit SettingsCore(const SP<IEffectSettings>& effect);
    ~SettingsCore() override;

    // The resolution, effects and frame always; background and custom frame when set.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // A present background or custom-frame key replaces that member with a fresh record read
    // from it; an absent one keeps the member. A failure leaves the state as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    PassThroughSettings passThrough;
    EffectsSettings effects;
    GeneralFrameSettings generalFrame;
    SP<BackgroundSettings> background;
    SP<CustomFrameSettings> customFrame;
};

} // namespace Daxen
} // namespace Kelvor

// ICacheInfo, what an effect painter keeps between paint steps, and CacheEffectsPackageWithBrush,
// its one implementation: the package settings last applied and the frames built from them.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectMaskBlender.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"

namespace Kelvor {
namespace Daxen {

// Held by std::shared_ptr in the engine's painter cache slot.
class ICacheInfo {
public:
    virtual ~ICacheInfo() = default;
    virtual const Proc::Settings& GetCachedSettings() const = 0;
};

// The painters read and write the members directly and drop each frame when what it was built
// from changes.
class CacheEffectsPackageWithBrush : public ICacheInfo {
public:
    CacheEffectsPackageWithBrush();
    ~CacheEffectsPackageWithBrush() override;

    const Proc::Settings& GetCachedSettings() const override;

    // Result of the background effects.
    SP<Proc::IDataVideo> backgroundFrame;
    // Result of the foreground effects.
    SP<Proc::IDataVideo> foregroundFrame;
    // The blending mask.
    SP<Proc::IDataVideo> alphaFrame;
    // The history's picture the frames were made from; the painter drops them for another.
    SP<Proc::IDataVideo> madeFrom;
    SettingsEffectMaskBlender settings;
};

} // namespace Daxen
} // namespace Kelvor

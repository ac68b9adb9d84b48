// DaxenFrameOut: converts every frame that leaves the engine for display into the host's output
// colour space, by default ARGB with black padding.
#pragma once

#include "Platform/Core/Property.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Proc/Effect.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/Settings.h"

#include <mutex>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// One converter object serves the host's thread and the engine's apply and paint workers, so
// every use of it, settings included, is serialised by one mutex.
class DaxenFrameOut {
public:
    // Creates the colour-space converter from factory; a null factory is a DaxenException, an
    // unknown converter the factory's error.
    explicit DaxenFrameOut(const SP<const Proc::IEffectFactory>& factory);

    DaxenFrameOut(const DaxenFrameOut&) = delete;
    DaxenFrameOut& operator=(const DaxenFrameOut&) = delete;

    // Replaces the conversion settings; settings of another class raise std::bad_cast and keep
    // the ones held.
    void SetSettings(const Proc::Settings& settings);
    // The converted frame, or frame itself when it is already in the output format; a null
    // frame comes back null without touching the converter.
    SP<Proc::IDataVideo> Process(const SP<Proc::IDataVideo>& frame) const;
    // The converter's timing figures, for the engine's own report.
    Core::Property GetStatistic() const;

private:
    SP<Proc::IOneInputEffectVideo> m_effect;
    mutable std::mutex m_mutex;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

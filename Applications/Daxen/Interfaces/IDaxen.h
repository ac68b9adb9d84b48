// IDaxen: the engine object for one open picture as the host holds it, with the record the host
// fills to create it and the merge of editing states that every asynchronous application uses.
//
// The host releases its last reference on its own thread, never from inside a handler the
// engine calls on one of its threads (an application's events, a saved event): that thread
// cannot end the engine it is delivering for. Inside a handler called on the host's own thread
// it may: the engine then ends once the call that delivered the event has returned.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Applications/Daxen/Interfaces/IDaxenEventHandlerRegistrator.h"
#include "Applications/Daxen/Interfaces/IDaxenUndoBase.h"
#include "Platform/Core/Path.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Proc/Settings.h"
#include "Platform/Quessa/Serializer.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Kelvor {
namespace Daxen {

class EffectsSettings;
class IDaxenIO;
class IDaxenTracker;
class IStatisticsEventHandler;
class SettingsCore;

// The registration operations are reached through GetEventHandlerRegistrator, hence the
// non-public primary base.
class DAXEN_EXPORT IDaxen : protected IDaxenEventHandlerRegistrator,
                            public virtual IDaxenDrawer,
                            public virtual IDaxenUndoBase {
public:
    KELVOR_SP_ALIASES(IDaxen);

    // Filled by the host field by field and read only while the engine is built.
    struct Initializer {
        std::string productId;
        std::string versionNumber;
        // The session file is tempDir joined with sessionId and ".json"; an empty sessionId or
        // tempDir means no session file.
        std::string sessionId;
        ioPath filePath;
        ioPath tempDir;
        // A fresh bare file name for a frame file in tempDir at each call.
        std::function<std::string()> frameNameGenerator;
        // Borrowed; may be null.
        IStatisticsEventHandler* statisticsHandler = nullptr;
        // Below 1 keeps the decoded size.
        std::uint32_t loadWidth = 0;
        std::uint32_t loadHeight = 0;
        // A ready frame for the loader; may be null.
        SP<Proc::IDataVideo> frame;
        // 2 marks the first step of a new session as not saved.
        std::uint32_t openMode = 0;
    };

    // The engine's factory; it lives with the engine object.
    static SP<IDaxen> Create(const Initializer& initializer);

    virtual void SetOutputColorSpace(const Proc::Settings& colorSpace) = 0;
    // The engine reports to controller and hears its stop requests; null gives it a controller
    // of its own that never asks to stop.
    virtual void SetProgressController(const SP<Core::IProgressController>& controller) = 0;
    // What the host writes through it is kept with the session.
    virtual SP<Quessa::ISerializer> GetSerializeEngine() const = 0;
    virtual IDaxenEventHandlerRegistrator& GetEventHandlerRegistrator() = 0;
    virtual IDaxenIO& GetIOEngine() = 0;
    virtual const IDaxenIO& GetIOEngine() const = 0;
    virtual IDaxenTracker& GetTrackerEngine() = 0;
    virtual void LocaleChanged(const std::string& locale) = 0;

    // base's state with next's effects, resolution (unless next leaves it unchanged) and
    // background (when next has one), and no custom frame.
    static SettingsCore PrepareFrameInfo(const SettingsCore& base, const SettingsCore& next);
    // A deep copy of base holding clones of effects.
    static SettingsCore PrepareFrameInfo(const SettingsCore& base, const EffectsSettings& effects);

protected:
    ~IDaxen() override = default;
};

} // namespace Daxen
} // namespace Kelvor

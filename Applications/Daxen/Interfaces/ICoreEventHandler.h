// ICoreEventHandler: the host's receiver of the engine's core events, a command that failed
// (ThrowEvent) and a save job that finished (SavedEvent).
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/Blob.h"
#include "Platform/Core/RefCount.h"

#include <boost/exception_ptr.hpp>
#include <map>
#include <string>

namespace Kelvor {
namespace Daxen {

class ISettingsSave;

class DAXEN_EXPORT ICoreEventHandler {
public:
    // A command caught a failure and did not let it reach the host.
    struct ThrowEvent {
        ThrowEvent(const boost::exception_ptr& exception, const std::string& action,
                   const std::map<std::string, std::string>& params);

        // Shares the caught exception, so the host can rethrow it and read its error info.
        boost::exception_ptr exception;
        // Which command failed ("UNDO", "SAVE", an effect or tool name, ...).
        std::string action;
        std::map<std::string, std::string> params;
    };

    // The outcome of one save job. A job's event and all its copies share the blob and the
    // settings; the empty event has neither.
    struct SavedEvent {
        SavedEvent() = default;
        SavedEvent(SP<IBlob> blob, SP<const ISettingsSave> settings, bool lastInQueue);

        // The encoded image or the project archive.
        SP<IBlob> blob;
        // The job's own copy of the save settings, as they were when it was submitted.
        SP<const ISettingsSave> settings;
        // No newer job was waiting when this one finished; always set for synchronous jobs.
        bool lastInQueue = false;
    };

    // The three operations keep this slot order: hosts are built against it.
    virtual void HandleThrowEvent(const ThrowEvent& event) = 0;
    // Held for hosts that implement it; the engine never calls it.
    virtual void HandleReservedEvent() {}
    virtual void HandleSavedEvent(const SavedEvent& event) = 0;

    virtual ~ICoreEventHandler() = default;
};

} // namespace Daxen
} // namespace Kelvor

// IDaxenIO: the engine's file side as the host sees it: the saved state, the opened file with
// its metadata and format, the save settings of the session, saving, the session file and masks.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/ICoreEventHandler.h"
#include "Applications/Daxen/Interfaces/ISavable.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/Path.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"

#include <string>

namespace Kelvor {
namespace Daxen {

class MetadataSettings;
class SettingsSave;

// Reached through IDaxen::GetIOEngine; its reference count is the engine's. The saved-state
// operations of ISavable lead the slot order, then the destructors, then the operations below.
class DAXEN_EXPORT IDaxenIO : public ISavable, public virtual IRefCountable {
protected:
    ~IDaxenIO() override = default;

public:
    KELVOR_SP_ALIASES(IDaxenIO);

    virtual const ioPath& GetOriginalFileName() const = 0;
    virtual const MetadataSettings& GetMetadataSettings() const = 0;
    virtual MetadataSettings& GetMetadataSettings() = 0;
    virtual const SettingsSave& GetSaveSettings() const = 0;
    virtual SettingsSave& SaveSettings() = 0;
    // Saves to the file the request names: 0 written, 2 an I/O failure, 3 any other failure.
    // A request that is not synchronous answers 0 once it is queued: the save worker writes the
    // file, marks the step saved unless the history changed since, and then sends the saved
    // event; its failures are "SAVE" ThrowEvents from that worker.
    virtual int Save(const SettingsSave& settings) = 0;
    // Saves next to the opened file under a name no file uses yet, which path receives.
    virtual int Save(ioPath& path) = 0;
    // Only the encoded data of frame, for a request that may be queued.
    virtual ICoreEventHandler::SavedEvent Save(const SP<const Proc::IDataVideo>& frame,
                                               const SettingsSave& settings) const = 0;
    // Writes the session file, from which an engine with the same session id resumes. The file
    // is replaced whole or not at all: a failed write keeps the previous one and is reported as
    // a "SAVE" ThrowEvent; a state that cannot be stored at all is "FATAL_ERROR". Nothing is
    // written in the fatal state or without a usable temporary directory and session id.
    virtual void SaveSession() = 0;
    virtual void SaveMask(const ioPath& path, SP<Proc::IDataVideo> mask) = 0;
    virtual void LoadMask(const ioPath& path) = 0;
    // Null when the file cannot be read as a mask.
    virtual SP<Proc::IDataVideo> ReadMask(const ioPath& path) = 0;
    virtual ioPath GetTemporaryDirPath() const = 0;
    virtual const std::string& GetSessionID() const = 0;
    // The format of the opened file.
    virtual const SP<Conf::IFormatCodecVideo>& GetFormatCodec() const = 0;
    // True when the format of the save settings cannot be written.
    virtual bool IsFormatReadOnly() const = 0;
    // Announces a finished load to the drawer handlers as a reset to the current step.
    virtual void SetSessionLoaded() = 0;
    // True when the opened picture was resized to the load size the host asked for.
    virtual bool WasResizedOnLoading() const = 0;
    // The largest side the host's own renderer takes: always 8000.
    virtual int GetWin32SizeLimit() const = 0;
};

} // namespace Daxen
} // namespace Kelvor

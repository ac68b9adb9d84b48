// CoreUtil::ProjectArchiveWriter: the project job of the save worker. It writes the session tree
// and the frame files of an undo store into one password-protected zip archive held in memory;
// whoever receives the archive writes it to the project file.
#pragma once

#include "Applications/Daxen/Interfaces/ICoreEventHandler.h"
#include "Applications/Daxen/Interfaces/ISettingsSave.h"
#include "Applications/Daxen/Undo/IDataOutputable.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/Blob.h"
#include "Platform/Quessa/Serializer.h"

#include <string>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

class ProjectArchiveWriter {
public:
    // The archive of one project save: an event with the archive, settings and lastInQueue true.
    // undo must be a store built for this save only (see Write). A null store raises
    // DaxenException.
    static ICoreEventHandler::SavedEvent Save(const SP<const ISettingsSave>& settings,
                                              const std::string& session,
                                              const SP<IDaxenUndo>& undo);

    // The archive bytes. session is the text of the session tree without its history section;
    // the archive's "Session" entry holds that tree with store written under "Undo", and one
    // entry per frame file that store writes through outputs (normally both are the undo
    // store). The entries are protected with the password derived from the tree's "ProductID";
    // frame entries are stored, the session entry is deflated.
    //
    // outputs is left in sync mode with a creator into this call's archive, which takes no
    // entries once the archive is finished, so the store must serve this save only. Fails, writing
    // nothing, when the session text does not parse, when it holds no "ProductID" (an archive only
    // its product opens needs one: DaxenException), when a frame cannot be written (the frame
    // storage's DaxenException, DAXEN_ERROR_FRAME_STORAGE; so is a frame file name that is not
    // a plain file name) and when the zip layer fails.
    static SP<IBlob> Write(const std::string& session, const Quessa::ISerializableBase& store,
                           IDataOutputable& outputs);
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

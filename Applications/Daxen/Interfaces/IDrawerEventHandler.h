// IDrawerEventHandler: how the host and the engine's caches hear that the picture's editing state
// changed: steps, frames, saved state, temporary and foreground frames, tools and shape items.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IToolsId.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Kelvor {
namespace Daxen {

// Not reference-counted: handlers are registered as borrowed pointers and the registrant keeps
// each alive until it has unregistered it.
//
// Threads: each event reaches its handlers on the thread that changed the history, once the
// change is made: the host's thread for the host's commands, an engine thread for the step of
// an application. No lock of the history is held meanwhile, so a handler may read the history
// and run history commands; on an application's thread those pass at once, while the host's
// own commands wait for the application's step. Two threads may deliver at once (an
// application's step, and the host's saved state), so a handler guards its own state.
class DAXEN_EXPORT IDrawerEventHandler {
public:
    // Why the current frame or a shape item changed.
    enum EventFrameReason : std::int32_t {
        REASON_CHANGE = 0,
        REASON_APPLY_STOPPED = 1,
        REASON_APPLY_FAILED = 2,
        REASON_UNDO = 3,
        REASON_REDO = 4,
        REASON_ADD = 5,
        REASON_RESET_TO_INDEX = 6,
        REASON_RESET_ALL = 7,
        REASON_LOCALE_CHANGED = 8,
    };

    // The source location of the code that raised an event; senders without one leave the
    // defaults. file is the sender's fixed name in the tree ("Applications/Daxen/Undo/DaxenUndo"),
    // the same whichever machine or directory built the library. function stays empty for every
    // sender of this library.
    struct DrawerEvent {
        // Written out rather than defaulted: the records below take a default header as a
        // default argument inside this class.
        DrawerEvent() : line(-1) {}
        DrawerEvent(std::string sourceFile, std::int32_t sourceLine)
            : file(std::move(sourceFile)), line(sourceLine)
        {
        }

        std::string file;
        std::string function;
        std::int32_t line;
    };

    struct DrawerEventUndo : DrawerEvent {
        DrawerEventUndo() = default;
        explicit DrawerEventUndo(const DrawerEvent& header) : DrawerEvent(header) {}
    };

    struct DrawerEventFrame : DrawerEvent {
        DrawerEventFrame() = default;
        explicit DrawerEventFrame(EventFrameReason frameReason,
                                  const DrawerEvent& header = DrawerEvent())
            : DrawerEvent(header), reason(frameReason)
        {
        }

        EventFrameReason reason = REASON_CHANGE;
    };

    struct DrawerEventChangeToSave : DrawerEvent {
        DrawerEventChangeToSave() = default;
        explicit DrawerEventChangeToSave(const DrawerEvent& header) : DrawerEvent(header) {}
    };

    struct DrawerEventFrameTemporary : DrawerEvent {
        DrawerEventFrameTemporary() = default;
        explicit DrawerEventFrameTemporary(SP<Proc::IDataVideo> temporaryFrame,
                                           const DrawerEvent& header = DrawerEvent())
            : DrawerEvent(header), frame(std::move(temporaryFrame))
        {
        }

        SP<Proc::IDataVideo> frame;
    };

    struct DrawerEventForeground : DrawerEvent {
        DrawerEventForeground() = default;
        explicit DrawerEventForeground(SP<Proc::IDataVideo> foregroundFrame,
                                       const DrawerEvent& header = DrawerEvent())
            : DrawerEvent(header), frame(std::move(foregroundFrame))
        {
        }

        SP<Proc::IDataVideo> frame;
    };

    struct DrawerEventToolIdChange : DrawerEvent {
        DrawerEventToolIdChange() = default;
        explicit DrawerEventToolIdChange(IToolsId::Value tool,
                                         const DrawerEvent& header = DrawerEvent())
            : DrawerEvent(header), toolId(tool)
        {
        }

        IToolsId::Value toolId = IToolsId::NONE;
    };

    // Copying the event shares the shape item.
    struct DrawerEventShapeItem : DrawerEvent {
        DrawerEventShapeItem() = default;
        DrawerEventShapeItem(ShapeInfo item, EventFrameReason itemReason,
                             const DrawerEvent& header = DrawerEvent())
            : DrawerEvent(header), shape(std::move(item)), reason(itemReason)
        {
        }

        ShapeInfo shape;
        EventFrameReason reason = REASON_CHANGE;
    };

    virtual void HandleUndo(const DrawerEventUndo& event) = 0;
    virtual void HandleFrame(const DrawerEventFrame& event) = 0;
    virtual void HandleChangeToSave(const DrawerEventChangeToSave& event) = 0;
    virtual void HandleFrameTemporary(const DrawerEventFrameTemporary& event) = 0;
    virtual void HandleForeground(const DrawerEventForeground& event) = 0;
    virtual void HandleToolIdChange(const DrawerEventToolIdChange& event) = 0;
    virtual void HandleChangeShapeItem(const DrawerEventShapeItem& event) = 0;

    virtual ~IDrawerEventHandler() = default;
};

} // namespace Daxen
} // namespace Kelvor

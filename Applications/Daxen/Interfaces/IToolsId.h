// IToolsId: the tool of the host application that produced an edit, with its stored name.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT IToolsId {
public:
    // Stored by name, never by number; NONE is all bits set.
    enum Value : std::int32_t {
        NONE = -1,
        ADJUST = 0,
        AUTO_RESTORER = 1,
        EFFECTS = 2,
        ROTATE = 3,
        CROP = 4,
        COPYPASTE = 5,
        RESIZE = 6,
        OBJECT_ERASE = 7,
        BACKGROUND_ERASE = 8,
        TEXT = 9,
        DENOISE = 10,
        NOIR = 11,
        SHAPE_ARROW = 12,
        SHAPE_LINE = 13,
        SHAPE_MARKER = 14,
        SHAPE_FRAME = 15,
        TILTSHIFT_BIGAIM = 16,
        TILTSHIFT_SMALLAIM = 17,
        TILTSHIFT_HORIZONTAL = 18,
        TILTSHIFT_VERTICAL = 19,
        TILTSHIFT_CUSTOM = 20,
        SCIENCE = 21,
        RETOUCH = 22,
        BRUSH = 23,
        BORDER = 24,
        COLLAGE = 25,
        QW_SYSTEM_BACKUP_RESTORE = 26,
        STUB = 27,
    };

    virtual ~IToolsId() = default;

    virtual const IToolsId& GetCurrentTool() const = 0;
    virtual Value GetCurrentToolID() const = 0;
    virtual void SetCurrentTool(const IToolsId& other) = 0;
    virtual void SetCurrentTool(Value value) = 0;
    virtual bool GetPreserveToolIdOnUndo() const = 0;
    virtual void SetPreserveToolIdOnUndo(bool preserve) = 0;

    // The stored name of value; the empty string for a value outside NONE..STUB.
    static const std::string& GetToolName(Value value);
    // The value whose stored name is exactly name (case-sensitive); NONE when no name matches.
    static Value GetToolID(const std::string& name);

protected:
    IToolsId() = default;
    IToolsId(const IToolsId&) = default;
    IToolsId& operator=(const IToolsId&) = default;
};

} // namespace Daxen
} // namespace Kelvor

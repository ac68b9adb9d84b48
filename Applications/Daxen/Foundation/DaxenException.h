// The engine's exception types, their error information and the codes they carry.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/Exception.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {

// Error codes carried in TagDaxenErrorCode. Hosts receive them through ThrowEvent, so the
// numbers are stable; codes without a name here are not raised by the engine.
enum DaxenError : std::int32_t {
    DAXEN_ERROR_MISSING_SECOND_INPUT = 1,
    DAXEN_ERROR_SELECTION_TOO_LARGE = 2,
    // A mask whose size differs from the picture's.
    DAXEN_ERROR_MASK_SIZE = 3,
    DAXEN_ERROR_FRAME_STORAGE = 4,
    DAXEN_ERROR_INPAINT_FAILED = 6,
    DAXEN_ERROR_NEGATIVE_CROP = 7,
    DAXEN_ERROR_EMPTY_CROP = 8,
    DAXEN_ERROR_NOT_ENOUGH_MEMORY = 9,
    DAXEN_ERROR_OPEN = 10,
    DAXEN_ERROR_SAVE_IO = 11,
    DAXEN_ERROR_SAVE_SHORT_WRITE = 12,
    DAXEN_ERROR_FRAME_TOO_SMALL = 18,
};

// How prominently the host should show a failure; 0 is the level the engine sets.
enum MessageLevelID : std::int32_t {
    MESSAGE_LEVEL_DEFAULT = 0,
};

using TagDaxenErrorCode = boost::error_info<struct TagDaxenErrorCode_, DaxenError>;
using TagLevelID = boost::error_info<struct TagLevelID_, MessageLevelID>;
using Kelvor::TagCallStack;
using Kelvor::TagDescription;

class DAXEN_EXPORT DaxenException : public virtual Exception {
public:
    DaxenException() = default;
    explicit DaxenException(const std::string& description) : Exception(description) {}
    DaxenException(DaxenError code, const std::string& description = std::string());
    ~DaxenException() noexcept override;

    // The code, or 0 when none was attached.
    DaxenError GetErrorCode() const;
};

// An input file or folder that cannot be read or written.
class DAXEN_EXPORT IOExceptionGrelvin : public virtual DaxenException {
public:
    using DaxenException::DaxenException;
};

// An input that cannot be opened.
class DAXEN_EXPORT OpenExceptionGrelvin : public virtual DaxenException {
public:
    using DaxenException::DaxenException;
};

// A shape handle asked for a shape kind it does not hold.
class DAXEN_EXPORT DaxenShapeInfoBadCast : public virtual DaxenException {
public:
    using DaxenException::DaxenException;
};

// The code carried by any exception, or 0.
DAXEN_EXPORT DaxenError ErrorCodeOf(const std::exception& error);

} // namespace Daxen
} // namespace Kelvor

// Throws error with the call stack attached and the function, file and line recorded.
#define DAXEN_THROW(error) BOOST_THROW_EXCEPTION(::Kelvor::AddStack(error))

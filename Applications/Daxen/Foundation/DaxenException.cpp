/*
 * Attaches the error code and description to the exception as Boost error information, and finds
 * the code again in whatever std::exception a handler caught.
 */
#include "Applications/Daxen/Foundation/DaxenException.h"

namespace Kelvor {
namespace Daxen {

DaxenException::DaxenException(DaxenError code, const std::string& description)
{
    *this << TagDaxenErrorCode(code);
    // Without text no description tag is attached at all, rather than an empty one.
    if (!description.empty())
        *this << TagDescription(description);
}

DaxenException::~DaxenException() noexcept = default;

DaxenError DaxenException::GetErrorCode() const
{
    return ErrorCodeOf(*this);
}

DaxenError ErrorCodeOf(const std::exception& error)
{
    // A cross-cast between unrelated bases: an exception without a boost::exception part gives
    // null and so ends at code 0.
    if (const auto* withInfo = dynamic_cast<const boost::exception*>(&error))
        if (const DaxenError* code = boost::get_error_info<TagDaxenErrorCode>(*withInfo))
            return *code;
    return static_cast<DaxenError>(0);
}

} // namespace Daxen
} // namespace Kelvor

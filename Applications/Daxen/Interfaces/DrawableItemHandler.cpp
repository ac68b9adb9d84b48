/*
 * Rejects both frame-info operations by throwing, so a caller never receives an invented size or
 * has one silently dropped.
 */
#include "Applications/Daxen/Interfaces/DrawableItemHandler.h"

#include "Platform/Core/Exception.h"

#include <boost/throw_exception.hpp>

#include <stdexcept>

namespace Kelvor {
namespace Daxen {

void DrawableItemHandler::SetDrawableFrameInfo(const Conf::FrameInfo& /*frameInfo*/)
{
    BOOST_THROW_EXCEPTION(AddStack(std::logic_error("Undefined operation")));
}

Conf::FrameInfo DrawableItemHandler::GetDrawableFrameInfo() const
{
    // No return statement is needed, since the macro never returns; it also records the throwing
    // function, file and line.
    BOOST_THROW_EXCEPTION(AddStack(std::logic_error("Undefined operation")));
}

} // namespace Daxen
} // namespace Kelvor

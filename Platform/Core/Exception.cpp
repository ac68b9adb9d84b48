#include "Platform/Core/Exception.h"

#include <boost/stacktrace.hpp>
#include <sstream>

namespace Kelvor {

const char* Exception::what() const noexcept
{
    if (const std::string* description = boost::get_error_info<TagDescription>(*this))
        return description->c_str();
    return "Kelvor::Exception";
}

std::string Exception::GetDescription() const
{
    const std::string* description = boost::get_error_info<TagDescription>(*this);
    return description ? *description : std::string();
}

std::string GetCallStack()
{
    // Skip this function's own frame so the text starts at the thrower.
    std::ostringstream text;
    text << boost::stacktrace::stacktrace(1, static_cast<std::size_t>(-1));
    return text.str();
}

std::string DescriptionOf(const std::exception& error)
{
    if (const auto* withInfo = dynamic_cast<const boost::exception*>(&error))
        if (const std::string* description = boost::get_error_info<TagDescription>(*withInfo))
            return *description;
    return error.what();
}

} // namespace Kelvor

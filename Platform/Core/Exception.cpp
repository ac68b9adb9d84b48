/*
 * Reads the description attached to an error and turns captured stack addresses into text. Capture
 * keeps raw addresses only; streaming a CallStack rebuilds a frame from each, and the costly name
 * lookup happens there. ToString and GetCallStack both end in that operator.
 */
#include "Platform/Core/Exception.h"

#include <boost/stacktrace.hpp>
#include <sstream>

namespace Kelvor {

// The pointer leads into the attached description, so it must not be used once the exception is
// gone or its description replaced.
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

CallStack CallStack::Capture(std::size_t skip)
{
    // One more than asked: this function's own frame.
    const boost::stacktrace::stacktrace frames(skip + 1, static_cast<std::size_t>(-1));
    CallStack stack;
    stack.m_frames.reserve(frames.size());
    for (const boost::stacktrace::frame& frame : frames)
        stack.m_frames.push_back(frame.address());
    return stack;
}

std::string CallStack::ToString() const
{
    std::ostringstream text;
    text << *this;
    return text.str();
}

std::ostream& operator<<(std::ostream& out, const CallStack& stack)
{
    for (std::size_t number = 0; number < stack.m_frames.size(); ++number) {
        const boost::stacktrace::frame frame(
            static_cast<boost::stacktrace::frame::native_frame_ptr_t>(stack.m_frames[number]));
        // Numbers below ten are padded to two columns: frame 7 starts with " 7# ", frame 12 with
        // "12# ".
        out << (number < 10 ? " " : "") << number << "# " << frame << '\n';
    }
    return out;
}

std::string GetCallStack()
{
    // Skip this function's own frame so the text starts at the thrower.
    return CallStack::Capture(1).ToString();
}

std::string DescriptionOf(const std::exception& error)
{
    // The two exception bases are unrelated types, so only a dynamic cast on the whole object can
    // get from one to the other.
    if (const auto* withInfo = dynamic_cast<const boost::exception*>(&error))
        if (const std::string* description = boost::get_error_info<TagDescription>(*withInfo))
            return *description;
    return error.what();
}

} // namespace Kelvor

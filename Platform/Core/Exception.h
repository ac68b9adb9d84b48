// The base exception of the platform layer, its error information and the call-stack helper.
#pragma once

#include <boost/exception/all.hpp>
#include <boost/throw_exception.hpp>
#include <exception>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace Kelvor {

// The return addresses of a thread's stack, taken when an exception is thrown. Taking them is
// cheap; naming the functions is not, so that waits until the stack is printed.
class CallStack {
public:
    // The stack of the calling thread without its skip innermost frames (this function's own
    // frame is never included).
    static CallStack Capture(std::size_t skip = 0);

    bool Empty() const { return m_frames.empty(); }
    // One frame a line, innermost first, with the function's name where it can be found.
    std::string ToString() const;

private:
    friend std::ostream& operator<<(std::ostream& out, const CallStack& stack);

    std::vector<const void*> m_frames;
};

std::ostream& operator<<(std::ostream& out, const CallStack& stack);

using TagDescription = boost::error_info<struct TagDescription_, std::string>;
using TagCallStack = boost::error_info<struct TagCallStack_, CallStack>;

// Derives from std::exception and boost::exception; the data travels as boost error information.
class Exception : public virtual std::exception, public virtual boost::exception {
public:
    Exception() = default;
    explicit Exception(const std::string& description) { *this << TagDescription(description); }
    const char* what() const noexcept override;

    // The description, or an empty string when none was attached.
    std::string GetDescription() const;
};

// The call stack of the calling thread as text, one frame a line.
std::string GetCallStack();

// The description attached to any exception carrying boost error information, else what().
std::string DescriptionOf(const std::exception& error);

namespace Detail {
template <class T>
using IsStdMessageError =
    std::integral_constant<bool, std::is_base_of<std::logic_error, T>::value ||
                                     std::is_base_of<std::runtime_error, T>::value>;
} // namespace Detail

// Attaches the call stack before a throw. An Exception gets it as TagCallStack; a standard
// logic or runtime error comes back as a new error of the same type whose message ends with it.
template <class T>
typename std::enable_if<std::is_base_of<Exception, T>::value, const T&>::type
AddStack(const T& error)
{
    error << TagCallStack(CallStack::Capture(1));
    return error;
}

template <class T>
typename std::enable_if<
    !std::is_base_of<Exception, T>::value && Detail::IsStdMessageError<T>::value, T>::type
AddStack(const T& error)
{
    return T(std::string(error.what()) + "\n" + GetCallStack());
}

} // namespace Kelvor

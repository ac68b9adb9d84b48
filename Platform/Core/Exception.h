// The base exception of the platform layer, its error information and the call-stack helper.
#pragma once

#include <boost/exception/all.hpp>
#include <boost/throw_exception.hpp>
#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Kelvor {

using TagDescription = boost::error_info<struct TagDescription_, std::string>;
using TagCallStack = boost::error_info<struct TagCallStack_, std::string>;

// Derives from std::exception and boost::exception; the data travels as boost error information.
class Exception : public virtual std::exception, public virtual boost::exception {
public:
    Exception() = default;
    explicit Exception(const std::string& description) { *this << TagDescription(description); }
    const char* what() const noexcept override;

    // The description, or an empty string when none was attached.
    std::string GetDescription() const;
};

// The call stack of the calling thread, one frame a line.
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
    error << TagCallStack(GetCallStack());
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

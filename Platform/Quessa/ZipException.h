// Errors of the project archive's zip layer.
#pragma once

#include "Platform/Core/Exception.h"

namespace Kelvor {
namespace Quessa {

// An archive that cannot be built, opened or read, or an entry that breaks the layer's rules.
class ZipException : public virtual Exception {
public:
    using Exception::Exception;
};

// The password does not open the archive's entries. Its text never holds the password.
class ZipWrongPasswordException : public virtual ZipException {
public:
    using ZipException::ZipException;
};

} // namespace Quessa
} // namespace Kelvor

// The check a command makes before it stores a record the host built: the record must come back
// from the session file's text form.
#pragma once

#include "Platform/Quessa/Serializer.h"

#include <string>

namespace Kelvor {
namespace Daxen {

// Writes record as the session file holds it (a child object, turned into text and back) and
// reads it into fresh, a default record of the same class. Whatever that reader refuses is
// thrown as a DaxenException that names what and quotes the reader's reason, so that a record
// no session could resume is never stored.
void RequireReadBack(const Quessa::ISerializableBase& record, Quessa::ISerializableBase& fresh,
                     const std::string& what);

} // namespace Daxen
} // namespace Kelvor

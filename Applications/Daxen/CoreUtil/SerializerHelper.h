// Helpers that write records into a serializer node and read them back; a class of static
// functions only.
#pragma once

#include "Platform/Core/RefCount.h"
#include "Platform/Proc/Settings.h"
#include "Platform/Quessa/Serializer.h"

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

class SerializerHelper {
public:
    SerializerHelper() = delete;

    // Writes every property that the metaclass of settings' class id registers, one key each
    // (its alternative name), in the order of GetProperties: doubles as doubles, texts as
    // texts, bools as flags and every other hint as a 64-bit integer. A class without a
    // metaclass is a DaxenException; errors of the accessors pass through.
    static void SerializeSettingsReflection(const SP<Quessa::ISerializer>& serializer,
                                            const Proc::Settings& settings);

    // Reads the same keys back, each with the property's current value as its default, and
    // sets each property whose key is present; a property whose key is absent keeps its value
    // and its setter is not called. Bools are set as 1 or 0 through the integer channel, never
    // from text. Properties set before an error keep their values.
    static void DeserializeSettingsReflection(const SP<const Quessa::ISerializer>& serializer,
                                              Proc::Settings& settings);
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

/*
 * Runs a record through the same steps as a store and resume, from property to text and back to
 * property, and turns any standard exception on the way into a DaxenException.
 */
#include "Applications/Daxen/CoreSettings/StoredRecord.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Quessa/SerializerProperty.h"

namespace Kelvor {
namespace Daxen {

void RequireReadBack(const Quessa::ISerializableBase& record, Quessa::ISerializableBase& fresh,
                     const std::string& what)
{
    // Writer and reader must use the same key, or the child object would not be found.
    static const std::string KEY = "Record";
    try {
        Core::Property written;
        Quessa::SerializerProperty::Create(written)->WriteObject(KEY, record);
        const Core::Property read =
            Core::PropertySerializer::FromText(Core::PropertySerializer::ToText(written, false));
        // Passing means only that nothing threw; the two records are not compared.
        Quessa::SerializerProperty::Create(read)->ReadObject(KEY, fresh);
    } catch (const std::exception& error) {
        DAXEN_THROW(DaxenException(
            what + " could not be read back, so it is not stored: " + DescriptionOf(error)));
    }
}

} // namespace Daxen
} // namespace Kelvor

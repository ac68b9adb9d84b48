#include "Applications/Daxen/Undo/TUndoImpl.h"

#include "Applications/Daxen/Interfaces/SerializeNames.h"

namespace Kelvor {
namespace Daxen {
namespace TUndoImplKeys {

const std::string INDEX = "Index";
const std::string ITEMS = "Items";
const std::string FRAME_INDEX = "FrameIndex";

const std::string& Info()
{
    // Read at first use, never from a static initialiser: the constant lives in another file.
    return SerializeNames::Common::INFO;
}

Index CheckedIndex(std::int64_t value, const std::string& key)
{
    if (value < 0 || value > std::int64_t(INDEX_NONE))
        DAXEN_THROW(
            DaxenException(DAXEN_ERROR_FRAME_STORAGE,
                           "Stored " + key + " " + std::to_string(value) + " is not an index"));
    return static_cast<Index>(value);
}

} // namespace TUndoImplKeys
} // namespace Daxen
} // namespace Kelvor

/*
 * Writes the brush to a serializer as three integers and reads them back through range-checked
 * helpers. Reading collects the values in locals first, and the brush's own fields serve as the
 * fallbacks for missing keys.
 */
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"

#include "Applications/Daxen/Foundation/StoredValue.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string SMOOTH = "brushSmooth";
const std::string INDEX = "brushIndex";
const std::string SIZE = "brushSize";

} // namespace

const std::string SettingsBrush::CLASS_ID = "typeBrush";

void SettingsBrush::Serialize(SP<Quessa::ISerializer> serializer) const
{
    serializer->WriteInt(SMOOTH, smooth);
    serializer->WriteInt(INDEX, index);
    serializer->WriteInt(SIZE, size);
}

void SettingsBrush::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    const auto readSmooth = ReadStoredInt(*serializer, SMOOTH, smooth);
    const auto readIndex = ReadStoredInt(*serializer, INDEX, index);
    // The explicit range accepts 0 to 8192, so 8193 throws here, before the assignments below have
    // touched a field.
    const auto readSize = ReadStoredInt<std::uint32_t>(*serializer, SIZE, size, 0, MAX_STORED_SIZE);
    smooth = readSmooth;
    index = readIndex;
    size = readSize;
}

bool SettingsBrush::operator==(const SettingsBrush& other) const
{
    return index == other.index && size == other.size && smooth == other.smooth;
}

} // namespace Daxen
} // namespace Kelvor

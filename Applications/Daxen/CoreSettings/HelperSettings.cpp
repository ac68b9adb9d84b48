/*
 * Stores the persisted part of the helper record and reads it back in two phases. The first phase
 * reads each value into a local and checks it, and the second assigns the locals to the fields. A
 * throw can come only from the first phase, which is what keeps a refused record from being half
 * applied.
 */
#include "Applications/Daxen/CoreSettings/HelperSettings.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"

namespace Kelvor {
namespace Daxen {

namespace {

// The first key begins with "key", the others with "tag": stored sessions use these exactly.
const std::string UNDO_SET = "keyEffectSettingsHelperUndoSet";
const std::string FRAME_INDEX = "tagEffectSettingsHelperFrameIndex";
const std::string APPLY_MODE = "tagEffectSettingsHelperApplyMode";
const std::string MAX_WIDTH = "tagEffectSettingsHelperMaxWidth";
const std::string MAX_HEIGHT = "tagEffectSettingsHelperMaxHeight";

// Tells an absent key from a stored 0. An absent key returns current untouched, even when that is
// 0, while a stored 0 becomes NO_LIMIT.
std::uint32_t ReadLimit(const Quessa::ISerializer& serializer, const std::string& key,
                        std::uint32_t current)
{
    if (!serializer.HasKey(key))
        return current;
    const std::uint32_t limit = ReadStoredInt(serializer, key, current);
    return limit == 0 ? HelperSettings::NO_LIMIT : limit;
}

} // namespace

HelperSettings::HelperSettings() = default;

void HelperSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    serializer->WriteBool(UNDO_SET, undoSet);
    serializer->WriteInt(FRAME_INDEX, frameIndex);
    serializer->WriteInt(APPLY_MODE, applyMode);
    serializer->WriteInt(MAX_WIDTH, maxWidth);
    serializer->WriteInt(MAX_HEIGHT, maxHeight);
}

void HelperSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    const bool readUndoSet = serializer->ReadBool(UNDO_SET, undoSet);
    const std::uint32_t readFrameIndex = ReadStoredInt(*serializer, FRAME_INDEX, frameIndex);
    // Read as a plain integer, so the bits are checked before the value becomes an ApplySettings.
    const std::int32_t readApplyMode =
        ReadStoredInt<std::int32_t>(*serializer, APPLY_MODE, applyMode);
    // The complement of 0x3F covers all higher bits including the sign: 0x21 passes, while 0x40
    // and -1 are refused.
    if ((readApplyMode & ~APPLY_ALL_BITS) != 0)
        DAXEN_THROW(DaxenException("stored value " + std::to_string(readApplyMode) + " of '" +
                                   APPLY_MODE + "' holds unknown apply bits"));
    const std::uint32_t readMaxWidth = ReadLimit(*serializer, MAX_WIDTH, maxWidth);
    const std::uint32_t readMaxHeight = ReadLimit(*serializer, MAX_HEIGHT, maxHeight);
    undoSet = readUndoSet;
    frameIndex = readFrameIndex;
    applyMode = static_cast<ApplySettings>(readApplyMode);
    maxWidth = readMaxWidth;
    maxHeight = readMaxHeight;
}

} // namespace Daxen
} // namespace Kelvor

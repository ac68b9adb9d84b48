/*
 * Stores a mask record as nested nodes: the bounds lie in the outer node, and an inner child holds
 * the optional painter settings and the blender. Each level reads into temporaries and takes them
 * over at its end, so a failure in the inner level also leaves the outer record unchanged.
 */
#include "Applications/Daxen/CoreSettings/MaskInfo.h"

#include "Applications/Daxen/Foundation/StoredValue.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string SAVE_PROPERTY_INFO_LEFT = "Left";
const std::string SAVE_PROPERTY_INFO_RIGHT = "Right";
const std::string SAVE_PROPERTY_INFO_TOP = "Top";
const std::string SAVE_PROPERTY_INFO_BOTTOM = "Bottom";
const std::string SAVE_PROPERTY_INFO_EX = "InfoEx";
const std::string SAVE_PROPERTY_PAINTER = "Painter";
const std::string SAVE_PROPERTY_BLENDER = "Blender";

} // namespace

MaskInfo::MaskInfoEx::MaskInfoEx(const Blender::IBlender::Initializer& blenderInitializer)
    : blender(blenderInitializer)
{
}

// The painter is taken by value and moved into the field, so the caller's pointer is shared and
// the object behind it is not cloned.
MaskInfo::MaskInfoEx::MaskInfoEx(SP<const ISettingsPainter> painter,
                                 const Blender::IBlender::Initializer& blenderInitializer)
    : painterSettings(std::move(painter)), blender(blenderInitializer)
{
}

void MaskInfo::MaskInfoEx::Serialize(SP<Quessa::ISerializer> serializer) const
{
    // Null painter settings write no child at all, so reading such a node into a record that holds
    // a painter does not clear it.
    if (painterSettings)
        serializer->WriteObject(SAVE_PROPERTY_PAINTER, *painterSettings);
    serializer->WriteObject(SAVE_PROPERTY_BLENDER, blender);
}

void MaskInfo::MaskInfoEx::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Starts as the held pointer, which stays in effect if the node has no painter child.
    SP<const ISettingsPainter> readPainter = painterSettings;
    if (const SP<const Quessa::ISerializer> painterNode =
            serializer->GetChild(SAVE_PROPERTY_PAINTER)) {
        // The class id recorded with the node picks the class; an unknown one is refused.
        const SP<ISettingsPainter> created =
            ISettingsPainter::CreateMaskPainterSettings(painterNode->GetClassName());
        // The new object is filled while it is still reachable through a non-const pointer;
        // afterwards it is held as const. Reading into the held object instead would change every
        // copy that shares it.
        created->Deserialize(painterNode);
        readPainter = created;
    }
    Blender::IBlender::Initializer readBlender = blender;
    serializer->ReadObject(SAVE_PROPERTY_BLENDER, readBlender);
    painterSettings = readPainter;
    blender = readBlender;
}

MaskInfo::MaskInfo() : infoEx(Blender::IBlender::Initializer::Palette()) {}

void MaskInfo::Serialize(SP<Quessa::ISerializer> serializer) const
{
    serializer->WriteInt(SAVE_PROPERTY_INFO_LEFT, left);
    serializer->WriteInt(SAVE_PROPERTY_INFO_RIGHT, right);
    serializer->WriteInt(SAVE_PROPERTY_INFO_TOP, top);
    serializer->WriteInt(SAVE_PROPERTY_INFO_BOTTOM, bottom);
    serializer->WriteObject(SAVE_PROPERTY_INFO_EX, infoEx);
}

void MaskInfo::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // The copy shares its painter settings with this record, but the inner read replaces that
    // pointer and does not write through it.
    MaskInfo read = *this;
    read.left = ReadStoredInt(*serializer, SAVE_PROPERTY_INFO_LEFT, left);
    read.right = ReadStoredInt(*serializer, SAVE_PROPERTY_INFO_RIGHT, right);
    read.top = ReadStoredInt(*serializer, SAVE_PROPERTY_INFO_TOP, top);
    read.bottom = ReadStoredInt(*serializer, SAVE_PROPERTY_INFO_BOTTOM, bottom);
    serializer->ReadObject(SAVE_PROPERTY_INFO_EX, read.infoEx);
    *this = read;
}

} // namespace Daxen
} // namespace Kelvor

/*
 * Reads, writes and compares the bookkeeping values of one shape item. Serialize leaves out most
 * values that equal the defaults, while Deserialize takes a missing key to mean the item's current
 * value. Stored data therefore gives back the item that wrote it only when read into one that
 * still holds the defaults.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/InfoTypeBase.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/StoredValue.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"

namespace Kelvor {
namespace Daxen {

namespace Keys = SerializeNames::InfoTypeBase;

InfoTypeBase::InfoTypeBase(IToolsId::Value tool) : m_tool(tool) {}

void InfoTypeBase::Serialize(SP<Quessa::ISerializer> serializer) const
{
    if (m_index != -1)
        serializer->WriteInt(Keys::INDEX, m_index);
    if (!m_visible)
        serializer->WriteBool(Keys::VISIBLE, false);
    if (m_saved)
        serializer->WriteBool(Keys::SAVED, true);
    if (m_tool != IToolsId::NONE)
        serializer->WriteString(Keys::INFO_TYPE_BASE_TOOL_NAME, IToolsId::GetToolName(m_tool));
    if (!IsNearZero(m_zValue))
        serializer->WriteDouble(Keys::ZVALUE, m_zValue);
    if (m_changeType != 0)
        serializer->WriteInt(Keys::CHANGE_TYPE, m_changeType);
    // Written even when empty, so reading it replaces an id the target already has.
    serializer->WriteString(Keys::PRESET_ID, m_presetId);
}

void InfoTypeBase::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Reads go into a copy, so one that throws leaves this item untouched.
    InfoTypeBase read(*this);
    read.m_index = ReadStoredInt(*serializer, Keys::INDEX, m_index);
    read.m_visible = serializer->ReadBool(Keys::VISIBLE, m_visible);
    read.m_saved = serializer->ReadBool(Keys::SAVED, m_saved);
    // The tool is stored by name, so the current one is turned into a name to serve as the
    // default.
    read.m_tool = IToolsId::GetToolID(
        serializer->ReadString(Keys::INFO_TYPE_BASE_TOOL_NAME, IToolsId::GetToolName(m_tool)));
    read.m_presetId = serializer->ReadString(Keys::PRESET_ID, m_presetId);
    read.m_zValue = ReadStoredDouble(*serializer, Keys::ZVALUE, m_zValue);
    read.m_changeType = ReadStoredInt(*serializer, Keys::CHANGE_TYPE, m_changeType);
    *this = std::move(read);
}

void InfoTypeBase::Reset()
{
    m_index = -1;
    m_visible = true;
    m_saved = false;
    m_zValue = 0.0;
    m_tool = IToolsId::NONE;
    m_presetId.clear();
}

void InfoTypeBase::SetSaved(bool saved)
{
    m_saved = saved;
}

// Because z is compared with a tolerance, equality is not transitive: 0 and 0.000016 differ, yet
// both equal 0.000008.
bool InfoTypeBase::operator==(const InfoTypeBase& other) const
{
    return m_visible == other.m_visible && m_presetId == other.m_presetId &&
           IsWithinTolerance(m_zValue, other.m_zValue);
}

} // namespace Daxen
} // namespace Kelvor

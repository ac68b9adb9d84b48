/*
 * Maps tool ids to names and back through one constant table, and keeps a record's current tool
 * together with its preserve-on-undo flag. The stored form holds the name rather than the number,
 * so renaming a tool would make nodes stored earlier read as NONE. The same table supplies the
 * flag a tool starts with, which each record may then override.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/ToolsId.h"

#include "Applications/Daxen/Interfaces/SerializeNames.h"

#include <iterator>

namespace Kelvor {
namespace Daxen {

namespace {

namespace Names = SerializeNames::ToolsName;

struct ToolRow {
    IToolsId::Value value;
    // The address only: the name constants are built by another source file, so the table is
    // constant data that never reads them while the library loads.
    const std::string* name;
    // The default for the tool; the flag in force is kept by each ToolsId.
    bool preservedOnUndo;
};

// One row per value, in value order, so a value finds its row at value + 1.
constexpr ToolRow g_toolName[] = {
    {IToolsId::NONE, &Names::NONE, true},
    {IToolsId::ADJUST, &Names::ADJUST, true},
    {IToolsId::AUTO_RESTORER, &Names::AUTO_RESTORER, true},
    {IToolsId::EFFECTS, &Names::EFFECTS, true},
    {IToolsId::ROTATE, &Names::ROTATE, true},
    {IToolsId::CROP, &Names::CROP, true},
    {IToolsId::COPYPASTE, &Names::COPYPASTE, true},
    {IToolsId::RESIZE, &Names::RESIZE, true},
    {IToolsId::OBJECT_ERASE, &Names::OBJECT_ERASE, true},
    {IToolsId::BACKGROUND_ERASE, &Names::BACKGROUND_ERASE, true},
    {IToolsId::TEXT, &Names::TEXT, true},
    {IToolsId::DENOISE, &Names::DENOISE, true},
    {IToolsId::NOIR, &Names::NOIR, true},
    {IToolsId::SHAPE_ARROW, &Names::SHAPE_ARROW, true},
    {IToolsId::SHAPE_LINE, &Names::SHAPE_LINE, true},
    {IToolsId::SHAPE_MARKER, &Names::SHAPE_MARKER, true},
    {IToolsId::SHAPE_FRAME, &Names::SHAPE_FRAME, true},
    {IToolsId::TILTSHIFT_BIGAIM, &Names::TILTSHIFT_BIGAIM, false},
    {IToolsId::TILTSHIFT_SMALLAIM, &Names::TILTSHIFT_SMALLAIM, false},
    {IToolsId::TILTSHIFT_HORIZONTAL, &Names::TILTSHIFT_HORIZONTAL, false},
    {IToolsId::TILTSHIFT_VERTICAL, &Names::TILTSHIFT_VERTICAL, false},
    {IToolsId::TILTSHIFT_CUSTOM, &Names::TILTSHIFT_CUSTOM, false},
    {IToolsId::SCIENCE, &Names::SCIENCE, true},
    {IToolsId::RETOUCH, &Names::RETOUCH, true},
    {IToolsId::BRUSH, &Names::BRUSH, true},
    {IToolsId::BORDER, &Names::BORDER, true},
    {IToolsId::COLLAGE, &Names::COLLAGE, true},
    {IToolsId::QW_SYSTEM_BACKUP_RESTORE, &Names::QW_SYSTEM_BACKUP_RESTORE, true},
    {IToolsId::STUB, &Names::STUB, true},
};

// Runs at compile time and stops the build when a row is missing in the middle or out of order,
// since RowOf finds rows by position alone. It looks only at rows that exist, so a value added
// after the last one needs its row added by hand.
constexpr bool RowsFollowTheValues()
{
    for (std::size_t i = 0; i < std::size(g_toolName); ++i)
        if (g_toolName[i].value != static_cast<int>(i) - 1)
            return false;
    return true;
}
static_assert(RowsFollowTheValues(), "the row of a value is at value + 1");

const ToolRow* RowOf(IToolsId::Value value)
{
    // NONE is -1 and lands on row 0, ADJUST is 0 and lands on row 1. Widening before the addition
    // keeps the largest int from overflowing.
    const long long index = static_cast<long long>(value) + 1;
    if (index < 0 || index >= static_cast<long long>(std::size(g_toolName)))
        return nullptr;
    return &g_toolName[index];
}

} // namespace

const std::string& IToolsId::GetToolName(Value value)
{
    // Static because the function returns a reference, which must stay valid after the call. A
    // value without a row gets this empty name, and GetToolID turns it into NONE when it is read
    // back.
    static const std::string noName;
    const ToolRow* row = RowOf(value);
    return row ? *row->name : noName;
}

IToolsId::Value IToolsId::GetToolID(const std::string& name)
{
    if (name.empty())
        return NONE;
    // The match is exact, letter case included, and the first row that fits wins.
    for (const ToolRow& row : g_toolName)
        if (*row.name == name)
            return row.value;
    return NONE;
}

ToolsId::ToolsId(IToolsId::Value value)
    : m_toolId(value), m_preserveToolIdOnUndo(DefaultPreserveToolIdOnUndo(value))
{
}

void ToolsId::SetCurrentTool(const IToolsId& other)
{
    m_toolId = other.GetCurrentToolID();
    m_preserveToolIdOnUndo = other.GetPreserveToolIdOnUndo();
}

void ToolsId::SetCurrentTool(IToolsId::Value value)
{
    // The temporary carries the default flag for value, and passing it as an IToolsId selects the
    // other overload, so this does not call itself.
    SetCurrentTool(ToolsId(value));
}

bool ToolsId::DefaultPreserveToolIdOnUndo(IToolsId::Value value)
{
    const ToolRow* row = RowOf(value);
    // A value without a row counts as preserved, so a caller need not check the range first.
    return row ? row->preservedOnUndo : true;
}

void ToolsId::Serialize(SP<Quessa::ISerializer> serializer) const
{
    serializer->WriteString(SerializeNames::ToolsId::TOOL_NAME, GetToolName(m_toolId));
    if (!m_preserveToolIdOnUndo)
        serializer->WriteBool(SerializeNames::ToolsId::PRESERVE_TOOL_ID, false);
}

void ToolsId::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // An absent name arrives here as an empty string, which GetToolID maps to NONE; the current
    // tool is not kept.
    const IToolsId::Value toolId =
        GetToolID(serializer->ReadString(SerializeNames::ToolsId::TOOL_NAME, std::string()));
    const bool preserve =
        serializer->ReadBool(SerializeNames::ToolsId::PRESERVE_TOOL_ID, m_preserveToolIdOnUndo);
    // Both reads are finished before either member changes, so an exception cannot leave a new
    // tool with the old flag.
    m_toolId = toolId;
    m_preserveToolIdOnUndo = preserve;
}

} // namespace Daxen
} // namespace Kelvor

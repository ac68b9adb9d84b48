/*
 * Stores, restores and copies the values that the painting tools' settings share. Serialize and
 * Deserialize run the virtual WriteKeys and ReadKeys, so one call covers the class chain of the
 * actual object. Reading goes through a second object: Clone makes it, ReadKeys fills it, and
 * AssignFrom copies it back once nothing has thrown.
 */
#include "Applications/Daxen/Painters/Settings/SettingsPainter.h"

namespace Kelvor {
namespace Daxen {

namespace {

const std::string DRAWING_TOOL = "keySettingsPainterDrawingTool";
const std::string CORE_MODE = "keySettingsCoreMode";

} // namespace

const std::string SettingsPainter::CLASS_ID = "typePaintEmpty";

SettingsPainter::SettingsPainter() : ToolsId(IToolsId::NONE), m_statisticSettings(std::string(), {})
{
}

SettingsPainter::~SettingsPainter() = default;

SP<ISettingsPainter> SettingsPainter::Clone() const
{
    return MakeSP<SettingsPainter>(*this);
}

const std::string& SettingsPainter::GetClassId() const
{
    return CLASS_ID;
}

void SettingsPainter::SetStatisticSettings(const StatisticSettings& settings)
{
    m_statisticSettings = settings;
}

const Blender::IBlenderSettingsSetter* SettingsPainter::GetBlenderSettingsSetter() const
{
    return nullptr;
}

Blender::IBlenderSettingsSetter* SettingsPainter::GetBlenderSettingsSetter()
{
    return nullptr;
}

void SettingsPainter::Serialize(SP<Quessa::ISerializer> serializer) const
{
    WriteKeys(serializer);
}

void SettingsPainter::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // The clone starts with this object's values, so data that no key carries, such as the
    // statistics, comes through the final assignment unchanged.
    const SP<ISettingsPainter> read = Clone();
    // ISettingsPainter is a virtual base, and static_cast cannot convert down from one.
    auto& target = dynamic_cast<SettingsPainter&>(*read);
    target.ReadKeys(serializer);
    AssignFrom(target);
}

void SettingsPainter::WriteKeys(const SP<Quessa::ISerializer>& serializer) const
{
    serializer->WriteString(DRAWING_TOOL, m_drawingToolName);
    serializer->WriteString(CORE_MODE, m_coreMode);
    ToolsId::Serialize(serializer);
}

void SettingsPainter::ReadKeys(const SP<const Quessa::ISerializer>& serializer)
{
    m_drawingToolName = serializer->ReadString(DRAWING_TOOL, m_drawingToolName);
    m_coreMode = serializer->ReadString(CORE_MODE, std::string());
    ToolsId::Deserialize(serializer);
}

void SettingsPainter::AssignFrom(const SettingsPainter& source)
{
    *this = source;
}

} // namespace Daxen
} // namespace Kelvor

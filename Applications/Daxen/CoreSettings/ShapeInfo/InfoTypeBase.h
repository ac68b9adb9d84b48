// InfoTypeBase: the identity and bookkeeping of a shape item, stored without its defaults.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IToolsId.h"
#include "Platform/Quessa/Serializer.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT InfoTypeBase : public virtual Quessa::ISerializable {
public:
    // The range of z values the shape history gives new items.
    static constexpr double ZValueMin = 100.0;
    static constexpr double ZValueMax = 2147483547.0;

    // Index -1, visible, the given creating tool, no preset, z 0, change type 0, not saved.
    explicit InfoTypeBase(IToolsId::Value tool);
    InfoTypeBase(const InfoTypeBase&) = default;
    InfoTypeBase& operator=(const InfoTypeBase&) = default;
    ~InfoTypeBase() override = default;

    // Writes into the owner's node only what differs from a fresh item, except "PresetID",
    // which is always written.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Every key defaults to the current value; a failed read changes nothing.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // Back to a fresh item's values with tool NONE; the change type is kept.
    virtual void Reset();
    virtual void SetSaved(bool saved);

    // Visibility, preset id and z value (within 1e-5); index, tool, change type and the saved
    // mark take no part.
    bool operator==(const InfoTypeBase& other) const;
    bool operator!=(const InfoTypeBase& other) const { return !(*this == other); }

    std::int32_t GetIndex() const { return m_index; }
    void SetIndex(std::int32_t index) { m_index = index; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // The tool that created the item (the item's ToolsId is the one its history reports).
    IToolsId::Value GetCreatingTool() const { return m_tool; }
    void SetCreatingTool(IToolsId::Value tool) { m_tool = tool; }
    const std::string& GetPresetId() const { return m_presetId; }
    void SetPresetId(const std::string& presetId) { m_presetId = presetId; }
    double GetZValue() const { return m_zValue; }
    void SetZValue(double zValue) { m_zValue = RequireFinite(zValue, "z value"); }
    std::int32_t GetChangeType() const { return m_changeType; }
    void SetChangeType(std::int32_t changeType) { m_changeType = changeType; }
    // The saved mark itself; a shape item's IsSaved() lets its kind decide.
    bool GetSaved() const { return m_saved; }

private:
    std::int32_t m_index = -1;
    bool m_visible = true;
    IToolsId::Value m_tool;
    std::string m_presetId;
    double m_zValue = 0.0;
    std::int32_t m_changeType = 0;
    bool m_saved = false;
};

} // namespace Daxen
} // namespace Kelvor

// ToolsId: the tool id and preserve-on-undo flag that records derive from, with its stored form.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IToolsId.h"
#include "Platform/Quessa/Serializer.h"

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT ToolsId : public virtual IToolsId, public virtual Quessa::ISerializable {
public:
    // The flag starts as DefaultPreserveToolIdOnUndo(value).
    explicit ToolsId(IToolsId::Value value);
    ToolsId(const ToolsId&) = default;
    ToolsId& operator=(const ToolsId&) = default;
    ~ToolsId() override = default;

    const IToolsId& GetCurrentTool() const override { return *this; }
    IToolsId::Value GetCurrentToolID() const override { return m_toolId; }
    // Takes both the tool and the flag of other, even a flag that differs from its default.
    void SetCurrentTool(const IToolsId& other) override;
    // The flag becomes the default of value: a flag set earlier is overwritten.
    void SetCurrentTool(IToolsId::Value value) override;
    bool GetPreserveToolIdOnUndo() const override { return m_preserveToolIdOnUndo; }
    void SetPreserveToolIdOnUndo(bool preserve) override { m_preserveToolIdOnUndo = preserve; }

    // Writes "ToolName" always and "PreserveToolId" = false only when the flag is false, into
    // the node of the record that derives from this one.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // A missing or unknown "ToolName" reads as NONE; a missing "PreserveToolId" keeps the flag
    // (it is not recomputed from the tool read).
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // False for the five tilt-shift tools, true for every other value, out-of-range ones too.
    static bool DefaultPreserveToolIdOnUndo(IToolsId::Value value);

private:
    IToolsId::Value m_toolId;
    bool m_preserveToolIdOnUndo;
};

} // namespace Daxen
} // namespace Kelvor

// EffectsSettingsPackage: the description of an effect list (package, preset, tool, and the
// history steps it is applied to and blended from), with its stored form.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ToolsId.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Quessa/Serializer.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT EffectsSettingsPackage : public virtual ToolsId,
                                            public virtual Quessa::ISerializable {
public:
    // History index that means the current step (packageIndex) or no step (effectIndex).
    static constexpr std::uint32_t NO_INDEX = 0xFFFFFFFF;

    // Tool NONE.
    EffectsSettingsPackage();
    EffectsSettingsPackage(const EffectsSettingsPackage&) = default;
    EffectsSettingsPackage& operator=(const EffectsSettingsPackage&) = default;
    ~EffectsSettingsPackage() override = default;

    // The six package keys, then the ToolsId keys into the same node.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Missing keys keep their values, except the tool, which a node without "ToolName" sets to
    // NONE. An index outside its 32-bit range is a DaxenException that leaves the object as it
    // was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    std::string packageName;
    // Step the list is applied to; NO_INDEX is the current step.
    std::uint32_t packageIndex = NO_INDEX;
    std::string presetName;
    std::string drawingTool;
    // Step whose frame holds the result of the list; NO_INDEX when none.
    std::uint32_t effectIndex = NO_INDEX;
    // Blender alpha used when an earlier step holds an equal list with another amount.
    std::int32_t blendSource = 0;
};

} // namespace Daxen
} // namespace Kelvor

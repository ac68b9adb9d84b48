// ISettingsPainter: the settings of one painting tool, created from its class id (a string that
// begins with typePaint, one of PainterClassIds) and stored by it.
#pragma once

#include "Applications/Daxen/CoreSettings/StatisticSettings.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IToolsId.h"
#include "Applications/Daxen/Interfaces/PainterClassIds.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Quessa/Serializer.h"

#include <string>

namespace Kelvor {
namespace Daxen {

namespace Blender {
class IBlenderSettingsSetter;
}

class DAXEN_EXPORT ISettingsPainter : public virtual IRefCountable,
                                      public virtual Quessa::ISerializableBase,
                                      public virtual IToolsId {
public:
    KELVOR_SP_ALIASES(ISettingsPainter);

    // A new object of the same class with every field copied and a count of its own.
    virtual SP<ISettingsPainter> Clone() const = 0;
    virtual const std::string& GetDrawingToolName() const = 0;
    virtual const StatisticSettings& GetStatisticSettings() const = 0;
    // Null unless the tool gives the blender of its strokes its own settings.
    virtual const Blender::IBlenderSettingsSetter* GetBlenderSettingsSetter() const = 0;
    virtual Blender::IBlenderSettingsSetter* GetBlenderSettingsSetter() = 0;
    virtual void SetDrawingToolName(const std::string& name) = 0;
    virtual void SetStatisticSettings(const StatisticSettings& settings) = 0;

    // A new default object of the registered class classId (exact match), tool id NONE. An
    // unregistered id, "typePaintEmpty" and the empty id included, is a DaxenException whose
    // description quotes the id with its unprintable bytes escaped and its length cut.
    static Ptr CreatePainterSettings(const std::string& classId);
    // The same, and also the base settings "typePaintEmpty", which a mask loaded from a file
    // carries for its tool alone: the classes a stored mask record may name.
    static Ptr CreateMaskPainterSettings(const std::string& classId);

protected:
    ~ISettingsPainter() override = default;
};

} // namespace Daxen
} // namespace Kelvor

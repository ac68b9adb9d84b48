// CustomFrameSettings: the blank canvas that a history step starts from: its pixel format,
// size, fill colour and names. The file name is data here; nothing in this record opens it.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Conf/FrameInfo.h"
#include "Platform/Core/Path.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/Color.h"
#include "Platform/Proc/PixFmt.h"
#include "Platform/Quessa/Serializer.h"

#include <string>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT CustomFrameSettings : public virtual IRefCountable,
                                         public virtual Quessa::ISerializable,
                                         public RefCountImpl {
public:
    KELVOR_SP_ALIASES(CustomFrameSettings);

    // The record that reading starts from: BGR24, zero size, opaque black, no names.
    CustomFrameSettings();
    CustomFrameSettings(PixFmt format, const Conf::FrameInfo& info, const Proc::Color& fill,
                        const std::string& name, const std::string& file);
    // Member by member; a copy starts unowned and an assigned object keeps its count.
    CustomFrameSettings(const CustomFrameSettings&) = default;
    CustomFrameSettings& operator=(const CustomFrameSettings&) = default;
    ~CustomFrameSettings() override = default;

    // Every field, with a count of its own.
    SP<CustomFrameSettings> Clone() const;

    // Format, colour, width, height and names; the pixel aspect is not stored.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // The aspect becomes 1:1. An unknown pixel format or a size outside 0 to 2^31-1 is a
    // DaxenException that leaves the record as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    PixFmt pixFmt;
    Conf::FrameInfo frameInfo;
    Proc::Color color;
    // The history answers whether the current step's custom frame carries a given name.
    std::string settingsName;
    ioPath fileName;
};

} // namespace Daxen
} // namespace Kelvor

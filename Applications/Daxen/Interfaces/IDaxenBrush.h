// IDaxenBrush: the brush that the selection painters stamp into a mask, and the mask values
// (palette indices) that the tools write.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/Color.h"
#include "Platform/Proc/DataVideo.h"

#include <cstdint>
#include <map>

namespace Kelvor {
namespace Daxen {

class SettingsBrush;

class DAXEN_EXPORT IDaxenBrush : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IDaxenBrush);

    // Mask bytes: 0 is not selected, every other value is a palette index.
    static constexpr std::uint8_t INDEX_TRANSPARENT = 88;
    static constexpr std::uint8_t INDEX_SELECT_FOUND = 89;      // found by segmentation
    static constexpr std::uint8_t INDEX_SELECT_FOREGROUND = 90; // the user's object mark
    static constexpr std::uint8_t INDEX_SELECT_BACKGROUND = 91; // the user's background mark
    static constexpr std::uint8_t INDEX_SELECT_REFINE_EDGE = 92;
    static constexpr std::uint8_t INDEX_TEST = 255;
    static constexpr std::uint8_t INDEX_DEFAULT = 90;

    // The stamp: a one-byte frame of the brush's diameter, null for a brush of size 0.
    virtual SP<Proc::IDataVideo>& GetBrush() = 0;
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    // The palette colour of the index's low byte.
    virtual Proc::Color GetColor() const = 0;
    virtual const SettingsBrush& GetSettings() const = 0;

    static const std::map<unsigned char, Proc::Color>& GetPalette();

protected:
    ~IDaxenBrush() override;
};

} // namespace Daxen
} // namespace Kelvor

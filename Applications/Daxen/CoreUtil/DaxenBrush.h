// CoreUtil::DaxenBrush: the engine's brush, a square stamp of palette indices scaled by a soft
// round falloff, made from the brush settings or wrapping a stamp frame given by the host.
#pragma once

#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"

#include <vector>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

class DaxenBrush : public virtual IDaxenBrush, public RefCountImpl {
public:
    // The widest stamp a brush is made for: the falloff holds size x size values, so a larger
    // size would ask for gigabytes.
    static constexpr std::uint32_t MAX_SIZE = SettingsBrush::MAX_STORED_SIZE;

    // A stamp of settings.size pixels a side (none for size 0), filled at the first GetBrush.
    // A size above MAX_SIZE is a DaxenException.
    static SP<IDaxenBrush> Create(const SettingsBrush& settings);
    // Wraps the host's stamp as it is, with the default settings (index INDEX_DEFAULT, size 0).
    static SP<IDaxenBrush> Create(const SP<Proc::IDataVideo>& stamp);

    // Refills the stamp from the falloff and the current index when the index changed.
    SP<Proc::IDataVideo>& GetBrush() override;
    int GetIndex() const override { return m_settings.index; }
    // A different index is applied lazily, at the next GetBrush.
    void SetIndex(int index) override;
    // An index without a palette entry gives the colour of INDEX_DEFAULT.
    Proc::Color GetColor() const override;
    const SettingsBrush& GetSettings() const override { return m_settings; }

protected:
    ~DaxenBrush() override = default;

private:
    KELVOR_MAKE_SP_FRIEND;
    explicit DaxenBrush(const SettingsBrush& settings);
    explicit DaxenBrush(const SP<Proc::IDataVideo>& stamp);

    // The falloff of a disc of the settings' diameter whose rim softens over smooth percent
    // of the radius: 1 inside, 0 outside, a cubic fall across the rim.
    void CreateCircle();

    SettingsBrush m_settings;
    // size x size values in [0, 1], row after row; empty for a brush made from a frame.
    std::vector<float> m_falloff;
    SP<Proc::IDataVideo> m_brush;
    // Whether m_brush holds the falloff scaled by the current index.
    bool m_ready = false;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

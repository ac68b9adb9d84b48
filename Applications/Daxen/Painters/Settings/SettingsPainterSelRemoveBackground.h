// The settings of the background-removal brushes and eraser: a smooth-boundary value on top of
// the common painter settings.
#pragma once

#include "Applications/Daxen/Painters/Settings/SettingsPainter.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {

// Holds the one value the four tools below share, together with the code that stores it.
// SettingsPainter is a virtual base, so a class that joins this layer with another one built
// virtually on SettingsPainter still has a single set of painter settings.
class SettingsPainterSelCommonRemoveBackground : public virtual SettingsPainter {
public:
    SettingsPainterSelCommonRemoveBackground();
    SettingsPainterSelCommonRemoveBackground(const SettingsPainterSelCommonRemoveBackground&) =
        default;
    SettingsPainterSelCommonRemoveBackground&
    operator=(const SettingsPainterSelCommonRemoveBackground&) = default;

    std::int32_t GetSmoothBoundary() const { return m_smoothBoundary; }
    // Takes the value as it is, with no range check: -5 is kept and written as -5.
    void SetSmoothBoundary(std::int32_t smoothBoundary) { m_smoothBoundary = smoothBoundary; }

protected:
    // Unlike the opacity layer, this one has no separate own-keys methods, so calling these also
    // handles the common painter keys.
    void WriteKeys(const SP<Quessa::ISerializer>& serializer) const override;
    void ReadKeys(const SP<const Quessa::ISerializer>& serializer) override;

private:
    // The value a new object starts with, and keeps when a record lacks the key.
    std::int32_t m_smoothBoundary = 0;
};

// Adds only a type and a class id. Its constructor names ToolsId because the most derived class
// initializes virtual bases, and the entry in the common class is then ignored.
class SettingsPainterSelBrushForegroundRemoveBackground
    : public virtual SettingsPainterSelCommonRemoveBackground {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterSelBrushForegroundRemoveBackground)
    SettingsPainterSelBrushForegroundRemoveBackground() : ToolsId(IToolsId::NONE) {}
};

class SettingsPainterSelBrushBackgroundRemoveBackground
    : public virtual SettingsPainterSelCommonRemoveBackground {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterSelBrushBackgroundRemoveBackground)
    SettingsPainterSelBrushBackgroundRemoveBackground() : ToolsId(IToolsId::NONE) {}
};

class SettingsPainterSelBrushRefineRemoveBackground
    : public virtual SettingsPainterSelCommonRemoveBackground {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterSelBrushRefineRemoveBackground)
    SettingsPainterSelBrushRefineRemoveBackground() : ToolsId(IToolsId::NONE) {}
};

// There is no eraser flag in this layer, unlike in SettingsPainterSelSmooth, so only the type and
// class id mark these settings as the eraser's.
class SettingsPainterSelEraserRemoveBackground
    : public virtual SettingsPainterSelCommonRemoveBackground {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterSelEraserRemoveBackground)
    SettingsPainterSelEraserRemoveBackground() : ToolsId(IToolsId::NONE) {}
};

} // namespace Daxen
} // namespace Kelvor

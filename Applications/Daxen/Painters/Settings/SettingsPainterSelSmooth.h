// SettingsPainterSelSmooth: the smooth selection layer (colour, eraser flag and the blender
// settings of its strokes) under the colour brush, the wand and the effects-package tools.
#pragma once

#include "Applications/Daxen/Foundation/Blender/IBlenderSettingsSetter.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelBrushNonIndexed.h"
#include "Platform/Proc/Color.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

namespace Kelvor {
namespace Daxen {

class SettingsPainterSelSmooth : public SettingsPainterSelBrushNonIndexed,
                                 public virtual Blender::IBlenderSettingsSetter {
public:
    SettingsPainterSelSmooth();
    SettingsPainterSelSmooth(const SettingsPainterSelSmooth&) = default;
    SettingsPainterSelSmooth& operator=(const SettingsPainterSelSmooth&) = default;

    const Proc::Color& GetColor() const { return m_color; }
    void SetColor(const Proc::Color& color) { m_color = color; }
    // True: strokes take away from the selection instead of adding to it.
    bool GetIsEraser() const { return m_isEraser; }
    void SetIsEraser(bool isEraser) { m_isEraser = isEraser; }

    const Blender::IBlenderSettingsSetter* GetBlenderSettingsSetter() const override
    {
        return this;
    }
    Blender::IBlenderSettingsSetter* GetBlenderSettingsSetter() override { return this; }
    // Copied by Clone but not stored: a committed mask stores the initializer itself.
    const Blender::IBlender::Initializer& GetBlenderInitializer() const override
    {
        return m_blenderInitializer;
    }
    void SetBlenderInitializer(const Blender::IBlender::Initializer& initializer) override
    {
        m_blenderInitializer = initializer;
    }

protected:
    void WriteKeys(const SP<Quessa::ISerializer>& serializer) const override;
    void ReadKeys(const SP<const Quessa::ISerializer>& serializer) override;
    void WriteOwnKeys(const SP<Quessa::ISerializer>& serializer) const;
    void ReadOwnKeys(const SP<const Quessa::ISerializer>& serializer);

private:
    Proc::Color m_color{0, 0, 0, 255};
    bool m_isEraser = false;
    Blender::IBlender::Initializer m_blenderInitializer;
};

// The colour brush: the smooth selection layer with a class id of its own.
class SettingsPainterColorBrush : public SettingsPainterSelSmooth {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterColorBrush)
    SettingsPainterColorBrush() : ToolsId(IToolsId::NONE) {}
};

// The magic wand. Its own fields steer the flood fill and are not stored: a wand read back
// keeps the values it had.
class SettingsPainterSelWand : public SettingsPainterColorBrush {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterSelWand)
    SettingsPainterSelWand() : ToolsId(IToolsId::NONE) {}

    std::int32_t GetFillMode() const { return m_fillMode; }
    void SetFillMode(std::int32_t fillMode) { m_fillMode = fillMode; }
    std::uint32_t GetHoleSize() const { return m_holeSize; }
    void SetHoleSize(std::uint32_t holeSize) { m_holeSize = holeSize; }
    // Percent.
    std::int32_t GetTolerance() const { return m_tolerance; }
    void SetTolerance(std::int32_t tolerance) { m_tolerance = tolerance; }
    // The optional pass over the filled selection.
    const Proc::SettingsEffectMorphology& GetMorphology() const { return m_morphology; }
    void SetMorphology(const Proc::SettingsEffectMorphology& morphology)
    {
        m_morphology = morphology;
    }

private:
    std::int32_t m_fillMode = 4;
    Proc::SettingsEffectMorphology m_morphology{Proc::SettingsEffectMorphology::Operation(0), 1,
                                                Proc::SettingsEffectMorphology::Kernel(0), 2};
    std::uint32_t m_holeSize = 0;
    std::int32_t m_tolerance = 10;
};

} // namespace Daxen
} // namespace Kelvor

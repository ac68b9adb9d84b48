// The settings of the seven effects-package-with-selection tools: a brush-masked effects
// package applied inside a selection painted with a smooth brush, eraser, lasso, polygon,
// rectangle or magic wand.
#pragma once

#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackageWithBrush.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {

// Joins the package layer with a selection layer (SettingsPainterSelSmooth, or the wand built
// on it) and stores both in one order: the painter keys, the package and default effect keys,
// then the opacity and smooth selection keys. Each shared layer is written once.
template <class Selection>
class SettingsPainterOneInputEffectT : public virtual SettingsPainterEffectsPackageWithBrush,
                                       public virtual Selection {
public:
    SettingsPainterOneInputEffectT() : ToolsId(IToolsId::NONE) {}
    SettingsPainterOneInputEffectT(const SettingsPainterOneInputEffectT&) = default;
    SettingsPainterOneInputEffectT& operator=(const SettingsPainterOneInputEffectT&) = default;

protected:
    void WriteKeys(const SP<Quessa::ISerializer>& serializer) const override
    {
        SettingsPainter::WriteKeys(serializer);
        SettingsPainterEffectsPackage::WriteOwnKeys(serializer);
        SettingsPainterEffectsPackageWithBrush::WriteOwnKeys(serializer);
        this->SettingsPainterSelBrushNonIndexed::WriteOwnKeys(serializer);
        this->SettingsPainterSelSmooth::WriteOwnKeys(serializer);
    }
    void ReadKeys(const SP<const Quessa::ISerializer>& serializer) override
    {
        SettingsPainter::ReadKeys(serializer);
        SettingsPainterEffectsPackage::ReadOwnKeys(serializer);
        SettingsPainterEffectsPackageWithBrush::ReadOwnKeys(serializer);
        this->SettingsPainterSelBrushNonIndexed::ReadOwnKeys(serializer);
        this->SettingsPainterSelSmooth::ReadOwnKeys(serializer);
    }
};

class SettingsPainterOneInputEffectBrush
    : public SettingsPainterOneInputEffectT<SettingsPainterSelSmooth> {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterOneInputEffectBrush)
    SettingsPainterOneInputEffectBrush();
};

// Starts with the eraser flag set: its strokes take away from the selection.
class SettingsPainterOneInputEffectEraser
    : public SettingsPainterOneInputEffectT<SettingsPainterSelSmooth> {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterOneInputEffectEraser)
    SettingsPainterOneInputEffectEraser();
};

class SettingsPainterOneInputEffectLasso
    : public SettingsPainterOneInputEffectT<SettingsPainterSelSmooth> {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterOneInputEffectLasso)
    SettingsPainterOneInputEffectLasso();
};

class SettingsPainterOneInputEffectPolygon
    : public SettingsPainterOneInputEffectT<SettingsPainterSelSmooth> {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterOneInputEffectPolygon)
    SettingsPainterOneInputEffectPolygon();
};

class SettingsPainterOneInputEffectRectangle
    : public SettingsPainterOneInputEffectT<SettingsPainterSelSmooth> {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterOneInputEffectRectangle)
    // Key of the corner radius.
    static const std::string RADIUS;

    SettingsPainterOneInputEffectRectangle();

    // Percent of half the shorter side: 0 gives sharp corners, 100 rounds the short sides
    // into half circles.
    std::uint32_t GetRadius() const { return m_radius; }
    void SetRadius(std::uint32_t radius) { m_radius = radius; }

protected:
    void WriteKeys(const SP<Quessa::ISerializer>& serializer) const override;
    void ReadKeys(const SP<const Quessa::ISerializer>& serializer) override;

private:
    std::uint32_t m_radius = 0;
};

// Keeps the selection layer's eraser flag as it comes.
class SettingsPainterOneInputEffectStub
    : public SettingsPainterOneInputEffectT<SettingsPainterSelSmooth> {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterOneInputEffectStub)
    SettingsPainterOneInputEffectStub() : ToolsId(IToolsId::NONE) {}
};

class SettingsPainterOneInputEffectWand
    : public SettingsPainterOneInputEffectT<SettingsPainterSelWand> {
    DAXEN_SETTINGS_PAINTER_CLASS(SettingsPainterOneInputEffectWand)
    SettingsPainterOneInputEffectWand();
};

} // namespace Daxen
} // namespace Kelvor

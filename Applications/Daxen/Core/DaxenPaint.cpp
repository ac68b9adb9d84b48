// Painting: the tool and brush of the next stroke, the stroke itself, and the mask queries
// around it.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/Foundation/DaxenException.h"

#include "Applications/Daxen/CoreUtil/DaxenBrush.h"

namespace Kelvor {
namespace Daxen {

void DaxenImpl::SetBrush(const SettingsBrush& settings)
{
    brush = CoreUtil::DaxenBrush::Create(settings);
    brushSettings = MakeSP<SettingsBrush>(settings);
}

void DaxenImpl::SetBrush(const SP<Proc::IDataVideo>& stamp)
{
    brush = CoreUtil::DaxenBrush::Create(stamp);
}

const IDaxenBrush& DaxenImpl::GetBrush() const
{
    if (!brush)
        DAXEN_THROW(DaxenException("No brush is set"));
    return *brush;
}

void DaxenImpl::PaintInit(const SP<const ISettingsPainter>& settings, SP<Proc::IDataVideo> mask)
{
    painterSettings = settings;
    paintMask = std::move(mask);
}

SP<const SettingsBrush> DaxenImpl::GetBrushSettings() const
{
    return brushSettings;
}

const SP<const ISettingsPainter>& DaxenImpl::GetPaintSettings() const
{
    return painterSettings;
}

IDaxenDrawer::PaintPatch DaxenImpl::PaintStart(int /*x*/, int /*y*/)
{
    ThrowNotBuilt("IDaxenDrawerPainter::PaintStart");
}

IDaxenDrawer::PaintPatch DaxenImpl::Paint(int /*x*/, int /*y*/)
{
    ThrowNotBuilt("IDaxenDrawerPainter::Paint at a point");
}

void DaxenImpl::Paint(const EffectsSettings& /*effects*/, bool /*preview*/)
{
    ThrowNotBuilt("IDaxenDrawerPainter::Paint with effects");
}

void DaxenImpl::Paint(const SP<Proc::IDataVideo>& /*mask*/, const MaskInfo& /*maskInfo*/)
{
    ThrowNotBuilt("IDaxenDrawerPainter::Paint with a finished mask");
}

void DaxenImpl::PaintReset(unsigned /*index*/)
{
    ThrowNotBuilt("IDaxenDrawerPainter::PaintReset");
}

void DaxenImpl::PaintInvert()
{
    ThrowNotBuilt("IDaxenDrawerPainter::PaintInvert");
}

void DaxenImpl::PaintClear()
{
    ThrowNotBuilt("IDaxenDrawerPainter::PaintClear");
}

bool DaxenImpl::PaintStop(int /*x*/, int /*y*/, bool /*save*/)
{
    ThrowNotBuilt("IDaxenDrawerPainter::PaintStop");
}

void DaxenImpl::PaintStopWithoutSaving(bool /*keepDisplay*/)
{
    ThrowNotBuilt("IDaxenDrawerPainter::PaintStopWithoutSaving");
}

bool DaxenImpl::IsPaintStopSlow() const
{
    ThrowNotBuilt("IDaxenDrawerPainter::IsPaintStopSlow");
}

bool DaxenImpl::HasPaintedArea(const std::vector<unsigned char>& /*ids*/) const
{
    ThrowNotBuilt("IDaxenDrawerPainter::HasPaintedArea");
}

bool DaxenImpl::HasNonPaintedArea(const std::vector<unsigned char>& /*ids*/) const
{
    ThrowNotBuilt("IDaxenDrawerPainter::HasNonPaintedArea");
}

bool DaxenImpl::HasLassoSelectedArea(bool /*lasso*/) const
{
    ThrowNotBuilt("IDaxenDrawerPainter::HasLassoSelectedArea");
}

unsigned DaxenImpl::GetTransparentAreaInfo(const SP<const Proc::IDataVideo>& /*frame*/) const
{
    ThrowNotBuilt("IDaxenDrawerPainter::GetTransparentAreaInfo");
}

void DaxenImpl::ResizePaintedArea(int /*size*/)
{
    ThrowNotBuilt("IDaxenDrawerPainter::ResizePaintedArea");
}

Proc::Color DaxenImpl::Pipette(unsigned /*x*/, unsigned /*y*/) const
{
    ThrowNotBuilt("IDaxenDrawerPainter::Pipette");
}

} // namespace Daxen
} // namespace Kelvor

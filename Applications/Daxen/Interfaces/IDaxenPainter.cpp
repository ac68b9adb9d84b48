// The painter initializer's blender: the tool's own blender description, or the palette.
#include "Applications/Daxen/Interfaces/IDaxenPainter.h"

#include "Applications/Daxen/Foundation/Blender/IBlenderSettingsSetter.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"

namespace Kelvor {
namespace Daxen {

SP<Blender::IBlender> IDaxenPainter::Initializer::CreateBlender() const
{
    if (settings)
        if (const Blender::IBlenderSettingsSetter* setter = settings->GetBlenderSettingsSetter())
            return blendersFactory->CreateBlender(setter->GetBlenderInitializer());
    return blendersFactory->CreateBlender(Blender::IBlender::Initializer::Palette());
}

} // namespace Daxen
} // namespace Kelvor

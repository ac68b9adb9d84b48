/*
 * Gets a picture's alpha by running the alpha extractor on a shared copy, after a look at the
 * pixel format.
 */
#include "Applications/Daxen/CoreUtil/AlphaPlane.h"

#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/PixFmtDescription.h"

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

SP<Proc::IDataVideo> AlphaPlane(const SP<Proc::IDataVideo>& picture, Core::PerformanceTimer* timer)
{
    const Proc::PixFmtDescription* description =
        Proc::PixFmtDescription::Find(picture->GetPixelFormat());
    // A format without a description is treated like one without alpha.
    if (!description || !description->HasAlpha())
        return nullptr;
    // The effect replaces its frame argument, so it gets this handle, not the caller's.
    SP<Proc::IDataVideo> plane = picture->Copy(Proc::IDataVideo::COPY_SHARED);
    ApplyEffect(Proc::SettingsEffectAlphaExtractor(), plane, timer);
    return plane;
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

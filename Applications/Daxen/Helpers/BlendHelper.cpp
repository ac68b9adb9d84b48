#include "Applications/Daxen/Helpers/BlendHelper.h"

#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/PixFmtDescription.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

SP<IApplyEffectHelper> BlendHelper::Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
{
    return MakeSP<BlendHelper>(timer, undo);
}

BlendHelper::BlendHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
    : ApplyEffectHelper(timer, undo, HelperSettings::ApplySettings(0))
{
}

void BlendHelper::PrepareFrames(IDaxenDrawer::IDataVideoList& frames, IEffectSettings::ConstPtr,
                                const SettingsCore&)
{
    if (frames.empty() || !frames[0])
        return;
    if (frames.size() < 2 || !frames[1]) {
        DaxenException error(DAXEN_ERROR_MISSING_SECOND_INPUT);
        error << TagLevelID(MESSAGE_LEVEL_DEFAULT);
        DAXEN_THROW(error);
    }
    // A source that carries a selection as alpha over an opaque picture keeps it: the image
    // blender weighs such a source by its alpha and leaves the picture opaque.
    if (!IsAlphaFormOf(*frames[1], *frames[0]))
        ConvertFormat(frames[1], frames[0]->GetPixelFormat());
}

void BlendHelper::Prepare(SP<Proc::IDataVideo>& first, const SP<Proc::IDataVideo>& second)
{
    if (!first || !second)
        DAXEN_THROW(DaxenException("Blend source without a frame or an alpha"));
    if (!Proc::PixFmtDescription::Find(first->GetPixelFormat()))
        DAXEN_THROW(DaxenException("Blend source in an unknown pixel format"));
    // A format without alpha becomes its own form with alpha, the colour bytes where they were:
    // the blender takes that as a weighted source over the opaque picture.
    CoreUtil::ApplyEffect(Proc::SettingsEffectAlphaInserter(), first,
                          SP<const Proc::IDataVideo>(second), &m_timer);
}

bool BlendHelper::IsAlphaFormOf(const Proc::IDataVideo& source, const Proc::IDataVideo& picture)
{
    const Proc::PixFmtDescription* over = Proc::PixFmtDescription::Find(source.GetPixelFormat());
    const Proc::PixFmtDescription* under = Proc::PixFmtDescription::Find(picture.GetPixelFormat());
    return over && under && over->HasAlpha() && !under->HasAlpha() && over->planes == 1 &&
           under->planes == 1 && over->offsetR == under->offsetR &&
           over->offsetG == under->offsetG && over->offsetB == under->offsetB;
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

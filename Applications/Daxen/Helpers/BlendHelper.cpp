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
    ConvertFormat(frames[1], frames[0]->GetPixelFormat());
}

void BlendHelper::Prepare(SP<Proc::IDataVideo>& first, const SP<Proc::IDataVideo>& second)
{
    if (!first || !second)
        DAXEN_THROW(DaxenException("Blend source without a frame or an alpha"));
    const Proc::PixFmtDescription* description =
        Proc::PixFmtDescription::Find(first->GetPixelFormat());
    if (!description)
        DAXEN_THROW(DaxenException("Blend source in an unknown pixel format"));

    if (description->flags & Proc::PixFmtDescription::FLAG_ALPHA) {
        CoreUtil::ApplyEffect(Proc::SettingsEffectAlphaInserter(), first,
                              SP<const Proc::IDataVideo>(second), &m_timer);
        return;
    }
    m_kept = second;
    CoreUtil::ApplyEffect(Proc::SettingsEffectExtraAlphaExtractor(description->format), m_kept,
                          &m_timer);
    first->SetPlane(0, *second, 0);
    first->SetPlane(1, *m_kept, 0);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

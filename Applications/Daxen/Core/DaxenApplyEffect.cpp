// Effect application: the synchronous application on frames and the asynchronous one on the
// current picture.
#include "Applications/Daxen/Core/Daxen.h"

namespace Kelvor {
namespace Daxen {

IDaxenDrawer::ShapeFrameList DaxenImpl::ApplyEffect(IDataVideoList& /*frames*/,
                                                    SettingsCore& /*settings*/,
                                                    ApplyEffectMode /*mode*/)
{
    ThrowNotBuilt("IDaxenDrawer::ApplyEffect on frames");
}

void DaxenImpl::ApplyEffect(const SettingsCore& /*request*/,
                            const std::map<std::string, int>& /*priorities*/)
{
    ThrowNotBuilt("IDaxenDrawer::ApplyEffect with a SettingsCore");
}

void DaxenImpl::ApplyEffect(const EffectsSettings& /*request*/,
                            const std::map<std::string, int>& /*priorities*/)
{
    ThrowNotBuilt("IDaxenDrawer::ApplyEffect with an EffectsSettings");
}

IDaxenDrawer::CachedStatistics DaxenImpl::GetCachedStatistics() const
{
    return cachedStatistics;
}

} // namespace Daxen
} // namespace Kelvor

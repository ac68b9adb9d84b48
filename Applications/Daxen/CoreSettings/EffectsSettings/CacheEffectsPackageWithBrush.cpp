/*
 * Keeps the cache's constructor and destructor out of line and returns its own settings by
 * reference, valid while the cache lives.
 */
#include "Applications/Daxen/CoreSettings/EffectsSettings/CacheEffectsPackageWithBrush.h"

namespace Kelvor {
namespace Daxen {

CacheEffectsPackageWithBrush::CacheEffectsPackageWithBrush() = default;

CacheEffectsPackageWithBrush::~CacheEffectsPackageWithBrush() = default;

const Proc::Settings& CacheEffectsPackageWithBrush::GetCachedSettings() const
{
    return settings;
}

} // namespace Daxen
} // namespace Kelvor

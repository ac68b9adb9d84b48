/*
 * Keeps one shared metaclass registry and hands it out as a writable container or a lookup-only
 * interface.
 */
#include "Applications/Daxen/Interfaces/ReflectionContainer.h"

namespace Kelvor {
namespace Daxen {

std::shared_ptr<Reflection::MetaClassContainer> GetReflectionContainerPrivate()
{
    static const std::shared_ptr<Reflection::MetaClassContainer> container =
        std::make_shared<Reflection::MetaClassContainer>();
    return container;
}

std::shared_ptr<Reflection::IMetaClassContainer> GetReflectionContainer()
{
    // The upcast shares ownership, so a pointer the caller keeps holds the registry alive even
    // after the static is destroyed.
    return GetReflectionContainerPrivate();
}

} // namespace Daxen
} // namespace Kelvor

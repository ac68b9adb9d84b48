// The one process-wide container of metaclasses, and the load-time registration into it.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/Reflection.h"

#include <memory>

namespace Kelvor {
namespace Daxen {

// The container, created empty on the first call (thread-safe, as a function-local static)
// and released at process exit; every call returns the same one. Registrations call it from
// their static initialisers, which is safe in any order because nothing else is touched.
DAXEN_EXPORT std::shared_ptr<Reflection::MetaClassContainer> GetReflectionContainerPrivate();

// The same container for the host and the settings storage, which only read it.
DAXEN_EXPORT std::shared_ptr<Reflection::IMetaClassContainer> GetReflectionContainer();

namespace Reflection {

// The registration of settings class P: fill its new metaclass, then file it in the container.
// A registration source file initialises its flag with it:
//     const bool Initialized = RegisterMetaClass<P>([](MetaClass<P>& meta) { meta.Add(...); });
template <class P, class Fill>
bool RegisterMetaClass(Fill&& fill)
{
    const auto metaClass = std::make_shared<MetaClass<P>>();
    fill(*metaClass);
    GetReflectionContainerPrivate()->Add(metaClass);
    return true;
}

} // namespace Reflection
} // namespace Daxen
} // namespace Kelvor

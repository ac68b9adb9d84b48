// Background images and the composition of the foreground item into the picture.
#include "Applications/Daxen/Core/Daxen.h"

namespace Kelvor {
namespace Daxen {

void DaxenImpl::ApplyForeground()
{
    ThrowNotBuilt("IDaxenBackground::ApplyForeground");
}

SP<Proc::IDataVideo> DaxenImpl::GetBackground(const ioPath& path) const
{
    return undo->GetBackground(path);
}

} // namespace Daxen
} // namespace Kelvor

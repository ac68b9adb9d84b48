// Cutting the selection, pasting an item and drawing shapes into the picture.
#include "Applications/Daxen/Core/Daxen.h"

namespace Kelvor {
namespace Daxen {

void DaxenImpl::Cut(SP<const IEffectSettings> /*settings*/)
{
    ThrowNotBuilt("IDaxenDrawerCopyPaste::Cut");
}

void DaxenImpl::Paste(const ShapeInfo& /*item*/, const SP<Proc::IDataVideo>& /*canvas*/)
{
    ThrowNotBuilt("IDaxenDrawerCopyPaste::Paste");
}

void DaxenImpl::ApplyShape(const IShapeRenderer& /*renderer*/)
{
    ThrowNotBuilt("IDaxenDrawerCopyPaste::ApplyShape");
}

} // namespace Daxen
} // namespace Kelvor

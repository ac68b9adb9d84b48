// Saving images and projects, and mask files.
#include "Applications/Daxen/Core/Daxen.h"

namespace Kelvor {
namespace Daxen {

int DaxenImpl::Save(const SettingsSave& /*settings*/)
{
    ThrowNotBuilt("IDaxenIO::Save to the requested file");
}

int DaxenImpl::Save(ioPath& /*path*/)
{
    ThrowNotBuilt("IDaxenIO::Save beside the opened file");
}

ICoreEventHandler::SavedEvent DaxenImpl::Save(const SP<const Proc::IDataVideo>& /*frame*/,
                                              const SettingsSave& /*settings*/) const
{
    ThrowNotBuilt("IDaxenIO::Save of a frame");
}

bool DaxenImpl::IsFormatReadOnly() const
{
    ThrowNotBuilt("IDaxenIO::IsFormatReadOnly");
}

void DaxenImpl::SaveMask(const ioPath& /*path*/, SP<Proc::IDataVideo> /*mask*/)
{
    ThrowNotBuilt("IDaxenIO::SaveMask");
}

void DaxenImpl::LoadMask(const ioPath& /*path*/)
{
    ThrowNotBuilt("IDaxenIO::LoadMask");
}

SP<Proc::IDataVideo> DaxenImpl::ReadMask(const ioPath& /*path*/)
{
    ThrowNotBuilt("IDaxenIO::ReadMask");
}

} // namespace Daxen
} // namespace Kelvor

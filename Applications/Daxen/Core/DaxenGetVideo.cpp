// Rendering the current picture for the host. Every frame handed out passes the output
// converter.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/CoreSettings/SettingsCore.h"

#include <glog/logging.h>

namespace Kelvor {
namespace Daxen {

SP<Proc::IDataVideo> DaxenImpl::GetVideoImpl(bool withMask)
{
    if (withMask)
        ThrowNotBuilt("IDaxenVideoProvider::GetVideo with the mask drawn");
    const std::lock_guard<std::recursive_mutex> lock(videoMutex);
    if (fatalError.load(std::memory_order_acquire))
        return nullptr;
    try {
        statisticCounts[1].fetch_add(1, std::memory_order_relaxed);
        return undo->GetVideo(0xFFFFFFFF);
    } catch (...) {
        SetFatalError(boost::current_exception());
        LOG(ERROR) << "FATAL ERROR: cannot get video";
        CoreUtil::SendThrowEvent(CoreHandlers(), fatalException, CoreAction::FATAL_ERROR,
                                 GetProgramErrorParams());
        return nullptr;
    }
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoOriginal()
{
    return frameOut.Process(undo->GetVideo(0));
}

SP<Proc::IDataVideo> DaxenImpl::GetVideo()
{
    return frameOut.Process(GetVideoImpl(true));
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoPure()
{
    return frameOut.Process(GetVideoImpl(false));
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoPackage(const std::string& /*packageName*/)
{
    ThrowNotBuilt("IDaxenVideoProvider::GetVideoPackage");
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoFull(const Proc::CropInfo& /*area*/)
{
    ThrowNotBuilt("IDaxenVideoProvider::GetVideoFull");
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoMasked(const MaskedVideoSettings& /*settings*/)
{
    ThrowNotBuilt("IDaxenVideoProvider::GetVideoMasked");
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoRenderable()
{
    ThrowNotBuilt("IDaxenVideoProvider::GetVideoRenderable");
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoPreview(const SP<const Proc::IDataVideo>& /*frame*/,
                                                const Conf::FrameInfo& /*size*/) const
{
    ThrowNotBuilt("IDaxenVideoProvider::GetVideoPreview");
}

SP<Proc::IDataVideo> DaxenImpl::GetVideoEffectPreview(const EffectsSettings& /*effects*/,
                                                      const Conf::FrameInfo& /*size*/,
                                                      const PreviewPolicy& /*policy*/,
                                                      unsigned /*index*/)
{
    ThrowNotBuilt("IDaxenVideoProvider::GetVideoEffectPreview");
}

bool DaxenImpl::IsVideoRenderable() const
{
    return !undo->GetMask(0xFFFFFFFF) && !undo->GetSettings(0xFFFFFFFF).background;
}

Conf::FrameInfo DaxenImpl::GetVideoInfo(unsigned index) const
{
    return undo->GetVideoInfo(index);
}

void DaxenImpl::SetDrawable(IDrawable* host)
{
    drawable.store(host);
}

} // namespace Daxen
} // namespace Kelvor

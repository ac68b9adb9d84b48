// IDaxenVideoProvider: the pictures the host shows: original, current, rendered and previews.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IDaxenVideoInfoProvider.h"
#include "Platform/Conf/FrameInfo.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"

#include <string>

namespace Kelvor {
namespace Daxen {

// Forward declarations are enough here because these types appear below only as reference
// parameters; a caller that builds one must include its own header.
class EffectsSettings;
class MaskedVideoSettings;
class PreviewPolicy;

// Both bases are virtual, so an implementation that also inherits another interface with a virtual
// IRefCountable, such as IDaxenUndoBase, still has a single reference-counted base.
class DAXEN_EXPORT IDaxenVideoProvider : public virtual IRefCountable,
                                         public virtual IDaxenVideoInfoProvider {
protected:
    // Protected, so a holder of this interface cannot delete the object through it; its lifetime
    // goes by the reference count.
    ~IDaxenVideoProvider() override = default;

public:
    virtual SP<Proc::IDataVideo> GetVideoOriginal() = 0;
    virtual SP<Proc::IDataVideo> GetVideo() = 0;
    virtual SP<Proc::IDataVideo> GetVideoPure() = 0;
    // Null when no step carries the package name.
    virtual SP<Proc::IDataVideo> GetVideoPackage(const std::string& packageName) = 0;
    virtual SP<Proc::IDataVideo> GetVideoFull(const Proc::CropInfo& area) = 0;
    // Null when there is no mask or nothing is selected.
    virtual SP<Proc::IDataVideo> GetVideoMasked(const MaskedVideoSettings& settings) = 0;
    virtual SP<Proc::IDataVideo> GetVideoRenderable() = 0;
    // Works from the frame the caller passes and is const, so it can be called through a const
    // provider, unlike GetVideoEffectPreview below.
    virtual SP<Proc::IDataVideo> GetVideoPreview(const SP<const Proc::IDataVideo>& frame,
                                                 const Conf::FrameInfo& size) const = 0;
    virtual SP<Proc::IDataVideo> GetVideoEffectPreview(const EffectsSettings& effects,
                                                       const Conf::FrameInfo& size,
                                                       const PreviewPolicy& policy,
                                                       unsigned index) = 0;
    virtual bool IsVideoRenderable() const = 0;
};

} // namespace Daxen
} // namespace Kelvor

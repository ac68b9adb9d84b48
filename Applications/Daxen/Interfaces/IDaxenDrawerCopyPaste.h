// IDaxenDrawerCopyPaste: cutting a selection, pasting an item and drawing shapes into the picture.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IEffectSettings.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"

namespace Kelvor {
namespace Daxen {

class IShapeRenderer;

class DAXEN_EXPORT IDaxenDrawerCopyPaste {
public:
    // settings must be cut settings; anything else is a bad cast.
    virtual void Cut(SP<const IEffectSettings> settings) = 0;
    virtual void Paste(const ShapeInfo& item, const SP<Proc::IDataVideo>& canvas) = 0;
    virtual void ApplyShape(const IShapeRenderer& renderer) = 0;

protected:
    virtual ~IDaxenDrawerCopyPaste() = default;
};

} // namespace Daxen
} // namespace Kelvor

// IDaxenShape: the shape items (text, arrows, frames, collage ...) stored with the history.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Applications/Daxen/Interfaces/IDrawableItemHandler.h"
#include "Platform/Proc/DataVideo.h"

#include <vector>

namespace Kelvor {
namespace Daxen {

// Item ids and step indices are unsigned; 0xFFFFFFFF as a step is the current one. ShapeType
// arguments are bit masks of shape kinds (0x7FFF selects every kind).
class DAXEN_EXPORT IDaxenShape : public IDrawableItemHandler {
protected:
    ~IDaxenShape() override = default;

public:
    // The stored item is a clone of shape; frame may be null.
    virtual void SetShape(const ShapeInfo& shape, const SP<Proc::IDataVideo>& frame) = 0;
    virtual void SetShapes(const std::vector<ShapeInfo>& shapes) = 0;
    virtual void OverwriteShape(const ShapeInfo& shape, const SP<Proc::IDataVideo>& frame) = 0;
    virtual void RemoveShapeAll(ShapeType types) = 0;
    virtual unsigned GetShapeItemCount(ShapeType types) const = 0;
    virtual unsigned GetShapeActiveItemCount(ShapeType types) const = 0;
    virtual std::vector<ShapeInfo> GetShapeItems(ShapeType types) const = 0;
    virtual std::vector<ShapeInfo> GetShapeActiveItems(ShapeType types) const = 0;
    virtual int GetShapeItemCurrentDepth(unsigned int id) const = 0;
    virtual ShapeInfo GetShapeItemInfo(unsigned int id, unsigned int index) const = 0;
    virtual SP<Proc::IDataVideo> GetShapeItemVideo(unsigned int id, unsigned int index) const = 0;
    // 0xFFFFFFFF when the item has no frame at that step.
    virtual unsigned GetShapeItemVideoIndex(unsigned int id, unsigned int index) const = 0;
    virtual void RemoveShapeItemVideo(const ShapeInfo& shape) = 0;
};

} // namespace Daxen
} // namespace Kelvor

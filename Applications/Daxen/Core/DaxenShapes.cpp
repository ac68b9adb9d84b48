// Shape commands: items are stored as clones stamped with the engine's current tool; the
// queries are the undo store's. Every change holds the history gate.
#include "Applications/Daxen/Core/Daxen.h"

namespace Kelvor {
namespace Daxen {

namespace {

// A clone of shape's item, so the host's item is never the stored one, made by tool. An item
// whose stored form could not be read back is refused before anything is stored: a session
// holding it could not be resumed.
ShapeInfo StoredClone(const ShapeInfo& shape, IToolsId::Value tool)
{
    if (!shape.GetImpl())
        return shape;
    ShapeInfo clone(*shape.GetImpl());
    clone->SetCurrentTool(tool);
    clone.RequireStorable();
    return clone;
}

} // namespace

void DaxenImpl::SetDrawableFrameInfo(const Conf::FrameInfo& frameInfo)
{
    const CommandHold alive(*this);
    undo->SetDrawableFrameInfo(frameInfo);
}

Conf::FrameInfo DaxenImpl::GetDrawableFrameInfo() const
{
    return undo->GetDrawableFrameInfo();
}

void DaxenImpl::SetShape(const ShapeInfo& shape, const SP<Proc::IDataVideo>& frame)
{
    const CommandHold alive(*this);
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    undo->SetShape(StoredClone(shape, GetCurrentToolID()), frame);
}

void DaxenImpl::SetShapes(const std::vector<ShapeInfo>& shapes)
{
    const CommandHold alive(*this);
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    const IToolsId::Value tool = GetCurrentToolID();
    std::vector<ShapeInfo> clones;
    clones.reserve(shapes.size());
    for (const ShapeInfo& shape : shapes)
        clones.push_back(StoredClone(shape, tool));
    undo->SetShapes(clones);
}

void DaxenImpl::OverwriteShape(const ShapeInfo& shape, const SP<Proc::IDataVideo>& frame)
{
    const CommandHold alive(*this);
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    undo->OverwriteShape(StoredClone(shape, GetCurrentToolID()), frame);
}

void DaxenImpl::RemoveShapeAll(ShapeType types)
{
    const CommandHold alive(*this);
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    undo->RemoveShapeAll(types);
}

unsigned DaxenImpl::GetShapeItemCount(ShapeType types) const
{
    return undo->GetShapeItemCount(types);
}

unsigned DaxenImpl::GetShapeActiveItemCount(ShapeType types) const
{
    return undo->GetShapeActiveItemCount(types);
}

std::vector<ShapeInfo> DaxenImpl::GetShapeItems(ShapeType types) const
{
    return undo->GetShapeItems(types);
}

std::vector<ShapeInfo> DaxenImpl::GetShapeActiveItems(ShapeType types) const
{
    return undo->GetShapeActiveItems(types);
}

int DaxenImpl::GetShapeItemCurrentDepth(unsigned int id) const
{
    return undo->GetShapeItemCurrentDepth(id);
}

ShapeInfo DaxenImpl::GetShapeItemInfo(unsigned int id, unsigned int index) const
{
    return undo->GetShapeItemInfo(id, index);
}

SP<Proc::IDataVideo> DaxenImpl::GetShapeItemVideo(unsigned int id, unsigned int index) const
{
    return undo->GetShapeItemVideo(id, index);
}

unsigned DaxenImpl::GetShapeItemVideoIndex(unsigned int id, unsigned int index) const
{
    return undo->GetShapeItemVideoIndex(id, index);
}

void DaxenImpl::RemoveShapeItemVideo(const ShapeInfo& shape)
{
    const CommandHold alive(*this);
    const CoreUtil::HistoryGate::Hold writer(historyGate);
    undo->RemoveShapeItemVideo(shape);
}

} // namespace Daxen
} // namespace Kelvor

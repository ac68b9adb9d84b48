// GroupInfo: a group of shape items that move, turn, resize and crop together. The group owns
// its children: every copy of a group copies them.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/RenderingTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoT.h"
#include "Applications/Daxen/Foundation/Export.h"

#include <cstddef>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace GroupInfoDetails {

class DAXEN_EXPORT RenderingType : public RenderingTypeBase {
public:
    RenderingType() = default;
    // Deep: every child is cloned, so no item is shared with the source.
    RenderingType(const RenderingType& other);
    RenderingType& operator=(const RenderingType& other);
    RenderingType(RenderingType&&) = default;
    RenderingType& operator=(RenderingType&&) = default;
    ~RenderingType() override = default;

    // After the common keys the "Items" array, always, with each child under "Item" of its
    // element, carrying its class name.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // A stored "Items" array replaces the children; a child of an unknown class, or an
    // element without "Item", is a DaxenException and leaves the group as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // Each child turns with the picture but keeps its own rotation angle.
    void Transpose(const Conf::FrameInfo& frame,
                   const Proc::SettingsEffectTranspose& transpose) override;
    // Each child is resized or cropped as if it stood alone.
    void Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                PositionType& position) override;
    void Crop(const Conf::FrameInfo& frame, const ROI& roi) override;

    // The common part and the children, pairwise in order.
    bool operator==(const RenderingType& other) const;
    bool operator!=(const RenderingType& other) const { return !(*this == other); }

    // Children are added only as clones, so no item outside the group is a child and a group
    // can never hold itself; a copy of one of these handles shares that child, like any handle.
    const std::vector<ShapeInfo>& GetItems() const { return m_items; }
    std::size_t GetItemCount() const { return m_items.size(); }
    // The child at index, to read or change in place; std::out_of_range past the end.
    const ShapeInfoBase& GetItem(std::size_t index) const { return *m_items.at(index).GetImpl(); }
    ShapeInfoBase& GetItem(std::size_t index) { return *m_items.at(index).GetImpl(); }
    // Appends a clone of item.
    void AddItem(const ShapeInfoBase& item);
    // std::out_of_range past the end.
    void RemoveItem(std::size_t index);
    void ClearItems() { m_items.clear(); }

private:
    std::vector<ShapeInfo> m_items;
};

} // namespace GroupInfoDetails

template <>
struct ShapeKind<GroupInfoDetails::RenderingType> {
    static constexpr ShapeType TYPE = ShapeType::GROUP;
};

class DAXEN_EXPORT GroupInfo : public ShapeInfoT<GroupInfoDetails::RenderingType> {
    DAXEN_SHAPE_INFO_MEMBERS(GroupInfo);

public:
    // The group's position and angle turn with the picture; each child turns too and is then
    // rotated about the group's centre, so it keeps its offset from the centre as it was
    // before the turn while the group's angle carries the turn.
    void Transpose(const Conf::FrameInfo& frame,
                   const Proc::SettingsEffectTranspose& transpose) override;
    // Moves the group and every child, nested groups' children included.
    void Shift(const Proc::Geometry::Point<double>& offset) override;
};

} // namespace Daxen
} // namespace Kelvor

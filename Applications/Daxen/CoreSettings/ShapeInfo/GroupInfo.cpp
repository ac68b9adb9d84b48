/*
 * Stores a group's children and keeps them with the group when the picture changes. RenderingType
 * holds them as handles in m_items, clones them on every copy and passes each resize, crop and
 * turn on to them. Child positions are fractions of the frame, not of the group, so GroupInfo
 * moves the children itself: Shift gives them the group's offset, and Transpose rotates them about
 * the group's centre after the base turn.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/GroupInfo.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/SerializeNames.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <cstdint>
#include <stdexcept>

namespace Kelvor {
namespace Daxen {
namespace GroupInfoDetails {

namespace Keys = SerializeNames::RenderingTypeGroupInfo;

// A ShapeInfo is a handle, so the vector's own copy would leave both groups pointing at the same
// children. Building each element from the item behind the handle makes a new one.
RenderingType::RenderingType(const RenderingType& other) : RenderingTypeBase(other)
{
    m_items.reserve(other.m_items.size());
    for (const ShapeInfo& child : other.m_items)
        m_items.emplace_back(*child.GetImpl());
}

RenderingType& RenderingType::operator=(const RenderingType& other)
{
    if (&other != this) {
        // The clones are made before anything here changes, so a child that fails to copy leaves
        // the group as it was. The second assignment takes the move operator and does not recurse.
        RenderingType copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void RenderingType::Serialize(SP<Quessa::ISerializer> serializer) const
{
    RenderingTypeBase::Serialize(serializer);
    const SP<Quessa::ISerializerArray> items = serializer->CreateArray(Keys::ITEMS);
    for (const ShapeInfo& child : m_items)
        items->AddItem()->WriteObject(Keys::ITEM, child);
}

void RenderingType::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    RenderingType read;
    // Only the common part is copied, to serve as defaults for missing keys; copying all of *this
    // would clone children that are about to be replaced.
    read.RenderingTypeBase::operator=(*this);
    read.RenderingTypeBase::Deserialize(serializer);
    const SP<const Quessa::ISerializerArray> items = serializer->GetArray(Keys::ITEMS);
    if (!items) {
        // No stored array means the current children stay. They are moved out only after the
        // common keys have been read, so a failure above cannot lose them.
        read.m_items = std::move(m_items);
        *this = std::move(read);
        return;
    }
    for (std::size_t i = 0; i < items->GetCount(); ++i) {
        const SP<const Quessa::ISerializer> node = items->GetItem(i)->GetChild(Keys::ITEM);
        if (!node)
            DAXEN_THROW(DaxenException("element " + std::to_string(i) + " of the group's '" +
                                       Keys::ITEMS + "' holds no '" + Keys::ITEM + "'"));
        ShapeInfo child;
        child.Deserialize(node);
        read.m_items.push_back(std::move(child));
    }
    *this = std::move(read);
}

void RenderingType::Transpose(const Conf::FrameInfo& frame,
                              const Proc::SettingsEffectTranspose& transpose)
{
    for (ShapeInfo& child : m_items) {
        ShapeInfoBase& item = *child.GetImpl();
        const double angle = item.GetPosition().GetAngle();
        // The child is turned as if unrotated and then gets its angle back, because the group's
        // own angle carries the turn.
        item.Position().SetAngle(0.0);
        item.Transpose(frame, transpose);
        item.Position().SetAngle(angle);
    }
}

void RenderingType::Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                           PositionType& /*position*/)
{
    for (ShapeInfo& child : m_items)
        child.GetImpl()->Resize(oldFrame, newFrame);
}

void RenderingType::Crop(const Conf::FrameInfo& frame, const ROI& roi)
{
    for (ShapeInfo& child : m_items)
        child.GetImpl()->Crop(frame, roi);
}

bool RenderingType::operator==(const RenderingType& other) const
{
    return RenderingTypeBase::operator==(other) && m_items == other.m_items;
}

void RenderingType::AddItem(const ShapeInfoBase& item)
{
    m_items.emplace_back(item);
}

void RenderingType::RemoveItem(std::size_t index)
{
    // Checked first because erasing past the end is undefined behaviour.
    if (index >= m_items.size())
        BOOST_THROW_EXCEPTION(AddStack(std::out_of_range("group child " + std::to_string(index) +
                                                         " of " + std::to_string(m_items.size()))));
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace GroupInfoDetails

DAXEN_DEFINE_SHAPE_INFO_MEMBERS(GroupInfo)

namespace {

// cos and sin of -90 degrees times the quarter turns, exact so that a turn adds no rounding.
struct QuarterRotation {
    double cosine;
    double sine;
};

QuarterRotation RotationOf(int quarterTurns)
{
    switch (quarterTurns) {
    case 1:
        return {0.0, -1.0};
    case 2:
        return {-1.0, 0.0};
    case 3:
        return {0.0, 1.0};
    default:
        return {1.0, 0.0};
    }
}

} // namespace

void GroupInfo::Transpose(const Conf::FrameInfo& frame,
                          const Proc::SettingsEffectTranspose& transpose)
{
    // Must run first: the centre and child positions read below are taken as fractions of the
    // turned frame.
    ShapeInfoBase::Transpose(frame, transpose);
    // Pixels of the frame after a quarter turn, whose width is the old height; a half turn
    // reflects each child through the centre, which the scale does not change.
    const double width = static_cast<std::uint32_t>(frame.height);
    const double height = static_cast<std::uint32_t>(frame.width);
    if (width == 0.0 || height == 0.0)
        return;
    const QuarterRotation rotation = RotationOf(transpose.GetQuarterTurns());
    const double cx = width * GetPosition().GetX();
    const double cy = height * GetPosition().GetY();
    GroupInfoDetails::RenderingType& group = GetRenderingType();
    for (std::size_t i = 0; i < group.GetItemCount(); ++i) {
        ShapeInfoBase& child = group.GetItem(i);
        // One quarter turn of a 400 x 200 frame gives width 200 and height 400. With the group at
        // (0.5, 0.5) and a child now at (0.75, 0.5), dx is 50 and dy 0, so x is 100, y is 150 and
        // the child moves to (0.5, 0.375).
        const double dx = width * child.GetPosition().GetX() - cx;
        const double dy = height * child.GetPosition().GetY() - cy;
        const double x = dx * rotation.cosine - dy * rotation.sine + cx;
        const double y = dy * rotation.cosine + dx * rotation.sine + cy;
        child.MoveTo({x / width, y / height});
    }
}

void GroupInfo::Shift(const Proc::Geometry::Point<double>& offset)
{
    ShapeInfoBase::Shift(offset);
    GroupInfoDetails::RenderingType& group = GetRenderingType();
    // Shift is virtual, so a nested group passes the offset on to its own children.
    for (std::size_t i = 0; i < group.GetItemCount(); ++i)
        group.GetItem(i).Shift(offset);
}

} // namespace Daxen
} // namespace Kelvor

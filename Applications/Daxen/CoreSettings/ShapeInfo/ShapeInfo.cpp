/*
 * Wraps one reference-counted shape item in a handle that may be empty. Members that cannot work
 * without an item go through Item(), which throws on an empty handle, so they dereference without
 * a test of their own. Deserialize looks up the node's class name in the creator table and lets
 * the new item read itself. The three transformations share one path: clone the item, change the
 * clone, hand it to Adopt.
 */
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"

#include "Applications/Daxen/CoreSettings/StoredRecord.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"

namespace Kelvor {
namespace Daxen {

namespace {

[[noreturn]] void FailEmpty()
{
    DAXEN_THROW(DaxenException("the shape handle holds no item"));
}

} // namespace

ShapeInfo::ShapeInfo(const ShapeInfoBase& item) : m_item(item.Clone()) {}

ShapeInfo::ShapeInfo(const SP<const ShapeInfoBase>& item)
{
    if (!item)
        FailEmpty();
    m_item = item->Clone();
}

ShapeInfo::~ShapeInfo() = default;

bool ShapeInfo::operator==(const ShapeInfo& other) const
{
    if (!m_item || !other.m_item)
        return !m_item && !other.m_item;
    return *m_item == *other.m_item;
}

SP<const ShapeInfoBase> ShapeInfo::operator->() const
{
    // Called only for its check: the throw on an empty handle keeps a null pointer from reaching
    // the caller's arrow.
    Item();
    return m_item;
}

SP<ShapeInfoBase> ShapeInfo::operator->()
{
    Item();
    return m_item;
}

const std::string& ShapeInfo::GetClassId() const
{
    return Item().GetClassId();
}

void ShapeInfo::Serialize(SP<Quessa::ISerializer> serializer) const
{
    Item().Serialize(serializer);
}

void ShapeInfo::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    if (!serializer)
        DAXEN_THROW(DaxenException("no stored node to read a shape item from"));
    const std::string name = serializer->GetClassName();
    const auto row = ShapeInfoBase::GetCreatorItem(name);
    // An unknown name yields the end iterator, which must be caught before row->creator is read
    // from it.
    if (row == ShapeInfoBase::GetCreators().end())
        DAXEN_THROW(DaxenException("no shape kind is stored under the class name '" +
                                   QuoteStoredText(name) + "'"));
    SP<ShapeInfoBase> item = row->creator(IToolsId::NONE);
    // Read before it is held, so that a failed read keeps the previous item.
    item->Deserialize(serializer);
    // The previous item is released, not altered, so other handles that share it keep their
    // values.
    m_item = std::move(item);
}

void ShapeInfo::RequireStorable() const
{
    ShapeInfo again;
    // Item() is evaluated while the arguments are built, so an empty handle throws before
    // RequireReadBack is entered.
    RequireReadBack(*this, again, "a " + Item().GetClassId() + " item");
}

ShapeInfo ShapeInfo::Transpose(const Conf::FrameInfo& frame,
                               const Proc::SettingsEffectTranspose& transpose) const
{
    // Copied handles point to the same item, so transforming m_item itself would change all of
    // them.
    SP<ShapeInfoBase> copy = Item().Clone();
    copy->Transpose(frame, transpose);
    return Adopt(std::move(copy));
}

ShapeInfo ShapeInfo::Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame) const
{
    SP<ShapeInfoBase> copy = Item().Clone();
    copy->Resize(oldFrame, newFrame);
    return Adopt(std::move(copy));
}

ShapeInfo ShapeInfo::Crop(const Conf::FrameInfo& frame, const ROI& roi) const
{
    SP<ShapeInfoBase> copy = Item().Clone();
    copy->Crop(frame, roi);
    return Adopt(std::move(copy));
}

std::vector<std::string> ShapeInfo::GetSerializableClassIdList()
{
    std::vector<std::string> names;
    // Deserialize looks names up in the same table, so a name listed here has a creator there.
    for (const ShapeInfoBase::CreatorItem& row : ShapeInfoBase::GetCreators())
        names.push_back(row.name);
    return names;
}

const ShapeInfoBase& ShapeInfo::Item() const
{
    if (!m_item)
        FailEmpty();
    return *m_item;
}

ShapeInfo ShapeInfo::Adopt(SP<ShapeInfoBase> item)
{
    // The clone made for the transformation is referred to by nothing else, so holding it
    // directly gives the returned handle an item of its own.
    ShapeInfo handle;
    handle.m_item = std::move(item);
    return handle;
}

} // namespace Daxen
} // namespace Kelvor

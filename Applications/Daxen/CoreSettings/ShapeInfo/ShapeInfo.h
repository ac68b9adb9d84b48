// ShapeInfo: the value handle through which the engine holds a shape item. Copying a handle
// shares its item; building one from an item, and every transformation, makes an item of its
// own, so an item that several history steps share never changes behind their backs.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoBase.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Quessa/Serializer.h"

#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT ShapeInfo : public virtual Quessa::ISerializableBase {
public:
    // Empty.
    ShapeInfo() = default;
    // Shares other's item.
    ShapeInfo(const ShapeInfo& other) = default;
    ShapeInfo& operator=(const ShapeInfo& other) = default;
    // Takes other's item; other is left empty.
    ShapeInfo(ShapeInfo&& other) noexcept = default;
    ShapeInfo& operator=(ShapeInfo&& other) noexcept = default;
    // Holds a clone of item.
    explicit ShapeInfo(const ShapeInfoBase& item);
    // Holds a clone of the item pointed to; an empty pointer is a DaxenException.
    explicit ShapeInfo(const SP<const ShapeInfoBase>& item);
    ~ShapeInfo() override;

    // The items' own comparison; two empty handles are equal, an empty and a full one are not.
    // Operations that need an item throw DaxenException on an empty handle rather than reaching
    // through a null pointer.
    bool operator==(const ShapeInfo& other) const;
    bool operator!=(const ShapeInfo& other) const { return !(*this == other); }
    explicit operator bool() const { return static_cast<bool>(m_item); }

    // The shared item itself: changes through the mutable form reach every sharing handle.
    SP<const ShapeInfoBase> operator->() const;
    SP<ShapeInfoBase> operator->();
    const ShapeInfoBase* GetImpl() const { return m_item.get(); }
    ShapeInfoBase* GetImpl() { return m_item.get(); }

    // The item's class name, which the serializer records when the handle is a child object.
    const std::string& GetClassId() const override;
    // The item's keys, into serializer's own node.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Makes the kind named by the node's class name with tool NONE and reads it. An unknown
    // name, or any failure while reading, is thrown and leaves the handle as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
    // Writes the item in the session file's text form and reads it back into a fresh item:
    // whatever that reader refuses is thrown, as its DaxenException, so that an item no
    // session could resume is never stored. An empty handle is refused too.
    void RequireStorable() const;

    // A handle to a transformed copy; this handle and its item are unchanged.
    ShapeInfo Transpose(const Conf::FrameInfo& frame,
                        const Proc::SettingsEffectTranspose& transpose) const;
    ShapeInfo Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame) const;
    ShapeInfo Crop(const Conf::FrameInfo& frame, const ROI& roi) const;

    // The fifteen class names of the creator table, in table order.
    static std::vector<std::string> GetSerializableClassIdList();

private:
    const ShapeInfoBase& Item() const;
    // Holds item without cloning it; item must not be shared.
    static ShapeInfo Adopt(SP<ShapeInfoBase> item);

    SP<ShapeInfoBase> m_item;
};

// The later of two frame indices where 0xFFFFFFFF means none: b when a is none, a when b is
// none, else the larger.
constexpr unsigned int MaxIndex(unsigned int a, unsigned int b)
{
    return a == 0xFFFFFFFFu ? b : b == 0xFFFFFFFFu ? a : (a > b ? a : b);
}

} // namespace Daxen
} // namespace Kelvor

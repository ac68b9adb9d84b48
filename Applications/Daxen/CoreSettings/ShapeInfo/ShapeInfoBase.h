// ShapeInfoBase: the abstract shape item (tool id, info record, position) with the interface
// every kind answers, and CreatorItem, a row of the table that makes items by class name.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/IRenderingType.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/InfoTypeBase.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/PositionType.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ROI.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeKinds.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeType.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ToolsId.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Core/RefCount.h"

#include <functional>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

#define DAXEN_SHAPE_FORWARD(Kind) class Kind##Info;
DAXEN_SHAPE_KINDS(DAXEN_SHAPE_FORWARD)
#undef DAXEN_SHAPE_FORWARD

// The item holds two tools: its ToolsId part is the tool the undo history reports for a change
// of the item (NONE on every new item); the info record's creating tool is the one that made it.
class DAXEN_EXPORT ShapeInfoBase : public virtual IRefCountable,
                                   public ToolsId,
                                   public InfoTypeBase {
public:
    KELVOR_SP_ALIASES(ShapeInfoBase);

    struct CreatorItem {
        ShapeType type;
        // The class id under which items of the kind are stored.
        std::string name;
        std::function<SP<ShapeInfoBase>(IToolsId::Value)> creator;
    };
    using CreatorList = std::vector<CreatorItem>;

    // ToolsId NONE; a fresh info record with the given creating tool; position (0.5, 0.5).
    explicit ShapeInfoBase(IToolsId::Value tool);
    ~ShapeInfoBase() override;

    // Info record, tool id, then position, all into the item's own node.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // Same kind, equal info records and positions; the ToolsId parts take no part.
    virtual bool operator==(const ShapeInfoBase& other) const;
    bool operator!=(const ShapeInfoBase& other) const { return !(*this == other); }
    // Copies the info record and the position; the ToolsId part is kept.
    virtual ShapeInfoBase& operator=(const ShapeInfoBase& other);

    virtual ShapeType GetShapeType() const = 0;
    virtual SP<ShapeInfoBase> Clone() const = 0;
    virtual const IRenderingType& RenderingSettings() const = 0;
    virtual IRenderingType& RenderingSettings() = 0;
    virtual bool IsSaved() const = 0;
    virtual void Remove(bool clearTool) = 0;
    // Position, then info record, back to a fresh item's values; the ToolsId part is kept.
    void Reset() override;

    // Each moves the position and then the drawing data with the picture.
    virtual void Transpose(const Conf::FrameInfo& frame,
                           const Proc::SettingsEffectTranspose& transpose);
    virtual void Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame);
    virtual void Crop(const Conf::FrameInfo& frame, const ROI& roi);
    virtual void Shift(const Proc::Geometry::Point<double>& offset);
    // Shifts by the distance to point through the virtual Shift, so a group moves as a whole.
    virtual void MoveTo(const Proc::Geometry::Point<double>& point);

    // The kind's own class answers its pair with itself; every other cast throws
    // DaxenShapeInfoBadCast.
#define DAXEN_SHAPE_CAST(Kind)                                                                     \
    virtual const Kind##Info& To##Kind##Info() const;                                              \
    virtual Kind##Info& To##Kind##Info();
    DAXEN_SHAPE_KINDS(DAXEN_SHAPE_CAST)
#undef DAXEN_SHAPE_CAST

    // Whether the item is of a kind in mask: ALL takes every item and GROUP exactly the groups;
    // a group meets any other mask through the kinds of its direct members only.
    bool In(ShapeType mask) const;

    const PositionType& GetPosition() const
    {
        return m_position;
    }
    PositionType& Position()
    {
        return m_position;
    }

    // The fifteen kinds in table order, built on first use.
    static const CreatorList& GetCreators();
    // The first row of that exact (case-sensitive) name, or the end of the table.
    static CreatorList::const_iterator GetCreatorItem(const std::string& name);
    // The first row of exactly that type (a mask of several kinds finds none), or the end.
    static CreatorList::const_iterator GetCreatorItem(ShapeType type);
    // The stored class name of a kind; empty for a type without a row.
    static const std::string& GetClassName(ShapeType type);

protected:
    ShapeInfoBase(const ShapeInfoBase&) = default;

private:
    PositionType m_position;
};

} // namespace Daxen
} // namespace Kelvor

// ShapeInfoT: a concrete, reference-counted shape item that binds one rendering record R, and
// the members every concrete kind class declares and defines in the same way.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfoBase.h"

#include <utility>

namespace Kelvor {
namespace Daxen {

// The kind bit of a rendering record; each kind's header specialises it for its own R.
template <class R>
struct ShapeKind;

template <class R>
class ShapeInfoT : public ShapeInfoBase, public RefCountImpl {
public:
    using RenderingType = R;

    // R starts with the kind's defaults.
    explicit ShapeInfoT(IToolsId::Value tool) : ShapeInfoBase(tool) {}
    // Copies everything, the ToolsId part included; the copy starts unowned.
    ShapeInfoT(const ShapeInfoT&) = default;
    ShapeInfoT& operator=(const ShapeInfoT& other)
    {
        ShapeInfoT::operator=(static_cast<const ShapeInfoBase&>(other));
        return *this;
    }
    ~ShapeInfoT() override = default;

    // One flat node: the common keys, then R's.
    void Serialize(SP<Quessa::ISerializer> serializer) const override
    {
        ShapeInfoBase::Serialize(serializer);
        m_rendering.Serialize(serializer);
    }
    // Reads into a copy and takes it over only when every key was read, so a failed read
    // leaves the item as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override
    {
        ShapeInfoT scratch(*this);
        scratch.ShapeInfoBase::Deserialize(serializer);
        scratch.m_rendering.Deserialize(serializer);
        ToolsId::operator=(scratch);
        ShapeInfoBase::operator=(scratch);
        m_rendering = std::move(scratch.m_rendering);
    }

    bool operator==(const ShapeInfoBase& other) const override
    {
        return ShapeInfoBase::operator==(other) &&
               m_rendering == dynamic_cast<const ShapeInfoT&>(other).m_rendering;
    }
    // other must be of the same kind: std::bad_cast otherwise, before anything is changed.
    ShapeInfoBase& operator=(const ShapeInfoBase& other) override
    {
        if (&other == this)
            return *this;
        R rendering = dynamic_cast<const ShapeInfoT&>(other).m_rendering;
        ShapeInfoBase::operator=(other);
        m_rendering = std::move(rendering);
        return *this;
    }

    ShapeType GetShapeType() const override { return ShapeKind<R>::TYPE; }
    SP<ShapeInfoBase> Clone() const override { return MakeSP<ShapeInfoT>(*this); }
    const IRenderingType& RenderingSettings() const override { return m_rendering; }
    IRenderingType& RenderingSettings() override { return m_rendering; }
    bool IsSaved() const override { return m_rendering.IsSaved(GetSaved()); }
    void Remove(bool clearTool) override { m_rendering.Remove(*this, clearTool); }
    // R first (for most kinds only its common part), then the item.
    void Reset() override
    {
        m_rendering.Reset();
        ShapeInfoBase::Reset();
    }
    // The class name of the kind's row in the creator table.
    const std::string& GetClassId() const override
    {
        return ShapeInfoBase::GetClassName(ShapeKind<R>::TYPE);
    }

    const R& GetRenderingType() const { return m_rendering; }
    R& GetRenderingType() { return m_rendering; }

private:
    R m_rendering;
};

} // namespace Daxen
} // namespace Kelvor

// The members of a concrete kind class Class over ShapeInfoT<R>, inside its class body.
#define DAXEN_SHAPE_INFO_MEMBERS(Class)                                                            \
public:                                                                                            \
    KELVOR_SP_ALIASES(Class);                                                                      \
    explicit Class(::Kelvor::Daxen::IToolsId::Value tool);                                         \
    Class(const Class&) = default;                                                                 \
    Class& operator=(const Class&) = default;                                                      \
    ~Class() override;                                                                             \
    /* Forwards to ShapeInfoT: another kind raises std::bad_cast. */                               \
    Class& operator=(const ::Kelvor::Daxen::ShapeInfoBase& other) override;                        \
    ::Kelvor::SP<::Kelvor::Daxen::ShapeInfoBase> Clone() const override;                           \
    const Class& To##Class() const override                                                        \
    {                                                                                              \
        return *this;                                                                              \
    }                                                                                              \
    Class& To##Class() override                                                                    \
    {                                                                                              \
        return *this;                                                                              \
    }                                                                                              \
    /* A new item made with tool, held by SP. */                                                   \
    static ::Kelvor::SP<Class> Create(::Kelvor::Daxen::IToolsId::Value tool)

// Their definitions, in the kind's source file inside namespace Kelvor::Daxen.
#define DAXEN_DEFINE_SHAPE_INFO_MEMBERS(Class)                                                     \
    Class::Class(IToolsId::Value tool) : ShapeInfoT(tool) {}                                       \
    Class::~Class() = default;                                                                     \
    Class& Class::operator=(const ShapeInfoBase& other)                                            \
    {                                                                                              \
        ShapeInfoT::operator=(other);                                                              \
        return *this;                                                                              \
    }                                                                                              \
    SP<ShapeInfoBase> Class::Clone() const                                                         \
    {                                                                                              \
        return MakeSP<Class>(*this);                                                               \
    }                                                                                              \
    SP<Class> Class::Create(IToolsId::Value tool)                                                  \
    {                                                                                              \
        return MakeSP<Class>(tool);                                                                \
    }

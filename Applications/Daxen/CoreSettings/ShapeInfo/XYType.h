// XYTypeT: a pair of doubles with a compile-time default, and the scale, shear and projection
// pairs of the rendering base.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeValues.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Proc/Geometry.h"
#include "Platform/Quessa/Serializer.h"

#include <string>

namespace Kelvor {
namespace Daxen {

template <class Z>
class XYTypeT : public virtual Quessa::ISerializable {
public:
    static constexpr double DEFAULT = Z::Value();

    XYTypeT() = default;
    XYTypeT(double x, double y) : m_x(x), m_y(y) {}
    XYTypeT(const XYTypeT&) = default;
    XYTypeT& operator=(const XYTypeT&) = default;
    ~XYTypeT() override = default;

    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    void SetX(double x) { m_x = RequireFinite(x, "x factor"); }
    void SetY(double y) { m_y = RequireFinite(y, "y factor"); }

    // Both values within 1e-5 of the default.
    bool IsDefault() const
    {
        return IsWithinTolerance(m_x, DEFAULT) && IsWithinTolerance(m_y, DEFAULT);
    }

    // Writes name + "X" and name + "Y", each only when it differs from the default; the
    // write-defaults flag is not consulted, so a default pair writes nothing.
    void SerializeImpl(const SP<Quessa::ISerializer>& serializer, const std::string& name) const
    {
        if (!IsWithinTolerance(m_x, DEFAULT))
            serializer->WriteDouble(name + "X", m_x);
        if (!IsWithinTolerance(m_y, DEFAULT))
            serializer->WriteDouble(name + "Y", m_y);
    }
    // Both keys default to the current values; a NaN or infinity is refused before either
    // value changes.
    void DeserializeImpl(const SP<const Quessa::ISerializer>& serializer, const std::string& name)
    {
        const double x = ReadStoredDouble(*serializer, name + "X", m_x);
        const double y = ReadStoredDouble(*serializer, name + "Y", m_y);
        m_x = x;
        m_y = y;
    }

private:
    double m_x = DEFAULT;
    double m_y = DEFAULT;
};

// Each pair passes its own name, which prefixes its child keys.
#define DAXEN_XY_TYPE(Class, N, NAME)                                                              \
    class DAXEN_EXPORT Class : public XYTypeT<Proc::Z<double, N, 1>> {                             \
    public:                                                                                        \
        using XYTypeT::XYTypeT;                                                                    \
        void Serialize(SP<Quessa::ISerializer> serializer) const override                          \
        {                                                                                          \
            SerializeImpl(serializer, NAME);                                                       \
        }                                                                                          \
        void Deserialize(SP<const Quessa::ISerializer> serializer) override                        \
        {                                                                                          \
            DeserializeImpl(serializer, NAME);                                                     \
        }                                                                                          \
    }

DAXEN_XY_TYPE(ScaleType, 1, "Scale");
DAXEN_XY_TYPE(ShearType, 0, "Shear");
DAXEN_XY_TYPE(ProjectionType, 0, "Projection");

#undef DAXEN_XY_TYPE

} // namespace Daxen
} // namespace Kelvor

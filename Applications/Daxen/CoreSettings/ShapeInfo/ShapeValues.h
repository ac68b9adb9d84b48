// The comparison tolerance of shape values and the checked reads of the doubles they store.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Quessa/Serializer.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace Kelvor {

// True when eps > |a - b|: the bound itself counts as unequal, and NaN equals nothing.
inline bool CmpDouble(double a, double b, double eps)
{
    return eps > std::abs(a - b);
}

namespace Daxen {

// Shape doubles count as equal within this distance, the bound included.
constexpr double SHAPE_TOLERANCE = 1e-5;

// b - 1e-5 <= a <= b + 1e-5; a NaN equals nothing.
inline bool IsWithinTolerance(double a, double b)
{
    return b - SHAPE_TOLERANCE <= a && a <= b + SHAPE_TOLERANCE;
}

inline bool IsNearZero(double value)
{
    return IsWithinTolerance(value, 0.0);
}

// Reads key as a double; an absent key gives current. A stored NaN or infinity is a
// DaxenException naming the key: shape geometry has no meaning for it.
DAXEN_EXPORT double ReadStoredDouble(const Quessa::ISerializer& node, const std::string& key,
                                     double current);

// The same, but a stored NaN is kept: for values where NaN means "not set".
DAXEN_EXPORT double ReadStoredDoubleOrNaN(const Quessa::ISerializer& node, const std::string& key,
                                          double current);

// What the setters pass on: value itself when the readers above take it, else a DaxenException
// naming what, so that no item holds a value its stored form could not give back.
DAXEN_EXPORT double RequireFinite(double value, const char* what);
// NaN, "not set", is taken as well; an infinity is not.
DAXEN_EXPORT double RequireFiniteOrNaN(double value, const char* what);
// A count or size that is stored as one and read back only when not negative.
DAXEN_EXPORT std::int32_t RequireNotNegative(std::int32_t value, const char* what);

} // namespace Daxen
} // namespace Kelvor

// Saturate: a value clamped into [low, high], exported for int, unsigned int and double.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"

namespace Kelvor {
namespace Daxen {
namespace Blender {

// low when value is below low, else high when value is not below high, else value. For double
// the upper test is high < value, so a NaN value passes through unchanged.
template <class T>
DAXEN_EXPORT T Saturate(T value, T low, T high);

extern template DAXEN_EXPORT int Saturate<int>(int, int, int);
extern template DAXEN_EXPORT unsigned int Saturate<unsigned int>(unsigned int, unsigned int,
                                                                 unsigned int);
template <>
DAXEN_EXPORT double Saturate<double>(double value, double low, double high);

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor

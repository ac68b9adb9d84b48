/*
 * Clamps by testing low first, so low wins if the bounds are crossed: value 5 with low 10 and high
 * 0 gives 10.
 */
#include "Applications/Daxen/Core/Blender/Saturate.h"

namespace Kelvor {
namespace Daxen {
namespace Blender {

template <class T>
T Saturate(T value, T low, T high)
{
    if (value < low)
        return low;
    if (!(value < high))
        return high;
    return value;
}

template <>
double Saturate<double>(double value, double low, double high)
{
    if (value < low)
        return low;
    if (high < value)
        return high;
    return value;
}

// The template's body is visible here alone, so another integer type needs its own instantiation.
template DAXEN_EXPORT int Saturate<int>(int, int, int);
template DAXEN_EXPORT unsigned int Saturate<unsigned int>(unsigned int, unsigned int, unsigned int);

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor

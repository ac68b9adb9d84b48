#include "Platform/Proc/Color.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kelvor {
namespace Proc {
namespace {

// The argument of a named colour is its transparency: the defaults of settings, shapes and the
// mask palette write Black(0) and White(0) for solid colours, and the pipette answers an
// out-of-range point with a fully transparent one.
TEST(NamedColours, ArgumentIsTransparency)
{
    struct Case {
        double transparency;
        std::uint8_t alpha;
    };
    const Case cases[] = {
        {0.0, 255}, {1.0, 0}, {0.5, 128}, {0.2, 204}, {-3.0, 255}, {7.0, 0}, {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transparency);
        EXPECT_EQ(Color::White(c.transparency), Color(255, 255, 255, c.alpha));
        EXPECT_EQ(Color::Black(c.transparency), Color(0, 0, 0, c.alpha));
    }
    EXPECT_EQ(Color::White(), Color(255, 255, 255, 255));
    EXPECT_EQ(Color::Black(), Color(0, 0, 0, 255));
}

} // namespace
} // namespace Proc
} // namespace Kelvor

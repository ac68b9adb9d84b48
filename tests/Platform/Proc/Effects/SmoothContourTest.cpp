/*
 * Checks that SmoothContour averages neighbouring points and keeps the contour inside the frame. A
 * table fixes the exact results for closed and open contours, for windows longer than the contour
 * and for short or empty input. A generated contour then checks the point count and the frame
 * limits.
 */
#include "Platform/Proc/SmoothContour.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using Proc::SmoothContour;
using Point = Proc::Geometry::Point<int>;
using Contour = std::vector<Point>;

TEST(SmoothContour, AveragesAroundEachPointOfAClosedContour)
{
    const struct Case {
        const char* name;
        Contour contour;
        int smooth;
        bool closed;
        // Averages come out as whole numbers: the square's corner (0, 0) with its neighbours (0,
        // 6) and (6, 0) gives (6/3, 6/3) = (2, 2), and in the wrapping case 4/3 gives 1.
        Contour expected;
    } cases[] = {
        {"square corners pull inwards",
         {{0, 0}, {6, 0}, {6, 6}, {0, 6}},
         3,
         true,
         {{2, 2}, {4, 2}, {4, 4}, {2, 4}}},
        {"a straight run stays",
         {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}},
         3,
         false,
         {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}},
        {"open ends stay", {{0, 0}, {4, 4}, {8, 0}}, 3, false, {{0, 0}, {4, 1}, {8, 0}}},
        {"wrapping window", {{0, 0}, {4, 4}, {8, 0}}, 3, true, {{4, 1}, {4, 1}, {4, 1}}},
        {"window beyond the contour",
         {{0, 0}, {6, 0}, {6, 6}, {0, 6}},
         10,
         true,
         {{3, 3}, {3, 3}, {3, 3}, {3, 3}}},
        {"no smoothing", {{1, 2}, {3, 4}, {5, 6}}, 1, true, {{1, 2}, {3, 4}, {5, 6}}},
        {"clamped into the frame", {{-3, 2}, {12, 4}, {5, 20}}, 0, true, {{0, 2}, {9, 4}, {5, 9}}},
        {"too short to smooth", {{1, 1}, {5, 5}}, 5, true, {{1, 1}, {5, 5}}},
        {"empty", {}, 3, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmoothContour(c.contour, Conf::FrameInfo(10, 10), c.smooth, c.closed), c.expected)
            << c.name;
}

TEST(SmoothContour, KeepsThePointCountAndStaysInsideTheFrame)
{
    Contour contour;
    for (int i = 0; i < 40; ++i)
        contour.push_back({(i * 37) % 50 - 10, (i * 11) % 45 - 5});
    const Contour smoothed = SmoothContour(contour, Conf::FrameInfo(32, 24), 5, true);
    ASSERT_EQ(smoothed.size(), contour.size());
    for (const Point& p : smoothed) {
        EXPECT_GE(p.X, 0);
        EXPECT_LT(p.X, 32);
        EXPECT_GE(p.Y, 0);
        EXPECT_LT(p.Y, 24);
    }
}

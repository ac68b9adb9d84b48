#include "Platform/Proc/AlphaScan.h"

#include "Platform/Proc/DataVideoFF.h"

#include <gtest/gtest.h>

namespace Kelvor {
namespace Proc {
namespace {

struct Case {
    const char* name;
    std::int32_t width, height; // large enough for the threaded scan from 2048 x 512
    int clearX, clearY;         // the pixel whose alpha is 0, or -1 for none
};

// BGRA: alpha is the fourth byte, the top byte of the little-endian word.
constexpr std::uint32_t ALPHA_MASK = 0xFF000000u;

TEST(AlphaScan, FindsAZeroAlphaPixelWhereverItIs)
{
    const Case cases[] = {
        {"small, none", 7, 5, -1, -1},
        {"small, last pixel of an odd row", 7, 5, 6, 4},
        {"small, first pixel", 7, 5, 0, 0},
        {"large, none", 2048, 600, -1, -1},
        {"large, last row", 2048, 600, 2047, 599},
        {"large, middle", 2049, 600, 1000, 300},
    };
    for (const Case& c : cases) {
        const SP<IDataVideo> frame =
            DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(c.width, c.height));
        frame->FillPlane(0, 255);
        if (c.clearX >= 0)
            frame->GetPlane(0).GetOffsetPtr(c.clearX, c.clearY)[3] = 0;
        EXPECT_EQ(HasZeroAlphaPixel(static_cast<const IDataVideo&>(*frame).GetPlane(0), ALPHA_MASK),
                  c.clearX >= 0)
            << c.name;
    }
}

TEST(AlphaScan, ReadsOnlyThePixelsOfANarrowedFrame)
{
    const SP<IDataVideo> frame = DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(64, 16));
    frame->FillPlane(0, 255);
    frame->GetPlane(0).GetOffsetPtr(63, 15)[3] = 0;
    frame->Crop(0, 0, 32, 16);
    EXPECT_FALSE(HasZeroAlphaPixel(static_cast<const IDataVideo&>(*frame).GetPlane(0), ALPHA_MASK));
}

} // namespace
} // namespace Proc
} // namespace Kelvor

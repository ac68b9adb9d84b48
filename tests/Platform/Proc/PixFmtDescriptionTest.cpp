/*
 * Compares the description found for each listed pixel format with a table of expected plane
 * counts, pixel sizes, alpha and chroma shifts. Values outside the known formats must give a null
 * pointer.
 */
#include "Platform/Proc/PixFmtDescription.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using Kelvor::Proc::PixFmtDescription;

namespace {

// Planes a format does not have are listed with 0 bytes per pixel, and the description must report
// 0 for them too.
struct Case {
    PixFmt format;
    int planes;
    int bytesPerPixel[3];
    bool hasAlpha;
    // One number serves both axes. A shift of 1 halves width and height, so a 640 by 480 YUV420P
    // picture has chroma planes of 320 by 240.
    int shift;
};

constexpr Case CASES[] = {
    {PIX_FMT_YUV420P, 3, {1, 1, 1}, false, 1}, {PIX_FMT_RGB24, 1, {3, 0, 0}, false, 0},
    {PIX_FMT_BGR24, 1, {3, 0, 0}, false, 0},   {PIX_FMT_GRAY8, 1, {1, 0, 0}, false, 0},
    {PIX_FMT_ARGB, 1, {4, 0, 0}, true, 0},     {PIX_FMT_RGBA, 1, {4, 0, 0}, true, 0},
    {PIX_FMT_ABGR, 1, {4, 0, 0}, true, 0},     {PIX_FMT_BGRA, 1, {4, 0, 0}, true, 0},
    {PIX_FMT_XRGB, 1, {4, 0, 0}, false, 0},    {PIX_FMT_RGBX, 1, {4, 0, 0}, false, 0},
    {PIX_FMT_XBGR, 1, {4, 0, 0}, false, 0},    {PIX_FMT_BGRX, 1, {4, 0, 0}, false, 0},
};

} // namespace

// Channel offsets are checked through DataVideoFill, which writes them.
TEST(PixFmtDescription, DescribesEveryFormat)
{
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.format);
        const PixFmtDescription* description = PixFmtDescription::Find(c.format);
        // Must stop the test on null, since the lines below dereference the pointer.
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->format, static_cast<std::uint32_t>(c.format));
        EXPECT_EQ(description->GetPixFmt(), c.format);
        EXPECT_EQ(description->planes, c.planes);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(description->bytesPerPixel[i], c.bytesPerPixel[i]) << "plane " << i;
        EXPECT_EQ(description->HasAlpha(), c.hasAlpha);
        // The alpha bit is checked in the raw flags as well, so HasAlpha and the stored flag value
        // cannot drift apart.
        EXPECT_EQ((description->flags & 0x08) != 0, c.hasAlpha);
        EXPECT_EQ(description->IsPlanar(), c.planes > 1);
        EXPECT_EQ(description->chromaShiftX, c.shift);
        EXPECT_EQ(description->chromaShiftY, c.shift);
        EXPECT_NE(description->name, nullptr);
    }
}

TEST(PixFmtDescription, FindsNothingForUnknownValues)
{
    for (const std::int32_t value : {-1, 1, 4, 24, 29, 119, 124, 100000})
        EXPECT_EQ(PixFmtDescription::Find(static_cast<PixFmt>(value)), nullptr) << value;
}

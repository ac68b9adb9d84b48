/*
 * Keeps one constant table with a row for each pixel format and looks rows up by format value.
 * Find hands out pointers into that table, which lasts as long as the program, so callers have
 * nothing to free. A format added to the enumeration stays unknown to Find until it gets a row
 * here.
 */
#include "Platform/Proc/PixFmtDescription.h"

#include <cstddef>
#include <type_traits>

namespace Kelvor {
namespace Proc {

namespace {

using D = PixFmtDescription;
constexpr std::uint8_t P = D::FLAG_PLANAR;
constexpr std::uint8_t A = D::FLAG_ALPHA;
constexpr std::int8_t N = D::NO_CHANNEL;

// clang-format off
constexpr PixFmtDescription DESCRIPTIONS[] = {
    // format          flags planes bytes/pixel  shiftX shiftY  R  G  B  A/X  name
    {PIX_FMT_YUV420P,  P,    3,     {1, 1, 1},   1,     1,      N, N, N, N,   "yuv420p"},
    {PIX_FMT_RGB24,    0,    1,     {3, 0, 0},   0,     0,      0, 1, 2, N,   "rgb24"},
    {PIX_FMT_BGR24,    0,    1,     {3, 0, 0},   0,     0,      2, 1, 0, N,   "bgr24"},
    {PIX_FMT_GRAY8,    0,    1,     {1, 0, 0},   0,     0,      0, N, N, N,   "gray8"},
    {PIX_FMT_ARGB,     A,    1,     {4, 0, 0},   0,     0,      1, 2, 3, 0,   "argb"},
    {PIX_FMT_RGBA,     A,    1,     {4, 0, 0},   0,     0,      0, 1, 2, 3,   "rgba"},
    {PIX_FMT_ABGR,     A,    1,     {4, 0, 0},   0,     0,      3, 2, 1, 0,   "abgr"},
    {PIX_FMT_BGRA,     A,    1,     {4, 0, 0},   0,     0,      2, 1, 0, 3,   "bgra"},
    {PIX_FMT_XRGB,     0,    1,     {4, 0, 0},   0,     0,      1, 2, 3, 0,   "xrgb"},
    {PIX_FMT_RGBX,     0,    1,     {4, 0, 0},   0,     0,      0, 1, 2, 3,   "rgbx"},
    {PIX_FMT_XBGR,     0,    1,     {4, 0, 0},   0,     0,      3, 2, 1, 0,   "xbgr"},
    {PIX_FMT_BGRX,     0,    1,     {4, 0, 0},   0,     0,      2, 1, 0, 3,   "bgrx"},
};
// clang-format on

static_assert(std::is_standard_layout<PixFmtDescription>::value &&
                  offsetof(PixFmtDescription, format) == 0,
              "the format value is the first member");

} // namespace

const PixFmtDescription* PixFmtDescription::Find(PixFmt format)
{
    // The cast matches the unsigned type of the stored field. PIX_FMT_NONE, which is -1, turns
    // into 4294967295; no row holds that value, so the search runs through and ends at the null
    // below.
    for (const PixFmtDescription& description : DESCRIPTIONS)
        if (description.format == static_cast<std::uint32_t>(format))
            return &description;
    return nullptr;
}

} // namespace Proc
} // namespace Kelvor

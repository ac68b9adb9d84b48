/*
 * Copies one frame into another at an offset, plane by plane. CopyDataVideo first requires equal
 * formats, then detaches the source if the frames overlap in memory, and rounds the offset to the
 * chroma grid. CopyPlaneClipped then cuts each plane to the part that lands in the target and
 * copies it row by row.
 */
#include "Platform/Proc/DataVideo.h"

#include "Platform/Proc/PixFmtDescription.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace Kelvor {
namespace Proc {

namespace Detail {

void ThrowOffsetOutOfRange(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height)
{
    std::ostringstream text;
    text << "DataVideo: pixel (" << x << ", " << y << ") is outside the " << width << "x" << height
         << " plane";
    BOOST_THROW_EXCEPTION(AddStack(DataVideoException(text.str())));
}

} // namespace Detail

namespace {

// Throws instead of returning null, so callers can use the result unchecked.
const PixFmtDescription& DescriptionOf(const IDataVideo& frame)
{
    const PixFmtDescription* description = PixFmtDescription::Find(frame.GetPixelFormat());
    if (!description)
        BOOST_THROW_EXCEPTION(AddStack(DataVideoException("DataVideo: unknown pixel format")));
    return *description;
}

// The bytes a plane's rows span, from the first pixel to the last.
struct ByteRange {
    std::uintptr_t begin;
    std::uintptr_t end;
};

ByteRange RangeOf(const ConstPlaneView& plane)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(plane.GetData());
    // Padding after the last row is left out: two rows of 30 bytes at pitch 32 span 62 bytes, not
    // 64.
    const std::int64_t extent = plane.GetPitch() * (plane.GetRows() - 1) + plane.GetRowBytes();
    return {begin, begin + static_cast<std::uintptr_t>(extent)};
}

bool SharesMemory(const IDataVideo& source, const IDataVideo& target, int planes)
{
    for (int i = 0; i < planes; ++i) {
        const ByteRange from = RangeOf(source.GetPlane(i));
        const ByteRange to = RangeOf(static_cast<const IDataVideo&>(target).GetPlane(i));
        // The ends are exclusive, so ranges that only touch do not count. Side-by-side crops of
        // one frame do count, although no pixel is shared; that costs an extra copy but never a
        // wrong result.
        if (from.begin < to.end && to.begin < from.end)
            return true;
    }
    return false;
}

// Rounds down to a multiple of step, also for negative values.
std::int64_t FloorToMultiple(std::int64_t value, std::int64_t step)
{
    // The remainder takes the sign of value, so step is added before the second one: for -3 and
    // step 2 it goes from -1 to 1, and the result is -4.
    return value - ((value % step) + step) % step;
}

void CopyPlaneClipped(const ConstPlaneView& from, const PlaneView& to, std::int64_t x,
                      std::int64_t y)
{
    // A negative offset skips source pixels, a positive one skips target pixels. With x = -4, a
    // source 10 wide and a target 8 wide, source columns 4 to 9 land in target columns 0 to 5.
    const std::int64_t fromX = std::max<std::int64_t>(0, -x);
    const std::int64_t fromY = std::max<std::int64_t>(0, -y);
    const std::int64_t toX = std::max<std::int64_t>(0, x);
    const std::int64_t toY = std::max<std::int64_t>(0, y);
    const std::int64_t columns = std::min(from.GetWidth() - fromX, to.GetWidth() - toX);
    const std::int64_t rows = std::min(from.GetHeight() - fromY, to.GetHeight() - toY);
    // Must come before GetOffsetPtr, which throws for a position outside the plane.
    if (columns <= 0 || rows <= 0)
        return;
    const std::size_t rowBytes = static_cast<std::size_t>(columns * from.GetBytesPerPixel());
    for (std::int64_t row = 0; row < rows; ++row)
        std::memcpy(to.GetOffsetPtr(toX, toY + row), from.GetOffsetPtr(fromX, fromY + row),
                    rowBytes);
}

} // namespace

std::uint8_t GetPlanesCount(const IDataVideo& frame)
{
    return DescriptionOf(frame).planes;
}

void CopyDataVideo(const IDataVideo& source, IDataVideo& target, int x, int y)
{
    if (source.GetPixelFormat() != target.GetPixelFormat())
        BOOST_THROW_EXCEPTION(
            AddStack(DataVideoException("CopyDataVideo: source and target pixel formats differ")));
    const PixFmtDescription& description = DescriptionOf(source);
    if (SharesMemory(source, target, description.planes)) {
        // Rows copied in place would read pixels already overwritten.
        const SP<IDataVideo> detached = source.Copy(IDataVideo::COPY_DEEP);
        // The deep copy has its own memory, so this second call goes straight to the plane loop.
        CopyDataVideo(*detached, target, x, y);
        return;
    }
    const std::int64_t stepX = std::int64_t(1) << description.chromaShiftX;
    const std::int64_t stepY = std::int64_t(1) << description.chromaShiftY;
    const std::int64_t left = FloorToMultiple(x, stepX);
    const std::int64_t top = FloorToMultiple(y, stepY);
    for (int i = 0; i < description.planes; ++i) {
        // left and top are multiples of the subsampling step, so the divisions are exact.
        const std::int64_t planeX = i == 0 ? left : left / stepX;
        const std::int64_t planeY = i == 0 ? top : top / stepY;
        CopyPlaneClipped(source.GetPlane(i), target.GetPlane(i), planeX, planeY);
    }
}

} // namespace Proc
} // namespace Kelvor

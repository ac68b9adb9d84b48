// Proc::IDataVideo: a video frame of one or more pixel planes, with views of its planes and the
// free functions that copy between frames.
#pragma once

#include "Platform/Conf/FrameInfo.h"
#include "Platform/Core/Exception.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/PixFmt.h"

#include <cstdint>
#include <type_traits>

namespace Kelvor {
namespace Proc {

class Color;

// A frame that cannot be made, narrowed, copied or addressed as asked.
class DataVideoException : public virtual Exception {
public:
    using Exception::Exception;
};

template <class Byte>
class BasicPlaneView;
using PlaneView = BasicPlaneView<std::uint8_t>;
using ConstPlaneView = BasicPlaneView<const std::uint8_t>;

// Each plane is one allocation of contiguous rows whose pitch is a multiple of PITCH_ALIGNMENT,
// starting on such a boundary, so a plane can be wrapped by matrix types without a copy.
class IDataVideo : public virtual IRefCountable {
public:
    KELVOR_SP_ALIASES(IDataVideo);

    enum CopyMode : int {
        COPY_SHARED = 0, // a new frame object over the same pixel memory
        COPY_DEEP = 1,   // an independent frame with its own memory
        COPY_CLONE = 2,  // the same as COPY_DEEP
    };
    static constexpr std::int64_t PITCH_ALIGNMENT = 32;
    // Microseconds: one frame at 25 frames a second.
    static constexpr std::int64_t DEFAULT_DURATION = 40000;

    virtual const Conf::FrameInfo& GetFrameInfo() const = 0;
    virtual PixFmt GetPixelFormat() const = 0;

    // A plane index outside [0, planes) raises DataVideoException.
    virtual ConstPlaneView GetPlane(int plane) const = 0;
    virtual PlaneView GetPlane(int plane) = 0;
    // The sum of GetSize() over the planes.
    virtual std::int64_t GetFrameSize() const = 0;

    // The copy keeps frame info and timing; mode is a CopyMode.
    virtual SP<IDataVideo> Copy(int mode) const = 0;
    // Narrows the frame to a rectangle of itself without moving pixels. The rectangle must lie
    // inside the frame; for subsampled formats its sides must be even except where they end at
    // an odd frame edge. A rejected crop leaves the frame as it was.
    virtual void Crop(int x, int y, int width, int height) = 0;

    // Writes the colour into every pixel in the frame's byte order; padding bytes (X) get 255.
    // GRAY8 takes the red component, so a mask filled with black is 0 and with white 255.
    // YUV420P takes the full-range BT.601 Y, U and V of the colour. Alpha is dropped where the
    // format has none.
    virtual void Fill(const Color& color) = 0;
    virtual void FillPlane(int plane, std::uint8_t value) = 0;

    // Replaces plane `plane` with a view of plane `sourcePlane` of source, sharing its memory.
    // Both planes must have the same width, height and bytes per pixel.
    virtual void SetPlane(int plane, const IDataVideo& source, int sourcePlane) = 0;

    // The frame's position on the timeline and how long it shows, in microseconds.
    virtual std::int64_t GetStart() const = 0;
    virtual void SetStart(std::int64_t start) = 0;
    virtual std::int64_t GetDuration() const = 0;
    virtual void SetDuration(std::int64_t duration) = 0;
};

std::uint8_t GetPlanesCount(const IDataVideo& frame);

// Copies source into target with its top-left corner at (x, y); whatever falls outside the
// target is skipped. Both must have the same pixel format. For subsampled formats x and y are
// rounded down to even so chroma stays aligned with luma. Source and target may share memory.
void CopyDataVideo(const IDataVideo& source, IDataVideo& target, int x, int y);

namespace Detail {
[[noreturn]] void ThrowOffsetOutOfRange(std::int64_t x, std::int64_t y, std::int64_t width,
                                        std::int64_t height);
} // namespace Detail

// A view of one plane: rows of GetRowBytes() pixel bytes, GetPitch() bytes apart. It borrows
// the frame's memory and stays valid while the frame lives and the plane is not narrowed or
// replaced. Byte is std::uint8_t for a writable view, const std::uint8_t for a read-only one.
template <class Byte>
class BasicPlaneView {
public:
    BasicPlaneView(Byte* data, std::int64_t pitch, std::int32_t width, std::int32_t height,
                   int bytesPerPixel)
        : m_data(data), m_pitch(pitch), m_width(width), m_height(height),
          m_bytesPerPixel(bytesPerPixel)
    {
    }

    // A writable view converts to a read-only one.
    template <class Other, class = std::enable_if_t<std::is_same<Byte, const Other>::value>>
    BasicPlaneView(const BasicPlaneView<Other>& other)
        : BasicPlaneView(other.GetData(), other.GetPitch(), other.GetWidth(), other.GetHeight(),
                         other.GetBytesPerPixel())
    {
    }

    std::int64_t GetRowBytes() const { return std::int64_t(m_width) * m_bytesPerPixel; }
    std::int32_t GetRows() const { return m_height; }
    std::int64_t GetPitch() const { return m_pitch; }
    // Pitch times rows. For a narrowed frame the padding after the last row may lie outside the
    // memory, so only GetRows() rows of GetRowBytes() bytes are safe to touch.
    std::int64_t GetSize() const { return m_pitch * m_height; }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    int GetBytesPerPixel() const { return m_bytesPerPixel; }
    Byte* GetData() const { return m_data; }

    Byte* GetOffsetPtr(std::int64_t x, std::int64_t y) const
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            Detail::ThrowOffsetOutOfRange(x, y, m_width, m_height);
        return m_data + y * m_pitch + x * m_bytesPerPixel;
    }

private:
    Byte* m_data;
    std::int64_t m_pitch;
    std::int32_t m_width;
    std::int32_t m_height;
    int m_bytesPerPixel;
};

} // namespace Proc
} // namespace Kelvor

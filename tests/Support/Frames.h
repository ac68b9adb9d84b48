// Small frames for tests: filled with one value, or with a pattern that differs in every byte
// of every plane, a mask selecting a box, and a byte-for-byte comparison of two frames.
#pragma once

#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Proc/DataVideoFF.h"

#include <cstdint>
#include <cstring>

namespace Kelvor {
namespace Testing {

// Every plane filled with value.
inline SP<Proc::IDataVideo> FilledFrame(PixFmt format, int width, int height,
                                        std::uint8_t value = 0)
{
    const SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(format, Conf::FrameInfo(width, height));
    for (int plane = 0; plane < Proc::GetPlanesCount(*frame); ++plane)
        frame->FillPlane(plane, value);
    return frame;
}

// Each byte of each plane from its position, so a row, a plane or a frame that is dropped,
// shifted or swapped shows; seed tells frames of the same size apart.
inline SP<Proc::IDataVideo> PatternFrame(PixFmt format, const Conf::FrameInfo& info, int seed = 0)
{
    const SP<Proc::IDataVideo> frame = Proc::DataVideoFF::Create(format, info);
    for (int plane = 0; plane < Proc::GetPlanesCount(*frame); ++plane) {
        const Proc::PlaneView view = frame->GetPlane(plane);
        for (int row = 0; row < view.GetRows(); ++row)
            for (std::int64_t x = 0; x < view.GetRowBytes(); ++x)
                view.GetOffsetPtr(0, row)[x] =
                    static_cast<std::uint8_t>(seed + 7 * x + 31 * row + 101 * plane);
    }
    return frame;
}

inline SP<Proc::IDataVideo> PatternFrame(PixFmt format, int width, int height, int seed = 0)
{
    return PatternFrame(format, Conf::FrameInfo(width, height), seed);
}

// A one-byte mask of width x height: value inside box (right and bottom exclusive), 0 outside.
inline SP<Proc::IDataVideo> BoxSelection(int width, int height, const Proc::CropInfo& box,
                                         std::uint8_t value)
{
    const SP<Proc::IDataVideo> mask = FilledFrame(PIX_FMT_GRAY8, width, height, 0);
    for (std::uint32_t y = box.top; y < box.bottom; ++y)
        for (std::uint32_t x = box.left; x < box.right; ++x)
            mask->GetPlane(0).GetOffsetPtr(x, y)[0] = value;
    return mask;
}

// Same pixel format, frame information and visible bytes (row padding is not compared).
inline bool SamePixels(const Proc::IDataVideo& a, const Proc::IDataVideo& b)
{
    if (a.GetPixelFormat() != b.GetPixelFormat() || a.GetFrameInfo() != b.GetFrameInfo())
        return false;
    for (int plane = 0; plane < Proc::GetPlanesCount(a); ++plane) {
        const Proc::ConstPlaneView x = a.GetPlane(plane);
        const Proc::ConstPlaneView y = b.GetPlane(plane);
        if (x.GetRows() != y.GetRows() || x.GetRowBytes() != y.GetRowBytes())
            return false;
        for (int row = 0; row < x.GetRows(); ++row)
            if (std::memcmp(x.GetOffsetPtr(0, row), y.GetOffsetPtr(0, row),
                            static_cast<std::size_t>(x.GetRowBytes())) != 0)
                return false;
    }
    return true;
}

} // namespace Testing
} // namespace Kelvor

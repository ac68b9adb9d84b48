// Small frames and the mixing arithmetic the blender tests compare against.
#pragma once

#include "Applications/Daxen/Foundation/Blender/IBlender.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/Color.h"
#include "Platform/Proc/DataVideoFF.h"

#include <cstdint>
#include <string>
#include <vector>

namespace BlenderTest {

using namespace Kelvor;
using Initializer = Daxen::Blender::IBlender::Initializer;

// The factory comes from the process-wide core manager, so each call reaches the same registry of
// effects.
inline SP<const Proc::IEffectFactory> Effects()
{
    return Core::CoreManager::Instance()->GetEffectFactory();
}

inline SP<Proc::IDataVideo> Filled(const Proc::Color& color, int width, int height,
                                   PixFmt format = PIX_FMT_BGRA)
{
    const SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(format, Conf::FrameInfo(width, height));
    frame->Fill(color);
    return frame;
}

// A GRAY8 mask of the given rows of values.
inline SP<Proc::IDataVideo> MaskOf(const std::vector<std::vector<std::uint8_t>>& rows)
{
    // The width is taken from the first row, so there must be at least one row, and each later row
    // must be at least as long as the first: the copy below indexes without a check.
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    const SP<Proc::IDataVideo> mask =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *mask->GetPlane(0).GetOffsetPtr(x, y) = rows[y][x];
    return mask;
}

inline Proc::Color At(const SP<Proc::IDataVideo>& frame, int x, int y)
{
    // The const reference picks the read-only plane access. Any format but BGR24 is read as four
    // bytes per pixel, so callers must pass BGR24 or BGRA; BGR24 has no alpha byte and answers
    // 255.
    const Proc::IDataVideo& read = *frame;
    const std::uint8_t* p = read.GetPlane(0).GetOffsetPtr(x, y);
    if (frame->GetPixelFormat() == PIX_FMT_BGR24)
        return Proc::Color(p[2], p[1], p[0], 255);
    return Proc::Color(p[2], p[1], p[0], p[3]); // BGRA
}

inline std::vector<std::uint8_t> Bytes(const SP<Proc::IDataVideo>& frame)
{
    // Each row is copied from its own offset and only for its row bytes, so padding between rows
    // never enters a comparison of two frames. Plane 0 is the only one read.
    const Proc::IDataVideo& read = *frame;
    const Proc::ConstPlaneView plane = read.GetPlane(0);
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < plane.GetRows(); ++y)
        bytes.insert(bytes.end(), plane.GetOffsetPtr(0, y),
                     plane.GetOffsetPtr(0, y) + plane.GetRowBytes());
    return bytes;
}

// `over` laid on an opaque `under` with weight 0..255, rounded as the processing effects do.
inline Proc::Color Mixed(const Proc::Color& over, const Proc::Color& under, int weight)
{
    // Adding 127 before the division rounds to the nearest value: 10 over 0 with weight 127 is
    // (1270 + 127) / 255 = 5, where plain division would give 4. Weight 255 gives exactly `over`,
    // weight 0 exactly `under`.
    const auto mix = [weight](int o, int u) {
        return static_cast<std::uint8_t>((o * weight + u * (255 - weight) + 127) / 255);
    };
    return Proc::Color(mix(over.R(), under.R()), mix(over.G(), under.G()), mix(over.B(), under.B()),
                       255);
}

} // namespace BlenderTest

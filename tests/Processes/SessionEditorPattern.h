// The frame of a step that the session editor makes, from its tag: what the test that resumes
// the editor's sessions compares every frame with.
#pragma once

#include "Platform/Proc/DataVideoFF.h"

#include <cstdint>

namespace Kelvor {
namespace Testing {

constexpr int SESSION_EDITOR_WIDTH = 160;
constexpr int SESSION_EDITOR_HEIGHT = 120;

inline SP<Proc::IDataVideo> SessionEditorPattern(int tag)
{
    const SP<Proc::IDataVideo> frame = Proc::DataVideoFF::Create(
        PIX_FMT_BGRA, Conf::FrameInfo(SESSION_EDITOR_WIDTH, SESSION_EDITOR_HEIGHT));
    const Proc::PlaneView plane = frame->GetPlane(0);
    for (int row = 0; row < plane.GetRows(); ++row)
        for (std::int64_t x = 0; x < plane.GetRowBytes(); ++x)
            plane.GetOffsetPtr(0, row)[x] = static_cast<std::uint8_t>(tag * 13 + 7 * x + 31 * row);
    return frame;
}

} // namespace Testing
} // namespace Kelvor

// Mask region kernels: the pixel work over selection masks that the mask histories and the
// painters share (boxes of selected or changed pixels, patches cut out and put back, value counts).
// Uses only Platform and Foundation, so the history below CoreUtil may call it.
#pragma once

#include "Platform/Core/RefCount.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"

#include <array>
#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// What every kernel here relies on:
// 1. A mask is a plane of one byte per pixel, as plane 0 of a PIX_FMT_GRAY8 frame: 0 is not
//    selected, any other value is selected (the palette index of the brush that painted it).
//    A view of another pixel size raises DaxenException.
// 2. Rows are GetPitch() bytes apart; the bytes after GetWidth() in a row are padding, never
//    read or written.
// 3. A box is a Proc::CropInfo in pixels of the mask, right and bottom exclusive. Any box with
//    IsEmpty() covers nothing; a kernel that finds nothing returns Proc::CropInfo::Empty(),
//    which grows by Apart and Align into exactly what it is grown over.
// 4. A box that reaches past the mask is clipped to it, except where a kernel says otherwise.
// 5. Offsets and counts are 64-bit, so no picture size wraps them.

// How many pixels hold each byte value, indexed by the value.
using MaskValueCounts = std::array<std::uint64_t, 256>;

// The part of box inside [0, width) x [0, height); Empty() when nothing is.
Proc::CropInfo ClipBox(const Proc::CropInfo& box, std::uint32_t width, std::uint32_t height);

// The bounding box of the selected pixels of mask inside within; Empty() when there are none.
Proc::CropInfo SelectedBox(const Proc::ConstPlaneView& mask, const Proc::CropInfo& within);
// The same over the whole mask.
Proc::CropInfo SelectedBox(const Proc::ConstPlaneView& mask);

// The bounding box of the pixels where before and after differ, over the columns and rows both
// have (counted from the top-left corner); Empty() when they are equal there. A missing mask is
// all zeros: compare with SelectedBox.
Proc::CropInfo ChangedBox(const Proc::ConstPlaneView& before, const Proc::ConstPlaneView& after);

// A new mask of width x height pixels with nothing selected. A side of 0 or above INT32_MAX
// raises (DataVideoException).
SP<Proc::IDataVideo> MakeEmptyMask(std::uint32_t width, std::uint32_t height);

// A new mask of box's size holding mask's pixels inside box: the patch that PasteBox puts back.
// Where box reaches past mask the patch holds 0. Null for an empty box.
SP<Proc::IDataVideo> CopyBox(const Proc::ConstPlaneView& mask, const Proc::CropInfo& box);

// Writes patch into mask with its top-left corner at (box.left, box.top). patch must be box's
// size (else DaxenException, nothing written) and must not share memory with mask; the part of
// box past mask is skipped.
void PasteBox(const Proc::ConstPlaneView& patch, const Proc::PlaneView& mask,
              const Proc::CropInfo& box);

// The counts of each value over the pixels of mask inside box (clipped); 0 included. An empty
// box counts nothing.
MaskValueCounts CountValues(const Proc::ConstPlaneView& mask, const Proc::CropInfo& box);

// Raises DaxenException, naming the size wanted, unless mask is one 8-bit plane
// (PIX_FMT_GRAY8) of width x height pixels.
void CheckMaskFrame(const Proc::IDataVideo& mask, std::uint32_t width, std::uint32_t height);

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

// Raw frame files: one frame byte for byte behind a 20-byte header (pixel format, then the
// frame info), the plane rows stored without their pitch.
#pragma once

#include "Platform/Core/DataStream.h"
#include "Platform/Proc/DataVideo.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// Bytes before the plane data: the 32-bit pixel format and the 16-byte Conf::FrameInfo.
constexpr std::uint64_t RAW_FRAME_HEADER_SIZE = 20;
// Largest width or height a raw frame file may declare; larger headers are taken as corrupt.
constexpr std::int32_t RAW_FRAME_MAX_SIDE = 65535;

// Writes the frame to output. A short write raises DaxenException (DAXEN_ERROR_FRAME_STORAGE,
// "Write to temporary storage failed"); the bytes accepted before stay in the stream.
void SaveRawFrame(const SP<const Proc::IDataVideo>& frame, const SP<Core::IDataOutput>& output);

// Reads one frame from input into frame, replacing what it held. The header is checked before
// anything is allocated: complete, a known pixel format, 0 < width and height <=
// RAW_FRAME_MAX_SIDE, and enough bytes left in the stream (by its GetSize) for the planes.
// A bad header or a short read raises DaxenException (DAXEN_ERROR_FRAME_STORAGE, "Read from
// temporary storage failed"); after a short row read frame holds a partly filled frame that
// must not be used.
void LoadRawFrame(SP<Proc::IDataVideo>& frame, const SP<Core::IDataInput>& input);

// Bytes of the plane data of a frame of that format and size, or 0 for an unknown format.
std::uint64_t RawFramePayloadSize(PixFmt format, const Conf::FrameInfo& frameInfo);

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

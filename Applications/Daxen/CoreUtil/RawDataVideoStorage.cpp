/*
 * Writes a video frame to a stream and reads it back. SaveRawFrame sends the header and then the
 * planes in index order; LoadRawFrame reads the same order, checks the header against the stream's
 * size, creates the frame and fills it. Row padding is dropped on the way out and skipped on the
 * way in, so the two sides may use different pitches. One buffer is shared by the planes of a
 * frame, and a short transfer in either direction ends in an exception.
 */
#include "Applications/Daxen/CoreUtil/RawDataVideoStorage.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/PixFmtDescription.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

const char* const READ_FAILED = "Read from temporary storage failed";
const char* const WRITE_FAILED = "Write to temporary storage failed";

// Rows of a padded plane are gathered into (or scattered from) a buffer of about this size, so
// a frame costs a few large stream calls instead of one call per row.
constexpr std::size_t CHUNK_BYTES = std::size_t(4) << 20;

[[noreturn]] void ThrowReadFailed()
{
    DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE, READ_FAILED));
}

[[noreturn]] void ThrowWriteFailed()
{
    DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE, WRITE_FAILED));
}

// A partial write counts as a failure; the remaining bytes are not tried again.
void WriteExactly(Core::IDataOutput& output, const void* data, std::size_t size)
{
    if (output.Write(data, size) < size)
        ThrowWriteFailed();
}

void ReadExactly(Core::IDataInput& input, void* data, std::size_t size)
{
    if (input.Read(data, size) < size)
        ThrowReadFailed();
}

void SavePlane(const Proc::ConstPlaneView& plane, Core::IDataOutput& output,
               std::vector<std::uint8_t>& buffer)
{
    const std::size_t rowBytes = static_cast<std::size_t>(plane.GetRowBytes());
    const std::int32_t rows = plane.GetRows();
    // Leaving here for an empty plane also protects the division by rowBytes further down.
    if (rows <= 0 || rowBytes == 0)
        return;
    if (plane.GetPitch() == plane.GetRowBytes()) {
        // Rows are contiguous: the plane goes out as it lies in memory.
        WriteExactly(output, plane.GetOffsetPtr(0, 0), rowBytes * static_cast<std::size_t>(rows));
        return;
    }
    // With rows of 7680 bytes this gives 4194304 / 7680 = 546, so 1080 rows go out as chunks of
    // 546 and 534. A row longer than CHUNK_BYTES would give 0, which max raises to 1.
    const std::int32_t rowsPerChunk =
        static_cast<std::int32_t>(std::max<std::size_t>(1, CHUNK_BYTES / rowBytes));
    // Gathering a single row would save no stream call, so rows above half of CHUNK_BYTES are
    // written straight from the plane.
    if (rowsPerChunk == 1) {
        for (std::int32_t row = 0; row < rows; ++row)
            WriteExactly(output, plane.GetOffsetPtr(0, row), rowBytes);
        return;
    }
    // Sized for the smaller of a chunk and the plane. Shrinking a vector keeps its capacity, so a
    // later, smaller plane reuses the memory.
    buffer.resize(rowBytes * static_cast<std::size_t>(std::min(rowsPerChunk, rows)));
    for (std::int32_t row = 0; row < rows;) {
        const std::int32_t count = std::min(rowsPerChunk, rows - row);
        for (std::int32_t i = 0; i < count; ++i)
            std::memcpy(buffer.data() + rowBytes * i, plane.GetOffsetPtr(0, row + i), rowBytes);
        WriteExactly(output, buffer.data(), rowBytes * static_cast<std::size_t>(count));
        row += count;
    }
}

// Mirror of SavePlane. The stream holds nothing but consecutive row bytes, so the chunk size used
// here need not match the one used for writing.
void LoadPlane(const Proc::PlaneView& plane, Core::IDataInput& input,
               std::vector<std::uint8_t>& buffer)
{
    const std::size_t rowBytes = static_cast<std::size_t>(plane.GetRowBytes());
    const std::int32_t rows = plane.GetRows();
    if (rows <= 0 || rowBytes == 0)
        return;
    if (plane.GetPitch() == plane.GetRowBytes()) {
        ReadExactly(input, plane.GetOffsetPtr(0, 0), rowBytes * static_cast<std::size_t>(rows));
        return;
    }
    const std::int32_t rowsPerChunk =
        static_cast<std::int32_t>(std::max<std::size_t>(1, CHUNK_BYTES / rowBytes));
    if (rowsPerChunk == 1) {
        for (std::int32_t row = 0; row < rows; ++row)
            ReadExactly(input, plane.GetOffsetPtr(0, row), rowBytes);
        return;
    }
    buffer.resize(rowBytes * static_cast<std::size_t>(std::min(rowsPerChunk, rows)));
    for (std::int32_t row = 0; row < rows;) {
        const std::int32_t count = std::min(rowsPerChunk, rows - row);
        const std::size_t wanted = rowBytes * static_cast<std::size_t>(count);
        // Calls Read directly because the byte count is needed on a short read. With rows of 100
        // bytes, 1000 wanted and 250 got, two rows are copied and then the failure is raised.
        const std::size_t got = input.Read(buffer.data(), wanted);
        // Whole rows read before a short read still land in the frame.
        const std::int32_t whole = static_cast<std::int32_t>(std::min(got, wanted) / rowBytes);
        for (std::int32_t i = 0; i < whole; ++i)
            std::memcpy(plane.GetOffsetPtr(0, row + i), buffer.data() + rowBytes * i, rowBytes);
        if (got < wanted)
            ThrowReadFailed();
        row += count;
    }
}

} // namespace

// Adds up the planes without row padding, which is what SavePlane writes; one plane of 1920 by
// 1080 at 4 bytes per pixel gives 8294400. The sum is 64-bit because two bytes per pixel at the
// largest allowed sides already exceed 32 bits. A width or height of zero or less also yields 0.
std::uint64_t RawFramePayloadSize(PixFmt format, const Conf::FrameInfo& frameInfo)
{
    const Proc::PixFmtDescription* description = Proc::PixFmtDescription::Find(format);
    if (!description || frameInfo.width <= 0 || frameInfo.height <= 0)
        return 0;
    std::uint64_t total = 0;
    for (int plane = 0; plane < description->planes; ++plane) {
        const std::uint64_t width =
            static_cast<std::uint64_t>(description->PlaneWidth(plane, frameInfo.width));
        const std::uint64_t height =
            static_cast<std::uint64_t>(description->PlaneHeight(plane, frameInfo.height));
        total += width * description->bytesPerPixel[plane] * height;
    }
    return total;
}

void SaveRawFrame(const SP<const Proc::IDataVideo>& frame, const SP<Core::IDataOutput>& output)
{
    const std::int32_t format = frame->GetPixelFormat();
    const Conf::FrameInfo& frameInfo = frame->GetFrameInfo();
    // The header travels as one block so that a stream sees at most one short header write.
    unsigned char header[RAW_FRAME_HEADER_SIZE];
    std::memcpy(header, &format, sizeof(format));
    // The fields are copied in the machine's own byte order: format in bytes 0 to 3, frame info in
    // 4 to 19. RAW_FRAME_HEADER_SIZE must grow with Conf::FrameInfo, or this copy runs past the
    // array.
    std::memcpy(header + sizeof(format), &frameInfo, sizeof(frameInfo));
    WriteExactly(*output, header, sizeof(header));

    std::vector<std::uint8_t> buffer;
    const int planes = Proc::GetPlanesCount(*frame);
    for (int plane = 0; plane < planes; ++plane)
        SavePlane(frame->GetPlane(plane), *output, buffer);
}

void LoadRawFrame(SP<Proc::IDataVideo>& frame, const SP<Core::IDataInput>& input)
{
    std::int32_t format = PIX_FMT_NONE;
    Conf::FrameInfo frameInfo;
    ReadExactly(*input, &format, sizeof(format));
    ReadExactly(*input, &frameInfo, sizeof(frameInfo));

    // The header comes from a file outside our control: check it before allocating anything.
    if (frameInfo.width <= 0 || frameInfo.height <= 0 || frameInfo.width > RAW_FRAME_MAX_SIDE ||
        frameInfo.height > RAW_FRAME_MAX_SIDE)
        ThrowReadFailed();
    const std::uint64_t payload = RawFramePayloadSize(static_cast<PixFmt>(format), frameInfo);
    if (payload == 0)
        ThrowReadFailed();
    const std::uint64_t size = input->GetSize();
    const std::uint64_t position = input->GetPosition();
    // The first test keeps the unsigned subtraction from wrapping. With size 1020 and position 20,
    // a payload of 1001 is refused; bytes beyond the payload are accepted.
    if (position > size || size - position < payload)
        ThrowReadFailed();

    // Up to this point the caller's frame is untouched, so a refused header leaves it as it was.
    frame = Proc::DataVideoFF::Create(static_cast<PixFmt>(format), frameInfo);
    // SaveRawFrame stores neither the start nor the duration it could ask the frame for, so both
    // get fixed values here.
    frame->SetStart(0);
    frame->SetDuration(Proc::IDataVideo::DEFAULT_DURATION);

    std::vector<std::uint8_t> buffer;
    const int planes = Proc::GetPlanesCount(*frame);
    for (int plane = 0; plane < planes; ++plane)
        LoadPlane(frame->GetPlane(plane), *input, buffer);
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

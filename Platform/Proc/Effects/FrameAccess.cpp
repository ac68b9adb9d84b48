/*
 * Checks frames before pixel work starts and bridges them to OpenCV. Every failed check ends in
 * Fail, which throws, so code after a check may rely on what it tested. The frame checks run from
 * pointer to size to format, and both DescribeFrame overloads and NewFrame end in the same format
 * lookup. The functions keep no state between calls.
 */
#include "Platform/Proc/Effects/FrameAccess.h"

#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/Effects/EffectBase.h"

#include <iterator>
#include <sstream>

namespace Kelvor {
namespace Proc {
namespace Effects {

void Fail(const std::string& classId, const std::string& text)
{
    BOOST_THROW_EXCEPTION(AddStack(EffectException(classId + ": " + text)));
}

// count must be at least 1, because the size comparison reads the first input, and each index in
// oneByte must be below count.
void CheckInputFrames(const std::string& classId, const DataVideoList& inputs, std::size_t count,
                      std::initializer_list<std::size_t> oneByte, const std::string& oneByteText)
{
    static const char* const WORDS[] = {"no", "one", "two", "three", "four"};
    // Counts up to four are spelled out: 2 expected and 1 given reads "two input frames expected,
    // got 1", while 5 is written as a digit.
    if (inputs.size() != count)
        Fail(classId, (count < std::size(WORDS) ? WORDS[count] : std::to_string(count)) +
                          std::string(" input frames expected, got ") +
                          std::to_string(inputs.size()));
    // Must come before the size comparison, which dereferences every input without a null test of
    // its own.
    for (const SP<IDataVideo>& input : inputs)
        DescribeFrame(input, classId);
    // Only width and height have to match the first input; pixel formats may differ.
    const Conf::FrameInfo& info = inputs.front()->GetFrameInfo();
    for (const SP<IDataVideo>& input : inputs)
        if (input->GetFrameInfo().width != info.width ||
            input->GetFrameInfo().height != info.height)
            Fail(classId, "the input frames differ in size");
    for (const std::size_t index : oneByte)
        if (inputs[index]->GetPixelFormat() != PIX_FMT_GRAY8)
            Fail(classId, oneByteText);
}

// Both durations are reported in fractional milliseconds, so 1,500,000 ns becomes 1.5.
Core::Property MakeStatistics(const std::string& classId, std::int64_t runs,
                              std::chrono::nanoseconds lastRun, std::chrono::nanoseconds total)
{
    using Milliseconds = std::chrono::duration<double, std::milli>;
    Core::Property statistics("Statistics");
    statistics.MakeObject();
    statistics["ClassId"].SetString(classId);
    statistics["Runs"].SetInt64(runs);
    statistics["Duration"].SetDouble(Milliseconds(lastRun).count());
    statistics["TotalDuration"].SetDouble(Milliseconds(total).count());
    return statistics;
}

// The matrix borrows the plane's memory, so the frame must outlive it. An OpenCV call writing to
// it must yield the same size and type, or the matrix gets storage of its own and the plane stays
// unchanged.
cv::Mat PlaneMat(const PlaneView& plane)
{
    return cv::Mat(plane.GetHeight(), plane.GetWidth(), CV_8UC(plane.GetBytesPerPixel()),
                   plane.GetData(), static_cast<std::size_t>(plane.GetPitch()));
}

cv::Mat PlaneMat(const ConstPlaneView& plane)
{
    return cv::Mat(plane.GetHeight(), plane.GetWidth(), CV_8UC(plane.GetBytesPerPixel()),
                   const_cast<std::uint8_t*>(plane.GetData()),
                   static_cast<std::size_t>(plane.GetPitch()));
}

const PixFmtDescription& DescribeFormat(PixFmt format, const std::string& classId)
{
    const PixFmtDescription* description = PixFmtDescription::Find(format);
    if (!description)
        Fail(classId, "unknown pixel format " + std::to_string(static_cast<int>(format)));
    return *description;
}

const PixFmtDescription& DescribeFrame(const SP<const IDataVideo>& frame,
                                       const std::string& classId)
{
    if (!frame)
        Fail(classId, "no input frame");
    const Conf::FrameInfo& info = frame->GetFrameInfo();
    if (info.width <= 0 || info.height <= 0) {
        std::ostringstream text;
        text << "the input frame is empty (" << info.width << "x" << info.height << ")";
        Fail(classId, text.str());
    }
    return DescribeFormat(frame->GetPixelFormat(), classId);
}

const PixFmtDescription& DescribeFrame(const SP<IDataVideo>& frame, const std::string& classId)
{
    // The explicit conversion selects the const overload; passing frame as it is would call this
    // function again without end.
    return DescribeFrame(SP<const IDataVideo>(frame), classId);
}

SP<IDataVideo> NewFrame(PixFmt format, const Conf::FrameInfo& info, const std::string& classId)
{
    if (info.width <= 0 || info.height <= 0) {
        std::ostringstream text;
        text << "cannot make a " << info.width << "x" << info.height << " frame";
        Fail(classId, text.str());
    }
    // Called for its check alone: an unknown format fails under classId before a frame is created.
    DescribeFormat(format, classId);
    return DataVideoFF::Create(format, info);
}

std::array<cv::Scalar, PixFmtDescription::MAX_PLANES> PlaneColors(PixFmt format, const Color& color)
{
    // A tiny frame filled by the frame's own rule keeps every effect's colours in step with Fill.
    const SP<IDataVideo> sample = DataVideoFF::Create(format, Conf::FrameInfo(2, 2));
    sample->Fill(color);
    // Starts at zero, so planes and bytes the format lacks stay 0: a three-byte pixel sets entries
    // 0 to 2 and leaves entry 3.
    std::array<cv::Scalar, PixFmtDescription::MAX_PLANES> colors{};
    const int planes = GetPlanesCount(*sample);
    for (int i = 0; i < planes; ++i) {
        const ConstPlaneView plane = static_cast<const IDataVideo&>(*sample).GetPlane(i);
        // Reads just the first pixel of the plane, and at most the four values a cv::Scalar holds.
        for (int byte = 0; byte < plane.GetBytesPerPixel() && byte < 4; ++byte)
            colors[i][byte] = plane.GetData()[byte];
    }
    return colors;
}

cv::Size PlaneSize(const PixFmtDescription& description, int plane, int width, int height)
{
    return cv::Size(static_cast<int>(description.PlaneWidth(plane, width)),
                    static_cast<int>(description.PlaneHeight(plane, height)));
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

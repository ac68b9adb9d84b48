// The frame helpers the built-in effects share: planes wrapped as cv::Mat without a copy, the
// byte values a colour takes in each plane of a format, and checked lookups.
#pragma once

#include "Platform/Proc/Color.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Proc/PixFmtDescription.h"

#include <opencv2/core.hpp>

#include <array>
#include <string>

namespace Kelvor {
namespace Proc {
namespace Effects {

// The plane's pixels as a matrix of CV_8UC(bytes per pixel) whose step is the plane's pitch.
cv::Mat PlaneMat(const PlaneView& plane);
// Read-only by contract: the matrix type has no const form, so callers must not write to it.
cv::Mat PlaneMat(const ConstPlaneView& plane);

// The description of the frame's format; a null frame or an unknown format fails for classId.
const PixFmtDescription& DescribeFrame(const SP<IDataVideo>& frame, const std::string& classId);
const PixFmtDescription& DescribeFrame(const SP<const IDataVideo>& frame,
                                       const std::string& classId);
const PixFmtDescription& DescribeFormat(PixFmt format, const std::string& classId);

// A zero-filled frame; sizes that are not positive fail for classId.
SP<IDataVideo> NewFrame(PixFmt format, const Conf::FrameInfo& info, const std::string& classId);

// The bytes of one pixel of each plane when a frame of the format is filled with the colour,
// as IDataVideo::Fill writes them (X bytes 255, GRAY8 red, YUV420P full-range BT.601).
std::array<cv::Scalar, PixFmtDescription::MAX_PLANES> PlaneColors(PixFmt format,
                                                                  const Color& color);

// The size of plane `plane` of a frame of the given size.
cv::Size PlaneSize(const PixFmtDescription& description, int plane, int width, int height);

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

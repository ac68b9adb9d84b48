// Conversions between frames and OpenCV matrices in OpenCV's channel order (gray, BGR, BGRA),
// shared by the image encoders and the image loader.
#pragma once

#include "Platform/Proc/DataVideo.h"
#include "Platform/Proc/PixFmt.h"

#include <opencv2/core.hpp>

namespace Kelvor {
namespace Proc {

// Plane 0 of a packed frame as a gray (GRAY8), BGRA (formats with alpha) or BGR (the other
// colour formats; padding bytes are dropped) matrix. Frames already in that layout are wrapped
// without a copy, so the matrix is only to be read, and only while the frame lives. A planar
// or unknown format raises DataVideoException.
cv::Mat FrameToMat(const IDataVideo& frame);

// A new frame of the packed format from a CV_8UC1, CV_8UC3 or CV_8UC4 matrix. Channels that the
// format lacks are dropped (alpha) or derived (gray from colour, opaque alpha, 255 padding);
// an alpha matrix going to a format without alpha is first composed over pad. The frame's aspect
// is 1:1, its start 0 and its duration IDataVideo::DEFAULT_DURATION.
SP<IDataVideo> MatToFrame(const cv::Mat& image, PixFmt format, const cv::Scalar& pad);

// Composes a BGRA matrix over an opaque colour (pad holds blue, green, red) into BGR.
cv::Mat ComposeOver(const cv::Mat& bgra, const cv::Scalar& pad);

// Brings any decoded depth (16-bit, float) to 8 bits per channel, keeping the channel count.
cv::Mat ToEightBit(const cv::Mat& image);

} // namespace Proc
} // namespace Kelvor

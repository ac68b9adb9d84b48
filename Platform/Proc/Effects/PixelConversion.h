// Conversion of frames between the pixel formats of PixFmt, and the rule by which the
// colour-space converter picks its target from a list.
#pragma once

#include "Platform/Proc/Color.h"
#include "Platform/Proc/DataVideo.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace Kelvor {
namespace Proc {
namespace Effects {

// The frame as CV_8UC4 with the bytes red, green, blue, alpha; alpha is 255 for formats
// without it. YUV420P is read as full-range BT.601, each chroma sample shared by its 2x2 block.
cv::Mat ToRgba(const IDataVideo& frame);

// Writes CV_8UC4 red, green, blue, alpha pixels into a frame of the same size; GRAY8 receives
// the BT.601 luma, formats without alpha drop it (X bytes become 255).
void FromRgba(const cv::Mat& rgba, IDataVideo& target);

// Where alpha is dropped it is first composed over pad, so transparent pixels take that colour.
void ComposeOver(cv::Mat& rgba, const Color& pad);

// A new frame of the target format with the source's frame info and timing. keepAlpha false
// makes the result opaque: the source is composed over pad. Alpha is also composed over pad
// when the target has no alpha.
SP<IDataVideo> ConvertPixelFormat(const IDataVideo& source, PixFmt target, bool keepAlpha,
                                  const Color& pad, const std::string& classId);

// The source's own format when the list holds it; else the first format whose alpha matches
// what the result should carry (the source's alpha, when alpha is kept); else the first one.
// An empty list or an unknown format fails for classId.
PixFmt ChooseTargetFormat(PixFmt source, bool keepAlpha, const std::vector<PixFmt>& targets,
                          const std::string& classId);

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

// The EXIF orientation of a picture: which of the eight ways its rows and columns are stored
// relative to how it is meant to be seen, and the pixels turned to stand that way.
#pragma once

#include "Platform/Proc/ImageMetadata.h"

#include <opencv2/core.hpp>

namespace Kelvor {
namespace Proc {

// Stored as seen: row 0 at the top, column 0 on the left.
constexpr int ORIENTATION_UPRIGHT = 1;

// The EXIF orientation (1 to 8) the metadata holds; upright when it holds none, or a value
// that is not one of the eight.
int ReadExifOrientation(const IImageMetadata& metadata);

// The stored pixels turned and mirrored as the orientation says, so that they stand upright;
// an orientation that is not one of the eight leaves them as they are.
cv::Mat TurnUpright(const cv::Mat& stored, int orientation);

// Sets the orientation entries the metadata holds (EXIF and XMP) to upright, for pixels that
// have been turned upright; a later save must not have viewers turn them again.
void MarkUpright(IImageMetadata& metadata);

} // namespace Proc
} // namespace Kelvor

#include "Platform/Proc/Codec/ExifOrientation.h"

#include <opencv2/core.hpp>

#include <string>

namespace Kelvor {
namespace Proc {

namespace {

const char* const TAG_ORIENTATION = "Orientation";
// The XMP copy of the entry, which some viewers read in place of the EXIF one.
const char* const XMP_BLOCK_TIFF = "tiff";

} // namespace

int ReadExifOrientation(const IImageMetadata& metadata)
{
    const std::optional<std::string> text =
        metadata.GetValue(IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE, TAG_ORIENTATION);
    if (!text || text->size() != 1 || (*text)[0] < '1' || (*text)[0] > '8')
        return ORIENTATION_UPRIGHT;
    return (*text)[0] - '0';
}

cv::Mat TurnUpright(const cv::Mat& stored, int orientation)
{
    cv::Mat upright;
    switch (orientation) {
    case 2: // mirrored left to right
        cv::flip(stored, upright, 1);
        return upright;
    case 3: // turned half round
        cv::rotate(stored, upright, cv::ROTATE_180);
        return upright;
    case 4: // mirrored top to bottom
        cv::flip(stored, upright, 0);
        return upright;
    case 5: // rows stored as columns
        cv::transpose(stored, upright);
        return upright;
    case 6: // stored a quarter turn anticlockwise
        cv::rotate(stored, upright, cv::ROTATE_90_CLOCKWISE);
        return upright;
    case 7: // rows stored as columns, from the far corner
        cv::transpose(stored, upright);
        cv::flip(upright, upright, -1);
        return upright;
    case 8: // stored a quarter turn clockwise
        cv::rotate(stored, upright, cv::ROTATE_90_COUNTERCLOCKWISE);
        return upright;
    default:
        return stored;
    }
}

void MarkUpright(IImageMetadata& metadata)
{
    const std::string upright = std::to_string(ORIENTATION_UPRIGHT);
    if (metadata.GetValue(IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE, TAG_ORIENTATION))
        metadata.SetValue(IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE, TAG_ORIENTATION,
                          upright);
    if (metadata.GetValue(IImageMetadata::XMP, XMP_BLOCK_TIFF, TAG_ORIENTATION))
        metadata.SetValue(IImageMetadata::XMP, XMP_BLOCK_TIFF, TAG_ORIENTATION, upright);
}

} // namespace Proc
} // namespace Kelvor

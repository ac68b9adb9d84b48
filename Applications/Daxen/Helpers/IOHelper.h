// Helpers::IOHelper: the steps that prepare a freshly decoded picture before its first history
// step (resolution, square pixels, compression to save with, load size), and the table that
// turns an image's stored compression into a TIFF compression algorithm name.
#pragma once

#include "Applications/Daxen/CoreSettings/MetadataSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Helpers/FormatHelper.h"
#include "Platform/Core/Path.h"
#include "Platform/Core/PerformanceTimer.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Proc/ImageMetadata.h"

#include <map>
#include <string>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class IOHelper {
public:
    // TIFF/EXIF compression tag value to the TIFF algorithm name it is saved with again.
    static const std::map<int, std::string> s_exif2FFCompressionMapping;

    // The resolution of a picture that names none.
    static constexpr int RESOLUTION_DEFAULT = FormatHelper::RESOLUTION_DEFAULT;

    // Settles the step's resolution (dots per inch): the EXIF resolution tags (in inches, or
    // in centimetres when their unit says so; fractions kept exactly), else the file's own
    // header (through FormatHelper for codecId: BMP, JPEG, PNG), else 72 x 72; a value below
    // 18 dpi counts as none and becomes 72. The tags are written back in dots per inch with the
    // inch unit. metadata may be null: the file alone counts then.
    static void LoadPrepareResolution(SettingsCore& settings, const ioPath& file,
                                      const std::string& codecId,
                                      const SP<Proc::IImageMetadata>& metadata);

    // Makes non-square pixels square by enlarging the frame along its larger aspect member;
    // the step's resolution and both resolution tags become that member. A frame with a zero
    // or negative aspect member, or one whose new side would pass the frame size limit, is
    // left as it is (WARNING). Resize failures pass to the caller.
    static void LoadPrepareAspect(Core::PerformanceTimer& timer, SettingsCore& settings,
                                  SP<Proc::IDataVideo>& frame,
                                  const SP<Proc::IImageMetadata>& metadata);

    // Adds compression settings for the picture's EXIF compression to the format settings
    // list, when the table has a row for it. A compression text that is not a number is
    // skipped with a WARNING.
    static void LoadPrepareCompression(MetadataSettings& metadataSettings);

    // Resizes the frame to exactly width x height; a side below 1 keeps the frame's own.
    static void LoadPrepareResize(Core::PerformanceTimer& timer, SP<Proc::IDataVideo>& frame,
                                  int width, int height);
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

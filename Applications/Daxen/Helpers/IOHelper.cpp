#include "Applications/Daxen/Helpers/IOHelper.h"

#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Applications/Daxen/Helpers/FormatHelper.h"
#include "Platform/Core/Ratio.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Quessa/CompressionSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <glog/logging.h>
#include <limits>
#include <optional>
#include <stdexcept>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

namespace {
namespace Tiff = Quessa::Settings::SaveOptions::Tiff;
using Metadata = Proc::IImageMetadata;

// Resolutions below a quarter of the default are taken for "none given".
constexpr int RESOLUTION_MIN = IOHelper::RESOLUTION_DEFAULT / 4;
// The unit tag's value for pixels per centimetre, and centimetres per inch as 127/50.
const char* const RESOLUTION_UOM_CM = "3";
constexpr std::int64_t CM_PER_INCH_NUMERATOR = 127;
constexpr std::int64_t CM_PER_INCH_DENOMINATOR = 50;

// Resize settings: an exact target size (frame-size mode 4) with a good-quality resampler.
constexpr unsigned int FRAME_SIZE_EXPLICIT = 4;
constexpr unsigned int MODE_SQUARE_PIXELS = 1;
constexpr unsigned int MODE_LOAD_SIZE = 5;
constexpr unsigned int METHOD_QUALITY = 2;

std::optional<std::string> ReadTag(const SP<Metadata>& metadata, const std::string& tag)
{
    if (!metadata)
        return std::nullopt;
    return metadata->GetValue(Metadata::EXIF, Metadata::BLOCK_IMAGE, tag);
}

void WriteTag(const SP<Metadata>& metadata, const std::string& tag, const std::string& value)
{
    if (metadata)
        metadata->SetValue(Metadata::EXIF, Metadata::BLOCK_IMAGE, tag, value);
}

bool IsZeroDenominator(const std::string& text)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos || slash + 1 == text.size())
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(slash) + 1, text.end(),
                       [](char c) { return c == '0'; });
}

// Dots per inch, exact: pixels per centimetre convert without rounding (118 is 7493/25).
using Dpi = boost::rational<long long>;

// EXIF rationals hold 32-bit parts; larger ones are no resolution a file gives.
constexpr long long MAX_RATIO_PART = 0xFFFFFFFFLL;

// The ratio of a tag ("300/1", "600/2", "2997/10"), else 0: absent, empty, or with a part out
// of range. A zero denominator ("300/0") is read as 1. Text that is no ratio at all counts as
// none, with a WARNING, so a damaged tag does not keep the picture closed.
Dpi GetResolution(const SP<Metadata>& metadata, const std::string& tag)
{
    const std::optional<std::string> text = ReadTag(metadata, tag);
    if (!text || text->empty())
        return 0;
    std::optional<Dpi> ratio = Core::RatioFromString(*text);
    if (!ratio && IsZeroDenominator(*text)) {
        std::string repaired = *text;
        repaired.back() = '1';
        ratio = Core::RatioFromString(repaired);
    }
    if (!ratio) {
        LOG(WARNING) << "Resolution tag " << tag << " is not a ratio: " << *text;
        return 0;
    }
    if (ratio->denominator() > MAX_RATIO_PART || ratio->numerator() > MAX_RATIO_PART ||
        ratio->numerator() < -MAX_RATIO_PART)
        return 0;
    return *ratio;
}

std::string WholeRatio(std::int64_t value)
{
    return std::to_string(value) + "/1";
}

Dpi DpiFromCm(const Dpi& perCm)
{
    return perCm * Dpi(CM_PER_INCH_NUMERATOR, CM_PER_INCH_DENOMINATOR);
}

void Resize(Core::PerformanceTimer& timer, SP<Proc::IDataVideo>& frame, unsigned int mode,
            std::uint32_t width, std::uint32_t height, std::uint32_t aspectX, std::uint32_t aspectY)
{
    Proc::SettingsResizer resizer;
    resizer.SetFrameSizeMode(FRAME_SIZE_EXPLICIT);
    resizer.SetMode(Proc::SettingsResizer::ResizeMode(mode));
    resizer.SetWidth(width);
    resizer.SetHeight(height);
    resizer.SetAspectX(aspectX);
    resizer.SetAspectY(aspectY);
    resizer.SetOddWidthAllowed(true);
    resizer.SetOddHeightAllowed(true);
    resizer.SetMethod(Proc::SettingsResizer::ResizeMethods(METHOD_QUALITY));
    CoreUtil::ApplyEffect(resizer, frame, &timer);
}

// The integer parsed from the whole text (blanks around it allowed), or nullopt.
std::optional<int> ParseCompression(const std::string& text)
{
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used, 10);
        const bool rest = std::any_of(text.begin() + static_cast<std::ptrdiff_t>(used), text.end(),
                                      [](unsigned char c) { return !std::isspace(c); });
        if (!rest)
            return value;
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    return std::nullopt;
}

} // namespace

// A static member rather than a function-local one: it reads only platform constants, which
// exist before this library's initialisers run. Codes without a lossless writer of their own
// (the old run-length and vendor codes) are written back with PackBits.
const std::map<int, std::string> IOHelper::s_exif2FFCompressionMapping = {
    {1, Tiff::VAL_COMPRESSION_ALGORITHM_RAW},
    {2, Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
    {5, Tiff::VAL_COMPRESSION_ALGORITHM_LZW},
    {32766, Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
    {32771, Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
    {32773, Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
    {32809, Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
    {32896, Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
    {32908, Tiff::VAL_COMPRESSION_ALGORITHM_LZW},
    {32946, Tiff::VAL_COMPRESSION_ALGORITHM_DEFLATE},
    {34676, Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
};

void IOHelper::LoadPrepareResolution(SettingsCore& settings, const ioPath& file,
                                     const std::string& codecId,
                                     const SP<Proc::IImageMetadata>& metadata)
{
    // Worked in dots per inch from the start: only the tags may be in centimetres, the file's
    // header and the default are not.
    const std::optional<std::string> unit = ReadTag(metadata, Metadata::TAG_RESOLUTION_UOM);
    const bool perCm = unit && *unit == RESOLUTION_UOM_CM;
    const Dpi xTag = GetResolution(metadata, Metadata::TAG_XRESOLUTION);
    const Dpi yTag = GetResolution(metadata, Metadata::TAG_YRESOLUTION);
    Dpi x = perCm ? DpiFromCm(xTag) : xTag;
    Dpi y = perCm ? DpiFromCm(yTag) : yTag;
    if (xTag == 0 || yTag == 0) {
        const FormatHelper::Resolution fromFile =
            FormatHelper::Create(codecId, file)->GetResolution();
        x = fromFile.first;
        y = fromFile.second;
        if (fromFile.first == 0 || fromFile.second == 0)
            x = y = RESOLUTION_DEFAULT;
    }
    if (x < RESOLUTION_MIN)
        x = RESOLUTION_DEFAULT;
    if (y < RESOLUTION_MIN)
        y = RESOLUTION_DEFAULT;

    settings.passThrough.resolution = boost::rational_cast<double>(std::max(x, y));
    // The tags say what the step's resolution says: dots per inch with the inch unit.
    WriteTag(metadata, Metadata::TAG_XRESOLUTION, Core::StringFromRatio(x));
    WriteTag(metadata, Metadata::TAG_YRESOLUTION, Core::StringFromRatio(y));
    WriteTag(metadata, Metadata::TAG_RESOLUTION_UOM, Metadata::VAL_RESOLUTION_UOM_PPI);
}

void IOHelper::LoadPrepareAspect(Core::PerformanceTimer& timer, SettingsCore& settings,
                                 SP<Proc::IDataVideo>& frame,
                                 const SP<Proc::IImageMetadata>& metadata)
{
    if (!frame)
        return;
    const Conf::FrameInfo info = frame->GetFrameInfo();
    if (info.aspectX == info.aspectY)
        return;
    if (info.aspectX <= 0 || info.aspectY <= 0) {
        LOG(WARNING) << "Pixel aspect " << info.aspectX << ":" << info.aspectY << " left as it is";
        return;
    }
    const std::int64_t big = std::max(info.aspectX, info.aspectY);
    const std::int64_t small = std::min(info.aspectX, info.aspectY);
    std::int64_t width = info.width;
    std::int64_t height = info.height;
    if (info.aspectX > info.aspectY)
        width = width * big / small;
    else
        height = height * big / small;
    if (width > std::numeric_limits<std::int32_t>::max() ||
        height > std::numeric_limits<std::int32_t>::max()) {
        LOG(WARNING) << "Pixel aspect " << info.aspectX << ":" << info.aspectY << " of a "
                     << info.width << "x" << info.height << " frame left as it is: " << width << "x"
                     << height << " is too large";
        return;
    }

    Resize(timer, frame, MODE_SQUARE_PIXELS, static_cast<std::uint32_t>(width),
           static_cast<std::uint32_t>(height), 1, 1);
    settings.passThrough.resolution = static_cast<double>(big);
    WriteTag(metadata, Metadata::TAG_XRESOLUTION, WholeRatio(big));
    WriteTag(metadata, Metadata::TAG_YRESOLUTION, WholeRatio(big));
}

void IOHelper::LoadPrepareCompression(MetadataSettings& metadataSettings)
{
    const std::optional<std::string> text =
        ReadTag(metadataSettings.imageMetadata, Metadata::TAG_COMPRESSION);
    if (!text || text->empty())
        return;
    const std::optional<int> compression = ParseCompression(*text);
    if (!compression) {
        LOG(WARNING) << "Compression tag is not a number: " << *text;
        return;
    }
    const auto row = s_exif2FFCompressionMapping.find(*compression);
    if (row == s_exif2FFCompressionMapping.end())
        return;

    const SP<Quessa::IFormatSettings> created =
        Quessa::IFormatSettings::CreateFormatSettings(Quessa::CompressionSettings::CLASS_ID);
    auto& compressionSettings = dynamic_cast<Quessa::CompressionSettings&>(*created);
    compressionSettings.SetCompressionAlgorithm(row->second);
    Quessa::IFormatSettings::SetFormatSetting(metadataSettings.formatSettings, created);
}

void IOHelper::LoadPrepareResize(Core::PerformanceTimer& timer, SP<Proc::IDataVideo>& frame,
                                 int width, int height)
{
    if (!frame)
        return;
    const Conf::FrameInfo info = frame->GetFrameInfo();
    const std::int32_t targetWidth = width < 1 ? info.width : width;
    const std::int32_t targetHeight = height < 1 ? info.height : height;
    if (info.width == targetWidth && info.height == targetHeight)
        return;
    Resize(timer, frame, MODE_LOAD_SIZE, static_cast<std::uint32_t>(targetWidth),
           static_cast<std::uint32_t>(targetHeight), static_cast<std::uint32_t>(info.aspectX),
           static_cast<std::uint32_t>(info.aspectY));
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

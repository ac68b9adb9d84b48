#include "Applications/Daxen/Helpers/FormatHelper.h"

#include "Applications/Daxen/Helpers/FormatHelperBmp.h"
#include "Applications/Daxen/Helpers/FormatHelperJpeg.h"
#include "Applications/Daxen/Helpers/FormatHelperPng.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/Exception.h"

#include <algorithm>
#include <exception>
#include <glog/logging.h>
#include <limits>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

namespace {

// 127/5000 is 0.0254 metres per inch; the added halves round to the nearest whole value.
constexpr std::uint64_t INCH_NUMERATOR = 127;
constexpr std::uint64_t INCH_DENOMINATOR = 5000;

std::string DescriptionOrUnknown(const Exception& error)
{
    const std::string* description = boost::get_error_info<TagDescription>(error);
    return description ? *description : std::string("Unknown exception");
}

// Runs a creator and turns every failure into a WARNING and the plain helper, so that opening
// or saving a picture never fails for want of its resolution. prefix names the input in the
// log ("path: "), or is empty for encoded bytes.
template <class Creator, class Input>
std::unique_ptr<FormatHelper> CreateOrPlain(Creator creator, const Input& input,
                                            const std::string& prefix)
{
    try {
        if (std::unique_ptr<FormatHelper> helper = creator(input))
            return helper;
    } catch (const Exception& error) {
        LOG(WARNING) << prefix << DescriptionOrUnknown(error);
    } catch (const std::exception& error) {
        LOG(WARNING) << prefix << error.what();
    } catch (...) {
        LOG(WARNING) << prefix << "Unknown IO error";
    }
    return std::make_unique<FormatHelper>();
}

} // namespace

const std::map<std::string, FormatHelper::CreatorFromFile> FormatHelper::s_createrFromFileList = {
    {Conf::IFormatCodecVideo::CODEC_ID_BMP, &FormatHelperBmp::CreateFromFile},
    {Conf::IFormatCodecVideo::CODEC_ID_MJPEG, &FormatHelperJpeg::CreateFromFile},
    {Conf::IFormatCodecVideo::CODEC_ID_PNG, &FormatHelperPng::CreateFromFile},
};

const std::map<std::string, FormatHelper::CreatorFromBlob> FormatHelper::s_createrFromBlobList = {
    {Conf::IFormatCodecVideo::CODEC_ID_BMP, &FormatHelperBmp::CreateFromBlob},
    {Conf::IFormatCodecVideo::CODEC_ID_MJPEG, &FormatHelperJpeg::CreateFromBlob},
    {Conf::IFormatCodecVideo::CODEC_ID_PNG, &FormatHelperPng::CreateFromBlob},
};

std::unique_ptr<FormatHelper> FormatHelper::Create(const std::string& codecId, const ioPath& file)
{
    const auto found = s_createrFromFileList.find(codecId);
    if (found == s_createrFromFileList.end())
        return std::make_unique<FormatHelper>();
    return CreateOrPlain(found->second, file, file.utf8string() + ": ");
}

std::unique_ptr<FormatHelper> FormatHelper::Create(const std::string& codecId,
                                                   const SP<IBlob>& blob)
{
    const auto found = s_createrFromBlobList.find(codecId);
    if (found == s_createrFromBlobList.end())
        return std::make_unique<FormatHelper>();
    return CreateOrPlain(found->second, blob, std::string());
}

// Both members start at the default: a picture that names no resolution has 72 x 72.
FormatHelper::FormatHelper() : m_resolution(RESOLUTION_DEFAULT, RESOLUTION_DEFAULT) {}

FormatHelper::~FormatHelper() = default;

const FormatHelper::Resolution& FormatHelper::GetResolution() const
{
    return m_resolution;
}

void FormatHelper::SetResolution(const Resolution& resolution)
{
    m_resolution = resolution;
}

const SP<IBlob>& FormatHelper::GetBlob() const
{
    return m_blob;
}

std::uint32_t FormatHelper::PelsPerMeterFromDpi(int dpi)
{
    const std::uint64_t inches = dpi > 0 ? static_cast<std::uint64_t>(dpi) : 0;
    const std::uint64_t ppm =
        (inches * INCH_DENOMINATOR + (INCH_NUMERATOR + 1) / 2) / INCH_NUMERATOR;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(ppm, std::numeric_limits<std::uint32_t>::max()));
}

int FormatHelper::DpiFromPelsPerMeter(std::uint32_t pelsPerMeter)
{
    return static_cast<int>((std::uint64_t(pelsPerMeter) * INCH_NUMERATOR + INCH_DENOMINATOR / 2) /
                            INCH_DENOMINATOR);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

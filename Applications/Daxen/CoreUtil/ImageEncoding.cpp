/*
 * Turns one frame into the bytes of an image file, with an optional thumbnail and metadata. Save
 * drives the work: EncodeFrame prepares the pixels, puts the job's filter steps behind a one-frame
 * stream and tries the codec's encoder, then the image writer. If the job has metadata, the
 * thumbnail goes through EncodeFrame as well, and the resolution and metadata are written into the
 * finished blob. Inside the two encoding methods a null blob means that this way did not work, so
 * the next may be tried; EncodeFrame itself throws when nothing is left.
 */
#include "Applications/Daxen/CoreUtil/ImageEncoding.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Helpers/FormatHelper.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Core/NotEnoughResource.h"
#include "Platform/Proc/AlphaScan.h"
#include "Platform/Proc/Codec/EffectVideoIO.h"
#include "Platform/Proc/Color.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"
#include "Platform/Proc/PixFmtDescription.h"
#include "Platform/Quessa/JpegFormatSettings.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <glog/logging.h>
#include <memory>
#include <optional>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

using Clock = std::chrono::steady_clock;

// Fully transparent pixels get this colour, so that viewers that ignore alpha show white.
constexpr Proc::Color TRANSPARENT_FILL(255, 255, 255, 0);
constexpr std::int64_t FRAME_DURATION = 40000;
// Resizer values of the thumbnail step: an explicit size, scaled exactly to it, default method.
constexpr unsigned int THUMBNAIL_FRAME_SIZE_MODE = 4;
constexpr std::uint32_t THUMBNAIL_MODE = 4;
constexpr std::uint32_t THUMBNAIL_METHOD = 0;
const char* const THUMBNAIL_EXTENSION = "jpg";

// Where the alpha byte of a 32-bit pixel lies (read as a little-endian word) and the fill colour
// in that layout.
struct AlphaLayout {
    std::uint32_t alphaMask;
    std::uint32_t fill;
};

// In ARGB and ABGR alpha is the first byte in memory, which a little-endian load puts in the low
// eight bits; in RGBA and BGRA it is the fourth byte, the high eight bits. No layout for another
// format means that its pixels are not filled.
std::optional<AlphaLayout> AlphaLayoutOf(PixFmt format)
{
    switch (format) {
    case PIX_FMT_ARGB:
        return AlphaLayout{0x000000FFu, TRANSPARENT_FILL.argb()};
    case PIX_FMT_RGBA:
        return AlphaLayout{0xFF000000u, TRANSPARENT_FILL.rgba()};
    case PIX_FMT_ABGR:
        return AlphaLayout{0x000000FFu, TRANSPARENT_FILL.abgr()};
    case PIX_FMT_BGRA:
        return AlphaLayout{0xFF000000u, TRANSPARENT_FILL.bgra()};
    default:
        return std::nullopt;
    }
}

std::uint32_t LoadWord(const std::uint8_t* bytes)
{
    // Copied with memcpy because a byte pointer need not be aligned for a 32-bit read.
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Only the pixel bytes of each row are touched: the gap after the last row of a narrowed frame
// may lie outside its memory.
void FillTransparentPixels(const Proc::PlaneView& plane, const AlphaLayout& layout)
{
    // Rounded down to whole four-byte pixels: a row of 10 bytes is treated as 8, so the loop never
    // reads past the row's end.
    const std::int64_t rowBytes = plane.GetRowBytes() / 4 * 4;
    for (std::int32_t row = 0; row < plane.GetRows(); ++row) {
        std::uint8_t* bytes = plane.GetData() + row * plane.GetPitch();
        for (std::int64_t offset = 0; offset < rowBytes; offset += 4)
            if ((LoadWord(bytes + offset) & layout.alphaMask) == 0)
                std::memcpy(bytes + offset, &layout.fill, sizeof layout.fill);
    }
}

const std::uint8_t* PixelsOf(const Proc::IDataVideo& frame)
{
    return frame.GetPlane(0).GetData();
}

// The frame as the encoder gets it. The caller's pixels are copied only when they have to
// change: a frame without alpha, or with alpha but no fully transparent pixel in a layout the
// encoders take, is shared.
SP<Proc::IDataVideo> PrepareFrame(const SP<const Proc::IDataVideo>& frame)
{
    SP<Proc::IDataVideo> prepared = frame->Copy(Proc::IDataVideo::COPY_SHARED);
    const Proc::PixFmtDescription* description =
        Proc::PixFmtDescription::Find(prepared->GetPixelFormat());
    if (description && description->HasAlpha()) {
        // These are the four formats AlphaLayoutOf knows. Keep the two lists in step: a format
        // added only here would leave its transparent pixels unfilled.
        Proc::SettingsColorspaceConverter converter(
            {PIX_FMT_BGRA, PIX_FMT_RGBA, PIX_FMT_ARGB, PIX_FMT_ABGR}, true);
        converter.SetPadColor(0, 0, 0);
        const SP<Proc::IOneInputEffectVideo> effect =
            Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
                Proc::SettingsColorspaceConverter::CLASS_ID, Proc::ImplNames::DEFAULT, nullptr);
        effect->SetSettings(converter);
        // A conversion yields a new frame; a frame already in a listed format is left as it is,
        // so the caller's pixels are only read here.
        effect->Process(prepared);
        const std::optional<AlphaLayout> layout = AlphaLayoutOf(prepared->GetPixelFormat());
        if (layout) {
            const SP<const Proc::IDataVideo> current = prepared;
            // The same address for plane 0 means that the conversion left the caller's pixels in
            // place. Filling them would change the caller's picture, so that case needs a deep
            // copy first, and the scan saves the copy when no pixel has zero alpha.
            const bool shared = PixelsOf(*current) == PixelsOf(*frame);
            if (!shared)
                FillTransparentPixels(prepared->GetPlane(0), *layout);
            else if (Proc::HasZeroAlphaPixel(current->GetPlane(0), layout->alphaMask)) {
                prepared = frame->Copy(Proc::IDataVideo::COPY_DEEP);
                FillTransparentPixels(prepared->GetPlane(0), *layout);
            }
        }
    }
    // Whatever time the frame had in its source, it is encoded as a stream of its own that begins
    // at 0.
    prepared->SetStart(0);
    prepared->SetDuration(FRAME_DURATION);
    return prepared;
}

std::string DescriptionOrUnknown(const Exception& error)
{
    const std::string description = error.GetDescription();
    return description.empty() ? "Unknown io error" : description;
}

// A blob of zero bytes counts as a failure just as a null one does, so it also leads to the
// fallback.
bool IsEmpty(const SP<IBlob>& blob)
{
    return !blob || blob->GetSize() == 0;
}

[[noreturn]] void ThrowCancelled()
{
    DAXEN_THROW(DaxenException("Save cancelled by shutdown"));
}

// Resolutions are whole dots per inch in the headers; larger values than an int holds are cut.
int HeaderResolution(double resolution)
{
    // The limit is applied before the cast, because converting a double outside the range of int
    // is undefined. The cast drops the fraction: 299.9 becomes 299.
    return static_cast<int>(std::min(resolution, static_cast<double>(INT_MAX)));
}

} // namespace

ImageEncoding::ImageEncoding(std::mutex& statisticsMutex, Core::StopToken stop,
                             const ResourceRetryPolicy& retry)
    : m_statisticsMutex(statisticsMutex), m_stop(std::move(stop)), m_retry(retry)
{
}

ICoreEventHandler::SavedEvent ImageEncoding::Save(const SP<const Proc::IDataVideo>& frame,
                                                  const SP<const ISettingsSave>& settings,
                                                  const PassThroughSettings& passThrough,
                                                  const Core::Property& encodingSettings) const
{
    const SettingsSave& job = settings->GetSettings();
    SP<IBlob> blob = EncodeFrame(frame, job, encodingSettings);
    const SP<Proc::IImageMetadata>& metadata = job.metadataSettings.imageMetadata;
    // Without metadata the encoded blob is the result as it is: no thumbnail is made and the
    // resolution is not written.
    if (!metadata)
        return ICoreEventHandler::SavedEvent(blob, settings, true);

    const SP<IBlob> thumbnail = PrepareThumbnail(frame, job, encodingSettings);
    // A resolution of zero or less leaves the header as the encoder wrote it.
    if (passThrough.resolution > 0) {
        const int dpi = HeaderResolution(passThrough.resolution);
        const std::unique_ptr<Helpers::FormatHelper> header =
            Helpers::FormatHelper::Create(job.codecId, blob);
        header->SetResolution({dpi, dpi});
        // If the header helper has no blob to give, the encoded one is kept.
        if (header->GetBlob())
            blob = header->GetBlob();
    }
    // Must come before Write, which puts this metadata into the blob that already has its new
    // header.
    passThrough.FillMetadataSettings(metadata);
    return ICoreEventHandler::SavedEvent(metadata->Write(blob, thumbnail), settings, true);
}

SP<IBlob> ImageEncoding::EncodeFrame(const SP<const Proc::IDataVideo>& frame,
                                     const SettingsSave& settings,
                                     const Core::Property& encodingSettings) const
{
    if (!frame)
        DAXEN_THROW(DaxenException("No frame to save"));
    const SP<Proc::IDataVideo> prepared = PrepareFrame(frame);
    const SP<Proc::IVideoFilter> filter =
        Core::CoreManager::Instance()->GetFilterFactory()->CreateVideoFilter(
            Proc::StreamOneFrameVideo::Create(prepared), Proc::ImplNames::DEFAULT);
    // Null entries are skipped. The others are added in list order, which PrepareThumbnail relies
    // on when it appends its resizer.
    for (const std::shared_ptr<Proc::Settings>& step : settings.filterSettings)
        if (step)
            filter->AddStep(*step);

    SP<IBlob> result;
    // MJPEG goes straight to the writer. For any other codec the writer is the second chance,
    // taken when the encoder gives a null or empty blob.
    if (settings.codecId != Conf::IFormatCodecVideo::CODEC_ID_MJPEG)
        result = EncodeWithCodec(filter, settings, encodingSettings);
    if (IsEmpty(result))
        result = EncodeWithWriter(filter, settings);
    if (IsEmpty(result))
        DAXEN_THROW(DaxenException("Cannot save image"));
    return result;
}

// Retries only while resources are short, with growing waits between the attempts. Null tells
// EncodeFrame to try the writer; a requested stop throws instead.
SP<IBlob> ImageEncoding::EncodeWithCodec(const SP<Proc::IVideoStream>& filtered,
                                         const SettingsSave& settings,
                                         const Core::Property& encodingSettings) const
{
    // Set at the first shortage, so the time spent in the first attempt does not count against the
    // total limit.
    std::optional<Clock::time_point> firstShortage;
    std::chrono::milliseconds delay = m_retry.firstDelay;
    for (;;) {
        try {
            // Rewound for each attempt, as an earlier one may already have read the only frame.
            filtered->Seek(0);
            const SP<Proc::IEncoderVideo> encoder =
                Core::CoreManager::Instance()->GetCodecFactory()->CreateEncoder(
                    filtered, settings.codecId, encodingSettings);
            const SP<Proc::IPacket> packet = encoder->GetNextPacket();
            {
                // The mutex belongs to whoever built this object. It is held for the statistics
                // call alone, not while the packet is encoded.
                const std::lock_guard<std::mutex> lock(m_statisticsMutex);
                encoder->GetStatistics();
            }
            return packet ? packet->GetBlob() : nullptr;
        } catch (const Core::NotEnoughResource&) {
            // Handled below, outside the handler, so that the wait holds no exception.
        } catch (const Exception& error) {
            LOG(WARNING) << DescriptionOrUnknown(error);
            return nullptr;
        }

        const Clock::time_point now = Clock::now();
        if (!firstShortage)
            firstShortage = now;
        // Thrown outside the try block, so the handlers above cannot turn it into a null answer
        // and the save ends without trying the writer.
        if (m_stop.IsStopRequested())
            ThrowCancelled();
        // Gives up as soon as the next wait would end past the limit, not when the limit is
        // reached. With a first delay of 100 ms, a limit of 1000 ms and a maximum delay of at
        // least 800 ms, the waits are 100, 200 and 400; at 700 ms the next wait of 800 would end
        // at 1500, so the encoder is given up there, leaving aside the time of the attempts.
        if (now + delay > *firstShortage + m_retry.totalLimit) {
            LOG(WARNING) << "Resources still short after "
                         << std::chrono::duration_cast<std::chrono::milliseconds>(now -
                                                                                  *firstShortage)
                                .count()
                         << " ms; the encoder is given up";
            return nullptr;
        }
        LOG(WARNING) << "Wait for resources";
        // A false answer is taken as a stop requested during the wait.
        if (!m_stop.WaitFor(delay))
            ThrowCancelled();
        // The inner max keeps the delay from shrinking when the maximum is set below the first
        // delay: with 500 and 200 ms it stays at 500.
        delay = std::min(delay * 2, std::max(m_retry.maxDelay, m_retry.firstDelay));
    }
}

SP<IBlob> ImageEncoding::EncodeWithWriter(const SP<Proc::IVideoStream>& filtered,
                                          const SettingsSave& settings) const
{
    try {
        // The encoder may have read this stream before it failed, so the frame is fetched again
        // from the start.
        filtered->Seek(0);
        SP<Proc::IDataVideo> frame = filtered->GetNextFrame();

        Proc::SettingsEffectVideoIO writerSettings(Proc::IEffectVideoIO::OPERATION_WRITE_IMAGE, "");
        writerSettings.SetExtension(settings.fileExtension);
        writerSettings.SetCodecId(settings.codecId);
        // The first JPEG entry sets the quality and later ones are ignored; without one the
        // parameter is not set here.
        for (const SP<Quessa::IFormatSettings>& format : settings.formatSettings) {
            if (format && format->GetClassId() == Quessa::JpegFormatSettings::CLASS_ID) {
                writerSettings.SetParameter(
                    dynamic_cast<const Quessa::JpegFormatSettings&>(*format).GetQuality());
                break;
            }
        }

        const SP<Proc::IOneInputEffectVideo> effect =
            Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
                Proc::SettingsEffectVideoIO::CLASS_ID, Proc::ImplNames::DEFAULT, nullptr);
        // The factory answers the general effect interface, while the blob can be asked for only
        // through the writer's own.
        Proc::IEffectVideoIO& writer = dynamic_cast<Proc::IEffectVideoIO&>(*effect);
        writer.SetSettings(writerSettings);
        writer.Process(frame);
        const SP<IBlob> blob = writer.GetBlob();
        {
            const std::lock_guard<std::mutex> lock(m_statisticsMutex);
            writer.GetStatistics();
        }
        return blob;
    } catch (const Exception& error) {
        // Logged and answered as null, which EncodeFrame turns into its "Cannot save image"
        // exception.
        LOG(WARNING) << DescriptionOrUnknown(error);
        return nullptr;
    }
}

SP<IBlob> ImageEncoding::PrepareThumbnail(const SP<const Proc::IDataVideo>& frame,
                                          const SettingsSave& settings,
                                          const Core::Property& encodingSettings) const
{
    // Only MJPEG jobs that ask for a thumbnail get one; for the rest the metadata is written with
    // a null thumbnail.
    if (!settings.saveThumbnail || settings.codecId != Conf::IFormatCodecVideo::CODEC_ID_MJPEG)
        return nullptr;
    // Checked here too, because the frame info is read before EncodeFrame makes its own check.
    if (!frame)
        DAXEN_THROW(DaxenException("No frame to save"));

    // Only what the encoding reads is carried over; the metadata would be cloned for nothing.
    SettingsSave thumbnailSettings;
    // With this codec EncodeFrame skips the encoder, so the thumbnail never waits for encoder
    // resources.
    thumbnailSettings.codecId = Conf::IFormatCodecVideo::CODEC_ID_MJPEG;
    thumbnailSettings.fileExtension = THUMBNAIL_EXTENSION;
    thumbnailSettings.saveThumbnail = settings.saveThumbnail;
    thumbnailSettings.synchronous = settings.synchronous;
    thumbnailSettings.formatSettings = settings.formatSettings;
    // A copy of the list, so the resizer appended below does not reach the job's own steps. Placed
    // last, it scales the picture after the same filters as the full image.
    thumbnailSettings.filterSettings = settings.filterSettings;

    const Conf::FrameInfo& info = frame->GetFrameInfo();
    // Negative sides become 0 before the cast; as unsigned, -1 would turn into 4294967295.
    const auto size = ThumbnailSize(static_cast<std::uint32_t>(std::max(info.width, 0)),
                                    static_cast<std::uint32_t>(std::max(info.height, 0)));
    auto resizer = std::make_shared<Proc::SettingsResizer>();
    resizer->SetFrameSizeMode(THUMBNAIL_FRAME_SIZE_MODE);
    resizer->SetMode(Proc::SettingsResizer::ResizeMode(THUMBNAIL_MODE));
    resizer->SetWidth(size.first);
    resizer->SetHeight(size.second);
    resizer->SetAspectX(static_cast<unsigned int>(info.aspectX));
    resizer->SetAspectY(static_cast<unsigned int>(info.aspectY));
    resizer->SetMethod(Proc::SettingsResizer::ResizeMethods(THUMBNAIL_METHOD));
    thumbnailSettings.filterSettings.push_back(std::move(resizer));

    return EncodeFrame(frame, thumbnailSettings, encodingSettings);
}

// Scales the longer side to THUMBNAIL_LONG_SIDE and the other in proportion, rounded down to an
// even number but never below 1. With 160, a frame of 1000 x 670 gives 670 * 160 / 1000 = 107, so
// 160 x 106, and one of 2000 x 10 gives 160 x 1. Smaller frames are enlarged: 80 x 40 becomes 160
// x 80.
std::pair<std::uint32_t, std::uint32_t> ImageEncoding::ThumbnailSize(std::uint32_t width,
                                                                     std::uint32_t height)
{
    const std::uint64_t longSide = std::max(width, height);
    // Both sides are 0 here; answering early avoids the division by zero in scale.
    if (longSide == 0)
        return {1, 1};
    // 64-bit products: a side times 160 may not fit 32 bits.
    const auto scale = [longSide](std::uint32_t side) {
        const auto scaled =
            static_cast<std::uint32_t>(std::uint64_t(side) * THUMBNAIL_LONG_SIDE / longSide) & ~1u;
        return scaled == 0 ? 1u : scaled;
    };
    return {scale(width), scale(height)};
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

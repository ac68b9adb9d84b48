// CoreUtil::ImageEncoding: the image job of the save worker. It turns one rendered frame into the
// bytes of an image file, with the resolution in the file header, the image's metadata and, for
// JPEG, a small embedded thumbnail. It never writes a file.
#pragma once

#include "Applications/Daxen/CoreSettings/PassThroughSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/Interfaces/ICoreEventHandler.h"
#include "Applications/Daxen/Interfaces/ISettingsSave.h"
#include "Platform/Core/Blob.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/StopToken.h"
#include "Platform/Proc/Codec/VideoStream.h"
#include "Platform/Proc/DataVideo.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// How long an encoder that reports a resource shortage (Core::NotEnoughResource) is retried.
// Each retry builds a new encoder after a wait; waits double from firstDelay up to maxDelay.
// Retrying ends when the next wait would end later than totalLimit after the first shortage;
// the encoding then goes on as after any other encoder failure.
struct ResourceRetryPolicy {
    std::chrono::milliseconds firstDelay{50};
    std::chrono::milliseconds maxDelay{2000};
    std::chrono::milliseconds totalLimit{30000};
};

class ImageEncoding {
public:
    // Long side of a thumbnail, in pixels.
    static constexpr std::uint32_t THUMBNAIL_LONG_SIDE = 160;

    // statisticsMutex is held exactly while an encoder's or a writer's statistics are read; the
    // jobs of one save manager share it and it must outlive this object. A stop of stop cuts the
    // resource waits of running encodings short.
    ImageEncoding(std::mutex& statisticsMutex, Core::StopToken stop,
                  const ResourceRetryPolicy& retry = ResourceRetryPolicy());

    // Runs one image job: encodes the frame, then, when the job's settings hold image metadata,
    // writes the resolution of passThrough into the header (BMP, JPEG, PNG), fills it into the
    // metadata and embeds the metadata with the thumbnail. The event carries the bytes, the
    // settings wrapper and lastInQueue true. Without metadata the encoded bytes are returned as
    // they are. The frame is only read; the only settings object changed is the job's own
    // metadata copy.
    ICoreEventHandler::SavedEvent Save(const SP<const Proc::IDataVideo>& frame,
                                       const SP<const ISettingsSave>& settings,
                                       const PassThroughSettings& passThrough,
                                       const Core::Property& encodingSettings) const;

    // The encoded image; never null. Frames with alpha are converted to a 32-bit format with
    // alpha and their fully transparent pixels become white with alpha 0. The frame then runs
    // through the settings' processing steps. The encoder of the codec id is tried first (not
    // for JPEG), the video-IO writer after it; when both fail, DaxenException "Cannot save
    // image". A stop during a resource wait raises DaxenException "Save cancelled by shutdown".
    SP<IBlob> EncodeFrame(const SP<const Proc::IDataVideo>& frame, const SettingsSave& settings,
                          const Core::Property& encodingSettings) const;

    // A JPEG copy of the frame, at most THUMBNAIL_LONG_SIDE pixels on its long side, made after
    // the settings' processing steps; null unless the settings ask for a thumbnail and encode
    // JPEG. Its failure fails the whole job.
    SP<IBlob> PrepareThumbnail(const SP<const Proc::IDataVideo>& frame,
                               const SettingsSave& settings,
                               const Core::Property& encodingSettings) const;

    // Width and height of the thumbnail of a frame: the long side scaled to 160, each side made
    // even by rounding down, and at least 1.
    static std::pair<std::uint32_t, std::uint32_t> ThumbnailSize(std::uint32_t width,
                                                                 std::uint32_t height);

private:
    SP<IBlob> EncodeWithCodec(const SP<Proc::IVideoStream>& filtered, const SettingsSave& settings,
                              const Core::Property& encodingSettings) const;
    SP<IBlob> EncodeWithWriter(const SP<Proc::IVideoStream>& filtered,
                               const SettingsSave& settings) const;

    std::mutex& m_statisticsMutex;
    const Core::StopToken m_stop;
    const ResourceRetryPolicy m_retry;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

// Quessa::ImageLoader: decodes an image file or encoded bytes into a frame in one of the pixel
// formats a colour-space converter's settings accept.
#pragma once

#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/Blob.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Core/Path.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImageMetadata.h"
#include "Platform/Quessa/ImageLoaderException.h"

#include <vector>

namespace Kelvor {
namespace Quessa {

class ImageLoader {
public:
    // The accepted formats are the converter's pixel formats in order of preference (packed
    // formats only); its pad colour is the background of alpha images loaded into a format
    // without alpha, and without its has-alpha flag alpha is always composed away. No packed
    // format in the list raises std::invalid_argument.
    explicit ImageLoader(const Proc::SettingsColorspaceConverter& converter);

    // The picture of the file as a new frame with aspect 1:1, start 0 and duration 40000. The
    // format is the first accepted one of the picture's kind (alpha, colour or gray), else the
    // first that holds it without loss, else the first accepted. The pixels stand as the file's
    // EXIF orientation says they are seen, and alpha is straight. When codec is given it
    // receives the file's format: codec id, TAG_WIDTH, TAG_HEIGHT (of the upright picture),
    // TAG_ASPECTX, TAG_ASPECTY. When metadata is given, the values the file holds are set into
    // it, with its orientation entries saying upright (1). Every failure to load raises
    // ImageLoaderException (a Core::IOException), but a lack of memory, which keeps its own
    // type; for a known format that cannot be loaded (GIF, HEIF) its description says that the
    // format is not supported.
    SP<Proc::IDataVideo> LoadFrame(const ioPath& path, SP<Conf::IFormatCodecVideo>* codec = nullptr,
                                   const SP<Proc::IImageMetadata>& metadata = nullptr) const;

    // As above; when ready is given it stands for the decoded picture, upright (it is
    // converted, not changed or turned), and the file is only looked at for its format and
    // metadata, so it may be absent.
    SP<Proc::IDataVideo> LoadFrame(const SP<const Proc::IDataVideo>& ready, const ioPath& path,
                                   SP<Conf::IFormatCodecVideo>& codec,
                                   const SP<Proc::IImageMetadata>& metadata) const;

    // The same for encoded bytes.
    SP<Proc::IDataVideo> LoadFrame(const SP<const IBlob>& encoded,
                                   SP<Conf::IFormatCodecVideo>* codec = nullptr,
                                   const SP<Proc::IImageMetadata>& metadata = nullptr) const;

    const std::vector<PixFmt>& GetAcceptedFormats() const { return m_formats; }

private:
    // source names the input in failures; codecId is what codec receives.
    SP<Proc::IDataVideo> Load(const SP<const IBlob>& encoded, const std::string& source,
                              const std::string& codecId, SP<Conf::IFormatCodecVideo>* codec,
                              const SP<Proc::IImageMetadata>& metadata) const;

    std::vector<PixFmt> m_formats;
    bool m_keepAlpha;
    Proc::Color m_pad;
};

} // namespace Quessa
} // namespace Kelvor

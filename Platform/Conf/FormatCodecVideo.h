// Conf::IFormatCodecVideo: the description of an image or video codec, with its frame
// parameters and the ids of the codecs still images are written with.
#pragma once

#include "Platform/Conf/FormatCodec.h"

namespace Kelvor {
namespace Conf {

class IFormatCodecVideo : public virtual IFormatCodec {
public:
    KELVOR_SP_ALIASES(IFormatCodecVideo);

    // Integers: the frame size in pixels and the pixel aspect as a ratio of two integers.
    static const std::string TAG_WIDTH;
    static const std::string TAG_HEIGHT;
    static const std::string TAG_ASPECTX;
    static const std::string TAG_ASPECTY;
    // Integers: frames between key frames, and the longest run of bidirectional frames.
    static const std::string TAG_MAX_I_FRAME_INTERVAL;
    static const std::string TAG_MAX_B_FRAME_SEQUENCE;
    // The output resolution in dots per inch, as decimal text; absent: the file names none.
    static const std::string TAG_DPI;
    // Integers: the smallest width and height the encoder accepts.
    static const std::string TAG_MIN_LIMIT_WIDTH;
    static const std::string TAG_MIN_LIMIT_HEIGHT;

    // Values of TAG_CODEC_ID.
    static const std::string CODEC_ID_MJPEG;
    static const std::string CODEC_ID_BMP;
    static const std::string CODEC_ID_PNG;
    static const std::string CODEC_ID_TIFF;
    // Formats that are read only: the portable bit, gray and pix maps, the any-map extension
    // that may hold each of them, and WebP.
    static const std::string CODEC_ID_PBM;
    static const std::string CODEC_ID_PGM;
    static const std::string CODEC_ID_PPM;
    static const std::string CODEC_ID_PNM;
    static const std::string CODEC_ID_WEBP;
};

class FormatCodecVideo {
public:
    // A description holding only TAG_CODEC_ID; codecId must not be empty.
    static SP<IFormatCodecVideo> Create(const std::string& codecId);
    // The codec a stored description stands for (IFormatCodec::GetDescription, read back): its
    // parameters are the description's children but TAG_METADATA, which holds the metadata
    // values. Stored data is checked here: a description that is not an object, has no text
    // under TAG_CODEC_ID or an empty one, or whose metadata is not an object of text values
    // raises Core::PropertyException saying which.
    static SP<IFormatCodecVideo> Create(const Core::Property& description);
};

} // namespace Conf
} // namespace Kelvor

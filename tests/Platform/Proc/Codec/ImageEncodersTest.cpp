/*
 * Drives the image encoders through the codec factory: a generated pattern frame is wrapped in a
 * one-frame stream, encoded to a packet, and the packet's blob is decoded again and compared with
 * the pattern. Settings travel in a property that starts from the codec's defaults and is changed
 * by key. The factory is shared through the core manager, so the tests that register encoders do
 * it in a scope and check that the registration is gone afterwards.
 */
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Core/NotEnoughResource.h"
#include "Platform/Proc/Codec/Encoder.h"
#include "Platform/Proc/ImageMetadata.h"
#include "Platform/Quessa/CompressionSettings.h"
#include "Platform/Quessa/JpegFormatSettings.h"
#include "tests/Platform/Proc/Codec/CodecTestSupport.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

using namespace Kelvor;
using Conf::IFormatCodecVideo;
using Testing::Decode;
using Testing::MaxDifference;
using Testing::PatternFrame;
using Testing::PatternMat;

namespace {

// With a width of 7 a row of three-byte pixels takes 21 bytes, which is no multiple of four, so
// file formats that align their rows have to pad it.
constexpr int WIDTH = 7;
constexpr int HEIGHT = 5;

// Returns the codec's default settings by value, so a test can change them without affecting the
// next one.
Core::Property Description(const std::string& codecId)
{
    return Conf::FormatCodecVideo::Create(codecId)->GetProperties();
}

SP<IBlob> EncodeWith(const SP<Proc::IDataVideo>& frame, const std::string& codecId,
                     const Core::Property& description)
{
    const SP<Proc::IEncoderVideo> encoder =
        Core::CoreManager::Instance()->GetCodecFactory()->CreateEncoder(
            Proc::StreamOneFrameVideo::Create(frame), codecId, description);
    const SP<Proc::IPacket> packet = encoder->GetNextPacket();
    // A missing packet is recorded as a failure and gives a null blob. ASSERT_TRUE cannot be used
    // here, because it returns without a value and this function has to return one.
    EXPECT_TRUE(packet);
    return packet ? packet->GetBlob() : nullptr;
}

SP<IBlob> EncodeWith(const SP<Proc::IDataVideo>& frame, const std::string& codecId)
{
    return EncodeWith(frame, codecId, Description(codecId));
}

} // namespace

TEST(ImageEncoders, RoundTripEveryCodecAndPixelFormat)
{
    struct Case {
        // A reference member, so each row has to name a string that outlives the table.
        const std::string& codecId;
        PixFmt format;
        int channels; // what the file holds
        double tolerance;
    };
    const std::string& bmp = IFormatCodecVideo::CODEC_ID_BMP;
    const std::string& png = IFormatCodecVideo::CODEC_ID_PNG;
    const std::string& jpeg = IFormatCodecVideo::CODEC_ID_MJPEG;
    const std::string& tiff = IFormatCodecVideo::CODEC_ID_TIFF;
    // The channel count tells what survives: BMP and JPEG files come back without alpha even from
    // formats that have it, XRGB loses its filler byte, and GRAY8 stays a single channel. Only
    // JPEG is lossy and gets a tolerance, 40 steps in the worst channel.
    const Case cases[] = {
        {bmp, PIX_FMT_BGR24, 3, 0},  {bmp, PIX_FMT_RGB24, 3, 0},  {bmp, PIX_FMT_BGRA, 3, 0},
        {bmp, PIX_FMT_ARGB, 3, 0},   {png, PIX_FMT_BGR24, 3, 0},  {png, PIX_FMT_ARGB, 4, 0},
        {png, PIX_FMT_RGBA, 4, 0},   {png, PIX_FMT_ABGR, 4, 0},   {png, PIX_FMT_BGRA, 4, 0},
        {png, PIX_FMT_XRGB, 3, 0},   {png, PIX_FMT_GRAY8, 1, 0},  {tiff, PIX_FMT_BGR24, 3, 0},
        {tiff, PIX_FMT_RGBA, 4, 0},  {tiff, PIX_FMT_BGRA, 4, 0},  {jpeg, PIX_FMT_BGR24, 3, 40},
        {jpeg, PIX_FMT_BGRA, 3, 40}, {jpeg, PIX_FMT_ABGR, 3, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codecId + " from format " + std::to_string(int(c.format)));
        const SP<IBlob> blob = EncodeWith(PatternFrame(c.format, WIDTH, HEIGHT), c.codecId);
        ASSERT_TRUE(blob);
        const cv::Mat decoded = Decode(*blob);
        ASSERT_EQ(decoded.channels(), c.channels);
        ASSERT_EQ(decoded.size(), cv::Size(WIDTH, HEIGHT));
        // For three channels the plain colours are expected, even from a frame with alpha: a pixel
        // with alpha 0 keeps its colour and is neither blended nor blackened.
        cv::Mat expected = PatternMat(WIDTH, HEIGHT, c.channels == 4);
        if (c.channels == 1) {
            cv::Mat planes[3];
            cv::split(expected, planes);
            // PatternFrame writes the third component of the colour into one-byte pixels, and that
            // component is channel 2 of the pattern image.
            expected = planes[2];
        }
        EXPECT_LE(MaxDifference(decoded, expected), c.tolerance);
    }
}

TEST(ImageEncoders, JpegQualityAndPngLevelChangeTheSize)
{
    const SP<Proc::IDataVideo> frame = PatternFrame(PIX_FMT_BGR24, 64, 48);
    struct Case {
        const std::string& codecId;
        const std::string& key;
        int small;
        int large;
    };
    // The two settings work in opposite directions: a higher JPEG quality makes the file larger, a
    // higher PNG level makes it smaller. The columns therefore name the value that gives the small
    // or large file, not the smaller or larger number.
    const Case cases[] = {
        {IFormatCodecVideo::CODEC_ID_MJPEG, Quessa::JpegFormatSettings::QUALITY, 10, 95},
        {IFormatCodecVideo::CODEC_ID_PNG, Proc::EncoderTags::PNG_COMPRESSION_LEVEL, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codecId);
        Core::Property description = Description(c.codecId);
        description[c.key].SetInt64(c.small);
        const SP<IBlob> smaller = EncodeWith(frame, c.codecId, description);
        description[c.key].SetInt64(c.large);
        const SP<IBlob> larger = EncodeWith(frame, c.codecId, description);
        EXPECT_LT(smaller->GetSize(), larger->GetSize());
    }
}

TEST(ImageEncoders, TiffCompressionFollowsTheFormatSettings)
{
    namespace Tiff = Quessa::Settings::SaveOptions::Tiff;
    struct Case {
        const std::string& algorithm;
        const char* compressionTag;
    };
    // The tags are the numbers TIFF uses for each compression, compared as text because the
    // metadata reader returns text. Deflate has two numbers in use, 8 and 32946; a change to the
    // other one would fail here.
    const Case cases[] = {
        {Tiff::VAL_COMPRESSION_ALGORITHM_RAW, "1"},
        {Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS, "32773"},
        {Tiff::VAL_COMPRESSION_ALGORITHM_LZW, "5"},
        {Tiff::VAL_COMPRESSION_ALGORITHM_DEFLATE, "32946"},
    };
    const SP<Proc::IDataVideo> frame = PatternFrame(PIX_FMT_BGRA, WIDTH, HEIGHT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.algorithm);
        Core::Property description = Description(IFormatCodecVideo::CODEC_ID_TIFF);
        description[Quessa::CompressionSettings::COMPRESSION_ALGORITHM].SetString(c.algorithm);
        const SP<IBlob> blob = EncodeWith(frame, IFormatCodecVideo::CODEC_ID_TIFF, description);
        // All four algorithms are lossless, so the pixels must match exactly, alpha included.
        EXPECT_EQ(MaxDifference(Decode(*blob), PatternMat(WIDTH, HEIGHT, true)), 0);
        EXPECT_EQ(Proc::ImageMetadata::Create(blob)->GetValue(
                      Proc::IImageMetadata::EXIF, Proc::IImageMetadata::BLOCK_IMAGE,
                      Proc::IImageMetadata::TAG_COMPRESSION),
                  std::optional<std::string>(c.compressionTag));
    }

    // An unknown algorithm has to be refused when the encoder is created, before any packet is
    // asked for.
    Core::Property unknown = Description(IFormatCodecVideo::CODEC_ID_TIFF);
    unknown[Quessa::CompressionSettings::COMPRESSION_ALGORITHM].SetString("jpeg2000");
    EXPECT_THROW(
        Core::CoreManager::Instance()->GetCodecFactory()->CreateEncoder(
            Proc::StreamOneFrameVideo::Create(frame), IFormatCodecVideo::CODEC_ID_TIFF, unknown),
        Proc::CodecException);
}

TEST(ImageEncoders, OnePacketPerFrameThenTheEnd)
{
    const SP<Proc::IDataVideo> frame = PatternFrame(PIX_FMT_BGR24, WIDTH, HEIGHT);
    const SP<Proc::IVideoStream> stream = Proc::StreamOneFrameVideo::Create(frame);
    const SP<Proc::IEncoderVideo> encoder =
        Core::CoreManager::Instance()->GetCodecFactory()->CreateEncoder(
            stream, IFormatCodecVideo::CODEC_ID_PNG, Description(IFormatCodecVideo::CODEC_ID_PNG));
    const SP<Proc::IPacket> packet = encoder->GetNextPacket();
    ASSERT_TRUE(packet);
    // A null packet marks the end of the stream. The call is made before the statistics are read,
    // so it also shows that reaching the end does not count as a frame.
    EXPECT_FALSE(encoder->GetNextPacket());
    const Core::Property statistics = encoder->GetStatistics();
    EXPECT_EQ(statistics.Find("frames")->GetInt64(), 1);
    EXPECT_EQ(statistics.Find("bytes")->GetInt64(),
              static_cast<std::int64_t>(packet->GetBlob()->GetSize()));

    // Rewinding the stream yields the frame again for a new encoder.
    EXPECT_TRUE(stream->Seek(0));
    const SP<Proc::IEncoderVideo> again =
        Core::CoreManager::Instance()->GetCodecFactory()->CreateEncoder(
            stream, IFormatCodecVideo::CODEC_ID_PNG, Description(IFormatCodecVideo::CODEC_ID_PNG));
    ASSERT_TRUE(again->GetNextPacket());
}

TEST(CodecFactory, UnknownCodecAndNullStreamAreRefused)
{
    const SP<Proc::ICodecFactory> factory = Core::CoreManager::Instance()->GetCodecFactory();
    const auto stream = Proc::StreamOneFrameVideo::Create(PatternFrame(PIX_FMT_BGR24, 2, 2));
    EXPECT_THROW(factory->CreateEncoder(stream, "webm", Description("webm")), Proc::CodecException);
    // The codec is a known one here, so only the null stream can be the cause, and it is reported
    // with a different exception type from the unknown codec.
    EXPECT_THROW(factory->CreateEncoder(nullptr, IFormatCodecVideo::CODEC_ID_PNG,
                                        Description(IFormatCodecVideo::CODEC_ID_PNG)),
                 std::invalid_argument);
}

TEST(CodecFactory, InjectedEncoderReportsShortageAndIsRemovedAfterItsScope)
{
    const SP<Proc::ICodecFactory> factory = Core::CoreManager::Instance()->GetCodecFactory();
    const auto stream = Proc::StreamOneFrameVideo::Create(PatternFrame(PIX_FMT_BGR24, 2, 2));
    const std::string& png = IFormatCodecVideo::CODEC_ID_PNG;
    int created = 0;
    {
        // Replaces a built-in codec, which comes back afterwards.
        const Proc::ScopedEncoderRegistration shortage(
            png,
            [&](const SP<Proc::IVideoStream>&, const Core::Property&) -> SP<Proc::IEncoderVideo> {
                // Counts the calls, so that the 2 expected below shows the factory running the
                // function again for each request. The lambda has to spell out its return type, as
                // it only throws and would otherwise be deduced to return void.
                ++created;
                BOOST_THROW_EXCEPTION(Core::NotEnoughResource(
                    Core::NotEnoughResource::Resource::Memory, "no memory for the encoder"));
            });
        EXPECT_THROW(factory->CreateEncoder(stream, png, Description(png)),
                     Core::NotEnoughResource);
        EXPECT_THROW(factory->CreateEncoder(stream, png, Description(png)),
                     Core::NotEnoughResource);
    }
    EXPECT_EQ(created, 2);
    // The same stream still delivers its one frame, because the failed attempts threw before
    // reading anything from it.
    EXPECT_TRUE(factory->CreateEncoder(stream, png, Description(png))->GetNextPacket());
    {
        const Proc::ScopedEncoderRegistration added(
            "test-codec", [](const SP<Proc::IVideoStream>& source, const Core::Property&) {
                // Calls the factory again from inside its own CreateEncoder, so the factory has to
                // allow that nested call; a plain mutex held while it runs the registered function
                // would deadlock.
                return Core::CoreManager::Instance()->GetCodecFactory()->CreateEncoder(
                    source, IFormatCodecVideo::CODEC_ID_BMP, Core::Property());
            });
        // Only the creation is checked. The stream's single frame was already taken by the PNG
        // encoder above, and the stream has not been rewound.
        EXPECT_TRUE(factory->CreateEncoder(stream, "test-codec", Core::Property()));
    }
    // Unlike the PNG case, there was no earlier encoder under this name to bring back, so the name
    // has to be unknown again.
    EXPECT_THROW(factory->CreateEncoder(stream, "test-codec", Core::Property()),
                 Proc::CodecException);
}

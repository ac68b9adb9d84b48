#include "Platform/Quessa/ImageLoader.h"

#include "Platform/Proc/Codec/FrameMat.h"
#include "tests/Platform/Core/TempDirectory.h"
#include "tests/Platform/Proc/Codec/CodecTestSupport.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

using namespace Kelvor;
using Conf::IFormatCodecVideo;
using Proc::SettingsColorspaceConverter;
using Testing::PatternMat;

namespace {

constexpr int WIDTH = 6;
constexpr int HEIGHT = 4;

Quessa::ImageLoader Loader(std::vector<PixFmt> formats, bool keepAlpha = true)
{
    SettingsColorspaceConverter converter(std::move(formats), keepAlpha);
    converter.SetPadColor(10, 20, 30);
    return Quessa::ImageLoader(converter);
}

cv::Mat Gray(const cv::Mat& bgr)
{
    cv::Mat gray;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    return gray;
}

} // namespace

TEST(ImageLoader, PicksTheFirstFittingFormatAndKeepsThePixels)
{
    const cv::Mat bgr = PatternMat(WIDTH, HEIGHT, false);
    const cv::Mat bgra = PatternMat(WIDTH, HEIGHT, true);
    struct Case {
        const char* what;
        cv::Mat picture;
        const char* extension;
        std::vector<PixFmt> accepted;
        PixFmt expected;
        const std::string& codecId;
    };
    const Case cases[] = {
        {"colour",
         bgr,
         ".png",
         {PIX_FMT_BGR24, PIX_FMT_BGRA},
         PIX_FMT_BGR24,
         IFormatCodecVideo::CODEC_ID_PNG},
        {"alpha",
         bgra,
         ".png",
         {PIX_FMT_BGR24, PIX_FMT_BGRA},
         PIX_FMT_BGRA,
         IFormatCodecVideo::CODEC_ID_PNG},
        {"colour, alpha listed first",
         bgr,
         ".tiff",
         {PIX_FMT_RGBA, PIX_FMT_RGB24},
         PIX_FMT_RGB24,
         IFormatCodecVideo::CODEC_ID_TIFF},
        {"colour into alpha only",
         bgr,
         ".bmp",
         {PIX_FMT_ARGB},
         PIX_FMT_ARGB,
         IFormatCodecVideo::CODEC_ID_BMP},
        {"gray into colour",
         Gray(bgr),
         ".png",
         {PIX_FMT_BGR24, PIX_FMT_BGRA},
         PIX_FMT_BGR24,
         IFormatCodecVideo::CODEC_ID_PNG},
        {"gray kept",
         Gray(bgr),
         ".png",
         {PIX_FMT_BGRA, PIX_FMT_GRAY8},
         PIX_FMT_GRAY8,
         IFormatCodecVideo::CODEC_ID_PNG},
        {"planar formats are passed over",
         bgra,
         ".png",
         {PIX_FMT_YUV420P, PIX_FMT_ABGR},
         PIX_FMT_ABGR,
         IFormatCodecVideo::CODEC_ID_PNG},
    };
    const Testing::TempDirectory dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ioPath file = dir.Path() / (std::string("picture") + c.extension);
        ASSERT_TRUE(cv::imwrite(file.utf8string(), c.picture));
        const std::string bytes = Testing::BytesOf(*Testing::Encode(c.picture, c.extension));
        const SP<IBlob> blob = Blob::Create(bytes.data(), bytes.size());
        const Quessa::ImageLoader loader = Loader(c.accepted);

        SP<Conf::IFormatCodecVideo> fromFile;
        SP<Conf::IFormatCodecVideo> fromBlob;
        const SP<Proc::IDataVideo> frames[] = {loader.LoadFrame(file, &fromFile),
                                               loader.LoadFrame(blob, &fromBlob)};
        for (const SP<Proc::IDataVideo>& frame : frames) {
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->GetPixelFormat(), c.expected);
            EXPECT_EQ(frame->GetFrameInfo(), Conf::FrameInfo(WIDTH, HEIGHT, 1, 1));
            EXPECT_EQ(frame->GetStart(), 0);
            EXPECT_EQ(frame->GetDuration(), 40000);
            cv::Mat expected = c.picture;
            const cv::Mat loaded = Proc::FrameToMat(*frame);
            if (loaded.channels() != expected.channels())
                cv::cvtColor(expected, expected,
                             expected.channels() == 1 ? cv::COLOR_GRAY2BGR : cv::COLOR_BGR2BGRA);
            EXPECT_EQ(Testing::MaxDifference(loaded, expected), 0);
        }
        for (const SP<Conf::IFormatCodecVideo>& codec : {fromFile, fromBlob}) {
            ASSERT_TRUE(codec);
            EXPECT_EQ(codec->GetCodecId(), c.codecId);
            const Core::Property& properties = codec->GetProperties();
            EXPECT_EQ(properties.Find(IFormatCodecVideo::TAG_WIDTH)->GetInt64(), WIDTH);
            EXPECT_EQ(properties.Find(IFormatCodecVideo::TAG_HEIGHT)->GetInt64(), HEIGHT);
            EXPECT_EQ(properties.Find(IFormatCodecVideo::TAG_ASPECTX)->GetInt64(), 1);
            EXPECT_EQ(properties.Find(IFormatCodecVideo::TAG_ASPECTY)->GetInt64(), 1);
        }
    }
}

TEST(ImageLoader, AlphaIsComposedOverThePadColourWhereItCannotBeKept)
{
    cv::Mat picture(1, 3, CV_8UC4);
    picture.at<cv::Vec4b>(0, 0) = cv::Vec4b(200, 100, 50, 0);   // transparent
    picture.at<cv::Vec4b>(0, 1) = cv::Vec4b(200, 100, 50, 255); // opaque
    picture.at<cv::Vec4b>(0, 2) = cv::Vec4b(130, 120, 230, 128);
    const SP<IBlob> png = Testing::Encode(picture, ".png");
    const cv::Vec3b pad(30, 20, 10); // blue, green, red of the pad colour 10, 20, 30
    struct Case {
        const char* what;
        std::vector<PixFmt> accepted;
        bool keepAlpha;
    };
    const Case cases[] = {
        {"no alpha format", {PIX_FMT_BGR24}, true},
        {"alpha not wanted", {PIX_FMT_BGRA, PIX_FMT_BGR24}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SP<Proc::IDataVideo> frame = Loader(c.accepted, c.keepAlpha).LoadFrame(png);
        ASSERT_EQ(frame->GetPixelFormat(), PIX_FMT_BGR24);
        const cv::Mat loaded = Proc::FrameToMat(*frame);
        EXPECT_EQ(loaded.at<cv::Vec3b>(0, 0), pad);
        EXPECT_EQ(loaded.at<cv::Vec3b>(0, 1), cv::Vec3b(200, 100, 50));
        EXPECT_EQ(loaded.at<cv::Vec3b>(0, 2), cv::Vec3b(80, 70, 120));
    }
}

TEST(ImageLoader, UnreadableInputRaisesAClearError)
{
    const Testing::TempDirectory dir;
    const Quessa::ImageLoader loader = Loader({PIX_FMT_BGR24, PIX_FMT_BGRA});
    EXPECT_THROW(loader.LoadFrame(dir.Path() / "missing.png"), Core::IOException);
    EXPECT_THROW(loader.LoadFrame(dir.Path()), Core::IOException);
    EXPECT_THROW(loader.LoadFrame(dir.WriteFile("garbage.png", "not a picture")),
                 Core::IOException);
    const std::string cut =
        Testing::BytesOf(*Testing::Encode(PatternMat(WIDTH, HEIGHT, false), ".png")).substr(0, 30);
    EXPECT_THROW(loader.LoadFrame(dir.WriteFile("cut.png", cut)), Core::IOException);
    EXPECT_THROW(loader.LoadFrame(Blob::Create(cut.data(), cut.size())), Core::IOException);
    EXPECT_THROW(loader.LoadFrame(SP<const IBlob>()), Core::IOException);
    try {
        loader.LoadFrame(dir.Path() / "missing.png");
    } catch (const Core::IOException& error) {
        EXPECT_NE(error.GetDescription().find("missing.png"), std::string::npos);
    }
    EXPECT_THROW(Loader({PIX_FMT_YUV420P}), std::invalid_argument);
}

TEST(ImageLoader, ReadyFrameIsConvertedAndMetadataIsFilledFromTheFile)
{
    const Testing::TempDirectory dir;
    const SP<Proc::IImageMetadata> exif = Proc::ImageMetadata::Create();
    exif->SetValue(Proc::IImageMetadata::EXIF, Proc::IImageMetadata::BLOCK_IMAGE,
                   Proc::IImageMetadata::TAG_XRESOLUTION, "240/1");
    const SP<IBlob> jpeg =
        exif->Write(Testing::Encode(PatternMat(WIDTH, HEIGHT, false), ".jpg"), nullptr);
    const ioPath file = dir.WriteFile("photo.jpg", Testing::BytesOf(*jpeg));
    const Quessa::ImageLoader loader = Loader({PIX_FMT_BGR24, PIX_FMT_BGRA});

    const SP<Proc::IImageMetadata> metadata = Proc::ImageMetadata::Create();
    metadata->SetValue("Xmp", "dc", "title", "kept");
    SP<Conf::IFormatCodecVideo> codec;
    loader.LoadFrame(file, &codec, metadata);
    EXPECT_EQ(codec->GetCodecId(), IFormatCodecVideo::CODEC_ID_MJPEG);
    EXPECT_EQ(metadata->GetValue(Proc::IImageMetadata::EXIF, Proc::IImageMetadata::BLOCK_IMAGE,
                                 Proc::IImageMetadata::TAG_XRESOLUTION),
              std::optional<std::string>("240/1"));
    EXPECT_EQ(metadata->GetValue("Xmp", "dc", "title"), std::optional<std::string>("kept"));

    const SP<Proc::IDataVideo> ready = Testing::PatternFrame(PIX_FMT_RGBA, 3, 2);
    const SP<Proc::IDataVideo> before = ready->Copy(Proc::IDataVideo::COPY_DEEP);
    SP<Conf::IFormatCodecVideo> readyCodec;
    const SP<Proc::IDataVideo> converted =
        loader.LoadFrame(ready, dir.Path() / "absent.png", readyCodec, nullptr);
    EXPECT_EQ(converted->GetPixelFormat(), PIX_FMT_BGRA);
    EXPECT_EQ(Testing::MaxDifference(Proc::FrameToMat(*converted), PatternMat(3, 2, true)), 0);
    EXPECT_EQ(Testing::MaxDifference(Proc::FrameToMat(*ready), Proc::FrameToMat(*before)), 0);
    EXPECT_EQ(readyCodec->GetCodecId(), "png");
    EXPECT_EQ(readyCodec->GetProperties().Find(IFormatCodecVideo::TAG_WIDTH)->GetInt64(), 3);
}

/*
 * Checks how pictures from files, from memory or from ready frames become video frames in one of
 * the pixel formats a caller accepts. Most tests encode a small known picture, load it through a
 * loader built by the Loader helper, and compare pixels, reported codec and metadata with what
 * went in. The rest feed damaged, unsupported or absent input and check the type and text of the
 * error, or the codec derived from the file name. Files live in a temporary directory owned by
 * each test, which has to outlive the loads that use it.
 */
#include "Platform/Quessa/ImageLoader.h"

#include "Platform/Proc/Codec/FrameMat.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Quessa/FormatHelper.h"
#include "tests/Platform/Core/TempDirectory.h"
#include "tests/Platform/Proc/Codec/CodecTestSupport.h"
#include "tests/Platform/Proc/Codec/TiffFixture.h"
#include "tests/Support/LogCapture.h"

#include <functional>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

using namespace Kelvor;
using Conf::IFormatCodecVideo;
using Proc::SettingsColorspaceConverter;
using Testing::PatternMat;

namespace {

constexpr int WIDTH = 6;
constexpr int HEIGHT = 4;

// The order of the formats matters, since the loader takes the first one that fits the picture.
// The pad colour is given as red, green, blue and shows only where transparency has to be
// flattened.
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

// A format fits when it keeps what the picture has without adding an alpha channel it lacks. That
// is why a colour picture passes over RGBA for RGB24, yet still lands in ARGB when nothing else is
// offered. Gray goes to a gray format if one is listed, even behind BGRA, and otherwise to colour.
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
        // The same picture is encoded a second time in memory, so that the file and the blob
        // overloads are held to the same expectations.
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
            // This copies only the matrix header. The conversion below changes the channel count
            // and therefore allocates new pixels, so the picture in the case table stays intact
            // for the second frame.
            cv::Mat expected = c.picture;
            const cv::Mat loaded = Proc::FrameToMat(*frame);
            // Brings the source picture to the channel count of the loaded one. Gray is repeated
            // over three channels, and colour gains an alpha of 255, so a loader that filled in
            // any other alpha would fail the exact comparison.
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
    // With alpha 128 each channel is (colour * 128 + pad * 127) / 255. Blue gives (130 * 128 + 30
    // * 127) / 255 = 80.2, green 70.2 and red 120.4, hence the 80, 70, 120 expected below.
    picture.at<cv::Vec4b>(0, 2) = cv::Vec4b(130, 120, 230, 128);
    const SP<IBlob> png = Testing::Encode(picture, ".png");
    const cv::Vec3b pad(30, 20, 10); // blue, green, red of the pad colour 10, 20, 30
    struct Case {
        const char* what;
        std::vector<PixFmt> accepted;
        bool keepAlpha;
    };
    // Two ways lead to flattening: no accepted format has alpha, or the caller turned alpha off.
    // In the second case BGRA is listed first and must still be passed over.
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
    // A path that exists but is a directory has to fail in the same way as a missing file.
    EXPECT_THROW(loader.LoadFrame(dir.Path()), Core::IOException);
    EXPECT_THROW(loader.LoadFrame(dir.WriteFile("garbage.png", "not a picture")),
                 Core::IOException);
    // A PNG starts with an 8-byte signature and a 25-byte header chunk, so 30 bytes end inside
    // that header's checksum. The signature is recognised, but there is no image data to decode.
    const std::string cut =
        Testing::BytesOf(*Testing::Encode(PatternMat(WIDTH, HEIGHT, false), ".png")).substr(0, 30);
    EXPECT_THROW(loader.LoadFrame(dir.WriteFile("cut.png", cut)), Core::IOException);
    EXPECT_THROW(loader.LoadFrame(Blob::Create(cut.data(), cut.size())), Core::IOException);
    // The null is typed as a blob pointer, which selects the in-memory overload.
    EXPECT_THROW(loader.LoadFrame(SP<const IBlob>()), Core::IOException);
    // The same call was required to throw further up, so this block needs no failure for the case
    // of no exception and looks only at the text.
    try {
        loader.LoadFrame(dir.Path() / "missing.png");
    } catch (const Core::IOException& error) {
        EXPECT_NE(error.GetDescription().find("missing.png"), std::string::npos);
    }
    // No picture is involved: a list without a single packed format is refused while the loader is
    // being built.
    EXPECT_THROW(Loader({PIX_FMT_YUV420P}), std::invalid_argument);
}

// A JPEG cut short still opens, grey where its data is missing, and the log names the file.
TEST(ImageLoader, AJpegCutShortOpensWithAWarningNamingTheFile)
{
    const Testing::TempDirectory dir;
    const std::string whole = Testing::BytesOf(*Testing::Encode(PatternMat(64, 64, false), ".jpg"));
    // Half of the bytes keeps the headers and the first rows, so decoding starts normally and runs
    // out of data partway.
    const ioPath file = dir.WriteFile("cut.jpg", whole.substr(0, whole.size() / 2));
    // The capture has to exist before the load, or the warning would be missed.
    const Testing::LogCapture log("", google::GLOG_WARNING);

    const SP<Proc::IDataVideo> frame = Loader({PIX_FMT_BGR24}).LoadFrame(file);

    ASSERT_NE(frame, nullptr);
    const cv::Mat pixels = Proc::FrameToMat(*frame);
    // The bottom right pixel belongs to the part decoded last, so it is sure to lie in the missing
    // data. Mid-grey 128 is what a JPEG decoder leaves there.
    EXPECT_EQ(pixels.at<cv::Vec3b>(63, 63), cv::Vec3b(128, 128, 128));
    const std::vector<std::string> lines = log.Lines();
    // Exactly one line is expected, so the decoder's message and the file name must arrive
    // together and not as two separate warnings. The assertion also guards the indexing below.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file.utf8string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Premature end of JPEG file"), std::string::npos) << lines[0];
}

// Callers may catch either the loader's own exception or the general input/output one, and both
// must carry the same description. That description names the file, or says "from memory" where
// there is no file to name.
TEST(ImageLoader, EveryLoadFailureIsAnImageLoaderExceptionNamingItsSource)
{
    const Testing::TempDirectory dir;
    const Quessa::ImageLoader loader = Loader({PIX_FMT_BGR24, PIX_FMT_BGRA});
    const std::string cut =
        Testing::BytesOf(*Testing::Encode(PatternMat(WIDTH, HEIGHT, false), ".png")).substr(0, 30);
    const ioPath cutFile = dir.WriteFile("cut.png", cut);
    const ioPath gifFile = dir.WriteFile("anim.gif", "GIF89a" + std::string(40, '\0'));
    // A ready frame the loader has no packed form for: a failure of another kind below.
    const SP<const Proc::IDataVideo> planar =
        Proc::DataVideoFF::Create(PIX_FMT_YUV420P, Conf::FrameInfo(WIDTH, HEIGHT));
    struct Case {
        const char* what;
        std::function<void()> load;
        std::string source;
    };
    // Only fills the output parameter that the ready-frame overload requires; its value is not
    // checked. The lambdas hold references to it and to the other locals, so all of these must be
    // declared before the table.
    SP<Conf::IFormatCodecVideo> codec;
    const Case cases[] = {
        {"missing file", [&] { loader.LoadFrame(dir.Path() / "missing.png"); }, "missing.png"},
        {"a directory", [&] { loader.LoadFrame(dir.Path()); }, dir.Path().utf8string()},
        {"cut file", [&] { loader.LoadFrame(cutFile); }, "cut.png"},
        {"cut bytes", [&] { loader.LoadFrame(Blob::Create(cut.data(), cut.size())); },
         "from memory"},
        {"no bytes", [&] { loader.LoadFrame(SP<const IBlob>()); }, "from memory"},
        {"unsupported format", [&] { loader.LoadFrame(gifFile); }, "anim.gif"},
        {"ready frame without packed form",
         [&] { loader.LoadFrame(planar, cutFile, codec, nullptr); }, "cut.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // The load has to throw. If it returns, the next line records a failure, and the loop
            // still goes on to the remaining cases.
            c.load();
            ADD_FAILURE() << "loaded";
        } catch (const Quessa::ImageLoaderException& error) {
            EXPECT_NE(error.GetDescription().find(c.source), std::string::npos)
                << error.GetDescription();
            // The conversion compiles only while the loader's exception derives publicly from
            // IOException, so it pins the inheritance that existing handlers rely on.
            const Core::IOException* asIo = &error;
            EXPECT_EQ(asIo->GetDescription(), error.GetDescription());
        } catch (const std::exception& other) {
            ADD_FAILURE() << "another exception: " << Kelvor::DescriptionOf(other);
        }
    }
}

TEST(ImageLoader, ReportsTheCodecOfTheFormatTableForEveryFormatItOpens)
{
    const cv::Mat bgr = PatternMat(WIDTH, HEIGHT, false);
    struct Case {
        const char* file;
        std::string bytes;
        const std::string& codecId;
    };
    // A vector and not an array, because the WebP case is added only at run time.
    std::vector<Case> cases = {
        {"mask.pgm", Testing::BytesOf(*Testing::Encode(Gray(bgr), ".pgm")),
         IFormatCodecVideo::CODEC_ID_PGM},
        {"photo.ppm", Testing::BytesOf(*Testing::Encode(bgr, ".ppm")),
         IFormatCodecVideo::CODEC_ID_PPM},
        {"ink.pbm", "P1\n2 1\n0 1\n", IFormatCodecVideo::CODEC_ID_PBM},
        // The any-map extension says no more than that: the magic number tells the kind.
        {"any.pnm", Testing::BytesOf(*Testing::Encode(Gray(bgr), ".pgm")),
         IFormatCodecVideo::CODEC_ID_PGM},
        // A file named for another format is known by its bytes.
        {"named.jpg", Testing::BytesOf(*Testing::Encode(bgr, ".png")),
         IFormatCodecVideo::CODEC_ID_PNG},
    };
    // OpenCV can be built without WebP support, in which case the test picture could not be
    // encoded.
    if (cv::haveImageWriter(".webp"))
        cases.push_back({"web.webp", Testing::BytesOf(*Testing::Encode(bgr, ".webp")),
                         IFormatCodecVideo::CODEC_ID_WEBP});
    const Testing::TempDirectory dir;
    const Quessa::ImageLoader loader = Loader({PIX_FMT_BGR24});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SP<Conf::IFormatCodecVideo> fromFile;
        SP<Conf::IFormatCodecVideo> fromBytes;
        loader.LoadFrame(dir.WriteFile(c.file, c.bytes), &fromFile);
        loader.LoadFrame(SP<const IBlob>(Blob::Create(c.bytes.data(), c.bytes.size())), &fromBytes);
        EXPECT_EQ(fromFile->GetCodecId(), c.codecId);
        EXPECT_EQ(fromBytes->GetCodecId(), c.codecId);
        // The reported id must also be found in the format table, or code that looks up a
        // description for a loaded picture would get an unknown one.
        EXPECT_TRUE(Quessa::FormatHelper::GetFormatDescriptionForCodec(c.codecId, false).IsKnown());
    }
}

// With the pixels already at hand, a missing file is no error, and its name is all there is to go
// by. Letter case is ignored, an extension that is not recognised becomes the codec id itself, and
// a name without an extension gives "unknown".
TEST(ImageLoader, AReadyFrameOfAnAbsentFileTakesTheCodecOfItsExtension)
{
    const Testing::TempDirectory dir;
    const SP<const Proc::IDataVideo> ready =
        Proc::DataVideoFF::Create(PIX_FMT_BGR24, Conf::FrameInfo(WIDTH, HEIGHT));
    struct Case {
        const char* file;
        std::string codecId;
    };
    const Case cases[] = {
        {"photo.JPG", IFormatCodecVideo::CODEC_ID_MJPEG},
        {"scan.Tif", IFormatCodecVideo::CODEC_ID_TIFF},
        {"odd.xyz", "xyz"},
        {"bare", "unknown"},
    };
    for (const Case& c : cases) {
        SP<Conf::IFormatCodecVideo> codec;
        Loader({PIX_FMT_BGR24}).LoadFrame(ready, dir.Path() / c.file, codec, nullptr);
        EXPECT_EQ(codec->GetCodecId(), c.codecId) << c.file;
    }
}

TEST(ImageLoader, ReadyFrameIsConvertedAndMetadataIsFilledFromTheFile)
{
    const Testing::TempDirectory dir;
    const SP<Proc::IImageMetadata> exif = Proc::ImageMetadata::Create();
    exif->SetValue(Proc::IImageMetadata::EXIF, Proc::IImageMetadata::BLOCK_IMAGE,
                   Proc::IImageMetadata::TAG_XRESOLUTION, "240/1");
    // Embeds the resolution tag in the encoded bytes, so the file written below carries metadata
    // for the loader to find.
    const SP<IBlob> jpeg =
        exif->Write(Testing::Encode(PatternMat(WIDTH, HEIGHT, false), ".jpg"), nullptr);
    const ioPath file = dir.WriteFile("photo.jpg", Testing::BytesOf(*jpeg));
    const Quessa::ImageLoader loader = Loader({PIX_FMT_BGR24, PIX_FMT_BGRA});

    const SP<Proc::IImageMetadata> metadata = Proc::ImageMetadata::Create();
    // An entry that the file does not contain. It must survive the load, which shows that the
    // loader adds to the caller's metadata and does not replace it.
    metadata->SetValue("Xmp", "dc", "title", "kept");
    SP<Conf::IFormatCodecVideo> codec;
    loader.LoadFrame(file, &codec, metadata);
    EXPECT_EQ(codec->GetCodecId(), IFormatCodecVideo::CODEC_ID_MJPEG);
    EXPECT_EQ(metadata->GetValue(Proc::IImageMetadata::EXIF, Proc::IImageMetadata::BLOCK_IMAGE,
                                 Proc::IImageMetadata::TAG_XRESOLUTION),
              std::optional<std::string>("240/1"));
    EXPECT_EQ(metadata->GetValue("Xmp", "dc", "title"), std::optional<std::string>("kept"));

    const SP<Proc::IDataVideo> ready = Testing::PatternFrame(PIX_FMT_RGBA, 3, 2);
    // A deep copy is needed as the reference. A copy sharing its pixels with the frame would
    // change along with it, and the later check that the input was left alone could not fail.
    const SP<Proc::IDataVideo> before = ready->Copy(Proc::IDataVideo::COPY_DEEP);
    SP<Conf::IFormatCodecVideo> readyCodec;
    const SP<Proc::IDataVideo> converted =
        loader.LoadFrame(ready, dir.Path() / "absent.png", readyCodec, nullptr);
    // The frame is RGBA, which is not in the accepted list. BGR24 comes first there but would lose
    // the alpha, so BGRA is chosen.
    EXPECT_EQ(converted->GetPixelFormat(), PIX_FMT_BGRA);
    EXPECT_EQ(Testing::MaxDifference(Proc::FrameToMat(*converted), PatternMat(3, 2, true)), 0);
    EXPECT_EQ(Testing::MaxDifference(Proc::FrameToMat(*ready), Proc::FrameToMat(*before)), 0);
    EXPECT_EQ(readyCodec->GetCodecId(), "png");
    // The file does not exist, so the width of 3 can only come from the frame.
    EXPECT_EQ(readyCodec->GetProperties().Find(IFormatCodecVideo::TAG_WIDTH)->GetInt64(), 3);
}

namespace {

// Six blocks of distinct colours, seen upright as
//     A B C
//     D E F
constexpr int BLOCK = 8;

// Values are in blue, green, red order, so A is red, D is yellow and F, the default branch, is
// cyan. Any two colours differ by 255 in at least one channel, far beyond the tolerance for JPEG,
// so blocks cannot be mistaken for each other.
cv::Vec3b BlockColour(char letter)
{
    switch (letter) {
    case 'A':
        return cv::Vec3b(0, 0, 255);
    case 'B':
        return cv::Vec3b(0, 255, 0);
    case 'C':
        return cv::Vec3b(255, 0, 0);
    case 'D':
        return cv::Vec3b(0, 255, 255);
    case 'E':
        return cv::Vec3b(255, 0, 255);
    default:
        return cv::Vec3b(255, 255, 0);
    }
}

// Paints one square of BLOCK pixels per letter. The width comes from the first row, so there must
// be at least one row and all must be equally long. For example {"AD", "BE", "CF"} gives a picture
// 16 wide and 24 high.
cv::Mat Blocks(const std::vector<std::string>& rows)
{
    cv::Mat image(static_cast<int>(rows.size()) * BLOCK, static_cast<int>(rows[0].size()) * BLOCK,
                  CV_8UC3);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            image(cv::Rect(static_cast<int>(x) * BLOCK, static_cast<int>(y) * BLOCK, BLOCK, BLOCK))
                .setTo(BlockColour(rows[y][x]));
    return image;
}

// Empty when the metadata holds no orientation, which is different from a stored "1".
std::optional<std::string> Orientation(const Proc::IImageMetadata& metadata)
{
    return metadata.GetValue(Proc::IImageMetadata::EXIF, Proc::IImageMetadata::BLOCK_IMAGE,
                             "Orientation");
}

} // namespace

// A loaded picture must already be turned upright, and its metadata must then say so. If the old
// tag stayed, a viewer would turn the saved picture once more.
TEST(ImageLoader, PicturesStandAsTheirOrientationSaysAndTheMetadataSaysUpright)
{
    // How each orientation stores the upright blocks: where row 0 and column 0 of the file
    // are meant to be seen.
    struct Stored {
        int value;
        std::vector<std::string> stored;
    };
    // Take value 6: the file's first row is "CF" and belongs on the right, read from the top. That
    // puts C above F in the last column, as in the upright picture. Values 5 to 8 swap width and
    // height.
    const Stored orientations[] = {
        {1, {"ABC", "DEF"}},     // as seen
        {2, {"CBA", "FED"}},     // row 0 at the top, column 0 on the right
        {3, {"FED", "CBA"}},     // row 0 at the bottom, column 0 on the right
        {4, {"DEF", "ABC"}},     // row 0 at the bottom, column 0 on the left
        {5, {"AD", "BE", "CF"}}, // row 0 on the left, column 0 at the top
        {6, {"CF", "BE", "AD"}}, // row 0 on the right, column 0 at the top
        {7, {"FC", "EB", "DA"}}, // row 0 on the right, column 0 at the bottom
        {8, {"DA", "EB", "FC"}}, // row 0 on the left, column 0 at the bottom
    };
    struct Format {
        const char* extension;
        std::vector<int> parameters;
        double tolerance;
    };
    // JPEG is lossy even at quality 100, so its colours may be off by up to 24 per channel. The
    // other two formats must match exactly.
    const Format formats[] = {
        {".jpg", {cv::IMWRITE_JPEG_QUALITY, 100}, 24},
        {".png", {}, 0},
        {".tiff", {}, 0},
    };
    const Testing::TempDirectory dir;
    const Quessa::ImageLoader loader = Loader({PIX_FMT_BGR24});
    for (const Format& format : formats)
        for (const Stored& orientation : orientations) {
            SCOPED_TRACE(std::string(format.extension) + " orientation " +
                         std::to_string(orientation.value));
            const SP<Proc::IImageMetadata> tag = Proc::ImageMetadata::Create();
            tag->SetValue(Proc::IImageMetadata::EXIF, Proc::IImageMetadata::BLOCK_IMAGE,
                          "Orientation", std::to_string(orientation.value));
            const SP<IBlob> stored = tag->Write(
                Testing::Encode(Blocks(orientation.stored), format.extension, format.parameters),
                nullptr);
            // Confirms that the tag really reached the encoded bytes, so a wrong block further
            // down points to the loading and not to the test data.
            ASSERT_EQ(Orientation(*Proc::ImageMetadata::Create(stored)),
                      std::to_string(orientation.value));
            const ioPath file =
                dir.WriteFile(std::string("stored") + format.extension, Testing::BytesOf(*stored));

            // Both overloads run on the same bytes, since turning the picture must not depend on
            // having a file.
            for (const bool fromFile : {true, false}) {
                SP<Conf::IFormatCodecVideo> codec;
                const SP<Proc::IImageMetadata> metadata = Proc::ImageMetadata::Create();
                const SP<Proc::IDataVideo> frame =
                    fromFile ? loader.LoadFrame(file, &codec, metadata)
                             : loader.LoadFrame(SP<const IBlob>(stored), &codec, metadata);
                const cv::Mat loaded = Proc::FrameToMat(*frame);
                // The size is 24 by 16 for every orientation, though values 5 to 8 are stored as
                // 16 by 24. It is asserted because the pixel reads below would leave the matrix if
                // the picture had not been turned.
                ASSERT_EQ(loaded.size(), cv::Size(3 * BLOCK, 2 * BLOCK));
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 3; ++x) {
                        // Sampling the middle of a block keeps away from its edges, where JPEG
                        // compression blurs neighbouring colours.
                        const cv::Vec3b centre =
                            loaded.at<cv::Vec3b>(y * BLOCK + BLOCK / 2, x * BLOCK + BLOCK / 2);
                        // The norm is the largest difference in any one channel. The index runs
                        // row by row, so y = 1 and x = 2 give 5, the letter F.
                        EXPECT_LE(cv::norm(centre, BlockColour("ABCDEF"[3 * y + x]), cv::NORM_INF),
                                  format.tolerance)
                            << "block "
                            << "ABCDEF"[3 * y + x];
                    }
                // The reported width is that of the upright picture, not the one stored in the
                // file.
                EXPECT_EQ(codec->GetProperties().Find(IFormatCodecVideo::TAG_WIDTH)->GetInt64(),
                          3 * BLOCK);
                EXPECT_EQ(Orientation(*metadata), std::optional<std::string>("1"));
                // Saved again, the picture is not turned a second time by viewers.
                const SP<IBlob> saved = metadata->Write(Testing::Encode(loaded, ".jpg"), nullptr);
                // Read back from the new bytes, because what counts is the tag that other programs
                // will see in the saved file.
                EXPECT_EQ(Orientation(*Proc::ImageMetadata::Create(saved)),
                          std::optional<std::string>("1"));
            }
        }
}

TEST(ImageLoader, PortableGrayMapsLoadForMaskFiles)
{
    // The header announces a binary gray map, 3 wide and 2 high, with 255 as the largest value.
    // The length of the six samples is given explicitly because the first one is zero and would
    // otherwise end the string.
    const std::string pgm =
        std::string("P5\n3 2\n255\n") + std::string("\x00\x10\x20\x30\x40\xFF", 6);
    const SP<Proc::IDataVideo> frame =
        Loader({PIX_FMT_GRAY8}).LoadFrame(SP<const IBlob>(Blob::Create(pgm.data(), pgm.size())));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetFrameInfo().width, 3);
    EXPECT_EQ(frame->GetFrameInfo().height, 2);
    // Column 2 of row 1 is sample 1 * 3 + 2 = 5, the last one and the only 0xFF, so a swapped or
    // shifted position would be noticed.
    EXPECT_EQ(SP<const Proc::IDataVideo>(frame)->GetPlane(0).GetOffsetPtr(2, 1)[0], 0xFF);
}

// A format that is recognised but not supported is named in the error, while everything else gets
// one general reason. The format has to be told from the leading bytes, as in-memory data has no
// name.
TEST(ImageLoader, KnownFormatsThatCannotBeLoadedSaySo)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Lengths are passed wherever a literal contains zero bytes, which would otherwise cut it
    // short. The HEIF literal is split after \x18 because the f that follows is a hexadecimal
    // digit and would be read as part of the escape.
    const Case cases[] = {
        {"GIF", "GIF89a" + std::string(40, '\0'), "the GIF format is not supported"},
        {"old GIF", "GIF87a" + std::string(40, '\0'), "the GIF format is not supported"},
        {"HEIF",
         std::string("\0\0\0\x18"
                     "ftypheic",
                     12) +
             std::string(40, '\0'),
         "the HEIF format is not supported"},
        {"Photoshop", "8BPS" + std::string(40, '\0'), "the Photoshop format is not supported"},
        {"no picture at all", "not a picture" + std::string(40, '\0'),
         "not a picture that can be decoded"},
        // A medical-image preamble: its decoder ended the process on these bytes.
        {"DICOM", std::string("M\0", 2) + std::string(126, '\xFF') + std::string("M\0DICM", 6),
         "not a picture that can be decoded"},
        {"OpenEXR", std::string("\x76\x2F\x31\x01", 4) + std::string(40, '\0'),
         "not a picture that can be decoded"},
    };
    const Testing::TempDirectory dir;
    const Quessa::ImageLoader loader = Loader({PIX_FMT_BGR24});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same .gif name, so the extension cannot help: the Photoshop bytes,
        // for instance, must still be reported as Photoshop.
        const ioPath file = dir.WriteFile("picture.gif", c.bytes);
        // Each text is both the source expected in the message and the switch that selects the
        // overload below. A file path appears in quotes, "from memory" does not.
        const std::string sources[] = {"'" + file.utf8string() + "'", "from memory"};
        for (const std::string& source : sources) {
            try {
                if (source == "from memory")
                    loader.LoadFrame(SP<const IBlob>(Blob::Create(c.bytes.data(), c.bytes.size())));
                else
                    loader.LoadFrame(file);
                ADD_FAILURE() << "loaded";
            } catch (const Core::IOException& error) {
                // The whole message is compared, for example "cannot load the image from memory:
                // the GIF format is not supported", so any change of wording has to be made here
                // too.
                EXPECT_EQ(error.GetDescription(),
                          "cannot load the image " + source + ": " + c.reason);
            }
        }
    }
}

// TIFF can store colour either as it is or already multiplied by alpha. The loader must return the
// unmultiplied form for both, or half-transparent pixels would come out too dark.
TEST(ImageLoader, TiffAlphaIsLoadedStraight)
{
    struct Case {
        const char* name;
        std::uint16_t extra;
        std::vector<std::uint16_t> samples;
        double tolerance;
    };
    // Half-transparent orange then opaque blue: straight, and premultiplied.
    const Case cases[] = {
        {"unassociated", EXTRASAMPLE_UNASSALPHA, {200, 100, 50, 128, 10, 20, 30, 255}, 0},
        {"associated", EXTRASAMPLE_ASSOCALPHA, {100, 50, 25, 128, 10, 20, 30, 255}, 1},
    };
    cv::Mat expected(1, 2, CV_8UC4);
    // The samples are in red, green, blue order, while the matrix holds blue first, so 200, 100,
    // 50 turns into 50, 100, 200.
    expected.at<cv::Vec4b>(0, 0) = cv::Vec4b(50, 100, 200, 128);
    expected.at<cv::Vec4b>(0, 1) = cv::Vec4b(30, 20, 10, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TiffSpec spec;
        spec.width = 2;
        spec.extra = c.extra;
        const std::string tiff = Testing::WriteTiff(spec, c.samples);
        const SP<Proc::IDataVideo> frame =
            Loader({PIX_FMT_BGRA})
                .LoadFrame(SP<const IBlob>(Blob::Create(tiff.data(), tiff.size())));
        EXPECT_LE(Testing::MaxDifference(Proc::FrameToMat(*frame), expected), c.tolerance);
    }
}

/*
 * Checks how a frame becomes the bytes of a saved image. The first group calls EncodeFrame with
 * encoders that the tests register under a codec id, and shows when the writer takes over, when a
 * shortage is retried and when a stop ends the wait. The thumbnail tests follow, and the
 * ImageJobTest group then runs Save and reads the resolution, profile and thumbnail back out of
 * the result. A registration holds only while its object lives, so each test keeps it in a named
 * local until the encoding is done.
 */
#include "Applications/Daxen/CoreUtil/ImageEncoding.h"

#include "Applications/Daxen/CoreUtil/SettingsSaveWrapper.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Helpers/FormatHelper.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImageMetadata.h"
#include "Platform/Quessa/JpegFormatSettings.h"
#include "tests/Applications/Daxen/CoreUtil/SaveTestSupport.h"
#include "tests/Platform/Core/TempDirectory.h"
#include "tests/Platform/Proc/Codec/CodecTestSupport.h"
#include "tests/Platform/Proc/Codec/TiffFixture.h"
#include "tests/Support/LogCapture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;
using namespace Kelvor::SaveJobTest;

namespace {

const char* const LOG_FILE = "ImageEncoding.cpp";
const char* const TEST_CODEC = "test-codec";

class ImageEncodingTest : public ::testing::Test {
protected:
    // Short waits, so that retry tests run quickly.
    static CoreUtil::ResourceRetryPolicy FastRetry()
    {
        CoreUtil::ResourceRetryPolicy retry;
        // The waits grow from 50 ms to the cap of 100 ms. Four of them add up to 50 + 100 + 100 +
        // 100 = 350 ms, and a fifth would reach 450 ms, past the limit of 400 ms.
        retry.firstDelay = std::chrono::milliseconds(50);
        retry.maxDelay = std::chrono::milliseconds(100);
        retry.totalLimit = std::chrono::milliseconds(400);
        return retry;
    }

    static SettingsSave Settings(const std::string& codecId, const std::string& extension)
    {
        SettingsSave settings;
        // The path need not exist, because the tests take their result from the returned blob and
        // not from this file.
        settings.fileName = "/somewhere/picture." + extension;
        settings.fileExtension = extension;
        settings.codecId = codecId;
        return settings;
    }

    static SettingsSave JpegSettings()
    {
        return Settings(Conf::IFormatCodecVideo::CODEC_ID_MJPEG, "jpg");
    }

    static SP<Quessa::IFormatSettings> Quality(int quality)
    {
        const SP<Quessa::JpegFormatSettings> jpeg = Quessa::JpegFormatSettings::Create();
        jpeg->SetQuality(quality);
        return jpeg;
    }

    // The mutex and the stop source must stay declared above m_encoding. Members are built in
    // order of declaration, and the encoding is constructed from both of them.
    std::mutex m_mutex;
    Core::StopSource m_stop;
    CoreUtil::ImageEncoding m_encoding{m_mutex, m_stop.GetToken(), FastRetry()};
    const Core::Property m_description;
};

TEST_F(ImageEncodingTest, EachImageCodecGivesBytesThatDecodeToTheFrame)
{
    struct Case {
        const std::string& codecId;
        const char* extension;
        std::string signature;
    };
    // Each signature is the fixed start of its file format. For TIFF, II marks little-endian order
    // and the asterisk is the byte 42; the literal ends there because the next byte of the file is
    // zero.
    const Case cases[] = {
        {Conf::IFormatCodecVideo::CODEC_ID_PNG, "png", "\x89PNG"},
        {Conf::IFormatCodecVideo::CODEC_ID_BMP, "bmp", "BM"},
        {Conf::IFormatCodecVideo::CODEC_ID_MJPEG, "jpg", "\xFF\xD8\xFF"},
        {Conf::IFormatCodecVideo::CODEC_ID_TIFF, "tiff", "II*"},
    };
    const SP<Proc::IDataVideo> frame = GradientFrame(PIX_FMT_BGRA, 12, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codecId);
        const SP<IBlob> blob =
            m_encoding.EncodeFrame(frame, Settings(c.codecId, c.extension), m_description);
        ASSERT_TRUE(blob);
        EXPECT_EQ(BytesOf(blob).substr(0, c.signature.size()), c.signature);
        const SP<Proc::IDataVideo> decoded = Decode(blob);
        EXPECT_EQ(decoded->GetFrameInfo().width, 12);
        EXPECT_EQ(decoded->GetFrameInfo().height, 8);
        // JPEG is lossy, so only its size is compared. The other three formats must give back the
        // exact pixel.
        if (c.codecId != Conf::IFormatCodecVideo::CODEC_ID_MJPEG) {
            EXPECT_EQ(PixelAt(*decoded, 5, 3), PixelAt(*frame, 5, 3));
        }
    }
}

// What the encoder of TEST_CODEC was handed.
class CapturedFrame {
public:
    // Stays null until an encoder reads a frame, so tests assert it before use. A later read
    // replaces the earlier copy.
    SP<Proc::IDataVideo> frame;
    // Counts the encoders created, not the frames read, so it shows whether the codec registry was
    // asked at all.
    int encoders = 0;

    // The registered function captures this object, so the CapturedFrame must outlive the returned
    // registration. Tests declare it first, which makes it the last of the two to be destroyed.
    Proc::ScopedEncoderRegistration Register(const char* codecId = TEST_CODEC)
    {
        return Proc::ScopedEncoderRegistration(
            codecId, [this](const SP<Proc::IVideoStream>& stream, const Core::Property& d) {
                ++encoders;
                return FakeEncoderCreator([this](const SP<Proc::IDataVideo>& read) {
                    // A deep copy keeps the pixels as they were at the moment of reading, whatever
                    // happens to the encoder's input before the test looks at them.
                    frame = read->Copy(Proc::IDataVideo::COPY_DEEP);
                    // The bytes must not be empty, since an encoder that gives none is passed over
                    // for the writer.
                    return BlobOf("encoded");
                })(stream, d);
            });
    }
};

TEST_F(ImageEncodingTest, FullyTransparentPixelsReachTheEncoderWhiteAndNoOtherPixelChanges)
{
    // The four formats place the alpha and colour channels differently, so code that assumes one
    // fixed alpha position fails for some of them.
    const PixFmt formats[] = {PIX_FMT_ARGB, PIX_FMT_RGBA, PIX_FMT_ABGR, PIX_FMT_BGRA};
    const Rgba transparent{10, 20, 30, 0};
    // Alpha 1 is the nearest value to fully transparent. It must keep its colour, which pins the
    // rule to alpha 0 exactly.
    const Rgba faint{1, 2, 3, 1};
    const Rgba opaque{40, 50, 60, 255};
    for (const PixFmt format : formats) {
        SCOPED_TRACE(format);
        const SP<Proc::IDataVideo> frame = GradientFrame(format, 6, 4);
        SetPixel(*frame, 0, 0, transparent);
        // In a 6 by 4 frame this is the last pixel, as 0, 0 is the first. A loop that stops one
        // row or column early would leave it unchanged.
        SetPixel(*frame, 5, 3, transparent);
        SetPixel(*frame, 1, 0, faint);
        SetPixel(*frame, 2, 0, opaque);
        CapturedFrame captured;
        const auto registration = captured.Register();

        m_encoding.EncodeFrame(frame, Settings(TEST_CODEC, "tst"), m_description);

        ASSERT_TRUE(captured.frame);
        // The encoder may receive a different pixel format from the caller's, so the test only
        // demands an alpha channel and compares colours through PixelAt.
        const Proc::PixFmtDescription* description =
            Proc::PixFmtDescription::Find(captured.frame->GetPixelFormat());
        ASSERT_TRUE(description && description->HasAlpha());
        // Only the colour turns white. Alpha stays 0, so the pixel is still fully transparent.
        EXPECT_EQ(PixelAt(*captured.frame, 0, 0), (Rgba{255, 255, 255, 0}));
        EXPECT_EQ(PixelAt(*captured.frame, 5, 3), (Rgba{255, 255, 255, 0}));
        EXPECT_EQ(PixelAt(*captured.frame, 1, 0), faint);
        EXPECT_EQ(PixelAt(*captured.frame, 2, 0), opaque);
        EXPECT_EQ(PixelAt(*captured.frame, 3, 2), PixelAt(*frame, 3, 2));
        EXPECT_EQ(captured.frame->GetStart(), 0);
        EXPECT_EQ(captured.frame->GetDuration(), 40000);
        // The caller's frame is only read.
        EXPECT_EQ(PixelAt(*frame, 0, 0), transparent);
    }
}

TEST_F(ImageEncodingTest, FrameWithoutAlphaIsEncodedInItsOwnFormat)
{
    const SP<Proc::IDataVideo> frame = GradientFrame(PIX_FMT_RGB24, 6, 4);
    // A start other than 0 makes the two later checks tell something: the encoder must see 0,
    // while the caller's frame must still hold 123.
    frame->SetStart(123);
    CapturedFrame captured;
    const auto registration = captured.Register();

    m_encoding.EncodeFrame(frame, Settings(TEST_CODEC, "tst"), m_description);

    ASSERT_TRUE(captured.frame);
    EXPECT_EQ(captured.frame->GetPixelFormat(), PIX_FMT_RGB24);
    EXPECT_EQ(PixelAt(*captured.frame, 4, 2), PixelAt(*frame, 4, 2));
    EXPECT_EQ(captured.frame->GetStart(), 0);
    EXPECT_EQ(frame->GetStart(), 123);
}

TEST_F(ImageEncodingTest, JpegGoesToTheWriterWithTheFirstJpegQuality)
{
    const SP<Proc::IDataVideo> frame = GradientFrame(PIX_FMT_BGRA, 16, 16);
    CapturedFrame captured;
    // The capturing encoder is registered under the JPEG codec id as a trap. If JPEG saves went
    // through the registry, its counter would rise above 0.
    const auto registration = captured.Register(Conf::IFormatCodecVideo::CODEC_ID_MJPEG.c_str());
    // Returns the encoded bytes for one list of format settings, so that whole files can be
    // compared for equality.
    const auto encode = [&](std::vector<SP<Quessa::IFormatSettings>> formats) {
        SettingsSave settings = JpegSettings();
        settings.formatSettings = std::move(formats);
        return BytesOf(m_encoding.EncodeFrame(frame, settings, m_description));
    };

    // The two single-quality files serve as references. The list 5, 95 must match the first and
    // 95, 5 the second, so the first entry decides and later ones are ignored.
    const std::string low = encode({Quality(5)});
    const std::string high = encode({Quality(95)});
    EXPECT_EQ(encode({Quality(5), Quality(95)}), low);
    EXPECT_EQ(encode({Quality(95), Quality(5)}), high);
    // Without this check the comparisons above would also hold if the quality had no effect and
    // all files were equal.
    EXPECT_NE(low, high);
    EXPECT_EQ(low.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(captured.encoders, 0);
}

TEST_F(ImageEncodingTest, EncoderFailureIsLoggedAndTheWriterTakesOver)
{
    // The function throws before it makes an encoder. A CodecException is not a resource shortage,
    // so it leads straight to the writer with no wait, and its message is the single warning
    // logged.
    const Proc::ScopedEncoderRegistration registration(
        Conf::IFormatCodecVideo::CODEC_ID_PNG,
        [](const SP<Proc::IVideoStream>&, const Core::Property&) -> SP<Proc::IEncoderVideo> {
            BOOST_THROW_EXCEPTION(Proc::CodecException("encoder refused the frame"));
        });
    const WarningLog warnings(LOG_FILE);

    const SP<IBlob> blob = m_encoding.EncodeFrame(
        GradientFrame(PIX_FMT_BGRA, 4, 4), Settings(Conf::IFormatCodecVideo::CODEC_ID_PNG, "png"),
        m_description);

    // The registered encoder never yields a byte, so a PNG signature here can only come from the
    // writer.
    EXPECT_EQ(BytesOf(blob).substr(0, 4), "\x89PNG");
    EXPECT_EQ(warnings.Lines(), std::vector<std::string>{"encoder refused the frame"});
}

TEST_F(ImageEncodingTest, EncoderGivingNoBytesFallsBackToTheWriter)
{
    // This encoder does not throw but returns an empty blob. That has to count as a failure too,
    // or the save would end in an empty file.
    const Proc::ScopedEncoderRegistration registration(
        Conf::IFormatCodecVideo::CODEC_ID_PNG,
        FakeEncoderCreator([](const SP<Proc::IDataVideo>&) { return BlobOf(""); }));
    const SP<IBlob> blob = m_encoding.EncodeFrame(
        GradientFrame(PIX_FMT_BGRA, 4, 4), Settings(Conf::IFormatCodecVideo::CODEC_ID_PNG, "png"),
        m_description);
    EXPECT_EQ(BytesOf(blob).substr(0, 4), "\x89PNG");
}

TEST_F(ImageEncodingTest, BothPathsFailingIsCannotSaveImage)
{
    const WarningLog warnings(LOG_FILE);
    try {
        // No encoder is registered for this id and the writer does not take it either, so neither
        // path can produce bytes.
        m_encoding.EncodeFrame(GradientFrame(PIX_FMT_BGRA, 4, 4),
                               Settings("no-such-codec", "nothing"), m_description);
        FAIL() << "expected a DaxenException";
    } catch (const DaxenException& error) {
        // The caller gets one general message whatever went wrong underneath; the two warnings
        // checked below are left to the log.
        EXPECT_EQ(error.GetDescription(), "Cannot save image");
    }
    EXPECT_EQ(warnings.Lines().size(), 2u);
}

TEST_F(ImageEncodingTest, ResourceShortageIsRetriedWithANewEncoder)
{
    int created = 0;
    const Proc::ScopedEncoderRegistration registration(
        TEST_CODEC, [&](const SP<Proc::IVideoStream>& stream, const Core::Property& d) {
            // Attempts 1 and 2 run short of memory and attempt 3 succeeds. Because the shortage
            // arises while the encoder is being created, a retry must ask for a new one.
            if (++created <= 2)
                BOOST_THROW_EXCEPTION(
                    Core::NotEnoughResource(Core::NotEnoughResource::Resource::Memory, "full"));
            return FakeEncoderCreator([](const SP<Proc::IDataVideo>&) { return BlobOf("third"); })(
                stream, d);
        });
    const WarningLog warnings(LOG_FILE);
    const auto started = std::chrono::steady_clock::now();

    const SP<IBlob> blob = m_encoding.EncodeFrame(GradientFrame(PIX_FMT_BGRA, 4, 4),
                                                  Settings(TEST_CODEC, "tst"), m_description);

    // The two waits are 50 and 100 ms, 150 ms together, so the lower bound of 100 ms leaves some
    // slack. There is no upper bound, as a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
    EXPECT_EQ(BytesOf(blob), "third");
    EXPECT_EQ(created, 3);
    // One line is logged for each wait, and the third attempt succeeds without adding another.
    EXPECT_EQ(warnings.Lines(),
              (std::vector<std::string>{"Wait for resources", "Wait for resources"}));
}

TEST_F(ImageEncodingTest, LastingShortageEndsAtTheBoundAndTheWriterTakesOver)
{
    int created = 0;
    const Proc::ScopedEncoderRegistration registration(
        Conf::IFormatCodecVideo::CODEC_ID_PNG,
        [&](const SP<Proc::IVideoStream>&, const Core::Property&) -> SP<Proc::IEncoderVideo> {
            // Every attempt fails, so the count shows how often the encoding tried before it gave
            // up.
            ++created;
            BOOST_THROW_EXCEPTION(
                Core::NotEnoughResource(Core::NotEnoughResource::Resource::Disk, "full"));
        });
    const WarningLog warnings(LOG_FILE);

    const SP<IBlob> blob = m_encoding.EncodeFrame(
        GradientFrame(PIX_FMT_BGRA, 4, 4), Settings(Conf::IFormatCodecVideo::CODEC_ID_PNG, "png"),
        m_description);

    EXPECT_EQ(BytesOf(blob).substr(0, 4), "\x89PNG");
    // Waits of 50, 100, 100 and 100 ms fit the 400 ms bound at best; a slow machine fits fewer.
    const std::vector<std::string> lines = warnings.Lines();
    // An assertion rather than an expectation, because calling back() on an empty vector below
    // would be undefined.
    ASSERT_FALSE(lines.empty());
    const auto waits = std::count(lines.begin(), lines.end(), "Wait for resources");
    EXPECT_GE(waits, 1);
    EXPECT_LE(waits, 4);
    // Each wait is followed by one more attempt, and the first attempt has no wait before it. Four
    // waits therefore mean five encoders asked for.
    EXPECT_EQ(created, waits + 1);
    // Giving up must be the last thing logged, after all the waits.
    EXPECT_NE(lines.back().find("the encoder is given up"), std::string::npos);
}

TEST_F(ImageEncodingTest, StopCutsAResourceWaitShort)
{
    CoreUtil::ResourceRetryPolicy patient;
    // With waits of a minute, the test can only finish quickly if the stop request interrupts the
    // wait itself.
    patient.firstDelay = std::chrono::seconds(60);
    patient.maxDelay = std::chrono::seconds(60);
    patient.totalLimit = std::chrono::hours(1);
    // A separate encoding with the patient policy, which still uses the fixture's mutex and
    // listens to the same stop source.
    const CoreUtil::ImageEncoding encoding(m_mutex, m_stop.GetToken(), patient);
    // Holds the stop back until the shortage has occurred. A stop requested earlier could end the
    // save before any encoder was tried, and the wait would go untested.
    Gate shortage;
    const Proc::ScopedEncoderRegistration registration(
        TEST_CODEC,
        [&](const SP<Proc::IVideoStream>&, const Core::Property&) -> SP<Proc::IEncoderVideo> {
            shortage.Open();
            BOOST_THROW_EXCEPTION(
                Core::NotEnoughResource(Core::NotEnoughResource::Resource::Memory, "full"));
        });
    // Runs on its own thread because the test thread is held inside EncodeFrame during the wait.
    std::thread stopper([&] {
        shortage.Pass();
        m_stop.RequestStop();
    });

    try {
        encoding.EncodeFrame(GradientFrame(PIX_FMT_BGRA, 4, 4), Settings(TEST_CODEC, "tst"),
                             m_description);
        // FAIL would return from the test here and skip the join below, and destroying a thread
        // that is still joinable terminates the program.
        ADD_FAILURE() << "expected a DaxenException";
    } catch (const DaxenException& error) {
        // A stop ends the save with its own message. It does not fall back to the writer, unlike a
        // shortage that outlasts the time limit.
        EXPECT_EQ(error.GetDescription(), "Save cancelled by shutdown");
    }
    stopper.join();
}

TEST_F(ImageEncodingTest, ProcessingStepsRunInListOrderBeforeEncoding)
{
    const auto resizeTo = [](unsigned int width, unsigned int height) {
        auto resizer = std::make_shared<Proc::SettingsResizer>();
        resizer->SetFrameSizeMode(4);
        resizer->SetWidth(width);
        resizer->SetHeight(height);
        return resizer;
    };
    SettingsSave settings = Settings(Conf::IFormatCodecVideo::CODEC_ID_PNG, "png");
    // The final size tells the order: 20 by 10 and then 6 by 4 ends at 6 by 4, while the reverse
    // would end at 20 by 10. The source is 8 by 8, so skipping both steps would show as well.
    settings.filterSettings = {resizeTo(20, 10), resizeTo(6, 4)};

    const SP<Proc::IDataVideo> decoded =
        Decode(m_encoding.EncodeFrame(GradientFrame(PIX_FMT_BGRA, 8, 8), settings, m_description));

    EXPECT_EQ(decoded->GetFrameInfo().width, 6);
    EXPECT_EQ(decoded->GetFrameInfo().height, 4);
}

TEST(ImageEncodingThumbnail, SizeKeepsTheShapeWithEvenSidesAndLongSide160)
{
    struct Case {
        std::uint32_t width, height, thumbWidth, thumbHeight;
    };
    // The longer side becomes 160 and the other follows. For 1001 by 1000, 1000 * 160 / 1001 is
    // 159.8, which goes down to the even 158. For 1000 by 3 the result is 0.48, raised to 1, the
    // one exception to even sides. Small frames are enlarged, and 0 by 0 gives 1 by 1 rather than
    // a division by zero.
    const Case cases[] = {
        {4000, 3000, 160, 120}, {3000, 4000, 120, 160}, {1001, 1000, 160, 158},
        {1000, 3, 160, 1},      {16, 12, 160, 120},     {0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto size = CoreUtil::ImageEncoding::ThumbnailSize(c.width, c.height);
        EXPECT_EQ(size.first, c.thumbWidth);
        EXPECT_EQ(size.second, c.thumbHeight);
    }
}

TEST_F(ImageEncodingTest, ThumbnailIsASmallJpegOnlyForJpegSavesThatAskForIt)
{
    const SP<Proc::IDataVideo> frame = GradientFrame(PIX_FMT_BGRA, 16, 12);

    // The frame is 16 by 12, so the thumbnail is larger than the image it stands for: both sides
    // grow tenfold to 160 by 120.
    const SP<IBlob> thumbnail = m_encoding.PrepareThumbnail(frame, JpegSettings(), m_description);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(BytesOf(thumbnail).substr(0, 2), "\xFF\xD8");
    const SP<Proc::IDataVideo> decoded = Decode(thumbnail);
    EXPECT_EQ(decoded->GetFrameInfo().width, 160);
    EXPECT_EQ(decoded->GetFrameInfo().height, 120);

    SettingsSave unasked = JpegSettings();
    // The call above got a thumbnail without touching this flag, so it has to be switched off
    // explicitly. The refusal is a null blob, not an exception.
    unasked.saveThumbnail = false;
    EXPECT_FALSE(m_encoding.PrepareThumbnail(frame, unasked, m_description));
    EXPECT_FALSE(m_encoding.PrepareThumbnail(
        frame, Settings(Conf::IFormatCodecVideo::CODEC_ID_PNG, "png"), m_description));
}

// Runs whole save jobs on top of the encoding fixture. Each test gets its own frame and wrapper,
// so changes to either do not carry over.
class ImageJobTest : public ImageEncodingTest {
protected:
    ICoreEventHandler::SavedEvent Run(const SettingsSave& settings, double resolution)
    {
        PassThroughSettings passThrough;
        passThrough.resolution = resolution;
        // Kept in a member so that a test can check that the event returns this very object.
        // Another call to Run replaces it.
        m_wrapper = CoreUtil::SettingsSaveWrapper::Create(settings);
        return m_encoding.Save(m_frame, m_wrapper, passThrough, m_description);
    }

    // The settings hold the metadata through a pointer, so copies of them share one metadata
    // object. A job that wrote into it directly would change the caller's settings.
    static SettingsSave WithMetadata(SettingsSave settings)
    {
        settings.metadataSettings.imageMetadata = Proc::ImageMetadata::Create();
        return settings;
    }

    // The resolution a reader of the saved file finds in its header.
    static Helpers::FormatHelper::Resolution HeaderResolution(const std::string& codecId,
                                                              const SP<IBlob>& blob)
    {
        // A directory of this test's own: the suite's processes run side by side.
        const TempDirectory directory;
        const ioPath file = directory.Path() / "image-job-header";
        {
            // The inner block destroys the output before the helper opens the same file, so that
            // the header is read from a finished file.
            const SP<Core::IDataOutput> output = Core::DataOutputFile::Create(file);
            Core::WriteAll(*output, blob->GetData(), static_cast<std::size_t>(blob->GetSize()));
            output->Flush();
        }
        // The result is built before the local directory object is destroyed, so the file still
        // exists while its header is read.
        return Helpers::FormatHelper::Create(codecId, file)->GetResolution();
    }

    const SP<Proc::IDataVideo> m_frame = GradientFrame(PIX_FMT_BGRA, 16, 12);
    SP<const ISettingsSave> m_wrapper;
};

TEST_F(ImageJobTest, WithoutMetadataTheEncodedBytesComeBackUntouched)
{
    const SettingsSave settings = JpegSettings();
    // The reference comes from EncodeFrame with the same settings. Save must return exactly these
    // bytes, although it is also given a resolution, because there is no metadata to put it in.
    const std::string plain = BytesOf(m_encoding.EncodeFrame(m_frame, settings, m_description));

    const ICoreEventHandler::SavedEvent event = Run(settings, 300.0);

    EXPECT_EQ(BytesOf(event.blob), plain);
    EXPECT_EQ(event.settings, m_wrapper);
    EXPECT_TRUE(event.lastInQueue);
}

TEST_F(ImageJobTest, JpegWithMetadataCarriesResolutionAndThumbnail)
{
    const SettingsSave settings = WithMetadata(JpegSettings());

    const ICoreEventHandler::SavedEvent event = Run(settings, 299.7);

    ASSERT_TRUE(event.blob);
    // The fraction of 299.7 is dropped; rounding would give 300.
    EXPECT_EQ(HeaderResolution(Conf::IFormatCodecVideo::CODEC_ID_MJPEG, event.blob),
              Helpers::FormatHelper::Resolution(299, 299));
    // The metadata is read back from the saved bytes, so the checks cover what was really written.
    const SP<Proc::IImageMetadata> written =
        Proc::ImageMetadata::Create(SP<const IBlob>(event.blob));
    EXPECT_TRUE(written->GetValue(Proc::IImageMetadata::EXIF, "Image",
                                  Proc::IImageMetadata::TAG_XRESOLUTION));
    EXPECT_TRUE(
        written->GetValue(Proc::IImageMetadata::EXIF, "Thumbnail", "JPEGInterchangeFormatLength"));
    // The resolution went into the job's own metadata copy, not into the caller's settings.
    EXPECT_FALSE(settings.metadataSettings.imageMetadata->GetValue(
        Proc::IImageMetadata::EXIF, Proc::IImageMetadata::BLOCK_IMAGE,
        Proc::IImageMetadata::TAG_XRESOLUTION));
    // The main image keeps its own width of 16 and is not mixed up with the thumbnail, which is
    // 160 wide.
    EXPECT_EQ(Decode(event.blob)->GetFrameInfo().width, 16);
}

TEST_F(ImageJobTest, ResolutionIsWrittenOnlyWhenPositive)
{
    struct Case {
        double resolution;
        bool written;
    };
    // Zero is the boundary case: it counts as no resolution, just like a negative value.
    const Case cases[] = {{300.0, true}, {0.0, false}, {-1.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        const ICoreEventHandler::SavedEvent event =
            Run(WithMetadata(Settings(Conf::IFormatCodecVideo::CODEC_ID_BMP, "bmp")), c.resolution);
        const auto header = HeaderResolution(Conf::IFormatCodecVideo::CODEC_ID_BMP, event.blob);
        if (c.written) {
            EXPECT_EQ(header, Helpers::FormatHelper::Resolution(300, 300));
        } else {
            // A BMP header has resolution fields in any case, so the test can only demand that
            // they do not hold the 300 of the first case.
            EXPECT_NE(header, Helpers::FormatHelper::Resolution(300, 300));
        }
    }
}

TEST_F(ImageJobTest, PngGetsNoThumbnail)
{
    SettingsSave settings = WithMetadata(Settings(Conf::IFormatCodecVideo::CODEC_ID_PNG, "png"));
    // The thumbnail is asked for outright, so its absence can only be due to the codec.
    settings.saveThumbnail = true;

    const ICoreEventHandler::SavedEvent event = Run(settings, 300.0);

    const SP<Proc::IImageMetadata> written =
        Proc::ImageMetadata::Create(SP<const IBlob>(event.blob));
    EXPECT_FALSE(
        written->GetValue(Proc::IImageMetadata::EXIF, "Thumbnail", "JPEGInterchangeFormatLength"));
    EXPECT_EQ(BytesOf(event.blob).substr(0, 4), "\x89PNG");
}

TEST_F(ImageJobTest, PngAndTiffCarryTheirResolutionAndEverySaveItsProfile)
{
    const std::string profile = Testing::IccProfile(4000);
    struct Case {
        const std::string& codecId;
        const char* extension;
    };
    const Case cases[] = {
        {Conf::IFormatCodecVideo::CODEC_ID_PNG, "png"},
        {Conf::IFormatCodecVideo::CODEC_ID_TIFF, "tiff"},
        {Conf::IFormatCodecVideo::CODEC_ID_MJPEG, "jpg"},
    };
    // A pixel whose alpha is neither 0 nor 255, so premultiplying would show.
    SetPixel(*m_frame, 3, 2, {200, 100, 50, 128});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codecId);
        SettingsSave settings = WithMetadata(Settings(c.codecId, c.extension));
        // Each pass creates new metadata, so the profile is set again every time and nothing is
        // left over from the previous codec.
        settings.metadataSettings.imageMetadata->SetValue(Proc::IImageMetadata::ICC_PROFILE, "", "",
                                                          profile);

        const ICoreEventHandler::SavedEvent event = Run(settings, 299.7);

        const SP<Proc::IImageMetadata> written =
            Proc::ImageMetadata::Create(SP<const IBlob>(event.blob));
        EXPECT_TRUE(written->GetValue(Proc::IImageMetadata::ICC_PROFILE, "", "") == profile);
        const SP<Proc::IDataVideo> loaded = Decode(event.blob);
        // A resolution of 299.7 per inch is 11799.2 per metre. Stored as 11799, it reads back as
        // about 299.69 and ends as 299.
        if (c.codecId == Conf::IFormatCodecVideo::CODEC_ID_PNG) {
            // pHYs holds whole pixels per metre, and the header helpers take whole dots.
            EXPECT_EQ(HeaderResolution(c.codecId, event.blob),
                      Helpers::FormatHelper::Resolution(299, 299));
            // Had the colours been premultiplied by alpha 128, 200 would have come back as about
            // 100.
            EXPECT_EQ(PixelAt(*loaded, 3, 2), (Rgba{200, 100, 50, 128}));
        }
        // TIFF stores its resolution as a fraction, so 299.7 survives. Unit 2 is the inch, and
        // extra sample type 2 is alpha whose colours are not premultiplied. JPEG has no branch
        // here, being lossy and without alpha; only its profile is checked.
        if (c.codecId == Conf::IFormatCodecVideo::CODEC_ID_TIFF) {
            const Testing::TiffTags tags = Testing::ReadTiffTags(BytesOf(event.blob));
            EXPECT_NEAR(tags.xResolution, 299.7, 1e-4);
            EXPECT_NEAR(tags.yResolution, 299.7, 1e-4);
            EXPECT_EQ(tags.resolutionUnit, 2);
            EXPECT_EQ(tags.extra, std::vector<std::uint16_t>{2});
            EXPECT_EQ(PixelAt(*loaded, 3, 2), (Rgba{200, 100, 50, 128}));
        }
    }
}

TEST_F(ImageJobTest, NullFrameIsRefused)
{
    // The settings are valid, so the null frame is the only possible reason for the exception.
    EXPECT_THROW(m_encoding.EncodeFrame(nullptr, JpegSettings(), m_description), DaxenException);
}

} // namespace

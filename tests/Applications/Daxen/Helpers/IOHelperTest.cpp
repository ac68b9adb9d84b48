// Load preparation: the picture's resolution from its metadata or its file, square pixels,
// the compression to save with again, and the load size.
#include "Applications/Daxen/Helpers/IOHelper.h"

#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"
#include "Platform/Quessa/CompressionSettings.h"
#include "Platform/Quessa/JpegFormatSettings.h"
#include "tests/Applications/Daxen/Helpers/FormatBytes.h"
#include "tests/Platform/Core/TempDirectory.h"
#include "tests/Platform/Proc/Codec/TiffFixture.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using Daxen::Helpers::IOHelper;
using Metadata = Proc::IImageMetadata;
using Tag = std::optional<std::string>;

namespace {

namespace Tiff = Quessa::Settings::SaveOptions::Tiff;

// Reads from the same EXIF image block that WriteTag fills, so a test looks for a value exactly
// where it put one.
Tag ReadTag(const SP<Metadata>& metadata, const std::string& tag)
{
    return metadata->GetValue(Metadata::EXIF, Metadata::BLOCK_IMAGE, tag);
}

// An absent value leaves the metadata untouched, while an empty string is stored as an empty tag.
// The tables rely on this to tell Tag() from "".
void WriteTag(const SP<Metadata>& metadata, const std::string& tag, const Tag& value)
{
    if (value)
        metadata->SetValue(Metadata::EXIF, Metadata::BLOCK_IMAGE, tag, *value);
}

// ---- resolution ----------------------------------------------------------------------------

struct ResolutionCase {
    const char* name;
    // Tag() means the tag is never written. In the rows, unit "2" goes with inches and "3" with
    // centimetres, and a row without a unit has its ratios read as inches.
    Tag x, y, unit;
    // The opened file: its codec and bytes (empty: no such file).
    const std::string* codec;
    std::string file;
    // Expected step resolution in dots per inch: the larger of the two directions once both are
    // settled, so it equals the larger of xTag and yTag in the rows below.
    double resolution;
    // Expected tag text after the call, a reduced fraction in dots per inch. It is compared as a
    // string, so "600/2" would not pass for "300/1".
    std::string xTag, yTag;
};

// Each row writes its tags, runs the step once and checks the step's resolution, both resolution
// tags and the unit. Together the rows fix the order of sources: a usable pair of tags first, then
// the picture file, then 72. A single direction below 18 is replaced by 72 on its own.
TEST(IOHelperResolution, SettlesResolutionAndWritesTagsInInches)
{
    const std::string& bmp = Conf::IFormatCodecVideo::CODEC_ID_BMP;
    const std::string& png = Conf::IFormatCodecVideo::CODEC_ID_PNG;
    const std::string& jpeg = Conf::IFormatCodecVideo::CODEC_ID_MJPEG;
    // 3780 pixels per metre are 96.012 dots per inch. The rows that use this file expect exactly
    // 96, so a resolution from the file's header must come out as a whole number.
    const std::string bmp96 = DaxenTest::Bmp(40, 3780, 3780);
    // The limit of 18 applies after conversion to inches: 7 per centimetre is 17.78 and becomes
    // 72, while 40 per centimetre is 101.6, written as 508/5. A low but readable pair such as 72/5
    // (14.4) also becomes 72 and does not fall back to the file, although that row's BMP says 96.
    // A missing, empty or oversized tag does hand the decision to the file, and then the other,
    // valid tag is dropped too.
    const ResolutionCase cases[] = {
        {"inch tags", "300/1", "300/1", "2", &png, "", 300, "300/1", "300/1"},
        {"unreduced ratio", "600/2", "600/2", Tag(), &png, "", 300, "300/1", "300/1"},
        {"larger of the two", "150/1", "300/1", "2", &png, "", 300, "150/1", "300/1"},
        // Pixels per centimetre: the step and the tags both in dots per inch (118 x 2.54).
        {"centimetre tags", "118/1", "118/1", "3", &png, "", 299.72, "7493/25", "7493/25"},
        {"whole centimetres", "100/1", "50/1", "3", &png, "", 254, "254/1", "127/1"},
        // The file's header and the default are in dots per inch whatever the tags' unit.
        {"centimetre unit, resolution from the file", "40/1", Tag(), "3", &bmp, bmp96, 96, "96/1",
         "96/1"},
        {"centimetre unit, nothing anywhere", Tag(), Tag(), "3", &png, "", 72, "72/1", "72/1"},
        {"below 18 dpi in centimetres", "7/1", "40/1", "3", &png, "", 101.6, "72/1", "508/5"},
        {"zero denominator", "300/0", "300/0", "2", &png, "", 300, "300/1", "300/1"},
        {"below 18 in one direction", "10/1", "96/1", "2", &png, "", 96, "72/1", "96/1"},
        {"negative", "-300/1", "96/1", "2", &png, "", 96, "72/1", "96/1"},
        {"one tag missing: the file decides", "300/1", Tag(), Tag(), &bmp, bmp96, 96, "96/1",
         "96/1"},
        {"one tag missing: the JPEG decides", "300/1", Tag(), Tag(), &jpeg,
         DaxenTest::JfifWithDensity(1, 200, 200), 200, "200/1", "200/1"},
        // Fractions are resolutions too, in inches or centimetres (11811/100 x 2.54).
        {"fractional tags", "2997/10", "2997/10", "2", &png, "", 299.7, "2997/10", "2997/10"},
        {"fractional centimetre tags", "11811/100", "11811/100", "3", &png, "", 299.9994,
         "1499997/5000", "1499997/5000"},
        {"fractional tags below 18", "72/5", "72/5", Tag(), &bmp, bmp96, 72, "72/1", "72/1"},
        {"ratio part past 32 bits: the file decides", "300/1", "1/99999999999", "2", &bmp, bmp96,
         96, "96/1", "96/1"},
        {"no tags: the PNG decides", Tag(), Tag(), Tag(), &png,
         DaxenTest::Png({{"pHYs", DaxenTest::PhysData(11811, 11811, 1)}}), 300, "300/1", "300/1"},
        {"empty tags: the file decides", "", "", "2", &bmp, bmp96, 96, "96/1", "96/1"},
        {"nothing anywhere", Tag(), Tag(), Tag(), &png, "", 72, "72/1", "72/1"},
        {"file without resolution", Tag(), Tag(), Tag(), &bmp, DaxenTest::Bmp(12, 0, 0), 72, "72/1",
         "72/1"},
        {"file below 18", Tag(), Tag(), Tag(), &bmp, DaxenTest::Bmp(40, 500, 3780), 96, "72/1",
         "96/1"},
        {"damaged tag", "abc", "300/1", "2", &png, "", 72, "72/1", "72/1"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Testing::TempDirectory directory;
        // A row without bytes gets a path that nothing was written to, so the file cannot supply a
        // resolution and only the tags or the default of 72 remain.
        const ioPath file = each.file.empty() ? directory.Path() / "absent"
                                              : directory.WriteFile("picture", each.file);
        // New metadata for each row, since the step rewrites the tags and a later row with Tag()
        // would otherwise see the earlier row's results.
        const SP<Metadata> metadata = Proc::ImageMetadata::Create();
        WriteTag(metadata, Metadata::TAG_XRESOLUTION, each.x);
        WriteTag(metadata, Metadata::TAG_YRESOLUTION, each.y);
        WriteTag(metadata, Metadata::TAG_RESOLUTION_UOM, each.unit);
        SettingsCore settings;

        IOHelper::LoadPrepareResolution(settings, file, *each.codec, metadata);

        // Values such as 299.72 have no exact binary form, hence the small tolerance. The exact
        // fraction is checked through the tag text below.
        EXPECT_NEAR(settings.passThrough.resolution, each.resolution, 1e-9);
        EXPECT_EQ(ReadTag(metadata, Metadata::TAG_XRESOLUTION), Tag(each.xTag));
        EXPECT_EQ(ReadTag(metadata, Metadata::TAG_YRESOLUTION), Tag(each.yTag));
        // The unit must read as inches whatever the row started with, including centimetres and no
        // unit at all, because both ratios are now in dots per inch.
        EXPECT_EQ(ReadTag(metadata, Metadata::TAG_RESOLUTION_UOM),
                  Tag(Metadata::VAL_RESOLUTION_UOM_PPI));
    }
}

// A tag that cannot be parsed must not stop the load: the call returns normally, the default is
// used, and one warning quotes the offending text.
TEST(IOHelperResolution, DamagedTagIsAWarningNotAFailure)
{
    // Has to exist before the call, as it collects the warnings logged while the step runs.
    Testing::WarningLog warnings("IOHelper.cpp");
    const SP<Metadata> metadata = Proc::ImageMetadata::Create();
    WriteTag(metadata, Metadata::TAG_XRESOLUTION, Tag("3x0/1"));
    WriteTag(metadata, Metadata::TAG_YRESOLUTION, Tag("300/1"));
    SettingsCore settings;
    IOHelper::LoadPrepareResolution(settings, ioPath("absent.png"),
                                    Conf::IFormatCodecVideo::CODEC_ID_PNG, metadata);
    // The valid 300/1 in the other direction is not used alone. One damaged tag spoils the pair,
    // and absent.png has nothing to offer, which leaves 72.
    EXPECT_EQ(settings.passThrough.resolution, 72);
    // An assertion rather than an expectation, because the next line indexes the first entry.
    ASSERT_EQ(warnings.Lines().size(), 1u);
    EXPECT_NE(warnings.Lines()[0].find("3x0/1"), std::string::npos);
}

// Here the tags are not written by hand: the metadata is read from a real TIFF, so the test covers
// the way from the file's resolution fields through the metadata to the step's result.
TEST(IOHelperResolution, TiffResolutionIsReadWithItsFractionAndUnit)
{
    struct Case {
        const char* name;
        float resolution;
        std::uint16_t unit;
        // In dots per inch whatever the row's unit: 118.11 per centimetre x 2.54 = 299.9994.
        double expected;
    };
    const Case cases[] = {
        {"fractional inches", 299.7f, RESUNIT_INCH, 299.7},
        {"centimetres", 118.11f, RESUNIT_CENTIMETER, 299.9994},
        {"whole inches", 240, RESUNIT_INCH, 240},
    };
    Testing::TempDirectory directory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TiffSpec spec;
        spec.xResolution = spec.yResolution = c.resolution;
        spec.resolutionUnit = c.unit;
        const ioPath file = directory.WriteFile(
            "picture.tiff", Testing::WriteTiff(spec, std::vector<std::uint16_t>(12, 100)));
        // Creating the metadata from the file is what brings the TIFF's resolution and unit into
        // the tags that the step then reads.
        const SP<Metadata> metadata = Proc::ImageMetadata::Create(file, nullptr);
        SettingsCore settings;

        IOHelper::LoadPrepareResolution(settings, file, Conf::IFormatCodecVideo::CODEC_ID_TIFF,
                                        metadata);

        // libtiff holds a resolution to single precision.
        EXPECT_NEAR(settings.passThrough.resolution, c.expected, 1e-3);
        EXPECT_EQ(ReadTag(metadata, Metadata::TAG_RESOLUTION_UOM),
                  Tag(Metadata::VAL_RESOLUTION_UOM_PPI));
    }
}

// Null metadata is allowed: there are no tags to read or write, and the header alone sets the
// step's resolution. 11811 per metre is 299.9994 and 5906 is about 150.01, so the larger
// direction, rounded to a whole number, gives exactly 300.
TEST(IOHelperResolution, WithoutMetadataTheFileDecides)
{
    Testing::TempDirectory directory;
    const ioPath file = directory.WriteFile("picture.bmp", DaxenTest::Bmp(40, 11811, 5906));
    SettingsCore settings;
    IOHelper::LoadPrepareResolution(settings, file, Conf::IFormatCodecVideo::CODEC_ID_BMP, nullptr);
    EXPECT_EQ(settings.passThrough.resolution, 300);
}

// ---- the resizer the aspect and size steps run ---------------------------------------------

// Stands in for the processing library's resizer under the default implementation: it
// records each settings object and answers with a frame of exactly the size asked for.
class RecordingResizer : public Proc::IOneInputEffectVideo, public RefCountImpl {
public:
    // Keeps a reference to the caller's list, which must outlive the resizer.
    explicit RecordingResizer(std::vector<Proc::SettingsResizer>& runs) : m_runs(runs) {}

    void SetSettings(const Proc::Settings& settings) override
    {
        // The cast to a reference throws std::bad_cast if the settings are of another type, so a
        // step that passes the wrong kind fails the test. The assignment takes a copy, and later
        // changes to the caller's object do not reach the record.
        m_settings = dynamic_cast<const Proc::SettingsResizer&>(settings);
    }
    const Proc::Settings& GetSettings() const override { return m_settings; }
    void SetProgressController(const SP<Core::IProgressController>&) override {}
    Core::Property GetStatistics() const override { return Core::Property(); }
    // Sizes past MAX_AREA are only recorded, so a test may ask for any side without
    // allocating it.
    static constexpr std::int64_t MAX_AREA = 1 << 24;

    void Process(SP<Proc::IDataVideo>& frame) override
    {
        // Recorded before the size check, so even a request that yields no new frame can be
        // examined by the test.
        m_runs.push_back(m_settings);
        // One factor is widened to 64 bits before multiplying. The largest request in the tables,
        // 2147483647 x 2 = 4294967294, does not fit a signed 32-bit product. On this early return
        // the caller keeps its old frame.
        if (std::int64_t(m_settings.GetWidth()) * m_settings.GetHeight() > MAX_AREA)
            return;
        // Replaces the caller's pointer with a new frame that has the requested size and aspect
        // and the old frame's pixel format. No pixels are scaled, so tests may check the frame's
        // description but not its content.
        frame = Proc::DataVideoFF::Create(
            frame->GetPixelFormat(),
            Conf::FrameInfo(static_cast<std::int32_t>(m_settings.GetWidth()),
                            static_cast<std::int32_t>(m_settings.GetHeight()),
                            static_cast<std::int32_t>(m_settings.GetAspectX()),
                            static_cast<std::int32_t>(m_settings.GetAspectY())));
    }

private:
    // Belongs to the fixture. The resizer is created deep inside the step, out of the test's
    // reach, and this shared list is how its settings get back to the test.
    std::vector<Proc::SettingsResizer>& m_runs;
    Proc::SettingsResizer m_settings;
};

// Puts the recording resizer in place of the process-wide default one for one test; the
// scoped registration puts the previous default back in its place afterwards.
class ResizeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The callback captures the fixture and hands its list to each resizer it makes, so the
        // registration must not outlive the fixture. If a step made several resizers, their runs
        // would all land in the same list.
        m_recording = std::make_unique<Proc::ScopedEffectRegistration>(
            Proc::EffectInputKind::ONE, ClassId(), Proc::ImplNames::DEFAULT,
            [this](const Proc::EffectArgument&) { return MakeSP<RecordingResizer>(runs); });
    }

    // Ends the registration while the fixture and its list still exist, and before the next test
    // looks up the default resizer.
    void TearDown() override { m_recording.reset(); }

    static SP<Proc::IEffectFactory> Factory()
    {
        return Core::CoreManager::Instance()->GetEffectFactory();
    }
    static const std::string& ClassId() { return Proc::SettingsResizer::CLASS_ID; }

    static SP<Proc::IDataVideo> Frame(const Conf::FrameInfo& info)
    {
        return Proc::DataVideoFF::Create(PIX_FMT_BGR24, info);
    }

    // Filled by the recording resizer, one entry for each Process call. The fixture lives for a
    // whole test, so table-driven tests clear it at the start of every row.
    std::vector<Proc::SettingsResizer> runs;
    SP<Core::PerformanceTimer> timer = Core::PerformanceTimer::Create();

private:
    std::unique_ptr<Proc::ScopedEffectRegistration> m_recording;
};

// Checks one recorded run. The mode and the aspect are parameters because the two steps differ
// there: the aspect step asks for mode 1 with aspect 1:1, the size step for mode 5 with the
// frame's own aspect. The other expected values are common to both.
void ExpectResizeSettings(const Proc::SettingsResizer& run, unsigned int mode, unsigned int width,
                          unsigned int height, unsigned int aspectX, unsigned int aspectY)
{
    EXPECT_EQ(run.GetFrameSizeMode(), 4u);
    EXPECT_EQ(static_cast<unsigned int>(run.GetMode()), mode);
    EXPECT_EQ(run.GetWidth(), width);
    EXPECT_EQ(run.GetHeight(), height);
    EXPECT_EQ(run.GetAspectX(), aspectX);
    EXPECT_EQ(run.GetAspectY(), aspectY);
    // Odd sides must be allowed for sizes such as 33 x 77 or a width of 2147483647 to be requested
    // exactly as computed.
    EXPECT_TRUE(run.GetOddWidthAllowed());
    EXPECT_TRUE(run.GetOddHeightAllowed());
    EXPECT_EQ(static_cast<unsigned int>(run.GetMethod()), 2u);
    // Everything else as a fresh settings object has it.
    Proc::SettingsResizer fresh;
    EXPECT_EQ(run.GetScaleFactor(), fresh.GetScaleFactor());
    EXPECT_EQ(run.GetFrameSizeMaxWidth(), fresh.GetFrameSizeMaxWidth());
    EXPECT_EQ(run.GetCropLeft(), fresh.GetCropLeft());
}

// ---- aspect --------------------------------------------------------------------------------

struct AspectCase {
    const char* name;
    Conf::FrameInfo frame;
    // When false, the expected values after it are not looked at and the rows fill them with
    // zeros.
    bool resized;
    // When resized: the new size and the resolution the step and the tags then get.
    std::int32_t width, height;
    // The larger member of the pixel aspect pair: 2:1 gives 2, 1:3 gives 3 and 300:150 gives 300.
    // The aspect pair is thus treated as a pair of resolutions.
    int resolution;
};

using IOHelperAspect = ResizeFixture;

// Non-square pixels are made square by enlarging one side and never shrinking the other. A pair
// that is already equal, has a zero or negative member, or would push a side past the 32-bit limit
// must leave the frame, the step's resolution and the tags as they were.
TEST_F(IOHelperAspect, MakesPixelsSquare)
{
    // The side with the larger aspect member grows by the ratio of the two. For 9 x 5 at 300:150
    // the width becomes 9 x 300 / 150 = 18. For 10 x 7 at 2:3 the height is 7 x 3 / 2 = 10.5, cut
    // to 10.
    const AspectCase cases[] = {
        {"wide pixels", Conf::FrameInfo(1000, 1000, 2, 1), true, 2000, 1000, 2},
        {"tall pixels", Conf::FrameInfo(1000, 1000, 1, 3), true, 1000, 3000, 3},
        {"resolution pair", Conf::FrameInfo(9, 5, 300, 150), true, 18, 5, 300},
        {"truncated quotient", Conf::FrameInfo(10, 7, 2, 3), true, 10, 10, 3},
        {"square", Conf::FrameInfo(10, 10, 72, 72), false, 0, 0, 0},
        {"zero member", Conf::FrameInfo(10, 10, 0, 2), false, 0, 0, 0},
        {"other zero member", Conf::FrameInfo(10, 10, 3, 0), false, 0, 0, 0},
        {"negative member", Conf::FrameInfo(10, 10, -2, 1), false, 0, 0, 0},
        // 4 x 2147483647 does not fit a frame side; 32-bit arithmetic would wrap it.
        {"past the size limit", Conf::FrameInfo(4, 4, 2147483647, 1), false, 0, 0, 0},
        {"just inside the limit", Conf::FrameInfo(1, 2, 2147483647, 1), true, 2147483647, 2,
         2147483647},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        runs.clear();
        SP<Proc::IDataVideo> frame = Frame(each.frame);
        // A second pointer to the same frame, so that the test can tell an untouched frame from a
        // replacement of equal size.
        const SP<Proc::IDataVideo> original = frame;
        const SP<Metadata> metadata = Proc::ImageMetadata::Create();
        // Only the horizontal tag is set beforehand. After a resize the vertical one must exist as
        // well, which shows that the step writes both.
        WriteTag(metadata, Metadata::TAG_XRESOLUTION, Tag("300/1"));
        SettingsCore settings;
        settings.passThrough.resolution = 300;

        IOHelper::LoadPrepareAspect(*timer, settings, frame, metadata);

        if (!each.resized) {
            EXPECT_TRUE(runs.empty());
            EXPECT_EQ(frame, original);
            EXPECT_EQ(settings.passThrough.resolution, 300);
            EXPECT_EQ(ReadTag(metadata, Metadata::TAG_XRESOLUTION), Tag("300/1"));
            continue;
        }
        ASSERT_EQ(runs.size(), 1u);
        ExpectResizeSettings(runs[0], 1, static_cast<unsigned>(each.width),
                             static_cast<unsigned>(each.height), 1, 1);
        // The same limit as in the recording resizer: above it no new frame was made, and only the
        // recorded settings can be checked, as in the row with width 2147483647.
        if (std::int64_t(each.width) * each.height <= RecordingResizer::MAX_AREA) {
            EXPECT_EQ(frame->GetFrameInfo(), Conf::FrameInfo(each.width, each.height, 1, 1));
        }
        EXPECT_EQ(settings.passThrough.resolution, each.resolution);
        // Written as a whole number over one, for instance "3/1" for pixels of 1:3.
        const Tag expected = std::to_string(each.resolution) + "/1";
        EXPECT_EQ(ReadTag(metadata, Metadata::TAG_XRESOLUTION), expected);
        EXPECT_EQ(ReadTag(metadata, Metadata::TAG_YRESOLUTION), expected);
    }
}

// ---- load size -----------------------------------------------------------------------------

struct ResizeCase {
    const char* name;
    // The load size asked for. Zero leaves that side to the frame, and the row with two negative
    // values expects no resize either.
    int width, height;
    bool resized;
    std::int32_t expectedWidth, expectedHeight;
};

using IOHelperResize = ResizeFixture;

// The two sides are independent: a side that is not given keeps the frame's length instead of
// following the other in proportion. If the result equals the frame's own size, the resizer must
// not run at all.
TEST_F(IOHelperResize, ResizesToTheLoadSize)
{
    // Neither square in size nor in pixel aspect, so swapped sides or an aspect reset to 1:1 would
    // show up in the checks.
    const Conf::FrameInfo source(100, 50, 3, 2);
    // With a source of 100 x 50, a width of 80 alone gives 80 x 50, not 80 x 40, and a height of
    // 30 alone gives 100 x 30.
    const ResizeCase cases[] = {
        {"no load size", 0, 0, false, 0, 0},
        {"negative load size", -1, -7, false, 0, 0},
        {"the frame's own size", 100, 50, false, 0, 0},
        {"width only", 80, 0, true, 80, 50},
        {"height only", 0, 30, true, 100, 30},
        {"both", 33, 77, true, 33, 77},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        runs.clear();
        SP<Proc::IDataVideo> frame = Frame(source);
        const SP<Proc::IDataVideo> original = frame;

        IOHelper::LoadPrepareResize(*timer, frame, each.width, each.height);

        if (!each.resized) {
            EXPECT_TRUE(runs.empty());
            EXPECT_EQ(frame, original);
            continue;
        }
        ASSERT_EQ(runs.size(), 1u);
        // Mode 5 with the frame's own pixel aspect.
        ExpectResizeSettings(runs[0], 5, static_cast<unsigned>(each.expectedWidth),
                             static_cast<unsigned>(each.expectedHeight), 3, 2);
        // The pixel aspect of 3:2 must survive the resize, even though the sides no longer have
        // their old proportion.
        EXPECT_EQ(frame->GetFrameInfo(),
                  Conf::FrameInfo(each.expectedWidth, each.expectedHeight, 3, 2));
    }
}

// ---- compression ---------------------------------------------------------------------------

struct CompressionCase {
    Tag text;
    // The algorithm of the compression settings added, or none.
    Tag algorithm;
    // Whether one warning is expected. A number without a row, an empty tag and an absent tag are
    // passed over silently; only text that cannot be read as a number in range warns.
    bool warns;
};

// Finds the first compression settings in the list by type, skipping entries of other kinds such
// as the JPEG settings. No value means the list holds none, which compares equal to a row's Tag().
std::optional<std::string> AddedAlgorithm(const FormatSettingsList& list)
{
    for (const auto& entry : list) {
        if (const auto* compression = dynamic_cast<const Quessa::CompressionSettings*>(entry.get()))
            return compression->GetCompressionAlgorithm();
    }
    return std::nullopt;
}

TEST(IOHelperCompression, MapsEveryTableRow)
{
    // Several codes share one algorithm, so the mapping cannot be turned round to recover the
    // original code. The rows hold pointers to the named constants and copy no strings.
    const std::pair<int, const std::string*> rows[] = {
        {1, &Tiff::VAL_COMPRESSION_ALGORITHM_RAW},
        {2, &Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
        {5, &Tiff::VAL_COMPRESSION_ALGORITHM_LZW},
        {32766, &Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
        {32771, &Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
        {32773, &Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
        {32809, &Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
        {32896, &Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
        {32908, &Tiff::VAL_COMPRESSION_ALGORITHM_LZW},
        {32946, &Tiff::VAL_COMPRESSION_ALGORITHM_DEFLATE},
        {34676, &Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS},
    };
    // Ties this list to the real table by size: a row added to or removed from the mapping fails
    // here until the test is brought into line.
    EXPECT_EQ(IOHelper::s_exif2FFCompressionMapping.size(), std::size(rows));
    for (const auto& [code, algorithm] : rows) {
        SCOPED_TRACE(code);
        MetadataSettings metadataSettings;
        metadataSettings.imageMetadata = Proc::ImageMetadata::Create();
        WriteTag(metadataSettings.imageMetadata, Metadata::TAG_COMPRESSION, std::to_string(code));
        IOHelper::LoadPrepareCompression(metadataSettings);
        // The list started empty, so exactly one entry must have been added, and only then is its
        // algorithm worth comparing.
        ASSERT_EQ(metadataSettings.formatSettings.size(), 1u);
        EXPECT_EQ(AddedAlgorithm(metadataSettings.formatSettings), Tag(*algorithm));
    }
}

TEST(IOHelperCompression, OnlyANumberWithARowAddsSettings)
{
    // Blanks around the number are accepted, but "5abc" is not read as 5: the whole text has to be
    // a number. 99999999999 has only digits yet exceeds 32 bits, and is treated like damaged text.
    const CompressionCase cases[] = {
        {"5", Tiff::VAL_COMPRESSION_ALGORITHM_LZW, false},
        {" 5 ", Tiff::VAL_COMPRESSION_ALGORITHM_LZW, false},
        {"7", Tag(), false},
        {"0", Tag(), false},
        {"", Tag(), false},
        {Tag(), Tag(), false},
        {"LZW", Tag(), true},
        {"5abc", Tag(), true},
        {"99999999999", Tag(), true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text.value_or("<absent>"));
        Testing::WarningLog warnings("IOHelper.cpp");
        MetadataSettings metadataSettings;
        metadataSettings.imageMetadata = Proc::ImageMetadata::Create();
        WriteTag(metadataSettings.imageMetadata, Metadata::TAG_COMPRESSION, each.text);
        const SP<Quessa::IFormatSettings> jpeg =
            Quessa::IFormatSettings::CreateFormatSettings(Quessa::JpegFormatSettings::CLASS_ID);
        // Settings of another kind are already in the list. They must stay first and be the same
        // object, with any compression settings added after them.
        metadataSettings.formatSettings.push_back(jpeg);

        EXPECT_NO_THROW(IOHelper::LoadPrepareCompression(metadataSettings));

        EXPECT_EQ(AddedAlgorithm(metadataSettings.formatSettings), each.algorithm);
        // Two entries are the JPEG settings plus the added compression; one means that nothing was
        // added.
        EXPECT_EQ(metadataSettings.formatSettings.size(), each.algorithm ? 2u : 1u);
        EXPECT_EQ(metadataSettings.formatSettings[0], jpeg);
        EXPECT_EQ(warnings.Lines().size(), each.warns ? 1u : 0u);
    }
}

// A compression found in the metadata takes the place of settings already in the list, so the list
// never ends up with two that disagree.
TEST(IOHelperCompression, ReplacesEarlierCompressionSettings)
{
    MetadataSettings metadataSettings;
    metadataSettings.imageMetadata = Proc::ImageMetadata::Create();
    // The test keeps its own pointer, so the object can still be inspected after the list has let
    // go of it.
    const SP<Quessa::CompressionSettings> earlier = Quessa::CompressionSettings::Create();
    metadataSettings.formatSettings.push_back(earlier);
    WriteTag(metadataSettings.imageMetadata, Metadata::TAG_COMPRESSION, Tag("32946"));

    IOHelper::LoadPrepareCompression(metadataSettings);

    ASSERT_EQ(metadataSettings.formatSettings.size(), 1u);
    EXPECT_NE(metadataSettings.formatSettings[0], earlier);
    EXPECT_EQ(AddedAlgorithm(metadataSettings.formatSettings),
              Tag(Tiff::VAL_COMPRESSION_ALGORITHM_DEFLATE));
    // The earlier object still reports its initial algorithm. The step must put in a new object
    // and not edit the old one, which other holders may share.
    EXPECT_EQ(earlier->GetCompressionAlgorithm(), Tiff::VAL_COMPRESSION_ALGORITHM_RAW);
}

// The image metadata pointer is left unset here. The step must accept that without throwing and
// add nothing to the list.
TEST(IOHelperCompression, WithoutMetadataNothingHappens)
{
    MetadataSettings metadataSettings;
    EXPECT_NO_THROW(IOHelper::LoadPrepareCompression(metadataSettings));
    EXPECT_TRUE(metadataSettings.formatSettings.empty());
}

} // namespace

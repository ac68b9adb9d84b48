/*
 * Runs frames through the video filter, the one-frame stream and the image-writing effect, all
 * made by their factories or Create functions. The filter tests use a small effect defined here,
 * whose settings carry the id it is registered under; the filter pulls a frame from its source
 * stream and passes it through the added steps. Registration has to come before the filter is
 * read, as a step that cannot be made fails at that point and not when it is added. Source frames
 * are kept at hand, so the tests can tell a copy from the same object.
 */
#include "Platform/Proc/Codec/VideoFilter.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/Codec/EffectVideoIO.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"
#include "tests/Platform/Proc/Codec/CodecTestSupport.h"

#include <gtest/gtest.h>

using namespace Kelvor;

namespace {

// A step of its own, so that the process-wide factory's other effects stay as they are.
class AddSettings : public Proc::SettingsT<AddSettings> {
public:
    // The first test registers DoubleAndAdd under this id, which ties these settings to that
    // effect.
    static const std::string CLASS_ID;
    int GetStrength() const { return m_strength; }
    void SetStrength(int strength) { m_strength = strength; }
    bool operator==(const AddSettings& other) const { return m_strength == other.m_strength; }

private:
    int m_strength = 0;
};
const std::string AddSettings::CLASS_ID = "TestFilterStepDoubleAndAdd";

// Doubles every byte and adds the strength, so the order of two steps shows in the result.
class DoubleAndAdd : public Proc::IOneInputEffectVideo, public RefCountImpl {
public:
    void SetSettings(const Proc::Settings& settings) override
    {
        // The cast to a reference throws std::bad_cast for settings of another type. The settings
        // are copied, so the caller's object need not live on.
        m_settings = dynamic_cast<const AddSettings&>(settings);
    }
    const Proc::Settings& GetSettings() const override { return m_settings; }
    void SetProgressController(const SP<Core::IProgressController>&) override {}
    Core::Property GetStatistics() const override { return {}; }
    void Process(SP<Proc::IDataVideo>& frame) override
    {
        // Works in place, overwriting the frame it is given. The source frame therefore keeps its
        // bytes only if the filter hands the steps a copy.
        const Proc::PlaneView plane = frame->GetPlane(0);
        // Rows are a pitch apart but only the row's own bytes are changed, not any padding after
        // them. The sum is taken as int and wraps in the cast: 200 with strength 1 gives 401,
        // stored as 145.
        for (int y = 0; y < plane.GetRows(); ++y)
            for (std::int64_t x = 0; x < plane.GetRowBytes(); ++x)
                plane.GetData()[y * plane.GetPitch() + x] = static_cast<std::uint8_t>(
                    plane.GetData()[y * plane.GetPitch() + x] * 2 + m_settings.GetStrength());
    }

private:
    AddSettings m_settings;
};

AddSettings Strength(int strength)
{
    AddSettings settings;
    settings.SetStrength(strength);
    return settings;
}

// One byte can stand for the whole frame here, as the frame is filled with one value and each byte
// goes through the same sum.
std::uint8_t FirstByte(const Proc::IDataVideo& frame)
{
    return frame.GetPlane(0).GetData()[0];
}

} // namespace

TEST(VideoFilter, RunsStepsInOrderOnACopyEachTimeTheStreamIsRewound)
{
    // The result is kept in a named local, so it lasts until the end of the test, while the filter
    // makes and runs its steps.
    const auto registration = Proc::ScopedEffectRegistration::One(
        AddSettings::CLASS_ID, Proc::ImplNames::DEFAULT,
        [](const Proc::EffectArgument&) { return MakeSP<DoubleAndAdd>(); });
    const SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(2, 2));
    frame->FillPlane(0, 5);
    const SP<Proc::IVideoFilter> filter =
        Core::CoreManager::Instance()->GetFilterFactory()->CreateVideoFilter(
            Proc::StreamOneFrameVideo::Create(frame), Proc::ImplNames::DEFAULT);
    // The two strengths differ so that order matters: 5 becomes 11 and then 25, while the reverse
    // order would give 13 and then 27.
    filter->AddStep(Strength(1));
    filter->AddStep(Strength(3));

    // The second pass shows that rewinding starts again from the source. Had the steps changed the
    // source frame, this pass would start from 25 and end at 105.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        SP<Proc::IDataVideo> peeked;
        // Seek hands out the filtered frame without using it up: GetNextFrame still returns a
        // frame after it, and just the call after that finds the end.
        ASSERT_TRUE(filter->Seek(0, &peeked));
        ASSERT_TRUE(peeked);
        EXPECT_EQ(FirstByte(*peeked), (5 * 2 + 1) * 2 + 3);
        const SP<Proc::IDataVideo> filtered = filter->GetNextFrame();
        ASSERT_TRUE(filtered);
        EXPECT_EQ(FirstByte(*filtered), (5 * 2 + 1) * 2 + 3);
        EXPECT_FALSE(filter->GetNextFrame());
    }
    EXPECT_EQ(FirstByte(*frame), 5);
}

TEST(VideoFilter, WithoutStepsPassesTheFrameAndStepFailuresReachTheReader)
{
    const SP<Proc::IDataVideo> frame = Testing::PatternFrame(PIX_FMT_BGR24, 3, 3);
    const SP<Proc::IFilterFactory> factory = Core::CoreManager::Instance()->GetFilterFactory();
    const SP<Proc::IVideoFilter> plain = factory->CreateVideoFilter(
        Proc::StreamOneFrameVideo::Create(frame), Proc::ImplNames::DEFAULT);
    // This compares pointers: without steps the very same frame object comes through, not a copy.
    EXPECT_EQ(plain->GetNextFrame(), frame);

    const SP<Proc::IVideoFilter> unknown = factory->CreateVideoFilter(
        Proc::StreamOneFrameVideo::Create(frame), "no-such-implementation");
    // Neither creating the filter nor adding the step may throw here, as that would fail the test;
    // the error comes with the first read. A null source, by contrast, is refused at creation.
    unknown->AddStep(Strength(1));
    EXPECT_THROW(unknown->GetNextFrame(), Proc::EffectException);
    EXPECT_THROW(factory->CreateVideoFilter(nullptr, Proc::ImplNames::DEFAULT),
                 std::invalid_argument);
}

TEST(StreamOneFrameVideo, SeekOutsideTheFrameEndsTheStream)
{
    const SP<Proc::IDataVideo> frame = Testing::PatternFrame(PIX_FMT_BGR24, 2, 2);
    frame->SetStart(0);
    // The frame covers the times 0 to 39999. The end does not belong to it, so 40000 misses and
    // 39999 hits.
    frame->SetDuration(40000);
    const SP<Proc::IVideoStream> stream = Proc::StreamOneFrameVideo::Create(frame);
    // out starts as a real frame, so finding it null afterwards proves that the failed Seek
    // cleared it.
    SP<Proc::IDataVideo> out = frame;
    EXPECT_FALSE(stream->Seek(40000, &out));
    EXPECT_FALSE(out);
    EXPECT_FALSE(stream->GetNextFrame());
    // The stream can be used again after running past its end, and the frame pointer may be left
    // out.
    EXPECT_TRUE(stream->Seek(39999));
    EXPECT_EQ(stream->GetNextFrame(), frame);
    EXPECT_THROW(Proc::StreamOneFrameVideo::Create(nullptr), std::invalid_argument);
}

TEST(EffectVideoIO, WritesTheFrameWithTheCodecOrExtensionAndQuality)
{
    using Proc::SettingsEffectVideoIO;
    const SP<Proc::IDataVideo> frame = Testing::PatternFrame(PIX_FMT_BGRA, 32, 24);
    // Each call makes a new effect, so no settings or result carry over from one run to the next.
    const auto run = [&](const std::string& extension, const std::string& codecId, int parameter) {
        const SP<Proc::IOneInputEffectVideo> effect =
            Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
                SettingsEffectVideoIO::CLASS_ID, Proc::ImplNames::DEFAULT);
        SettingsEffectVideoIO settings(Proc::IEffectVideoIO::OPERATION_WRITE_IMAGE, "");
        settings.SetExtension(extension);
        settings.SetCodecId(codecId);
        settings.SetParameter(parameter);
        effect->SetSettings(settings);
        // Process takes the pointer by reference and could replace it, so it gets a copy of the
        // pointer; the check below shows that writing leaves it alone.
        SP<Proc::IDataVideo> input = frame;
        effect->Process(input);
        EXPECT_EQ(input, frame);
        return boost::dynamic_pointer_cast<Proc::IEffectVideoIO>(effect)->GetBlob();
    };
    // The same frame is written at quality 10 and 95; the smaller first file shows that the
    // parameter reaches the encoder.
    const SP<IBlob> low = run("jpg", Conf::IFormatCodecVideo::CODEC_ID_MJPEG, 10);
    const SP<IBlob> high = run("jpg", Conf::IFormatCodecVideo::CODEC_ID_MJPEG, 95);
    EXPECT_LT(low->GetSize(), high->GetSize());
    EXPECT_EQ(Testing::Decode(*high).size(), cv::Size(32, 24));

    // The upper-case extension must work as well. PNG loses nothing, so the pixels are compared
    // exactly, where the JPEG above is checked by its size alone.
    const SP<IBlob> png = run("PNG", "", 0);
    EXPECT_EQ(Testing::MaxDifference(Testing::Decode(*png), Testing::PatternMat(32, 24, true)), 0);

    EXPECT_THROW(run("gif", "", 0), Proc::EffectException);
    const SP<Proc::IOneInputEffectVideo> reader =
        Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
            SettingsEffectVideoIO::CLASS_ID, Proc::ImplNames::DEFAULT);
    // These settings are accepted as they are; the refusal comes from Process.
    reader->SetSettings(SettingsEffectVideoIO(1, "in.png"));
    SP<Proc::IDataVideo> input = frame;
    EXPECT_THROW(reader->Process(input), Proc::EffectException);
    EXPECT_THROW(reader->SetSettings(AddSettings()), std::bad_cast);
}

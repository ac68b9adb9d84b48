/*
 * Checks the conversion of rendered frames into the host's output format, done by one converter
 * object that all callers of a DaxenFrameOut share. The tests with the fixture register a fake
 * converter in a factory of their own and read from a probe which settings it got, how often it
 * ran and whether two calls overlapped. The remaining tests take the factory of the CoreManager
 * and look at the frames the built-in converter returns. SetSettings applies to the Process calls
 * after it; without it the output is ARGB.
 */
#include "Applications/Daxen/CoreUtil/DaxenFrameOut.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/Effects/EffectBase.h"
#include "Platform/Proc/ImplNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <typeinfo>
#include <vector>

namespace DaxenTest {
namespace {

using namespace Kelvor;
using Kelvor::Daxen::CoreUtil::DaxenFrameOut;
using Converter = Proc::SettingsColorspaceConverter;

SP<Proc::IDataVideo> Frame(PixFmt format = PIX_FMT_BGRA)
{
    return Proc::DataVideoFF::Create(format, Conf::FrameInfo(6, 4));
}

Converter OutputFormat(PixFmt format)
{
    Converter settings;
    // The converter takes a list of formats; with a single entry the output format is fixed.
    settings.SetPixelFormats({format});
    return settings;
}

// What the fake converter saw, and whether two calls into it ever overlapped.
struct ConverterProbe {
    // Callers inside the converter right now. It is atomic, like the other counters, because an
    // overlap would mean two threads changing it at once.
    std::atomic<int> active{0};
    std::atomic<bool> overlapped{false};
    std::atomic<int> runs{0};
    std::atomic<int> failuresLeft{0};
    // Written inside the converter; read after the calls have ended.
    Converter seen;
};

class FakeConverter final : public Proc::Effects::OneInputEffectT<Converter> {
public:
    explicit FakeConverter(ConverterProbe& probe) : m_probe(probe) {}

    void SetSettings(const Proc::Settings& settings) override
    {
        // Changing settings counts as being inside too, so a SetSettings during another thread's
        // Process is also seen as an overlap.
        Enter();
        Proc::Effects::OneInputEffectT<Converter>::SetSettings(settings);
        Leave();
    }
    void Process(SP<Proc::IDataVideo>& frame) override
    {
        Enter();
        ++m_probe.runs;
        m_probe.seen = m_settings;
        // Leaves before failing, because Fail throws: a count left at 1 would make the next call
        // look like an overlap. The run has been counted by then, so failed runs are included in
        // runs.
        if (m_probe.failuresLeft > 0) {
            --m_probe.failuresLeft;
            Leave();
            Proc::Effects::Fail(Converter::CLASS_ID, "injected failure");
        }
        // Returns a new frame object and leaves the one passed in as it was.
        frame = frame->Copy(Proc::IDataVideo::COPY_DEEP);
        Leave();
    }

private:
    // Stays inside long enough for a second unserialised caller to arrive.
    void Enter()
    {
        // fetch_add returns the count before the addition, so anything but 0 means that another
        // caller is already inside.
        if (m_probe.active.fetch_add(1) != 0)
            m_probe.overlapped = true;
        for (int i = 0; i < 50; ++i)
            std::this_thread::yield();
    }
    void Leave() { m_probe.active.fetch_sub(1); }

    ConverterProbe& m_probe;
};

class DaxenFrameOutFakeTest : public ::testing::Test {
protected:
    DaxenFrameOutFakeTest()
    {
        // Registering under the converter's class id and the default name makes this the converter
        // that DaxenFrameOut gets from the factory. The lambda refers to the fixture's probe, so
        // what it creates must not be used after the fixture is gone.
        factory->RegisterOneInput(
            Converter::CLASS_ID, Proc::ImplNames::DEFAULT,
            [this](const Proc::EffectArgument&) { return MakeSP<FakeConverter>(probe); });
    }

    // Declared before the factory and so destroyed after it, since the factory's creator refers to
    // the probe.
    ConverterProbe probe;
    SP<Proc::IEffectFactory> factory = Proc::CreateEffectFactory();
};

TEST_F(DaxenFrameOutFakeTest, StartsWithArgbAndBlackPadding)
{
    const DaxenFrameOut out(factory);
    ASSERT_TRUE(out.Process(Frame()));
    // No SetSettings call came before, so these are the settings the object starts with. The alpha
    // flag is compared with a fresh Converter, because it has to stay at that class's own default.
    EXPECT_EQ(probe.seen.GetPixelFormats(), std::vector<PixFmt>{PIX_FMT_ARGB});
    EXPECT_EQ(probe.seen.GetPadRed(), 0);
    EXPECT_EQ(probe.seen.GetPadGreen(), 0);
    EXPECT_EQ(probe.seen.GetPadBlue(), 0);
    EXPECT_EQ(probe.seen.GetHasAlpha(), Converter().GetHasAlpha());
}

TEST_F(DaxenFrameOutFakeTest, NullFrameIsNotConverted)
{
    const DaxenFrameOut out(factory);
    // A null frame is answered with null and no exception, and the converter is never entered.
    EXPECT_FALSE(out.Process(nullptr));
    EXPECT_EQ(probe.runs, 0);
}

TEST_F(DaxenFrameOutFakeTest, FailedConversionLeavesTheConverterUsable)
{
    const DaxenFrameOut out(factory);
    probe.failuresLeft = 1;
    EXPECT_THROW(out.Process(Frame()), Proc::EffectException);
    // This call would not return if the exception had left a lock held. The same converter runs
    // twice, once failing and once not.
    EXPECT_TRUE(out.Process(Frame()));
    EXPECT_EQ(probe.runs, 2);
}

// The host's thread renders while a paint worker converts patches and the host changes the
// output format: the one converter object must never be entered twice at once.
TEST_F(DaxenFrameOutFakeTest, ConcurrentCallersTakeTurnsOnTheConverter)
{
    DaxenFrameOut out(factory);
    constexpr int CALLS = 100;
    std::thread painter([&] {
        for (int i = 0; i < CALLS; ++i)
            out.Process(Frame());
    });
    std::thread host([&] {
        for (int i = 0; i < CALLS; ++i) {
            // Setting and processing are two separate calls, so the painter may run between them
            // and get either format. The test therefore checks only overlaps and the number of
            // runs, not the formats.
            out.SetSettings(OutputFormat(i % 2 ? PIX_FMT_BGRA : PIX_FMT_ARGB));
            out.Process(Frame());
        }
    });
    painter.join();
    host.join();
    // Read after both joins. Neither thread may lose a frame while waiting for its turn: 100 runs
    // each give 200.
    EXPECT_FALSE(probe.overlapped);
    EXPECT_EQ(probe.runs, 2 * CALLS);
}

TEST(DaxenFrameOutTest, NullFactoryIsRefused)
{
    // A missing factory is refused in the constructor, so the error appears before the first
    // frame.
    EXPECT_THROW(DaxenFrameOut(SP<const Proc::IEffectFactory>()), Daxen::DaxenException);
}

// The built-in converter, as the engine has it.
TEST(DaxenFrameOutTest, ConvertsIntoEachOutputFormat)
{
    const SP<const Proc::IEffectFactory> factory =
        Core::CoreManager::Instance()->GetEffectFactory();
    {
        const DaxenFrameOut out(factory);
        const SP<Proc::IDataVideo> result = out.Process(Frame(PIX_FMT_BGR24));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->GetPixelFormat(), PIX_FMT_ARGB);
    }
    // Covers formats with alpha, with a padding byte, without a fourth channel, with one channel,
    // and with planes.
    const PixFmt targets[] = {PIX_FMT_ARGB,  PIX_FMT_RGBA,   PIX_FMT_ABGR, PIX_FMT_BGRA,
                              PIX_FMT_RGB24, PIX_FMT_BGR24,  PIX_FMT_XRGB, PIX_FMT_BGRX,
                              PIX_FMT_GRAY8, PIX_FMT_YUV420P};
    for (PixFmt target : targets) {
        SCOPED_TRACE(int(target));
        DaxenFrameOut out(factory);
        out.SetSettings(OutputFormat(target));
        // Two sources for each target. BGRA to BGRA is among the pairs, so a conversion into the
        // same format has to work as well.
        for (PixFmt source : {PIX_FMT_BGRA, PIX_FMT_RGB24}) {
            const SP<Proc::IDataVideo> result = out.Process(Frame(source));
            ASSERT_TRUE(result);
            EXPECT_EQ(result->GetPixelFormat(), target) << "from " << int(source);
            EXPECT_EQ(result->GetFrameInfo(), Conf::FrameInfo(6, 4));
        }
    }
}

TEST(DaxenFrameOutTest, SettingsOfAnotherEffectKeepTheOutputFormat)
{
    DaxenFrameOut out(Core::CoreManager::Instance()->GetEffectFactory());
    out.SetSettings(OutputFormat(PIX_FMT_RGBA));
    // The settings are cast to the converter's own type, and the failed cast must come before
    // anything is stored. The frame converted below still comes out as RGBA, not as the ARGB it
    // started with.
    EXPECT_THROW(out.SetSettings(Proc::SettingsResizer()), std::bad_cast);
    EXPECT_EQ(out.Process(Frame(PIX_FMT_BGR24))->GetPixelFormat(), PIX_FMT_RGBA);
}

} // namespace
} // namespace DaxenTest

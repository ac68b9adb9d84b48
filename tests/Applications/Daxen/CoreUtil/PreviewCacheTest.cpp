#include "Applications/Daxen/CoreUtil/PreviewCache.h"

#include "tests/Applications/Daxen/CoreUtil/FakeUndoStore.h"

#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/Effects/EffectBase.h"
#include "Platform/Proc/ImplNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace DaxenTest {
namespace {

using namespace Kelvor;
using namespace Kelvor::Daxen;
using Kelvor::Daxen::CoreUtil::PreviewCache;
using Frame = SP<Proc::IDataVideo>;

constexpr unsigned int CURRENT = 0xFFFFFFFFu;

Frame MakeFrame(PixFmt format, int width, int height, std::uint8_t value)
{
    Frame frame = Proc::DataVideoFF::Create(format, Conf::FrameInfo(width, height));
    for (int plane = 0; plane < Proc::GetPlanesCount(*frame); ++plane)
        frame->FillPlane(plane, value);
    return frame;
}

std::uint8_t FirstByte(const Frame& frame)
{
    const SP<const Proc::IDataVideo> readOnly = frame;
    return *readOnly->GetPlane(0).GetData();
}

class PreviewCacheTest : public ::testing::Test {
protected:
    // Steps 0..count-1 with 40 x 40 frames of value 10 + i and masks of value 100 + i.
    void MakeSteps(int count)
    {
        std::vector<Frame> frames;
        std::vector<Frame> masks;
        for (int i = 0; i < count; ++i) {
            frames.push_back(MakeFrame(PIX_FMT_BGRA, 40, 40, std::uint8_t(10 + i)));
            masks.push_back(MakeFrame(PIX_FMT_GRAY8, 40, 40, std::uint8_t(100 + i)));
        }
        fake->SetSteps(frames, masks);
    }
    int VideoRequests(unsigned int index) const { return fake->videoRequests[index]; }
    int MaskRequests(unsigned int index) const { return fake->maskRequests[index]; }

    const Conf::FrameInfo box{20, 20};
    SP<Core::PerformanceTimer> timer = Core::PerformanceTimer::Create();
    SP<FakeUndoStore> fake = MakeSP<FakeUndoStore>();
    SP<IDaxenUndo> undo = fake;
    PreviewCache cache{*timer, undo};
};

TEST_F(PreviewCacheTest, RepeatedRequestIsServedFromTheCacheAsAnIndependentCopy)
{
    MakeSteps(3);
    const Frame first = cache.GetPreview(box, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetFrameInfo().width, 20);
    EXPECT_EQ(first->GetFrameInfo().height, 20);
    EXPECT_EQ(FirstByte(first), 11);

    first->FillPlane(0, 77);
    const Frame second = cache.GetPreview(box, 1);
    EXPECT_EQ(FirstByte(second), 11);
    EXPECT_EQ(VideoRequests(1), 1);
}

// A preview as large as its step's frame must not share the step's pixels.
TEST_F(PreviewCacheTest, PreviewOfTheFrameSizeOwnsItsPixels)
{
    MakeSteps(1);
    ASSERT_TRUE(cache.GetPreview(Conf::FrameInfo(40, 40), 0));
    fake->state.steps[0].frame->FillPlane(0, 55);
    EXPECT_EQ(FirstByte(cache.GetPreview(Conf::FrameInfo(40, 40), 0)), 10);
}

TEST_F(PreviewCacheTest, AnotherSizeGivesAPreviewOfThatSize)
{
    MakeSteps(2);
    struct Case {
        Conf::FrameInfo box;
        int width;
        int height;
        int requestsAfter;
    };
    const Case cases[] = {
        {{20, 20}, 20, 20, 1},
        {{10, 10}, 10, 10, 2},
        {{20, 20}, 20, 20, 2}, // both sizes stay cached
        {{10, 10}, 10, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box.width) + "x" + std::to_string(c.box.height));
        const Frame preview = cache.GetPreview(c.box, 0);
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->GetFrameInfo().width, c.width);
        EXPECT_EQ(preview->GetFrameInfo().height, c.height);
        EXPECT_EQ(VideoRequests(0), c.requestsAfter);
    }
}

TEST_F(PreviewCacheTest, CurrentStepIsResolvedBeforeTheLookup)
{
    MakeSteps(3);
    EXPECT_EQ(FirstByte(cache.GetPreview(box, CURRENT)), 12);
    EXPECT_EQ(FirstByte(cache.GetPreview(box, 2)), 12);
    EXPECT_EQ(VideoRequests(2), 1);

    fake->state.current = 1;
    EXPECT_EQ(FirstByte(cache.GetPreview(box, CURRENT)), 11);
    EXPECT_EQ(VideoRequests(1), 1);
    EXPECT_EQ(VideoRequests(CURRENT), 0);
}

TEST_F(PreviewCacheTest, MasksAreCachedApartFromFrames)
{
    MakeSteps(2);
    fake->state.steps[1].mask = nullptr;
    const Frame mask = cache.GetMask(box, 0);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->GetPixelFormat(), PIX_FMT_GRAY8);
    EXPECT_EQ(FirstByte(mask), 100);
    EXPECT_EQ(FirstByte(cache.GetPreview(box, 0)), 10);
    EXPECT_EQ(FirstByte(cache.GetMask(box, 0)), 100);
    EXPECT_EQ(MaskRequests(0), 1);
    EXPECT_EQ(VideoRequests(0), 1);

    // A step without a mask has nothing to show, and nothing is kept for it.
    EXPECT_FALSE(cache.GetMask(box, 1));
    EXPECT_FALSE(cache.GetMask(box, 1));
    EXPECT_EQ(MaskRequests(1), 2);
}

TEST_F(PreviewCacheTest, FrameEventDropsTheStepsThatMayHaveChanged)
{
    constexpr int NO_EVENT = -1;
    struct Case {
        const char* name;
        // The current step of six that a first event saw, or NO_EVENT.
        int currentBefore;
        int count;
        unsigned int current;
        std::set<unsigned int> dropped;
    };
    const Case cases[] = {
        {"the first event: any step may have changed", NO_EVENT, 6, 5, {0, 1, 2, 3, 4, 5}},
        {"a change of the newest step", 5, 6, 5, {5}},
        {"an undo", 5, 6, 4, {4, 5}},
        {"a change of an earlier step, its selection undone", 2, 6, 2, {2, 3, 4, 5}},
        {"a redo", 2, 6, 3, {2, 3, 4, 5}},
        {"a new step over the undone ones", 2, 4, 3, {2, 3, 4, 5}},
        {"no steps", 5, 0, CURRENT, {0, 1, 2, 3, 4, 5}},
    };
    const auto frameEvent = [](PreviewCache& cache) {
        cache.HandleFrame(IDrawerEventHandler::DrawerEventFrame(IDrawerEventHandler::REASON_UNDO));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake = MakeSP<FakeUndoStore>();
        undo = fake;
        PreviewCache cache{*timer, undo};
        MakeSteps(6);
        if (c.currentBefore != NO_EVENT) {
            fake->state.current = unsigned(c.currentBefore);
            frameEvent(cache);
        }
        for (unsigned int i = 0; i < 6; ++i) {
            ASSERT_TRUE(cache.GetPreview(box, i));
            ASSERT_TRUE(cache.GetMask(box, i));
        }
        fake->state.steps.resize(std::size_t(c.count));
        fake->state.current = c.current;

        frameEvent(cache);

        for (unsigned int i = 0; i < 6; ++i) {
            cache.GetPreview(box, i);
            cache.GetMask(box, i);
            const int expected = c.dropped.count(i) ? 2 : 1;
            EXPECT_EQ(VideoRequests(i), expected) << "preview " << i;
            EXPECT_EQ(MaskRequests(i), expected) << "mask " << i;
        }
    }
}

// A step's picture and mask are answered together only as one read made them: kept apart, they
// may stand for two states of the step, and are made again from one read.
TEST_F(PreviewCacheTest, APictureAndItsMaskAreAnsweredAsOneReadMadeThem)
{
    MakeSteps(3);
    ASSERT_TRUE(cache.GetPreview(box, 1));
    // The step changes; its frame event has not come yet.
    fake->state.steps[1].frame = MakeFrame(PIX_FMT_BGRA, 40, 40, 70);
    fake->state.steps[1].mask = MakeFrame(PIX_FMT_GRAY8, 40, 40, 170);
    ASSERT_TRUE(cache.GetMask(box, 1));

    const PreviewCache::StepPreview both = cache.GetPreviewWithMask(box, 1);
    ASSERT_TRUE(both.picture && both.mask);
    EXPECT_EQ(FirstByte(both.picture), 70);
    EXPECT_EQ(FirstByte(both.mask), 170);
    EXPECT_EQ(VideoRequests(1), 2);
    EXPECT_EQ(MaskRequests(1), 2);

    // Kept as one pair: served again without a read, and the picture alone too.
    EXPECT_EQ(FirstByte(cache.GetPreviewWithMask(box, 1).mask), 170);
    EXPECT_EQ(FirstByte(cache.GetPreview(box, 1)), 70);
    EXPECT_EQ(VideoRequests(1), 2);
    EXPECT_EQ(MaskRequests(1), 2);

    // A step without a selection: the pair has no mask, and is kept so.
    fake->state.steps[0].mask = nullptr;
    EXPECT_FALSE(cache.GetPreviewWithMask(box, 0).mask);
    EXPECT_TRUE(cache.GetPreviewWithMask(box, 0).picture);
    EXPECT_EQ(VideoRequests(0), 1);
}

TEST_F(PreviewCacheTest, MoreThanHundredEntriesEmptyTheCacheBeforeTheNextOne)
{
    std::vector<Frame> frames(102, MakeFrame(PIX_FMT_GRAY8, 8, 8, 1));
    fake->SetSteps(frames);
    for (unsigned int i = 0; i <= 100; ++i)
        cache.GetPreview(box, i);
    cache.GetPreview(box, 0);
    EXPECT_EQ(VideoRequests(0), 1);

    cache.GetPreview(box, 101);
    cache.GetPreview(box, 101);
    EXPECT_EQ(VideoRequests(101), 1);
    cache.GetPreview(box, 0);
    EXPECT_EQ(VideoRequests(0), 2);
}

// What the resizer is asked for: the box, with the side on which the source is relatively
// smaller left to follow from the other.
struct ResizerProbe {
    Proc::SettingsResizer seen;
    int runs = 0;
};

class FakeResizer final : public Proc::Effects::OneInputEffectT<Proc::SettingsResizer> {
public:
    explicit FakeResizer(ResizerProbe& probe) : m_probe(probe) {}
    void Process(SP<Proc::IDataVideo>& frame) override
    {
        m_probe.seen = m_settings;
        ++m_probe.runs;
        frame = Proc::DataVideoFF::Create(frame->GetPixelFormat(), Conf::FrameInfo(1, 1));
    }

private:
    ResizerProbe& m_probe;
};

TEST_F(PreviewCacheTest, ResizerIsAskedForTheBoxWithOneSideFollowing)
{
    ResizerProbe probe;
    const Proc::ScopedEffectRegistration fakeResizer = Proc::ScopedEffectRegistration::One(
        Proc::SettingsResizer::CLASS_ID, Proc::ImplNames::DEFAULT,
        [&probe](const Proc::EffectArgument&) { return MakeSP<FakeResizer>(probe); });

    constexpr unsigned int FOLLOWS = 0xFFFFFFFFu;
    struct Case {
        int sourceWidth;
        int sourceHeight;
        Conf::FrameInfo box;
        unsigned int width;
        unsigned int height;
    };
    const Case cases[] = {
        {400, 100, {200, 200}, FOLLOWS, 200}, // wider than the box
        {100, 400, {200, 200}, 200, FOLLOWS},
        {40, 40, {20, 10}, 20, FOLLOWS},
        {40, 40, {10, 20}, FOLLOWS, 20},
        {40, 40, {20, 20}, 20, FOLLOWS},   // same shape: the height follows
        {10, 10, {200, 150}, 16, FOLLOWS}, // small sources ask for at least 16
        {15, 100, {50, 50}, 16, FOLLOWS},
        {100, 15, {50, 50}, FOLLOWS, 16},
        {40, 40, {30, 20, 3, 2}, 30, FOLLOWS}, // the box's aspect is passed on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) +
                     " into " + std::to_string(c.box.width) + "x" + std::to_string(c.box.height));
        const Frame source = MakeFrame(PIX_FMT_GRAY8, c.sourceWidth, c.sourceHeight, 0);
        const int runs = probe.runs;
        ASSERT_TRUE(cache.GetPreview(source, c.box));
        ASSERT_EQ(probe.runs, runs + 1);
        const Proc::SettingsResizer& seen = probe.seen;
        EXPECT_EQ(seen.GetWidth(), c.width);
        EXPECT_EQ(seen.GetHeight(), c.height);
        EXPECT_EQ(seen.GetAspectX(), unsigned(c.box.aspectX));
        EXPECT_EQ(seen.GetAspectY(), unsigned(c.box.aspectY));
        EXPECT_EQ(seen.GetFrameSizeMode(), 4u);
        EXPECT_EQ(std::uint32_t(seen.GetMode()), 2u);
        EXPECT_EQ(std::uint32_t(seen.GetMethod()), 2u);
        EXPECT_TRUE(seen.GetOddWidthAllowed());
        EXPECT_TRUE(seen.GetOddHeightAllowed());
    }
    // The uncached form keeps nothing: the same request runs the resizer again.
    const Frame source = MakeFrame(PIX_FMT_GRAY8, 40, 40, 0);
    cache.GetPreview(source, box);
    cache.GetPreview(source, box);
    EXPECT_EQ(probe.runs, int(std::size(cases)) + 2);
    EXPECT_FALSE(cache.GetPreview(SP<const Proc::IDataVideo>(), box));
    EXPECT_EQ(probe.runs, int(std::size(cases)) + 2);
}

// A step dropped by a frame event while its preview was being made: the preview is answered but
// not kept, and the cache's lock is not held while the store is read (the event comes in on the
// same thread, from inside the read).
TEST_F(PreviewCacheTest, APreviewMadeAcrossAFrameEventIsNotKept)
{
    MakeSteps(3);
    IDrawerEventHandler& handler = cache;
    fake->onGetVideo = [&](Index) {
        fake->onGetVideo = nullptr;
        handler.HandleFrame(IDrawerEventHandler::DrawerEventFrame(IDrawerEventHandler::REASON_ADD));
    };
    EXPECT_EQ(FirstByte(cache.GetPreview(box, 2)), 12);
    EXPECT_EQ(FirstByte(cache.GetPreview(box, 2)), 12);
    EXPECT_EQ(VideoRequests(2), 2);
    EXPECT_EQ(FirstByte(cache.GetPreview(box, 2)), 12);
    EXPECT_EQ(VideoRequests(2), 2) << "made without an event between: kept";
}

// The cache over a real store, its frame events coming from the store: a reader on another
// thread gets previews of whole steps while the host's thread changes the history.
TEST(PreviewCacheThreadsTest, PreviewsOnAnotherThreadWhileTheHistoryChanges)
{
    const SP<Core::PerformanceTimer> timer = Core::PerformanceTimer::Create();
    SP<IDaxenUndo> undo = IDaxenUndo::Create(ioPath(), [] { return std::string("unused.raw"); });
    PreviewCache cache(*timer, undo);
    undo->RegisterEventHandler(&cache);
    undo->Add(SettingsCore(), MakeFrame(PIX_FMT_BGRA, 16, 16, 10), nullptr, MaskInfo());

    std::atomic<bool> done{false};
    std::atomic<int> previews{0};
    std::vector<int> wrong;
    std::thread reader([&] {
        while (!done || previews == 0) {
            const Frame preview = cache.GetPreview(Conf::FrameInfo(8, 8), CURRENT);
            const int value = preview ? FirstByte(preview) : -1;
            if (value < 10 || value > 14)
                wrong.push_back(value);
            cache.GetMask(Conf::FrameInfo(8, 8), CURRENT);
            ++previews;
        }
    });
    for (int round = 0; round < 40; ++round) {
        undo->Add(SettingsCore(), MakeFrame(PIX_FMT_BGRA, 16, 16, std::uint8_t(11 + round % 4)),
                  MakeFrame(PIX_FMT_GRAY8, 16, 16, 90), MaskInfo());
        undo->Undo();
        undo->Redo();
    }
    done = true;
    reader.join();
    undo->UnregisterEventHandler(&cache);

    EXPECT_TRUE(wrong.empty()) << "a preview of value " << wrong.front();
    // Once the history rests, the current preview is of the current step.
    EXPECT_EQ(FirstByte(cache.GetPreview(Conf::FrameInfo(8, 8), CURRENT)),
              FirstByte(undo->GetVideo(CURRENT)));
}

} // namespace
} // namespace DaxenTest

// The undo store under calls from two threads: reads on one thread while another changes the
// history see whole steps, and handlers run after the store has released its lock, on the
// thread that made the change.
#include "Applications/Daxen/CoreSettings/ResetSettings.h"
#include "tests/Applications/Daxen/Undo/DaxenUndoTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace DaxenTest {
namespace {

constexpr Index CURRENT = 0xFFFFFFFF;

// The one byte value of frame; -1 when its bytes differ or there is no frame.
int UniformValue(const SP<Proc::IDataVideo>& frame)
{
    const std::vector<std::uint8_t> bytes = Bytes(frame);
    if (bytes.empty())
        return -1;
    for (const std::uint8_t byte : bytes)
        if (byte != bytes.front())
            return -1;
    return bytes.front();
}

class DaxenUndoThreadsTest : public UndoStoreFixture {
protected:
    void SetUp() override
    {
        UndoStoreFixture::SetUp();
        store->Add(Step(1), Picture(8, 8, 10), nullptr, MaskInfo());
    }

    // Changes the history a few hundred times: steps, mask changes, shapes, undo, redo, reset.
    void ChangeHistory()
    {
        for (int round = 0; round < 60; ++round) {
            store->Add(Step(2 + round % 3), Picture(8, 8, std::uint8_t(20 + round % 5)), nullptr,
                       MaskInfo());
            store->AddMask(Mask(8, 8, 1, 5, 1, 5), RectInfo(1, 5, 1, 5));
            store->SetShape(NewLine(), nullptr);
            store->Undo();
            store->Undo();
            store->Redo();
            if (round % 10 == 9) {
                ResetSettings reset;
                store->Reset(reset);
            }
        }
    }
};

TEST_F(DaxenUndoThreadsTest, ReadsOnAnotherThreadSeeWholeStepsWhileTheHistoryChanges)
{
    const std::set<int> frameValues{10, 20, 21, 22, 23, 24};
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::vector<std::string> faults;
    std::thread reader([&] {
        while (!done || reads == 0) {
            const int value = UniformValue(store->GetVideo(CURRENT));
            if (frameValues.count(value) == 0)
                faults.push_back("frame value " + std::to_string(value));
            const SP<Proc::IDataVideo> mask = store->GetMask(CURRENT);
            if (mask && Bytes(mask).size() != 64)
                faults.push_back("mask of another size");
            if (store->GetCurrentIndex() >= store->GetVideoCount())
                faults.push_back("current step beyond the list");
            store->CopySettings(CURRENT);
            store->CopyMaskInfo(CURRENT);
            store->GetShapeActiveItems(ShapeType::ALL);
            store->IsUndoEnabled();
            store->IsRedoEnabled();
            store->HasChange();
            store->GetMaskPixelCount({});
            ++reads;
        }
    });
    ChangeHistory();
    done = true;
    reader.join();

    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_GT(reads.load(), 0);
}

TEST_F(DaxenUndoThreadsTest, HandlersRunOutsideTheStoresLockOnTheChangingThread)
{
    // A handler that has another thread read the store while it waits for that read: were the
    // store's lock still held, the read would wait until the handler gave up.
    std::vector<std::string> faults;
    events.onEvent = [&](const std::string&) {
        std::future<Index> read =
            std::async(std::launch::async, [&] { return store->GetCurrentIndex(); });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            faults.push_back("a read from another thread waited for the handler");
    };
    std::thread::id changer;
    std::thread::id heard;
    RecordingDrawerHandler threadProbe;
    threadProbe.onEvent = [&](const std::string&) { heard = std::this_thread::get_id(); };
    store->RegisterEventHandler(&threadProbe);

    std::thread writer([&] {
        changer = std::this_thread::get_id();
        store->Add(Step(2), Picture(8, 8, 20), nullptr, MaskInfo());
        store->Undo();
    });
    writer.join();
    store->UnregisterEventHandler(&threadProbe);
    events.onEvent = nullptr;

    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_FALSE(threadProbe.events.empty());
    EXPECT_EQ(heard, changer);
}

} // namespace
} // namespace DaxenTest

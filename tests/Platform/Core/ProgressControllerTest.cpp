#include "Platform/Core/ProgressController.h"

#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Kelvor;

namespace {

class RecordingObserver : public Core::IProgressObserver, public RefCountImpl {
public:
    void OnProgress(double fraction) override { seen.push_back(fraction); }
    std::vector<double> seen;
};

// Removes itself when told, as an observer of a finished job would.
class LeavingObserver : public Core::IProgressObserver, public RefCountImpl {
public:
    explicit LeavingObserver(Core::IProgressController& controller) : m_controller(controller) {}
    void OnProgress(double) override
    {
        ++calls;
        m_controller.RemoveObserver(SP<Core::IProgressObserver>(this));
    }
    int calls = 0;

private:
    Core::IProgressController& m_controller;
};

} // namespace

TEST(ProgressController, StoresClampedProgressAndTellsObservers)
{
    const auto controller = Core::ProgressControllerStub::Create();
    const auto observer = MakeSP<RecordingObserver>();
    controller->AddObserver(observer);

    struct Case {
        double reported;
        double stored;
    };
    const Case cases[] = {{0.25, 0.25}, {-1.0, 0.0}, {2.0, 1.0}, {std::nan(""), 1.0}, {0.5, 0.5}};
    for (const Case& c : cases) {
        controller->SetProgress(c.reported);
        EXPECT_EQ(controller->GetProgress(), c.stored) << c.reported;
    }
    EXPECT_EQ(observer->seen, (std::vector<double>{0.25, 0.0, 1.0, 0.5}));

    controller->RemoveObserver(observer);
    controller->SetProgress(0.75);
    EXPECT_EQ(observer->seen.size(), 4u);
}

TEST(ProgressController, StopUntilReset)
{
    const auto controller = Core::ProgressControllerStub::Create();
    const auto observer = MakeSP<RecordingObserver>();
    controller->AddObserver(observer);
    controller->SetProgress(0.5);
    EXPECT_FALSE(controller->IsStopped());
    controller->Stop();
    EXPECT_TRUE(controller->IsStopped());

    controller->Reset();
    EXPECT_FALSE(controller->IsStopped());
    EXPECT_EQ(controller->GetProgress(), 0.0);
    EXPECT_EQ(observer->seen, (std::vector<double>{0.5, 0.0}));
}

TEST(ProgressController, ObserverMayRemoveItselfWhileTold)
{
    const auto controller = Core::ProgressControllerStub::Create();
    const auto leaving = MakeSP<LeavingObserver>(*controller);
    const auto staying = MakeSP<RecordingObserver>();
    controller->AddObserver(leaving);
    controller->AddObserver(staying);

    controller->SetProgress(0.1);
    controller->SetProgress(0.2);
    EXPECT_EQ(leaving->calls, 1);
    EXPECT_EQ(staying->seen, (std::vector<double>{0.1, 0.2}));
}

TEST(ProgressController, WorkOnAnotherThreadSeesTheStop)
{
    const auto controller = Core::ProgressControllerStub::Create();
    std::thread worker([controller] {
        for (int step = 0; !controller->IsStopped(); ++step)
            controller->SetProgress((step % 100) / 100.0);
    });
    while (controller->GetProgress() == 0.0)
        std::this_thread::yield();
    controller->Stop();
    worker.join();
    EXPECT_TRUE(controller->IsStopped());
}

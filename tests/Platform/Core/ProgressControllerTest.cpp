/*
 * Covers the numeric values of the progress events and the stub controller, which discards
 * progress but really keeps a list of observers. The tests register raw observer pointers, then
 * read the list back or have the controller call each entry. Observers write to one shared log, so
 * its order shows who was told and when.
 */
#include "Platform/Core/ProgressController.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Kelvor;
using Core::IProgressController;
using Core::IProgressObserver;

namespace {

// Writes "<name> <flag>" to a shared log when told to stop, then runs its hook.
class Observer : public IProgressObserver {
public:
    Observer(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log)
    {
    }
    void Stop(bool stop) override
    {
        // Logged before the hook runs, so the entry is there even when the hook changes the
        // controller's list.
        m_log.push_back(m_name + (stop ? " true" : " false"));
        if (hook)
            hook();
    }
    // Empty unless a test sets it; calling an empty std::function would throw, hence the check in
    // Stop.
    std::function<void()> hook;

private:
    std::string m_name;
    // Held by reference so that several observers share one sequence; the log must outlive them.
    std::vector<std::string>& m_log;
};

void TellStop(const IProgressController& controller, bool stop)
{
    controller.PerformForEachEventHandler([stop](IProgressObserver& o) { o.Stop(stop); });
}

} // namespace

TEST(ProgressController, NotifyEventsHaveTheirStoredValues)
{
    // Width and numbers are both fixed here: inserting or reordering an enumerator would change
    // what an already stored number means.
    static_assert(sizeof(IProgressController::NotifyEvent) == 4, "a 32-bit enumeration");
    EXPECT_EQ(IProgressController::Started, 1);
    EXPECT_EQ(IProgressController::Finished, 2);
    EXPECT_EQ(IProgressController::Stopped, 3);
    EXPECT_EQ(IProgressController::Failed, 4);
}

TEST(ProgressControllerStub, DropsProgressAndNeverAsksForAStop)
{
    const SP<IProgressController> stub = Core::ProgressControllerStub::Create();
    std::vector<std::string> log;
    Observer observer("o", log);
    stub->RegisterEventHandler(&observer);
    stub->SetMaximum(100);
    stub->SetProgress(-5);
    // A step of 2^40 does not fit in 32 bits; like the negative progress above, the stub must take
    // it without effect.
    stub->IncProgress(1LL << 40);
    for (const auto event : {IProgressController::Started, IProgressController::Finished,
                             IProgressController::Stopped, IProgressController::Failed})
        stub->Notify(event);
    EXPECT_FALSE(stub->CheckForStop());
    EXPECT_TRUE(log.empty()) << "the stub told an observer something";
    stub->UnregisterEventHandler(&observer);
}

TEST(ProgressControllerStub, ObserverListIgnoresNullAndDuplicatesAndRemovesTheFirstEqual)
{
    std::vector<std::string> log;
    Observer a("a", log), b("b", log), c("c", log);
    using Op = std::function<void(IProgressController&)>;
    // These build deferred steps, so a table row can list registrations and removals that are
    // replayed in order on a fresh stub.
    const auto reg = [](IProgressObserver* o) {
        return Op([o](auto& p) { p.RegisterEventHandler(o); });
    };
    const auto unreg = [](IProgressObserver* o) {
        return Op([o](auto& p) { p.UnregisterEventHandler(o); });
    };
    struct Case {
        const char* what;
        std::vector<Op> ops;
        std::vector<IProgressObserver*> expected;
    };
    // In the last row the list goes a, b, then b, then b, a: a removed observer does not get its
    // old place back.
    const Case cases[] = {
        {"order of registration", {reg(&a), reg(&b), reg(&c)}, {&a, &b, &c}},
        {"null is ignored", {reg(nullptr), reg(&a), reg(nullptr)}, {&a}},
        {"a duplicate is ignored", {reg(&a), reg(&b), reg(&a)}, {&a, &b}},
        {"unregister keeps the order of the rest",
         {reg(&a), reg(&b), reg(&c), unreg(&b)},
         {&a, &c}},
        {"unregister of an unknown or null one", {reg(&a), unreg(&b), unreg(nullptr)}, {&a}},
        {"registered again after removal goes last",
         {reg(&a), reg(&b), unreg(&a), reg(&a)},
         {&b, &a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SP<IProgressController> stub = Core::ProgressControllerStub::Create();
        for (const Op& op : c.ops)
            op(*stub);
        EXPECT_EQ(stub->GetEventHandlers(), c.expected);
    }
}

TEST(ProgressControllerStub, AnObserverMayUnregisterItselfWhileItIsTold)
{
    const SP<IProgressController> stub = Core::ProgressControllerStub::Create();
    std::vector<std::string> log;
    Observer leaving("leaving", log), staying("staying", log);
    // Changes the list in the middle of the walk over it. The walk must neither skip the next
    // observer nor touch a removed entry, so "staying" is still told in the first round and is
    // alone in the second.
    leaving.hook = [&] { stub->UnregisterEventHandler(&leaving); };
    stub->RegisterEventHandler(&leaving);
    stub->RegisterEventHandler(&staying);

    TellStop(*stub, true);
    TellStop(*stub, false);
    EXPECT_EQ(log, (std::vector<std::string>{"leaving true", "staying true", "staying false"}));
}

/*
 * Checks how an event handler list delivers a call to its registered handlers, using listeners
 * that log each call and then run an optional hook. The hooks change the list, raise again or
 * throw while a delivery is running, and the log shows the resulting order. A delivery works on
 * the handlers registered when it began, the same thread may nest deliveries, and deliveries from
 * different threads take turns. Exceptions either stop the delivery and reach the sender or, with
 * a failure callback, are reported one by one.
 */
#include "Platform/Core/EventHandlerList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Kelvor;

namespace {

class IListener {
public:
    virtual void On(int value) = 0;
    virtual ~IListener() = default;
};

using ListenerList = Core::EventHandlerList<IListener, Core::SyncExecutePolicy>;

// Appends "<name><value>" to a shared log, then runs its hook.
class Listener : public IListener {
public:
    Listener(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log)
    {
    }
    void On(int value) override
    {
        // Logged before the hook runs, so a handler whose hook throws still leaves its entry.
        m_log.push_back(m_name + std::to_string(value));
        if (hook)
            hook(value);
    }
    std::function<void(int)> hook;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Uses the delivery without a failure callback, so an exception from a handler passes through to
// the caller.
void Raise(const ListenerList& list, int value)
{
    list.PerformForEachEventHandler([value](IListener& listener) { listener.On(value); });
}

class EventHandlerListTest : public ::testing::Test {
protected:
    // Declared before the listeners because they keep a reference to it, so it is destroyed after
    // them.
    std::vector<std::string> log;
    Listener a{"a", log};
    Listener b{"b", log};
    Listener c{"c", log};
    ListenerList list;
};

} // namespace

TEST_F(EventHandlerListTest, KeepsRegistrationOrderAndIgnoresNullAndDuplicates)
{
    list.RegisterEventHandler(&b);
    list.RegisterEventHandler(nullptr);
    list.RegisterEventHandler(&a);
    list.RegisterEventHandler(&b);
    list.RegisterEventHandler(&c);

    Raise(list, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "a1", "c1"}));
    EXPECT_EQ(list.GetEventHandlers(), (std::vector<IListener*>{&b, &a, &c}));
}

TEST_F(EventHandlerListTest, UnregisterRemovesOneEntryAndKeepsTheOrderOfTheRest)
{
    list.RegisterEventHandler(&a);
    list.RegisterEventHandler(&b);
    list.RegisterEventHandler(&c);
    list.UnregisterEventHandler(nullptr);
    list.UnregisterEventHandler(&b);
    // Removing a handler that is no longer registered has no effect.
    list.UnregisterEventHandler(&b);

    Raise(list, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "c2"}));

    // A duplicate registration left one entry, so one unregistration removes the handler.
    list.RegisterEventHandler(&b);
    list.RegisterEventHandler(&b);
    list.UnregisterEventHandler(&b);
    EXPECT_EQ(list.GetEventHandlers(), (std::vector<IListener*>{&a, &c}));
}

TEST_F(EventHandlerListTest, ChangesMadeDuringADeliveryCountFromTheNextOne)
{
    list.RegisterEventHandler(&a);
    list.RegisterEventHandler(&b);
    // Delivery 1 still reaches b although a has just removed it, and c is first called in delivery
    // 2. A handler must therefore stay alive until a delivery begun before its removal has ended.
    a.hook = [&](int value) {
        if (value == 1) {
            list.UnregisterEventHandler(&a);
            list.UnregisterEventHandler(&b);
            list.RegisterEventHandler(&c);
        }
    };

    Raise(list, 1);
    Raise(list, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "c2"}));
}

TEST_F(EventHandlerListTest, AHandlerMayRaiseOnTheSameListWhileItRuns)
{
    list.RegisterEventHandler(&a);
    list.RegisterEventHandler(&b);
    // The check for 1 stops the recursion, since the nested delivery calls this hook again with
    // 10.
    a.hook = [&](int value) {
        if (value == 1)
            Raise(list, 10);
    };

    Raise(list, 1);
    // The nested delivery runs to its end before the outer one goes on to b. A delivery lock that
    // its own thread could not take again would hang here.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a10", "b10", "b1"}));
}

TEST_F(EventHandlerListTest, AThrowingHandlerEndsThePlainDeliveryAndReachesTheSender)
{
    list.RegisterEventHandler(&a);
    list.RegisterEventHandler(&b);
    list.RegisterEventHandler(&c);
    b.hook = [](int value) {
        if (value == 1)
            throw std::runtime_error("handler failed");
    };

    EXPECT_THROW(Raise(list, 1), std::runtime_error);
    // b logged before it threw, and c was never reached.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));

    // Both locks were released: the list still delivers, also from another thread.
    log.clear();
    // A second thread is needed because the throwing thread might be able to re-enter a lock it
    // still held; a lock left behind would block this thread and the join.
    std::thread other([&] { Raise(list, 2); });
    other.join();
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2", "c2"}));
}

TEST_F(EventHandlerListTest, TheGuardedDeliveryReachesEveryHandlerAndReportsEachFailure)
{
    list.RegisterEventHandler(&a);
    list.RegisterEventHandler(&b);
    list.RegisterEventHandler(&c);
    a.hook = [](int) { throw std::runtime_error("a failed"); };
    // An int is not derived from std::exception, so the guarded delivery has to catch more than
    // standard exceptions.
    b.hook = [](int) { throw 7; };

    std::vector<std::string> failures;
    list.PerformForEachEventHandler([](IListener& listener) { listener.On(1); },
                                    [&](const std::exception_ptr& failure) {
                                        try {
                                            // The callback gets only an exception_ptr, and
                                            // rethrowing it is how the original type is recovered.
                                            std::rethrow_exception(failure);
                                        } catch (const std::runtime_error& error) {
                                            failures.push_back(error.what());
                                        } catch (int code) {
                                            failures.push_back(std::to_string(code));
                                        }
                                    });

    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "c1"}));
    EXPECT_EQ(failures, (std::vector<std::string>{"a failed", "7"}));
}

TEST(EventHandlerListThreads, DeliveriesFromTwoThreadsDoNotInterleave)
{
    // The first handler of a delivery claims it, the last one releases it; a handler of
    // another delivery running in between would find the claim taken.
    struct Claim : IListener {
        // 0 while no delivery is under way, otherwise the value of the delivery that holds the
        // claim.
        std::atomic<int>& owner;
        std::atomic<int>& overlaps;
        bool first;
        Claim(std::atomic<int>& o, std::atomic<int>& v, bool f) : owner(o), overlaps(v), first(f) {}
        void On(int value) override
        {
            if (first) {
                int none = 0;
                // The exchange succeeds only if owner is 0. If delivery 1 has claimed it and
                // delivery 2 starts too early, 2 finds 1 there and counts an overlap.
                if (!owner.compare_exchange_strong(none, value))
                    ++overlaps;
                // Widens the gap between the two handlers so that an interleaving delivery has a
                // real chance to fall into it.
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            } else if (owner.exchange(0) != value) {
                // Releasing sets owner to 0 and must find this delivery's own value there;
                // anything else means another delivery came between.
                ++overlaps;
            }
        }
    };
    std::atomic<int> owner{0};
    std::atomic<int> overlaps{0};
    Claim opener(owner, overlaps, true);
    Claim closer(owner, overlaps, false);
    ListenerList list;
    // The opener has to be registered first, because delivery follows registration order.
    list.RegisterEventHandler(&opener);
    list.RegisterEventHandler(&closer);

    const auto raiseMany = [&](int value) {
        for (int i = 0; i < 200; ++i)
            Raise(list, value);
    };
    // The values must differ from each other and from 0, which stands for an unclaimed owner.
    std::thread first(raiseMany, 1);
    std::thread second(raiseMany, 2);
    // Registration runs beside the deliveries and only takes the list lock.
    std::vector<std::string> log;
    Listener late("late", log);
    for (int i = 0; i < 100; ++i) {
        // Added after the closer, so it runs outside the claimed stretch and cannot disturb the
        // check.
        list.RegisterEventHandler(&late);
        list.UnregisterEventHandler(&late);
    }
    // Both threads must end before the listeners and the list leave scope, since deliveries still
    // use them.
    first.join();
    second.join();
    EXPECT_EQ(overlaps.load(), 0);
}

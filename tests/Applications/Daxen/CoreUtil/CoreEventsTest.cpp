// Core error events: what a ThrowEvent carries, and the error callback that turns the save
// worker's reports into them.
#include "Applications/Daxen/CoreUtil/CoreEvents.h"

#include "Applications/Daxen/CoreSettings/PassThroughSettings.h"
#include "Applications/Daxen/CoreUtil/SaveThreadManager.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "tests/Support/Frames.h"
#include "tests/Support/RecordingHandlers.h"
#include "tests/Support/WaitFor.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

// The pointer CaptureFailure makes, rethrown as the engine error it holds.
template <class Check>
void Rethrown(const boost::exception_ptr& captured, const Check& check)
{
    // In a helper, a failed ASSERT leaves only the helper, not the calling test. It stands before
    // the rethrow because rethrowing an empty pointer is not allowed.
    ASSERT_TRUE(captured);
    try {
        boost::rethrow_exception(captured);
    } catch (const DaxenException& error) {
        check(error);
        return;
    }
    ADD_FAILURE() << "not an engine error";
}

// The text of the error parameters' "ERROR" entry, for each kind of exception in flight.
TEST(FailureMessage, IsTheDescriptionOrTheStandardTextAndElseUnknown)
{
    // Each row raises through a lambda, so the throw happens inside the loop's try block.
    // FailureMessage takes no argument and reads the exception in flight, which is why it has to
    // be called within the catch block.
    const struct Case {
        const char* name;
        std::function<void()> raise;
        std::string expected;
    } cases[] = {
        {"base exception with a description", [] { throw Exception("no frame"); }, "no frame"},
        {"base exception without one", [] { throw Exception(); }, "unknown error"},
        {"engine exception with a code only",
         [] { DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE)); }, "unknown error"},
        {"standard exception", [] { throw std::out_of_range("step 9"); }, "step 9"},
        {"anything else", [] { throw 42; }, "unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.raise();
        } catch (...) {
            EXPECT_EQ(CoreUtil::FailureMessage(), c.expected);
        }
    }
    // The last handler has ended here, so no exception is in flight and the fallback text is due.
    EXPECT_EQ(CoreUtil::FailureMessage(), "unknown error") << "outside a catch block";
}

TEST(CaptureFailure, InsideItsCatchBlockSharesTheOriginalWithItsType)
{
    try {
        DAXEN_THROW(IOExceptionGrelvin(DAXEN_ERROR_SAVE_IO, "disk full"));
    } catch (const std::exception& error) {
        // The caught reference is only a std::exception, so code and type have to come from the
        // exception in flight. A pointer rebuilt from code and description would fail the cast and
        // lack the call stack that DAXEN_THROW attached.
        Rethrown(CoreUtil::CaptureFailure(error), [&](const DaxenException& copy) {
            EXPECT_NE(dynamic_cast<const IOExceptionGrelvin*>(&copy), nullptr);
            EXPECT_NE(boost::get_error_info<TagCallStack>(copy), nullptr) << "kept whole";
            EXPECT_EQ(copy.GetErrorCode(), DAXEN_ERROR_SAVE_IO);
        });
    }
}

TEST(CaptureFailure, OfAnotherExceptionThanTheOneInFlightKeepsCodeAndDescription)
{
    // This error is never thrown. The first capture below therefore runs with no exception in
    // flight, the second with an unrelated one.
    const DaxenException reported(DAXEN_ERROR_OPEN, "reported");
    const auto check = [](const DaxenException& copy) {
        EXPECT_EQ(copy.GetDescription(), "reported");
        EXPECT_EQ(copy.GetErrorCode(), DAXEN_ERROR_OPEN);
    };
    Rethrown(CoreUtil::CaptureFailure(reported), check);
    try {
        throw std::runtime_error("in flight");
    } catch (const std::exception&) {
        // Taking the exception in flight here would deliver a runtime_error, which is no
        // DaxenException. The capture has to notice that its argument is another object and
        // rebuild it from code and description.
        Rethrown(CoreUtil::CaptureFailure(reported), check);
    }
}

TEST(SendThrowEvent, AThrowingHandlerEndsTheDeliveryAndReachesTheSender)
{
    CoreUtil::CoreHandlerList handlers;
    RecordingCoreHandler first, second;
    // The handler that throws is registered first, so an empty event list on the second shows that
    // delivery stopped there and did not go on to the rest.
    first.onThrow = [](const ICoreEventHandler::ThrowEvent&) { throw std::runtime_error("host"); };
    handlers.RegisterEventHandler(&first);
    handlers.RegisterEventHandler(&second);

    // An empty exception pointer and an empty parameter list are enough, since only the path of
    // the handler's own exception is under test.
    EXPECT_THROW(CoreUtil::SendThrowEvent(handlers, boost::exception_ptr(), "UNDO", {}),
                 std::runtime_error);
    EXPECT_TRUE(second.ThrowEvents().empty());
}

// A queued save of a codec nobody encodes fails on the worker; the report reaches the core
// handlers there as one "SAVE" event with the parameters of the moment.
TEST(MakeThrowEventCallback, TurnsAFailedQueuedSaveIntoOneSaveEventOnTheWorker)
{
    // The handler list, the host and the timer are declared outside the inner scope, so they
    // outlive the manager whose callback uses them.
    CoreUtil::CoreHandlerList handlers;
    RecordingCoreHandler host;
    handlers.RegisterEventHandler(&host);
    const SP<Core::PerformanceTimer> timer = Core::PerformanceTimer::Create();
    {
        CoreUtil::SaveThreadManager manager(
            *timer, [](ICoreEventHandler::SavedEvent) {},
            CoreUtil::MakeThrowEventCallback(handlers, [] {
                return CoreUtil::EventParams{{"FILE_NAME", "picture.png"}};
            }));
        SettingsSave settings;
        settings.fileName = "out.png";
        settings.codecId = "no-such-codec";
        // Puts the save on the worker. The thread comparison at the end depends on it.
        settings.synchronous = false;
        manager.Save(FilledFrame(PIX_FMT_BGR24, 4, 4), settings, PassThroughSettings(),
                     Core::Property());
        // Save returns before the worker has failed, so the test has to wait for the event. A
        // timeout ends the test here.
        ASSERT_TRUE(WaitFor([&] { return !host.ThrowEvents().empty(); }));
    }
    // Read once the manager is gone, so a repeated report made up to then would show in the count.
    const auto events = host.ThrowEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].action, "SAVE");
    EXPECT_EQ(events[0].params, (CoreUtil::EventParams{{"FILE_NAME", "picture.png"}}));
    // The event recorded the thread it was delivered on. It must differ from the test's thread,
    // which shows that the report was not handed back to the caller of Save.
    EXPECT_NE(events[0].thread, std::this_thread::get_id());
    EXPECT_NE(events[0].description.find("Cannot save image"), std::string::npos)
        << events[0].description;
}

} // namespace

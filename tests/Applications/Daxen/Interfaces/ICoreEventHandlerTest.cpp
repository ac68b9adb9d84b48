// Core events: the empty saved event, and copies of both events sharing what they carry.
#include "Applications/Daxen/Interfaces/ICoreEventHandler.h"

#include "Applications/Daxen/CoreUtil/SettingsSaveWrapper.h"
#include "Applications/Daxen/Foundation/DaxenException.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// Handlers can test the pointers of a default event, as both are null and not left unset.
TEST(SavedEvent, EmptyEventHasNothing)
{
    const ICoreEventHandler::SavedEvent event;
    EXPECT_FALSE(event.blob);
    EXPECT_FALSE(event.settings);
    EXPECT_FALSE(event.lastInQueue);
}

// Copying an event must copy pointers only, so that passing it around never duplicates the saved
// bytes. The reference counts prove it.
TEST(SavedEvent, CopiesShareBlobAndSettings)
{
    SettingsSave request;
    request.fileName = "out.bmp";
    const SP<IBlob> blob = Blob::Create("abc", 3);
    const SP<const ISettingsSave> settings = CoreUtil::SettingsSaveWrapper::Create(request);

    const ICoreEventHandler::SavedEvent event(blob, settings, true);
    const ICoreEventHandler::SavedEvent copy = event;
    // Built empty and then assigned, so that assignment is covered as well as copy construction.
    ICoreEventHandler::SavedEvent assigned;
    assigned = copy;

    // Holds pointers on purpose: an array of events would add three more references and turn the
    // counts of 4 below into 7.
    const ICoreEventHandler::SavedEvent* const all[] = {&event, &copy, &assigned};
    for (const ICoreEventHandler::SavedEvent* each : all) {
        EXPECT_EQ(each->blob, blob);
        EXPECT_EQ(each->settings, settings);
        EXPECT_TRUE(each->lastInQueue);
    }
    // The test's own pointer plus the three events.
    EXPECT_EQ(settings->GetRefCount(), 4);
    EXPECT_EQ(blob->GetRefCount(), 4);
}

// Follows an exception from the throw through the event and its copy to a rethrow, and checks that
// nothing is lost on the way.
TEST(ThrowEvent, CarriesTheCaughtExceptionForTheHost)
{
    boost::exception_ptr caught;
    try {
        DAXEN_THROW(DaxenException(DAXEN_ERROR_EMPTY_CROP, "outside"));
    } catch (...) {
        // Captured inside the handler, because only there is an exception current.
        caught = boost::current_exception();
    }
    const std::map<std::string, std::string> params = {{"WIDTH", "640"}, {"HEIGHT", "480"}};
    const ICoreEventHandler::ThrowEvent event(caught, "UNDO", params);
    const ICoreEventHandler::ThrowEvent copy = event;

    EXPECT_EQ(copy.action, "UNDO");
    EXPECT_EQ(copy.params, params);
    ASSERT_TRUE(copy.exception);
    // Equal pointers mean that both events refer to one exception object.
    EXPECT_EQ(copy.exception, event.exception);
    try {
        boost::rethrow_exception(copy.exception);
        // Reached only if the rethrow comes back, which would otherwise let the test pass with no
        // check made.
        FAIL() << "rethrow returned";
    } catch (const DaxenException& error) {
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_EMPTY_CROP);
        EXPECT_EQ(error.GetDescription(), "outside");
        // The call stack is attached to the exception as extra data; get_error_info returns null
        // if it was lost on the way.
        EXPECT_NE(boost::get_error_info<TagCallStack>(error), nullptr);
    }
}

// The engine calls a host's handler through the interface only; the reserved slot has a body
// so that handlers need not provide one.
class RecordingHandler : public ICoreEventHandler {
public:
    void HandleThrowEvent(const ThrowEvent& event) override { actions.push_back(event.action); }
    void HandleSavedEvent(const SavedEvent& event) override { blobs.push_back(event.blob); }

    std::vector<std::string> actions;
    std::vector<SP<IBlob>> blobs;
};

// Calls through the interface, so the overrides are reached by virtual dispatch. The reserved
// event must leave both lists as they are.
TEST(ICoreEventHandler, DeliversEachEventToItsOperation)
{
    RecordingHandler host;
    ICoreEventHandler& handler = host;
    const SP<IBlob> blob = Blob::Create("x", 1);
    // The settings may be null; the handler stores the blob alone.
    handler.HandleSavedEvent(ICoreEventHandler::SavedEvent(blob, nullptr, false));
    handler.HandleThrowEvent(ICoreEventHandler::ThrowEvent(boost::exception_ptr(), "SAVE", {}));
    handler.HandleReservedEvent();

    EXPECT_EQ(host.actions, std::vector<std::string>{"SAVE"});
    // Stops the test here if the list is empty, as the next line indexes it.
    ASSERT_EQ(host.blobs.size(), 1u);
    EXPECT_EQ(host.blobs[0], blob);
}

} // namespace

/*
 * Checks the event records a drawer raises and the forwarder that hands them on. Records built
 * without a location must carry a default header, and the reason codes must keep their numbers,
 * because the recorded texts contain them. The forwarder tests raise events at one end of a chain
 * and compare what handlers at the far end receive: once as short texts from a recording handler,
 * once as bare headers. The last test changes the sender's record during delivery to show that
 * handlers get a copy.
 */
#include "Applications/Daxen/Undo/DrawerEventForwarder.h"

#include "tests/Applications/Daxen/Undo/UndoTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using DaxenTest::RecordingDrawerHandler;
using Event = IDrawerEventHandler;

namespace {

// The default header is an empty file, an empty function and line -1. The record text is printed
// on failure, since the expectations here sit on the same lines for every caller.
void ExpectDefaultHeader(const Event::DrawerEvent& header, const char* record)
{
    EXPECT_EQ(header.file, "") << record;
    EXPECT_EQ(header.function, "") << record;
    EXPECT_EQ(header.line, -1) << record;
}

const char* const SOURCE = "tests/Applications/Daxen/Undo/DrawerEventForwarderTest";

// Raises every kind of event once, with this file's location.
void RaiseAll(IDrawerEventHandler& target)
{
    // The line number is taken once, so the seven events below share it and a test can compare
    // each header with the first one.
    const Event::DrawerEvent here(SOURCE, __LINE__);
    target.HandleUndo(Event::DrawerEventUndo(here));
    target.HandleFrame(Event::DrawerEventFrame(Event::REASON_RESET_ALL, here));
    target.HandleChangeToSave(Event::DrawerEventChangeToSave(here));
    target.HandleFrameTemporary(Event::DrawerEventFrameTemporary(nullptr, here));
    target.HandleForeground(Event::DrawerEventForeground(nullptr, here));
    target.HandleToolIdChange(Event::DrawerEventToolIdChange(IToolsId::BORDER, here));
    target.HandleChangeShapeItem(
        Event::DrawerEventShapeItem(ShapeInfo(), Event::REASON_LOCALE_CHANGED, here));
}

} // namespace

TEST(DrawerEvents, RecordsWithoutALocationCarryTheDefaultHeader)
{
    ExpectDefaultHeader(Event::DrawerEventUndo(), "undo");
    ExpectDefaultHeader(Event::DrawerEventChangeToSave(), "change to save");
    ExpectDefaultHeader(Event::DrawerEventFrameTemporary(), "temporary");
    ExpectDefaultHeader(Event::DrawerEventForeground(), "foreground");
    ExpectDefaultHeader(Event::DrawerEventToolIdChange(), "tool");

    const Event::DrawerEventFrame frame;
    ExpectDefaultHeader(frame, "frame");
    EXPECT_EQ(frame.reason, Event::REASON_CHANGE);
    // Giving a reason without a location must change the reason alone and leave the header at its
    // defaults.
    const Event::DrawerEventFrame stopped(Event::REASON_APPLY_STOPPED);
    ExpectDefaultHeader(stopped, "frame with a reason");
    EXPECT_EQ(stopped.reason, 1);

    const Event::DrawerEventShapeItem shape;
    ExpectDefaultHeader(shape, "shape");
    EXPECT_EQ(shape.reason, Event::REASON_CHANGE);
    EXPECT_FALSE(shape.shape);
}

TEST(DrawerEvents, TheReasonCodesAreStable)
{
    // Listed in the order of their codes, so the position is the expected value: REASON_ADD at
    // position 5 must equal 5. An enumerator inserted in the middle would shift the later ones and
    // fail here.
    const Event::EventFrameReason reasons[] = {
        Event::REASON_CHANGE,         Event::REASON_APPLY_STOPPED, Event::REASON_APPLY_FAILED,
        Event::REASON_UNDO,           Event::REASON_REDO,          Event::REASON_ADD,
        Event::REASON_RESET_TO_INDEX, Event::REASON_RESET_ALL,     Event::REASON_LOCALE_CHANGED,
    };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(reasons[i], i);
}

TEST(DrawerEventForwarder, PassesEveryEventUpTheChainUnchanged)
{
    DrawerEventForwarder item;
    DrawerEventForwarder store;
    RecordingDrawerHandler host;
    // Each push_back keeps only the DrawerEvent base of the record, which is all this handler
    // needs: file, function and line for events of different types in one list.
    struct Header : IDrawerEventHandler {
        std::vector<Event::DrawerEvent> seen;
        void HandleUndo(const DrawerEventUndo& e) override { seen.push_back(e); }
        void HandleFrame(const DrawerEventFrame& e) override { seen.push_back(e); }
        void HandleChangeToSave(const DrawerEventChangeToSave& e) override { seen.push_back(e); }
        void HandleFrameTemporary(const DrawerEventFrameTemporary& e) override
        {
            seen.push_back(e);
        }
        void HandleForeground(const DrawerEventForeground& e) override { seen.push_back(e); }
        void HandleToolIdChange(const DrawerEventToolIdChange& e) override { seen.push_back(e); }
        void HandleChangeShapeItem(const DrawerEventShapeItem& e) override { seen.push_back(e); }
    } headers;
    // The chain runs from item to store and from there to two handlers, so an event passes two
    // forwarders before it is recorded.
    item.RegisterEventHandler(&store);
    store.RegisterEventHandler(&host);
    store.RegisterEventHandler(&headers);

    RaiseAll(item);
    // Frame:7 is REASON_RESET_ALL and Shape:8 is REASON_LOCALE_CHANGED, the reasons RaiseAll
    // sends; 24 is the value of IToolsId::BORDER.
    EXPECT_EQ(host.Take(),
              (std::vector<std::string>{"Undo@" + std::to_string(headers.seen[0].line), "Frame:7",
                                        "Save", "Temp", "Foreground", "Tool:24", "Shape:8"}));
    ASSERT_EQ(headers.seen.size(), 7u);
    for (const Event::DrawerEvent& header : headers.seen) {
        EXPECT_EQ(header.file, SOURCE);
        EXPECT_EQ(header.line, headers.seen[0].line);
        EXPECT_EQ(header.function, "");
    }
}

TEST(DrawerEventForwarder, EachHandlerSeesTheEventAsItWasSent)
{
    // The sender's own record changes while the delivery runs; the forwarder passed a copy.
    Event::DrawerEventFrame sent(Event::REASON_ADD);
    DrawerEventForwarder forwarder;
    RecordingDrawerHandler first;
    RecordingDrawerHandler second;
    // The handler writes into the sender's own record by reference while the forwarder is still
    // delivering.
    first.onEvent = [&](const std::string&) { sent.reason = Event::REASON_UNDO; };
    forwarder.RegisterEventHandler(&first);
    forwarder.RegisterEventHandler(&second);

    forwarder.HandleFrame(sent);
    // 5 is REASON_ADD, the reason at the time of sending. A forwarder that passed the sender's
    // record itself could show the second handler REASON_UNDO, which is 3.
    EXPECT_EQ(second.Take(), (std::vector<std::string>{"Frame:5"}));
}

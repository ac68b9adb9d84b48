/*
 * Each Handle method hands its own member pointer to one template, Forward, which walks the
 * handler list that this object itself is, since the class inherits both the list and the handler
 * interface. Nothing is filtered or held back here, so an event sent to a forwarder with an empty
 * list has no effect.
 */
#include "Applications/Daxen/Undo/DrawerEventForwarder.h"

namespace Kelvor {
namespace Daxen {

namespace {

// Delivers a copy of event through operation to every handler of list.
template <class Event>
void Forward(const DrawerEventHandlerList& list,
             void (IDrawerEventHandler::*operation)(const Event&), const Event& event)
{
    // One copy is made before the first handler runs and then shared by the whole delivery;
    // handlers get it as const, and it lives until the last of them has returned.
    const Event copy = event;
    ForEachDrawerHandler(
        list, [&copy, operation](IDrawerEventHandler& handler) { (handler.*operation)(copy); });
}

} // namespace

DrawerEventForwarder::~DrawerEventForwarder() = default;

void DrawerEventForwarder::HandleUndo(const DrawerEventUndo& event)
{
    Forward(*this, &IDrawerEventHandler::HandleUndo, event);
}

void DrawerEventForwarder::HandleFrame(const DrawerEventFrame& event)
{
    Forward(*this, &IDrawerEventHandler::HandleFrame, event);
}

void DrawerEventForwarder::HandleChangeToSave(const DrawerEventChangeToSave& event)
{
    Forward(*this, &IDrawerEventHandler::HandleChangeToSave, event);
}

void DrawerEventForwarder::HandleFrameTemporary(const DrawerEventFrameTemporary& event)
{
    Forward(*this, &IDrawerEventHandler::HandleFrameTemporary, event);
}

void DrawerEventForwarder::HandleForeground(const DrawerEventForeground& event)
{
    Forward(*this, &IDrawerEventHandler::HandleForeground, event);
}

void DrawerEventForwarder::HandleToolIdChange(const DrawerEventToolIdChange& event)
{
    Forward(*this, &IDrawerEventHandler::HandleToolIdChange, event);
}

void DrawerEventForwarder::HandleChangeShapeItem(const DrawerEventShapeItem& event)
{
    Forward(*this, &IDrawerEventHandler::HandleChangeShapeItem, event);
}

} // namespace Daxen
} // namespace Kelvor

// Test helpers for the undo manager: a drawer handler that records what it hears as short
// texts, and a participant over a real history whose calls land in a shared log.
#pragma once

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/Interfaces/IDrawerEventHandler.h"
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "Applications/Daxen/Undo/IMultiUndoItem.h"
#include "Applications/Daxen/Undo/IUndoManager.h"
#include "Applications/Daxen/Undo/TUndoImpl.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace DaxenTest {

using Kelvor::Daxen::IDrawerEventHandler;

// Each event as "Undo@<line>", "Frame:<reason>", "Save", "Tool:<id>", "Shape:<reason>", "Temp"
// or "Foreground"; onEvent, when set, runs after recording (it may throw).
class RecordingDrawerHandler : public IDrawerEventHandler {
public:
    void HandleUndo(const DrawerEventUndo& event) override
    {
        Record("Undo@" + std::to_string(event.line));
        lastUndo = event;
    }
    void HandleFrame(const DrawerEventFrame& event) override
    {
        Record("Frame:" + std::to_string(event.reason));
    }
    void HandleChangeToSave(const DrawerEventChangeToSave&) override { Record("Save"); }
    void HandleFrameTemporary(const DrawerEventFrameTemporary&) override { Record("Temp"); }
    void HandleForeground(const DrawerEventForeground&) override { Record("Foreground"); }
    void HandleToolIdChange(const DrawerEventToolIdChange& event) override
    {
        Record("Tool:" + std::to_string(event.toolId));
    }
    void HandleChangeShapeItem(const DrawerEventShapeItem& event) override
    {
        Record("Shape:" + std::to_string(event.reason));
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }

    std::vector<std::string> events;
    DrawerEventUndo lastUndo;
    std::function<void(const std::string&)> onEvent;

private:
    void Record(const std::string& text)
    {
        events.push_back(text);
        if (onEvent)
            onEvent(text);
    }
};

// A participant whose history holds one entry per position; its calls are logged as
// "<name>.undo", "<name>.redo", "<name>.truncate". While stepping it raises a frame event with
// the undo or redo reason on `events`, when set.
class LoggingParticipant : public Kelvor::Daxen::IMultiUndoItem,
                           public Kelvor::Daxen::TUndoImplTop<Kelvor::Daxen::MaskInfo, void*> {
public:
    LoggingParticipant(std::string name, std::vector<std::string>& log,
                       Kelvor::Daxen::FrameStorage* storage = nullptr)
        : TUndoImplTop(storage), m_name(std::move(name)), m_log(log)
    {
        // Every owner fills its base entry at once; it is never undone.
        Push(Kelvor::Daxen::MaskInfo());
    }

    // One change by the participant protocol: truncate, change the own history (with a new
    // frame when asked), register the change.
    void Change(Kelvor::Daxen::IUndoManager& manager, bool withFrame = false)
    {
        manager.Truncate();
        Push(Kelvor::Daxen::MaskInfo());
        if (withFrame)
            Get(Kelvor::Daxen::INDEX_NONE).SetFrameIndex(m_storage->AddFrame(nullptr));
        manager.AddItem(this);
    }

    void MultiUndo() override
    {
        m_log.push_back(m_name + ".undo");
        if (failUndo) {
            // Fails after raising an event, which is then delivered during the unwinding.
            if (events)
                events->HandleFrame(
                    IDrawerEventHandler::DrawerEventFrame(IDrawerEventHandler::REASON_UNDO));
            throw std::runtime_error(m_name + " cannot undo");
        }
        if (onStep)
            onStep();
        UndoImpl();
        if (events)
            events->HandleFrame(
                IDrawerEventHandler::DrawerEventFrame(IDrawerEventHandler::REASON_UNDO));
    }
    void MultiRedo() override
    {
        m_log.push_back(m_name + ".redo");
        RedoImpl();
        if (events)
            events->HandleFrame(
                IDrawerEventHandler::DrawerEventFrame(IDrawerEventHandler::REASON_REDO));
    }
    const std::string& GetMultiName() const override { return m_name; }
    void Truncate() override
    {
        m_log.push_back(m_name + ".truncate");
        TruncateImpl();
    }
    std::uint32_t GetLastActiveFrameIndex() const override { return GetLastActiveFrameIndexImpl(); }

    IDrawerEventHandler* events = nullptr;
    bool failUndo = false;
    std::function<void()> onStep;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

} // namespace DaxenTest

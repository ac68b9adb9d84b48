// Host handlers for tests that record what the engine tells them: core events, drawer frame
// events and statistics events, each with the thread it arrived on. Safe to call from any thread.
#pragma once

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/ICoreEventHandler.h"
#include "Applications/Daxen/Interfaces/IDrawerEventHandler.h"
#include "Applications/Daxen/Interfaces/ISettingsSave.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Kelvor {
namespace Testing {

class RecordingCoreHandler : public Daxen::ICoreEventHandler {
public:
    struct Thrown {
        std::string action;
        std::map<std::string, std::string> params;
        boost::exception_ptr exception;
        // The description of the exception, or "<none>" for an empty pointer.
        std::string description;
        std::thread::id thread;
    };

    // Runs before each ThrowEvent is recorded; it may throw to test a failing handler.
    std::function<void(const ThrowEvent&)> onThrow;
    // Runs before each saved event is recorded, on the thread that delivers it.
    std::function<void(const SavedEvent&)> onSaved;

    void HandleThrowEvent(const ThrowEvent& event) override
    {
        if (onThrow)
            onThrow(event);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_thrown.push_back({event.action, event.params, event.exception, Describe(event.exception),
                            std::this_thread::get_id()});
    }
    void HandleSavedEvent(const SavedEvent& event) override
    {
        if (onSaved)
            onSaved(event);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_saved.push_back(event);
    }

    std::vector<Thrown> ThrowEvents() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_thrown;
    }
    std::vector<SavedEvent> Saved() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_saved;
    }
    std::vector<std::string> Actions() const
    {
        std::vector<std::string> actions;
        for (const Thrown& thrown : ThrowEvents())
            actions.push_back(thrown.action);
        return actions;
    }
    // Forgets what was recorded, for the next case of a table.
    void Clear()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_thrown.clear();
        m_saved.clear();
    }

private:
    static std::string Describe(const boost::exception_ptr& exception)
    {
        if (!exception)
            return "<none>";
        try {
            boost::rethrow_exception(exception);
        } catch (const std::exception& error) {
            return DescriptionOf(error);
        } catch (...) {
            return "<unknown>";
        }
    }

    mutable std::mutex m_mutex; // guards m_thrown, m_saved
    std::vector<Thrown> m_thrown;
    std::vector<SavedEvent> m_saved;
};

// Records the frame events and counts every other drawer event.
class RecordingDrawerHandler : public Daxen::IDrawerEventHandler {
public:
    // Runs before each frame event is recorded; it may throw to test a failing handler.
    std::function<void(const DrawerEventFrame&)> onFrame;
    // Runs at each temporary-frame event, before it is counted.
    std::function<void(const DrawerEventFrameTemporary&)> onTemporary;

    void HandleUndo(const DrawerEventUndo&) override { Count(); }
    void HandleFrame(const DrawerEventFrame& event) override
    {
        if (onFrame)
            onFrame(event);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.push_back(event);
        ++m_events;
    }
    void HandleChangeToSave(const DrawerEventChangeToSave&) override { Count(); }
    void HandleFrameTemporary(const DrawerEventFrameTemporary& event) override
    {
        if (onTemporary)
            onTemporary(event);
        Count();
    }
    void HandleForeground(const DrawerEventForeground&) override { Count(); }
    void HandleToolIdChange(const DrawerEventToolIdChange&) override { Count(); }
    void HandleChangeShapeItem(const DrawerEventShapeItem&) override { Count(); }

    std::vector<DrawerEventFrame> Frames() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    int Events() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

private:
    void Count()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_events;
    }

    mutable std::mutex m_mutex; // guards m_frames, m_events
    std::vector<DrawerEventFrame> m_frames;
    int m_events = 0;
};

class RecordingStatisticsHandler : public Daxen::IStatisticsEventHandler {
public:
    struct Tracked {
        std::string name;
        std::map<std::string, std::string> params;
        bool once;
    };

    void Track(const std::string& name, const std::map<std::string, std::string>& params) override
    {
        Record({name, params, false});
    }
    void TrackOnce(const std::string& name,
                   const std::map<std::string, std::string>& params) override
    {
        Record({name, params, true});
    }

    std::vector<Tracked> Events() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

private:
    void Record(Tracked event)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::move(event));
    }

    mutable std::mutex m_mutex; // guards m_events
    std::vector<Tracked> m_events;
};

} // namespace Testing
} // namespace Kelvor

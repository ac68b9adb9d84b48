// What the host-level tests of effect applications share: recording effects put into the
// process-wide factory under the class ids of catalogue effects, each with a script (add to
// every byte, wait for a stop by polling or by interruption points alone, throw, make a mask),
// a journal of the runs, and requests built from those class ids.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Support/Gate.h"
#include "tests/Support/ProgressRecorder.h"
#include "tests/Support/WaitFor.h"

#include <boost/thread/thread.hpp>

#include <atomic>
#include <chrono>
#include <list>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kelvor {
namespace Testing {

// Class ids of one-input catalogue effects whose stand-ins the tests replace.
inline const std::string& EFFECT_A()
{
    return Proc::SettingsEffectSepia::CLASS_ID;
}
inline const std::string& EFFECT_B()
{
    return Proc::SettingsEffectPixelate::CLASS_ID;
}
inline const std::string& EFFECT_C()
{
    return Proc::SettingsEffectNegateVideo::CLASS_ID;
}

struct EffectScript {
    enum class Mode {
        ADD,             // adds delta to every byte, reporting progress on the way
        GATE,            // waits at the lab's gate, then adds
        POLL,            // polls CheckForStop every 5 ms until it is asked to stop
        INTERRUPT_ONLY,  // never polls: sleeps at interruption points until interrupted
        THROW,           // raises std::runtime_error
        MAKE_MASK,       // replaces the frame by an 8-bit plane of 255 of the same size
        POLL_THEN_THROW, // polls as POLL, then raises std::runtime_error
        ADD_POLLED,      // polls once, as a built-in effect does, and adds unless asked to stop
    };
    Mode mode = Mode::ADD;
    int delta = 1;
};

class EffectLab {
public:
    // The effect of classId follows script until the lab goes.
    void Register(const std::string& classId, EffectScript script)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_scripts[classId] = script;
        }
        m_registrations.emplace_back(Proc::EffectInputKind::ONE, classId, Proc::ImplNames::DEFAULT,
                                     [this, classId](const Proc::EffectArgument&) {
                                         return MakeSP<Effect>(*this, classId);
                                     });
    }

    std::vector<std::string> Journal() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_journal;
    }
    int Runs() const { return static_cast<int>(Journal().size()); }
    // Effects that have started a run (of any script).
    int Started() const { return m_started.load(); }

    Gate gate;

private:
    class Effect : public Proc::IOneInputEffectVideo, public RefCountImpl {
    public:
        Effect(EffectLab& lab, std::string classId) : m_lab(lab), m_classId(std::move(classId)) {}

        void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
        const Proc::Settings& GetSettings() const override { return *m_settings; }
        void SetProgressController(const SP<Core::IProgressController>& controller) override
        {
            m_progress = controller;
        }
        Core::Property GetStatistics() const override { return {}; }

        void Process(SP<Proc::IDataVideo>& frame) override
        {
            const EffectScript script = m_lab.Script(m_classId);
            m_lab.Record(m_classId);
            ++m_lab.m_started;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            switch (script.mode) {
            case EffectScript::Mode::GATE:
                m_lab.gate.Pass();
                Add(*frame, script.delta);
                break;
            case EffectScript::Mode::ADD:
                m_progress->SetMaximum(100);
                m_progress->IncProgress(5);
                m_progress->IncProgress(5);
                // Dropped by the engine: the host hears the outcome from the engine alone.
                m_progress->Notify(Core::IProgressController::Finished);
                Add(*frame, script.delta);
                break;
            case EffectScript::Mode::POLL:
                while (!m_progress->CheckForStop() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                break;
            case EffectScript::Mode::POLL_THEN_THROW:
                while (!m_progress->CheckForStop() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                throw std::runtime_error("the recorded effect failed after its wait");
            case EffectScript::Mode::ADD_POLLED:
                if (!m_progress->CheckForStop())
                    Add(*frame, script.delta);
                break;
            case EffectScript::Mode::INTERRUPT_ONLY:
                while (std::chrono::steady_clock::now() < deadline)
                    boost::this_thread::sleep_for(boost::chrono::milliseconds(5));
                break;
            case EffectScript::Mode::THROW:
                throw std::runtime_error("the recorded effect failed");
            case EffectScript::Mode::MAKE_MASK: {
                const Conf::FrameInfo info = frame->GetFrameInfo();
                frame = Proc::DataVideoFF::Create(PIX_FMT_GRAY8, info);
                frame->FillPlane(0, 255);
                break;
            }
            }
        }

    private:
        static void Add(Proc::IDataVideo& frame, int delta)
        {
            for (int plane = 0; plane < Proc::GetPlanesCount(frame); ++plane) {
                Proc::PlaneView view = frame.GetPlane(plane);
                for (int row = 0; row < view.GetRows(); ++row)
                    for (std::int64_t x = 0; x < view.GetRowBytes(); ++x) {
                        std::uint8_t& byte = view.GetOffsetPtr(0, row)[x];
                        byte = static_cast<std::uint8_t>(byte + delta);
                    }
            }
        }

        EffectLab& m_lab;
        const std::string m_classId;
        std::unique_ptr<Proc::Settings> m_settings;
        SP<Core::IProgressController> m_progress;
    };

    EffectScript Script(const std::string& classId) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_scripts.at(classId);
    }
    void Record(const std::string& classId)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_journal.push_back(classId);
    }

    mutable std::mutex m_mutex; // guards m_scripts, m_journal
    std::map<std::string, EffectScript> m_scripts;
    std::vector<std::string> m_journal;
    std::atomic<int> m_started{0};
    std::list<Proc::ScopedEffectRegistration> m_registrations;
};

// The engine's tests of effect applications: an engine with a recording progress controller.
class ApplyTest : public EngineTest {
protected:
    void SetUp() override
    {
        engine = Create();
        engine->SetProgressController(progress);
    }
    void TearDown() override
    {
        if (engine) {
            engine->GetEventHandlerRegistrator().UnregisterCoreEventHandler(&core);
            engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&drawer);
        }
        engine.reset();
    }

    // A request of the effects of the class ids, in that order.
    static Daxen::EffectsSettings Request(const std::vector<std::string>& classIds,
                                          bool synchronous = true)
    {
        Daxen::EffectsSettings request;
        for (const std::string& classId : classIds)
            request.effects.push_back(Daxen::IEffectSettings::CreateEffectSettings(classId));
        request.synchronous = synchronous;
        return request;
    }

    // The closing events of applications seen so far, in order.
    std::vector<Daxen::IDrawerEventHandler::DrawerEventFrame> Closings() const
    {
        std::vector<Daxen::IDrawerEventHandler::DrawerEventFrame> closings;
        for (const auto& frame : drawer.Frames())
            if (frame.file == "Applications/Daxen/Core/DaxenThreads")
                closings.push_back(frame);
        return closings;
    }
    bool WaitForClosings(std::size_t count) const
    {
        return WaitFor([&] { return Closings().size() >= count; });
    }

    // The red byte of the first pixel of the current picture as the host gets it (ARGB).
    std::uint8_t FirstByte() const
    {
        const SP<Proc::IDataVideo> picture = engine->GetVideoPure();
        return static_cast<const Proc::IDataVideo&>(*picture).GetPlane(0).GetOffsetPtr(0, 0)[1];
    }

    EffectLab lab;
    SP<ProgressRecorder> progress = MakeSP<ProgressRecorder>();
    SP<Daxen::IDaxen> engine;
};

} // namespace Testing
} // namespace Kelvor

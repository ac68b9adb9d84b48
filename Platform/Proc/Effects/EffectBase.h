// EffectT: the settings, progress and statistics plumbing that every built-in effect shares, so
// that each effect only writes its Run.
#pragma once

#include "Platform/Proc/Effect.h"

#include <boost/thread/interruption.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace Kelvor {
namespace Proc {
namespace Effects {

// Raises EffectException with "<class id>: <text>" and the call stack.
[[noreturn]] void Fail(const std::string& classId, const std::string& text);

// The checks a variable-input effect makes before it reads its inputs, failing for classId at
// the first that does not hold: exactly count frames ("three input frames expected, got N"),
// each of a known format, all of one size ("the input frames differ in size"), and those at
// oneByte of one byte per pixel (oneByteText).
void CheckInputFrames(const std::string& classId, const DataVideoList& inputs, std::size_t count,
                      std::initializer_list<std::size_t> oneByte, const std::string& oneByteText);

// The statistics record of one effect: its class id, the runs so far and the time they took.
Core::Property MakeStatistics(const std::string& classId, std::int64_t runs,
                              std::chrono::nanoseconds lastRun, std::chrono::nanoseconds total);

// S is the settings class; Interface is one of the three processing forms.
template <class S, class Interface>
class EffectT : public Interface, public RefCountImpl {
public:
    // The engine hands over settings of the base type, so the copy goes through a checked cast.
    void SetSettings(const Settings& settings) override
    {
        m_settings = dynamic_cast<const S&>(settings);
    }
    const Settings& GetSettings() const override { return m_settings; }
    void SetProgressController(const SP<Core::IProgressController>& controller) override
    {
        m_progress = controller;
    }
    Core::Property GetStatistics() const override
    {
        return MakeStatistics(S::CLASS_ID, m_runs.load(), std::chrono::nanoseconds(m_lastRun),
                              std::chrono::nanoseconds(m_total));
    }

protected:
    // Long loops poll this and end without touching their frame once a stop was asked for. It
    // is an interruption point as well: on a boost::thread that was interrupted it throws
    // boost::thread_interrupted, which leaves the frame as untouched as a stop does.
    bool CheckForStop() const
    {
        boost::this_thread::interruption_point();
        return m_progress && m_progress->CheckForStop();
    }

    [[noreturn]] void Fail(const std::string& text) const { Effects::Fail(S::CLASS_ID, text); }

    void CheckInputFrames(const DataVideoList& inputs, std::size_t count,
                          std::initializer_list<std::size_t> oneByte,
                          const std::string& oneByteText) const
    {
        Effects::CheckInputFrames(S::CLASS_ID, inputs, count, oneByte, oneByteText);
    }

    // Times body as one run, whether it returns or throws. An effect whose settings nothing
    // changes meanwhile may run on several threads at once (the engine's frame downloader
    // does), so the figures are atomic.
    template <class Body>
    void Timed(Body&& body)
    {
        const auto start = std::chrono::steady_clock::now();
        struct Record {
            EffectT& effect;
            std::chrono::steady_clock::time_point start;
            ~Record()
            {
                const std::int64_t took = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                              std::chrono::steady_clock::now() - start)
                                              .count();
                effect.m_lastRun.store(took);
                effect.m_total.fetch_add(took);
                effect.m_runs.fetch_add(1);
            }
        } record{*this, start};
        body();
    }

    S m_settings;

private:
    SP<Core::IProgressController> m_progress;
    // The runs so far, and the last one's time and all of theirs in nanoseconds.
    std::atomic<std::int64_t> m_runs{0};
    std::atomic<std::int64_t> m_lastRun{0};
    std::atomic<std::int64_t> m_total{0};
};

template <class S>
using OneInputEffectT = EffectT<S, IOneInputEffectVideo>;
template <class S>
using TwoInputEffectT = EffectT<S, ITwoInputEffectVideo>;
template <class S>
using VarInputEffectT = EffectT<S, IVarInputEffectVideo>;

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

// An effect for painter tests that adds a fixed amount to the red byte of every pixel, put into
// the process-wide factory under a class id for as long as it lives, with a journal of the
// frames it ran on and of how many effect objects were made.
#pragma once

#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Proc/Effect.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/ImplNames.h"
#include "Platform/Proc/PixFmtDescription.h"
#include "tests/Support/Gate.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kelvor {
namespace Testing {

class RedShift {
public:
    struct Run {
        int width;
        int height;
        std::uint8_t firstRed; // the red byte of the input's first pixel
    };

    RedShift(const std::string& classId, int delta)
        : m_journal(std::make_shared<Journal>()),
          m_registration(Proc::ScopedEffectRegistration::One(
              classId, Proc::ImplNames::DEFAULT,
              [journal = m_journal, delta](const Proc::EffectArgument&) {
                  ++journal->made;
                  return MakeSP<Effect>(journal, delta);
              }))
    {
    }

    std::vector<Run> Runs() const
    {
        const std::lock_guard<std::mutex> lock(m_journal->mutex);
        return m_journal->runs;
    }
    int Made() const { return m_journal->made.load(); }
    // Runs from now on wait at gate before they start (null: they do not wait).
    void HoldAt(const Gate* gate) { m_journal->gate = gate; }
    // The next run raises std::runtime_error instead of shifting.
    void FailNext() { m_journal->failNext = true; }

private:
    struct Journal {
        std::mutex mutex; // guards runs
        std::vector<Run> runs;
        std::atomic<int> made{0};
        std::atomic<const Gate*> gate{nullptr};
        std::atomic<bool> failNext{false};
    };

    class Effect : public Proc::IOneInputEffectVideo, public RefCountImpl {
    public:
        Effect(std::shared_ptr<Journal> journal, int delta)
            : m_journal(std::move(journal)), m_delta(delta)
        {
        }
        void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
        const Proc::Settings& GetSettings() const override { return *m_settings; }
        void SetProgressController(const SP<Core::IProgressController>&) override {}
        Core::Property GetStatistics() const override { return {}; }
        void Process(SP<Proc::IDataVideo>& frame) override
        {
            if (const Gate* gate = m_journal->gate.load())
                gate->Pass();
            if (m_journal->failNext.exchange(false))
                throw std::runtime_error("the red shift failed");
            const Proc::PixFmtDescription* description =
                Proc::PixFmtDescription::Find(frame->GetPixelFormat());
            const Proc::PlaneView plane = frame->GetPlane(0);
            const int step = description->bytesPerPixel[0];
            {
                const std::lock_guard<std::mutex> lock(m_journal->mutex);
                m_journal->runs.push_back(
                    {plane.GetWidth(), plane.GetHeight(), plane.GetData()[description->offsetR]});
            }
            for (int y = 0; y < plane.GetHeight(); ++y) {
                std::uint8_t* row = plane.GetData() + std::int64_t(y) * plane.GetPitch();
                for (int x = 0; x < plane.GetWidth(); ++x) {
                    std::uint8_t& red = row[std::int64_t(x) * step + description->offsetR];
                    red = std::uint8_t(red + m_delta);
                }
            }
        }

    private:
        std::shared_ptr<Journal> m_journal;
        const int m_delta;
        std::unique_ptr<Proc::Settings> m_settings;
    };

    std::shared_ptr<Journal> m_journal;
    Proc::ScopedEffectRegistration m_registration;
};

} // namespace Testing
} // namespace Kelvor

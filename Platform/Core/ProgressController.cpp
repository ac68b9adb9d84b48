#include "Platform/Core/ProgressController.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace Kelvor {
namespace Core {

namespace {

class ProgressControllerStubImpl : public IProgressController, public RefCountImpl {
public:
    void SetProgress(double fraction) override
    {
        if (std::isnan(fraction))
            return;
        const double stored = std::clamp(fraction, 0.0, 1.0);
        m_progress.store(stored);
        Notify(stored);
    }

    double GetProgress() const override { return m_progress.load(); }

    void Stop() override { m_stopped.store(true); }
    bool IsStopped() const override { return m_stopped.load(); }

    void Reset() override
    {
        m_stopped.store(false);
        m_progress.store(0.0);
        Notify(0.0);
    }

    void AddObserver(const SP<IProgressObserver>& observer) override
    {
        if (!observer)
            return;
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_observers.push_back(observer);
    }

    void RemoveObserver(const SP<IProgressObserver>& observer) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                          m_observers.end());
    }

private:
    void Notify(double fraction)
    {
        // A copy, so that an observer may add or remove observers while it is told.
        std::vector<SP<IProgressObserver>> observers;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            observers = m_observers;
        }
        for (const auto& observer : observers)
            observer->OnProgress(fraction);
    }

    std::atomic<double> m_progress{0.0};
    std::atomic<bool> m_stopped{false};
    std::mutex m_mutex;
    std::vector<SP<IProgressObserver>> m_observers;
};

} // namespace

SP<IProgressController> ProgressControllerStub::Create()
{
    return MakeSP<ProgressControllerStubImpl>();
}

} // namespace Core
} // namespace Kelvor

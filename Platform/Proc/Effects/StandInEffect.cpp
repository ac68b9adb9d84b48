// The one generic implementation behind every effect whose pixel work belongs to libraries this
// layer does not have: the frame keeps its geometry, format and pixels, and the settings stay
// readable, so the engine's preparation and read-back paths run end to end.
#include "Platform/Proc/Effects/EffectBase.h"
#include "Platform/Proc/Effects/Effects.h"
#include "Platform/Proc/Effects/FrameAccess.h"

#include <chrono>
#include <memory>
#include <typeinfo>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

template <class Interface>
class StandInBase : public Interface, public RefCountImpl {
public:
    explicit StandInBase(const Settings& defaults) : m_settings(defaults.Clone()) {}

    // Only the class the stand-in was made for: any other is the caller's mix-up.
    void SetSettings(const Settings& settings) override
    {
        if (settings.GetClassId() != m_settings->GetClassId())
            throw std::bad_cast();
        m_settings = settings.Clone();
    }
    const Settings& GetSettings() const override { return *m_settings; }
    void SetProgressController(const SP<Core::IProgressController>& controller) override
    {
        m_progress = controller;
    }
    Core::Property GetStatistics() const override
    {
        Core::Property statistics =
            MakeStatistics(m_settings->GetClassId(), m_runs, m_lastRun, m_total);
        statistics["StandIn"].SetBool(true);
        return statistics;
    }

protected:
    const std::string& ClassId() const { return m_settings->GetClassId(); }

    template <class Body>
    void Timed(Body&& body)
    {
        const auto start = std::chrono::steady_clock::now();
        body();
        m_lastRun = std::chrono::steady_clock::now() - start;
        m_total += m_lastRun;
        ++m_runs;
    }

private:
    std::unique_ptr<Settings> m_settings;
    SP<Core::IProgressController> m_progress;
    std::int64_t m_runs = 0;
    std::chrono::nanoseconds m_lastRun{0};
    std::chrono::nanoseconds m_total{0};
};

class StandInOneInput final : public StandInBase<IOneInputEffectVideo> {
public:
    using StandInBase::StandInBase;
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] { DescribeFrame(frame, ClassId()); });
    }
};

class StandInTwoInput final : public StandInBase<ITwoInputEffectVideo> {
public:
    using StandInBase::StandInBase;
    void Process(SP<IDataVideo>& first, SP<const IDataVideo>) override
    {
        Timed([&] { DescribeFrame(first, ClassId()); });
    }
};

class StandInVarInput final : public StandInBase<IVarInputEffectVideo> {
public:
    using StandInBase::StandInBase;
    SP<IDataVideo> Process(const DataVideoList& inputs) override
    {
        SP<IDataVideo> result;
        Timed([&] {
            if (inputs.empty())
                Fail(ClassId(), "no input frames");
            DescribeFrame(inputs.front(), ClassId());
            result = inputs.front();
        });
        return result;
    }
};

} // namespace

SP<IOneInputEffectVideo> CreateStandInOneInput(const Settings& defaults)
{
    return MakeSP<StandInOneInput>(defaults);
}

SP<ITwoInputEffectVideo> CreateStandInTwoInput(const Settings& defaults)
{
    return MakeSP<StandInTwoInput>(defaults);
}

SP<IVarInputEffectVideo> CreateStandInVarInput(const Settings& defaults)
{
    return MakeSP<StandInVarInput>(defaults);
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

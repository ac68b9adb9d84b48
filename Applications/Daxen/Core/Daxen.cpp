// Construction, teardown and the figures of the engine object.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/Core/Blender/BlendersFactory.h"
#include "Applications/Daxen/CoreUtil/SessionTree.h"
#include "Applications/Daxen/Interfaces/Const.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Core/OwnedThread.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"
#include "Platform/Quessa/SerializerProperty.h"
#include "Platform/Quessa/StringUtil.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <deque>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace Kelvor {
namespace Daxen {

const SettingsCore DaxenImpl::s_emptySettings;

namespace {

// Taken anew at every use: the factory is the process's, not the engine's.
SP<const Proc::IEffectFactory> EffectFactory()
{
    return Core::CoreManager::Instance()->GetEffectFactory();
}

std::string ExtensionWithoutDots(const ioPath& file)
{
    return Quessa::ReplaceAll(file.extension(), ".", "");
}

// Runs the teardowns that cannot run where the last reference went (on a thread that the
// teardown joins), one after another on a thread of its own. The thread ends when none is
// left; it is joined by the next hand-over, or at the process's exit by the reaper itself, a
// static of the process. No thread of an engine outlives it: its teardown, here, joins them.
class Reaper {
public:
    static Reaper& Instance()
    {
        static Reaper reaper;
        return reaper;
    }

    ~Reaper()
    {
        // The thread ends once the queue is empty, so this waits for every teardown queued;
        // outside the mutex, which the thread takes for each.
        std::thread thread;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            thread.swap(m_thread);
        }
        if (thread.joinable())
            thread.join();
    }
    Reaper(const Reaper&) = delete;
    Reaper& operator=(const Reaper&) = delete;

    // Queues teardown; false when no thread could be started for it (nothing is queued then).
    bool Hand(std::function<void()> teardown) noexcept
    {
        try {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(std::move(teardown));
            if (m_running)
                return true;
            // An ended thread: it let go of the mutex for the last time when it cleared
            // m_running.
            if (m_thread.joinable())
                m_thread.join();
            try {
                m_thread = std::thread([this] { Run(); });
            } catch (...) {
                m_queue.pop_back();
                throw;
            }
            m_running = true;
            return true;
        } catch (...) {
            LOG(ERROR) << "No thread could be started for a teardown: "
                       << boost::current_exception_diagnostic_information();
            return false;
        }
    }

private:
    Reaper() = default;

    void Run()
    {
        for (;;) {
            std::function<void()> teardown;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (m_queue.empty()) {
                    m_running = false;
                    return;
                }
                teardown = std::move(m_queue.front());
                m_queue.pop_front();
            }
            teardown();
        }
    }

    std::mutex m_mutex; // guards m_queue, m_running and m_thread
    std::deque<std::function<void()>> m_queue;
    bool m_running = false;
    std::thread m_thread;
};

} // namespace

SP<IDaxen> IDaxen::Create(const Initializer& initializer)
{
    try {
        return MakeSP<DaxenImpl>(initializer);
    } catch (const std::exception& error) {
        // The host's statistics hear why the file did not open; the host itself from the
        // exception.
        if (IStatisticsEventHandler* statistics = initializer.statisticsHandler) {
            try {
                statistics->Track(IStatisticsEventHandler::NAME_FILE_OPEN_ERROR,
                                  {{IStatisticsEventHandler::KEY_ERROR, DescriptionOf(error)}});
            } catch (const std::exception& handlerError) {
                LOG(ERROR) << "The statistics handler failed on an open error: "
                           << DescriptionOf(handlerError);
            }
        }
        throw;
    }
}

DaxenImpl::DaxenImpl(const IDaxen::Initializer& initializer)
    : timer(Core::PerformanceTimer::Create()), frameOut(EffectFactory()),
      imageLoader(Proc::SettingsColorspaceConverter({PIX_FMT_BGR24, PIX_FMT_BGRA}, true)),
      productId(initializer.productId), versionNumber(initializer.versionNumber),
      sessionId(initializer.sessionId), tempDir(initializer.tempDir),
      frameNameGenerator(initializer.frameNameGenerator),
      blendersFactory(Blender::BlendersFactory::Create(EffectFactory())),
      defaultBlender(blendersFactory->CreateBlender(Blender::IBlender::Initializer::Palette())),
      defaultBlenderInitializer(Blender::IBlender::Initializer::Palette()),
      colorspaceConverter(EffectFactory()->CreateOneInputEffect(
          Proc::SettingsColorspaceConverter::CLASS_ID, Proc::ImplNames::DEFAULT)),
      frameDownloader(EffectFactory()->CreateOneInputEffect(Proc::SettingsFrameDownloader::CLASS_ID,
                                                            Proc::ImplNames::DEFAULT)),
      imageBlender(EffectFactory()->CreateTwoInputEffect(Proc::SettingsEffectImageBlender::CLASS_ID,
                                                         Proc::ImplNames::DEFAULT)),
      progressController(Core::ProgressControllerStub::Create()), previewCache(*timer, undo),
      maskContoursCache(*this), helperFactory(*timer, undo),
      uiSettingsSerializer(Quessa::SerializerProperty::Create(uiSettings)),
      saveThreadManager(std::make_unique<CoreUtil::SaveThreadManager>(
          *timer,
          [this](ICoreEventHandler::SavedEvent event) {
              CoreHandlers().PerformForEachEventHandler(
                  [&event](ICoreEventHandler& handler) { handler.HandleSavedEvent(event); });
          },
          SaveErrorCallback())),
      customFrameSetter(undo)
{
    colorspaceConverter->SetSettings(
        Proc::SettingsColorspaceConverter(Const::CorePixelFormats, true));
    frameDownloader->SetSettings(Proc::SettingsFrameDownloader());
    // No other thread reaches the engine before it is made.
    SettingsSave& save = saveSettings.Unguarded();
    save.fileName = initializer.filePath.utf8string();
    save.fileExtension = ExtensionWithoutDots(initializer.filePath);
    reportFileName = save.fileName;

    LoadSession(initializer);

    // The caches hear the history's events from here on, not those of loading.
    undo->RegisterEventHandler(&previewCache);
    undo->RegisterEventHandler(&maskContoursCache);
    undo->RegisterEventHandler(&historyChanges);
    StatisticsHandlers().RegisterEventHandler(initializer.statisticsHandler);
}

DaxenImpl::~DaxenImpl()
{
    // From here on no application starts, and the work still running hears a stop: the
    // applications' effects through CheckForStop, the painter worker's through its jobs'
    // controllers.
    closing.store(true);
    painterJobs.RequestStop();
    // A transaction the host left open holds the history every waiter needs: it is closed.
    hostTransactions.CloseAll();
    // A detached application still reaches every member: it is stopped and joined first.
    StopApplications();
    // The stroke's painter and its workers, which call into the engine, go before anything
    // they reach, outside the painter mutex a worker may wait for; whatever they started
    // meanwhile is stopped in turn.
    std::unique_ptr<IDaxenPainter> stroke;
    {
        const std::lock_guard<std::recursive_mutex> lock(painterMutex);
        stroke = std::move(painter);
        strokeSettings.reset();
    }
    stroke.reset();
    StopApplications();
    // The painters' queued commits still land, before the caches leave the history.
    painterJobs.Shutdown();
    // The host's controller outlives the engine: it must not keep a pointer to it. It is the
    // host's code, and a destructor must not throw.
    try {
        InnerProgress()->UnregisterEventHandler(this);
    } catch (...) {
        LOG(ERROR) << "The progress controller failed to let the engine go: "
                   << boost::current_exception_diagnostic_information();
    }
    // A queued save marks the history under the gate: one that holds it now is waited for, and
    // a later one finds the engine closing and leaves the history alone.
    {
        const CoreUtil::HistoryGate::Hold pass(historyGate);
    }
    // Nothing delivers to the caches once they start going.
    undo->UnregisterEventHandler(&historyChanges);
    undo->UnregisterEventHandler(&maskContoursCache);
    undo->UnregisterEventHandler(&previewCache);
    std::ostringstream figures;
    figures << "GetStatistic " << Core::PropertySerializer::ToText(GetStatistic(), false);
    VLOG(30) << figures.str();
    // The save worker stops taking jobs before the members it could reach go; it and the frame
    // swap worker (the undo store's) are joined by their owners below, so no handler hears of
    // the engine once its last Release returns.
    saveThreadManager->BeginShutdown();
}

void DaxenImpl::AddRef() const
{
    references.fetch_add(1, std::memory_order_relaxed);
}

long DaxenImpl::GetRefCount() const
{
    return references.load(std::memory_order_acquire);
}

long DaxenImpl::Release() const
{
    const long left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        End();
    return left;
}

bool DaxenImpl::TryHold() const
{
    if (Core::IsOwnedThread())
        return false;
    long count = references.load(std::memory_order_relaxed);
    while (count > 0)
        if (references.compare_exchange_weak(count, count + 1, std::memory_order_relaxed))
            return true;
    return false;
}

void DaxenImpl::End() const
{
    // A reference taken and dropped again by a handler of the teardown itself ends nothing.
    if (ending.exchange(true))
        return;
    if (!Core::IsOwnedThread()) {
        delete this;
        return;
    }
    // This thread is one the teardown joins: it would wait for itself.
    LOG(ERROR) << "The engine's last reference was released by a handler on one of its own "
                  "threads; a host releases it on its own thread. The engine ends on a thread "
                  "of its own once the threads it joins have returned";
    if (!Reaper::Instance().Hand([this] { delete this; }))
        LOG(ERROR) << "The engine is left: no thread could end it";
}

Core::Property DaxenImpl::GetStatistic() const
{
    Core::Property record =
        Core::MakeStatistics("GetStatistic", statisticTimes[0], statisticCounts[0]);
    record.Add(Core::MakeStatistics("GetStatistic", statisticTimes[1], statisticCounts[1]));
    return record;
}

} // namespace Daxen
} // namespace Kelvor

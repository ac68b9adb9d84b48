// Construction, teardown and the figures of the engine object.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/Core/Blender/BlendersFactory.h"
#include "Applications/Daxen/CoreUtil/SessionTree.h"
#include "Applications/Daxen/Interfaces/Const.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"
#include "Platform/Quessa/SerializerProperty.h"
#include "Platform/Quessa/StringUtil.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <sstream>
#include <stdexcept>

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
    saveSettings.fileName = initializer.filePath.utf8string();
    saveSettings.fileExtension = ExtensionWithoutDots(initializer.filePath);
    reportFileName = saveSettings.fileName;

    LoadSession(initializer);

    // The caches hear the history's events from here on, not those of loading.
    undo->RegisterEventHandler(&previewCache);
    undo->RegisterEventHandler(&maskContoursCache);
    undo->RegisterEventHandler(&historyChanges);
    StatisticsHandlers().RegisterEventHandler(initializer.statisticsHandler);
}

DaxenImpl::~DaxenImpl()
{
    // From here on no application starts, and the work still running hears a stop.
    closing.store(true);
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
        progressController->UnregisterEventHandler(this);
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

Core::Property DaxenImpl::GetStatistic() const
{
    Core::Property record =
        Core::MakeStatistics("GetStatistic", statisticTimes[0], statisticCounts[0]);
    record.Add(Core::MakeStatistics("GetStatistic", statisticTimes[1], statisticCounts[1]));
    return record;
}

} // namespace Daxen
} // namespace Kelvor

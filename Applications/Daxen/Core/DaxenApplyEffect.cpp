// Effect application: applying one editing step on the worker (source, reuse, the effects, the
// commit and the statistics) and the synchronous application on frames given by the caller.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/TileSettingsStub.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreUtil/CoreEvents.h"
#include "Applications/Daxen/CoreUtil/EffectApplier.h"
#include "Applications/Daxen/CoreUtil/EffectsSettingsPrioritySorter.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Helpers/StatisticsHelper.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Interfaces/StatisticsVocabulary.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Core/Exception.h"
#include "Platform/Core/ScopedFunctionCall.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"
#include "Platform/Quessa/ImageLoaderException.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/thread/exceptions.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace Kelvor {
namespace Daxen {

namespace {

using Params = std::map<std::string, std::string>;

const std::string& ClassIdOf(const IEffectSettings& effect)
{
    return effect.GetEffectSettings().GetClassId();
}

bool Has(HelperSettings::ApplySettings mode, HelperSettings::ApplySettings bit)
{
    return (mode & bit) != 0;
}

// Drops every '$' from the name and appends the suffix: "$Blur" with the suffix "Done" gives
// "BlurDone". An empty name stays empty even with a suffix, so callers can test the result to
// learn that there is no name.
std::string CreateSendStatApplyEffectEventName(const std::string& name, const std::string& suffix)
{
    if (name.empty())
        return name;
    std::string event = name;
    event.erase(std::remove(event.begin(), event.end(), '$'), event.end());
    return event + suffix;
}

// Collects what is reported about an application: the effects that are not excluded, their
// parameters, and those of the statistic settings. name goes by reference, and SendApplyStatistics
// compares it afterwards to see whether it was changed.
void SettingsToParams(const EffectsSettings& effects, Params& params, std::string& name,
                      const std::string& suffix)
{
    const std::vector<std::string>& excluded = effects.statistic.excludedEffects;
    std::string list;
    for (const SP<IEffectSettings>& effect : effects.effects) {
        const std::string& classId = ClassIdOf(*effect);
        if (std::find(excluded.begin(), excluded.end(), classId) != excluded.end())
            continue;
        std::string item = CreateSendStatApplyEffectEventName(classId, suffix);
        list += (list.empty() ? "" : ",") + item;
        Helpers::StatisticsHelper::PrepareStatisticsParameters(item, effect, params);
    }
    // insert keeps an EFFECTS entry that params already has. When all effects are excluded, no
    // entry is made.
    if (!list.empty())
        params.insert({"EFFECTS", list});
    // Gathered apart and then assigned over params, so on an equal key the statistic settings win
    // over what an effect wrote.
    Params own;
    Helpers::StatisticsHelper::PrepareStatisticsParameters(name, effects.statistic.params, own);
    for (auto& entry : own)
        params[entry.first] = std::move(entry.second);
}

void ThrowApplyEffect(const CoreHandlerList& handlers, const boost::exception_ptr& exception,
                      IToolsId::Value tool, const EffectsSettings& effects, Params params)
{
    std::string name = effects.statistic.name;
    // The application's parameters only add to the report; failing to build them must not
    // lose the report of the failure itself.
    try {
        // Built in a copy and moved back at the end, so a throw halfway leaves params without a
        // partial set of entries.
        Params withStatistics = params;
        SettingsToParams(effects, withStatistics, name, std::string());
        params = std::move(withStatistics);
    } catch (const std::exception& error) {
        LOG(WARNING) << "Cannot build the statistics of a failed application: "
                     << DescriptionOf(error);
        // The failed call may have changed name already, so the fallbacks below start from the
        // configured one.
        name = effects.statistic.name;
    }
    // The host hears the command it gave: its statistics name, else the tool it was given
    // with, else the effect it applied.
    std::string action = CreateSendStatApplyEffectEventName(name, std::string());
    if (action.empty() && tool != IToolsId::NONE)
        action = IToolsId::GetToolName(tool);
    // front() needs a non-empty list and ClassIdOf a non-null effect; otherwise the generic action
    // is used.
    if (action.empty() && !effects.effects.empty() && effects.effects.front())
        action =
            CreateSendStatApplyEffectEventName(ClassIdOf(*effects.effects.front()), std::string());
    if (action.empty())
        action = CoreAction::APPLY_EFFECT;
    CoreUtil::SendThrowEvent(handlers, exception, action, params);
}

} // namespace

// Searched in order by class id; the first match wins.
const DaxenImpl::SpecialEffect DaxenImpl::g_processEffectSpecial[2] = {
    {&TileSettingsStub::CLASS_ID, &DaxenImpl::ProcessEffectTile},
    {&Proc::SettingsEffectRemoveBackground::CLASS_ID, &DaxenImpl::ProcessEffectRemoveBackground},
};

// --- The worker ---

void DaxenImpl::ProcessImpl(const SettingsCore& step, const std::map<std::string, int>& priorities)
{
    // The inner block turns an interrupt of the effects into a stop, so the statistics still go
    // out with the cancelled suffix. The outer block covers the statistics too:
    // SendApplyStatistics catches std::exception, from which boost::thread_interrupted does not
    // derive.
    try {
        bool completed = false;
        try {
            completed = ProcessTry(step, priorities);
        } catch (const boost::thread_interrupted&) {
            // The interrupt after a stop the effect did not hear: a stop, not a failure.
            SetStopPromise(Core::IProgressController::Stopped);
        }
        SendApplyStatistics(step, completed);
    } catch (const Quessa::ImageLoaderException&) {
        // An image that cannot be loaded ends the application as Failed without a report to the
        // core handlers.
        SetStopPromise(Core::IProgressController::Failed);
    } catch (const boost::thread_interrupted&) {
        SetStopPromise(Core::IProgressController::Stopped);
    } catch (...) {
        SetStopPromise(Core::IProgressController::Failed);
        ReportApplyFailure(boost::current_exception(), step);
    }
}

void DaxenImpl::ReportApplyFailure(const boost::exception_ptr& failure, const SettingsCore& step)
{
    // This runs inside a catch block of ProcessImpl, so an exception from a host's handler would
    // escape from there; it is logged and dropped instead.
    try {
        ThrowApplyEffect(CoreHandlers(), failure, GetCurrentToolID(), step.effects,
                         GetProgramErrorParams());
    } catch (...) {
        LOG(ERROR) << "A core handler failed on the report of a failed effect application: "
                   << boost::current_exception_diagnostic_information();
    }
}

bool DaxenImpl::ProcessTry(const SettingsCore& prepared,
                           const std::map<std::string, int>& priorities)
{
    // Declared outside the try block, so the reports held back by the effects survive a failure
    // and can still be sent.
    ProcessEffectSettings scratch;
    bool completed = false;
    std::exception_ptr failure;
    try {
        // The history stays as this application reads it until its step is committed: host
        // commands that change it wait here, and then act on the committed step.
        const CoreUtil::HistoryGate::Hold writer(historyGate);
        completed = ProcessHeld(prepared, priorities, scratch);
    } catch (...) {
        // Stored so that success and failure both reach SendHeldReports; by then the hold has
        // ended with the try block. ProcessImpl gets the failure from the rethrow.
        failure = std::current_exception();
    }
    // Core events wait for the gate's release: a host handler on the host's thread may wait
    // for the gate inside the delivery these would wait for.
    SendHeldReports(scratch);
    if (failure)
        std::rethrow_exception(failure);
    return completed;
}

bool DaxenImpl::ProcessHeld(const SettingsCore& prepared,
                            const std::map<std::string, int>& priorities,
                            ProcessEffectSettings& scratch)
{
    // Asked to stop while it waited for the gate (the teardown, or the host): nothing runs.
    if (CheckForStop()) {
        SetStopPromise(Core::IProgressController::Stopped);
        return false;
    }
    // CURRENT_STEP is resolved to an index once, and that index is written into the step. After
    // new steps are added CURRENT_STEP would name another one, while BlendSource still has to find
    // the source frame through packageIndex.
    const std::uint32_t requested = prepared.effects.package.packageIndex;
    const Index source = requested == CURRENT_STEP ? undo->GetCurrentIndex() : requested;
    const SP<Proc::IDataVideo> stored = undo->GetVideo(source);
    if (!stored)
        DAXEN_THROW(DaxenException("no frame at history step " + std::to_string(source)));
    // The stored frame remains the source for later reuse and blending, so the effects are given a
    // clone of it.
    SP<Proc::IDataVideo> working = stored->Copy(Proc::IDataVideo::COPY_CLONE);

    SettingsCore step(prepared);
    step.effects.package.SetCurrentTool(GetCurrentTool());
    step.effects.package.packageIndex = source;

    // One transaction, closed on every way out: steps added before a failure stay.
    IUndoTransactionManager& transactions = undo->GetTransactionManager();
    transactions.TransactionStart();
    bool completed = false;
    std::exception_ptr failure;
    try {
        const bool oneInputOnly = std::all_of(
            step.effects.effects.begin(), step.effects.effects.end(),
            [](const SP<IEffectSettings>& effect) { return effect->GetInputType() == 0; });
        // A step with the same settings already in the history saves running the effects:
        // BlendSource builds the new step from stored frames. The commit is claimed first, so
        // after a stop the && skips the new step and completed stays false.
        if (oneInputOnly && undo->GetSameSettingsIndex(step.effects) != INDEX_NONE)
            completed = ClaimCommit(scratch) && BlendSource(step);
        else
            completed = ProcessEffects(step, priorities, working, scratch);
    } catch (...) {
        failure = std::current_exception();
    }
    transactions.TransactionCommit();
    if (failure)
        std::rethrow_exception(failure);
    return completed;
}

// Decides the race between a stop and the commit. The first call settles the host's promise under
// the mutex: if it is already resolved, the answer is false and the caller must not change the
// history. Otherwise Finished is set and committing marks the application as past the point where
// a stop counts. Call it before adding steps, masks or shapes.
bool DaxenImpl::ClaimCommit(ProcessEffectSettings& scratch)
{
    // Later calls of the same application, such as the final commit after an intermediate step,
    // pass here without touching the promise, which takes a value once.
    if (scratch.committing)
        return true;
    const std::lock_guard<std::mutex> lock(stopPromiseMutex);
    if (!stopPromise || stopPromise->resolved)
        return false;
    stopPromise->resolved = true;
    // During teardown the commit is refused even if no stop was stored yet: the host hears Stopped
    // and stopRequested is raised along with it.
    if (closing.load()) {
        stopRequested.store(true);
        stopPromise->promise.set_value(Core::IProgressController::Stopped);
        return false;
    }
    stopPromise->promise.set_value(Core::IProgressController::Finished);
    scratch.committing = true;
    return true;
}

// Ends an application that has nothing further to commit. Steps it committed earlier make it count
// as completed; without them the promise is settled here. The returned value later picks the
// applied or the cancelled suffix of the statistics.
bool DaxenImpl::EndWithoutCommit(const ProcessEffectSettings& scratch)
{
    if (scratch.committing)
        return true;
    if (closing.load()) {
        SetStopPromise(Core::IProgressController::Stopped);
        return false;
    }
    // False when a stop was stored first.
    return SetStopPromise(Core::IProgressController::Finished);
}

void DaxenImpl::SendHeldReports(ProcessEffectSettings& scratch)
{
    std::vector<HeldReport> reports;
    // Emptied before sending, so a second call repeats nothing: ApplyEffect calls this in its
    // catch block and again through its scope guard.
    reports.swap(scratch.heldReports);
    for (const HeldReport& report : reports) {
        // One try block per report, so a handler that throws on one does not keep the next from
        // being sent.
        try {
            CoreUtil::SendThrowEvent(CoreHandlers(), report.exception, report.action,
                                     report.params);
        } catch (...) {
            LOG(ERROR) << "A core handler failed on the report of an effect application: "
                       << boost::current_exception_diagnostic_information();
        }
    }
}

bool DaxenImpl::ProcessEffects(SettingsCore& step, const std::map<std::string, int>& priorities,
                               SP<Proc::IDataVideo>& working, ProcessEffectSettings& scratch)
{
    const std::int32_t blendSource = step.effects.package.blendSource;
    // The pure result is committed first; the blended one follows it.
    step.effects.package.blendSource = 0;

    // A copy, because the sort below changes the order of running, while the step that goes into
    // the history keeps the order it was given.
    IEffectSettings::List effects = step.effects.effects;
    const bool allPrioritised =
        std::all_of(effects.begin(), effects.end(), [&](const SP<IEffectSettings>& effect) {
            return priorities.count(ClassIdOf(*effect)) != 0;
        });
    // If one class id is missing from priorities, the list runs in its given order. stable_sort
    // keeps that order among effects of equal priority as well.
    if (allPrioritised)
        std::stable_sort(effects.begin(), effects.end(),
                         CoreUtil::EffectsSettingsPrioritySorter(&priorities));

    // Counts the steps pushed by this run. From a current index of 4, two pushed effects are
    // stored with effectIndex 5 and 6, and a last effect that pushes nothing gets counter + 1 = 7
    // in CommitResult.
    unsigned counter = undo->GetCurrentIndex();
    bool undoSet = false;
    bool asMask = false;
    bool lastPushed = false;
    for (const SP<IEffectSettings>& effect : effects) {
        IDataVideoList frames{working};
        // False comes from an effect that was skipped as well as from a stop. The remaining
        // effects do not run, and intermediate steps already committed stay.
        if (!ProcessEffect(effect, step, frames, scratch))
            return EndWithoutCommit(scratch);
        working = frames[0];
        const HelperSettings& helper = effect->GetHelperSettings();
        // undoSet sticks once an effect asks for it, whereas the next two flags are overwritten
        // each time and so describe the last effect that ran.
        undoSet = undoSet || helper.undoSet;
        asMask = Has(helper.applyMode, HelperSettings::APPLY_AS_MASK);
        lastPushed = Has(helper.applyMode, HelperSettings::APPLY_PUSH_INTERMEDIATE);
        if (lastPushed) {
            if (!ClaimCommit(scratch))
                return false;
            colorspaceConverter->Process(working);
            ++counter;
            step.effects.package.effectIndex = counter;
            undo->Add(step, working, scratch.mask, MaskInfo());
        }
    }
    // An empty list has no result of its own: the unchanged picture is not committed again.
    const bool result = working && !effects.empty();
    // Shapes alone are worth a commit: with some in scratch and no picture, the code goes on to
    // claim the commit and store them.
    if (!result && scratch.shapes.empty())
        return EndWithoutCommit(scratch);
    // A stop that came before this point is what the host hears, and then nothing is
    // committed; one that comes after it is too late.
    if (!ClaimCommit(scratch))
        return false;
    if (result)
        CommitResult(step, blendSource, working, scratch, undoSet, asMask, lastPushed, counter);
    for (const auto& shape : scratch.shapes)
        SetShape(shape.first, shape.second);
    return true;
}

// Stores the final picture as a mask, in place of the current step or as a new step; if the last
// effect has pushed it already, it is not added twice. undoSet is tested first and so wins over a
// pushed step. The caller must have claimed the commit.
void DaxenImpl::CommitResult(SettingsCore& step, std::int32_t blendSource,
                             const SP<Proc::IDataVideo>& working,
                             const ProcessEffectSettings& scratch, bool undoSet, bool asMask,
                             bool lastPushed, unsigned counter)
{
    ++statisticCounts[0];
    if (asMask) {
        undo->AddMask(working);
        return;
    }
    SP<Proc::IDataVideo> result = working;
    colorspaceConverter->Process(result);
    if (undoSet) {
        // The replaced step keeps the source it was made from, and effectIndex names the step
        // itself, so BlendSource can still find both frames.
        step.effects.package.packageIndex =
            undo->GetSettings(CURRENT_STEP).effects.package.packageIndex;
        step.effects.package.effectIndex = undo->GetCurrentIndex();
        undo->Set(step, result, scratch.mask, MaskInfo());
    } else if (!lastPushed) {
        step.effects.package.effectIndex = counter + 1;
        undo->Add(step, result, scratch.mask, MaskInfo());
    }
    // BlendSource finds the pure step just stored by its settings. A value of 0 asks for no
    // blended step, and a mask result has returned before this point.
    if (blendSource != 0) {
        step.effects.package.blendSource = blendSource;
        BlendSource(step);
    }
}

// Adds a step from frames already in the history, without running an effect; false means no step
// has these settings. Example: the source is step 3 and its pure result step 4, stored with
// blendSource 0. A request for 40 finds step 4, blends the frames of steps 3 and 4 and adds the
// result with effectIndex 4. A request for 0 adds the frame of step 4 again.
bool DaxenImpl::BlendSource(const SettingsCore& step)
{
    const Index found = undo->GetSameSettingsIndex(step.effects);
    if (found == INDEX_NONE)
        return false;
    // Copied: the store's record may move when a step is added.
    const EffectsSettingsPackage foundPackage = undo->GetSettings(found).effects.package;
    SettingsCore next(step);
    // effectIndex goes on naming the pure result, not the blended step, so the next change of
    // blendSource starts from the pure frame and blends do not pile up.
    next.effects.package.effectIndex = foundPackage.effectIndex;

    if (foundPackage.blendSource == step.effects.package.blendSource) {
        undo->Add(next, undo->GetVideo(found)->Copy(Proc::IDataVideo::COPY_SHARED), nullptr,
                  MaskInfo());
        return true;
    }
    SP<Proc::IDataVideo> sourceFrame =
        undo->GetVideo(foundPackage.packageIndex)->Copy(Proc::IDataVideo::COPY_CLONE);
    SP<Proc::IDataVideo> pure =
        undo->GetVideo(foundPackage.effectIndex)->Copy(Proc::IDataVideo::COPY_CLONE);
    // The source is brought to the format of the pure frame, not the other way round, because the
    // pure frame is the one added to the history after blending. The converter is created on the
    // first mismatch and kept.
    if (sourceFrame->GetPixelFormat() != pure->GetPixelFormat()) {
        if (!blendSourceConverter)
            blendSourceConverter =
                Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
                    Proc::SettingsColorspaceConverter::CLASS_ID, Proc::ImplNames::DEFAULT);
        Proc::SettingsColorspaceConverter target({pure->GetPixelFormat()});
        target.SetPadColor(0, 0, 0);
        blendSourceConverter->SetSettings(target);
        blendSourceConverter->Process(sourceFrame);
    }
    imageBlender->SetSettings(
        Proc::SettingsEffectImageBlender(0, 0, step.effects.package.blendSource,
                                         Proc::SettingsEffectImageBlender::BlendAlphaMode(1)));
    imageBlender->Process(pure, sourceFrame);
    undo->Add(next, pure, nullptr, MaskInfo());
    return true;
}

// --- One effect ---

bool DaxenImpl::ProcessEffect(const SP<IEffectSettings>& effect, SettingsCore& step,
                              IDataVideoList& frames, ProcessEffectSettings& scratch)
{
    // A single frame gets a null second slot; a second frame given by the caller stays as it is.
    if (frames.size() < 2)
        frames.push_back(nullptr);
    const std::string& classId = ClassIdOf(*effect);
    for (const SpecialEffect& special : g_processEffectSpecial)
        if (*special.classId == classId)
            return (this->*special.handler)(effect, step, frames, scratch);
    return ProcessEffectImpl(effect, step, frames, scratch);
}

// The helper prepares, the effect runs, the mask follows where the flags ask for it, and the
// helper postprocesses. False means there is no result to use: the run was skipped or a stop came
// in.
bool DaxenImpl::ProcessEffectImpl(const SP<IEffectSettings>& effect, SettingsCore& step,
                                  IDataVideoList& frames, ProcessEffectSettings& scratch)
{
    const std::string& classId = ClassIdOf(*effect);
    const SP<Helpers::IApplyEffectHelper> helper = helperFactory.Create(classId);
    LOG(INFO) << classId << ": prepare";
    helper->PrepareEffect(frames, effect, step);
    // Read after PrepareEffect, so flags that the helper sets on the effect there still count.
    const HelperSettings::ApplySettings mode = effect->GetHelperSettings().applyMode;
    if (Has(mode, HelperSettings::APPLY_SKIP_RUN))
        return false;

    LOG(INFO) << classId << ": run";
    if (!step.effects.synchronous)
        InnerProgress()->Notify(Core::IProgressController::Started);
    // The helper judges the failure: if CheckException returns, the run goes on with the frames as
    // they are; if it throws, the failure goes up. boost::thread_interrupted matches neither
    // handler and passes on to the callers.
    try {
        CoreUtil::ApplyEffect(frames, effect, step, helper, RunProgress(), *timer, frameDownloader);
    } catch (Exception& error) {
        helper->CheckException(error);
    } catch (std::exception& error) {
        helper->CheckException(error);
    }

    // Either flag fetches the current mask, which is then stored with the new step;
    // APPLY_RUN_ON_MASK also runs the effect on it.
    const bool maskAware =
        Has(mode, HelperSettings::APPLY_RUN_ON_MASK) || Has(mode, HelperSettings::APPLY_WITH_MASK);
    if (effect->GetInputType() == 0 && maskAware) {
        // Read once per application: a later mask-aware effect works on the mask as the
        // earlier ones left it.
        if (!scratch.maskFetched) {
            scratch.mask = undo->GetMask(CURRENT_STEP);
            // A separate flag, because the mask may be null: testing the pointer would ask the
            // history again for later effects.
            scratch.maskFetched = true;
        }
        if (Has(mode, HelperSettings::APPLY_RUN_ON_MASK) && scratch.mask) {
            IDataVideoList maskFrames{scratch.mask->Copy(Proc::IDataVideo::COPY_CLONE)};
            LOG(INFO) << classId << ": run mask";
            CoreUtil::ApplyEffect(maskFrames, effect, step, helper, RunProgress(), *timer,
                                  frameDownloader);
            scratch.mask = maskFrames[0];
        }
    }
    // Checked after both runs, so a stop during the picture or the mask run drops the frame before
    // postprocessing.
    if (CheckForStop()) {
        LOG(INFO) << classId << ": cancelled";
        return false;
    }
    LOG(INFO) << classId << ": postprocess";
    helper->Postprocess(frames[0]);
    if (scratch.processShape)
        helper->ProcessShape(*this, frames[0], effect);
    LOG(INFO) << classId << ": done";
    return true;
}

// --- The synchronous application ---

IDaxenDrawer::ShapeFrameList DaxenImpl::ApplyEffect(IDataVideoList& frames, SettingsCore& settings,
                                                    ApplyEffectMode mode)
{
    // Declared first and so released last, after the guard below has sent its reports.
    const CommandHold alive(*this);
    ProcessEffectSettings scratch;
    // Makes ProcessEffectImpl leave out ProcessShape. The results go back through frames and the
    // returned list; this method itself adds no step to the history.
    scratch.processShape = false;
    // This call holds no gate: what it holds back is sent when it ends.
    const Core::ScopedFunctionCall reports([this, &scratch] { SendHeldReports(scratch); });
    try {
        // A copy of the list: an effect may not change the caller's list under the loop.
        const IEffectSettings::List effects = settings.effects.effects;
        // An early end returns the shapes gathered so far, and neither they nor the frames pass
        // through frameOut.
        for (const SP<IEffectSettings>& effect : effects)
            if (!ProcessEffect(effect, settings, frames, scratch))
                return scratch.shapes;
        // mode decides about the first frame alone; the shapes below are converted in either mode.
        if (mode == ApplyEffectMode::CONVERTED && !frames.empty() && frames[0])
            frames[0] = frameOut.Process(frames[0]);
        for (auto& shape : scratch.shapes)
            shape.second = frameOut.Process(shape.second);
        // No SetStopPromise here: a running asynchronous application's slot is its own.
        return scratch.shapes;
    } catch (...) {
        const boost::exception_ptr failure = boost::current_exception();
        // What the run reported comes before its failure.
        SendHeldReports(scratch);
        ThrowApplyEffect(CoreHandlers(), failure, GetCurrentToolID(), settings.effects,
                         GetProgramErrorParams());
        // The report does not replace the exception: the caller still gets it.
        throw;
    }
}

// --- Statistics ---

void DaxenImpl::SendApplyStatistics(const SettingsCore& step, bool completed)
{
    const auto keep = [this](CachedStatistics kept) {
        const std::lock_guard<std::mutex> lock(cachedStatisticsMutex);
        cachedStatistics = std::move(kept);
    };
    try {
        const StatisticSettings& statistic = step.effects.statistic;
        // Cleared before the early returns, so GetCachedStatistics does not hand out the previous
        // application's statistics for this one.
        keep(CachedStatistics());
        const std::string suffix = completed ? IStatisticsEventHandler::SUFFIX_APPLIED
                                             : IStatisticsEventHandler::SUFFIX_CANCELED;
        std::string event = CreateSendStatApplyEffectEventName(statistic.name, suffix);
        if (event.empty() || StatisticsVocabulary::Contains(
                                 StatisticsVocabulary::FilteredStatisticSettings(), event))
            return;
        Params params;
        std::string name = statistic.name;
        SettingsToParams(step.effects, params, name, std::string());
        // Building the parameters can change the name, and the event was made from the old one, so
        // it is made again with the same suffix.
        if (name != statistic.name)
            event = CreateSendStatApplyEffectEventName(name, suffix);
        // Without sendNow the event waits in the cache for GetCachedStatistics; an event sent at
        // once is not cached.
        if (!statistic.sendNow) {
            keep(CachedStatistics(event, params));
            return;
        }
        StatisticsHandlers().PerformForEachEventHandler([&](IStatisticsEventHandler& handler) {
            if (statistic.trackOnce)
                handler.TrackOnce(event, params);
            else
                handler.Track(event, params);
        });
    } catch (const std::exception& error) {
        LOG(WARNING) << error.what() << boost::diagnostic_information(error);
        // A failure in the statistics stops here and does not turn a finished application into a
        // failed one; the cache is left empty.
        keep(CachedStatistics());
    }
}

IDaxenDrawer::CachedStatistics DaxenImpl::GetCachedStatistics() const
{
    // The copy is made while the lock is held; a reference could be read while the worker replaces
    // the value.
    const std::lock_guard<std::mutex> lock(cachedStatisticsMutex);
    return cachedStatistics;
}

} // namespace Daxen
} // namespace Kelvor

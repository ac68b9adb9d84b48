// DaxenImpl: the engine object of one open picture, behind IDaxen::Create. It owns the history
// (the undo store) and everything around it: output conversion, image loading, the caches, the
// helper factory, the save worker, the session file (its session id held against every other
// engine, in this process or another), the current tool's brush and painter, and the host's
// handler lists. Only Core/ includes this header; hosts and tests reach the engine
// through IDaxen and the interfaces it hands out.
//
// Threads. Construction runs on the thread that creates the engine; the teardown where the last
// reference goes, a host's thread unless a handler broke rule 5. Every host call (IDaxen and
// everything reached through it) may come from any thread, and from several at once: two host
// threads, or a host thread and a handler on one of the engine's threads. What serialises them:
// - changes of the history: the writer gate (rule 2), so such commands run one after another,
//   each whole;
// - the steps of a stroke: painterMutex, one step at a time; the engine has one stroke, and the
//   host sends its steps in order (from two threads at once they make one stroke of both);
// - renders: videoMutex; session saves: sessionMutex, one SaveSession after another, so the
//   session file always names frame files its save kept; SetProgressController:
//   progressChangeMutex, so the engine is left registered with the last controller given only
//   (the controller itself is read as a copy under progressMutex, InnerProgress);
// - the host's own state (the brush, the tool of the next stroke, the save settings, the debug
//   console's value, the custom frame's hidden items, the command each host thread runs): a
//   leaf mutex each (CoreUtil::GuardedValue, the custom frame setter's own). Readers take a
//   copy under it (SaveSession, a stroke's start, a save, a report), never a reference that
//   outlives it, so a replacement on another thread never frees or changes what one reads;
//   the getters that answer references answer a copy of the calling thread's own (rule 3).
// What the host keeps apart itself: its edits in place through the records it is handed to
// change (rule 3) against the calls of other threads that read them; the objects it gives the
// engine (the drawable, a progress controller, a renderer, the handlers) alive until every call
// on every thread that may use them has returned; and the brush object of GetBrush, which the
// stroke's painter reads and may change, unchanged while a stroke runs. The engine starts
// threads of its own, all joined before the destructor returns:
// - the save worker (saveThreadManager) encodes queued saves; for a queued Save of a file it
//   writes the file, then, under the writer gate, names it in the history and marks the step
//   saved unless the history changed since the save was asked for (the drawer handlers hear the
//   change to saved there). It calls HandleSavedEvent of every core handler for a queued save
//   once its file is whole, and HandleThrowEvent "SAVE" for a queued save that failed or was
//   replaced;
// - the frame swap worker (inside the undo store) calls HandleThrowEvent "SAVE" for a failed
//   background frame write;
// - each effect application (DaxenThreads.cpp) runs on a control thread and an interruptible
//   worker. The worker applies the effects, commits the step (the history's drawer events),
//   reports its failures (HandleThrowEvent, once it has given the history gate back) and sends
//   the statistics; it calls the host's progress controller (Notify 1 and every progress slot
//   an effect calls). The control thread delivers the closing DrawerEventFrame and Notify of
//   the outcome. A synchronous request joins its control thread before it returns. Asked for
//   on a thread that holds the history gate (the host's own transaction, a stroke's commit),
//   the caller lends its hold to the application's two threads for the run: the step is made
//   inside what the caller holds (a step of the host's transaction, kept by its commit and
//   reverted by its rollback), and what the application raises meanwhile it raises under
//   that hold, as a command of the caller's would. A detached (asynchronous) application is
//   left to the engine, whose teardown asks it to stop and joins it; asked for inside a
//   transaction, it waits for the transaction's end and is no part of it. Every thread entry
//   catches whatever a handler throws and logs it at ERROR.
// - the painter worker (painterJobs, started by the first job) runs the refine brush's matting
//   and commits it under the writer gate, one stroke after another; it reports a failure with
//   a frame event and HandleThrowEvent, and teardown stops the matting, runs what is queued and
//   joins it.
// - SaveSession reads the session tree it made back as a resume would, on a thread of its own
//   beside the tree's text conversion (CoreUtil::CheckedSessionText); both only read the tree,
//   and the thread is joined before SaveSession goes on. It calls no handler.
// - the stroke's painter may run workers of its own (package previews, the effect blender's
//   alloy); they call the engine's synchronous ApplyEffect and its frame callbacks there, and
//   the painter joins them when it is destroyed, and the effect blender's before a stroke's
//   commit takes the history gate (EndPreviews): a handler of its frames may wait for the gate.
//   Where the waiting thread holds the gate itself, it lends it to them (rule 2).
// Every other event (the ThrowEvents of failed host commands, the drawer events of host
// commands, statistics events) reaches its handlers on the thread of the command. A report
// made on a host's thread names the file as the save settings do then; one made on an engine
// thread names it as they did when a host's thread started the application or the stroke it
// belongs to (reportFileName), and a report of the save or swap worker carries no picture
// parameters. The host's progress controller may call Stop on any thread; the engine is
// registered with that one controller only, and leaves it when it is replaced and in teardown.
//
// What the host hears of an application is what the history holds. The application's first
// commit of any kind (ClaimCommit) resolves its outcome as finished, so a stop that comes
// later is too late; a stop that comes first is the outcome, and nothing of the application is
// committed. Storing a stop raises the stop flag at once; the control thread clears it when it
// closes the application, so later previews and synchronous applications are not stopped.
//
// Teardown runs where the last reference went, never on an engine thread (rule 5), in this
// order: no application starts any more, CheckForStop answers true and so does the painter
// worker's jobs' controller; the transactions the host left open are committed and their holds
// given back; the detached applications are stopped and joined (one that waited for the gate
// ends without running); the stroke's painter is destroyed, outside painterMutex, joining its
// workers, and whatever they started is stopped in turn; the painter worker runs what is
// queued, each job's effects stopped at their next poll, and is joined; then the members go in
// reverse order of declaration.
//
// The one rule for the history: the undo store (undo) and the two caches (previewCache,
// maskContoursCache) are reached from the host's threads and from the engine's threads at once.
// 1. Each public call of the store and of the caches is safe on its own: the store holds one
//    lock for the call (UndoManager::Lock), each cache its own mutex. No such lock is held while
//    a handler runs: the store delivers its drawer events after it has released its lock, on
//    the thread that made the change; the caches never call the store under their mutex.
// 2. Changes of the history are serialised by one writer gate (historyGate, re-entrant by
//    thread). An application holds it from its transaction start to its commit; host commands
//    that change the history (undo, redo, reset, add, set, mask changes, paint commits, the
//    custom frame, shape changes, the locale change, cut, paste, shape and foreground
//    application, the debug console's mask reset, and the saves of images and projects, which
//    mark the step saved) hold it for the command, so they wait for a running application and
//    then act on its committed step; so does the save worker to mark the step of a queued image
//    saved; a transaction the host opens (GetTransactionManager) holds it until the host closes
//    it, so a host must not wait for a queued save's event inside its own transaction. On the
//    thread that holds the gate, such commands pass at once: a handler of the application's
//    events may undo on it; so they do on the threads of a synchronous application that the
//    holder lends its hold to, one thread at a time. Likewise a thread that holds the gate and
//    waits for the stroke's painter (its previews ended at a stroke's end or at the next
//    stroke's start, its destruction, a package's preview run inside PaintEffect, or
//    painterMutex held by an effect paint on the apply threads) lends its hold for the wait to
//    the threads that deliver the painter's preview frames, to the threads of the synchronous
//    applications those ask for, and to itself (previewDeliveries): a preview handler's undo,
//    redo or application is then a change of the holder's (of the host's transaction), made
//    before the stroke's commit as it is outside a transaction, instead of a wait for a gate
//    the holder gives back only when the wait ends.
// 3. Reads do not take the gate: each read is consistent on its own, a sequence of reads is
//    not. What a render or a query combines of one step (its picture, mask and mask record:
//    GetVideo, GetVideoMasked, GetVideoEffectPreview with its mask, HasNonPaintedArea, the
//    start of a stroke's painter) comes from one call of the store, GetStepSnapshot, which reads
//    them under its lock, or from the preview cache's GetPreviewWithMask, kept as one such read
//    made it; a commit, an undo or a redo on another thread gives one step or the other, never
//    parts of both. So a render enters the fatal state only when the current step cannot be
//    read; a failure to draw over a picture that was read is a "SCENE_RENDERING" event and
//    answers the picture. The store's GetSettings and
//    GetMaskInfo answer the store's own records, valid until the next change: the engine's code
//    copies them (CopySettings, CopyMaskInfo) wherever another thread may be writing, that is
//    everywhere but under the gate. The undo manager's GetCurrentTool answers its own record,
//    whose getters take the store's lock. The host-facing getters that answer references:
//    - GetSettings and GetMaskInfo: the store's records. A host keeps such a reference only
//      while nothing else changes the history: no detached application runs (before its start
//      or after its closing event) and no painter worker commits, or inside its own
//      transaction; it copies what it keeps longer.
//    - The shape handles of queries (GetShapeItems, GetShapeItemInfo, ...) and of shape-item
//      events share the stored states. The history never writes a stored state: a change
//      (the saved mark, a locale change) stores a changed clone in its place under the store's
//      lock, so a handle, kept on any thread, keeps the state it was given. A host that writes
//      through one changes the history itself; SaveSession refuses what a resume would.
//    - GetCurrentTool: the undo manager's record, changed by SetCurrentTool only: valid until
//      the host's next SetCurrentTool, on whichever thread.
//    - GetPaintSettings, GetBrush, the IO engine's GetSaveSettings and the debug console's
//      GetDebugInfo: a copy of the engine's value made at the call, in a slot of the calling
//      thread's own (CoreUtil::GuardedValue::Answer). It stays valid for the engine's life and
//      changes only at that thread's next call of the same getter, whatever another thread
//      (or an effect paint on the apply threads, which may call PaintInit) sets meanwhile.
//    - The IO engine's SaveSettings and GetMetadataSettings, and the serializer of
//      GetSerializeEngine: the engine's live records, handed out to be edited in place, valid
//      for the engine's life. An edit is the host's to keep apart from a call on another
//      thread that reads or replaces the record: Save, SaveSession, SetCustomFrame and
//      ResetCustomFrame, the start of an application or a stroke, a failed command's report.
//      The engine writes the metadata and the serializer's record only while it is made.
//    - GetOriginalFileName, GetSessionID and GetFormatCodec: set while the engine is made and
//      never replaced: valid for its life, on any thread (the codec object is the host's to
//      change, as a shape handle is).
// 4. No deadlock. Locks are taken in this order, outermost first, and none is waited for while
//    a later one is held: painterMutex (stroke commands on a host's thread, an effect paint on
//    the apply threads), historyGate, the package painters' busy gate and run lock (their
//    commits under the gate, their preview runs), videoMutex (a render; it only tries
//    painterMutex, never waits for it), the painters' data mutexes, and innermost the store's
//    lock and the caches' mutexes. The gate is never waited for under any of the later ones.
//    The host's own transaction holds the gate across its stroke commands, so its thread takes
//    painterMutex under the gate; it never waits for it there without lending (rule 2). A
//    stroke command from a preview handler waits for painterMutex, which the thread waiting
//    for the preview holds: a host must not make one.
//    Taken after the gate and under none of the others: progressChangeMutex, held for the
//    controllers' registration (a controller's RegisterEventHandler and
//    UnregisterEventHandler must not call the engine), and sessionMutex, held for the writing
//    of a session, under which only the store's lock and the leaf mutexes are taken and the
//    session's check threads are joined; a session save's report goes out after it.
//    Core and statistics events are delivered under their list's delivery lock, held while
//    the handlers run; an engine thread raises none while it holds the gate, so a host handler
//    on a host's thread may wait for the gate. Drawer events, the store's and the engine's
//    own (SendDrawerEvent: closing, temporary and foreground frames, a failed stroke's frame,
//    the reset of a loaded session), go to a snapshot of the handlers without the list's
//    delivery lock: a drawer handler may be called on several threads at once, and from any of
//    them may call the engine, a synchronous ApplyEffect included. The leaf mutexes, under which
//    nothing is waited for: stopPromiseMutex, applyThreadsMutex, progressMutex, fatalMutex,
//    reportMutex, cachedStatisticsMutex, the guarded values' mutexes (brush, painterSettings,
//    saveSettings, debugValue, historyActions), the custom frame setter's mutex, the handler
//    lists' registration mutexes, frameOut's mutex, the blenders factory's cache mutex, the save
//    worker's encoder mutex, and previewDeliveries' mutex, under which only the gate's own is
//    taken. A handler on an engine thread must not wait for a host's thread, which may be
//    waiting for the gate.
// 5. The last reference. A host command that calls the host's code holds a reference of the
//    engine's own for its length (CommandHold): a handler on a host's thread may drop the
//    host's last reference, and the engine then ends when that command returns, on that
//    thread. A handler on an engine thread must not drop it (nothing of the engine holds a
//    reference there); if one does, it is logged at ERROR and the teardown is handed to the
//    reaper, a thread of the process that runs such teardowns one after another. The thread
//    that released goes on with its delivery meanwhile, and the teardown stops and joins it as
//    on any release while that thread works. The engine's threads are marked
//    (Core::IsOwnedThread), so a release there is told apart. The reaper's thread ends
//    when no teardown is left and is joined by the next hand-over or, at the process's exit, by
//    the reaper's own destructor: no thread of an engine outlives it, and the reaper outlives
//    an engine only by that engine's teardown.
// Shared between threads besides: the handler lists (each with its own mutexes), the fatal
// state (fatalException written once under fatalMutex before fatalError is published),
// frameOut (its own mutex), the render counter and the application count (atomic), the stop,
// processing and closing flags (atomic), the progress position and maximum (atomic, written by
// whichever thread runs an effect), the result slot (stopPromiseMutex), the inner progress
// controller (progressMutex), the control threads of detached applications
// (applyThreadsMutex), the cached statistics (cachedStatisticsMutex), reportFileName
// (reportMutex), the processing effects (colorspaceConverter, blendSourceConverter and
// imageBlender run on the worker under the gate only), the painter of the stroke with what it
// reads (painterMutex: an effect paint may run it on the apply threads; rendering skips a
// painter that is busy there rather than wait for it), the host's state in guarded values and
// the custom frame setter (their own mutexes), the session's kept file (sessionMutex) and the
// loaded flag (atomic). Everything else is written only while the engine is made (the
// session's names and paths, the opened file's codec, the resize flag) or is a record handed
// to the host to edit in place (rule 3).
#pragma once

#include "Applications/Daxen/CoreSettings/MetadataSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/CoreUtil/CoreEvents.h"
#include "Applications/Daxen/CoreUtil/CustomFrameSetter.h"
#include "Applications/Daxen/CoreUtil/DaxenFrameOut.h"
#include "Applications/Daxen/CoreUtil/GatedTransactions.h"
#include "Applications/Daxen/CoreUtil/GuardedValue.h"
#include "Applications/Daxen/CoreUtil/HistoryGate.h"
#include "Applications/Daxen/CoreUtil/MaskContoursCache.h"
#include "Applications/Daxen/CoreUtil/PainterJobQueue.h"
#include "Applications/Daxen/CoreUtil/PreviewCache.h"
#include "Applications/Daxen/CoreUtil/PreviewDeliveries.h"
#include "Applications/Daxen/CoreUtil/SaveThreadManager.h"
#include "Applications/Daxen/CoreUtil/SessionFile.h"
#include "Applications/Daxen/Foundation/Blender/IBlender.h"
#include "Applications/Daxen/Helpers/ApplyEffectHelperFactory.h"
#include "Applications/Daxen/Interfaces/DrawableItemHandler.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/IDaxenBackground.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Applications/Daxen/Interfaces/IDaxenIO.h"
#include "Applications/Daxen/Interfaces/IDaxenPainter.h"
#include "Applications/Daxen/Interfaces/IDaxenTracker.h"
#include "Applications/Daxen/Interfaces/IDebug.h"
#include "Applications/Daxen/Interfaces/IDrawerEventHandler.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Core/EventHandlerList.h"
#include "Platform/Core/PerformanceTimer.h"
#include "Platform/Core/PhysicalMemory.h"
#include "Platform/Core/Property.h"
#include "Platform/Proc/Effect.h"
#include "Platform/Quessa/ImageLoader.h"
#include "Platform/Quessa/Serializer.h"

#include <boost/exception_ptr.hpp>
#include <boost/function.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Kelvor {
namespace Daxen {

class ICacheInfo;

namespace CoreUtil {
struct SessionContent;
}

using CoreHandlerList = Core::EventHandlerList<ICoreEventHandler, Core::SyncExecutePolicy>;
using StatisticsHandlerList =
    Core::EventHandlerList<IStatisticsEventHandler, Core::SyncExecutePolicy>;

class DaxenImpl : private IDebug,
                  private IDaxenIO,
                  private IDaxenTracker,
                  private DrawableItemHandler,
                  public virtual IDaxen,
                  private virtual CoreHandlerList,
                  private virtual StatisticsHandlerList,
                  private virtual Core::IProgressObserver,
                  private virtual Core::IProgressController,
                  private virtual IDaxenBackground {
public:
    // Builds the members in declaration order and loads the session; any failure leaves the
    // constructor with every member built so far torn down again.
    explicit DaxenImpl(const IDaxen::Initializer& initializer);
    DaxenImpl(const DaxenImpl&) = delete;
    DaxenImpl& operator=(const DaxenImpl&) = delete;

    // The engine's figures: a "GetStatistic" record of the first time total and count (completed
    // applications and save writes) holding a second one of the render time and count.
    Core::Property GetStatistic() const;

    // The empty editing state; nothing of the engine reads it.
    static const SettingsCore s_emptySettings;

    // --- Reference counting and the end of the engine (Daxen.cpp) ---
    void AddRef() const override;
    long GetRefCount() const override;
    // The last release ends the engine on the calling thread, unless that is one the teardown
    // joins (Core::IsOwnedThread: a handler there dropped the host's last reference, which a
    // host must not do): then it is logged at ERROR and the teardown goes to the reaper.
    long Release() const override;

    // Holds the engine for one host command that calls the host's code (its handlers, its
    // progress controller, drawable, shape renderer, effects or frame name generator): a
    // release from inside that code ends the engine once the command has returned, not under
    // it. Declared first in the command, so that it goes last. On the engine's own threads it
    // holds nothing: the teardown joins them before anything they reach goes, and a hold there
    // would keep the host's release from stopping them. Nor once the last reference is gone.
    class CommandHold {
    public:
        explicit CommandHold(const DaxenImpl& engine)
            : m_engine(engine.TryHold() ? &engine : nullptr)
        {
        }
        ~CommandHold()
        {
            if (m_engine)
                m_engine->Release();
        }
        CommandHold(const CommandHold&) = delete;
        CommandHold& operator=(const CommandHold&) = delete;

    private:
        const DaxenImpl* m_engine;
    };

    // --- Handler registration (DaxenEvents.cpp) ---
    void RegisterCoreEventHandler(ICoreEventHandler* handler) override;
    void UnregisterCoreEventHandler(ICoreEventHandler* handler) override;
    void RegisterDrawerEventHandler(IDrawerEventHandler* handler) override;
    void UnregisterDrawerEventHandler(IDrawerEventHandler* handler) override;
    IDaxenEventHandlerRegistrator& GetEventHandlerRegistrator() override;

    // --- Host interfaces and forwarding (DaxenDrawer.cpp) ---
    void SetOutputColorSpace(const Proc::Settings& colorSpace) override;
    void SetProgressController(const SP<Core::IProgressController>& controller) override;
    SP<Quessa::ISerializer> GetSerializeEngine() const override;
    IDaxenIO& GetIOEngine() override;
    const IDaxenIO& GetIOEngine() const override;
    IDaxenTracker& GetTrackerEngine() override;
    IDaxenBackground& GetBackgroundEngine() override;
    IDebug& GetDebug() override;
    bool HasChange() const override;
    void SetCustomFrame(const SP<CustomFrameSettings>& settings,
                        std::vector<ShapeInfo>&& shapes) override;
    void ResetCustomFrame(const ResetSettings& settings) override;
    const SettingsCore& GetSettings(unsigned index) const override;
    unsigned GetSettingsNoResetIndex(unsigned index) const override;
    unsigned GetCustomFrameIndex(const std::string& settingsName) override;
    SP<const IEffectSettings> GetSettingsEffect(const std::string& classId) const override;
    unsigned GetCurrentIndex() const override;
    SP<Proc::IDataVideo> GetMask(unsigned index) const override;
    SP<Proc::IDataVideo> CreateEmptyMask() const override;
    const MaskInfo& GetMaskInfo(unsigned index) const override;
    SP<IMaskContours> GetMaskContours(const std::vector<unsigned char>& values) const override;
    SP<IMaskContours> GetContours(const std::vector<Proc::Geometry::Point<int>>& points) override;
    SP<IMaskContours> GetContours(const Proc::CropInfo& rect) override;
    // The host's controller asks to stop the waiting application (observer of the controller
    // given to SetProgressController).
    void Stop(bool stop) override;

    // --- History, fatal state and tool state (DaxenHistory.cpp) ---
    bool IsUndoEnabled() const override;
    bool IsRedoEnabled() const override;
    void Undo() override;
    void Redo() override;
    void Reset(const ResetSettings& settings) override;
    IUndoTransactionManager& GetTransactionManager() override;
    unsigned GetCoreSize() const override;
    void Add(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
             const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo) override;
    void Set(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
             const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo) override;
    unsigned GetPackageIndex(const std::string& packageName) const override;
    unsigned GetCurrentMaskIndex() const override;
    void LocaleChanged(const std::string& locale) override;
    const IToolsId& GetCurrentTool() const override;
    Value GetCurrentToolID() const override;
    void SetCurrentTool(const IToolsId& other) override;
    void SetCurrentTool(Value value) override;
    bool GetPreserveToolIdOnUndo() const override;
    void SetPreserveToolIdOnUndo(bool preserve) override;

    // --- Shape commands (DaxenShapes.cpp) ---
    void SetDrawableFrameInfo(const Conf::FrameInfo& frameInfo) override;
    Conf::FrameInfo GetDrawableFrameInfo() const override;
    void SetShape(const ShapeInfo& shape, const SP<Proc::IDataVideo>& frame) override;
    void SetShapes(const std::vector<ShapeInfo>& shapes) override;
    void OverwriteShape(const ShapeInfo& shape, const SP<Proc::IDataVideo>& frame) override;
    void RemoveShapeAll(ShapeType types) override;
    unsigned GetShapeItemCount(ShapeType types) const override;
    unsigned GetShapeActiveItemCount(ShapeType types) const override;
    std::vector<ShapeInfo> GetShapeItems(ShapeType types) const override;
    std::vector<ShapeInfo> GetShapeActiveItems(ShapeType types) const override;
    int GetShapeItemCurrentDepth(unsigned int id) const override;
    ShapeInfo GetShapeItemInfo(unsigned int id, unsigned int index) const override;
    SP<Proc::IDataVideo> GetShapeItemVideo(unsigned int id, unsigned int index) const override;
    unsigned GetShapeItemVideoIndex(unsigned int id, unsigned int index) const override;
    void RemoveShapeItemVideo(const ShapeInfo& shape) override;

    // --- Rendering (DaxenGetVideo.cpp) ---
    SP<Proc::IDataVideo> GetVideoOriginal() override;
    SP<Proc::IDataVideo> GetVideo() override;
    SP<Proc::IDataVideo> GetVideoPure() override;
    SP<Proc::IDataVideo> GetVideoPackage(const std::string& packageName) override;
    SP<Proc::IDataVideo> GetVideoFull(const Proc::CropInfo& area) override;
    SP<Proc::IDataVideo> GetVideoMasked(const MaskedVideoSettings& settings) override;
    SP<Proc::IDataVideo> GetVideoRenderable() override;
    SP<Proc::IDataVideo> GetVideoPreview(const SP<const Proc::IDataVideo>& frame,
                                         const Conf::FrameInfo& size) const override;
    SP<Proc::IDataVideo> GetVideoEffectPreview(const EffectsSettings& effects,
                                               const Conf::FrameInfo& size,
                                               const PreviewPolicy& policy,
                                               unsigned index) override;
    bool IsVideoRenderable() const override;
    Conf::FrameInfo GetVideoInfo(unsigned index) const override;
    void SetDrawable(IDrawable* host) override;

    // --- Effect application (DaxenApplyEffect.cpp, DaxenThreads.cpp) ---
    // On the caller's thread, nothing committed; failures are reported and rethrown.
    ShapeFrameList ApplyEffect(IDataVideoList& frames, SettingsCore& settings,
                               ApplyEffectMode mode) override;
    using IDaxenDrawer::ApplyEffect;
    // One application of the request on the current step, unless one runs (then dropped).
    void ApplyEffect(const SettingsCore& request,
                     const std::map<std::string, int>& priorities) override;
    void ApplyEffect(const EffectsSettings& request,
                     const std::map<std::string, int>& priorities) override;
    // Meant to be read after the application's closing event.
    CachedStatistics GetCachedStatistics() const override;

    // --- Cut, paste and shape application (DaxenCopyPaste.cpp) ---
    // Each holds the history gate for the command, so it waits for a running application and
    // then acts on its committed step.
    // A new step of the current frame cut along the settings' outline; raises its failures.
    void Cut(SP<const IEffectSettings> settings) override;
    // PasteImpl, then the paste's statistics; a failure is reported as "COPYPASTE".
    void Paste(const ShapeInfo& item, const SP<Proc::IDataVideo>& canvas) override;
    // Burns the active items the renderer draws into a new step; a failure is reported as
    // "APPLY_SHAPE".
    void ApplyShape(const IShapeRenderer& renderer) override;
    // The canvas as a new step with item stored hidden, as one undo step; answers the stored
    // item. Raises its failures; nothing is added for a null canvas or an empty item.
    ShapeInfo PasteImpl(const ShapeInfo& item, const SP<Proc::IDataVideo>& canvas);

    // --- Painting (DaxenPaint.cpp) ---
    void SetBrush(const SettingsBrush& settings) override;
    void SetBrush(const SP<Proc::IDataVideo>& stamp) override;
    const SP<IDaxenBrush>& GetBrush() const override;
    void PaintInit(const SP<const ISettingsPainter>& settings, SP<Proc::IDataVideo> mask) override;
    PaintPatch PaintStart(int x, int y) override;
    PaintPatch Paint(int x, int y) override;
    void Paint(const EffectsSettings& effects, bool flag) override;
    void Paint(const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo) override;
    void PaintReset(unsigned index) override;
    void PaintInvert() override;
    void PaintClear() override;
    bool PaintStop(int x, int y, bool save) override;
    void PaintStopWithoutSaving(bool keepDisplay) override;
    bool IsPaintStopSlow() const override;
    bool HasPaintedArea(const std::vector<unsigned char>& ids) const override;
    bool HasNonPaintedArea(const std::vector<unsigned char>& ids) const override;
    bool HasLassoSelectedArea(bool lasso) const override;
    unsigned GetTransparentAreaInfo(const SP<const Proc::IDataVideo>& frame) const override;
    void ResizePaintedArea(int size) override;
    SP<const SettingsBrush> GetBrushSettings() const override;
    const SP<const ISettingsPainter>& GetPaintSettings() const override;
    Proc::Color Pipette(unsigned x, unsigned y) const override;
    // Runs the painter's effect paint with the temporary-frame callback. Called by a command,
    // on whichever thread, its failure reaches the caller; on the apply threads it ends the
    // application as failed with its ThrowEvent.
    void PaintImpl(const EffectsSettings& effects, bool flag, bool onApplyThreads);
    // The painter's PaintEffect, its frames shown through show as preview deliveries, with the
    // gate lent to them while it runs (it may wait for the painter's worker). Under
    // painterMutex.
    void StrokePaintEffect(const EffectsSettings& effects, const IDaxenPainter::FrameCallback& show,
                           bool flag);
    // The painter's EndPreviews, with the gate lent to the preview deliveries. Under
    // painterMutex.
    void EndStrokePreviews();
    // painterMutex for a stroke command; a thread that holds the gate and finds the painter
    // busy (an effect paint on the apply threads waiting for its worker) lends its hold to the
    // preview deliveries while it waits.
    std::unique_lock<std::recursive_mutex> LockStroke() const;
    // The log line, the frame event and the ThrowEvent of a failed stroke command, under the
    // tool's statistics name, else its class id ("PAINT" without settings); only inside a catch
    // block. Handler failures are logged.
    void ReportPaintFailure(const std::string& text, const StatisticSettings* tool,
                            const ISettingsPainter* settings);
    // Why mask cannot be a selection of a picture of that size (its kind, its size), in words;
    // empty when it can.
    static std::string MaskMismatch(const Proc::IDataVideo& mask, const Conf::FrameInfo& picture);
    // The finished stroke's statistics event, at most once per engine and tool.
    void SendPaintStatistics();
    // Ends the stroke without saving it: the painter (joining its workers, with the gate lent
    // to the preview deliveries) and its cache go. Under painterMutex.
    void DropStroke();
    // The stroke's painter takes the current brush (strokeBrush) for the step it is about to
    // make; under painterMutex.
    void FollowBrush();
    // The current picture and mask as one step has them, read at once.
    std::pair<SP<Proc::IDataVideo>, SP<Proc::IDataVideo>> PictureAndMask() const;
    // The painters' frame callbacks: one temporary-frame or foreground event of the converted
    // frame to every drawer handler, on the calling thread.
    void PerformForEachEventHandlerHandleFrame(const SP<Proc::IDataVideo>& frame);
    void PerformForEachEventHandlerHandleForeground(const SP<Proc::IDataVideo>& frame);
    // Commits mask as the current selection with info's record, its bounds covering both the
    // old selection and the new one, so that undo brings back what the change removed; a mask
    // with nothing selected clears the selection. Under the writer gate.
    void AddMaskKeepingSelection(const SP<Proc::IDataVideo>& mask, MaskInfo info);

    // --- Background compositing (DaxenBackground.cpp) ---
    // Flattens the last visible foreground item into a new step and hides the item, under the
    // writer gate. No visible item, an item without a frame or an entirely transparent one is
    // a DaxenException that changes nothing.
    void ApplyForeground() override;
    SP<Proc::IDataVideo> GetBackground(const ioPath& path) const override;
    // The last visible foreground item drawn over the current picture; the picture itself when
    // there is no such item, it has no frame, or nothing of it lies on the picture.
    SP<Proc::IDataVideo> BlendBackground() const;
    // The last active foreground item that is visible; empty when there is none.
    ShapeInfo VisibleForeground() const;

private:
    ~DaxenImpl() override;

    // One more reference unless the last one has gone or this is one of the engine's threads.
    bool TryHold() const;
    // After the last release: the teardown, here or on the reaper, once.
    void End() const;

    // The host's transactions (hostTransactions), each call held as a host command: a commit
    // or a rollback delivers the step's events.
    class HeldTransactions final : public IUndoTransactionManager {
    public:
        explicit HeldTransactions(DaxenImpl& engine) : m_engine(engine) {}
        void TransactionStart() override;
        void TransactionCommit() override;
        void TransactionRollback() override;
        void RegisterHandler(IDrawerEventHandler* handler) override;
        void UnregisterHandler(IDrawerEventHandler* handler) override;
        bool IsTransactionStarted() const override;

    private:
        DaxenImpl& m_engine;
    };

    // --- IO engine, session file and start-up loading (DaxenIO.cpp) ---
    bool IsSaved() const override;
    void SetSaved(bool saved) override;
    const ioPath& GetOriginalFileName() const override;
    const MetadataSettings& GetMetadataSettings() const override;
    MetadataSettings& GetMetadataSettings() override;
    const SettingsSave& GetSaveSettings() const override;
    SettingsSave& SaveSettings() override;
    void SaveSession() override;
    ioPath GetTemporaryDirPath() const override;
    const std::string& GetSessionID() const override;
    const SP<Conf::IFormatCodecVideo>& GetFormatCodec() const override;
    void SetSessionLoaded() override;
    bool WasResizedOnLoading() const override;
    int GetWin32SizeLimit() const override;
    // The writing of the session into file, under sessionMutex: the failure to report as
    // "SAVE", if any; fatal is set when the state cannot be saved at all (the fatal state is
    // entered, and "FATAL_ERROR" is the report).
    boost::exception_ptr SaveSessionHeld(const ioPath& file, bool& fatal);
    // The session tree's text; raises what making it raised. Checked: also what the resume
    // would refuse in it (CoreUtil::CheckedSessionText).
    std::string MakeSessionText(const SP<IDaxenUndo>& history, const MetadataSettings& metadata,
                                bool withToolSettings, bool checked = false) const;
    // Logs the exception in flight at ERROR; only inside a catch block.
    static void LogSessionFailure();
    // The session tree's text; empty when it could not be made (logged at ERROR).
    std::string SaveSessionImpl(const SP<IDaxenUndo>& history, const MetadataSettings& metadata,
                                bool withToolSettings) const;
    // Resumes the last session or a project archive, else starts a new session.
    void LoadSession(const IDaxen::Initializer& initializer);
    // A new session from the image file.
    void LoadSessionImpl(const IDaxen::Initializer& initializer);
    // Prepares a decoded frame in place; the settings of the first step.
    SettingsCore LoadPrepare(SP<Proc::IDataVideo>& frame, const IDaxen::Initializer& initializer);
    // Opens a project archive as the last session (its refusal raises, with the archive's
    // reason), or tries the session file; true when it was resumed. A session file that cannot be
    // resumed is set aside with the record of its frames, and logged at ERROR; one that cannot
    // be set aside is kept in keptSessionFile.
    bool ResumeSession(const IDaxen::Initializer& initializer, const ioPath& sessionFile,
                       const FrameFilesRecord& record);
    // Sets keptSessionFile aside now if it can be, and takes up the session's record of its
    // frames then; false while it stays where it is.
    bool SetKeptSessionAside();
    // Takes a whole read session; never fails.
    void TakeSession(CoreUtil::SessionContent&& content) noexcept;

    // --- Rendering (DaxenGetVideo.cpp) ---
    // The current picture, drawn from one read of the current step (or from shown, the step a
    // caller read with what it combines with the picture; a stroke's picture stands for it only
    // at its size). A step that cannot be read enters the fatal state, is reported as
    // "FATAL_ERROR" and answers null, as does every call in the fatal state; a failure to draw
    // what is over the picture (the selection, the stroke) is reported as "SCENE_RENDERING" and
    // answers the step's picture.
    SP<Proc::IDataVideo> GetVideoImpl(bool withMask, const StepSnapshot* shown = nullptr);
    // What GetVideoImpl draws over the step's picture, under videoMutex; raises what fails.
    SP<Proc::IDataVideo> DrawStep(const StepSnapshot& step, bool withMask, bool stepGiven);
    // The current step in one read (its picture alone unless withMask); false in the fatal
    // state and when the step cannot be read, which enters it.
    bool ReadCurrentStep(StepSnapshot& step, bool withMask);
    // The host's full render; a failure is reported as "SCENE_RENDERING" and answers null.
    SP<Proc::IDataVideo> GetVideoFullImpl(const Proc::CropInfo& area,
                                          const StepSnapshot* shown = nullptr);
    // The drawable's render (null from it raises code 9), else the pure picture (of shown).
    SP<Proc::IDataVideo> GetVideoFullTry(const Proc::CropInfo& area, const StepSnapshot* shown);

    // --- Saving images and projects, mask files (DaxenSave.cpp) ---
    int Save(const SettingsSave& settings) override;
    int Save(ioPath& path) override;
    ICoreEventHandler::SavedEvent Save(const SP<const Proc::IDataVideo>& frame,
                                       const SettingsSave& settings) const override;
    bool IsFormatReadOnly() const override;
    void SaveMask(const ioPath& path, SP<Proc::IDataVideo> mask) override;
    void LoadMask(const ioPath& path) override;
    SP<Proc::IDataVideo> ReadMask(const ioPath& path) override;
    // The work of a synchronous Save, under the gate: raises its failures; false when there is
    // no picture to save.
    bool SaveImpl(const SettingsSave& settings);
    // The work of a queued Save, under the gate: renders the picture (or flattens the history)
    // here and leaves the encoding, the file and the saved mark to the save worker; raises the
    // failures met here, false when there is no picture to save.
    bool QueueSave(const SettingsSave& settings);
    // Save(frame, settings) with then run over the event where the job runs, after the header
    // has its resolution.
    ICoreEventHandler::SavedEvent Save(const SP<const Proc::IDataVideo>& frame,
                                       const SettingsSave& settings,
                                       CoreUtil::SaveThreadManager::Completion then) const;
    // The session's save settings take the request's, a project's keeping the image's target.
    void FollowSaveSettings(const SettingsSave& settings);
    // On the save worker once a queued image is written: names the file in the history and,
    // when the history has not changed since the save was asked for (changes), marks the step
    // saved; under the gate, and nothing once the teardown has begun.
    void MarkQueuedSaveWritten(const std::string& fileName, std::uint64_t changes);
    // The encoder description of an image save, with the current step's resolution.
    SP<Conf::IFormatCodecVideo> GetEncodingSettings(const SettingsSave& settings) const;
    void GetEncodingSettingsSetEncode(const SP<Conf::IFormatCodecVideo>& codec,
                                      const SettingsSave& settings) const;
    // A new history for a project: the source frame, the custom frame of a collage and the
    // shape items in z order.
    SP<IDaxenUndo> FlattenedHistory() const;

    // --- Core events, statistics handlers and the tracker (DaxenEvents.cpp, DaxenTracker.cpp) ---
    CoreHandlerList& CoreHandlers() { return *this; }
    const CoreHandlerList& CoreHandlers() const { return *this; }
    StatisticsHandlerList& StatisticsHandlers() { return *this; }
    // One ThrowEvent of the exception in flight with GetProgramErrorParams; only inside a catch
    // block. A handler's exception reaches the caller.
    void ThrowEventForCurrent(const std::string& action) const;
    void ThrowEventForCurrent(const std::string& action, const Params& params) const;
    // Delivers one of the engine's own drawer events (an application's closing event, the
    // painters' frames, a failed stroke's frame, the reset of a loaded session) as the undo
    // store delivers its own: to a snapshot of the drawer handlers, without the list's delivery
    // lock, so that a handler may wait for another engine thread that delivers too.
    void SendDrawerEvent(const std::function<void(IDrawerEventHandler&)>& call) const;
    // On a host's thread: the file name that the reports of the engine's threads carry from now
    // on.
    void TakeReportFileName();
    // The callbacks the undo store and the save worker report through.
    ErrorCallback UndoErrorCallback();
    ErrorCallback SaveErrorCallback();
    void FillSaveStatParams(Params& params) const override;
    Params GetProgramErrorParams() const override;
    void TrackOnce(const std::string& name, const Params& params) override;
    std::string GetShapeStatParams(const ShapeInfo& shape, Params& params) const override;

    // Names the engine command whose drawer events the undo store delivers on this thread
    // while it lives, for the reports of handlers that fail in them (the store names undo and
    // redo itself).
    class ScopedHistoryAction {
    public:
        ScopedHistoryAction(DaxenImpl& engine, const std::string& action) : m_engine(engine)
        {
            m_engine.historyActions.Update([this, &action](HistoryActions& actions) {
                m_previous = std::exchange(actions[std::this_thread::get_id()], action);
            });
        }
        ~ScopedHistoryAction()
        {
            m_engine.historyActions.Update([this](HistoryActions& actions) {
                if (m_previous.empty())
                    actions.erase(std::this_thread::get_id());
                else
                    actions[std::this_thread::get_id()].swap(m_previous);
            });
        }
        ScopedHistoryAction(const ScopedHistoryAction&) = delete;
        ScopedHistoryAction& operator=(const ScopedHistoryAction&) = delete;

    private:
        DaxenImpl& m_engine;
        std::string m_previous;
    };
    // The command a ScopedHistoryAction names on this thread; empty when none.
    std::string HistoryAction() const;

    // --- Fatal state (DaxenHistory.cpp) ---
    // Sends "FATAL_ERROR" with the stored exception and answers true once the state is set.
    bool CheckFatalError();
    // Enters the fatal state with exception (which may be empty); the first call wins.
    void SetFatalError(const boost::exception_ptr& exception);
    // Reports the current step's geometry change after a reset to the active shapes.
    void CropShapesAfterReset(const Conf::FrameInfo& before);

    // --- Debug console (DaxenDebug.cpp) ---
    void ButtonClick(const std::string& name) override;
    void ButtonPress(const std::string& name) override;
    void ButtonRelease(const std::string& name) override;
    void SliderValueChange(int value, const std::string& name) override;
    void SliderPress(const std::string& name) override;
    void SliderRelease(const std::string& name) override;
    const std::int32_t& GetDebugInfo() const override;
    std::int32_t GetDebugInfoValue() const;
    // Runs action(name); any failure becomes one ThrowEvent with an empty action name and no
    // parameters.
    void DebugImpl(const std::function<void(const std::string&)>& action, const std::string& name);

    // --- Apply pipeline (DaxenThreads.cpp) ---
    using NotifyEvent = Core::IProgressController::NotifyEvent;
    // The result slot of one application: the first outcome stored wins.
    struct ApplySlot {
        std::promise<NotifyEvent> promise;
        bool resolved = false; // guarded by stopPromiseMutex
    };
    // The control thread of a detached application; done is set as its last act.
    struct ApplyThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    // Runs body as the worker of a new application unless one is running (then it is dropped
    // and the result is false). A synchronous request is joined; asked for on a thread that
    // holds the history gate, its application runs on a loan of that hold.
    bool MoveApplyToThread(const boost::function<void()>& body, const EffectsSettings& request);
    // A painter's application at the end of a stroke; see IDaxenDrawer.
    bool ApplyStrokeEffect(const EffectsSettings& request,
                           const std::map<std::string, int>& priorities) override;

    // The control thread: starts the worker, waits for the outcome, stops, joins and closes.
    void ApplyCtrl(const boost::function<void()>& body);
    // Blocks until the slot's first outcome, then empties the result slot.
    NotifyEvent WaitForProcessImpl(std::future<NotifyEvent>& outcome);
    // Stores value in the waiting application's slot, if any and not resolved yet; true when
    // it was stored. A stored stop raises the stop flag at once, so that the worker never
    // commits after the host heard "stopped".
    bool SetStopPromise(NotifyEvent value);
    // The closing DrawerEventFrame and Notify(outcome); a throwing handler is logged.
    void CloseApplication(NotifyEvent outcome);
    // Asks a running application to stop and joins every control thread (teardown).
    void StopApplications();
    // The host's controller, or the stub; a copy, since the host may replace it meanwhile.
    SP<Core::IProgressController> InnerProgress() const;
    // A per-run controller over the engine's progress slots, for one effect run: effects hold
    // it, never the engine, so the host's last release always runs teardown on its own thread.
    SP<Core::IProgressController> RunProgress();

    // The engine as the effects' progress controller: only 3 and 4 reach the host by Notify;
    // the progress slots keep the position and forward. CheckForStop answers the stop of the
    // waiting application, and is raised for good once the teardown begins.
    void Notify(NotifyEvent event) override;
    void SetMaximum(long long n) override;
    void SetProgress(long long n) override;
    void IncProgress(long long n) override;
    bool CheckForStop() const override;

    // --- Applying one editing step (DaxenApplyEffect.cpp) ---
    // A ThrowEvent kept for later.
    struct HeldReport {
        boost::exception_ptr exception;
        std::string action;
        Params params;
    };
    // The scratch record of one application, handed to every effect handler.
    struct ProcessEffectSettings {
        SP<Proc::IDataVideo> mask;
        // True in the asynchronous application: the helpers may transform the shape items.
        bool processShape = true;
        ShapeFrameList shapes;
        // Whether the current mask was read for the mask-aware effects of this application.
        bool maskFetched = false;
        // Set by the application's first commit (ClaimCommit): from then on it finishes.
        bool committing = false;
        // Core events of the application, sent once it has given the history gate back.
        std::vector<HeldReport> heldReports;
    };
    using ProcessEffectHandler = bool (DaxenImpl::*)(const SP<IEffectSettings>&, SettingsCore&,
                                                     IDataVideoList&, ProcessEffectSettings&);
    // The effects the engine handles itself, by the class id of their processing settings.
    struct SpecialEffect {
        const std::string* classId;
        ProcessEffectHandler handler;
    };
    static const SpecialEffect g_processEffectSpecial[2];

    // The worker body: lets nothing out.
    void ProcessImpl(const SettingsCore& step, const std::map<std::string, int>& priorities);
    // True when completed (committed, reused or declined), false when stopped. The held reports
    // of the run are sent once the history gate is given back, also when it throws.
    bool ProcessTry(const SettingsCore& step, const std::map<std::string, int>& priorities);
    // The part of ProcessTry under the history gate.
    bool ProcessHeld(const SettingsCore& step, const std::map<std::string, int>& priorities,
                     ProcessEffectSettings& scratch);
    // The application's first commit of any kind: true once the outcome is "finished", so a
    // later stop no longer changes what the host hears; false when a stop (or the teardown)
    // came first, which then is the outcome and nothing may be committed.
    bool ClaimCommit(ProcessEffectSettings& scratch);
    // After a run of the effects that ended before its commit: true when it counts as
    // completed (an effect declined), false when a stop ended it.
    bool EndWithoutCommit(const ProcessEffectSettings& scratch);
    // Sends and forgets the held reports; a throwing handler is logged at ERROR.
    void SendHeldReports(ProcessEffectSettings& scratch);
    // The effects of the step's list, run in order on working (committed by ProcessTry).
    bool ProcessEffects(SettingsCore& step, const std::map<std::string, int>& priorities,
                        SP<Proc::IDataVideo>& working, ProcessEffectSettings& scratch);
    // Commits the result of a completed run of the effects.
    void CommitResult(SettingsCore& step, std::int32_t blendSource,
                      const SP<Proc::IDataVideo>& working, const ProcessEffectSettings& scratch,
                      bool undoSet, bool asMask, bool lastPushed, unsigned counter);
    // True when an earlier step with the same effects could be reused (a step was committed).
    bool BlendSource(const SettingsCore& step);
    bool ProcessEffect(const SP<IEffectSettings>& effect, SettingsCore& step,
                       IDataVideoList& frames, ProcessEffectSettings& scratch);
    bool ProcessEffectImpl(const SP<IEffectSettings>& effect, SettingsCore& step,
                           IDataVideoList& frames, ProcessEffectSettings& scratch);
    // The tile effect (DaxenTileEffect.cpp); a grid with no row or no column, or with
    // rows of unequal length, raises a DaxenException before anything runs.
    bool ProcessEffectTile(const SP<IEffectSettings>& effect, SettingsCore& step,
                           IDataVideoList& frames, ProcessEffectSettings& scratch);
    // Background removal (DaxenRemoveBackground.cpp): the new background becomes the step's
    // frame and the cut-out a foreground item in scratch.shapes; true unless it throws.
    bool ProcessEffectRemoveBackground(const SP<IEffectSettings>& effect, SettingsCore& step,
                                       IDataVideoList& frames, ProcessEffectSettings& scratch);
    // The background image of settings, limited in size as they ask; a file that cannot be
    // loaded is reported once as "OPEN" (held in scratch) and raised as the loader's exception.
    SP<Proc::IDataVideo> LoadBackgroundImage(const BackgroundSettings& settings,
                                             ProcessEffectSettings& scratch);
    // Runs the removal on (picture, selection, background) and answers the cut-out; a step
    // with no selection, and no selection where its package was applied, raises code 1.
    SP<Proc::IDataVideo> CutOut(const SP<IEffectSettings>& effect, SettingsCore& step,
                                IDataVideoList& frames, ProcessEffectSettings& scratch,
                                const SP<Proc::IDataVideo>& background, bool fileBackground);
    // The foreground item of the cut-out, queued in scratch with its frame; announce sends
    // the foreground event.
    void StoreForeground(const IEffectSettings& effect, const SP<Proc::IDataVideo>& foreground,
                         bool announce, ProcessEffectSettings& scratch);
    // Moves the foreground item inside a new background image and shrinks it to fit.
    void KeepForegroundOnBackground(const Proc::IDataVideo& background,
                                    const SP<Proc::IDataVideo>& foreground,
                                    ProcessEffectSettings& scratch);
    // The statistics of an application that ended with completed (true) or stopped (false).
    void SendApplyStatistics(const SettingsCore& step, bool completed);
    // One ThrowEvent of the worker's failure; a throwing handler is logged at ERROR.
    void ReportApplyFailure(const boost::exception_ptr& failure, const SettingsCore& step);

    // --- Members, in the order they are built (teardown runs in reverse) ---

    // Built first, so it goes last: once the history and everything else have let their
    // records go, the heap's free pages go back to the system.
    Core::FreedMemoryReturn freedMemory;
    // Holds the session id against every other engine (DaxenIO.cpp); taken when loading begins,
    // and built before the members that touch the session's files, so it goes after them.
    CoreUtil::SessionLock sessionLock;

    // The references of the host and of the commands in progress; ending is raised once, by the
    // release that ends the engine.
    mutable std::atomic<long> references{0};
    mutable std::atomic<bool> ending{false};

    // Statistics (Daxen.cpp): time totals, then counts of completed applications and save
    // writes, and of renders.
    std::array<std::int64_t, 2> statisticTimes{{0, 0}};
    std::array<std::atomic<std::uint64_t>, 2> statisticCounts{{{0}, {0}}};
    SP<Core::PerformanceTimer> timer;
    // Every frame handed to the host passes through it (DaxenGetVideo.cpp).
    CoreUtil::DaxenFrameOut frameOut;
    Quessa::ImageLoader imageLoader;

    // The history's writer gate (see the rule at the top), built before the store and the
    // threads that use it, so it outlives them.
    mutable CoreUtil::HistoryGate historyGate;
    // The threads showing the painter's previews, and the hold a waiter for the painter lends
    // them (DaxenPaint.cpp).
    mutable CoreUtil::PreviewDeliveries previewDeliveries{historyGate};
    // The history and what the session file records of the opened file (DaxenIO.cpp).
    SP<IDaxenUndo> undo;
    // What GetTransactionManager hands the host: its transactions hold the gate while open.
    CoreUtil::GatedTransactions hostTransactions{historyGate, undo};
    HeldTransactions heldTransactions{*this};
    SP<Conf::IFormatCodecVideo> formatCodec;
    std::string productId;
    std::string versionNumber;
    std::string sessionId;
    ioPath tempDir;
    ioPath originalFileName;
    std::function<std::string()> frameNameGenerator;

    // Blenders and the processing effects of applications (DaxenGetVideo.cpp,
    // DaxenApplyEffect.cpp).
    SP<Blender::IBlendersFactory> blendersFactory;
    SP<Blender::IBlender> defaultBlender;
    // What defaultBlender was made for (it may be null: no blender for that kind of mask);
    // guarded by videoMutex after construction, with defaultBlender.
    Blender::IBlender::Initializer defaultBlenderInitializer;
    SP<Proc::IOneInputEffectVideo> colorspaceConverter;
    SP<Proc::IOneInputEffectVideo> blendSourceConverter;
    SP<Proc::IOneInputEffectVideo> frameDownloader;
    SP<Proc::ITwoInputEffectVideo> imageBlender;
    SP<Core::IProgressController> progressController;

    // The current tool and stroke (DaxenPaint.cpp).
    // The brush of the next stroke and the record it was made from (SetBrush with a stamp keeps
    // the record of the last one): replaced together, so a reader sees one SetBrush whole.
    struct ToolBrush {
        SP<IDaxenBrush> stamp;
        SP<SettingsBrush> settings;
    };
    CoreUtil::GuardedValue<ToolBrush> brush;
    // The brush the stroke's painter reads at each step (the painters hold this member): the
    // current brush as each stroke command starts, so a SetBrush reaches the next step.
    SP<IDaxenBrush> strokeBrush;
    std::unique_ptr<IDaxenPainter> painter;
    // The settings the stroke in progress was started with: the host may choose the next tool
    // (PaintInit) before the stroke ends.
    SP<const ISettingsPainter> strokeSettings;
    // guards painter, strokeSettings, strokeBrush, paintCache, trackedPaintEvents and
    // paintMask, and orders the writes of painterSettings with a stroke's start: an effect paint
    // may run the painter on the apply threads, and the painter may choose the tool from there;
    // re-entrant, since the painter's events may reach a handler that renders.
    mutable std::recursive_mutex painterMutex;
    std::vector<std::string> trackedPaintEvents;
    std::shared_ptr<ICacheInfo> paintCache;
    SP<Proc::IDataVideo> paintMask;
    // The tool of the next stroke, read by the session's save on any thread.
    CoreUtil::GuardedValue<SP<const ISettingsPainter>> painterSettings;

    // The opened file's metadata and the session's save settings (DaxenIO.cpp, DaxenSave.cpp).
    MetadataSettings metadataSettings;
    CoreUtil::GuardedValue<SettingsSave> saveSettings;
    // The file name of the reports made on the engine's threads: saveSettings' as a host's
    // thread last started an application or a stroke, since the host edits SaveSettings() at
    // will.
    std::string reportFileName;
    mutable std::mutex reportMutex; // guards reportFileName

    // Caches and helpers; they hold the undo member itself, so they follow a new store.
    CoreUtil::PreviewCache previewCache;
    CoreUtil::MaskContoursCache maskContoursCache;
    Helpers::ApplyEffectHelperFactory helperFactory;

    // Rendering and the apply pipeline (DaxenGetVideo.cpp, DaxenApplyEffect.cpp).
    std::atomic<IDrawable*> drawable{nullptr};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> processing{false};
    // Raised when the teardown begins: no application starts, and running work is stopped.
    std::atomic<bool> closing{false};
    ApplySlot* stopPromise = nullptr;
    std::mutex stopPromiseMutex; // guards stopPromise and every resolution of its slot
    std::list<ApplyThread> applyThreads;
    std::mutex applyThreadsMutex;     // guards applyThreads
    mutable std::mutex progressMutex; // guards progressController
    // Held by SetProgressController from the replacement to the registration with the next
    // controller, so the engine is left registered with the last controller given only.
    std::mutex progressChangeMutex;
    // Held for a whole render: guards defaultBlender and defaultBlenderInitializer, and so one
    // render at a time; recursive, since a handler of a render's failure report may render.
    std::recursive_mutex videoMutex;

    // The fatal state (DaxenHistory.cpp): set once, never cleared.
    std::atomic<bool> fatalError{false};
    boost::exception_ptr fatalException;
    std::mutex fatalMutex; // guards the one write of fatalException and the flag
    // Written by every effect run's progress slots, on whichever thread runs it.
    std::atomic<std::int64_t> progressMaximum{0};
    std::atomic<std::int64_t> progressValue{0};
    CoreUtil::GuardedValue<std::int32_t> debugValue;

    // The host's own state, stored with the session under "UISettings".
    Core::Property uiSettings{std::string()};
    SP<Quessa::ISerializer> uiSettingsSerializer;

    // Counts the history's changes as its drawer events announce them (steps, undo and redo,
    // shapes; not previews or the saved mark), so a queued save can tell whether the step it
    // wrote is still the current one. Registered with the store after loading.
    class HistoryChanges : public IDrawerEventHandler {
    public:
        std::uint64_t Count() const { return m_count.load(); }

    private:
        void HandleUndo(const DrawerEventUndo&) override { ++m_count; }
        void HandleFrame(const DrawerEventFrame&) override { ++m_count; }
        void HandleChangeToSave(const DrawerEventChangeToSave&) override {}
        void HandleFrameTemporary(const DrawerEventFrameTemporary&) override {}
        void HandleForeground(const DrawerEventForeground&) override {}
        void HandleToolIdChange(const DrawerEventToolIdChange&) override {}
        void HandleChangeShapeItem(const DrawerEventShapeItem&) override { ++m_count; }

        std::atomic<std::uint64_t> m_count{0};
    };
    HistoryChanges historyChanges;

    std::unique_ptr<CoreUtil::SaveThreadManager> saveThreadManager;
    CachedStatistics cachedStatistics;
    mutable std::mutex cachedStatisticsMutex; // guards cachedStatistics
    std::atomic<bool> sessionLoaded{false};
    // Held by SaveSession for the writing of the session: one session at a time names the frame
    // files kept and takes the file's place. guards keptSessionFile.
    std::mutex sessionMutex;
    // A session file that could not be resumed nor set aside: no save may write over it, and
    // each save tries again to set it aside. Empty otherwise.
    ioPath keptSessionFile;
    bool resizedOnLoading = false;
    CoreUtil::CustomFrameSetter customFrameSetter;
    // The command running on each host thread that runs one, for handler failures the store
    // reports unnamed.
    using HistoryActions = std::map<std::thread::id, std::string>;
    CoreUtil::GuardedValue<HistoryActions> historyActions;

    // --- Painter worker (DaxenPaint.cpp hands it to the painters) ---
    // What painters leave to do after their stroke (the refine brush's matting and commit), on
    // one thread of its own that takes the writer gate for each change of the history and
    // reports failures as core error events. Declared last, so that it goes first; the
    // destructor drains and joins it before anything it reaches is torn down.
    CoreUtil::PainterJobQueue painterJobs{
        historyGate, CoreUtil::MakeThrowEventCallback(CoreHandlers(), nullptr)};
};

} // namespace Daxen
} // namespace Kelvor

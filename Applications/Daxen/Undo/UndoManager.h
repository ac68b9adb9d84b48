// UndoManager: turns the separate histories of one undo store into one sequence of undo steps,
// groups changes into transactions, and batches the drawer events of an undo, a redo or a
// transaction into one delivery.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ToolsId.h"
#include "Applications/Daxen/Foundation/ErrorCallback.h"
#include "Applications/Daxen/Interfaces/IDrawerEventHandler.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Undo/DrawerEventForwarder.h"
#include "Applications/Daxen/Undo/IMultiUndoItem.h"
#include "Applications/Daxen/Undo/IUndoManager.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Kelvor {
namespace Daxen {

class FrameStorage;

// The undo store registers the manager as the only handler of its own drawer-event list (reach
// it with dynamic_cast<IDrawerEventHandler*>) and the host's handlers with RegisterHandler.
//
// Threads: every public call is safe on its own. The manager's mutex is the lock of the whole
// undo store: the store and its histories take it through Lock for each of their public calls,
// and every public call of the manager takes it too, so the histories the manager steps are
// only ever touched under it. Drawer events raised under the lock are collected and delivered
// when the outermost Lock of the raising thread ends, on that thread, with no lock of the store
// held: a handler may call the store (also from a thread it waits for), and never runs under
// the store's lock. Deliveries of two threads may overlap; each handler sees one thread's
// events in the order that thread raised them.
//
// A drawer handler that throws never ends a delivery: the later handlers still get the event,
// and the failure goes to the error callback, named "UNDO" or "REDO" inside those, else by the
// failure action given at creation. So the deliveries that run on every exit of Undo and Redo,
// also during unwinding, never throw.
class UndoManager : public virtual IUndoManager,
                    protected virtual IUndoTransactionManager,
                    public virtual DrawerEventHandlerList,
                    public virtual IDrawerEventHandler,
                    protected ToolsId,
                    public virtual RefCountImpl {
public:
    // Stored keys of the manager's record; the tool id adds its own.
    static const std::string KEY_INDEX;     // "Index"
    static const std::string KEY_STORAGE;   // "Storage"
    static const std::string KEY_ITEM_LIST; // "ItemList"
    static const std::string KEY_ITEM;      // "Item"

    // Source lines named in the headers of the undo events the manager raises; handlers see
    // them, so they are fixed values rather than this file's lines.
    static constexpr std::int32_t LINE_UNDO = 60;
    static constexpr std::int32_t LINE_REDO = 72;
    static constexpr std::int32_t LINE_ADD_BATCHED = 172;
    static constexpr std::int32_t LINE_ADD = 179;
    // Steps were dropped by DropPositions.
    static constexpr std::int32_t LINE_DROP = 190;

    // Holds the store's lock for one call; holds nest on one thread. When the outermost ends,
    // the events raised meanwhile are delivered on this thread, after the lock is released.
    class Lock {
    public:
        explicit Lock(const UndoManager& manager) : Lock(&manager) {}
        // Without a manager (null) it holds nothing.
        explicit Lock(const UndoManager* manager);
        // Delivers without throwing: handler failures go to the error callback.
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        const UndoManager* m_manager;
    };

    // A manager without steps, bound to storage, which must outlive it.
    static SP<IUndoManager> Create(FrameStorage& storage, ErrorCallback onError = ErrorCallback(),
                                   const std::string& failureAction = std::string());

    UndoManager(FrameStorage& storage, ErrorCallback onError, const std::string& failureAction);
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    // ToolName, PreserveToolId (when cleared), "Index", then "Storage": one element per step
    // whose "ItemList" holds one "Item" (the multi name) per participant.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Rebuilds the stored steps from the registered participants (unknown names are skipped,
    // a step without a known name makes none). Without "Index" no step is kept. A stored index
    // that names no rebuilt step (0xFFFFFFFF only with none) is a DaxenException
    // (DAXEN_ERROR_FRAME_STORAGE); every failure leaves the manager as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;
    // Takes source's steps, current index and tool, with one undo event per step as Deserialize
    // raises; source keeps no step. Each participant is named by its multi name among this
    // manager's known ones, as stored steps are read. A participant unknown here is a
    // DaxenException (DAXEN_ERROR_FRAME_STORAGE) that changes nothing.
    void TakeSteps(UndoManager& source);

    bool IsUndoEnabled() const override;
    bool IsRedoEnabled() const override;
    // Without a step to undo (redo) they do nothing.
    void Undo() override;
    void Redo() override;
    void Reset(const ResetSettings& settings) override;
    IUndoTransactionManager& GetTransactionManager() override;
    unsigned GetCoreSize() const override;
    void Add(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
             const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo) override;
    void Set(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
             const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo) override;

    void SetAvailableItem(IMultiUndoItem* item) override;
    void AddItem(IMultiUndoItem* item) override;
    // Cuts only the participants that may hold positions after their current one (those
    // stepped back since they were last cut, and all of them after a stored record was read),
    // and asks only those that changed since the last call for their last active frame index:
    // the cost follows what changed, not the length of the histories.
    void Truncate() override;
    // For a participant that named another frame outside a change of its own (a state
    // overwritten in place, a step replaced, a background loaded): its last active frame index
    // is asked again at the next Truncate, so the storage never cuts a frame it uses.
    void Touch(const IMultiUndoItem* item);
    // For a participant whose own history lost positions in place (a step replaced with its
    // mask changes): drops its newest `done` positions up to the current step, those of the
    // open transaction first, and its oldest `undone` positions after the current step. Steps
    // left without participants go, and the current index moves back by those at or before
    // it. Then, when a position went, it raises an undo event.
    void DropPositions(IMultiUndoItem* item, std::uint32_t done, std::uint32_t undone);

    void TransactionStart() override;
    void TransactionCommit() override;
    void TransactionRollback() override;
    void RegisterHandler(IDrawerEventHandler* handler) override;
    void UnregisterHandler(IDrawerEventHandler* handler) override;
    bool IsTransactionStarted() const override;

    // The tool state under the lock. GetCurrentTool answers the manager's own record: read it
    // on a thread that may change it, or while holding the engine's history gate.
    Value GetCurrentToolID() const override;
    void SetCurrentTool(const IToolsId& other) override;
    void SetCurrentTool(Value value) override;
    bool GetPreserveToolIdOnUndo() const override;
    void SetPreserveToolIdOnUndo(bool preserve) override;

    // Held back while batching, else delivered when the outermost Lock ends. The undo event kept is
    // the last, the change-to-save event the last, the tool-id event the first that is not NONE,
    // the frame events the first of each reason, and every shape-item event.
    void HandleUndo(const DrawerEventUndo& event) override;
    void HandleFrame(const DrawerEventFrame& event) override;
    void HandleChangeToSave(const DrawerEventChangeToSave& event) override;
    // Never batched: delivered, in turn with the others, when the outermost Lock ends.
    void HandleFrameTemporary(const DrawerEventFrameTemporary& event) override;
    void HandleForeground(const DrawerEventForeground& event) override;
    void HandleToolIdChange(const DrawerEventToolIdChange& event) override;
    void HandleChangeShapeItem(const DrawerEventShapeItem& event) override;
    // One shape-item event for each of shapes, with reason and header, as HandleChangeShapeItem
    // for each in turn would: the undo store announces every visible item with each change.
    // The list is kept as it is until its events are delivered.
    void HandleChangeShapeItems(std::shared_ptr<const std::vector<ShapeInfo>> shapes,
                                EventFrameReason reason, const DrawerEvent& header);

protected:
    // Releases the containers only: an open transaction is neither committed nor delivered.
    ~UndoManager() override;

private:
    // The drawer events held back, and which kinds are waiting.
    struct Batch {
        bool hasUndo = false;
        bool hasFrame = false;
        bool hasChangeToSave = false;
        bool hasToolId = false;
        bool hasShapeItem = false;
        DrawerEventUndo undo;
        DrawerEventChangeToSave changeToSave;
        DrawerEventToolIdChange toolId;
        std::vector<DrawerEventFrame> frames;
        // The shape-item events in order, in runs: one event, or one event for each handle of
        // a list shared with its sender (a change announces every visible item, and the list
        // does not change from one change to the next). Each run names its reason and its
        // header among the distinct headers in order.
        struct ShapeItems {
            ShapeInfo shape;
            std::shared_ptr<const std::vector<ShapeInfo>> shapes;
            EventFrameReason reason;
            std::size_t header;
        };
        std::vector<DrawerEvent> shapeHeaders;
        std::vector<ShapeItems> shapeItems;
    };

    using Step = std::vector<IMultiUndoItem*>;
    // One delivery waiting for the outermost Lock to end: a batch, or a single event.
    struct Delivery {
        std::shared_ptr<Batch> batch;
        std::function<void()> single;
        std::string action;
    };
    // Deliveries waiting for the outermost Lock to end, in the order they were raised.
    using Outbox = std::vector<Delivery>;

    template <class Body>
    void RunStep(const std::string& action, const Body& body);
    // Cuts the step list after the current step (all of it when there is none).
    void CutAfterCurrent();
    void Remember(IMultiUndoItem* item);
    // Every known participant may hold positions after its current one and another last
    // active frame index: after steps were read or taken.
    void TouchAll();
    // Asks the touched participants for their last active frame index; the largest of all.
    std::uint32_t RefreshLastFrames();
    // Whether m_lastFrames holds what every participant answers now (checked in debug builds).
    bool LastFramesAreCurrent() const;
    void NotifyUnlessBatching() noexcept;
    // Queues the batch for delivery in the fixed order undo, change to save, tool id, frames,
    // shape items.
    void Notify() noexcept;
    // Notify, when the batch holds any event.
    void NotifyIfCollected() noexcept;
    // Queues one event, reported under the current action should a handler fail.
    template <class Event>
    void Queue(void (IDrawerEventHandler::*operation)(const Event&), const Event& event);
    static bool OnlyShapeItems(const Batch& batch);
    // Appends a run of shape-item events with header to batch.
    static void AppendShapeItems(Batch& batch, Batch::ShapeItems run, const DrawerEvent& header);
    void DeliverBatch(const Batch& batch, const std::string& action) const noexcept;
    // The shape-item events of batch, the handlers taken anew for each event.
    void DeliverShapeItems(const Batch& batch, const std::string& action) const;
    template <class Event>
    void Deliver(void (IDrawerEventHandler::*operation)(const Event&), const Event& event,
                 const std::string& action) const noexcept;
    void ReportHandlerFailure(const std::string& action) const noexcept;

    // The store's lock (see Threads above); recursive, since the store's calls nest.
    mutable std::recursive_mutex m_mutex; // guards every member below and the store's histories
    // Nesting of Lock on the thread that holds m_mutex.
    mutable std::uint32_t m_lockDepth = 0;
    mutable Outbox m_outbox;
    FrameStorage& m_storage;
    ErrorCallback m_onError;
    const std::string m_failureAction;
    // The action failures are reported under right now.
    std::string m_action;
    // The step that produced the current state; 0xFFFFFFFF while there is none.
    std::uint32_t m_currentIndex = 0xFFFFFFFFu;
    std::vector<Step> m_steps;
    // Participants by multi name, for reading stored steps; the first registration stays.
    std::map<std::string, IMultiUndoItem*> m_availableItems;
    // Every participant ever seen: all of them keep their frames, even those whose steps were
    // cut off.
    std::unordered_set<IMultiUndoItem*> m_knownParticipants;
    // The participants Truncate cuts: stepped back since they were last cut, or read.
    std::unordered_set<IMultiUndoItem*> m_mayHaveTail;
    // The participants whose last active frame index may differ from m_lastFrames.
    std::unordered_set<const IMultiUndoItem*> m_touched;
    // The last active frame index of each known participant as last asked, and those values
    // but 0xFFFFFFFF in order, so that the largest is at hand.
    std::unordered_map<const IMultiUndoItem*, std::uint32_t> m_lastFrames;
    std::multiset<std::uint32_t> m_lastFrameValues;
    // Open transactions: a start inside one joins it.
    std::uint32_t m_transactionDepth = 0;
    // True while Undo or Redo steps the participants.
    bool m_stepping = false;
    // Participants added since the open transaction started.
    Step m_pendingItems;
    Batch m_batch;
};

} // namespace Daxen
} // namespace Kelvor

/*
 * Keeps one linear undo list over many participants: a step lists the participants that changed
 * together, and m_currentIndex names the newest step still in effect. Undo and Redo call the
 * participants of one step, which hold the states themselves; a transaction gathers several
 * AddItem calls into one step. Events raised meanwhile collect in m_batch, move to m_outbox when
 * batching ends, and reach the handlers after the outermost Lock has released the mutex.
 * Participants must be registered through SetAvailableItem before Deserialize or TakeSteps, which
 * find them by name. Changed participants are noted in m_touched, so that Truncate can re-read
 * their highest frames and cut the storage above the highest one.
 */
#include "Applications/Daxen/Undo/UndoManager.h"

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Undo/FrameStorage.h"
#include "Platform/Core/ScopedFunctionCall.h"

#include <algorithm>
#include <cassert>
#include <glog/logging.h>
#include <memory>
#include <utility>

namespace Kelvor {
namespace Daxen {

const std::string UndoManager::KEY_INDEX = "Index";
const std::string UndoManager::KEY_STORAGE = "Storage";
const std::string UndoManager::KEY_ITEM_LIST = "ItemList";
const std::string UndoManager::KEY_ITEM = "Item";

namespace {

// The current index while there is no step. Adding 1 in 32 bits gives 0, so the first step
// appended gets index 0 without a special case.
constexpr std::uint32_t NO_STEP = 0xFFFFFFFFu;

// The source the undo events name: this file's fixed name in the tree, the same on every build.
const char* const EVENT_SOURCE = "Applications/Daxen/Undo/UndoManager";

// Equal headers let neighbouring shape events share one stored header in AppendShapeItems.
bool SameHeader(const IDrawerEventHandler::DrawerEvent& a,
                const IDrawerEventHandler::DrawerEvent& b)
{
    return a.line == b.line && a.file == b.file && a.function == b.function;
}

IDrawerEventHandler::DrawerEventUndo UndoEvent(std::int32_t line)
{
    return IDrawerEventHandler::DrawerEventUndo(
        IDrawerEventHandler::DrawerEvent(EVENT_SOURCE, line));
}

// Erases up to count entries of item from step, the newest first when fromBack; returns how
// many went.
std::uint32_t EraseFrom(std::vector<IMultiUndoItem*>& step, IMultiUndoItem* item,
                        std::uint32_t count, bool fromBack)
{
    // With step [A, B, A], item A and count 1, fromBack leaves [A, B] and the forward search
    // leaves [B, A].
    std::uint32_t erased = 0;
    if (fromBack) {
        for (std::size_t i = step.size(); i-- > 0 && erased < count;)
            if (step[i] == item) {
                step.erase(step.begin() + std::ptrdiff_t(i));
                ++erased;
            }
    } else {
        for (std::size_t i = 0; i < step.size() && erased < count;)
            if (step[i] == item) {
                step.erase(step.begin() + std::ptrdiff_t(i));
                ++erased;
            } else {
                // Advances only when nothing was erased: after an erase the next entry has slid
                // into position i.
                ++i;
            }
    }
    return erased;
}

} // namespace

SP<IUndoManager> UndoManager::Create(FrameStorage& storage, ErrorCallback onError,
                                     const std::string& failureAction)
{
    return MakeSP<UndoManager>(storage, std::move(onError), failureAction);
}

// m_action starts as the failure action, so handler failures from events raised outside Undo and
// Redo are reported under that name.
UndoManager::UndoManager(FrameStorage& storage, ErrorCallback onError,
                         const std::string& failureAction)
    : ToolsId(IToolsId::NONE), m_storage(storage), m_onError(std::move(onError)),
      m_failureAction(failureAction), m_action(failureAction)
{
}

UndoManager::~UndoManager() = default;

// Participants are written by name, not by state, and the items of a still open transaction are
// not written. Without steps the index goes out as 4294967295, which Deserialize accepts only when
// it rebuilds no step.
void UndoManager::Serialize(SP<Quessa::ISerializer> serializer) const
{
    const Lock lock(*this);
    ToolsId::Serialize(serializer);
    serializer->WriteInt(KEY_INDEX, m_currentIndex);
    const SP<Quessa::ISerializerArray> storage = serializer->CreateArray(KEY_STORAGE);
    for (const Step& step : m_steps) {
        const SP<Quessa::ISerializerArray> items = storage->AddItem()->CreateArray(KEY_ITEM_LIST);
        // Each keyed write on an array starts a new element, one per participant.
        for (const IMultiUndoItem* item : step)
            items->WriteString(KEY_ITEM, item->GetMultiName());
    }
}

void UndoManager::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    const Lock lock(*this);
    if (!serializer)
        return;
    // The tool and the steps are read into locals first, so that an exception while reading leaves
    // the manager as it was.
    ToolsId tool = *this;
    tool.Deserialize(serializer);

    std::vector<Step> steps;
    const SP<const Quessa::ISerializerArray> storage =
        serializer->HasKey(KEY_STORAGE) ? serializer->GetArray(KEY_STORAGE) : nullptr;
    const std::size_t stepCount = storage ? storage->GetCount() : 0;
    for (std::size_t s = 0; s < stepCount; ++s) {
        const SP<const Quessa::ISerializerArray> names =
            storage->GetItem(s)->GetArray(KEY_ITEM_LIST);
        Step step;
        const std::size_t nameCount = names ? names->GetCount() : 0;
        for (std::size_t n = 0; n < nameCount; ++n) {
            const auto found = m_availableItems.find(names->GetItem(n)->ReadString(KEY_ITEM, ""));
            // A name without a registered participant is skipped, and a step left with no
            // participant is dropped, since undoing it would change nothing.
            if (found != m_availableItems.end())
                step.push_back(found->second);
        }
        if (!step.empty())
            steps.push_back(std::move(step));
    }

    std::uint32_t currentIndex = NO_STEP;
    // Counted here because the list is cleared or moved from before the events below are raised.
    const std::size_t rebuilt = steps.size();
    if (serializer->HasKey(KEY_INDEX)) {
        const std::int64_t stored = serializer->ReadInt(KEY_INDEX, m_currentIndex);
        // The index is checked against the steps rebuilt, not the steps stored: with two rebuilt,
        // only 0 and 1 pass.
        const bool valid = rebuilt == 0 ? stored == std::int64_t(NO_STEP)
                                        : stored >= 0 && std::uint64_t(stored) < rebuilt;
        if (!valid)
            DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE,
                                       "Stored undo index " + std::to_string(stored) +
                                           " does not name one of the " + std::to_string(rebuilt) +
                                           " steps read"));
        currentIndex = static_cast<std::uint32_t>(stored);
    } else {
        // Without a stored index no step can be called current, so the list stays empty along with
        // NO_STEP.
        steps.clear();
    }

    static_cast<ToolsId&>(*this) = tool;
    m_steps = std::move(steps);
    m_currentIndex = currentIndex;
    TouchAll();
    // One undo event for each stored step rebuilt, as if each had been committed anew.
    for (std::size_t s = 0; s < rebuilt; ++s)
        HandleUndo(UndoEvent(LINE_ADD_BATCHED));
}

// Translates source's steps to the participants of the same name registered here. Unlike
// Deserialize, an unknown name is an exception, raised before either manager changes. Afterwards
// source has no steps.
void UndoManager::TakeSteps(UndoManager& source)
{
    const Lock lock(*this);
    std::vector<Step> steps;
    steps.reserve(source.m_steps.size());
    for (const Step& stored : source.m_steps) {
        Step step;
        step.reserve(stored.size());
        for (const IMultiUndoItem* item : stored) {
            const auto found = m_availableItems.find(item->GetMultiName());
            if (found == m_availableItems.end())
                DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE,
                                           "No participant named " + item->GetMultiName()));
            step.push_back(found->second);
        }
        steps.push_back(std::move(step));
    }

    static_cast<ToolsId&>(*this) = static_cast<const ToolsId&>(source);
    m_steps.swap(steps);
    m_currentIndex = source.m_currentIndex;
    source.m_steps.clear();
    source.m_currentIndex = NO_STEP;
    TouchAll();
    for (std::size_t s = 0; s < m_steps.size(); ++s)
        HandleUndo(UndoEvent(LINE_ADD_BATCHED));
}

bool UndoManager::IsUndoEnabled() const
{
    const Lock lock(*this);
    // Step 0 cannot be undone by Undo: with three steps and index 2, two undos lead to index 0 and
    // a third does nothing.
    return m_currentIndex != NO_STEP && m_currentIndex > 0 && m_currentIndex < m_steps.size();
}

bool UndoManager::IsRedoEnabled() const
{
    const Lock lock(*this);
    // Compared in 64 bits after the empty check, so the subtraction cannot wrap: with three steps,
    // redo is possible at index 0 or 1 but not at 2.
    return m_currentIndex != NO_STEP && !m_steps.empty() &&
           std::uint64_t(m_steps.size()) - 1 > std::uint64_t(m_currentIndex);
}

template <class Body>
void UndoManager::RunStep(const std::string& action, const Body& body)
{
    // While m_stepping is set, IsTransactionStarted is true and the Handle functions only collect.
    // The former value is kept so that a nested step does not end the batching of the outer one.
    const bool wasStepping = m_stepping;
    std::string previousAction = std::move(m_action);
    m_stepping = true;
    m_action = action;
    // On every exit, also by an exception of a participant: stop batching and deliver what the
    // step raised. The delivery reports handler failures instead of throwing.
    const Core::ScopedFunctionCall onExit([this, wasStepping, &previousAction] {
        // The order matters: the flag must be back before NotifyUnlessBatching looks at it, and
        // the action must still be this step's, because Notify copies it into the outbox entry.
        m_stepping = wasStepping;
        NotifyUnlessBatching();
        m_action = std::move(previousAction);
    });
    body();
}

void UndoManager::Undo()
{
    const Lock lock(*this);
    if (!IsUndoEnabled())
        return;
    RunStep(CoreAction::UNDO, [this] {
        // A copy: a participant may add items while it steps.
        const Step step = m_steps[m_currentIndex];
        // Newest change first, the reverse of the order in which they were added. A participant
        // listed twice changed twice and steps back twice.
        for (auto item = step.rbegin(); item != step.rend(); ++item) {
            // Marked before the call, so that a participant that throws halfway is still cut and
            // re-read by the next Truncate.
            m_mayHaveTail.insert(*item);
            m_touched.insert(*item);
            (*item)->MultiUndo();
        }
        // Moved last: if a participant throws, this step remains the current one.
        --m_currentIndex;
        HandleUndo(UndoEvent(LINE_UNDO));
    });
}

void UndoManager::Redo()
{
    const Lock lock(*this);
    if (!IsRedoEnabled())
        return;
    RunStep(CoreAction::REDO, [this] {
        // Moved first, since the step to redo is the one after the current one. Its participants
        // then run in the order they were added. Their marks in m_mayHaveTail stay, as further
        // undone positions may still lie ahead.
        ++m_currentIndex;
        const Step step = m_steps[m_currentIndex];
        for (IMultiUndoItem* item : step) {
            m_touched.insert(item);
            item->MultiRedo();
        }
        HandleUndo(UndoEvent(LINE_REDO));
    });
}

void UndoManager::Reset(const ResetSettings& /*settings*/) {}

IUndoTransactionManager& UndoManager::GetTransactionManager()
{
    return *this;
}

unsigned UndoManager::GetCoreSize() const
{
    return 0;
}

// Neither Add nor Set records anything: a step consists of participants, not of settings or
// frames.
void UndoManager::Add(const SettingsCore& /*settings*/, const SP<Proc::IDataVideo>& /*frame*/,
                      const SP<Proc::IDataVideo>& /*mask*/, const MaskInfo& /*maskInfo*/)
{
}

void UndoManager::Set(const SettingsCore& /*settings*/, const SP<Proc::IDataVideo>& /*frame*/,
                      const SP<Proc::IDataVideo>& /*mask*/, const MaskInfo& /*maskInfo*/)
{
}

void UndoManager::SetAvailableItem(IMultiUndoItem* item)
{
    const Lock lock(*this);
    if (!item)
        return;
    // emplace keeps the first participant registered under a name; a later one of the same name is
    // remembered for its frames but not found by name.
    m_availableItems.emplace(item->GetMultiName(), item);
    Remember(item);
}

void UndoManager::AddItem(IMultiUndoItem* item)
{
    const Lock lock(*this);
    if (!item)
        return;
    Remember(item);
    m_touched.insert(item);
    if (IsTransactionStarted()) {
        // Inside a transaction or a running step the item only waits here; the step list and the
        // index stay as they are, and the event joins the batch.
        m_pendingItems.push_back(item);
        HandleUndo(UndoEvent(LINE_ADD_BATCHED));
        return;
    }
    // A new change discards the undone steps. With four steps and index 1, steps 0 and 1 stay and
    // the new one becomes step 2. The participants keep their own undone positions until Truncate.
    CutAfterCurrent();
    m_steps.push_back(Step{item});
    ++m_currentIndex;
    HandleUndo(UndoEvent(LINE_ADD));
}

void UndoManager::Truncate()
{
    const Lock lock(*this);
    if (m_steps.empty())
        return;
    // Only a participant stepped back since it was last cut has positions to drop; the others'
    // Truncate would change nothing. In name order, as the stored steps know them.
    std::vector<IMultiUndoItem*> cut(m_mayHaveTail.begin(), m_mayHaveTail.end());
    std::sort(cut.begin(), cut.end(), [](const IMultiUndoItem* a, const IMultiUndoItem* b) {
        return a->GetMultiName() < b->GetMultiName();
    });
    for (IMultiUndoItem* item : cut) {
        // Cutting may lower the highest frame the participant names, so it has to be read again
        // below. The tail mark goes only after the cut succeeded, so an exception leaves the
        // remaining participants marked.
        m_touched.insert(item);
        item->Truncate();
        m_mayHaveTail.erase(item);
    }
    // Every participant counts, not only those of the remaining steps: one whose creation step
    // is cut off still names frames in its remaining entries, and those must not be freed for
    // reuse.
    const std::uint32_t lastFrame = RefreshLastFrames();
    // The argument is the first index no participant names: with 7 as the highest frame it is 8.
    // Without any named frame the storage is left alone, as INDEX_NONE + 1 would wrap to 0.
    if (lastFrame != INDEX_NONE)
        m_storage.Truncate(lastFrame + 1);
    CutAfterCurrent();
}

// For a participant whose frames changed other than through the calls here. Unless it is
// announced, RefreshLastFrames goes on using the frame it read before.
void UndoManager::Touch(const IMultiUndoItem* item)
{
    const Lock lock(*this);
    if (item)
        m_touched.insert(item);
}

// Used after the steps were replaced as a whole, when nothing is known about which participants
// have undone positions or new frames. The caller holds the lock.
void UndoManager::TouchAll()
{
    for (IMultiUndoItem* item : m_knownParticipants) {
        m_mayHaveTail.insert(item);
        m_touched.insert(item);
    }
}

// Finds the highest frame without asking every participant: m_lastFrames holds what each last
// answered, and m_lastFrameValues the same numbers in order. If the answers were 4 and 7 and the
// second participant now says 5, then 7 is taken out, 5 put in and 5 returned.
std::uint32_t UndoManager::RefreshLastFrames()
{
    for (const IMultiUndoItem* item : m_touched) {
        const std::uint32_t now = item->GetLastActiveFrameIndex();
        const auto known = m_lastFrames.find(item);
        if (known != m_lastFrames.end()) {
            if (known->second == now)
                continue;
            // Erased through an iterator to take out a single occurrence, because another
            // participant may have the same last frame.
            if (known->second != INDEX_NONE)
                m_lastFrameValues.erase(m_lastFrameValues.find(known->second));
            known->second = now;
        } else {
            m_lastFrames.emplace(item, now);
        }
        if (now != INDEX_NONE)
            m_lastFrameValues.insert(now);
    }
    m_touched.clear();
    // The full scan behind this assert runs only in builds that keep asserts; it finds
    // participants that changed without a Touch.
    assert(LastFramesAreCurrent());
    return m_lastFrameValues.empty() ? INDEX_NONE : *m_lastFrameValues.rbegin();
}

bool UndoManager::LastFramesAreCurrent() const
{
    for (const IMultiUndoItem* item : m_knownParticipants) {
        const auto known = m_lastFrames.find(item);
        const std::uint32_t now = item->GetLastActiveFrameIndex();
        // A participant that was never read passes only while it names no frame.
        if (known == m_lastFrames.end() ? now != INDEX_NONE : known->second != now) {
            LOG(ERROR) << "Participant " << item->GetMultiName() << " names frame " << now
                       << " unannounced";
            return false;
        }
    }
    return true;
}

// Keeps the steps in line with a participant that gave up some of its own positions: done of those
// in effect and undone of those ahead. With steps [A], [A, B], [A], index 1 and two done positions
// of A dropped, the steps become [B], [A] and the index 0.
void UndoManager::DropPositions(IMultiUndoItem* item, std::uint32_t done, std::uint32_t undone)
{
    const Lock lock(*this);
    if (!item)
        return;
    // The open transaction's changes are newer than every committed step.
    std::uint32_t erased = EraseFrom(m_pendingItems, item, done, true);
    // Steps before firstUndone are done: the current one and those below it.
    const std::size_t firstUndone = m_currentIndex == NO_STEP ? 0 : std::size_t(m_currentIndex) + 1;
    for (std::size_t s = firstUndone; s-- > 0 && erased < done;)
        erased += EraseFrom(m_steps[s], item, done - erased, true);
    std::uint32_t erasedUndone = 0;
    // Undone positions go from the nearest step onwards, the ones that would be redone first.
    for (std::size_t s = firstUndone; s < m_steps.size() && erasedUndone < undone; ++s)
        erasedUndone += EraseFrom(m_steps[s], item, undone - erasedUndone, false);
    // Needed even when no step names the item, since its highest frame may have changed with its
    // positions.
    m_touched.insert(item);
    if (erased == 0 && erasedUndone == 0)
        return;

    const auto isEmpty = [](const Step& step) { return step.empty(); };
    // The emptied steps among the done ones are counted before the erase below, which shifts the
    // boundary between done and undone.
    const std::size_t doneLeft =
        firstUndone - std::size_t(std::count_if(
                          m_steps.begin(), m_steps.begin() + std::ptrdiff_t(firstUndone), isEmpty));
    m_steps.erase(std::remove_if(m_steps.begin(), m_steps.end(), isEmpty), m_steps.end());
    m_currentIndex = doneLeft == 0 ? NO_STEP : static_cast<std::uint32_t>(doneLeft - 1);
    HandleUndo(UndoEvent(LINE_DROP));
}

void UndoManager::TransactionStart()
{
    const Lock lock(*this);
    // The depth is raised first in the condition, so it counts nested starts and those made during
    // a step too; each needs its own commit or rollback. Only the outermost start clears what was
    // collected.
    if (m_transactionDepth++ > 0 || m_stepping)
        return;
    m_pendingItems.clear();
    m_batch = Batch();
}

void UndoManager::TransactionCommit()
{
    const Lock lock(*this);
    // A commit without a start is ignored, so that the depth cannot wrap below zero.
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth > 0 || m_stepping)
        return;
    // Nothing changed: no step, but what was raised meanwhile (an application's closing
    // event, a failed stroke's frame) goes out as the transaction ends.
    if (m_pendingItems.empty()) {
        NotifyIfCollected();
        return;
    }
    CutAfterCurrent();
    // Adding A, B and A again in one transaction gives the single step [A, B, A] and one undo
    // event, since the batch keeps just the latest.
    m_steps.push_back(std::move(m_pendingItems));
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_pendingItems.clear();
    ++m_currentIndex;
    Notify();
}

void UndoManager::TransactionRollback()
{
    const Lock lock(*this);
    if (m_transactionDepth == 0)
        return;
    // An inner rollback reverts nothing; whichever call closes the outermost level decides for the
    // items of all levels.
    if (--m_transactionDepth > 0 || m_stepping)
        return;
    // No longer batching: the events of the reverted participants go out as they come. Should
    // one fail, the items not yet reverted stay pending.
    const Step pending = m_pendingItems;
    // Newest first, as in Undo. The step list needs no repair, because pending items never entered
    // it.
    for (auto item = pending.rbegin(); item != pending.rend(); ++item) {
        m_mayHaveTail.insert(*item);
        m_touched.insert(*item);
        (*item)->MultiUndo();
    }
    m_pendingItems.clear();
    // The first event a participant raises above already takes the collected batch along; this
    // sends the batch when none was raised.
    NotifyIfCollected();
}

void UndoManager::RegisterHandler(IDrawerEventHandler* handler)
{
    RegisterEventHandler(handler);
}

void UndoManager::UnregisterHandler(IDrawerEventHandler* handler)
{
    UnregisterEventHandler(handler);
}

bool UndoManager::IsTransactionStarted() const
{
    const Lock lock(*this);
    // Also true while Undo or Redo runs, which is what makes their events collect.
    return m_transactionDepth > 0 || m_stepping;
}

void UndoManager::HandleUndo(const DrawerEventUndo& event)
{
    const Lock lock(*this);
    m_batch.hasUndo = true;
    // A later undo event replaces an earlier one in the same batch; HandleChangeToSave works the
    // same way.
    m_batch.undo = event;
    NotifyUnlessBatching();
}

void UndoManager::HandleFrame(const DrawerEventFrame& event)
{
    const Lock lock(*this);
    m_batch.hasFrame = true;
    // The first event of each reason is kept: two with REASON_UNDO and one with REASON_REDO leave
    // two to deliver.
    const bool seen =
        std::any_of(m_batch.frames.begin(), m_batch.frames.end(),
                    [&](const DrawerEventFrame& e) { return e.reason == event.reason; });
    if (!seen)
        m_batch.frames.push_back(event);
    NotifyUnlessBatching();
}

void UndoManager::HandleChangeToSave(const DrawerEventChangeToSave& event)
{
    const Lock lock(*this);
    m_batch.hasChangeToSave = true;
    m_batch.changeToSave = event;
    NotifyUnlessBatching();
}

void UndoManager::HandleFrameTemporary(const DrawerEventFrameTemporary& event)
{
    const Lock lock(*this);
    // Temporary frames and foreground events skip the batch and enter the outbox at once. Within a
    // transaction they therefore go out ahead of the events collected for its end.
    Queue(&IDrawerEventHandler::HandleFrameTemporary, event);
}

void UndoManager::HandleForeground(const DrawerEventForeground& event)
{
    const Lock lock(*this);
    Queue(&IDrawerEventHandler::HandleForeground, event);
}

void UndoManager::HandleToolIdChange(const DrawerEventToolIdChange& event)
{
    const Lock lock(*this);
    // The first real tool of a batch wins; NONE gives way to a later one.
    if (!m_batch.hasToolId || m_batch.toolId.toolId == IToolsId::NONE) {
        m_batch.hasToolId = true;
        m_batch.toolId = event;
    }
    NotifyUnlessBatching();
}

void UndoManager::HandleChangeShapeItem(const DrawerEventShapeItem& event)
{
    const Lock lock(*this);
    m_batch.hasShapeItem = true;
    // Shape events are not merged, as each may concern another item. The 0 is a placeholder that
    // AppendShapeItems replaces by the header's position.
    AppendShapeItems(m_batch, {event.shape, nullptr, event.reason, 0}, event);
    NotifyUnlessBatching();
}

void UndoManager::HandleChangeShapeItems(std::shared_ptr<const std::vector<ShapeInfo>> shapes,
                                         EventFrameReason reason, const DrawerEvent& header)
{
    const Lock lock(*this);
    if (!shapes || shapes->empty())
        return;
    // The whole list is stored as one run sharing the caller's vector; DeliverShapeItems turns it
    // into one event per shape.
    AppendShapeItems(m_batch, {ShapeInfo(), std::move(shapes), reason, 0}, header);
    NotifyUnlessBatching();
}

void UndoManager::AppendShapeItems(Batch& batch, Batch::ShapeItems run, const DrawerEvent& header)
{
    std::vector<DrawerEvent>& headers = batch.shapeHeaders;
    // Only the last header is compared, enough for events raised in a row: sources X, X, Y give
    // two headers and runs pointing to 0, 0, 1.
    if (headers.empty() || !SameHeader(headers.back(), header))
        headers.push_back(header);
    run.header = headers.size() - 1;
    batch.shapeItems.push_back(std::move(run));
    batch.hasShapeItem = true;
}

void UndoManager::CutAfterCurrent()
{
    // 32-bit on purpose: with no current step the list is emptied.
    m_steps.resize(static_cast<std::uint32_t>(m_currentIndex + 1u));
}

void UndoManager::Remember(IMultiUndoItem* item)
{
    // A newcomer is touched once, so that the next refresh learns which frame it already names.
    if (m_knownParticipants.insert(item).second)
        m_touched.insert(item);
}

void UndoManager::NotifyUnlessBatching() noexcept
{
    if (!IsTransactionStarted())
        Notify();
}

// Notify joins two batches only if both pass this test: DeliverBatch sends the kinds in a fixed
// order, so joining mixed ones could reorder events.
bool UndoManager::OnlyShapeItems(const Batch& batch)
{
    return batch.hasShapeItem && !batch.hasUndo && !batch.hasFrame && !batch.hasChangeToSave &&
           !batch.hasToolId;
}

void UndoManager::NotifyIfCollected() noexcept
{
    const Batch& b = m_batch;
    if (b.hasUndo || b.hasFrame || b.hasChangeToSave || b.hasToolId || b.hasShapeItem)
        Notify();
}

// Sends nothing itself: it moves the batch to the outbox, which the outermost Lock empties after
// unlocking. Callers hold the lock.
void UndoManager::Notify() noexcept
{
    try {
        // Shape-item events that reach the handlers one by one, back to back (a change
        // announces every visible item), join the delivery queued just before them: the same
        // events in the same order, without a delivery of their own each.
        if (OnlyShapeItems(m_batch) && !m_outbox.empty() && m_outbox.back().batch &&
            m_outbox.back().action == m_action && OnlyShapeItems(*m_outbox.back().batch)) {
            Batch& queued = *m_outbox.back().batch;
            for (Batch::ShapeItems& run : m_batch.shapeItems) {
                const DrawerEvent& header = m_batch.shapeHeaders[run.header];
                // A run's header is a position in its own batch's list, so it is assigned anew for
                // the queued batch.
                AppendShapeItems(queued, std::move(run), header);
            }
            m_batch.shapeItems.clear();
            m_batch.shapeHeaders.clear();
            m_batch.hasShapeItem = false;
            return;
        }
        // Taken out first: the next events start a batch of their own.
        auto batch = std::make_shared<Batch>();
        std::swap(*batch, m_batch);
        m_outbox.push_back({std::move(batch), {}, m_action});
    } catch (...) {
        LOG(ERROR) << "Queuing drawer events failed";
    }
}

template <class Event>
void UndoManager::Queue(void (IDrawerEventHandler::*operation)(const Event&), const Event& event)
{
    const std::string action = m_action;
    // The event is captured by value because the caller's is gone by the time of delivery, and the
    // action because RunStep may have restored the previous one. The null batch tells the Lock
    // destructor to call the function.
    m_outbox.push_back(
        {nullptr, [this, operation, event, action] { Deliver(operation, event, action); }, action});
}

// The order of kinds is fixed, whatever order they were raised in: undo, change to save, tool,
// frames, then shape items.
void UndoManager::DeliverBatch(const Batch& batch, const std::string& action) const noexcept
{
    try {
        if (batch.hasUndo)
            Deliver(&IDrawerEventHandler::HandleUndo, batch.undo, action);
        if (batch.hasChangeToSave)
            Deliver(&IDrawerEventHandler::HandleChangeToSave, batch.changeToSave, action);
        if (batch.hasToolId)
            Deliver(&IDrawerEventHandler::HandleToolIdChange, batch.toolId, action);
        if (batch.hasFrame)
            for (const DrawerEventFrame& event : batch.frames)
                Deliver(&IDrawerEventHandler::HandleFrame, event, action);
        if (batch.hasShapeItem)
            DeliverShapeItems(batch, action);
    } catch (const std::exception& error) {
        LOG(ERROR) << "Delivering drawer events failed: " << DescriptionOf(error);
    } catch (...) {
        LOG(ERROR) << "Delivering drawer events failed";
    }
}

void UndoManager::DeliverShapeItems(const Batch& batch, const std::string& action) const
{
    DrawerEventShapeItem event;
    // One past the last header, so the first run always differs and loads its header.
    std::size_t header = batch.shapeHeaders.size();
    std::vector<IDrawerEventHandler*> handlers;
    std::uint64_t version = NO_VERSION;
    const auto deliver = [&](const ShapeInfo& shape) {
        event.shape = shape;
        // As Deliver, the handlers registered as each event goes out.
        GetEventHandlers(handlers, version);
        for (IDrawerEventHandler* handler : handlers) {
            // Caught per handler, so that one failure does not keep the event from the others.
            try {
                handler->HandleChangeShapeItem(event);
            } catch (...) {
                ReportHandlerFailure(action);
            }
        }
    };
    for (const Batch::ShapeItems& run : batch.shapeItems) {
        if (run.header != header) {
            header = run.header;
            static_cast<DrawerEvent&>(event) = batch.shapeHeaders[header];
        }
        event.reason = run.reason;
        if (!run.shapes) {
            deliver(run.shape);
            continue;
        }
        for (const ShapeInfo& shape : *run.shapes)
            deliver(shape);
    }
}

template <class Event>
void UndoManager::Deliver(void (IDrawerEventHandler::*operation)(const Event&), const Event& event,
                          const std::string& action) const noexcept
{
    try {
        // Not through the list's delivery, which runs one delivery at a time: a host handler
        // that waits for the history gate must not keep the gate's holder from delivering.
        for (IDrawerEventHandler* handler : GetEventHandlers()) {
            try {
                (handler->*operation)(event);
            } catch (...) {
                ReportHandlerFailure(action);
            }
        }
    } catch (...) {
        LOG(ERROR) << "Delivering a drawer event failed";
    }
}

void UndoManager::ReportHandlerFailure(const std::string& action) const noexcept
{
    // Must run inside a catch block: no exception is passed on, just the fallback text for an
    // unknown one.
    ReportCurrentFailure(m_onError, action, "Unknown failure of a drawer event handler");
}

UndoManager::Lock::Lock(const UndoManager* manager) : m_manager(manager)
{
    if (!m_manager)
        return;
    m_manager->m_mutex.lock();
    // Public functions call each other while locked, so the depth tells when the outermost one
    // ends. Undo goes to 1, its IsUndoEnabled to 2 and back, and delivery waits until Undo itself
    // returns to 0.
    ++m_manager->m_lockDepth;
}

UndoManager::Lock::~Lock()
{
    if (!m_manager)
        return;
    Outbox outbox;
    if (--m_manager->m_lockDepth == 0)
        outbox.swap(m_manager->m_outbox);
    m_manager->m_mutex.unlock();
    for (const Delivery& delivery : outbox) {
        if (delivery.batch)
            m_manager->DeliverBatch(*delivery.batch, delivery.action);
        else
            delivery.single();
    }
}

// This and the tool functions below add the history's lock to those of ToolsId, so that the tool
// is not read or set while Deserialize or TakeSteps replaces it.
IToolsId::Value UndoManager::GetCurrentToolID() const
{
    const Lock lock(*this);
    return ToolsId::GetCurrentToolID();
}

void UndoManager::SetCurrentTool(const IToolsId& other)
{
    const Lock lock(*this);
    ToolsId::SetCurrentTool(other);
}

void UndoManager::SetCurrentTool(Value value)
{
    const Lock lock(*this);
    ToolsId::SetCurrentTool(value);
}

bool UndoManager::GetPreserveToolIdOnUndo() const
{
    const Lock lock(*this);
    return ToolsId::GetPreserveToolIdOnUndo();
}

void UndoManager::SetPreserveToolIdOnUndo(bool preserve)
{
    const Lock lock(*this);
    ToolsId::SetPreserveToolIdOnUndo(preserve);
}

} // namespace Daxen
} // namespace Kelvor

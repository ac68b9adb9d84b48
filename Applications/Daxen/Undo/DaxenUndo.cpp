/*
 * Keeps the edit history of a picture as a row of steps, each with settings, a frame index and a
 * mask history of its own, beside shape and background stores that use the same frame storage.
 * Queries and changes hold the undo manager's lock, which nested calls take again. A new step or
 * mask change first has the manager truncate what was undone, then stores its frames, registers
 * through AddItem and notifies the handlers. Undo and Redo go to the manager, which comes back
 * through MultiUndo and MultiRedo; these go through the current step's mask changes before they
 * move between steps.
 */
#include "Applications/Daxen/Undo/DaxenUndo.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/SettingsEffectMaskBlender.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ForegroundInfo.h"
#include "Applications/Daxen/CoreUtil/MaskRegion.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Undo/UndoManager.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <glog/logging.h>

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace Kelvor {
namespace Daxen {

namespace {

const std::string MULTI_NAME = "DaxenUndo";

using Events = IDrawerEventHandler;

// The source this file's drawer events name: its fixed name in the tree, the same on every build.
const char* const EVENT_SOURCE = "Applications/Daxen/Undo/DaxenUndo";

// MultiUndo and MultiRedo announce this tool when they pass over a mask change or land on a step
// with a selection.
IToolsId::Value ToolOf(const MaskInfo& info)
{
    const SP<const ISettingsPainter>& painter = info.infoEx.painterSettings;
    // A mask without painter settings names no tool; the undo manager lets a later real tool
    // of the same batch win over it.
    return painter ? painter->GetCurrentToolID() : IToolsId::NONE;
}

bool HasSelection(const MaskUndo& mask)
{
    // Empty masks are never kept, so a counted pixel means entry 0 holds a frame; the count
    // answers without loading a swapped-out mask.
    return mask.GetPixelCount({}) != 0;
}

// start grown to cover the selected pixels of mask. Grown with Apart, as if pixel by pixel, so a
// stored box that is empty without being Empty() keeps its bounds.
Proc::CropInfo GrowOverSelected(const Proc::IDataVideo& mask, Proc::CropInfo start)
{
    const Proc::CropInfo selected = CoreUtil::SelectedBox(mask.GetPlane(0));
    if (!selected.IsEmpty()) {
        // The right and bottom of the box lie one past the last selected pixel, while Apart takes
        // a pixel position. A box from 4 to 10 therefore adds columns 4 and 9.
        start.Apart(selected.left, selected.top);
        start.Apart(selected.right - 1, selected.bottom - 1);
    }
    return start;
}

// A null mask passes, because a step without a selection has nothing to compare with the picture.
void CheckMaskSize(const SP<Proc::IDataVideo>& mask, const Conf::FrameInfo& picture)
{
    if (mask)
        CoreUtil::CheckMaskFrame(*mask, static_cast<std::uint32_t>(picture.width),
                                 static_cast<std::uint32_t>(picture.height));
}

// The frame indices of every entry of a mask history from entry first on.
void AppendMaskFrames(const MaskUndo& mask, std::size_t first, std::vector<Index>& frames)
{
    for (std::size_t i = first; i < mask.GetItemCount(); ++i)
        frames.push_back(mask.Get(static_cast<Index>(i)).GetFrameIndex());
}

} // namespace

// Copies what the reference getter returns without a lock of its own; DaxenUndo overrides this to
// copy while its lock is held.
SettingsCore IDaxenUndo::CopySettings(Index index) const
{
    return GetSettings(index);
}

MaskInfo IDaxenUndo::CopyMaskInfo(Index index) const
{
    return GetMaskInfo(index);
}

// Turns the current step into a number once and reads everything by that number, so the parts
// match the step named in the snapshot. The reads are separate calls; DaxenUndo overrides this to
// make them under one lock.
StepSnapshot IDaxenUndo::GetStepSnapshot(Index index) const
{
    StepSnapshot snapshot;
    snapshot.step = index == CURRENT_STEP ? GetCurrentIndex() : index;
    snapshot.frame = GetVideo(snapshot.step);
    snapshot.mask = GetMask(snapshot.step);
    snapshot.maskInfo = CopyMaskInfo(snapshot.step);
    return snapshot;
}

// The three session calls do nothing by default, so a store that keeps no session files need not
// implement them.
void IDaxenUndo::KeepSessionFiles(const FrameFilesRecord&) {}

void IDaxenUndo::SessionSaved() {}

void IDaxenUndo::SessionNotSaved() {}

IDaxenUndo::Ptr IDaxenUndo::Create(const ioPath& tempDir,
                                   std::function<std::string()> frameNameGenerator,
                                   ErrorCallback errorCallback)
{
    return MakeSP<DaxenUndo>(tempDir, std::move(frameNameGenerator), std::move(errorCallback));
}

// Members are built in the order the class declares them, not in the order of this list. The
// folder, the name generator and the error callback must therefore be declared before m_frames,
// which reads them, and m_undoManager before m_shapes, which is given it. History is a base and is
// built before the members, so it receives the address of a storage that does not exist yet and
// may do no more than keep it.
DaxenUndo::DaxenUndo(const ioPath& tempDir, std::function<std::string()> frameNameGenerator,
                     ErrorCallback errorCallback)
    : History(&m_frames), m_tempDir(tempDir), m_frameNameGenerator(std::move(frameNameGenerator)),
      m_errorCallback(std::move(errorCallback)),
      m_frames(m_tempDir, m_frameNameGenerator, m_errorCallback),
      m_undoManager(new UndoManager(m_frames, m_errorCallback, std::string())),
      m_shapes(std::make_unique<ShapeUndo>(&m_frames, m_undoManager)),
      m_backgrounds(std::make_unique<BackgroundStorage>(&m_frames))
{
    // The base list directly: the store's own RegisterEventHandler hands handlers on to the
    // manager.
    DrawerEventHandlerList::RegisterEventHandler(
        dynamic_cast<IDrawerEventHandler*>(m_undoManager.get()));
    m_shapes->RegisterEventHandler(Forwarder());
    m_undoManager->SetAvailableItem(Participant());
}

DaxenUndo::~DaxenUndo()
{
    // Undoes the registration made in the constructor, so the shape history does not keep a
    // handler of a store that is being destroyed.
    m_shapes->UnregisterEventHandler(Forwarder());
    // An exception that leaves a destructor ends the program, so a failure to read or log the size
    // is dropped here.
    try {
        LOG(INFO) << "Data size: " << m_frames.GetSize();
    } catch (...) {
    }
}

// Forwarding ----------------------------------------------------------------------------------

bool DaxenUndo::IsUndoEnabled() const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_undoManager->IsUndoEnabled();
}
bool DaxenUndo::IsRedoEnabled() const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_undoManager->IsRedoEnabled();
}
// The manager knows the order of the steps across its participants and calls MultiUndo on this
// store when the step to undo belongs to it.
void DaxenUndo::Undo()
{
    const UndoManager::Lock lock(*m_undoManager);
    m_undoManager->Undo();
}
void DaxenUndo::Redo()
{
    const UndoManager::Lock lock(*m_undoManager);
    m_undoManager->Redo();
}

IUndoTransactionManager& DaxenUndo::GetTransactionManager()
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_undoManager->GetTransactionManager();
}

// The size is capped, not cast alone. With a 32-bit unsigned, 5,000,000,000 bytes answer
// 4,294,967,295, where a bare cast would wrap to 705,032,704.
unsigned DaxenUndo::GetCoreSize() const
{
    const UndoManager::Lock lock(*m_undoManager);
    return static_cast<unsigned>(
        std::min<std::uint64_t>(m_frames.GetSize(), std::numeric_limits<unsigned>::max()));
}

// The caller borrows the pointer; ownership stays with m_undoManager.
IUndoManager* DaxenUndo::GetUndoManager() const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_undoManager.get();
}

// Outside handlers are kept by the transaction manager, which leaves the store's own list to the
// undo manager. Notify has a shorter path for that case, so a handler added to the base list
// directly would change how shapes are reported.
void DaxenUndo::RegisterEventHandler(IDrawerEventHandler* handler)
{
    m_undoManager->GetTransactionManager().RegisterHandler(handler);
}

void DaxenUndo::UnregisterEventHandler(IDrawerEventHandler* handler)
{
    m_undoManager->GetTransactionManager().UnregisterHandler(handler);
}

void DaxenUndo::LocaleChanged(const std::string& locale)
{
    const UndoManager::Lock lock(*m_undoManager);
    m_shapes->LocaleChanged(locale);
}

void DaxenUndo::ApplyForeground() {}

// The largest background index is read before and after the request. A load that stores a new
// frame raises it, while a picture found in the storage leaves it alone, so Touch is not called
// for a plain hit.
SP<Proc::IDataVideo> DaxenUndo::GetBackground(const ioPath& path) const
{
    const UndoManager::Lock lock(*m_undoManager);
    const Index backgroundFrames = m_backgrounds->GetLastActiveFrameIndex();
    SP<Proc::IDataVideo> background = m_backgrounds->Get(path);
    // A background loaded for the first time names a new frame.
    if (m_backgrounds->GetLastActiveFrameIndex() != backgroundFrames)
        m_undoManager->Touch(static_cast<const IMultiUndoItem*>(this));
    return background;
}

void DaxenUndo::SetDataOutputCreator(DataOutputCreator creator)
{
    const UndoManager::Lock lock(*m_undoManager);
    m_frames.SetDataOutputCreator(std::move(creator));
}

void DaxenUndo::SetSyncMode(bool sync)
{
    const UndoManager::Lock lock(*m_undoManager);
    m_frames.SetSyncMode(sync);
}

// The value lasts until the next Add or Set, which replace it with the size of their own frame.
void DaxenUndo::SetDrawableFrameInfo(const Conf::FrameInfo& frameInfo)
{
    const UndoManager::Lock lock(*m_undoManager);
    m_drawableFrameInfo = frameInfo;
}

Conf::FrameInfo DaxenUndo::GetDrawableFrameInfo() const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_drawableFrameInfo;
}

// This call and the shape calls after it hold the lock and hand on to m_shapes, which was given
// the same manager and frame storage, so shape changes join the same undo order as steps and
// masks.
void DaxenUndo::SetShape(const ShapeInfo& shape, const SP<Proc::IDataVideo>& frame)
{
    const UndoManager::Lock lock(*m_undoManager);
    m_shapes->SetShape(shape, frame);
}

void DaxenUndo::SetShapes(const std::vector<ShapeInfo>& shapes)
{
    const UndoManager::Lock lock(*m_undoManager);
    m_shapes->SetShapes(shapes);
}

void DaxenUndo::OverwriteShape(const ShapeInfo& shape, const SP<Proc::IDataVideo>& frame)
{
    const UndoManager::Lock lock(*m_undoManager);
    m_shapes->OverwriteShape(shape, frame);
}

void DaxenUndo::RemoveShapeAll(ShapeType types)
{
    const UndoManager::Lock lock(*m_undoManager);
    m_shapes->RemoveShapeAll(types);
}

unsigned DaxenUndo::GetShapeItemCount(ShapeType types) const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_shapes->GetShapeItemCount(types);
}

unsigned DaxenUndo::GetShapeActiveItemCount(ShapeType types) const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_shapes->GetShapeActiveItemCount(types);
}

std::vector<ShapeInfo> DaxenUndo::GetShapeItems(ShapeType types) const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_shapes->GetShapeItems(types);
}

std::vector<ShapeInfo> DaxenUndo::GetShapeActiveItems(ShapeType types) const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_shapes->GetShapeActiveItems(types);
}

int DaxenUndo::GetShapeItemCurrentDepth(unsigned int id) const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_shapes->GetShapeItemCurrentDepth(id);
}

ShapeInfo DaxenUndo::GetShapeItemInfo(unsigned int id, unsigned int index) const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_shapes->GetShapeItemInfo(id, index);
}

SP<Proc::IDataVideo> DaxenUndo::GetShapeItemVideo(unsigned int id, unsigned int index) const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_shapes->GetShapeItemVideo(id, index);
}

unsigned DaxenUndo::GetShapeItemVideoIndex(unsigned int id, unsigned int index) const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_shapes->GetShapeItemVideoIndex(id, index);
}

void DaxenUndo::RemoveShapeItemVideo(const ShapeInfo& shape)
{
    const UndoManager::Lock lock(*m_undoManager);
    m_shapes->RemoveShapeItemVideo(shape);
}

// Queries -------------------------------------------------------------------------------------

MaskUndo& DaxenUndo::CurrentMask() const
{
    // Callers that must answer for a store without steps test m_items before they come here, since
    // there is then no current step to read.
    const std::shared_ptr<MaskUndo>& mask = Get(INDEX_NONE).GetMask();
    if (!mask)
        DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE, "History step has no mask history"));
    return *mask;
}

std::uint64_t DaxenUndo::GetVideoCount() const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_items.size();
}

SP<Proc::IDataVideo> DaxenUndo::GetVideo(Index index) const
{
    const UndoManager::Lock lock(*m_undoManager);
    const Index frame = Get(index).GetFrameIndex();
    // A step without a frame index gives null and is no error; a frame that is named but cannot be
    // read raises below.
    if (frame == INDEX_NONE)
        return SP<Proc::IDataVideo>();
    try {
        return m_frames.GetFrame(frame);
    } catch (const DaxenException& error) {
        // The storage knows the file; the host also needs the step it belongs to.
        const Index step = index == INDEX_NONE ? m_currentIndex : index;
        // The storage's error code is kept and the step is put before its text, so a failure on
        // step 3 begins with "step 3: ". INDEX_NONE is replaced by the number of the current step,
        // which a reader of the message can use.
        DAXEN_THROW(DaxenException(error.GetErrorCode(),
                                   "step " + std::to_string(step) + ": " + error.GetDescription()));
    }
}

SP<Proc::IDataVideo> DaxenUndo::GetSourceVideo() const
{
    const UndoManager::Lock lock(*m_undoManager);
    return GetVideo(0);
}

Conf::FrameInfo DaxenUndo::GetVideoInfo(unsigned index) const
{
    const UndoManager::Lock lock(*m_undoManager);
    const Index frame = Get(index).GetFrameIndex();
    // Get has already refused a step that does not exist. A step that has no frame, or whose index
    // lies past the end of the storage, answers an empty FrameInfo instead of raising.
    if (frame == INDEX_NONE || frame >= m_frames.GetCount())
        return Conf::FrameInfo();
    return m_frames.GetFrameInfo(frame);
}

// The reference leads into the history and is used after the lock has ended, so it describes the
// step as long as that step stays in place. CopySettings makes its copy under the lock and has no
// such limit.
const SettingsCore& DaxenUndo::GetSettings(Index index) const
{
    const UndoManager::Lock lock(*m_undoManager);
    return Get(index).GetInfo();
}

SettingsCore DaxenUndo::CopySettings(Index index) const
{
    const UndoManager::Lock lock(*m_undoManager);
    return GetSettings(index);
}

// The copy is finished before the lock is released, which the reference from GetMaskInfo cannot
// offer.
MaskInfo DaxenUndo::CopyMaskInfo(Index index) const
{
    const UndoManager::Lock lock(*m_undoManager);
    return GetMaskInfo(index);
}

// One lock spans the reads, so no change can come between the frame, the mask and the mask info.
StepSnapshot DaxenUndo::GetStepSnapshot(Index index) const
{
    const UndoManager::Lock lock(*m_undoManager);
    StepSnapshot snapshot;
    // The frame first: Get checks the index, and a frame that cannot be read raises before
    // anything else is read.
    snapshot.frame = GetVideo(index);
    snapshot.step = index == CURRENT_STEP ? m_currentIndex : index;
    snapshot.mask = GetMask(index);
    snapshot.maskInfo = GetMaskInfo(index);
    return snapshot;
}

Index DaxenUndo::GetCurrentIndex() const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_currentIndex;
}

Index DaxenUndo::GetCurrentMaskIndex() const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_items.empty() ? INDEX_NONE : CurrentMask().GetCurrentIndexImpl();
}

Index DaxenUndo::GetPackageIndex(const std::string& packageName) const
{
    const UndoManager::Lock lock(*m_undoManager);
    if (m_items.empty())
        return INDEX_NONE;
    // Looks at the current step alone. An earlier step with a package of the same name is not
    // searched for, and INDEX_NONE is the answer when the names differ.
    const EffectsSettingsPackage& package = Get(INDEX_NONE).GetInfo().effects.package;
    return package.packageName == packageName ? package.packageIndex : INDEX_NONE;
}

Index DaxenUndo::GetCustomFrameIndex(const std::string& settingsName) const
{
    const UndoManager::Lock lock(*m_undoManager);
    if (m_items.empty())
        return INDEX_NONE;
    const SP<CustomFrameSettings>& custom = Get(INDEX_NONE).GetInfo().customFrame;
    // The answer is the number of the current step, not a value held by the custom frame; a step
    // before it with the same settings name does not count.
    return custom && custom->settingsName == settingsName ? m_currentIndex : INDEX_NONE;
}

Index DaxenUndo::GetSourceFrameIndex() const
{
    const UndoManager::Lock lock(*m_undoManager);
    if (m_items.empty())
        return INDEX_NONE;
    // The comparison is made before the decrement, so the unsigned counter passes through 0 and
    // stops without wrapping: from current step 2 it visits 2, 1 and 0. Undone steps after the
    // current one are left out.
    for (Index step = m_currentIndex + 1; step-- > 0;)
        if (!m_items[step].GetInfo().customFrame)
            return step;
    return INDEX_NONE;
}

Index DaxenUndo::GetSameSettingsIndex(const EffectsSettings& effects) const
{
    const UndoManager::Lock lock(*m_undoManager);
    if (m_items.empty())
        return INDEX_NONE;
    // The nearest match wins: with equal effects on steps 1 and 4 and the current step 5, the
    // answer is 4.
    for (Index step = m_currentIndex + 1; step-- > 0;)
        if (m_items[step].GetInfo().effects == effects)
            return step;
    return INDEX_NONE;
}

// A step without a mask history answers null here, whereas GetMaskInfo raises, having no info to
// refer to.
SP<Proc::IDataVideo> DaxenUndo::GetMask(Index index) const
{
    const UndoManager::Lock lock(*m_undoManager);
    const std::shared_ptr<MaskUndo>& mask = Get(index).GetMask();
    return mask ? mask->GetMask() : SP<Proc::IDataVideo>();
}

const MaskInfo& DaxenUndo::GetMaskInfo(Index index) const
{
    const UndoManager::Lock lock(*m_undoManager);
    const std::shared_ptr<MaskUndo>& mask = Get(index).GetMask();
    if (!mask)
        DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE, "History step has no mask history"));
    return mask->GetInfo();
}

std::uint64_t DaxenUndo::GetMaskPixelCount(const std::vector<std::uint8_t>& values) const
{
    const UndoManager::Lock lock(*m_undoManager);
    return m_items.empty() ? 0 : CurrentMask().GetPixelCount(values);
}

bool DaxenUndo::IsSaved() const
{
    const UndoManager::Lock lock(*m_undoManager);
    // Both the current mask history and the shapes must be saved; a store without steps depends on
    // the shapes alone.
    return (m_items.empty() || CurrentMask().IsSaved()) && m_shapes->IsSaved();
}

bool DaxenUndo::HasChange() const
{
    const UndoManager::Lock lock(*m_undoManager);
    // Active shapes are asked about first because they count as a change even in a store without
    // steps.
    if (m_shapes->GetShapeActiveItemCount(ShapeType::ALL) != 0)
        return true;
    if (m_items.empty())
        return false;
    if (CurrentMask().GetPixelCount({}) != 0)
        return true;
    return !IsReset(INDEX_NONE);
}

// Follows a chain of reset steps. Effects of its own make a step answer false, a reset step whose
// package names no tool answers true, and one with a tool passes on to the step its package index
// names. With 3 steps at most 4 visits are made, so steps 1 and 2 that name each other end in
// false.
bool DaxenUndo::IsReset(Index index) const
{
    const UndoManager::Lock lock(*m_undoManager);
    // Bounded by the number of steps, so a chain of package indices that runs in a circle
    // cannot hang; stored chains are also checked when read.
    Index step = index == INDEX_NONE ? m_currentIndex : index;
    for (std::size_t walked = 0; walked <= m_items.size(); ++walked) {
        // A package index may name a step that is no longer in the history, which counts as not
        // reset.
        if (step >= m_items.size())
            return false;
        const EffectsSettings& effects = m_items[step].GetInfo().effects;
        if (!effects.IsReset())
            return false;
        if (effects.package.GetCurrentToolID() == IToolsId::NONE)
            return true;
        step = effects.package.packageIndex;
        if (step == INDEX_NONE)
            return false;
    }
    return false;
}

std::vector<Index> DaxenUndo::GetUsedFrameIndexList() const
{
    const UndoManager::Lock lock(*m_undoManager);
    if (m_items.empty())
        return {};
    return {Get(INDEX_NONE).GetFrameIndex()};
}

// Changes -------------------------------------------------------------------------------------

void DaxenUndo::Notify(IDrawerEventHandler::EventFrameReason reason)
{
    // Handlers receive the frame event first, then the shapes, and last the event that there is
    // something to save.
    const Events::DrawerEventFrame frameEvent(reason, Events::DrawerEvent(EVENT_SOURCE, __LINE__));
    ForEachDrawerHandler(*this,
                         [&](IDrawerEventHandler& handler) { handler.HandleFrame(frameEvent); });
    // Every visible item, each event a handle sharing the state the shape history keeps, as
    // the shape queries hand them out: a change of the picture costs a handle an item, not a
    // copy of each. The store's list holds the undo manager alone, which takes them at once.
    std::shared_ptr<const std::vector<ShapeInfo>> shapes = m_shapes->GetActiveItems();
    const std::vector<IDrawerEventHandler*> handlers = GetEventHandlers();
    const Events::DrawerEvent header(EVENT_SOURCE, __LINE__);
    // The list goes over in a single call when the undo manager is the sole handler. Otherwise
    // each handler gets an event for each shape: 3 shapes and 2 handlers make 6 calls.
    if (handlers.size() == 1 &&
        handlers.front() == static_cast<IDrawerEventHandler*>(m_undoManager.get())) {
        m_undoManager->HandleChangeShapeItems(std::move(shapes), reason, header);
    } else {
        // One event object serves the whole loop; its shape is replaced on each round while the
        // reason and header stay the same.
        Events::DrawerEventShapeItem shapeEvent(ShapeInfo(), reason, header);
        for (const ShapeInfo& shape : *shapes) {
            shapeEvent.shape = shape;
            for (IDrawerEventHandler* handler : handlers)
                handler->HandleChangeShapeItem(shapeEvent);
        }
    }
    SendChangeToSave();
}

void DaxenUndo::SendTool(IToolsId::Value tool)
{
    const Events::DrawerEventToolIdChange toolEvent(tool,
                                                    Events::DrawerEvent(EVENT_SOURCE, __LINE__));
    ForEachDrawerHandler(
        *this, [&](IDrawerEventHandler& handler) { handler.HandleToolIdChange(toolEvent); });
}

void DaxenUndo::SendChangeToSave()
{
    const Events::DrawerEventChangeToSave saveEvent(Events::DrawerEvent(EVENT_SOURCE, __LINE__));
    ForEachDrawerHandler(
        *this, [&](IDrawerEventHandler& handler) { handler.HandleChangeToSave(saveEvent); });
}

// Runs before a step is stored or replaced, so a missing frame or a mask of the wrong size leaves
// the history and the undone steps as they were.
void DaxenUndo::CheckStepInput(const SP<Proc::IDataVideo>& frame, const SP<Proc::IDataVideo>& mask)
{
    if (!frame)
        DAXEN_THROW(DaxenException("A history step needs a frame"));
    CheckMaskSize(mask, frame->GetFrameInfo());
}

void DaxenUndo::CheckMaskFits(const SP<Proc::IDataVideo>& mask) const
{
    // The right and bottom of entry 0 stand for the picture's width and height, so a mask can be
    // compared without loading the step's frame. A history with no entries gives no size, and the
    // mask is not checked.
    const MaskUndo& current = CurrentMask();
    if (current.GetItemCount() == 0)
        return;
    const MaskInfo& picture = current.Get(0).GetInfo();
    CheckMaskSize(mask, Conf::FrameInfo(static_cast<std::int32_t>(picture.right),
                                        static_cast<std::int32_t>(picture.bottom)));
}

bool DaxenUndo::PushWithMask(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
                             const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo)
{
    CheckStepInput(frame, mask);
    // Truncation comes before the frame is stored. It frees the frames after the last one that the
    // participants name, and no step names the new frame yet, so in the other order the new frame
    // would be cut off.
    m_undoManager->Truncate();
    m_drawableFrameInfo = frame->GetFrameInfo();
    const Index frameIndex = m_frames.AddFrame(frame);
    auto stepMask = std::make_shared<MaskUndo>(
        &m_frames, static_cast<unsigned>(m_drawableFrameInfo.width),
        static_cast<unsigned>(m_drawableFrameInfo.height), mask, maskInfo);

    // A step that only resets keeps the saved state of what it returns to.
    const IEffectSettings::List& effects = settings.effects.effects;
    // Applies to a step with exactly one effect. Over a saved mask history, the empty effect or an
    // empty mask blender qualifies; over an unsaved one, an empty effect whose package names a
    // saved step. The truncation has already run, so with 5 steps left a package index of 6 fails
    // the bound test.
    if (!m_items.empty() && effects.size() == 1) {
        const IEffectSettings& effect = *effects.front();
        const std::string& classId = effect.GetClassId();
        const Index package = settings.effects.package.packageIndex;
        const bool returns =
            CurrentMask().IsSaved()
                ? classId == Proc::SettingsEffectEmpty::CLASS_ID ||
                      (classId == SettingsEffectMaskBlender::CLASS_ID && effect.IsEmpty())
                : package != INDEX_NONE && package < m_items.size() &&
                      m_items[package].GetMask()->IsSaved() && effect.IsEmpty();
        // The shapes' saved state last: it asks every item.
        if (returns && m_shapes->IsSaved())
            stepMask->SetSaved(true);
    }

    // Push takes the settings alone. The frame index and mask are filled in before AddItem, so the
    // manager learns of a step that is complete.
    History::Push(settings);
    UndoItem& step = m_items.back();
    step.SetFrameIndex(frameIndex);
    step.SetMask(stepMask);
    m_undoManager->AddItem(Participant());
    // False for the step that opens the history, for which Add then sends no event.
    return m_items.size() > 1;
}

void DaxenUndo::Add(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
                    const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo)
{
    const UndoManager::Lock lock(*m_undoManager);
    bool pushed = false;
    // The package of the request is kept so that the added step still tells which tool and which
    // step the reset belongs to.
    if (!m_items.empty() && settings.effects.IsResetAll()) {
        // Back to the first step's state, under the package of the request.
        SettingsCore state = m_items[0].GetInfo();
        state.effects.package = settings.effects.package;
        pushed = PushWithMask(state, frame, mask, maskInfo);
    } else {
        pushed = PushWithMask(settings, frame, mask, maskInfo);
    }
    if (pushed)
        Notify(IDrawerEventHandler::REASON_ADD);
    // Comes after the push, when the new step is the current one and its frame is the one to be
    // kept in memory.
    SwapForMemory(true);
}

// Replaces the current step in place. No truncation is run, so the undone steps after it stay, but
// the mask history starts afresh and the undo steps of its former changes have to go.
void DaxenUndo::Set(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
                    const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo)
{
    const UndoManager::Lock lock(*m_undoManager);
    CheckStepInput(frame, mask);
    if (m_items.empty())
        DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE, "No history step to replace"));
    const Conf::FrameInfo info = frame->GetFrameInfo();
    // The new frame and mask history are made before the step is touched, so a failure in either
    // leaves the step with its former contents.
    const Index frameIndex = m_frames.AddFrame(frame);
    auto stepMask = std::make_shared<MaskUndo>(&m_frames, static_cast<unsigned>(info.width),
                                               static_cast<unsigned>(info.height), mask, maskInfo);
    UndoItem& step = Get(INDEX_NONE);
    std::vector<Index> replaced{step.GetFrameIndex()};
    // The undo steps of the replaced mask's changes, done and undone, name positions that the
    // fresh mask history does not have.
    std::uint32_t doneChanges = 0;
    std::uint32_t undoneChanges = 0;
    if (const std::shared_ptr<MaskUndo>& replacedMask = step.GetMask()) {
        AppendMaskFrames(*replacedMask, 0, replaced);
        if (replacedMask->GetItemCount() != 0) {
            // Entry 0 is the starting state and not a change, so the position equals the number of
            // changes done. With 4 entries at position 1, one change is done and 4 - 1 - 1 = 2 are
            // undone. The count is tested first, as 0 - 1 would wrap.
            doneChanges = replacedMask->GetCurrentIndexImpl();
            undoneChanges =
                static_cast<std::uint32_t>(replacedMask->GetItemCount() - 1) - doneChanges;
        }
    }
    m_drawableFrameInfo = info;
    step.SetInfo(settings);
    step.SetFrameIndex(frameIndex);
    step.SetMask(stepMask);
    // The manager must forget these positions before the next undo, which would otherwise ask the
    // fresh mask history for changes it lacks.
    m_undoManager->DropPositions(Participant(), doneChanges, undoneChanges);
    m_undoManager->Touch(Participant());
    // The step names its new frames by now, which is the condition ReleaseUnnamed sets for the
    // frames passed to it.
    ReleaseUnnamed(replaced);
    Notify(IDrawerEventHandler::REASON_ADD);
    SwapForMemory(true);
}

void DaxenUndo::AddWithShapes(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
                              std::vector<ShapeInfo>&& shapes)
{
    const UndoManager::Lock lock(*m_undoManager);
    // The transaction spans the new step and the shapes, so the two changes belong together. It is
    // declared after the lock and therefore destroyed before it, which closes the transaction
    // while the lock is still held.
    const RAII::UniqueUndoTransactionGuard transaction(GetTransactionManager(), true);
    Add(settings, frame, SP<Proc::IDataVideo>(), MaskInfo());
    m_shapes->SetShapes(shapes);
}

void DaxenUndo::AddMask(const SP<Proc::IDataVideo>& mask)
{
    const UndoManager::Lock lock(*m_undoManager);
    CheckMaskFits(mask);
    // The current rectangle is grown by the pixels selected in the new mask and so covers both; a
    // null mask leaves it as it is. If the result is empty the call ends before PushMaskChange,
    // and the undone steps are kept.
    MaskInfo info = CurrentMask().GetInfo();
    Proc::CropInfo rect = info.Rect();
    if (mask)
        rect = GrowOverSelected(*mask, rect);
    if (rect.IsEmpty())
        return;
    info.SetRect(rect);
    PushMaskChange(info, mask);
}

// The caller's info is taken as it stands, rectangle included; an empty rectangle does not end the
// call as it does in the other AddMask.
void DaxenUndo::AddMask(const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo)
{
    const UndoManager::Lock lock(*m_undoManager);
    CheckMaskFits(mask);
    PushMaskChange(maskInfo, mask);
}

void DaxenUndo::PushMaskChange(const MaskInfo& maskInfo, const SP<Proc::IDataVideo>& mask)
{
    m_undoManager->Truncate();
    // The manager's steps and the mask entries must stay in pace, so an undo step is registered
    // just when PushMask reports that it took the change.
    if (CurrentMask().PushMask(maskInfo, mask)) {
        m_undoManager->AddItem(Participant());
        SwapForMemory(true);
        Notify(IDrawerEventHandler::REASON_ADD);
    }
}

void DaxenUndo::ResetMask(Index index)
{
    const UndoManager::Lock lock(*m_undoManager);
    ResetCurrentMask(index);
}

void DaxenUndo::ResetCurrentMask(Index index)
{
    MaskUndo& mask = CurrentMask();
    // Taken before the reset: it walks the undone changes, then drops them as any new change
    // does, and the truncation after it no longer sees them.
    std::vector<Index> undone;
    // Entries after the current position are the undone ones: with 5 entries at position 2, the
    // frames of entries 3 and 4 are collected. The sum is made in size_t, so it cannot wrap at the
    // largest index.
    AppendMaskFrames(mask, std::size_t(mask.GetCurrentIndexImpl()) + 1, undone);
    ResetSettings settings;
    settings.index = index;
    // When the mask history reports no reset, nothing is truncated and no undo step is registered.
    if (!mask.ResetImpl(settings))
        return;
    // The mask history names other frames now: announced before the truncation, which frees
    // the frames after the last one the participants name.
    m_undoManager->Touch(Participant());
    m_undoManager->Truncate();
    ReleaseUnnamed(undone);
    SwapForMemory(true);
    Notify(IDrawerEventHandler::REASON_ADD);
    // Registered after the truncation, so the undone steps have left the manager before this one
    // joins.
    m_undoManager->AddItem(Participant());
}

void DaxenUndo::Reset(const ResetSettings& settings)
{
    const UndoManager::Lock lock(*m_undoManager);
    // Add or the mask reset inside may already have sent REASON_ADD. The reset reason follows once
    // the mask, shapes and saved state are in place, and it tells a full reset from one to a given
    // step.
    ResetImpl(settings);
    Notify(settings.index == INDEX_NONE ? IDrawerEventHandler::REASON_RESET_ALL
                                        : IDrawerEventHandler::REASON_RESET_TO_INDEX);
}

// Goes back by adding a step with a copy of the target's picture, not by removing steps, so the
// reset can itself be undone. INDEX_NONE stands for step 0 and also removes the shapes of all
// types; a given index removes the foreground, collage and transcalable image shapes. When the
// target is already current, no step is added and at most its mask is cleared.
bool DaxenUndo::ResetImpl(const ResetSettings& settings)
{
    const UndoManager::Lock lock(*m_undoManager);
    const Index target = settings.index == INDEX_NONE ? 0 : settings.index;
    // Checked first: a reset to a step that does not exist changes nothing.
    const UndoItem& targetStep = Get(target);
    // The reset step names the step it goes back to, which must come before it: an undone step
    // is dropped by the very step that would name it, and no session could read that name back.
    if (target > m_currentIndex)
        DAXEN_THROW(DaxenException("a reset goes back to step " + std::to_string(target) +
                                   ", which comes after the current step " +
                                   std::to_string(m_currentIndex)));
    // Read now because the calls below change the history; it is applied at the very end.
    const bool saved = targetStep.GetMask()->IsSaved();

    if (target == m_currentIndex) {
        if (HasSelection(CurrentMask()) && !settings.keepMasks)
            ResetCurrentMask(0);
    } else {
        const SettingsCore& source = targetStep.GetInfo();
        SettingsCore state;
        state.passThrough = source.passThrough;
        state.generalFrame.fileName = source.generalFrame.fileName;
        // The package index names the step returned to, and the effect index is the place the new
        // step will take. At step 4, a reset to step 1 makes step 5 with package index 1 and
        // effect index 5. IsReset later follows the package index.
        EffectsSettingsPackage& package = state.effects.package;
        package.packageName = IDaxenDrawer::VAL_EFFECT_SETTINGS_PACKAGE_NAME_RESET;
        package.SetCurrentTool(settings.tool);
        package.packageIndex = target;
        package.effectIndex = m_currentIndex + 1;
        const EffectsSettingsPackage& currentPackage = Get(INDEX_NONE).GetInfo().effects.package;
        // A reset to a given step that brings no tool takes over the tool of the current step's
        // package, if there is one. A full reset keeps what the caller passed.
        if (settings.index != INDEX_NONE && settings.tool.GetCurrentToolID() == IToolsId::NONE &&
            currentPackage.GetCurrentToolID() != IToolsId::NONE)
            package.SetCurrentTool(currentPackage.GetCurrentTool());

        // The copy is deep, so the two steps do not share pixels. A target without a frame gives
        // null here, and Add refuses it before the history is changed.
        const SP<Proc::IDataVideo> sourceFrame = GetVideo(target);
        const SP<Proc::IDataVideo> frame =
            sourceFrame ? sourceFrame->Copy(Proc::IDataVideo::COPY_DEEP) : SP<Proc::IDataVideo>();
        SP<Proc::IDataVideo> mask;
        MaskInfo maskInfo;
        const MaskUndo& currentMask = CurrentMask();
        // Must be taken before Add, after which CurrentMask means the history of the added step.
        if (settings.keepCurrentMask && HasSelection(currentMask)) {
            mask = currentMask.GetMask()->Copy(Proc::IDataVideo::COPY_DEEP);
            maskInfo = currentMask.GetInfo();
        }
        // A pointer of its own keeps the target's mask history at hand after Add. targetStep
        // refers into m_items, which Add appends to, and is not used after that point.
        const std::shared_ptr<MaskUndo> targetMask = targetStep.GetMask();
        Add(state, frame, mask, maskInfo);

        // The mask history that Add made gives way to a copy of the target's, and its frames are
        // released once the step has stopped naming them. Add has registered the step itself, so a
        // copy with 3 entries registers 2 more undo steps.
        if (settings.keepMasks) {
            UndoItem& added = Get(INDEX_NONE);
            std::vector<Index> replaced;
            AppendMaskFrames(*added.GetMask(), 0, replaced);
            auto copy = std::make_shared<MaskUndo>(&m_frames);
            copy->CopyFrom(*targetMask);
            added.SetMask(copy);
            ReleaseUnnamed(replaced);
            // One undo step for each copied mask change.
            for (std::size_t n = copy->GetItemCount(); n > 1; --n)
                m_undoManager->AddItem(Participant());
        }
    }

    if (settings.index == INDEX_NONE) {
        m_shapes->RemoveShapeAllImpl(ShapeType::ALL, true);
    } else {
        // The last foreground is copied before the foregrounds are removed, as it may be needed
        // again. If it was visible and masks are kept, it is put back hidden, with its rendering
        // type marked as in use and no frame.
        const std::vector<ShapeInfo> foregrounds = m_shapes->GetShapeItems(ShapeType::FOREGROUND);
        if (!foregrounds.empty()) {
            ShapeInfo last(foregrounds.back().operator->());
            m_shapes->RemoveShapeAllImpl(ShapeType::FOREGROUND, false);
            if (last->IsVisible() && settings.keepMasks) {
                last->SetVisible(false);
                last->ToForegroundInfo().GetRenderingType().SetInUse(true);
                m_shapes->OverwriteShape(last, SP<Proc::IDataVideo>());
            }
        }
        m_shapes->RemoveShapeAllImpl(ShapeType::COLLAGE, false);
        m_shapes->RemoveShapeAllImpl(ShapeType::TRANSCALABLE_IMAGE, false);
    }
    // Comes after the changes above so that the store ends in the saved state the target step had
    // at the start.
    SetSaved(saved);
    return true;
}

// Sets the two parts that IsSaved asks together. A store without steps marks the shapes alone, and
// the event goes out in both cases.
void DaxenUndo::SetSaved(bool saved)
{
    const UndoManager::Lock lock(*m_undoManager);
    if (!m_items.empty())
        CurrentMask().SetSaved(saved);
    m_shapes->SetSaved(saved);
    SendChangeToSave();
}

void DaxenUndo::CheckForSize() const
{
    const UndoManager::Lock lock(*m_undoManager);
    SwapForMemory(false);
}

void DaxenUndo::SwapForMemory(bool afterCommit) const
{
    // Without a temporary folder there is no place to write frames, so they stay in memory
    // whatever their size.
    if (m_tempDir.empty())
        return;
    const std::uint64_t size = m_frames.GetSize();
    if (size < m_swapThreshold)
        return;
    // The current step's frame is named as one to keep, so the picture being worked on is not the
    // one swapped out.
    std::vector<Index> keep;
    if (!m_items.empty())
        keep.push_back(Get(INDEX_NONE).GetFrameIndex());
    // While writes keep failing, undo and redo do not try again: only a commit or the delay.
    if (m_frames.SwapForMemory(keep, afterCommit))
        LOG(WARNING) << "Memory usage: " << size << ". Swap required";
}

void DaxenUndo::KeepSessionFiles(const FrameFilesRecord& record)
{
    const UndoManager::Lock lock(*m_undoManager);
    m_frames.AttachRecord(record);
}

// A save ends in one of two ways: the storage commits the session here or aborts it in
// SessionNotSaved.
void DaxenUndo::SessionSaved()
{
    const UndoManager::Lock lock(*m_undoManager);
    m_frames.CommitSession();
}

void DaxenUndo::SessionNotSaved()
{
    const UndoManager::Lock lock(*m_undoManager);
    m_frames.AbortSession();
}

void DaxenUndo::UpdateFileName(const std::string& fileName)
{
    const UndoManager::Lock lock(*m_undoManager);
    // Undone steps are renamed too, so a redo does not bring the former name back. Steps with a
    // custom frame are passed over.
    for (UndoItem& step : m_items)
        if (!step.GetInfo().customFrame)
            step.GetInfo().generalFrame.fileName = ioPath(fileName);
}

// The caller must already have taken the candidates out of the history, since without shared
// frames they are emptied with no further check. A frame is reset in its slot and not removed, so
// the indices other steps hold keep their meaning.
void DaxenUndo::ReleaseUnnamed(const std::vector<Index>& candidates)
{
    const Index count = m_frames.GetCount();
    std::vector<Index> free;
    // A truncation may have shortened the storage already, so an index at or past its end has
    // nothing left to release.
    for (const Index index : candidates)
        if (index != INDEX_NONE && index < count)
            free.push_back(index);
    if (free.empty())
        return;
    // Without sharing, a frame has one holder, and that holder is gone, so the search through the
    // steps can be saved.
    if (!m_sharedFrames) {
        for (const Index index : free)
            m_frames.Reset(index, SP<Proc::IDataVideo>());
        return;
    }
    // With sharing, another step may still name a candidate. The frames of the steps and of their
    // mask entries are collected, undone ones included, and a candidate found among them is kept.
    std::unordered_set<Index> named;
    std::vector<Index> maskFrames;
    for (const UndoItem& step : m_items) {
        named.insert(step.GetFrameIndex());
        if (step.GetMask())
            AppendMaskFrames(*step.GetMask(), 0, maskFrames);
    }
    named.insert(maskFrames.begin(), maskFrames.end());
    for (const Index index : free)
        if (named.count(index) == 0)
            m_frames.Reset(index, SP<Proc::IDataVideo>());
}

// The participant side ------------------------------------------------------------------------

void DaxenUndo::MultiUndo()
{
    if (m_items.empty())
        return;
    // Mask changes were made after the step they belong to, so they are undone first. A step with
    // 2 mask changes takes 3 undos: two for the mask and a third to go to the step before.
    MaskUndo& mask = CurrentMask();
    if (mask.IsUndoEnabledImpl()) {
        // Read before UndoImpl, after which GetInfo would describe the entry before the undone
        // change.
        const IToolsId::Value tool = ToolOf(mask.GetInfo());
        mask.UndoImpl();
        SwapForMemory(false);
        SendTool(tool);
        Notify(IDrawerEventHandler::REASON_UNDO);
        return;
    }
    // Step 0 is the opening picture and has no step before it to return to.
    if (m_currentIndex == 0)
        return;
    // The tool announced is normally that of the step returned to. An undone package that asks to
    // preserve its tool keeps its own instead, and both are read while the index still points at
    // the undone step.
    const EffectsSettingsPackage& undone = m_items[m_currentIndex].GetInfo().effects.package;
    IToolsId::Value tool = undone.GetCurrentToolID();
    if (!undone.GetPreserveToolIdOnUndo())
        tool = m_items[m_currentIndex - 1].GetInfo().effects.package.GetCurrentToolID();
    --m_currentIndex;
    // The step now current may change again.
    m_stepFramesKnown = std::min<std::size_t>(m_stepFramesKnown, m_currentIndex);
    // A selection on the step returned to takes precedence: the tool of its mask replaces the one
    // chosen from the packages.
    const MaskUndo& now = CurrentMask();
    if (HasSelection(now))
        tool = ToolOf(now.GetInfo());
    SendTool(tool);
    SwapForMemory(false);
    Notify(IDrawerEventHandler::REASON_UNDO);
}

void DaxenUndo::MultiRedo()
{
    if (m_items.empty())
        return;
    // The current step's undone mask changes come before the next step, the reverse of the order
    // in MultiUndo. The tool is read after RedoImpl, when GetInfo describes the change just
    // redone.
    MaskUndo& mask = CurrentMask();
    if (mask.IsRedoEnabledImpl()) {
        mask.RedoImpl();
        SendTool(ToolOf(mask.GetInfo()));
        SwapForMemory(false);
        Notify(IDrawerEventHandler::REASON_REDO);
        return;
    }
    // Widened before the addition, so the sum cannot wrap at the largest 32-bit index. On the last
    // step there is nothing to redo.
    if (std::size_t(m_currentIndex) + 1 >= m_items.size())
        return;
    ++m_currentIndex;
    SendTool(m_items[m_currentIndex].GetInfo().effects.package.GetCurrentToolID());
    SwapForMemory(false);
    Notify(IDrawerEventHandler::REASON_REDO);
}

const std::string& DaxenUndo::GetMultiName() const
{
    return MULTI_NAME;
}

void DaxenUndo::Truncate()
{
    if (m_items.empty())
        return;
    // The frame indices are gathered first, because the two TruncateImpl calls below drop the
    // entries that name them. With 5 steps at index 2, these are the frames of steps 3 and 4 and
    // of the undone mask changes of step 2.
    std::vector<Index> dropped;
    for (std::size_t step = std::size_t(m_currentIndex) + 1; step < m_items.size(); ++step) {
        dropped.push_back(m_items[step].GetFrameIndex());
        if (m_items[step].GetMask())
            AppendMaskFrames(*m_items[step].GetMask(), 0, dropped);
    }
    MaskUndo& mask = CurrentMask();
    AppendMaskFrames(mask, std::size_t(mask.GetCurrentIndexImpl()) + 1, dropped);
    History::TruncateImpl();
    mask.TruncateImpl();
    // Called after both histories have been shortened, as the dropped entries must no longer name
    // the frames that are released.
    ReleaseUnnamed(dropped);
}

std::uint32_t DaxenUndo::GetLastActiveFrameIndex() const
{
    // Every step up to the current one, not only the current: an earlier step's mask changes
    // may have stored their frames after later steps' frames (an undo, a mask undo, a redo),
    // and the frame storage must not cut them off.
    Index last = INDEX_NONE;
    if (!m_items.empty() && m_currentIndex < m_items.size()) {
        // Earlier steps are answered from the running maxima. The current step is read afresh,
        // since its mask history can still change.
        last = StepFramesBefore(m_currentIndex);
        const UndoItem& current = m_items[m_currentIndex];
        last = MaxIndex(last, current.GetFrameIndex());
        if (const std::shared_ptr<MaskUndo>& mask = current.GetMask())
            last = MaxIndex(last, mask->GetLastActiveFrameIndexImpl());
    }
    // Backgrounds belong to no step but lie in the same storage, so their frames must count too or
    // a truncation would cut them off.
    return MaxIndex(last, m_backgrounds->GetLastActiveFrameIndex());
}

// Gives the largest frame index of the first count steps from a table of running maxima, so a long
// history is not walked on each call. Steps whose last frames are 0, 5 and 3 store 0, 5 and 5, and
// a count of 3 answers 5.
Index DaxenUndo::StepFramesBefore(Index count) const
{
    if (count == 0)
        return INDEX_NONE;
    if (m_stepFrames.size() < count)
        m_stepFrames.resize(count, INDEX_NONE);
    // Goes on from the first step not yet known. Entries below m_stepFramesKnown must describe
    // steps that no longer change, which is why MultiUndo lowers the mark when it makes an earlier
    // step current.
    for (std::size_t step = m_stepFramesKnown; step < count; ++step) {
        Index last = step == 0 ? INDEX_NONE : m_stepFrames[step - 1];
        last = MaxIndex(last, m_items[step].GetFrameIndex());
        if (const std::shared_ptr<MaskUndo>& mask = m_items[step].GetMask())
            last = MaxIndex(last, mask->GetLastActiveFrameIndexImpl());
        m_stepFrames[step] = last;
    }
    // A request for fewer steps than are known leaves the mark where it is, so entries already
    // worked out are kept.
    m_stepFramesKnown = std::max<std::size_t>(m_stepFramesKnown, count);
    return m_stepFrames[count - 1];
}

} // namespace Daxen
} // namespace Kelvor

// A small undo store for the engine's caches and the custom frame setter: a list of steps with
// frames and masks, shape items by index, transactions that can be rolled back, and failures
// on request. Everything else throws std::logic_error.
#pragma once

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/ResetSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ToolsId.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Interfaces/IUndoTransactionManager.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Applications/Daxen/Undo/IUndoManager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace DaxenTest {

// A single FakeUndoStore object serves as the undo store and as its own transaction manager, both
// working on one copyable State. SetShape, Add, AddWithShapes and Reset first go through Change,
// which counts the call, may throw the requested failure and books the undo step, and only then
// touch the state. TransactionStart saves a copy of the state and TransactionRollback puts it
// back. A test prepares the state with SetSteps and AddShape, which bypass the counting, and reads
// the public counters afterwards. Members outside this model end in NotInFakeStore, which throws
// with the member's name.
[[noreturn]] inline void NotInFakeStore(const char* what)
{
    throw std::logic_error(std::string("FakeUndoStore does not implement ") + what);
}

// The tool the engine currently has; the rest of the manager is not used here.
class FakeUndoManager final : public Kelvor::Daxen::IUndoManager,
                              public Kelvor::Daxen::ToolsId,
                              public Kelvor::RefCountImpl {
public:
    // Only the ToolsId base does any work here, starting from NONE; the IUndoManager overrides
    // below throw.
    FakeUndoManager() : ToolsId(IToolsId::NONE) {}

    // The non-void overrides need no return statement because NotInFakeStore is [[noreturn]].
    bool IsUndoEnabled() const override { NotInFakeStore("IsUndoEnabled"); }
    bool IsRedoEnabled() const override { NotInFakeStore("IsRedoEnabled"); }
    void Undo() override { NotInFakeStore("Undo"); }
    void Redo() override { NotInFakeStore("Redo"); }
    void Reset(const Kelvor::Daxen::ResetSettings&) override { NotInFakeStore("Reset"); }
    Kelvor::Daxen::IUndoTransactionManager& GetTransactionManager() override
    {
        NotInFakeStore("GetTransactionManager");
    }
    unsigned GetCoreSize() const override { NotInFakeStore("GetCoreSize"); }
    void Add(const Kelvor::Daxen::SettingsCore&, const Kelvor::SP<Kelvor::Proc::IDataVideo>&,
             const Kelvor::SP<Kelvor::Proc::IDataVideo>&, const Kelvor::Daxen::MaskInfo&) override
    {
        NotInFakeStore("Add");
    }
    void Set(const Kelvor::Daxen::SettingsCore&, const Kelvor::SP<Kelvor::Proc::IDataVideo>&,
             const Kelvor::SP<Kelvor::Proc::IDataVideo>&, const Kelvor::Daxen::MaskInfo&) override
    {
        NotInFakeStore("Set");
    }
    void SetAvailableItem(Kelvor::Daxen::IMultiUndoItem*) override
    {
        NotInFakeStore("SetAvailableItem");
    }
    void AddItem(Kelvor::Daxen::IMultiUndoItem*) override { NotInFakeStore("AddItem"); }
    void Truncate() override { NotInFakeStore("Truncate"); }
};

// Nothing here takes a lock, and even the const GetVideo and GetMask write their request maps, so
// a test with several threads has to serialize its calls.
class FakeUndoStore final : public Kelvor::Daxen::IDaxenUndo,
                            public Kelvor::Daxen::IUndoTransactionManager,
                            public Kelvor::RefCountImpl {
public:
    using Frame = Kelvor::SP<Kelvor::Proc::IDataVideo>;
    using Index = Kelvor::Daxen::Index;
    using ShapeInfo = Kelvor::Daxen::ShapeInfo;

    // Built by brace initialization in SetSteps, Add and AddWithShapes, so the order of the fields
    // matters.
    struct Step {
        Kelvor::Daxen::SettingsCore settings;
        Frame frame;
        Frame mask;
        Kelvor::Daxen::MaskInfo maskInfo;
    };
    // What a rollback goes back to.
    struct State {
        std::vector<Step> steps;
        // 0xFFFFFFFF stands for no current step and goes with an empty list.
        Index current = 0xFFFFFFFFu;
        std::vector<ShapeInfo> shapes;
        // The settings of each Reset in call order. Reset only records them; steps, current and
        // shapes stay as they were.
        std::vector<Kelvor::Daxen::ResetSettings> resets;
    };

    // The counters and maps below are not part of State, so a rollback does not take them back:
    // after a start, an Add and a rollback, calls["Add"] is still 1 although the step is gone.
    State state;
    // Undo steps made: one per change outside a transaction, one per commit that changed
    // something.
    int undoSteps = 0;
    // Counts each TransactionCommit call, also one without an open transaction; rollbacks does the
    // same for its call.
    int commits = 0;
    int rollbacks = 0;
    // Starts while a transaction was open; the real manager would discard the open one.
    int nestedStarts = 0;
    // The named operation throws on its failOnCall-th call (1 = the first), once.
    std::string failOn;
    // Compared for equality with the calls since construction. With failOn "Add" and a value of 2,
    // the first Add passes, the second throws and the third passes again; 0 matches no call.
    int failOnCall = 1;
    // Keyed by the name passed to Change: "SetShape", "Add", "AddWithShapes" or "Reset". The call
    // that fails is counted too.
    std::map<std::string, int> calls;
    // Requests for indexes without a step are counted as well. Mutable because the getters that
    // count are const.
    mutable std::map<Index, int> videoRequests;
    mutable std::map<Index, int> maskRequests;
    // Runs at each GetVideo, before it answers, when set.
    std::function<void(Index)> onGetVideo;
    // GetUndoManager hands out the raw pointer, so this reference keeps the manager alive as long
    // as the store.
    Kelvor::SP<FakeUndoManager> manager = Kelvor::MakeSP<FakeUndoManager>();

    // Steps with these frames and masks; the last one is current.
    void SetSteps(const std::vector<Frame>& frames, const std::vector<Frame>& masks = {})
    {
        // Replaces only the steps and current. Shapes, resets and counters stay, and no undo step
        // is booked.
        state.steps.clear();
        // The mask list may be shorter than the frames: with three frames and one mask, steps 1
        // and 2 get a null mask. Surplus masks are ignored.
        for (std::size_t i = 0; i < frames.size(); ++i)
            state.steps.push_back({{}, frames[i], i < masks.size() ? masks[i] : Frame(), {}});
        state.current = frames.empty() ? 0xFFFFFFFFu : Index(frames.size() - 1);
    }
    // Shapes get the next free index, as the store gives ids.
    void AddShape(ShapeInfo shape)
    {
        // The size is the next free index only while the indexes run from 0 to size - 1. No method
        // here removes a single shape, and a rollback brings back the list and its size together.
        shape->SetIndex(static_cast<std::int32_t>(state.shapes.size()));
        state.shapes.push_back(shape);
    }
    // The pointer leads into state.shapes, so it must not be kept across a call that adds a shape
    // or rolls back. Null means no shape has that index.
    const ShapeInfo* FindShape(std::int32_t index) const
    {
        for (const ShapeInfo& shape : state.shapes)
            if (shape->GetIndex() == index)
                return &shape;
        return nullptr;
    }

    // The store's side.
    std::uint64_t GetVideoCount() const override { return state.steps.size(); }
    Index GetCurrentIndex() const override { return state.current; }
    Frame GetVideo(Index index) const override
    {
        ++videoRequests[index];
        // The callback runs before the bounds check and the read, so steps it changes already show
        // in the answer.
        if (onGetVideo)
            onGetVideo(index);
        // The index is taken literally: 0xFFFFFFFF lies past the end and gives a null frame, even
        // when a current step exists.
        return index < state.steps.size() ? state.steps[index].frame : Frame();
    }
    Frame GetMask(Index index) const override
    {
        ++maskRequests[index];
        // Null means either a step without a mask or an index without a step; the caller cannot
        // tell them apart here.
        return index < state.steps.size() ? state.steps[index].mask : Frame();
    }
    Kelvor::Daxen::IUndoTransactionManager& GetTransactionManager() override { return *this; }
    Kelvor::Daxen::IUndoManager* GetUndoManager() const override { return manager.get(); }
    std::vector<ShapeInfo> GetShapeActiveItems(Kelvor::Daxen::ShapeType types) const override
    {
        std::vector<ShapeInfo> found;
        // Active means visible and of one of the asked types. The result keeps the order of the
        // stored list.
        for (const ShapeInfo& shape : state.shapes)
            if (shape->IsVisible() && shape->In(types))
                found.push_back(shape);
        return found;
    }
    void SetShape(const ShapeInfo& shape, const Frame&) override
    {
        // Change comes before any write here and in the other mutators, so a requested failure
        // leaves the state and undoSteps untouched; only the call count shows it.
        Change("SetShape");
        for (ShapeInfo& stored : state.shapes)
            if (stored->GetIndex() == shape->GetIndex()) {
                // The slot is replaced in place, so the shape keeps its position in what
                // GetShapeActiveItems returns.
                stored = ShapeInfo(*shape.GetImpl());
                return;
            }
        // An unknown index is not an error: the shape is appended and keeps the index it came
        // with, unlike in AddShape.
        state.shapes.push_back(ShapeInfo(*shape.GetImpl()));
    }
    void Add(const Kelvor::Daxen::SettingsCore& settings, const Frame& frame, const Frame& mask,
             const Kelvor::Daxen::MaskInfo& maskInfo) override
    {
        Change("Add");
        PushStep({settings, frame, mask, maskInfo});
    }
    void AddWithShapes(const Kelvor::Daxen::SettingsCore& settings, const Frame& frame,
                       std::vector<ShapeInfo>&& shapes) override
    {
        // One Change covers the frame and its shapes, so outside a transaction they make one undo
        // step together.
        Change("AddWithShapes");
        PushStep({settings, frame, Frame(), {}});
        // AddShape gives each shape a new index whatever it brought along: two shapes added to a
        // store that holds one get 1 and 2.
        for (ShapeInfo& shape : shapes)
            AddShape(ShapeInfo(*shape.GetImpl()));
    }
    void Reset(const Kelvor::Daxen::ResetSettings& settings) override
    {
        Change("Reset");
        state.resets.push_back(settings);
    }

    // The transactions' side.
    void TransactionStart() override
    {
        // Starts are not counted as levels. A second start overwrites m_saved, so a rollback then
        // returns to the state at the second start, and a single commit closes the transaction.
        if (m_open)
            ++nestedStarts;
        m_open = true;
        m_changedInTransaction = false;
        m_saved = state;
    }
    void TransactionCommit() override
    {
        ++commits;
        // A commit of an empty transaction, or one without a start, books no undo step, though
        // commits has already gone up.
        if (m_open && m_changedInTransaction)
            ++undoSteps;
        m_open = false;
    }
    void TransactionRollback() override
    {
        ++rollbacks;
        // Without an open transaction m_saved is left over from an earlier one or empty, so it
        // must not be restored. With one open, changes made directly through SetSteps or AddShape
        // are taken back too.
        if (m_open)
            state = m_saved;
        m_open = false;
    }
    void RegisterHandler(Kelvor::Daxen::IDrawerEventHandler*) override
    {
        NotInFakeStore("RegisterHandler");
    }
    void UnregisterHandler(Kelvor::Daxen::IDrawerEventHandler*) override
    {
        NotInFakeStore("UnregisterHandler");
    }
    bool IsTransactionStarted() const override { return m_open; }

    // Nothing below is used by the code under test.
    bool IsUndoEnabled() const override { NotInFakeStore("IsUndoEnabled"); }
    bool IsRedoEnabled() const override { NotInFakeStore("IsRedoEnabled"); }
    void Undo() override { NotInFakeStore("Undo"); }
    void Redo() override { NotInFakeStore("Redo"); }
    unsigned GetCoreSize() const override { NotInFakeStore("GetCoreSize"); }
    void Set(const Kelvor::Daxen::SettingsCore&, const Frame&, const Frame&,
             const Kelvor::Daxen::MaskInfo&) override
    {
        NotInFakeStore("Set");
    }
    Frame GetSourceVideo() const override { NotInFakeStore("GetSourceVideo"); }
    const Kelvor::Daxen::SettingsCore& GetSettings(Index) const override
    {
        NotInFakeStore("GetSettings");
    }
    Index GetCurrentMaskIndex() const override { NotInFakeStore("GetCurrentMaskIndex"); }
    Index GetPackageIndex(const std::string&) const override { NotInFakeStore("GetPackageIndex"); }
    Index GetCustomFrameIndex(const std::string&) const override
    {
        NotInFakeStore("GetCustomFrameIndex");
    }
    Index GetSourceFrameIndex() const override { NotInFakeStore("GetSourceFrameIndex"); }
    Index GetSameSettingsIndex(const Kelvor::Daxen::EffectsSettings&) const override
    {
        NotInFakeStore("GetSameSettingsIndex");
    }
    void AddMask(const Frame&) override { NotInFakeStore("AddMask"); }
    void AddMask(const Frame&, const Kelvor::Daxen::MaskInfo&) override
    {
        NotInFakeStore("AddMask");
    }
    const Kelvor::Daxen::MaskInfo& GetMaskInfo(Index index) const override
    {
        // The result is a reference, so a missing step has nothing to refer to and throws, where
        // GetMask would answer null.
        if (index >= state.steps.size())
            NotInFakeStore("GetMaskInfo of a step that does not exist");
        return state.steps[index].maskInfo;
    }
    std::uint64_t GetMaskPixelCount(const std::vector<std::uint8_t>&) const override
    {
        NotInFakeStore("GetMaskPixelCount");
    }
    void ResetMask(Index) override { NotInFakeStore("ResetMask"); }
    void CheckForSize() const override { NotInFakeStore("CheckForSize"); }
    bool HasChange() const override { NotInFakeStore("HasChange"); }
    void LocaleChanged(const std::string&) override { NotInFakeStore("LocaleChanged"); }
    void UpdateFileName(const std::string&) override { NotInFakeStore("UpdateFileName"); }
    void ApplyForeground() override { NotInFakeStore("ApplyForeground"); }
    Frame GetBackground(const Kelvor::ioPath&) const override { NotInFakeStore("GetBackground"); }
    bool IsSaved() const override { NotInFakeStore("IsSaved"); }
    void SetSaved(bool) override { NotInFakeStore("SetSaved"); }
    void Serialize(Kelvor::SP<Kelvor::Quessa::ISerializer>) const override
    {
        NotInFakeStore("Serialize");
    }
    void Deserialize(Kelvor::SP<const Kelvor::Quessa::ISerializer>) override
    {
        NotInFakeStore("Deserialize");
    }
    void SetShapes(const std::vector<ShapeInfo>&) override { NotInFakeStore("SetShapes"); }
    void OverwriteShape(const ShapeInfo&, const Frame&) override
    {
        NotInFakeStore("OverwriteShape");
    }
    void RemoveShapeAll(Kelvor::Daxen::ShapeType) override { NotInFakeStore("RemoveShapeAll"); }
    unsigned GetShapeItemCount(Kelvor::Daxen::ShapeType) const override
    {
        NotInFakeStore("GetShapeItemCount");
    }
    unsigned GetShapeActiveItemCount(Kelvor::Daxen::ShapeType) const override
    {
        NotInFakeStore("GetShapeActiveItemCount");
    }
    std::vector<ShapeInfo> GetShapeItems(Kelvor::Daxen::ShapeType) const override
    {
        NotInFakeStore("GetShapeItems");
    }
    int GetShapeItemCurrentDepth(unsigned) const override
    {
        NotInFakeStore("GetShapeItemCurrentDepth");
    }
    ShapeInfo GetShapeItemInfo(unsigned, unsigned) const override
    {
        NotInFakeStore("GetShapeItemInfo");
    }
    Frame GetShapeItemVideo(unsigned, unsigned) const override
    {
        NotInFakeStore("GetShapeItemVideo");
    }
    unsigned GetShapeItemVideoIndex(unsigned, unsigned) const override
    {
        NotInFakeStore("GetShapeItemVideoIndex");
    }
    void RemoveShapeItemVideo(const ShapeInfo&) override { NotInFakeStore("RemoveShapeItemVideo"); }
    void SetDrawableFrameInfo(const Kelvor::Conf::FrameInfo&) override
    {
        NotInFakeStore("SetDrawableFrameInfo");
    }
    Kelvor::Conf::FrameInfo GetDrawableFrameInfo() const override
    {
        NotInFakeStore("GetDrawableFrameInfo");
    }
    void SetDataOutputCreator(DataOutputCreator) override
    {
        NotInFakeStore("SetDataOutputCreator");
    }
    void SetSyncMode(bool) override { NotInFakeStore("SetSyncMode"); }
    Kelvor::Conf::FrameInfo GetVideoInfo(unsigned) const override
    {
        NotInFakeStore("GetVideoInfo");
    }

private:
    // Counts the call, fails when asked to, and books the change as an undo step or as part
    // of the open transaction.
    void Change(const std::string& operation)
    {
        // The count stands first in the condition so that each operation is counted, not only the
        // one named in failOn. It has moved on after the throw, which is why the failure comes
        // once.
        if (++calls[operation] == failOnCall && operation == failOn)
            DAXEN_THROW(Kelvor::Daxen::DaxenException("injected failure of " + operation));
        // Inside a transaction the step is left to the commit: two Adds in one transaction raise
        // undoSteps by 1, two outside by 2.
        if (m_open)
            m_changedInTransaction = true;
        else
            ++undoSteps;
    }
    // Appends at the end wherever current stands and makes the new step current; later steps are
    // not cut off.
    void PushStep(Step step)
    {
        state.steps.push_back(std::move(step));
        state.current = Index(state.steps.size() - 1);
    }

    bool m_open = false;
    // Means something only while m_open is true; each start clears it.
    bool m_changedInTransaction = false;
    State m_saved;
};

} // namespace DaxenTest

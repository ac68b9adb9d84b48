// IDaxenUndo: the undo store of one open picture: the history of edit steps with their frames,
// selection masks and shape items, as the engine, its helpers and its painters reach it.
#pragma once

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/Foundation/ErrorCallback.h"
#include "Applications/Daxen/Interfaces/IDaxenBackground.h"
#include "Applications/Daxen/Interfaces/IDaxenShape.h"
#include "Applications/Daxen/Interfaces/IDaxenUndoBase.h"
#include "Applications/Daxen/Interfaces/IDaxenVideoInfoProvider.h"
#include "Applications/Daxen/Interfaces/ISavable.h"
#include "Applications/Daxen/Undo/IDataOutputable.h"
#include "Platform/Core/EventHandlerList.h"
#include "Platform/Core/Path.h"
#include "Platform/Core/Property.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Quessa/Serializer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

class EffectsSettings;
class FrameStorage;
struct FrameFilesRecord;
class IDrawerEventHandler;
class IUndoManager;
class IUndoTransactionManager;
class ResetSettings;
class SettingsCore;

// Threads: see DaxenUndo; each call of the store is safe on its own.

// A history step or frame position; 0xFFFFFFFF is none, or the current step where a step is
// asked for.
using Index = std::uint32_t;
// The index that asks for the current step.
constexpr Index CURRENT_STEP = 0xFFFFFFFFu;
// The index that names no step or frame, where one is answered.
constexpr Index INDEX_NONE = 0xFFFFFFFFu;

// The picture, the selection and the selection's record of one step, as they stood together at
// one moment: what a render or a query combines must come from one step, whatever a commit, an
// undo or a redo on another thread does meanwhile.
struct StepSnapshot {
    // The step read (never CURRENT_STEP).
    Index step = INDEX_NONE;
    // Null for a step without a frame.
    SP<Proc::IDataVideo> frame;
    // Null when nothing is selected.
    SP<Proc::IDataVideo> mask;
    // A copy of the step's record.
    MaskInfo maskInfo;
};

class IDaxenUndo
    : public virtual IRefCountable,
      public virtual IDaxenUndoBase,
      public virtual IDaxenBackground,
      public virtual Quessa::ISerializable,
      public virtual IDaxenShape,
      public virtual Core::EventHandlerList<IDrawerEventHandler, Core::SyncExecutePolicy>,
      public virtual ISavable,
      public virtual IDataOutputable,
      public virtual IDaxenVideoInfoProvider {
public:
    KELVOR_SP_ALIASES(IDaxenUndo);

    // A store over tempDir (empty: frames are never swapped to disk); frameNameGenerator gives
    // a fresh bare file name at each call. errorCallback receives the failures the store cannot
    // throw to its caller (background frame writes, drawer handlers); it may be empty.
    static Ptr Create(const ioPath& tempDir, std::function<std::string()> frameNameGenerator,
                      ErrorCallback errorCallback = ErrorCallback());

    // The frame file names that a stored undo section (a session tree's "Undo") holds, each to
    // be read or renamed in place; none for a section without a frame list.
    static std::vector<Core::Property*> StoredFrameFileNames(Core::Property& section);
    // Reads the records of a stored undo section as Deserialize does, the shape states and the
    // steps' settings, and keeps nothing: raises what Deserialize would raise for one, naming
    // the item or step. Frames and the structure the store itself keeps are not looked at.
    static void CheckStoredRecords(const SP<const Quessa::ISerializer>& section);

    ~IDaxenUndo() override = default;

    // The history's own slots, in this order.
    bool IsUndoEnabled() const override = 0;
    bool IsRedoEnabled() const override = 0;
    void Undo() override = 0;
    void Redo() override = 0;
    void Reset(const ResetSettings& settings) override = 0;
    IUndoTransactionManager& GetTransactionManager() override = 0;
    unsigned GetCoreSize() const override = 0;
    void Add(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
             const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo) override = 0;
    void Set(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
             const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo) override = 0;
    virtual std::uint64_t GetVideoCount() const = 0;
    virtual SP<Proc::IDataVideo> GetVideo(Index index) const = 0;
    virtual SP<Proc::IDataVideo> GetSourceVideo() const = 0;
    virtual const SettingsCore& GetSettings(Index index) const = 0;
    // Copies made under the store's lock, for threads that do not hold the history gate; a
    // store without a lock of its own answers copies of GetSettings and GetMaskInfo.
    virtual SettingsCore CopySettings(Index index) const;
    virtual MaskInfo CopyMaskInfo(Index index) const;
    // GetVideo, GetMask and CopyMaskInfo of one step in one hold of the store's lock (index
    // CURRENT_STEP: the step current then). A frame that cannot be read raises as GetVideo does.
    // A store without a lock of its own reads them in turn.
    virtual StepSnapshot GetStepSnapshot(Index index) const;
    virtual Index GetCurrentIndex() const = 0;
    virtual Index GetCurrentMaskIndex() const = 0;
    virtual Index GetPackageIndex(const std::string& packageName) const = 0;
    virtual Index GetCustomFrameIndex(const std::string& settingsName) const = 0;
    virtual Index GetSourceFrameIndex() const = 0;
    virtual Index GetSameSettingsIndex(const EffectsSettings& effects) const = 0;
    virtual void AddWithShapes(const SettingsCore& settings, const SP<Proc::IDataVideo>& frame,
                               std::vector<ShapeInfo>&& shapes) = 0;
    // Derives the mask's rectangle from its non-zero bytes.
    virtual void AddMask(const SP<Proc::IDataVideo>& mask) = 0;
    virtual void AddMask(const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo) = 0;
    // Null when nothing is selected.
    virtual SP<Proc::IDataVideo> GetMask(Index index) const = 0;
    virtual const MaskInfo& GetMaskInfo(Index index) const = 0;
    // Pixels of the current mask whose value is listed; an empty list counts every non-zero one.
    virtual std::uint64_t GetMaskPixelCount(const std::vector<std::uint8_t>& values) const = 0;
    virtual void ResetMask(Index index) = 0;
    virtual void CheckForSize() const = 0;
    virtual bool HasChange() const = 0;
    // The store keeps ownership; no reference is taken.
    virtual IUndoManager* GetUndoManager() const = 0;
    virtual void LocaleChanged(const std::string& locale) = 0;
    virtual void UpdateFileName(const std::string& fileName) = 0;

    // The frame files of the session whose history this is: record is where the store keeps the
    // names of its own files (see FrameFiles), for the next engine on the same session id.
    virtual void KeepSessionFiles(const FrameFilesRecord& record);
    // The session text last made from this store has taken its place as the session file: only
    // its frame files are kept from now on, and the store's files that no session names are
    // removed. NotSaved: the save failed, and the previous session file stays the last one. A
    // store without session files does nothing.
    virtual void SessionSaved();
    virtual void SessionNotSaved();
};

} // namespace Daxen
} // namespace Kelvor

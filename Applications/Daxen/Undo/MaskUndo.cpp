#include "Applications/Daxen/Undo/MaskUndo.h"

#include "Applications/Daxen/CoreUtil/MaskRegion.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/CropInfo.h"

#include <glog/logging.h>

#include <limits>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

namespace {

const std::string KEY_IS_SAVED = "IsSaved";
const std::string KEY_MASK_COUNTER = "MaskCounter";
const std::string KEY_MASK_INFO = "MaskInfo";

[[noreturn]] void ThrowStored(const std::string& description)
{
    DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE, description));
}

bool IsInside(const Proc::CropInfo& rect, std::uint32_t width, std::uint32_t height)
{
    return !rect.IsEmpty() && rect.right <= width && rect.bottom <= height;
}

// Puts patch back at the top-left corner of rect; a patch of another size than rect cannot
// come from this history and would change pixels that nobody counts.
void Paste(const Proc::IDataVideo& patch, Proc::IDataVideo& full, const Proc::CropInfo& rect)
{
    const Conf::FrameInfo& size = patch.GetFrameInfo();
    if (std::uint32_t(size.width) != rect.Width() || std::uint32_t(size.height) != rect.Height())
        ThrowStored("Mask patch does not match its rectangle");
    CoreUtil::PasteBox(patch.GetPlane(0), full.GetPlane(0), rect);
}

// One step of the walk that rebuilds the mask of another entry: the entry's patch goes onto
// work, and an entry without a patch means there was no mask at all.
void ResetStep(std::uint32_t width, std::uint32_t height, SP<Proc::IDataVideo>& work,
               const SP<Proc::IDataVideo>& patch, const MaskInfo& record)
{
    if (!work)
        work = CoreUtil::MakeEmptyMask(width, height);
    if (!patch)
        work.reset();
    else
        Paste(*patch, *work, record.Rect());
}

} // namespace

MaskUndo::MaskUndo(FrameStorage* storage) : TUndoImplBottom<MaskInfo, void*>(storage) {}

MaskUndo::MaskUndo(FrameStorage* storage, unsigned width, unsigned height,
                   const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo)
    : TUndoImplBottom<MaskInfo, void*>(storage)
{
    if (mask)
        CoreUtil::CheckMaskFrame(*mask, width, height);
    m_info.infoEx = maskInfo.infoEx;
    // Not the empty rectangle, but as empty: counting below replaces it.
    m_info.SetRect(Proc::CropInfo(width, 0, height, 0));
    MaskInfo whole = maskInfo;
    whole.SetRect(Proc::CropInfo(0, width, 0, height));
    m_items.emplace_back(whole, m_storage->AddFrame(mask));
    m_currentIndex = 0;
    if (mask)
        CheckInfo(whole);
}

MaskUndo::~MaskUndo() = default;

SP<Proc::IDataVideo> MaskUndo::FrameOf(const UndoItem& item) const
{
    const Index index = item.GetFrameIndex();
    if (index == INDEX_NONE)
        return SP<Proc::IDataVideo>();
    if (index >= m_storage->GetCount())
        ThrowStored("Mask history names frame " + std::to_string(index) + " of " +
                    std::to_string(m_storage->GetCount()));
    const SP<Proc::IDataVideo> frame = m_storage->GetFrame(index);
    if (frame && frame->GetPixelFormat() != PIX_FMT_GRAY8)
        ThrowStored("Mask frame " + std::to_string(index) + " is not one 8-bit plane");
    return frame;
}

void MaskUndo::StoreFrame(UndoItem& item, const SP<Proc::IDataVideo>& frame)
{
    const Index index = item.GetFrameIndex();
    if (index != INDEX_NONE && index < m_storage->GetCount()) {
        // Reset also drops a swap file, which would otherwise bring back older pixels.
        m_storage->Reset(index, frame);
    } else if (frame) {
        item.SetFrameIndex(m_storage->AddFrame(frame));
    }
}

void MaskUndo::CheckInfo(const MaskInfo& region)
{
    const MaskInfo area = region; // region may be m_info itself
    m_counter.Reset();
    m_info.SetRect(Proc::CropInfo::Empty());
    m_info.infoEx = area.infoEx;

    UndoItem& base = m_items[0];
    if (const SP<const Proc::IDataVideo> mask = FrameOf(base)) {
        const Proc::ConstPlaneView plane = mask->GetPlane(0);
        const Proc::CropInfo visit = area.Rect();
        const CoreUtil::MaskValueCounts counts = CoreUtil::CountValues(plane, visit);
        for (std::size_t value = 1; value < counts.size(); ++value)
            if (counts[value] != 0)
                m_counter.Add(static_cast<std::uint8_t>(value), counts[value]);
        m_info.SetRect(CoreUtil::SelectedBox(plane, visit));
    }
    const std::uint64_t total = m_counter.Get({});
    if (total == 0)
        StoreFrame(base, SP<Proc::IDataVideo>()); // an empty mask is never kept
    // A line costs more to make than the counting above: none is made where INFO goes nowhere.
    if (FLAGS_minloglevel <= google::GLOG_INFO) {
        LOG(INFO) << "Mask size: " << m_info.Rect();
        LOG(INFO) << "Mask pixel count: " << total;
    }
}

bool MaskUndo::PushMask(const MaskInfo& maskInfo, const SP<Proc::IDataVideo>& mask)
{
    if (m_items.empty())
        return false;
    // A copy: callers pass GetInfo() to clear, and m_info changes below.
    MaskInfo record = maskInfo;
    const SP<Proc::IDataVideo> current = FrameOf(m_items[0]);
    if (!mask && !current)
        return false;
    const Proc::CropInfo picture = m_items[0].GetInfo().Rect();
    const Proc::CropInfo rect = CoreUtil::ClipBox(record.Rect(), picture.right, picture.bottom);
    if (rect.IsEmpty())
        return false;

    SP<Proc::IDataVideo> patch;
    if (mask) {
        CoreUtil::CheckMaskFrame(*mask, picture.right, picture.bottom);
        record.SetRect(rect);
        if (current)
            patch = CoreUtil::CopyBox(current->GetPlane(0), rect);
    } else {
        // The patch covers the bounding box, so the entry records that box: undoing the clear
        // puts the patch back where it was taken, whatever rectangle the caller passed.
        Proc::CropInfo box = CoreUtil::ClipBox(m_info.Rect(), picture.right, picture.bottom);
        if (box.IsEmpty())
            box = picture;
        patch = CoreUtil::CopyBox(current->GetPlane(0), box);
        record.SetRect(box);
        m_counter.Reset();
        m_info.SetRect(Proc::CropInfo::Empty());
        m_info.infoEx = record.infoEx;
    }

    StoreFrame(m_items[0], mask);
    if (mask) {
        Proc::CropInfo area = m_info.Rect();
        area.Align(rect);
        MaskInfo region = record;
        region.SetRect(area);
        CheckInfo(region);
    }
    ResizeToCurrent();
    const Index patchIndex = m_storage->AddFrame(patch);
    m_items.emplace_back(record, patchIndex);
    ++m_currentIndex;
    return true;
}

void MaskUndo::UndoImpl()
{
    if (!IsUndoEnabledImpl())
        return;
    UndoRedoImpl(m_currentIndex);
    --m_currentIndex;
    m_info.infoEx = m_items[m_currentIndex].GetInfo().infoEx;
}

void MaskUndo::RedoImpl()
{
    if (!IsRedoEnabledImpl())
        return;
    UndoRedoImpl(m_currentIndex + 1);
    ++m_currentIndex;
}

void MaskUndo::UndoRedoImpl(Index changeIndex)
{
    // Everything that can fail (reloading frames, allocating) happens before the first change.
    const SP<Proc::IDataVideo> patch = FrameOf(m_items[changeIndex]);
    const SP<Proc::IDataVideo> current = FrameOf(m_items[0]);
    const MaskInfo change = m_items[changeIndex].GetInfo();
    const Proc::CropInfo rect = change.Rect();
    const Proc::CropInfo picture = m_items[0].GetInfo().Rect();

    // What the swap takes away from the full mask, for the way back.
    const SP<Proc::IDataVideo> kept =
        current ? CoreUtil::CopyBox(current->GetPlane(0), rect) : SP<Proc::IDataVideo>();
    SP<Proc::IDataVideo> full;
    if (patch) {
        // Changed on a copy rather than in place: the swap worker may still be writing the
        // present frame, and the storage must not keep a file of the older pixels.
        full = current ? current->Copy(Proc::IDataVideo::COPY_DEEP)
                       : CoreUtil::MakeEmptyMask(picture.right, picture.bottom);
        Paste(*patch, *full, rect);
    }

    StoreFrame(m_items[changeIndex], kept);
    StoreFrame(m_items[0], full);
    if (!full) {
        m_counter.Reset();
        m_info.SetRect(Proc::CropInfo::Empty());
        m_info.infoEx = change.infoEx;
        return;
    }
    Proc::CropInfo area = current ? m_info.Rect() : Proc::CropInfo::Empty();
    area.Align(rect);
    MaskInfo region = change;
    region.SetRect(area);
    CheckInfo(region);
}

bool MaskUndo::ResetImpl(const ResetSettings& settings)
{
    if (m_items.empty())
        return false;
    const Index target = settings.index == INDEX_NONE ? 0 : settings.index;
    if (target >= m_items.size())
        ThrowStored("Mask history has no entry " + std::to_string(target) + " of " +
                    std::to_string(m_items.size()));
    if (target == m_currentIndex)
        return false;
    const SP<Proc::IDataVideo> current = FrameOf(m_items[0]);
    if (target == 0)
        return current ? PushMask(m_info, SP<Proc::IDataVideo>()) : false;

    const Proc::CropInfo picture = m_items[0].GetInfo().Rect();
    SP<Proc::IDataVideo> work =
        current ? current->Copy(Proc::IDataVideo::COPY_DEEP) : SP<Proc::IDataVideo>();
    // Back through the changes at and before the current entry, or forward through the undone
    // ones; only one of the two walks runs.
    for (Index step = m_currentIndex; step > target; --step)
        ResetStep(picture.right, picture.bottom, work, FrameOf(m_items[step]),
                  m_items[step].GetInfo());
    for (Index step = m_currentIndex + 1; step <= target; ++step)
        ResetStep(picture.right, picture.bottom, work, FrameOf(m_items[step]),
                  m_items[step].GetInfo());
    if (!work)
        return PushMask(m_info, SP<Proc::IDataVideo>());

    const Proc::ConstPlaneView workPlane = SP<const Proc::IDataVideo>(work)->GetPlane(0);
    Proc::CropInfo changed = current ? CoreUtil::ChangedBox(workPlane, current->GetPlane(0))
                                     : CoreUtil::SelectedBox(workPlane);
    if (changed.IsEmpty())
        changed = m_info.Rect();
    MaskInfo record = m_items[target].GetInfo();
    record.SetRect(changed);
    return PushMask(record, work);
}

void MaskUndo::CopyFrom(const MaskUndo& other)
{
    // Copies are made before anything changes, so a failed reload leaves this history alone.
    std::vector<SP<Proc::IDataVideo>> frames;
    const std::size_t count = other.m_items.empty() ? 0 : std::size_t(other.m_currentIndex) + 1;
    for (std::size_t i = 0; i < count; ++i) {
        const SP<Proc::IDataVideo> frame = other.FrameOf(other.m_items[i]);
        frames.push_back(frame ? frame->Copy(Proc::IDataVideo::COPY_DEEP) : frame);
    }
    std::vector<UndoItem> items;
    for (std::size_t i = 0; i < count; ++i)
        items.emplace_back(other.m_items[i].GetInfo(), m_storage->AddFrame(frames[i]));
    m_items.swap(items);
    m_currentIndex = m_items.empty() ? INDEX_NONE : static_cast<Index>(m_items.size() - 1);
    m_saved = other.m_saved;
    m_info = other.m_info;
    m_counter = other.m_counter;
}

const MaskInfo& MaskUndo::GetInfo() const
{
    return m_info;
}

std::uint64_t MaskUndo::GetPixelCount(const std::vector<std::uint8_t>& values) const
{
    return m_counter.Get(values);
}

SP<Proc::IDataVideo> MaskUndo::GetMask() const
{
    return m_items.empty() ? SP<Proc::IDataVideo>() : FrameOf(m_items[0]);
}

Index MaskUndo::GetMaskFrameIndex() const
{
    return m_items.empty() ? INDEX_NONE : m_items[0].GetFrameIndex();
}

bool MaskUndo::IsSaved() const
{
    return m_saved;
}

void MaskUndo::SetSaved(bool saved)
{
    m_saved = saved;
}

bool MaskUndo::StayInMemory(Index step) const
{
    return step == 0;
}

void MaskUndo::Serialize(SP<Quessa::ISerializer> serializer) const
{
    TUndoImplBottom<MaskInfo, void*>::Serialize(serializer);
    serializer->WriteBool(KEY_IS_SAVED, m_saved);
    serializer->WriteObject(KEY_MASK_COUNTER, m_counter);
    serializer->WriteObject(KEY_MASK_INFO, m_info);
}

void MaskUndo::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    MaskInfo info = m_info;
    serializer->ReadObject(KEY_MASK_INFO, info);
    MaskCounter counter = m_counter;
    serializer->ReadObject(KEY_MASK_COUNTER, counter);
    const bool saved = serializer->ReadBool(KEY_IS_SAVED, m_saved);

    std::vector<UndoItem> oldItems = m_items;
    const Index oldIndex = m_currentIndex;
    TUndoImplBottom<MaskInfo, void*>::Deserialize(serializer);
    try {
        if (m_items.empty())
            ThrowStored("Stored mask history has no entries");
        // Entry 0 spans the picture; every change lies inside it, so patches are pasted and
        // counted within the mask.
        const Proc::CropInfo picture = m_items[0].GetInfo().Rect();
        const std::uint32_t maxSide = std::numeric_limits<std::int32_t>::max();
        if (picture.left != 0 || picture.top != 0 || picture.right == 0 || picture.bottom == 0 ||
            picture.right > maxSide || picture.bottom > maxSide)
            ThrowStored("Stored mask history has no picture rectangle");
        for (std::size_t i = 1; i < m_items.size(); ++i)
            if (!IsInside(m_items[i].GetInfo().Rect(), picture.right, picture.bottom))
                ThrowStored("Stored mask change " + std::to_string(i) +
                            " lies outside the picture");
    } catch (...) {
        m_items.swap(oldItems);
        m_currentIndex = oldIndex;
        throw;
    }
    m_info = info;
    m_counter = counter;
    m_saved = saved;
}

} // namespace Daxen
} // namespace Kelvor

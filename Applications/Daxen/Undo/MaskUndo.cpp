#include "Applications/Daxen/Undo/MaskUndo.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideoFF.h"

#include <glog/logging.h>

#include <algorithm>
#include <array>
#include <cstring>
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

Proc::CropInfo RectOf(const MaskInfo& info)
{
    return Proc::CropInfo(info.left, info.right, info.top, info.bottom);
}

void SetRect(MaskInfo& info, const Proc::CropInfo& rect)
{
    info.left = rect.left;
    info.right = rect.right;
    info.top = rect.top;
    info.bottom = rect.bottom;
}

// The part of rect inside [0, width) x [0, height); the empty rectangle when nothing is.
Proc::CropInfo Clip(const Proc::CropInfo& rect, std::uint32_t width, std::uint32_t height)
{
    if (rect.IsEmpty())
        return Proc::CropInfo::Empty();
    const Proc::CropInfo clipped(std::min(rect.left, width), std::min(rect.right, width),
                                 std::min(rect.top, height), std::min(rect.bottom, height));
    return clipped.IsEmpty() ? Proc::CropInfo::Empty() : clipped;
}

Proc::CropInfo Clip(const Proc::CropInfo& rect, const Proc::ConstPlaneView& plane)
{
    return Clip(rect, static_cast<std::uint32_t>(plane.GetWidth()),
                static_cast<std::uint32_t>(plane.GetRows()));
}

bool IsInside(const Proc::CropInfo& rect, std::uint32_t width, std::uint32_t height)
{
    return !rect.IsEmpty() && rect.right <= width && rect.bottom <= height;
}

// A black (unselected) mask of the picture's size.
SP<Proc::IDataVideo> NewMask(std::uint32_t width, std::uint32_t height)
{
    return Proc::DataVideoFF::Create(
        PIX_FMT_GRAY8,
        Conf::FrameInfo(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 1, 1));
}

// A new frame of rect's size holding source's pixels inside rect; rect must not be empty.
SP<Proc::IDataVideo> CopyRect(const Proc::IDataVideo& source, const Proc::CropInfo& rect)
{
    const SP<Proc::IDataVideo> patch = NewMask(rect.Width(), rect.Height());
    const Proc::ConstPlaneView from = source.GetPlane(0);
    const Proc::PlaneView to = patch->GetPlane(0);
    const Proc::CropInfo inside = Clip(rect, from);
    for (std::uint32_t y = inside.top; y < inside.bottom; ++y)
        std::memcpy(
            to.GetData() + std::int64_t(y - rect.top) * to.GetPitch() + (inside.left - rect.left),
            from.GetData() + std::int64_t(y) * from.GetPitch() + inside.left, inside.Width());
    return patch;
}

// Puts patch back at the top-left corner of rect; a patch of another size than rect cannot
// come from this history and would change pixels that nobody counts.
void Paste(const Proc::IDataVideo& patch, Proc::IDataVideo& full, const Proc::CropInfo& rect)
{
    const Conf::FrameInfo& size = patch.GetFrameInfo();
    if (std::uint32_t(size.width) != rect.Width() || std::uint32_t(size.height) != rect.Height())
        ThrowStored("Mask patch does not match its rectangle");
    Proc::CopyDataVideo(patch, full, static_cast<int>(rect.left), static_cast<int>(rect.top));
}

// The rectangle of the pixels where a and b differ (both masks of one picture), or where a is
// not 0 when b is null.
Proc::CropInfo ChangedRect(const Proc::IDataVideo& a, const Proc::IDataVideo* b)
{
    const Proc::ConstPlaneView pa = a.GetPlane(0);
    std::int64_t width = pa.GetWidth();
    std::int64_t rows = pa.GetRows();
    std::vector<std::uint8_t> zeroRow;
    const std::uint8_t* dataB = nullptr;
    std::int64_t pitchB = 0;
    if (b) {
        const Proc::ConstPlaneView pb = static_cast<const Proc::IDataVideo&>(*b).GetPlane(0);
        width = std::min<std::int64_t>(width, pb.GetWidth());
        rows = std::min<std::int64_t>(rows, pb.GetRows());
        dataB = pb.GetData();
        pitchB = pb.GetPitch();
    } else {
        zeroRow.assign(static_cast<std::size_t>(width), 0);
        dataB = zeroRow.data();
    }
    Proc::CropInfo changed = Proc::CropInfo::Empty();
    for (std::int64_t y = 0; y < rows; ++y) {
        const std::uint8_t* rowA = pa.GetData() + y * pa.GetPitch();
        const std::uint8_t* rowB = dataB + y * pitchB;
        if (std::memcmp(rowA, rowB, static_cast<std::size_t>(width)) == 0)
            continue;
        std::int64_t first = 0;
        while (rowA[first] == rowB[first])
            ++first;
        std::int64_t last = width - 1;
        while (rowA[last] == rowB[last])
            --last;
        changed.Apart(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(y));
        changed.Apart(static_cast<std::uint32_t>(last), static_cast<std::uint32_t>(y));
    }
    return changed;
}

// One step of the walk that rebuilds the mask of another entry: the entry's patch goes onto
// work, and an entry without a patch means there was no mask at all.
void ResetStep(std::uint32_t width, std::uint32_t height, SP<Proc::IDataVideo>& work,
               const SP<Proc::IDataVideo>& patch, const MaskInfo& record)
{
    if (!work)
        work = NewMask(width, height);
    if (!patch)
        work.reset();
    else
        Paste(*patch, *work, RectOf(record));
}

// Counts of byte values over rows of a mask, 64-bit in total. Four 32-bit lane tables take
// the bytes in turn, so that a run of equal bytes does not wait on one counter; they are folded
// into the totals before any lane could wrap.
class RowHistogram {
public:
    // Adds one row and returns how many of its bytes are 0.
    std::uint32_t AddRow(const std::uint8_t* row, std::uint32_t width)
    {
        if (m_pending > FOLD_LIMIT - width)
            Fold();
        m_pending += width;
        const std::uint32_t zerosBefore = Zeros();
        std::uint32_t x = 0;
        // Masks are mostly runs of one value: eight equal bytes are counted at once, and a run
        // is kept in a register until its value changes.
        std::uint8_t runValue = 0;
        std::uint32_t runLength = 0;
        for (; x + 8 <= width; x += 8) {
            std::uint64_t word;
            std::memcpy(&word, row + x, sizeof word);
            const std::uint8_t value = row[x];
            if (word == value * 0x0101010101010101ull) {
                if (value != runValue) {
                    m_lanes[0][runValue] += runLength;
                    runValue = value;
                    runLength = 0;
                }
                runLength += 8;
                continue;
            }
            for (std::uint32_t i = x; i < x + 8; i += 4) {
                ++m_lanes[0][row[i]];
                ++m_lanes[1][row[i + 1]];
                ++m_lanes[2][row[i + 2]];
                ++m_lanes[3][row[i + 3]];
            }
        }
        m_lanes[0][runValue] += runLength;
        for (; x + 4 <= width; x += 4) {
            ++m_lanes[0][row[x]];
            ++m_lanes[1][row[x + 1]];
            ++m_lanes[2][row[x + 2]];
            ++m_lanes[3][row[x + 3]];
        }
        for (; x < width; ++x)
            ++m_lanes[0][row[x]];
        return Zeros() - zerosBefore;
    }

    const std::array<std::uint64_t, 256>& Totals()
    {
        Fold();
        return m_totals;
    }

private:
    static constexpr std::uint32_t FOLD_LIMIT = 0x7FFFFFFFu;

    std::uint32_t Zeros() const
    {
        return m_lanes[0][0] + m_lanes[1][0] + m_lanes[2][0] + m_lanes[3][0];
    }

    void Fold()
    {
        for (std::size_t value = 0; value < m_totals.size(); ++value)
            m_totals[value] += std::uint64_t(m_lanes[0][value]) + m_lanes[1][value] +
                               m_lanes[2][value] + m_lanes[3][value];
        m_lanes = {};
        m_pending = 0;
    }

    std::array<std::array<std::uint32_t, 256>, 4> m_lanes{};
    std::array<std::uint64_t, 256> m_totals{};
    std::uint32_t m_pending = 0;
};

void CheckMask(const Proc::IDataVideo& mask, std::uint32_t width, std::uint32_t height)
{
    const Conf::FrameInfo& size = mask.GetFrameInfo();
    if (mask.GetPixelFormat() != PIX_FMT_GRAY8 || std::uint32_t(size.width) != width ||
        std::uint32_t(size.height) != height)
        DAXEN_THROW(DaxenException("A mask must be one 8-bit plane of " + std::to_string(width) +
                                   "x" + std::to_string(height) + " pixels"));
}

} // namespace

MaskUndo::MaskUndo(FrameStorage* storage) : TUndoImplBottom<MaskInfo, void*>(storage) {}

MaskUndo::MaskUndo(FrameStorage* storage, unsigned width, unsigned height,
                   const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo)
    : TUndoImplBottom<MaskInfo, void*>(storage)
{
    if (mask)
        CheckMask(*mask, width, height);
    m_info.infoEx = maskInfo.infoEx;
    // Not the empty rectangle, but as empty: counting below replaces it.
    SetRect(m_info, Proc::CropInfo(width, 0, height, 0));
    MaskInfo whole = maskInfo;
    SetRect(whole, Proc::CropInfo(0, width, 0, height));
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
    SetRect(m_info, Proc::CropInfo::Empty());
    m_info.infoEx = area.infoEx;

    UndoItem& base = m_items[0];
    if (const SP<const Proc::IDataVideo> mask = FrameOf(base)) {
        const Proc::ConstPlaneView plane = mask->GetPlane(0);
        const Proc::CropInfo visit = Clip(RectOf(area), plane);
        RowHistogram histogram;
        Proc::CropInfo box = Proc::CropInfo::Empty();
        const std::uint32_t width = visit.Width();
        for (std::uint32_t y = visit.top; y < visit.bottom; ++y) {
            const std::uint8_t* row =
                plane.GetData() + std::int64_t(y) * plane.GetPitch() + visit.left;
            if (histogram.AddRow(row, width) == width)
                continue; // nothing selected in this row
            std::uint32_t first = 0;
            while (first < width && row[first] == 0)
                ++first;
            std::uint32_t last = width - 1;
            while (last > first && row[last] == 0)
                --last;
            box.Apart(visit.left + first, y);
            box.Apart(visit.left + last, y);
        }
        const std::array<std::uint64_t, 256>& counts = histogram.Totals();
        for (std::size_t value = 1; value < counts.size(); ++value)
            if (counts[value] != 0)
                m_counter.Add(static_cast<std::uint8_t>(value), counts[value]);
        SetRect(m_info, box);
    }
    const std::uint64_t total = m_counter.Get({});
    if (total == 0)
        StoreFrame(base, SP<Proc::IDataVideo>()); // an empty mask is never kept
    LOG(INFO) << "Mask size: " << RectOf(m_info);
    LOG(INFO) << "Mask pixel count: " << total;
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
    const Proc::CropInfo picture = RectOf(m_items[0].GetInfo());
    const Proc::CropInfo rect = Clip(RectOf(record), picture.right, picture.bottom);
    if (rect.IsEmpty())
        return false;

    SP<Proc::IDataVideo> patch;
    if (mask) {
        CheckMask(*mask, picture.right, picture.bottom);
        SetRect(record, rect);
        if (current)
            patch = CopyRect(*current, rect);
    } else {
        // The patch covers the bounding box, so the entry records that box: undoing the clear
        // puts the patch back where it was taken, whatever rectangle the caller passed.
        Proc::CropInfo box = Clip(RectOf(m_info), picture.right, picture.bottom);
        if (box.IsEmpty())
            box = picture;
        patch = CopyRect(*current, box);
        SetRect(record, box);
        m_counter.Reset();
        SetRect(m_info, Proc::CropInfo::Empty());
        m_info.infoEx = record.infoEx;
    }

    StoreFrame(m_items[0], mask);
    if (mask) {
        Proc::CropInfo area = RectOf(m_info);
        area.Align(rect);
        MaskInfo region = record;
        SetRect(region, area);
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
    const Proc::CropInfo rect = RectOf(change);
    const Proc::CropInfo picture = RectOf(m_items[0].GetInfo());

    // What the swap takes away from the full mask, for the way back.
    const SP<Proc::IDataVideo> kept = current ? CopyRect(*current, rect) : SP<Proc::IDataVideo>();
    SP<Proc::IDataVideo> full;
    if (patch) {
        // Changed on a copy rather than in place: the swap worker may still be writing the
        // present frame, and the storage must not keep a file of the older pixels.
        full = current ? current->Copy(Proc::IDataVideo::COPY_DEEP)
                       : NewMask(picture.right, picture.bottom);
        Paste(*patch, *full, rect);
    }

    StoreFrame(m_items[changeIndex], kept);
    StoreFrame(m_items[0], full);
    if (!full) {
        m_counter.Reset();
        SetRect(m_info, Proc::CropInfo::Empty());
        m_info.infoEx = change.infoEx;
        return;
    }
    Proc::CropInfo area = current ? RectOf(m_info) : Proc::CropInfo::Empty();
    area.Align(rect);
    MaskInfo region = change;
    SetRect(region, area);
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

    const Proc::CropInfo picture = RectOf(m_items[0].GetInfo());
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

    Proc::CropInfo changed = ChangedRect(*work, current.get());
    if (changed.IsEmpty())
        changed = RectOf(m_info);
    MaskInfo record = m_items[target].GetInfo();
    SetRect(record, changed);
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
        const Proc::CropInfo picture = RectOf(m_items[0].GetInfo());
        const std::uint32_t maxSide = std::numeric_limits<std::int32_t>::max();
        if (picture.left != 0 || picture.top != 0 || picture.right == 0 || picture.bottom == 0 ||
            picture.right > maxSide || picture.bottom > maxSide)
            ThrowStored("Stored mask history has no picture rectangle");
        for (std::size_t i = 1; i < m_items.size(); ++i)
            if (!IsInside(RectOf(m_items[i].GetInfo()), picture.right, picture.bottom))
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

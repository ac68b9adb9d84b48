#include "Applications/Daxen/CoreUtil/PreviewCache.h"

#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <algorithm>
#include <limits>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

// The resizer's "Width x Height with the given aspect" size mode, its fit-inside mode, its
// quality method, and the side value that follows from the other side.
constexpr unsigned int FRAME_SIZE_EXPLICIT = 4;
constexpr unsigned int MODE_FIT = 2;
constexpr unsigned int METHOD_QUALITY = 2;
constexpr unsigned int SIDE_FOLLOWS = 0xFFFFFFFFu;
// Sources narrower or lower than this are enlarged to it on that side.
constexpr std::int32_t MIN_SOURCE_SIDE = 16;
// More entries than this empty the map before the next one is stored.
constexpr std::size_t MAX_ENTRIES = 100;

SP<Proc::IDataVideo> GetPreviewImpl(const SP<const Proc::IDataVideo>& frame,
                                    const Conf::FrameInfo& info, Core::PerformanceTimer& timer)
{
    if (!frame)
        return {};
    SP<Proc::IDataVideo> view = frame->Copy(Proc::IDataVideo::COPY_SHARED);
    const std::int64_t sourceWidth = view->GetFrameInfo().width;
    const std::int64_t sourceHeight = view->GetFrameInfo().height;

    Proc::SettingsResizer resizer;
    resizer.SetFrameSizeMode(FRAME_SIZE_EXPLICIT);
    resizer.SetMode(Proc::SettingsResizer::ResizeMode(MODE_FIT));
    resizer.SetOddWidthAllowed(true);
    resizer.SetOddHeightAllowed(true);
    resizer.SetMethod(Proc::SettingsResizer::ResizeMethods(METHOD_QUALITY));
    resizer.SetAspectX(static_cast<unsigned int>(info.aspectX));
    resizer.SetAspectY(static_cast<unsigned int>(info.aspectY));
    resizer.SetWidth(sourceWidth < MIN_SOURCE_SIDE ? MIN_SOURCE_SIDE
                                                   : static_cast<unsigned int>(info.width));
    resizer.SetHeight(sourceHeight < MIN_SOURCE_SIDE ? MIN_SOURCE_SIDE
                                                     : static_cast<unsigned int>(info.height));
    // The side on which the source is relatively smaller than the box follows from the other;
    // 64-bit products, so large frames cannot wrap the comparison.
    if (std::int64_t(info.height) * sourceWidth > std::int64_t(info.width) * sourceHeight)
        resizer.SetWidth(SIDE_FOLLOWS);
    else
        resizer.SetHeight(SIDE_FOLLOWS);

    ApplyEffect(resizer, view, &timer);
    // A frame already of the asked size comes back as the view itself; the preview must not
    // share the history's pixels, which the history may change or swap out.
    if (view && view->GetPlane(0).GetData() == frame->GetPlane(0).GetData())
        view = view->Copy(Proc::IDataVideo::COPY_CLONE);
    return view;
}

// An independent copy of a kept preview; null stays null.
SP<Proc::IDataVideo> Clone(const SP<Proc::IDataVideo>& preview)
{
    return preview ? preview->Copy(Proc::IDataVideo::COPY_CLONE) : nullptr;
}

} // namespace

PreviewCache::PreviewCache(Core::PerformanceTimer& timer, const SP<IDaxenUndo>& undo)
    : m_timer(timer), m_undo(undo)
{
}

PreviewCache::~PreviewCache() = default;

SP<Proc::IDataVideo> PreviewCache::GetPreview(const Conf::FrameInfo& info, unsigned int index) const
{
    return Lookup(m_previews, Source::FRAME, index, info);
}

SP<Proc::IDataVideo> PreviewCache::GetMask(const Conf::FrameInfo& info, unsigned int index) const
{
    return Lookup(m_masks, Source::MASK, index, info);
}

SP<Proc::IDataVideo> PreviewCache::GetPreview(const SP<const Proc::IDataVideo>& frame,
                                              const Conf::FrameInfo& info) const
{
    return GetPreviewImpl(frame, info, m_timer);
}

SP<Proc::IDataVideo> PreviewCache::Lookup(Map& map, Source source, unsigned int index,
                                          const Conf::FrameInfo& info) const
{
    if (!m_undo)
        return {};
    if (index == CURRENT_STEP)
        index = m_undo->GetCurrentIndex();

    const Key key{index, info.width, info.height, info.aspectX, info.aspectY};
    std::uint64_t generation = 0;
    std::uint64_t read = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = map.find(key);
        if (found != map.end())
            return Clone(found->second.preview);
        generation = m_generation;
        read = ++m_reads;
    }

    const SP<const Proc::IDataVideo> stepFrame =
        source == Source::FRAME ? m_undo->GetVideo(index) : m_undo->GetMask(index);
    SP<Proc::IDataVideo> preview = GetPreviewImpl(stepFrame, info, m_timer);
    if (!preview)
        return {};
    const std::lock_guard<std::mutex> lock(m_mutex);
    // What a read of both kept meanwhile stays: it is of one read with its partner.
    if (generation == m_generation)
        Keep(map, key, {preview, read}, false);
    return Clone(preview);
}

PreviewCache::StepPreview PreviewCache::GetPreviewWithMask(const Conf::FrameInfo& info,
                                                           unsigned int index) const
{
    if (!m_undo)
        return {};
    const Index step = index == CURRENT_STEP ? m_undo->GetCurrentIndex() : index;
    std::uint64_t generation = 0;
    std::uint64_t read = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const Key key{step, info.width, info.height, info.aspectX, info.aspectY};
        const auto picture = m_previews.find(key);
        const auto mask = m_masks.find(key);
        if (picture != m_previews.end() && mask != m_masks.end() &&
            picture->second.read == mask->second.read)
            return {Clone(picture->second.preview), Clone(mask->second.preview)};
        generation = m_generation;
        read = ++m_reads;
    }

    // One read of the store for both; the current step is the one current at that read.
    const StepSnapshot snapshot = m_undo->GetStepSnapshot(index);
    StepPreview made{GetPreviewImpl(snapshot.frame, info, m_timer),
                     GetPreviewImpl(snapshot.mask, info, m_timer)};
    if (!made.picture)
        return {};
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (generation == m_generation) {
        const Key key{snapshot.step, info.width, info.height, info.aspectX, info.aspectY};
        Keep(m_previews, key, {made.picture, read}, true);
        Keep(m_masks, key, {made.mask, read}, true);
    }
    return {Clone(made.picture), Clone(made.mask)};
}

void PreviewCache::Keep(Map& map, const Key& key, const Entry& entry, bool replace)
{
    if (map.size() > MAX_ENTRIES && map.find(key) == map.end())
        map.clear();
    if (replace)
        map[key] = entry;
    else
        map.emplace(key, entry);
}

void PreviewCache::HandleFrameInternal(const DrawerEventFrame& /*event*/)
{
    // Read before the lock: the cache's lock is never held while the store is called.
    const std::uint64_t count = m_undo ? m_undo->GetVideoCount() : 0;
    const std::uint64_t current = m_undo && count > 0 ? m_undo->GetCurrentIndex() : 0;
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_generation;
    // A step's picture and mask change only while it is the current step, and steps are made
    // and dropped only above it. The changes an event announces (one call, or a transaction)
    // move the current step one way, so each step they touched is at or above the lower of the
    // current step now and the one the previous event saw: that step and every later one may
    // have changed, and so may every step that no longer exists.
    const std::uint64_t firstDropped = std::min(count, std::min(current, m_lastCurrent));
    m_lastCurrent = current;
    if (firstDropped > std::numeric_limits<unsigned int>::max())
        return;
    // Keys order by step first, so the smallest key of that step starts the entries to drop.
    constexpr std::int32_t LOWEST = std::numeric_limits<std::int32_t>::min();
    const Key first{static_cast<unsigned int>(firstDropped), LOWEST, LOWEST, LOWEST, LOWEST};
    for (Map* map : {&m_previews, &m_masks})
        map->erase(map->lower_bound(first), map->end());
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

// PreviewCache: scaled-down previews of history steps and of their masks, so that the host's
// preview strip does not rescale a full frame for every request; it forgets every step whose
// picture or mask a change of the history may have touched.
#pragma once

#include "Applications/Daxen/Interfaces/DrawerEventHandler.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Conf/FrameInfo.h"
#include "Platform/Core/PerformanceTimer.h"
#include "Platform/Proc/DataVideo.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// Every answer is an independent copy, so the host may change what it receives.
//
// Threads: every call is safe on its own, on any thread; frame events arrive on the thread that
// changed the history. m_mutex guards the maps and is held only to look up, store and drop
// entries: never while the store is read or a preview is scaled, so a slow scale never holds up
// a frame event. A preview made while a frame event dropped its step is answered but not kept.
class PreviewCache : public virtual DrawerEventHandler {
public:
    // A step's preview and the preview of its selection (null: nothing selected).
    struct StepPreview {
        SP<Proc::IDataVideo> picture;
        SP<Proc::IDataVideo> mask;
    };

    // undo is the engine's member itself, read at every use, so the cache follows when the
    // engine replaces its store.
    PreviewCache(Core::PerformanceTimer& timer, const SP<IDaxenUndo>& undo);
    ~PreviewCache() override;

    PreviewCache(const PreviewCache&) = delete;
    PreviewCache& operator=(const PreviewCache&) = delete;

    // The frame of a history step (0xFFFFFFFF: the current one) scaled into info's box; null
    // when the step has no frame. Cached per step and requested size.
    SP<Proc::IDataVideo> GetPreview(const Conf::FrameInfo& info, unsigned int index) const;
    // The same for the step's selection mask; null when the step has none.
    SP<Proc::IDataVideo> GetMask(const Conf::FrameInfo& info, unsigned int index) const;
    // Both of one step as they stood together (made from one read of the store, or kept from
    // one), so the mask fits the picture whatever changes the history meanwhile; a null picture
    // when the step has no frame.
    StepPreview GetPreviewWithMask(const Conf::FrameInfo& info, unsigned int index) const;
    // Any frame scaled into info's box, not cached; null for a null frame.
    SP<Proc::IDataVideo> GetPreview(const SP<const Proc::IDataVideo>& frame,
                                    const Conf::FrameInfo& info) const;

protected:
    // Drops every step at or above the lowest one the changes since the previous frame event
    // may have touched, and every step that no longer exists.
    void HandleFrameInternal(const DrawerEventFrame& event) override;

private:
    // A preview answers one step at one requested size and aspect.
    struct Key {
        unsigned int index;
        std::int32_t width;
        std::int32_t height;
        std::int32_t aspectX;
        std::int32_t aspectY;

        bool operator<(const Key& other) const
        {
            return std::tie(index, width, height, aspectX, aspectY) <
                   std::tie(other.index, other.width, other.height, other.aspectX, other.aspectY);
        }
    };
    // read names the read of the store the preview was made from, so a picture and a mask
    // kept from one read are told from two kept apart. A null preview in m_masks: the step had
    // no selection.
    struct Entry {
        SP<Proc::IDataVideo> preview;
        std::uint64_t read;
    };
    using Map = std::map<Key, Entry>;
    enum class Source { FRAME, MASK };

    SP<Proc::IDataVideo> Lookup(Map& map, Source source, unsigned int index,
                                const Conf::FrameInfo& info) const;
    // Under m_mutex: keeps entry under key (replacing what is there only when replace is set),
    // emptying the map first when it is full.
    static void Keep(Map& map, const Key& key, const Entry& entry, bool replace);

    Core::PerformanceTimer& m_timer;
    const SP<IDaxenUndo>& m_undo;
    mutable std::mutex m_mutex; // guards m_previews, m_masks, m_generation, m_reads, m_lastCurrent
    mutable Map m_previews;
    mutable Map m_masks;
    // Counts the drops, so a preview made across one is not kept.
    std::uint64_t m_generation = 0;
    // Counts the reads of the store that previews were made from.
    mutable std::uint64_t m_reads = 0;
    // The current step at the previous frame event; 0 before the first, when any step may have
    // changed.
    std::uint64_t m_lastCurrent = 0;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

// MaskContoursCache: keeps the last selection outlines so that repeated requests for the same
// mask and values cost nothing, and forgets them whenever the frame changes.
#pragma once

#include "Applications/Daxen/Interfaces/DrawerEventHandler.h"
#include "Applications/Daxen/Interfaces/IDaxenDrawer.h"
#include "Applications/Daxen/Interfaces/IMaskContours.h"
#include "Platform/Core/RefCount.h"
#include "Platform/Proc/DataVideo.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace Kelvor {
namespace Daxen {

namespace CoreUtil {

// Threads: every call is safe on its own, on any thread; frame events arrive on the thread that
// changed the history. m_mutex guards the held request and outlines and is never held while
// outlines are traced (which reads the drawer); outlines traced across a frame event or a reset
// are answered but not held.
class MaskContoursCache : public virtual DrawerEventHandler {
public:
    explicit MaskContoursCache(IDaxenDrawer& drawer);

    // The held outlines when mask shares the pixels of the last request's mask and values are
    // the same bytes; otherwise newly traced outlines, which are then held.
    SP<IMaskContours> GetMaskContours(const SP<const Proc::IDataVideo>& mask,
                                      const std::vector<unsigned char>& values) const;
    // Forgets the held outlines and the request they answered.
    void Reset() const;

protected:
    // Any frame change, whatever its reason, may have changed the mask's pixels.
    void HandleFrameInternal(const DrawerEventFrame& event) override;

private:
    // Forgets the held outlines; the caller holds m_mutex.
    void Forget() const;

    IDaxenDrawer& m_drawer;
    mutable std::mutex m_mutex; // guards every member below
    // Counts the forgets, so outlines traced across one are not held.
    mutable std::uint64_t m_generation = 0;
    mutable SP<IMaskContours> m_contours;
    mutable std::vector<unsigned char> m_values;
    // The identity of the request's mask: the first byte of its plane 0; null when none.
    mutable const std::uint8_t* m_maskPixels = nullptr;
    // Held with the outlines, so that the mask's memory cannot be freed and handed to another
    // mask at the same address while the outlines stand for it.
    mutable SP<const Proc::IDataVideo> m_mask;
};

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

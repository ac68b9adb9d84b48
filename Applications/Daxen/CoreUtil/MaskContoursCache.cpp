/*
 * Answers a repeated outline request with the object traced last, recognising the mask by its
 * pixel address, and traces outside the lock.
 */
#include "Applications/Daxen/CoreUtil/MaskContoursCache.h"

#include "Applications/Daxen/CoreUtil/MaskContours.h"

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

namespace {

const std::uint8_t* FirstPixel(const SP<const Proc::IDataVideo>& mask)
{
    return mask ? mask->GetPlane(0).GetData() : nullptr;
}

} // namespace

MaskContoursCache::MaskContoursCache(IDaxenDrawer& drawer) : m_drawer(drawer) {}

SP<IMaskContours> MaskContoursCache::GetMaskContours(const SP<const Proc::IDataVideo>& mask,
                                                     const std::vector<unsigned char>& values) const
{
    const std::uint8_t* pixels = FirstPixel(mask);
    std::uint64_t generation = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // m_contours has to be tested too: after a forget m_maskPixels is null, which would equal
        // the key of a missing mask.
        if (m_contours && pixels == m_maskPixels && values == m_values)
            return m_contours;
        generation = m_generation;
    }

    SP<IMaskContours> contours = MaskContours::Create(m_drawer, mask, values);
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A trace begun at generation 4 that ends at 5 crossed a forget, so it may show old pixels and
    // is only returned.
    if (generation == m_generation) {
        m_maskPixels = pixels;
        m_values = values;
        m_mask = mask;
        m_contours = contours;
    }
    return contours;
}

void MaskContoursCache::Reset() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Forget();
    m_values.clear();
}

void MaskContoursCache::HandleFrameInternal(const DrawerEventFrame& /*event*/)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    Forget();
}

// Counts even when nothing is held, since another thread may be tracing at that moment.
void MaskContoursCache::Forget() const
{
    ++m_generation;
    m_contours.reset();
    m_mask.reset();
    m_maskPixels = nullptr;
}

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

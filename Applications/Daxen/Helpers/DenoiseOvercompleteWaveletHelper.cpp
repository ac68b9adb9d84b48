/*
 * Refuses the wavelet denoise when the first frame would need too much memory, and otherwise hands
 * the effect's settings to AddApplySettings. The limit is half the physical memory installed, not
 * the memory free at the moment. PrepareEffect keeps no state of its own.
 */
#include "Applications/Daxen/Helpers/DenoiseOvercompleteWaveletHelper.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/PhysicalMemory.h"

#include <algorithm>
#include <string>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

constexpr std::uint64_t DenoiseOvercompleteWaveletHelper::BYTES_PER_PIXEL;

SP<IApplyEffectHelper> DenoiseOvercompleteWaveletHelper::Create(Core::PerformanceTimer& timer,
                                                                SP<IDaxenUndo>& undo)
{
    return MakeSP<DenoiseOvercompleteWaveletHelper>(timer, undo);
}

DenoiseOvercompleteWaveletHelper::DenoiseOvercompleteWaveletHelper(Core::PerformanceTimer& timer,
                                                                   SP<IDaxenUndo>& undo)
    : ApplyEffectHelper(timer, undo, s_applyWithMask_alphaStop)
{
}

void DenoiseOvercompleteWaveletHelper::PrepareEffect(const IDaxenDrawer::IDataVideoList& frames,
                                                     IEffectSettings::Ptr effect,
                                                     SettingsCore&) const
{
    if (!frames.empty() && frames[0]) {
        const Conf::FrameInfo& info = frames[0]->GetFrameInfo();
        // Negative sizes become 0 before the cast, which would otherwise wrap them to huge
        // unsigned values. The product is taken in 64 bits: 6000 x 4000 pixels need 3,600,000,000
        // bytes, which passes with 8 GiB installed (half is 4,294,967,296) and is refused with 4
        // GiB.
        const std::uint64_t need = std::uint64_t(std::max(info.width, 0)) *
                                   std::uint64_t(std::max(info.height, 0)) * BYTES_PER_PIXEL;
        const std::uint64_t available = Core::GetPhysicalMemorySize() / 2;
        if (available < need)
            DAXEN_THROW(DaxenException(DAXEN_ERROR_NOT_ENOUGH_MEMORY,
                                       "the wavelet denoise needs " + std::to_string(need >> 20) +
                                           " MiB for the " + std::to_string(info.width) + "x" +
                                           std::to_string(info.height) +
                                           " picture, more than the half of the physical memory (" +
                                           std::to_string(available >> 19) + " MiB) it may use"));
    }
    // Also reached when the list is empty or its first frame is null, as there is then no size to
    // check. effect must not be null.
    AddApplySettings(*effect);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

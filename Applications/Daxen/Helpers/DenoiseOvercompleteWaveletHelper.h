// Helpers::DenoiseOvercompleteWaveletHelper: the wavelet denoiser, which needs 150 bytes of memory
// a pixel: refuses frames that would take more than half the machine's physical memory.
#pragma once

#include "Applications/Daxen/Helpers/ApplyEffectHelper.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class DenoiseOvercompleteWaveletHelper : public ApplyEffectHelper {
public:
    static SP<IApplyEffectHelper> Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);
    DenoiseOvercompleteWaveletHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo);

    // Throws DaxenError 9, leaving the apply mode unchanged, when the first frame needs more
    // than half the physical memory.
    void PrepareEffect(const IDaxenDrawer::IDataVideoList& frames, IEffectSettings::Ptr effect,
                       SettingsCore& core) const override;

    static constexpr std::uint64_t BYTES_PER_PIXEL = 150;

protected:
    ~DenoiseOvercompleteWaveletHelper() override = default;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

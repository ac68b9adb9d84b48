/*
 * Lays an overlay or a flat colour over a picture, weighted by a mask. The constructor bakes range
 * and alpha into a lookup table; Process then has Weights make a weight frame and Mix insert it as
 * the overlay's alpha and blend, once for the overlay and, with honest alpha, again for the colour
 * on top of that result. Weights and Mix must agree on m_rangeMapped, so that both work on the
 * crop box or both on whole frames. Mix takes no lock itself and relies on Process holding the
 * mutex.
 */
#include "Applications/Daxen/Core/Blender/BlenderFrame.h"

#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"

namespace Kelvor {
namespace Daxen {
namespace Blender {

namespace {

constexpr std::int32_t SOURCE_MIN = 0;
constexpr std::int32_t SOURCE_MAX = 255;

std::uint8_t ScaledByAlpha(std::int32_t value, std::uint8_t alpha)
{
    // Adding 0.5 before the truncating cast rounds to nearest: value 128 with alpha 128 gives
    // 64.25, then 64.75, so 64.
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(value * alpha / 255.0 + 0.5));
}

// The whole mapping as a table: the same arithmetic for each of the 256 values a mask holds.
std::array<std::uint8_t, 256> ScaledWeights(const IBlender::Initializer& initializer,
                                            bool rangeMapped)
{
    const std::uint8_t alpha = initializer.GetColor().A();
    const std::int32_t targetMin = initializer.GetRangeMin();
    const std::int32_t targetMax = initializer.GetRangeMax();
    std::array<std::uint8_t, 256> table{};
    for (std::int32_t p = 0; p < 256; ++p) {
        if (!rangeMapped) {
            table[p] = ScaledByAlpha(p, alpha);
            continue;
        }
        // Multiplies before dividing, since the integer division truncates. With a range of
        // 100..200, p = 128 gives 12800 / 255 = 50, plus 100 = 150; with 255..0 the factor is
        // negative, so p = 0 gives 255 and p = 255 gives 0.
        const std::int32_t mapped =
            (p - SOURCE_MIN) * (targetMax - targetMin) / (SOURCE_MAX - SOURCE_MIN) + targetMin;
        // Keeps the low eight bits, so a mapped value outside 0..255 wraps instead of clamping:
        // 300 becomes 44.
        const auto wrapped = static_cast<std::uint8_t>(mapped);
        table[p] = alpha == 255 ? wrapped : ScaledByAlpha(wrapped, alpha);
    }
    return table;
}

// Crops frame in place, so callers pass a copy or a frame of their own. The offsets come in 64
// bits because Mix subtracts before the cast to int.
void Narrow(Proc::IDataVideo& frame, std::int64_t x, std::int64_t y, const Proc::CropInfo& crop)
{
    frame.Crop(static_cast<int>(x), static_cast<int>(y), static_cast<int>(crop.Width()),
               static_cast<int>(crop.Height()));
}

} // namespace

SP<IBlender> BlenderFrame::Create(const SP<const Proc::IEffectFactory>& effectFactory,
                                  const IBlender::Initializer& initializer)
{
    return MakeSP<BlenderFrame>(effectFactory, initializer);
}

// m_scaled is built from m_rangeMapped, so m_rangeMapped must stay declared before it in the
// class.
BlenderFrame::BlenderFrame(const SP<const Proc::IEffectFactory>& effectFactory,
                           const IBlender::Initializer& initializer)
    : m_initializer(initializer),
      m_rangeMapped(!(initializer.GetRangeMin() == 0 && initializer.GetRangeMax() == 255)),
      m_scaled(ScaledWeights(initializer, m_rangeMapped)),
      m_imageBlender(effectFactory->CreateTwoInputEffect(Proc::SettingsEffectImageBlender::CLASS_ID,
                                                         Proc::ImplNames::DEFAULT)),
      m_alphaInserter(effectFactory->CreateTwoInputEffect(
          Proc::SettingsEffectAlphaInserter::CLASS_ID, Proc::ImplNames::DEFAULT))
{
}

SP<Proc::IDataVideo> BlenderFrame::Weights(const SP<Proc::IDataVideo>& mask, bool scale,
                                           const Proc::CropInfo& crop) const
{
    const SP<Proc::IDataVideo> weights = mask->Copy(Proc::IDataVideo::COPY_CLONE);
    // With alpha 255 and the full range the table maps each value to itself, so the pixel pass is
    // skipped.
    const bool identity = m_initializer.GetColor().A() == 255 && !m_rangeMapped;
    if (scale && !identity) {
        const Proc::PlaneView plane = weights->GetPlane(0);
        for (std::int32_t y = 0; y < plane.GetRows(); ++y) {
            // Rows are stepped by pitch, which may be larger than the width.
            std::uint8_t* row = plane.GetData() + y * plane.GetPitch();
            for (std::int32_t x = 0; x < plane.GetWidth(); ++x)
                row[x] = m_scaled[row[x]];
        }
    }
    if (!m_rangeMapped)
        Narrow(*weights, crop.left, crop.top, crop);
    return weights;
}

SP<Proc::IDataVideo> BlenderFrame::Mix(const SP<Proc::IDataVideo>& picture,
                                       SP<Proc::IDataVideo> overlay,
                                       const SP<Proc::IDataVideo>& weights,
                                       const Placement& placement)
{
    const Proc::CropInfo& crop = placement.crop;
    // The overlay's own origin lies at (overlayX, overlayY) in the picture, so the box is shifted
    // into overlay coordinates: crop.left 100 with overlayX 30 reads from overlay column 70.
    if (!m_rangeMapped)
        Narrow(*overlay, std::int64_t(crop.left) - placement.overlayX,
               std::int64_t(crop.top) - placement.overlayY, crop);
    // The frames here carry alpha in their pixels, so the inserted weights are the overlay's
    // whole alpha and the image blender weights each pixel by them.
    m_alphaInserter->SetSettings(Proc::SettingsEffectAlphaInserter());
    m_alphaInserter->Process(overlay, weights);
    // A narrowed overlay starts at the box's corner and has to be put back there; an overlay left
    // whole goes to the origin.
    const int positionX = m_rangeMapped ? 0 : static_cast<int>(crop.left);
    const int positionY = m_rangeMapped ? 0 : static_cast<int>(crop.top);
    m_imageBlender->SetSettings(
        Proc::SettingsEffectImageBlender(positionX, positionY, m_initializer.GetOpacity(),
                                         Proc::SettingsEffectImageBlender::BlendAlphaMode(1)));
    // Blends into a copy, so the caller's base stays as it was.
    SP<Proc::IDataVideo> result = picture->Copy(Proc::IDataVideo::COPY_CLONE);
    m_imageBlender->Process(result, overlay);
    return result;
}

SP<Proc::IDataVideo> BlenderFrame::Process(const SP<Proc::IDataVideo>& base,
                                           const SP<Proc::IDataVideo>& mask,
                                           const Proc::CropInfo& crop,
                                           const SP<Proc::IDataVideo>& overlay, bool drawColour,
                                           int overlayX, int overlayY)
{
    // Tested before honest alpha is looked at, so alpha 0 also suppresses an overlay that would be
    // mixed through the raw mask.
    if (m_initializer.GetColor().A() == 0)
        return base;
    // With the full range only the box is mixed, and an empty box mixes nothing (nor can a
    // frame be narrowed to it).
    if (!m_rangeMapped && crop.IsEmpty())
        return base;
    // Held over both mixes, since each sets the shared effects' settings and then runs them.
    const std::lock_guard<std::mutex> lock(m_mutex);
    const bool honestAlpha = m_initializer.GetHonestAlpha();
    SP<Proc::IDataVideo> mixed;
    if (overlay) {
        const SP<Proc::IDataVideo> weights = Weights(mask, !honestAlpha, crop);
        // Mix crops the overlay and writes alpha into it, hence the deep copy; the colour frame
        // below is made for this call and needs none.
        mixed = Mix(base, overlay->Copy(Proc::IDataVideo::COPY_DEEP), weights,
                    Placement{crop, overlayX, overlayY});
    }
    // Without honest alpha the colour itself is not drawn, whatever drawColour says; its alpha has
    // already scaled the weights.
    if (!drawColour || !honestAlpha)
        return mixed ? mixed : base;
    const SP<Proc::IDataVideo> colour =
        Proc::DataVideoFF::Create(base->GetPixelFormat(), base->GetFrameInfo());
    colour->Fill(m_initializer.GetColor());
    // The colour frame has the picture's size, so it is read at the box itself whatever the
    // overlay's offsets.
    return Mix(mixed ? mixed : base, colour, Weights(mask, true, crop), Placement{crop, 0, 0});
}

Core::Property BlenderFrame::GetStatistic() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_imageBlender->GetStatistics();
}

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor

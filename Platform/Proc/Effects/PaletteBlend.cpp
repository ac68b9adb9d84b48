// The palette blend: the values of a mask frame painted over a picture in the colours a palette
// gives them.
#include "Platform/Core/ParallelFor.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/Effects/EffectBase.h"
#include "Platform/Proc/Effects/Effects.h"
#include "Platform/Proc/Effects/FrameAccess.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

// The second input, a GRAY8 mask, is laid over the first with its top-left corner at
// (PositionX, PositionY); what falls outside the first is dropped. A mask value with a palette
// colour blends that colour over the pixel by the colour's alpha times Blend / 255, composing
// the picture's alpha "over"; a value without one leaves the pixel. Settings whose palette is
// empty keep the palette of the last settings that had one, so a caller can hand the palette
// over once and only move the position afterwards. The first input is replaced by a new frame.
class BlendPalette final : public TwoInputEffectT<SettingsEffectBlendPalette> {
public:
    void SetSettings(const Settings& settings) override
    {
        TwoInputEffectT<SettingsEffectBlendPalette>::SetSettings(settings);
        if (!m_settings.GetPalette().empty())
            m_palette = m_settings.GetPalette();
    }

    void Process(SP<IDataVideo>& first, SP<const IDataVideo> second) override
    {
        Timed([&] {
            const PixFmtDescription& description = DescribeFrame(first, m_settings.CLASS_ID);
            DescribeFrame(second, m_settings.CLASS_ID);
            if (second->GetPixelFormat() != PIX_FMT_GRAY8)
                Fail("the mask frame must be GRAY8");
            if (description.planes != 1)
                Fail(std::string("planar pictures are not supported (") + description.name + ")");
            const Lookup lookup = MakeLookup(first->GetPixelFormat());
            const SP<IDataVideo> result = first->Copy(IDataVideo::COPY_DEEP);
            if (Paint(lookup, description, second->GetPlane(0), result->GetPlane(0)))
                first = result;
        });
    }

private:
    static constexpr std::int64_t ROWS_PER_STOP_CHECK = 64;

    struct Lookup {
        std::array<std::uint8_t, 256> weight{};               // 0: the value is not drawn
        std::array<std::array<std::uint8_t, 4>, 256> bytes{}; // the colour in the frame's order
    };

    Lookup MakeLookup(PixFmt format) const
    {
        Lookup lookup;
        const int blend = std::clamp(m_settings.GetBlend(), 0, 255);
        for (const auto& entry : m_palette) {
            const cv::Scalar plane = PlaneColors(format, entry.second)[0];
            lookup.weight[entry.first] =
                static_cast<std::uint8_t>((entry.second.A() * blend + 127) / 255);
            for (int byte = 0; byte < 4; ++byte)
                lookup.bytes[entry.first][byte] = static_cast<std::uint8_t>(plane[byte]);
        }
        return lookup;
    }

    // t / 255 for every t below 65536, without a division.
    static std::uint32_t Div255(std::uint32_t t) { return (t * 0x8081u) >> 23; }

    // False when a stop was asked for; the picture is then incomplete and must not be used.
    bool Paint(const Lookup& lookup, const PixFmtDescription& description,
               const ConstPlaneView& mask, const PlaneView& picture) const
    {
        const std::int64_t positionX = m_settings.GetPositionX();
        const std::int64_t positionY = m_settings.GetPositionY();
        const std::int64_t x0 = std::max<std::int64_t>(0, positionX);
        const std::int64_t y0 = std::max<std::int64_t>(0, positionY);
        const std::int64_t x1 =
            std::min<std::int64_t>(picture.GetWidth(), positionX + mask.GetWidth());
        const std::int64_t y1 =
            std::min<std::int64_t>(picture.GetHeight(), positionY + mask.GetHeight());
        if (x1 <= x0 || y1 <= y0)
            return !CheckForStop();
        const int channels = description.bytesPerPixel[0];
        const int alphaOffset = description.HasAlpha() ? description.offsetA : -1;
        std::atomic<bool> stopped{CheckForStop()};
        // The calling thread runs the first stripe and alone polls for a stop, which the other
        // stripes then see.
        const std::thread::id caller = std::this_thread::get_id();
        Core::ParallelFor(
            y1 - y0, ROWS_PER_STOP_CHECK, 0, [&](std::int64_t first, std::int64_t last) {
                const bool polls = std::this_thread::get_id() == caller;
                for (std::int64_t y = y0 + first; y < y0 + last; ++y) {
                    if (polls && (y - y0 - first) % ROWS_PER_STOP_CHECK == 0 && CheckForStop())
                        stopped = true;
                    if (stopped)
                        return;
                    const std::uint8_t* values =
                        mask.GetData() + (y - positionY) * mask.GetPitch() + (x0 - positionX);
                    std::uint8_t* to = picture.GetData() + y * picture.GetPitch() + x0 * channels;
                    for (std::int64_t x = x0; x < x1; ++x, ++values, to += channels) {
                        const std::uint32_t alpha = lookup.weight[*values];
                        if (alpha == 0)
                            continue;
                        const std::uint8_t* from = lookup.bytes[*values].data();
                        const std::uint32_t rest = 255 - alpha;
                        for (int c = 0; c < channels; ++c)
                            to[c] = static_cast<std::uint8_t>(
                                c == alphaOffset ? alpha + Div255(to[c] * rest + 127)
                                                 : Div255(from[c] * alpha + to[c] * rest + 127));
                    }
                }
            });
        return !stopped;
    }

    SettingsEffectBlendPalette::Palette m_palette;
};

} // namespace

SP<ITwoInputEffectVideo> CreateBlendPalette()
{
    return MakeSP<BlendPalette>();
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

/*
 * Carries a picture's alpha channel around effects that may lose it, and also measures, inserts
 * and blends alpha. The pixel work is done by effects from the core manager's factory, which take
 * the frame handle by reference and may replace it. SaveAlpha keeps the extracted plane in
 * m_savedAlpha, CropAlpha cuts it to follow a cropped picture, and RestoreAlpha puts it back. The
 * order matters: RestoreAlpha silently does nothing when the saved plane is missing or its frame
 * info differs from the frame's.
 */
#include "Applications/Daxen/Helpers/AlphaHelper.h"

#include "Applications/Daxen/CoreUtil/ApplyEffectT.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Core/ParallelFor.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"

#include <glog/logging.h>

#include <algorithm>
#include <atomic>

namespace Kelvor {
namespace Daxen {
namespace Helpers {
namespace {

SP<Proc::IEffectFactory> Factory()
{
    return Core::CoreManager::Instance()->GetEffectFactory();
}

// Row stripes of a 24-megapixel frame: enough rows for a stripe to outweigh its thread.
constexpr std::int64_t ROWS_PER_STRIPE = 256;

// True when frame is already BGRA with exactly alpha's bytes in its alpha position: putting the
// alpha back would then only copy the frame. Read-only, so frame may be shared.
bool HoldsAlpha(const Proc::IDataVideo& frame, const Proc::IDataVideo& alpha)
{
    if (frame.GetPixelFormat() != PIX_FMT_BGRA || alpha.GetPixelFormat() != PIX_FMT_GRAY8)
        return false;
    const Proc::ConstPlaneView pixels = frame.GetPlane(0);
    const Proc::ConstPlaneView bytes = alpha.GetPlane(0);
    // Only the area both planes cover is compared, which keeps the reads in bounds; RestoreAlpha
    // has already checked that the frame infos match.
    const std::int64_t width = std::min(pixels.GetWidth(), bytes.GetWidth());
    const std::int64_t rows = std::min(pixels.GetRows(), bytes.GetRows());
    // Shared by all stripes and only ever changed from true to false, so relaxed reads are enough:
    // a stripe that sees the change late merely compares a few more rows.
    std::atomic<bool> same{true};
    Core::ParallelFor(rows, ROWS_PER_STRIPE, 0, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t y = first; y < last && same.load(std::memory_order_relaxed); ++y) {
            // The offset 3 is the alpha byte of the first BGRA pixel; stepping by 4 then visits
            // the alpha of each pixel in the row.
            const std::uint8_t* in = pixels.GetData() + y * pixels.GetPitch() + 3;
            const std::uint8_t* a = bytes.GetData() + y * bytes.GetPitch();
            // Collects the differences of a whole row without branching: equal bytes add 0, while
            // 200 against 199 adds 15 and leaves the result non-zero.
            std::uint8_t differs = 0;
            for (std::int64_t x = 0; x < width; ++x)
                differs |= in[4 * x] ^ a[x];
            if (differs != 0)
                same = false;
        }
    });
    return same.load();
}

} // namespace

// Replaces the caller's frame with one in the given format, the only one offered to the converter.
// InsertAlpha and the blender are run on its result.
void AlphaHelper::ConvertFormat(SP<Proc::IDataVideo>& frame, PixFmt format)
{
    Proc::SettingsColorspaceConverter settings(std::vector<PixFmt>{format}, true);
    settings.SetPadColor(0, 0, 0);
    const auto converter = Factory()->CreateOneInputEffect(
        Proc::SettingsColorspaceConverter::CLASS_ID, Proc::ImplNames::DEFAULT);
    converter->SetSettings(settings);
    converter->Process(frame);
}

SP<IApplyEffectHelper> AlphaHelper::Create(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
{
    return MakeSP<AlphaHelper>(timer, undo);
}

AlphaHelper::AlphaHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
    : ApplyEffectHelperBase(timer, undo)
{
}

// Measures the given frame or, when it is null, the current undo step. With neither, or with a
// picture that has no alpha, the result is a default AlphaInfo.
AlphaInfo AlphaHelper::GetAlphaInfo(const SP<const Proc::IDataVideo>& frame) const
{
    SP<Proc::IDataVideo> source;
    if (frame)
        source = frame->Copy(Proc::IDataVideo::COPY_SHARED);
    else if (m_undo)
        source = m_undo->GetVideo(CURRENT_STEP);
    const SP<Proc::IDataVideo> alpha = source ? ExtractAlpha(source) : nullptr;
    if (!alpha)
        return AlphaInfo{};

    // The extremes start the wrong way round so that the first pixel replaces both. Rows spanning
    // 10 to 200 and then 0 to 90 end at minimum 0 and maximum 200.
    AlphaInfo info{true, 255, 0};
    const SP<const Proc::IDataVideo> readOnly = alpha;
    const Proc::ConstPlaneView plane = readOnly->GetPlane(0);
    const std::int32_t width = std::min(alpha->GetFrameInfo().width, plane.GetWidth());
    const std::int32_t height = std::min(alpha->GetFrameInfo().height, plane.GetRows());
    for (std::int32_t y = 0; y < height; ++y) {
        // Both extremes reached: no later row can change the answer.
        if (info.max == 255 && info.min == 0)
            break;
        const std::uint8_t* row = plane.GetData() + y * plane.GetPitch();
        const auto extremes = std::minmax_element(row, row + width);
        // In an empty row minmax_element returns its end, which must not be dereferenced.
        if (width > 0) {
            info.min = std::min(info.min, *extremes.first);
            info.max = std::max(info.max, *extremes.second);
        }
    }
    return info;
}

SP<Proc::IDataVideo> AlphaHelper::ExtractAlpha(const SP<Proc::IDataVideo>& frame) const
{
    if (!frame)
        return nullptr;
    const auto extractor = Factory()->CreateOneInputEffect(
        Proc::SettingsEffectAlphaExtractor::CLASS_ID, Proc::ImplNames::DEFAULT);
    extractor->SetSettings(Proc::SettingsEffectAlphaExtractor());
    // Process overwrites the handle it is given, so it gets a local one and the caller's frame
    // handle stays in place. A null handle afterwards means that no alpha was found.
    SP<Proc::IDataVideo> alpha = frame;
    extractor->Process(alpha);
    if (!alpha)
        VLOG(30) << "Alphachannel not found";
    return alpha;
}

void AlphaHelper::InsertAlpha(SP<Proc::IDataVideo>& frame,
                              const SP<const Proc::IDataVideo>& alpha) const
{
    // A mismatch is skipped without an error, so a caller that needs the alpha inserted must make
    // the frame infos agree first.
    if (!frame || !alpha || frame->GetFrameInfo() != alpha->GetFrameInfo())
        return;
    const auto inserter = Factory()->CreateTwoInputEffect(
        Proc::SettingsEffectAlphaInserter::CLASS_ID, Proc::ImplNames::DEFAULT);
    inserter->SetSettings(Proc::SettingsEffectAlphaInserter());
    inserter->Process(frame, alpha);
}

void AlphaHelper::Blend(SP<Proc::IDataVideo>& frame, const SP<const Proc::IDataVideo>& other,
                        int positionX, int positionY, int alpha) const
{
    if (!frame || !other)
        return;
    // The blender gets both pictures in one pixel format. Either branch also gives frame a new
    // picture, the second by cloning, so that other holders of the old one do not see the blend.
    if (frame->GetPixelFormat() != other->GetPixelFormat())
        ConvertFormat(frame, other->GetPixelFormat());
    else
        frame = frame->Copy(Proc::IDataVideo::COPY_CLONE);
    const auto blender = Factory()->CreateTwoInputEffect(Proc::SettingsEffectImageBlender::CLASS_ID,
                                                         Proc::ImplNames::DEFAULT);
    blender->SetSettings(Proc::SettingsEffectImageBlender(
        positionX, positionY, alpha, Proc::SettingsEffectImageBlender::BlendAlphaMode(1)));
    blender->Process(frame, other);
}

// A null frame keeps the alpha saved before, whereas a frame without alpha clears it, so a later
// RestoreAlpha cannot apply a stale plane.
void AlphaHelper::SaveAlpha(SP<Proc::IDataVideo>& frame)
{
    if (frame)
        m_savedAlpha = ExtractAlpha(frame);
}

void AlphaHelper::CropAlpha(const Proc::CropInfo& rect)
{
    if (!m_savedAlpha)
        return;
    // Crop takes a position and a size, while rect holds edges: left 10 and right 110 become x 10
    // and width 100.
    m_savedAlpha->Crop(static_cast<int>(rect.left), static_cast<int>(rect.top),
                       static_cast<int>(rect.right - rect.left),
                       static_cast<int>(rect.bottom - rect.top));
}

void AlphaHelper::RestoreAlpha(SP<Proc::IDataVideo>& frame) const
{
    if (!m_savedAlpha || !frame || frame->GetFrameInfo() != m_savedAlpha->GetFrameInfo())
        return;
    // An effect that left the alpha alone (most do) gets its frame back as it is, the same
    // pixels the insertion would have produced in a new frame.
    if (HoldsAlpha(*frame, *m_savedAlpha))
        return;
    // The alpha needs a channel to go into, and the effect may have returned a format without one,
    // so the conversion has to come before the insertion.
    ConvertFormat(frame, PIX_FMT_BGRA);
    InsertAlpha(frame, m_savedAlpha);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

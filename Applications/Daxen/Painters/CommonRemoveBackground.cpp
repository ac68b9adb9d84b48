// The end of a background-removal stroke: a plain mask step, or a segmentation request to the
// engine when the stroke changes what the segmentation would find.
#include "Applications/Daxen/Painters/CommonRemoveBackground.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Applications/Daxen/Interfaces/IStatisticsEventHandler.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelRemoveBackground.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <algorithm>
#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace Painters {

namespace {

constexpr std::uint8_t FOUND = IDaxenBrush::INDEX_SELECT_FOUND;
constexpr std::uint8_t FOREGROUND = IDaxenBrush::INDEX_SELECT_FOREGROUND;
constexpr std::uint8_t BACKGROUND = IDaxenBrush::INDEX_SELECT_BACKGROUND;
// Above this many pixels the marks segmentation runs on the engine's worker.
constexpr std::uint64_t SYNCHRONOUS_PIXELS = 1024u * 1024u;

bool HasPixels(const IDaxenUndo& undo, std::uint8_t value)
{
    return undo.GetMaskPixelCount({value}) != 0;
}

// Whether a stroke pixel that differs from the current one changes the segmentation: a new
// object mark outside the object, or a background mark where the object is (or anywhere,
// while there was no background yet).
bool ChangesSegmentation(const Proc::IDataVideo& stroke, const Proc::IDataVideo& current,
                         const MaskInfo& rect, bool backgroundExists)
{
    const Proc::ConstPlaneView n = stroke.GetPlane(0);
    const Proc::ConstPlaneView c = current.GetPlane(0);
    const std::uint32_t right =
        std::min({rect.right, std::uint32_t(n.GetWidth()), std::uint32_t(c.GetWidth())});
    const std::uint32_t bottom =
        std::min({rect.bottom, std::uint32_t(n.GetHeight()), std::uint32_t(c.GetHeight())});
    for (std::uint32_t y = rect.top; y < bottom; ++y) {
        const std::uint8_t* nRow = n.GetData() + std::int64_t(y) * n.GetPitch();
        const std::uint8_t* cRow = c.GetData() + std::int64_t(y) * c.GetPitch();
        for (std::uint32_t x = rect.left; x < right; ++x) {
            const std::uint8_t now = nRow[x];
            const std::uint8_t was = cRow[x];
            if (now == was)
                continue;
            const bool inObject = was == FOUND || was == FOREGROUND;
            if (now == FOREGROUND && !inObject)
                return true;
            if (now == BACKGROUND && (!backgroundExists || inObject))
                return true;
        }
    }
    return false;
}

EffectsSettings
SegmentationRequest(const SP<const SettingsPainterSelCommonRemoveBackground>& settings,
                    const Conf::FrameInfo& picture, const SP<Proc::IDataVideo>& mask,
                    const MaskInfo& maskInfo)
{
    using Algorithm = Proc::SettingsEffectSegmentation::Algorithm;
    Proc::SettingsEffectSegmentation segmentation;
    segmentation.SetAlgorithm(Algorithm::GridGraph);
    segmentation.SetForeground(FOREGROUND);
    segmentation.SetBackground(BACKGROUND);
    segmentation.SetAlpha(FOUND);
    segmentation.SetSmooth(settings ? settings->GetSmoothBoundary() : 0);
    segmentation.SetKeepSelection(true);
    const bool large =
        std::uint64_t(std::max(picture.width, 0)) * std::uint64_t(std::max(picture.height, 0)) >
        SYNCHRONOUS_PIXELS;
    segmentation.SetLargeImage(segmentation.GetAlgorithm() == Algorithm::GridGraph && large);
    segmentation.SetModelPath(std::string());

    const SP<SegmentationSettings> effect = MakeSP<SegmentationSettings>(segmentation);
    effect->HelperSetting().attachment = mask;
    effect->HelperSetting().maskInfo = maskInfo;
    EffectsSettings request(effect);
    request.synchronous = !segmentation.GetLargeImage();
    request.statistic.name = IStatisticsEventHandler::NAME_BACKGROUND_RM;
    return request;
}

} // namespace

void DaxenPainterCommonRemoveBackground::ApplyGrabCut(
    const SP<const SettingsPainterSelCommonRemoveBackground>& settings, IDaxenDrawer& drawer,
    SP<IDaxenUndo>& undo, const SP<Proc::IDataVideo>& mask, const MaskInfo& maskInfo, bool eraser)
{
    const auto commit = [&] { undo->AddMask(mask, maskInfo); };
    if (!eraser) {
        const SP<const SettingsBrush> brush = drawer.GetBrushSettings();
        const int index = brush ? brush->index : IDaxenBrush::INDEX_DEFAULT;
        // Segmenting needs both kinds of marks: those of earlier strokes and this one's.
        const bool backgroundExists = HasPixels(*undo, BACKGROUND);
        if (index != BACKGROUND && !backgroundExists)
            return commit();
        if (index != FOREGROUND && !HasPixels(*undo, FOREGROUND))
            return commit();
        const SP<Proc::IDataVideo> current = undo->GetMask(CURRENT_STEP);
        if (!current)
            return commit();
        const bool emptyRect = maskInfo.left >= maskInfo.right || maskInfo.top >= maskInfo.bottom;
        if (!emptyRect && !ChangesSegmentation(*mask, *current, maskInfo, backgroundExists))
            return commit();
    }

    const EffectsSettings request =
        SegmentationRequest(settings, drawer.GetVideoInfo(CURRENT_STEP), mask, maskInfo);
    // Dropped while another application runs: the stroke is kept as it is, unsegmented,
    // rather than lost.
    if (!drawer.ApplyStrokeEffect(request, {}))
        commit();
}

} // namespace Painters
} // namespace Daxen
} // namespace Kelvor

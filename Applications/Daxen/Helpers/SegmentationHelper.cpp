#include "Applications/Daxen/Helpers/SegmentationHelper.h"

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/Foundation/Blender/IBlender.h"
#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelRemoveBackground.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <algorithm>
#include <cstring>

namespace Kelvor {
namespace Daxen {
namespace Helpers {
namespace {

// Result pixels that the automatic algorithm selected.
constexpr std::uint8_t AUTO_SELECTED = 255;

SP<SettingsPainterSelBrushBackgroundRemoveBackground> MakePainter(IToolsId::Value tool)
{
    const SP<SettingsPainterSelBrushBackgroundRemoveBackground> painter =
        MakeSP<SettingsPainterSelBrushBackgroundRemoveBackground>();
    painter->SetSmoothBoundary(0);
    painter->SetCurrentTool(tool);
    return painter;
}

Conf::FrameInfo CurrentFrameInfo(const IDaxenUndo& undo)
{
    const SP<Proc::IDataVideo> current = undo.GetVideo(CURRENT_STEP);
    return current ? current->GetFrameInfo() : Conf::FrameInfo(0, 0, 0, 0);
}

// Bounds that cover nothing and that Apart grows from: {W, 0, H, 0}.
Proc::CropInfo EmptyBounds(const Conf::FrameInfo& info)
{
    return Proc::CropInfo(static_cast<std::uint32_t>(info.width), 0,
                          static_cast<std::uint32_t>(info.height), 0);
}

// Replaces the item by a hidden clone, leaving the shared item itself alone.
void Hide(IDaxenShape& shapes, const ShapeInfo& item)
{
    ShapeInfo hidden(*item.GetImpl());
    hidden->SetVisible(false);
    shapes.SetShape(hidden, nullptr);
}

// Grows bounds over the first and last pixel of a row that matched (first <= last).
void GrowOverRow(std::int32_t first, std::int32_t last, std::int32_t y, Proc::CropInfo& bounds)
{
    if (first > last)
        return;
    bounds.Apart(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(y));
    bounds.Apart(static_cast<std::uint32_t>(last), static_cast<std::uint32_t>(y));
}

// The first and last pixel of a row equal to value, or false when there is none. The library's
// byte searches go many bytes a step, where most of a row is the same value.
bool RowExtent(const std::uint8_t* row, std::int32_t width, std::uint8_t value, std::int32_t& first,
               std::int32_t& last)
{
    const auto size = static_cast<std::size_t>(std::max(width, 0));
    const void* const found = std::memchr(row, value, size);
    if (!found)
        return false;
    first = static_cast<std::int32_t>(static_cast<const std::uint8_t*>(found) - row);
    last = static_cast<std::int32_t>(static_cast<const std::uint8_t*>(::memrchr(row, value, size)) -
                                     row);
    return true;
}

// Grows bounds over every pixel of plane 0 equal to value, a row's extent at a time.
void GrowOver(const Proc::IDataVideo& frame, std::uint8_t value, Proc::CropInfo& bounds)
{
    const Proc::ConstPlaneView plane = frame.GetPlane(0);
    for (std::int32_t y = 0; y < plane.GetRows(); ++y) {
        std::int32_t first = 0;
        std::int32_t last = 0;
        if (RowExtent(plane.GetData() + y * plane.GetPitch(), plane.GetWidth(), value, first, last))
            GrowOverRow(first, last, y, bounds);
    }
}

} // namespace

class SegmentationHelper::Impl {
public:
    class AlgorithmImpl {
    public:
        class Base {
        public:
            virtual ~Base() = default;
            virtual void PrepareEffect(const SP<IDaxenUndo>&, const IDaxenDrawer::IDataVideoList&,
                                       IEffectSettings::Ptr, SettingsCore&)
            {
            }
            virtual void PrepareFrames(const SP<IDaxenUndo>& undo,
                                       IDaxenDrawer::IDataVideoList& frames,
                                       IEffectSettings::ConstPtr effect,
                                       const SettingsCore& core) = 0;
            virtual void Postprocess(const SP<IDaxenUndo>& undo, SP<Proc::IDataVideo>& frame) = 0;

        protected:
            // Carry the result's extent and rendering from PrepareFrames to Postprocess.
            MaskInfo maskInfo;
            Proc::CropInfo crop;
        };
        class AutoImpl;
        class GridGraphImpl;
    };

    explicit Impl(SP<IDaxenUndo>& undoHandle) : undo(undoHandle) {}

    std::unique_ptr<AlgorithmImpl::Base> algorithm;
    SP<IDaxenUndo>& undo;
};

// The effect selects pixels by itself; the result (255 = selected) joins the current mask.
class SegmentationHelper::Impl::AlgorithmImpl::AutoImpl : public Base {
public:
    void PrepareFrames(const SP<IDaxenUndo>& undo, IDaxenDrawer::IDataVideoList& frames,
                       IEffectSettings::ConstPtr, const SettingsCore&) override
    {
        if (frames.size() < 2)
            frames.resize(2);
        frames[1] = Proc::DataVideoFF::Create(PIX_FMT_GRAY8, CurrentFrameInfo(*undo));
    }

    void Postprocess(const SP<IDaxenUndo>& undo, SP<Proc::IDataVideo>& frame) override
    {
        if (!frame)
            return;
        Blender::IBlender::Initializer blender(Blender::IBlender::Initializer::MASK_TYPE_FRAME,
                                               Proc::Color::White(0), false);
        blender.SetOpacity(166).SetRangeMin(255).SetRangeMax(0).SetHonestAlpha(true);
        const auto painter = MakePainter(IToolsId::BACKGROUND_ERASE);
        const Proc::CropInfo empty = EmptyBounds(CurrentFrameInfo(*undo));
        Proc::CropInfo bounds = empty;
        maskInfo.infoEx = MaskInfo::MaskInfoEx(painter, blender);

        const SP<Proc::IDataVideo> mask = undo->GetMask(CURRENT_STEP);
        if (!mask) {
            GrowOver(*frame, AUTO_SELECTED, bounds);
        } else if (!GrowOverUnion(*frame, *mask, bounds)) {
            bounds = empty;
        }
        maskInfo.SetRect(bounds);

        if (!bounds.IsEmpty())
            for (const ShapeInfo& item : undo->GetShapeActiveItems(ShapeType::LASSO))
                Hide(*undo, item);
        undo->AddMask(frame, maskInfo);
        // The result has become the mask; it is no picture.
        frame = nullptr;
    }

private:
    // Grows bounds over the pixels selected by the result or set in the mask; false when the
    // result selected nothing. Result pixels outside the result's own size count as 0.
    static bool GrowOverUnion(const Proc::IDataVideo& result, const Proc::IDataVideo& mask,
                              Proc::CropInfo& bounds)
    {
        const Proc::ConstPlaneView resultPlane = result.GetPlane(0);
        const Proc::ConstPlaneView maskPlane = mask.GetPlane(0);
        bool anySelected = false;
        for (std::int32_t y = 0; y < maskPlane.GetRows(); ++y) {
            const std::uint8_t* maskRow = maskPlane.GetData() + y * maskPlane.GetPitch();
            const std::uint8_t* resultRow = y < resultPlane.GetRows()
                                                ? resultPlane.GetData() + y * resultPlane.GetPitch()
                                                : nullptr;
            const std::int32_t resultWidth = resultRow ? resultPlane.GetWidth() : 0;
            for (std::int32_t x = 0; x < maskPlane.GetWidth(); ++x) {
                const bool selected = x < resultWidth && resultRow[x] == AUTO_SELECTED;
                anySelected = anySelected || selected;
                if (selected || maskRow[x] != 0)
                    bounds.Apart(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            }
        }
        return anySelected;
    }
};

// The user marks object and background; the carried piece of mask is pasted into the current
// mask, and the effect grows the object (INDEX_SELECT_FOUND) from the marks.
class SegmentationHelper::Impl::AlgorithmImpl::GridGraphImpl : public Base {
public:
    void PrepareFrames(const SP<IDaxenUndo>& undo, IDaxenDrawer::IDataVideoList& frames,
                       IEffectSettings::ConstPtr effect, const SettingsCore&) override
    {
        const HelperSettings& helper = effect->GetHelperSettings();
        const Conf::FrameInfo current = CurrentFrameInfo(*undo);
        crop = helper.maskInfo.Rect();
        maskInfo.infoEx = helper.maskInfo.infoEx;
        Proc::CropInfo bounds = EmptyBounds(current);

        // A view of the carried piece: narrowing the carried frame itself would change the
        // effect's settings and narrow it again on the mask run.
        // An eraser stroke that changed nothing carries an empty rectangle: nothing to paste.
        SP<Proc::IDataVideo> piece;
        if (helper.attachment && !crop.IsEmpty()) {
            piece = helper.attachment->Copy(Proc::IDataVideo::COPY_SHARED);
            piece->Crop(static_cast<int>(crop.left), static_cast<int>(crop.top),
                        static_cast<int>(crop.right - crop.left),
                        static_cast<int>(crop.bottom - crop.top));
        }

        SP<Proc::IDataVideo> second;
        const SP<Proc::IDataVideo> mask = undo->GetMask(CURRENT_STEP);
        if (!mask) {
            second = Proc::DataVideoFF::Create(PIX_FMT_GRAY8, current);
            second->Fill(Proc::Color::Black(0));
            if (piece)
                Proc::CopyDataVideo(*piece, *second, static_cast<int>(crop.left),
                                    static_cast<int>(crop.top));
        } else {
            second = mask->Copy(Proc::IDataVideo::COPY_CLONE);
            if (piece)
                Proc::CopyDataVideo(*piece, *second, static_cast<int>(crop.left),
                                    static_cast<int>(crop.top));
            ClearFound(*second, bounds);
        }
        maskInfo.SetRect(bounds);
        if (frames.size() < 2)
            frames.resize(2);
        frames[1] = second;
    }

    void Postprocess(const SP<IDaxenUndo>& undo, SP<Proc::IDataVideo>& frame) override
    {
        if (!frame)
            return;
        Proc::CropInfo bounds = maskInfo.Rect();
        GrowOver(*frame, IDaxenBrush::INDEX_SELECT_FOUND, bounds);
        bounds.Align(crop);
        maskInfo.SetRect(bounds);
        if (!maskInfo.infoEx.painterSettings)
            maskInfo.infoEx.painterSettings = MakePainter(IToolsId::NONE);
        undo->AddMask(frame, maskInfo);

        if (undo->GetMaskPixelCount({IDaxenBrush::INDEX_SELECT_FOREGROUND}) == 0) {
            const std::vector<ShapeInfo> foregrounds = undo->GetShapeItems(ShapeType::FOREGROUND);
            if (!foregrounds.empty() && foregrounds.back()->IsVisible())
                Hide(*undo, foregrounds.back());
        }
        frame = nullptr;
    }

private:
    // The previous result is cleared so that the effect finds the object afresh; its extent
    // still counts for the new mask's bounds.
    static void ClearFound(Proc::IDataVideo& frame, Proc::CropInfo& bounds)
    {
        constexpr std::uint8_t FOUND = IDaxenBrush::INDEX_SELECT_FOUND;
        const Proc::PlaneView plane = frame.GetPlane(0);
        for (std::int32_t y = 0; y < plane.GetRows(); ++y) {
            std::uint8_t* row = plane.GetData() + y * plane.GetPitch();
            std::int32_t first = 0;
            std::int32_t last = 0;
            if (!RowExtent(row, plane.GetWidth(), FOUND, first, last))
                continue;
            // Without a branch, so that the compiler clears many bytes a step.
            for (std::int32_t x = first; x <= last; ++x)
                row[x] = row[x] == FOUND ? 0 : row[x];
            GrowOverRow(first, last, y, bounds);
        }
    }
};

SP<IApplyEffectHelper> SegmentationHelper::Create(Core::PerformanceTimer& timer,
                                                  SP<IDaxenUndo>& undo)
{
    return MakeSP<SegmentationHelper>(timer, undo);
}

// The result is a mask, committed by the algorithm's Postprocess: the picture's alpha would never
// be put back, so it is not saved either.
SegmentationHelper::SegmentationHelper(Core::PerformanceTimer& timer, SP<IDaxenUndo>& undo)
    : TwoInputEffectHelper(timer, undo, HelperSettings::APPLY_NO_ALPHA_SAVE), m_impl(new Impl(undo))
{
}

SegmentationHelper::~SegmentationHelper() = default;

void SegmentationHelper::PrepareEffect(const IDaxenDrawer::IDataVideoList& frames,
                                       IEffectSettings::Ptr effect, SettingsCore& core) const
{
    const auto& settings =
        dynamic_cast<const Proc::SettingsEffectSegmentation&>(effect->GetEffectSettings());
    using Algorithm = Proc::SettingsEffectSegmentation::Algorithm;
    if (settings.GetAlgorithm() == Algorithm::Auto)
        m_impl->algorithm.reset(new Impl::AlgorithmImpl::AutoImpl());
    else if (settings.GetAlgorithm() == Algorithm::GridGraph)
        m_impl->algorithm.reset(new Impl::AlgorithmImpl::GridGraphImpl());
    if (m_impl->algorithm)
        m_impl->algorithm->PrepareEffect(m_impl->undo, frames, effect, core);
}

void SegmentationHelper::PrepareFrames(IDaxenDrawer::IDataVideoList& frames,
                                       IEffectSettings::ConstPtr effect, const SettingsCore& core)
{
    if (m_impl->algorithm && m_impl->undo)
        m_impl->algorithm->PrepareFrames(m_impl->undo, frames, effect, core);
    TwoInputEffectHelper::PrepareFrames(frames, effect, core);
}

void SegmentationHelper::Postprocess(SP<Proc::IDataVideo>& frame)
{
    if (m_impl->algorithm && m_impl->undo)
        m_impl->algorithm->Postprocess(m_impl->undo, frame);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

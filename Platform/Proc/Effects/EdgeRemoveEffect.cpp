// The edge-removal effect: repaints, in the working picture, the painted pixels along one brush
// segment from their surroundings (classical inpainting), so that a hard edge under the brush
// gives way to what lies around it. Deterministic: the same inputs give the same pixels.
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/Effects/EffectBase.h"
#include "Platform/Proc/Effects/Effects.h"
#include "Platform/Proc/Effects/FrameAccess.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

// Pixels of context around the segment's band that the repaint reads from.
constexpr int CONTEXT = 8;
constexpr double INPAINT_RADIUS = 3.0;

// Inputs: the picture, the painted mask (one byte) and the working picture, all of one size.
// The working picture (the third input) is edited in place and returned: inside the region,
// the mask's pixels within half a brush of the segment from From to To are repainted. The
// alpha byte, where the format has one, is kept.
class EdgeRemove final : public VarInputEffectT<SettingsEffectEdgeRemove> {
public:
    SP<IDataVideo> Process(const DataVideoList& inputs) override
    {
        SP<IDataVideo> result;
        Timed([&] { result = Run(inputs); });
        return result;
    }

private:
    SP<IDataVideo> Run(const DataVideoList& inputs) const
    {
        CheckInputFrames(inputs, 3, {1}, "the mask must be one byte per pixel");
        const SP<IDataVideo>& working = inputs[2];
        const Conf::FrameInfo& info = working->GetFrameInfo();
        const PixFmtDescription& description = DescribeFrame(working, m_settings.CLASS_ID);
        if (description.IsPlanar() || description.bytesPerPixel[0] < 3)
            Fail("the working picture must hold its colour in one plane");

        // The region, clipped to the picture, grown by the context the repaint reads.
        const CropInfo& region = m_settings.GetRegion();
        const std::int64_t right = std::min<std::int64_t>(region.right, info.width);
        const std::int64_t bottom = std::min<std::int64_t>(region.bottom, info.height);
        if (region.left >= right || region.top >= bottom)
            return working;
        const cv::Rect area(int(region.left), int(region.top), int(right - region.left),
                            int(bottom - region.top));
        const cv::Rect frameRect(0, 0, info.width, info.height);
        const cv::Rect context = cv::Rect(area.x - CONTEXT, area.y - CONTEXT,
                                          area.width + 2 * CONTEXT, area.height + 2 * CONTEXT) &
                                 frameRect;

        // The band: the painted pixels of the region within half a brush of the segment.
        const cv::Mat mask =
            PlaneMat(static_cast<const IDataVideo&>(*inputs[1]).GetPlane(0))(context);
        cv::Mat band = cv::Mat::zeros(context.size(), CV_8U);
        const cv::Point offset(context.x, context.y);
        const int thickness = int(std::clamp<unsigned>(m_settings.GetBrushSize(), 1, 1024));
        // The end points may lie anywhere in the int range: the segment is taken relative to
        // the context in 64 bits and cut to what its stroke can reach of it, so every point
        // drawn is a small one.
        const auto from = m_settings.GetFrom();
        const auto to = m_settings.GetTo();
        const std::int64_t margin = thickness;
        cv::Point2l start(std::int64_t(from.X) - offset.x + margin,
                          std::int64_t(from.Y) - offset.y + margin);
        cv::Point2l end(std::int64_t(to.X) - offset.x + margin,
                        std::int64_t(to.Y) - offset.y + margin);
        if (!cv::clipLine(cv::Size2l(context.width + 2 * margin, context.height + 2 * margin),
                          start, end))
            return working;
        cv::line(band, cv::Point(int(start.x - margin), int(start.y - margin)),
                 cv::Point(int(end.x - margin), int(end.y - margin)), cv::Scalar(255), thickness);
        band &= mask > 0;
        cv::Mat inside = cv::Mat::zeros(context.size(), CV_8U);
        inside(area - offset).setTo(255);
        band &= inside;
        if (cv::countNonZero(band) == 0)
            return working;

        cv::Mat pixels = PlaneMat(working->GetPlane(0))(context);
        cv::Mat colour(context.size(), CV_8UC3);
        const int pairs[] = {0, 0, 1, 1, 2, 2};
        cv::mixChannels(&pixels, 1, &colour, 1, pairs, 3);
        cv::Mat repainted;
        cv::inpaint(colour, band, repainted, INPAINT_RADIUS, cv::INPAINT_TELEA);
        const int bytes = description.bytesPerPixel[0];
        for (int y = 0; y < band.rows; ++y) {
            const std::uint8_t* inBand = band.ptr<std::uint8_t>(y);
            const cv::Vec3b* from3 = repainted.ptr<cv::Vec3b>(y);
            std::uint8_t* row = pixels.ptr<std::uint8_t>(y);
            for (int x = 0; x < band.cols; ++x)
                if (inBand[x])
                    std::copy(from3[x].val, from3[x].val + 3, row + std::int64_t(x) * bytes);
        }
        return working;
    }
};

} // namespace

SP<IVarInputEffectVideo> CreateEdgeRemove()
{
    return MakeSP<EdgeRemove>();
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

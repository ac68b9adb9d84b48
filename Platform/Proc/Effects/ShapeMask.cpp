// The shape mask: a one-byte mask of the frame's geometry holding Foreground inside the shape
// and Background outside. Shape 0 is the ellipse, any other the rectangle, centred at (X, Y)
// with sides Width x Height, all four as fractions of the frame's sides. The threshold, the
// rotation and the tilts have no effect here.
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/Effects/EffectBase.h"
#include "Platform/Proc/Effects/Effects.h"
#include "Platform/Proc/Effects/FrameAccess.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

class ShapeMask final : public OneInputEffectT<SettingsEffectShapeMask> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            DescribeFrame(frame, m_settings.CLASS_ID);
            const Conf::FrameInfo& info = frame->GetFrameInfo();
            const SP<IDataVideo> result = NewFrame(PIX_FMT_GRAY8, info, m_settings.CLASS_ID);
            cv::Mat mask = PlaneMat(result->GetPlane(0));
            mask.setTo(cv::Scalar(m_settings.GetBackground()));
            const double w = m_settings.GetWidth() * info.width;
            const double h = m_settings.GetHeight() * info.height;
            const cv::Point2d centre(m_settings.GetX() * info.width,
                                     m_settings.GetY() * info.height);
            const cv::Scalar inside(m_settings.GetForeground());
            if (w > 0 && h > 0) {
                if (static_cast<std::uint32_t>(m_settings.GetShape()) == 0)
                    cv::ellipse(mask, cv::RotatedRect(centre, cv::Size2d(w, h), 0.0), inside,
                                cv::FILLED);
                else
                    cv::rectangle(mask,
                                  cv::Point(int(std::lround(centre.x - w / 2)),
                                            int(std::lround(centre.y - h / 2))),
                                  cv::Point(int(std::lround(centre.x + w / 2)) - 1,
                                            int(std::lround(centre.y + h / 2)) - 1),
                                  inside, cv::FILLED);
            }
            result->SetStart(frame->GetStart());
            result->SetDuration(frame->GetDuration());
            frame = result;
        });
    }
};

} // namespace

SP<IOneInputEffectVideo> CreateShapeMask()
{
    return MakeSP<ShapeMask>();
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

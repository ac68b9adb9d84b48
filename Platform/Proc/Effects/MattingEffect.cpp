// The matting effect: finds the alpha of the uncertain band of a selection mask from the
// picture, by information-flow matting where both sides of the band are known, else by an
// edge-preserving guided filter of the previous mask. Both are classical stand-ins for a learned
// matting model. Neither works on a large picture in one library call, which no stop would
// reach: the solve goes a square of the band at a time, the filter a stripe of rows at a time.
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/Effects/EffectBase.h"
#include "Platform/Proc/Effects/Effects.h"
#include "Platform/Proc/Effects/FrameAccess.h"
#include "Platform/Proc/Effects/InfoFlowTiles.h"
#include "Platform/Proc/Effects/SanitizerThreads.h"
#include "Platform/Proc/Effects/Stripes.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

// The trimap value of a pixel whose alpha is to be found.
constexpr std::uint8_t UNKNOWN = FLOW_UNKNOWN;
// Window radius in pixels and regularisation of the filter on a [0, 1] guide: small enough to
// follow an edge of 0.1 contrast, large enough to stay flat in texture.
constexpr int RADIUS = 6;
constexpr double EPS = 1e-3;
// Each pass puts the known pixels back, so the estimate spreads inward from both sides.
constexpr int PASSES = 4;
// One solve sees at most 64 x 64 pixels: a tenth of a second or two for a band of a brush's
// width across it, under a second when nearly all of it is unknown; bands up to about the
// window's width see both of their sides at full size, wider ones in windows reaching up to 8
// times as far, reduced.
constexpr FlowTiles FLOW_TILES{32, 16, 8};

// Inputs, all of one size: the previous mask (one byte, its alpha is the starting estimate of
// the unknown pixels), the trimap (one byte: 128 unknown, any other value known and kept) and
// the picture (plane 0 is the guide: its first three bytes, or its one byte). The result is a
// new one-byte frame of that size: the trimap where it is known, the estimated alpha elsewhere.
class Matting final : public VarInputEffectT<SettingsEffectMatting> {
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
        CheckInputFrames(inputs, 3, {0, 1}, "the mask and the trimap must be one byte per pixel");
        OpenCvOnOneThreadUnderThreadSanitizer();
        const Conf::FrameInfo& info = inputs[1]->GetFrameInfo();

        const cv::Mat previous = PlaneMat(static_cast<const IDataVideo&>(*inputs[0]).GetPlane(0));
        const cv::Mat trimap = PlaneMat(static_cast<const IDataVideo&>(*inputs[1]).GetPlane(0));
        if (CheckForStop())
            return nullptr;
        const cv::Mat colour = Colour(*inputs[2]);
        const cv::Mat unknown = trimap == UNKNOWN;
        const cv::Mat known = ~unknown;
        // Known values above the unknown mark are object, the others background.
        const cv::Mat object = known & (trimap > UNKNOWN);
        const cv::Mat background = known & (trimap < UNKNOWN);
        const bool anyUnknown = cv::countNonZero(unknown) > 0;
        if (CheckForStop())
            return nullptr;

        SP<IDataVideo> out = NewFrame(PIX_FMT_GRAY8, info, m_settings.CLASS_ID);
        cv::Mat alpha = PlaneMat(out->GetPlane(0));
        const bool done =
            anyUnknown && cv::countNonZero(object) > 0 && cv::countNonZero(background) > 0
                ? FlowMatting(colour, previous, trimap, object, background, alpha)
                : GuidedMatting(colour, previous, trimap, anyUnknown, alpha);
        if (!done)
            return nullptr;
        trimap.copyTo(alpha, known);
        return out;
    }

    // alpha := the information-flow alpha of the unknown pixels, solved over the picture's
    // squares (InfoFlowInTiles); where none could be, the previous mask.
    bool FlowMatting(const cv::Mat& colour, const cv::Mat& previous, const cv::Mat& trimap,
                     const cv::Mat& object, const cv::Mat& background, cv::Mat& alpha) const
    {
        previous.copyTo(alpha);
        cv::Mat sides(trimap.size(), CV_8U, cv::Scalar(UNKNOWN));
        sides.setTo(FLOW_OBJECT, object);
        sides.setTo(FLOW_BACKGROUND, background);
        return InfoFlowInTiles(colour, sides, alpha, FLOW_TILES, [this] { return CheckForStop(); });
    }

    // alpha := the previous mask filtered by the picture PASSES times, the known pixels put
    // back after each; the passes run in stripes of rows (GuidedFilterInStripes).
    bool GuidedMatting(const cv::Mat& colour, const cv::Mat& previous, const cv::Mat& trimap,
                       bool anyUnknown, cv::Mat& alpha) const
    {
        const cv::Mat unknown = trimap == UNKNOWN;
        cv::Mat estimate;
        previous.convertTo(estimate, CV_32F, 1.0 / 255.0);
        cv::Mat fixed;
        trimap.convertTo(fixed, CV_32F, 1.0 / 255.0);
        fixed.copyTo(estimate, ~unknown);
        fixed.release();

        const double costPerRow = double(colour.cols) * colour.channels() * GUIDED_COST_PER_CHANNEL;
        const int rows = StripeRows(costPerRow, 4 * RADIUS, colour.rows);
        const StopPoll stop = [this] { return CheckForStop(); };
        cv::Mat filtered;
        for (int pass = 0; pass < PASSES && anyUnknown; ++pass) {
            if (!GuidedFilterInStripes(colour, estimate, filtered, RADIUS, EPS, rows, stop))
                return false;
            filtered.copyTo(estimate, unknown);
        }
        estimate.convertTo(alpha, CV_8U, 255.0);
        return true;
    }

    // The picture's colour: its first three bytes per pixel, or its one byte.
    cv::Mat Colour(const IDataVideo& picture) const
    {
        const cv::Mat plane = PlaneMat(picture.GetPlane(0));
        cv::Mat colour;
        if (plane.channels() >= 3) {
            colour.create(plane.size(), CV_8UC3);
            const int pairs[] = {0, 0, 1, 1, 2, 2};
            cv::mixChannels(&plane, 1, &colour, 1, pairs, 3);
        } else if (plane.channels() == 1) {
            colour = plane;
        } else {
            Fail("the picture's first plane has " + std::to_string(plane.channels()) +
                 " bytes per pixel");
        }
        return colour;
    }
};

} // namespace

SP<IVarInputEffectVideo> CreateMatting()
{
    return MakeSP<Matting>();
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

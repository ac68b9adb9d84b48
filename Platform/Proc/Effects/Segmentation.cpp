// The segmentation effect: the object of the first frame as a one-plane mask. With the marks
// algorithm the second frame holds the user's object and background marks, which seed a
// graph-cut colour segmentation (GrabCut) that finds the rest of the object; the automatic
// algorithm seeds it from the picture's border alone. It is a classical stand-in for a learned
// segmentation.
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/Effects/EffectBase.h"
#include "Platform/Proc/Effects/Effects.h"
#include "Platform/Proc/Effects/FrameAccess.h"
#include "Platform/Proc/Effects/PixelConversion.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

// The picture size the graph cut works on for large pictures; the result is scaled back.
constexpr double LARGE_IMAGE_PIXELS = 1024.0 * 1024.0;
constexpr int ITERATIONS = 3;
// The automatic seeds: this share of each side counts as background.
constexpr double AUTO_BORDER = 0.05;
// The colour centres of each kind of mark that place the unmarked pixels at the start.
constexpr std::size_t CENTRES = 5;
constexpr std::int64_t MAX_SAMPLES = 20000;

class Segmentation final : public TwoInputEffectT<SettingsEffectSegmentation> {
public:
    void Process(SP<IDataVideo>& first, SP<const IDataVideo> second) override
    {
        Timed([&] {
            DescribeFrame(first, m_settings.CLASS_ID);
            const Conf::FrameInfo& info = first->GetFrameInfo();
            const bool marked = m_settings.GetAlgorithm() != Algorithm::Auto;
            cv::Mat marks;
            if (marked) {
                DescribeFrame(second, m_settings.CLASS_ID);
                if (second->GetPixelFormat() != PIX_FMT_GRAY8)
                    Fail("the marks must be one byte per pixel");
                if (second->GetFrameInfo().width != info.width ||
                    second->GetFrameInfo().height != info.height)
                    Fail("the marks and the picture differ in size");
                marks = PlaneMat(second->GetPlane(0));
            }

            cv::Mat bgr;
            cv::cvtColor(ToRgba(*first), bgr, cv::COLOR_RGBA2BGR);
            cv::Mat found;
            if (!Segment(bgr, marks, found))
                return;

            const SP<IDataVideo> result = NewFrame(PIX_FMT_GRAY8, info, m_settings.CLASS_ID);
            Compose(found, marks, PlaneMat(result->GetPlane(0)));
            result->SetStart(first->GetStart());
            result->SetDuration(first->GetDuration());
            first = result;
        });
    }

private:
    using Algorithm = SettingsEffectSegmentation::Algorithm;

    // The graph-cut seeds: marks are certain, everything else a guess to be decided.
    cv::Mat Seeds(const cv::Mat& marks, cv::Size size) const
    {
        if (marks.empty()) {
            cv::Mat seeds(size, CV_8UC1, cv::Scalar(cv::GC_PR_FGD));
            const int bx = std::max(1, int(std::lround(size.width * AUTO_BORDER)));
            const int by = std::max(1, int(std::lround(size.height * AUTO_BORDER)));
            seeds.rowRange(0, std::min(by, size.height)).setTo(cv::GC_BGD);
            seeds.rowRange(std::max(0, size.height - by), size.height).setTo(cv::GC_BGD);
            seeds.colRange(0, std::min(bx, size.width)).setTo(cv::GC_BGD);
            seeds.colRange(std::max(0, size.width - bx), size.width).setTo(cv::GC_BGD);
            return seeds;
        }
        cv::Mat seeds(marks.size(), CV_8UC1, cv::Scalar(cv::GC_PR_BGD));
        seeds.setTo(cv::GC_FGD, marks == m_settings.GetForeground());
        seeds.setTo(cv::GC_BGD, marks == m_settings.GetBackground());
        return seeds;
    }

    // Up to CENTRES colour centres of the pixels where mask is set; empty without any.
    static cv::Mat Centres(const cv::Mat& bgr, const cv::Mat& mask)
    {
        std::vector<cv::Vec3f> samples;
        const std::int64_t count = cv::countNonZero(mask);
        const std::int64_t stride = std::max<std::int64_t>(1, count / MAX_SAMPLES);
        std::int64_t seen = 0;
        for (int y = 0; y < bgr.rows; ++y) {
            const auto* row = bgr.ptr<cv::Vec3b>(y);
            const auto* set = mask.ptr<std::uint8_t>(y);
            for (int x = 0; x < bgr.cols; ++x)
                if (set[x] && seen++ % stride == 0)
                    samples.emplace_back(row[x][0], row[x][1], row[x][2]);
        }
        if (samples.empty())
            return cv::Mat();
        const int k = int(std::min<std::size_t>(CENTRES, samples.size()));
        cv::Mat labels;
        cv::Mat centres;
        cv::kmeans(cv::Mat(samples).reshape(1), k, labels,
                   cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 10, 1.0), 1,
                   cv::KMEANS_PP_CENTERS, centres);
        return centres;
    }

    static float Nearest(const cv::Mat& centres, const cv::Vec3b& pixel)
    {
        float best = std::numeric_limits<float>::max();
        for (int i = 0; i < centres.rows; ++i) {
            const float* c = centres.ptr<float>(i);
            const float d0 = c[0] - pixel[0];
            const float d1 = c[1] - pixel[1];
            const float d2 = c[2] - pixel[2];
            best = std::min(best, d0 * d0 + d1 * d1 + d2 * d2);
        }
        return best;
    }

    // The unmarked pixels start on the side whose marked colours they are nearer to: seeded
    // with one side's guess alone, the colour models of that side would take in the other's
    // colours and keep them. Needs marks of both kinds.
    static void GuessUnmarked(const cv::Mat& bgr, cv::Mat& seeds)
    {
        const cv::Mat object = Centres(bgr, seeds == cv::GC_FGD);
        const cv::Mat background = Centres(bgr, seeds == cv::GC_BGD);
        if (object.empty() || background.empty())
            return;
        for (int y = 0; y < bgr.rows; ++y) {
            const auto* row = bgr.ptr<cv::Vec3b>(y);
            auto* seed = seeds.ptr<std::uint8_t>(y);
            for (int x = 0; x < bgr.cols; ++x)
                if (seed[x] == cv::GC_PR_BGD && Nearest(object, row[x]) < Nearest(background, row[x]))
                    seed[x] = cv::GC_PR_FGD;
        }
    }

    // found: 255 where the object is, at the picture's size. False when a stop was asked for.
    bool Segment(const cv::Mat& bgr, const cv::Mat& marks, cv::Mat& found) const
    {
        const cv::Mat fullSeeds = Seeds(marks, bgr.size());
        // Without any object seed there is nothing to grow; without any background the whole
        // picture would be the object's colours alone: both give the seeds back as they are.
        const bool hasObject = cv::countNonZero((fullSeeds == cv::GC_FGD) |
                                                (fullSeeds == cv::GC_PR_FGD)) > 0;
        const bool hasBackground = cv::countNonZero((fullSeeds == cv::GC_BGD) |
                                                    (fullSeeds == cv::GC_PR_BGD)) > 0;
        if (!hasObject || !hasBackground) {
            found = (fullSeeds == cv::GC_FGD) | (fullSeeds == cv::GC_PR_FGD);
            return true;
        }

        cv::Mat picture = bgr;
        cv::Mat seeds = fullSeeds.clone();
        GuessUnmarked(bgr, seeds);
        const double pixels = double(bgr.total());
        const bool reduce = m_settings.GetLargeImage() && pixels > LARGE_IMAGE_PIXELS;
        if (reduce) {
            const double scale = std::sqrt(LARGE_IMAGE_PIXELS / pixels);
            const cv::Size small(std::max(1, int(bgr.cols * scale)),
                                 std::max(1, int(bgr.rows * scale)));
            cv::resize(bgr, picture, small, 0, 0, cv::INTER_AREA);
            cv::resize(fullSeeds, seeds, small, 0, 0, cv::INTER_NEAREST);
        }

        cv::Mat background;
        cv::Mat object;
        for (int i = 0; i < ITERATIONS; ++i) {
            if (CheckForStop())
                return false;
            cv::grabCut(picture, seeds, cv::Rect(), background, object, 1,
                        i == 0 ? cv::GC_INIT_WITH_MASK : cv::GC_EVAL);
        }
        if (CheckForStop())
            return false;

        found = (seeds == cv::GC_FGD) | (seeds == cv::GC_PR_FGD);
        Smooth(found);
        if (reduce)
            cv::resize(found, found, bgr.size(), 0, 0, cv::INTER_LINEAR);
        cv::threshold(found, found, 127, 255, cv::THRESH_BINARY);
        // The marks are certain at full size, whatever the reduced run made of them.
        found.setTo(255, fullSeeds == cv::GC_FGD);
        found.setTo(0, fullSeeds == cv::GC_BGD);
        return true;
    }

    // A smooth boundary: small bays and spurs of the found area up to the radius go.
    void Smooth(cv::Mat& found) const
    {
        const int radius = std::min(m_settings.GetSmooth(), 64);
        if (radius <= 0)
            return;
        const cv::Mat disc =
            cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * radius + 1, 2 * radius + 1));
        cv::morphologyEx(found, found, cv::MORPH_CLOSE, disc);
        cv::morphologyEx(found, found, cv::MORPH_OPEN, disc);
    }

    // The result: Alpha where the object was found and nothing is marked; with KeepSelection
    // every mark stays as it was.
    void Compose(const cv::Mat& found, const cv::Mat& marks, cv::Mat result) const
    {
        result.setTo(0);
        if (m_settings.GetKeepSelection() && !marks.empty())
            marks.copyTo(result);
        const auto alpha = std::uint8_t(std::clamp(m_settings.GetAlpha(), 0, 255));
        const cv::Mat free = marks.empty() || !m_settings.GetKeepSelection()
                                 ? cv::Mat(found.size(), CV_8UC1, cv::Scalar(255))
                                 : cv::Mat(marks == 0);
        result.setTo(alpha, found & free);
    }
};

} // namespace

SP<ITwoInputEffectVideo> CreateSegmentation()
{
    return MakeSP<Segmentation>();
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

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

#include <opencv2/core.hpp>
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

// The most pixels the graph cut works on; a larger picture is reduced to about this and the
// result scaled back. One iteration of the cut is one library call, which no stop reaches, of
// about a second here; on 24 megapixels it would take a minute and gigabytes. The bound holds
// whatever the large-image flag says: the engine sets the flag for exactly the pictures above
// it, and a request without it must not make one iteration unbounded.
constexpr double WORKING_PIXELS = 1024.0 * 1024.0;
constexpr int ITERATIONS = 3;
// The automatic seeds: this share of each side counts as background.
constexpr double AUTO_BORDER = 0.05;
// The colour centres of each kind of mark that place the unmarked pixels at the start.
constexpr std::size_t CENTRES = 5;
constexpr std::int64_t MAX_SAMPLES = 20000;

// The k-means starts of the colour models draw from the thread's OpenCV generator: each run
// draws from the same state, and gives the thread's own back, so that one picture with one set
// of marks always gives one mask. The state is the one a new thread's generator starts from,
// as on the worker each application gets: the masks stay those such a worker always gave.
class SeededDraws {
public:
    SeededDraws() : m_saved(cv::theRNG().state) { cv::theRNG().state = SEED; }
    ~SeededDraws() { cv::theRNG().state = m_saved; }
    SeededDraws(const SeededDraws&) = delete;
    SeededDraws& operator=(const SeededDraws&) = delete;

private:
    static constexpr std::uint64_t SEED = 0xFFFFFFFF;
    const std::uint64_t m_saved;
};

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
            const SeededDraws draws;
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
                if (seed[x] == cv::GC_PR_BGD &&
                    Nearest(object, row[x]) < Nearest(background, row[x]))
                    seed[x] = cv::GC_PR_FGD;
        }
    }

    // found: 255 where the object is, at the picture's size. False when a stop was asked for:
    // the polls come between the steps, each one library call over the working size or a quick
    // one over the picture.
    bool Segment(const cv::Mat& bgr, const cv::Mat& marks, cv::Mat& found) const
    {
        const cv::Mat fullSeeds = Seeds(marks, bgr.size());
        // Without any object seed there is nothing to grow; without any background the whole
        // picture would be the object's colours alone: both give the seeds back as they are.
        const bool hasObject =
            cv::countNonZero((fullSeeds == cv::GC_FGD) | (fullSeeds == cv::GC_PR_FGD)) > 0;
        const bool hasBackground =
            cv::countNonZero((fullSeeds == cv::GC_BGD) | (fullSeeds == cv::GC_PR_BGD)) > 0;
        if (!hasObject || !hasBackground) {
            found = (fullSeeds == cv::GC_FGD) | (fullSeeds == cv::GC_PR_FGD);
            return true;
        }
        if (CheckForStop())
            return false;

        cv::Mat picture = bgr;
        cv::Mat seeds;
        const bool reduce = double(bgr.total()) > WORKING_PIXELS;
        if (reduce) {
            const double scale = std::sqrt(WORKING_PIXELS / double(bgr.total()));
            const cv::Size small(std::max(1, int(bgr.cols * scale)),
                                 std::max(1, int(bgr.rows * scale)));
            cv::resize(bgr, picture, small, 0, 0, cv::INTER_AREA);
            seeds = ReducedSeeds(fullSeeds, small);
            if (CheckForStop())
                return false;
        } else {
            seeds = fullSeeds.clone();
        }
        // At the working size: the cut's colour models start from the guess.
        GuessUnmarked(picture, seeds);

        cv::Mat background;
        cv::Mat object;
        for (int i = 0; i < ITERATIONS; ++i) {
            if (CheckForStop())
                return false;
            cv::grabCut(picture, seeds, cv::Rect(), background, object, 1,
                        i == 0 ? cv::GC_INIT_WITH_MASK : cv::GC_EVAL);
        }

        found = (seeds == cv::GC_FGD) | (seeds == cv::GC_PR_FGD);
        if (!Smooth(found))
            return false;
        if (CheckForStop())
            return false;
        if (reduce)
            cv::resize(found, found, bgr.size(), 0, 0, cv::INTER_LINEAR);
        cv::threshold(found, found, 127, 255, cv::THRESH_BINARY);
        // The marks are certain at full size, whatever the reduced run made of them.
        found.setTo(255, fullSeeds == cv::GC_FGD);
        found.setTo(0, fullSeeds == cv::GC_BGD);
        return true;
    }

    // The seeds at the working size: every reduced pixel that covers a mark keeps it, so that
    // a stroke thinner than the reduction still seeds the cut; the rest stays to be decided.
    static cv::Mat ReducedSeeds(const cv::Mat& fullSeeds, cv::Size small)
    {
        cv::Mat seeds;
        cv::resize(fullSeeds, seeds, small, 0, 0, cv::INTER_NEAREST);
        const auto covers = [&](int value) {
            cv::Mat cover;
            cv::resize(fullSeeds == value, cover, small, 0, 0, cv::INTER_AREA);
            return cv::Mat(cover > 0);
        };
        const cv::Mat object = covers(cv::GC_FGD);
        const cv::Mat background = covers(cv::GC_BGD);
        // A pixel over marks of both kinds stays as the nearest full pixel has it.
        seeds.setTo(cv::GC_FGD, object & ~background);
        seeds.setTo(cv::GC_BGD, background & ~object);
        return seeds;
    }

    // A smooth boundary: small bays and spurs of the found area up to the radius go. The
    // closing and the opening as their four passes, polled between: one pass of the largest
    // disc takes about a third of a second over the working size. False when stopped.
    bool Smooth(cv::Mat& found) const
    {
        const int radius = std::min(m_settings.GetSmooth(), 64);
        if (radius <= 0)
            return true;
        const cv::Mat disc =
            cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * radius + 1, 2 * radius + 1));
        for (const int pass :
             {cv::MORPH_DILATE, cv::MORPH_ERODE, cv::MORPH_ERODE, cv::MORPH_DILATE}) {
            if (CheckForStop())
                return false;
            cv::morphologyEx(found, found, pass, disc);
        }
        return true;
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

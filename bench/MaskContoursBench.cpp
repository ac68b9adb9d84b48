// Selection outlines of a 24-megapixel mask (6000 x 4000) holding 200 separate blobs, each with
// two holes and a patch of a second value, traced through CoreUtil::MaskContours, against
// binarising the same mask by the same value list and one cv::findContours with the finder's
// retrieval mode (two-level) and approximation (ends of straight runs). Median of 5. The
// contour finder is also timed on its own. Each measurement starts after one untimed run, so
// that neither side pays for the first touch of its working memory.
// Target: at most 1.3 times the baseline.
#include "Applications/Daxen/CoreUtil/MaskContours.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"
#include "tests/Applications/Daxen/CoreUtil/FakeDrawer.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <iostream>
#include <string>
#include <vector>

using namespace Kelvor;

namespace {

constexpr int WIDTH = 6000;
constexpr int HEIGHT = 4000;
constexpr int COLUMNS = 20;
constexpr int ROWS = 10;
const std::vector<unsigned char> VALUES = {90, 91};

cv::Mat PlaneMat(const Proc::PlaneView& plane)
{
    return cv::Mat(plane.GetRows(), plane.GetWidth(), CV_8UC1, plane.GetData(),
                   static_cast<std::size_t>(plane.GetPitch()));
}

const SP<Proc::IDataVideo>& Mask()
{
    static const SP<Proc::IDataVideo> mask = [] {
        SP<Proc::IDataVideo> frame =
            Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(WIDTH, HEIGHT));
        cv::Mat pixels = PlaneMat(frame->GetPlane(0));
        const int cellWidth = WIDTH / COLUMNS;
        const int cellHeight = HEIGHT / ROWS;
        for (int row = 0; row < ROWS; ++row)
            for (int column = 0; column < COLUMNS; ++column) {
                const cv::Point centre(column * cellWidth + cellWidth / 2,
                                       row * cellHeight + cellHeight / 2);
                // Semi-axes below half a cell at any angle keep the blobs apart.
                cv::ellipse(pixels, centre, cv::Size(100, 140), 15.0 * (row + column), 0, 360,
                            cv::Scalar(90), cv::FILLED);
                cv::circle(pixels, centre + cv::Point(-35, -40), 20, cv::Scalar(0), cv::FILLED);
                cv::circle(pixels, centre + cv::Point(30, 45), 15, cv::Scalar(0), cv::FILLED);
                cv::rectangle(pixels, cv::Rect(centre.x - 15, centre.y - 10, 30, 20),
                              cv::Scalar(91), cv::FILLED);
            }
        return frame;
    }();
    return mask;
}

void BM_MaskContours(benchmark::State& state)
{
    DaxenTest::FakeDrawer drawer;
    const SP<const Proc::IDataVideo> mask = Mask();
    const auto trace = [&] {
        return Daxen::CoreUtil::MaskContours::Create(drawer, mask, VALUES)
            ->GetMaskContours(0, 0, 0)
            .size();
    };
    std::size_t outlines = trace();
    for (auto _ : state) {
        outlines = trace();
        benchmark::DoNotOptimize(outlines);
    }
    state.counters["outlines"] = double(outlines);
}

// The contour finder alone, to tell its share from that of the outline object.
void BM_FindContoursEffect(benchmark::State& state)
{
    const SP<const Proc::IDataVideo> mask = Mask();
    const auto effect = Core::CoreManager::Instance()->GetEffectFactory()->CreateOneInputEffect(
        Proc::SettingsEffectFindContours::CLASS_ID, Proc::ImplNames::DEFAULT);
    effect->SetSettings(
        Proc::SettingsEffectFindContours(VALUES, Proc::SettingsEffectFindContours::Approx(3)));
    const auto trace = [&] {
        SP<Proc::IDataVideo> view = mask->Copy(Proc::IDataVideo::COPY_SHARED);
        effect->Process(view);
        benchmark::DoNotOptimize(view.get());
    };
    trace();
    for (auto _ : state)
        trace();
}

void BM_OpenCvFindContours(benchmark::State& state)
{
    const SP<const Proc::IDataVideo> mask = Mask();
    const cv::Mat pixels(HEIGHT, WIDTH, CV_8UC1,
                         const_cast<std::uint8_t*>(mask->GetPlane(0).GetData()),
                         static_cast<std::size_t>(mask->GetPlane(0).GetPitch()));
    const auto trace = [&] {
        cv::Mat table(1, 256, CV_8U, cv::Scalar(0));
        for (unsigned char value : VALUES)
            table.at<std::uint8_t>(value) = 255;
        cv::Mat binary;
        cv::LUT(pixels, table, binary);
        std::vector<std::vector<cv::Point>> contours;
        std::vector<cv::Vec4i> hierarchy;
        cv::findContours(binary, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
        return contours.size();
    };
    std::size_t outlines = trace();
    for (auto _ : state) {
        outlines = trace();
        benchmark::DoNotOptimize(outlines);
    }
    state.counters["outlines"] = double(outlines);
}

} // namespace

DAXEN_MEDIAN_OF_5_MS(BM_MaskContours);
DAXEN_MEDIAN_OF_5_MS(BM_FindContoursEffect);
DAXEN_MEDIAN_OF_5_MS(BM_OpenCvFindContours);

int main(int argc, char** argv)
{
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        reporter.PrintRatio(std::cout, "BM_MaskContours", "BM_OpenCvFindContours",
                            " (target <= 1.3)");
    });
}

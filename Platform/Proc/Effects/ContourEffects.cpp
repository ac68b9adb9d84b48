// The outline effects over masks: tracing the outlines of chosen mask values, drawing and
// filling outlines, and flood filling from a seed. Drawing and filling change their frame in
// place, as their callers expect.
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/Effects/EffectBase.h"
#include "Platform/Proc/Effects/Effects.h"
#include "Platform/Proc/Effects/FrameAccess.h"

#include <opencv2/core/core_c.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

namespace Kelvor {
namespace Proc {
namespace Effects {

namespace {

using Outline = std::vector<Geometry::Point<int>>;

// Twice the signed area in the sense the outline painters use: positive when the outline runs
// counter-clockwise on screen (y grows downwards).
std::int64_t DoubleArea(const std::vector<cv::Point>& points)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const cv::Point& a = points[i];
        const cv::Point& b = points[(i + 1) % points.size()];
        sum += std::int64_t(a.y + b.y) * (b.x - a.x);
    }
    return sum;
}

// Approx 0 and 1 keep every boundary pixel; any higher value keeps only the ends of straight
// runs. Both are exact: the lossy approximations can shrink a small area to fewer than three
// points, and callers drop such outlines, so the area would vanish.
int Approximation(std::uint32_t approx)
{
    return approx >= 2 ? cv::CHAIN_APPROX_SIMPLE : cv::CHAIN_APPROX_NONE;
}

// One outline of the tracing, with its place in the nesting: even depths are outer boundaries
// (of areas and of islands inside holes), odd depths boundaries of holes.
struct TracedOutlines {
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy; // next, previous, first child, parent
};

struct MemStorageRelease {
    void operator()(CvMemStorage* storage) const { cvReleaseMemStorage(&storage); }
};

// The outlines of the nonzero pixels of bordered, whose outermost rows and columns are zero,
// moved by offset, as cv::findContours gives those of the image inside that border moved by
// offset + (1, 1): the same contours in the same order with the same hierarchy. The tracer
// works in place, where cv::findContours first copies the image into a bordered one of its
// own: on a large mask that copy costs as much as the binarising, on a small one more than the
// tracing. The pixels keep being nonzero where they were, but take other values.
TracedOutlines TraceBordered(cv::Mat& bordered, int mode, int approximation, cv::Point offset)
{
    TracedOutlines traced;
    const std::unique_ptr<CvMemStorage, MemStorageRelease> storage(cvCreateMemStorage(0));
    CvMat image = cvMat(bordered);
    CvSeq* first = nullptr;
    cvFindContours(&image, storage.get(), &first, sizeof(CvContour), mode, approximation,
                   cvPoint(offset.x, offset.y));
    if (!first)
        return traced;
    // In the order of the tree, numbered as they come, as cv::findContours lists them.
    CvSeq* const all = cvTreeToNodeSeq(first, sizeof(CvSeq), storage.get());
    const int total = all->total;
    std::vector<CvContour*> nodes(static_cast<std::size_t>(total));
    traced.contours.resize(nodes.size());
    for (int i = 0; i < total; ++i) {
        auto* const contour = *reinterpret_cast<CvContour**>(cvGetSeqElem(all, i));
        contour->color = i;
        nodes[std::size_t(i)] = contour;
        std::vector<cv::Point>& points = traced.contours[std::size_t(i)];
        points.resize(static_cast<std::size_t>(contour->total));
        if (!points.empty())
            cvCvtSeqToArray(reinterpret_cast<CvSeq*>(contour), points.data());
    }
    const auto number = [](const CvSeq* seq) {
        return seq ? reinterpret_cast<const CvContour*>(seq)->color : -1;
    };
    traced.hierarchy.reserve(nodes.size());
    for (const CvContour* contour : nodes)
        traced.hierarchy.emplace_back(number(contour->h_next), number(contour->h_prev),
                                      number(contour->v_next), number(contour->v_prev));
    return traced;
}

int Depth(const TracedOutlines& traced, int index)
{
    int depth = 0;
    for (int parent = traced.hierarchy[index][3]; parent >= 0; parent = traced.hierarchy[parent][3])
        ++depth;
    return depth;
}

// The outline through the hole's own pixels. The traced hole boundary runs through the area's
// pixels around the hole; the hole is what it encloses that is not inside, less the islands in
// it (their own holes are found from their own boundaries). Only the hole's bounding box is
// touched, so the cost follows the hole, not the picture.
std::vector<std::vector<cv::Point>>
HoleOutlines(const cv::Mat& binary, const TracedOutlines& traced, int hole, int approximation)
{
    const cv::Rect box = cv::boundingRect(traced.contours[hole]);
    const cv::Point origin = box.tl() - cv::Point(1, 1);
    cv::Mat region(box.height + 2, box.width + 2, CV_8U, cv::Scalar(0));
    const std::vector<std::vector<cv::Point>> boundary(1, traced.contours[hole]);
    cv::drawContours(region, boundary, 0, cv::Scalar(255), cv::FILLED, cv::LINE_8, cv::noArray(), 0,
                     -origin);
    for (int island = traced.hierarchy[hole][2]; island >= 0; island = traced.hierarchy[island][0])
        cv::drawContours(region, traced.contours, island, cv::Scalar(0), cv::FILLED, cv::LINE_8,
                         cv::noArray(), 0, -origin);
    // The area's own pixels go; the border of the region is clear already, as every drawn
    // point lies inside the box.
    for (int y = 0; y < box.height; ++y) {
        const std::uint8_t* area = binary.ptr<std::uint8_t>(box.y + y) + box.x;
        std::uint8_t* hole = region.ptr<std::uint8_t>(y + 1) + 1;
        for (int x = 0; x < box.width; ++x)
            hole[x] = area[x] != 0 ? 0 : hole[x];
    }
    return TraceBordered(region, cv::RETR_EXTERNAL, approximation, origin).contours;
}

// Values lists the mask bytes that count as inside. The outlines go through the pixel centres
// of the boundary: an outer boundary through the outermost inside pixels, counter-clockwise on
// screen; a hole boundary through the outermost pixels of the hole, clockwise. Filling the
// outer ones and then clearing the holes gives the area back. A hole only one pixel wide has
// an outline of no area, which the orientation cannot tell from an outer one.
class FindContours final : public OneInputEffectT<SettingsEffectFindContours> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            DescribeFrame(frame, m_settings.CLASS_ID);
            if (frame->GetPixelFormat() != PIX_FMT_GRAY8)
                Fail("outlines are traced on GRAY8 masks only");
            cv::Mat table(1, 256, CV_8U, cv::Scalar(0));
            for (unsigned char value : m_settings.GetValues())
                table.at<std::uint8_t>(value) = 255;
            // Binarised into the inside of a zero border, which the tracer needs, so that areas
            // touching the frame edge are traced like any other.
            const cv::Mat mask = PlaneMat(static_cast<const IDataVideo&>(*frame).GetPlane(0));
            cv::Mat bordered(mask.rows + 2, mask.cols + 2, CV_8U);
            bordered.row(0).setTo(cv::Scalar(0));
            bordered.row(bordered.rows - 1).setTo(cv::Scalar(0));
            bordered.col(0).setTo(cv::Scalar(0));
            bordered.col(bordered.cols - 1).setTo(cv::Scalar(0));
            cv::Mat binary = bordered(cv::Rect(1, 1, mask.cols, mask.rows));
            cv::LUT(mask, table, binary);
            const int approximation =
                Approximation(static_cast<std::uint32_t>(m_settings.GetApprox()));

            TracedOutlines traced =
                TraceBordered(bordered, cv::RETR_TREE, approximation, cv::Point(-1, -1));
            std::vector<int> holes;
            FindContoursTypes::Outlines outlines;
            for (int i = 0; i < int(traced.contours.size()); ++i) {
                if (Depth(traced, i) % 2 == 0)
                    outlines.push_back(Convert(traced.contours[i], true));
                else
                    holes.push_back(i);
            }
            for (int hole : holes) {
                if (CheckForStop())
                    return;
                for (auto& outline : HoleOutlines(binary, traced, hole, approximation))
                    outlines.push_back(Convert(std::move(outline), false));
            }
            m_settings.SetOutlines(outlines);
        });
    }

private:
    static Outline Convert(std::vector<cv::Point> points, bool outer)
    {
        const std::int64_t area = DoubleArea(points);
        if ((outer && area < 0) || (!outer && area > 0))
            std::reverse(points.begin(), points.end());
        Outline outline;
        outline.reserve(points.size());
        for (const cv::Point& point : points)
            outline.emplace_back(point.x, point.y);
        return outline;
    }
};

// Mode bit 1 (value 1) fills the outline with Color, its edge included; without it only the
// edge is drawn. Bit 2 (value 2) draws 4-connected edges, which leave no diagonal gap for a
// later flood fill to leak through; without it edges are 8-connected.
class DrawContours final : public OneInputEffectT<SettingsEffectDrawContours> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            const PixFmtDescription& description = DescribeFrame(frame, m_settings.CLASS_ID);
            const Outline& outline = m_settings.GetOutline();
            if (outline.empty())
                return;
            const auto colors = PlaneColors(frame->GetPixelFormat(), m_settings.GetColor());
            const int mode = m_settings.GetMode();
            const int lineType = (mode & 2) ? cv::LINE_4 : cv::LINE_8;
            const std::vector<std::vector<cv::Point>> polygon(1, Points(outline));
            for (int plane = 0; plane < description.planes; ++plane) {
                // Chroma planes take the same points as fixed-point values with one fraction bit.
                const int shift = plane == 0 ? 0 : description.chromaShiftX;
                cv::Mat target = PlaneMat(frame->GetPlane(plane));
                if (mode & 1)
                    cv::fillPoly(target, polygon, colors[plane], lineType, shift);
                cv::polylines(target, polygon, true, colors[plane], 1, lineType, shift);
            }
        });
    }

private:
    static std::vector<cv::Point> Points(const Outline& outline)
    {
        std::vector<cv::Point> points;
        points.reserve(outline.size());
        for (const auto& point : outline)
            points.emplace_back(point.X, point.Y);
        return points;
    }
};

// Fills the area reached from (SeedX, SeedY) with Color. A pixel joins when every byte of it
// lies within LowerTolerance below and UpperTolerance above the seed's byte (FillMode bit 2
// compares with the neighbour it is reached from instead). FillMode bit 1 also steps
// diagonally. With MaskOutput the frame is replaced by a GRAY8 mask of the area (255) instead.
class FloodFill final : public OneInputEffectT<SettingsEffectFloodFill> {
public:
    void Process(SP<IDataVideo>& frame) override
    {
        Timed([&] {
            const PixFmtDescription& description = DescribeFrame(frame, m_settings.CLASS_ID);
            const Conf::FrameInfo& info = frame->GetFrameInfo();
            const int seedX = m_settings.GetSeedX();
            const int seedY = m_settings.GetSeedY();
            if (seedX < 0 || seedY < 0 || seedX >= info.width || seedY >= info.height) {
                std::ostringstream text;
                text << "the seed (" << seedX << ", " << seedY << ") lies outside the "
                     << info.width << "x" << info.height << " frame";
                Fail(text.str());
            }
            cv::Mat area;
            if (!FindArea(PlaneMat(static_cast<const IDataVideo&>(*frame).GetPlane(0)),
                          cv::Point(seedX, seedY), area))
                return;
            if (m_settings.GetMaskOutput()) {
                const SP<IDataVideo> mask = NewFrame(PIX_FMT_GRAY8, info, m_settings.CLASS_ID);
                cv::Mat target = PlaneMat(mask->GetPlane(0));
                area.copyTo(target);
                mask->SetStart(frame->GetStart());
                mask->SetDuration(frame->GetDuration());
                frame = mask;
                return;
            }
            const auto colors = PlaneColors(frame->GetPixelFormat(), m_settings.GetColor());
            for (int plane = 0; plane < description.planes; ++plane) {
                cv::Mat target = PlaneMat(frame->GetPlane(plane));
                cv::Mat planeArea = area;
                if (plane > 0)
                    cv::resize(area, planeArea, target.size(), 0, 0, cv::INTER_AREA);
                target.setTo(colors[plane], planeArea);
            }
        });
    }

private:
    // The area as a CV_8U mask of 255; false when a stop request ended the search.
    bool FindArea(const cv::Mat& pixels, const cv::Point& seed, cv::Mat& area) const
    {
        const int bytes = static_cast<int>(pixels.elemSize());
        const int lower = std::max(0, m_settings.GetLowerTolerance());
        const int upper = std::max(0, m_settings.GetUpperTolerance());
        const bool diagonal = (m_settings.GetFillMode() & 1) != 0;
        const bool floating = (m_settings.GetFillMode() & 2) != 0;
        const std::uint8_t* seedPixel = pixels.ptr<std::uint8_t>(seed.y) + seed.x * bytes;
        // In 64 bits: a tolerance may be as large as the int range.
        const auto joins = [&](const std::uint8_t* pixel, const std::uint8_t* from) {
            const std::uint8_t* reference = floating ? from : seedPixel;
            for (int i = 0; i < bytes; ++i)
                if (std::int64_t(pixel[i]) + lower < reference[i] ||
                    pixel[i] > std::int64_t(reference[i]) + upper)
                    return false;
            return true;
        };
        area = cv::Mat(pixels.size(), CV_8U, cv::Scalar(0));
        std::vector<cv::Point> pending{seed};
        area.at<std::uint8_t>(seed) = 255;
        static const cv::Point steps[] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                          {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        const int stepCount = diagonal ? 8 : 4;
        std::size_t visited = 0;
        while (!pending.empty()) {
            if (++visited % 65536 == 0 && CheckForStop())
                return false;
            const cv::Point at = pending.back();
            pending.pop_back();
            const std::uint8_t* from = pixels.ptr<std::uint8_t>(at.y) + at.x * bytes;
            for (int i = 0; i < stepCount; ++i) {
                const cv::Point next = at + steps[i];
                if (next.x < 0 || next.y < 0 || next.x >= pixels.cols || next.y >= pixels.rows)
                    continue;
                std::uint8_t& mark = area.at<std::uint8_t>(next);
                if (mark != 0 || !joins(pixels.ptr<std::uint8_t>(next.y) + next.x * bytes, from))
                    continue;
                mark = 255;
                pending.push_back(next);
            }
        }
        return true;
    }
};

} // namespace

SP<IOneInputEffectVideo> CreateFindContours()
{
    return MakeSP<FindContours>();
}
SP<IOneInputEffectVideo> CreateDrawContours()
{
    return MakeSP<DrawContours>();
}
SP<IOneInputEffectVideo> CreateFloodFill()
{
    return MakeSP<FloodFill>();
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

// What the painting tests share: an engine over a small picture (opaque, or with an alpha
// plane the test draws), tools made from their class ids, strokes through the engine's painting
// interface, and the current selection mask read back as a matrix.
#pragma once

#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/Interfaces/IDaxen.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <utility>
#include <vector>

namespace Kelvor {
namespace Testing {

using Point = std::pair<int, int>;

class PaintTest : public EngineTest {
protected:
    static constexpr unsigned CURRENT = 0xFFFFFFFF;
    static constexpr int NO_POINT = Daxen::IDaxenDrawerPainter::MAX_POS;

    // Replaces the picture with one whose alpha plane is alpha (one byte per pixel, the
    // picture's size); the colours are those of the opaque picture.
    void UseAlphaPicture(const cv::Mat& alpha)
    {
        cv::Mat picture = cv::imread(m_image.utf8string(), cv::IMREAD_COLOR);
        cv::Mat bgra;
        cv::cvtColor(picture, bgra, cv::COLOR_BGR2BGRA);
        cv::Mat channels[4];
        cv::split(bgra, channels);
        alpha.copyTo(channels[3]);
        cv::merge(channels, 4, bgra);
        cv::imwrite(m_image.utf8string(), bgra);
    }

    // The engine, with a brush of the given size, smooth percentage and index.
    SP<Daxen::IDaxen> Open(std::uint32_t brushSize = 5, std::uint32_t smooth = 0,
                           int index = Daxen::IDaxenBrush::INDEX_DEFAULT)
    {
        // The engine before goes first: a session id is held by one engine at a time.
        engine = nullptr;
        engine = Create();
        Daxen::SettingsBrush brush;
        brush.size = brushSize;
        brush.smooth = smooth;
        brush.index = index;
        engine->SetBrush(brush);
        return engine;
    }

public:
    template <class Settings>
    static SP<Settings> Tool()
    {
        return SP<Settings>(&dynamic_cast<Settings&>(
            *Daxen::ISettingsPainter::CreatePainterSettings(Settings::CLASS_ID)));
    }

protected:
    // One stroke through points, stopped at (NO_POINT, NO_POINT): PaintInit, PaintStart at the
    // first point, Paint at the others, PaintStop. The patches of the steps after the first.
    std::vector<Daxen::IDaxenDrawer::PaintPatch>
    Stroke(const SP<const Daxen::ISettingsPainter>& tool, const std::vector<Point>& points,
           bool force = false)
    {
        std::vector<Daxen::IDaxenDrawer::PaintPatch> patches;
        engine->PaintInit(tool, nullptr);
        engine->PaintStart(points.front().first, points.front().second);
        for (std::size_t i = 1; i < points.size(); ++i)
            patches.push_back(engine->Paint(points[i].first, points[i].second));
        EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, force));
        return patches;
    }

    // The current selection as one byte per pixel; zeros when nothing is selected.
    cv::Mat Mask() const
    {
        const SP<Proc::IDataVideo> mask = engine->GetMask(CURRENT);
        if (!mask)
            return cv::Mat::zeros(HEIGHT, WIDTH, CV_8UC1);
        const Proc::ConstPlaneView plane = static_cast<const Proc::IDataVideo&>(*mask).GetPlane(0);
        return cv::Mat(plane.GetHeight(), plane.GetWidth(), CV_8UC1,
                       const_cast<std::uint8_t*>(plane.GetData()), std::size_t(plane.GetPitch()))
            .clone();
    }

    Proc::CropInfo MaskRect() const
    {
        const Daxen::MaskInfo& info = engine->GetMaskInfo(CURRENT);
        return Proc::CropInfo(info.left, info.right, info.top, info.bottom);
    }

    SP<Daxen::IDaxen> engine;
};

} // namespace Testing
} // namespace Kelvor

// What the painter tests share: a painter built straight from an Initializer over a real
// history holding one picture (opaque, or with an alpha plane the test gives), the engine's
// blenders, a drawer that answers the empty mask and a brush; and a blur that records the
// deviations it is asked for and leaves the frame as it is, so that shapes can be read exactly.
#pragma once

#include "Applications/Daxen/Core/Blender/BlendersFactory.h"
#include "Applications/Daxen/CoreSettings/MaskInfo.h"
#include "Applications/Daxen/CoreSettings/SettingsBrush.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreUtil/DaxenBrush.h"
#include "Applications/Daxen/Interfaces/IDaxenPainter.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Applications/Daxen/Painters/Impl.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Core/ProgressController.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"
#include "tests/Applications/Daxen/CoreUtil/FakeDrawer.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace DaxenTest {

using namespace Kelvor;

// The deviations of every blur run while it lives; the frame is left alone.
class BlurRecorder {
public:
    struct Run {
        std::uint32_t algorithm;
        double devX;
        double devY;
    };

    BlurRecorder()
        : m_registration(Proc::ScopedEffectRegistration::One(
              Proc::SettingsEffectBlur::CLASS_ID, Proc::ImplNames::DEFAULT,
              [this](const Proc::EffectArgument&) { return MakeSP<Effect>(m_runs); }))
    {
    }

    const std::vector<Run>& Runs() const { return *m_runs; }

private:
    class Effect : public Proc::IOneInputEffectVideo, public RefCountImpl {
    public:
        explicit Effect(std::shared_ptr<std::vector<Run>> runs) : m_runs(std::move(runs)) {}
        void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
        const Proc::Settings& GetSettings() const override { return *m_settings; }
        void SetProgressController(const SP<Core::IProgressController>&) override {}
        Core::Property GetStatistics() const override { return {}; }
        void Process(SP<Proc::IDataVideo>&) override
        {
            const auto& blur = dynamic_cast<const Proc::SettingsEffectBlur&>(*m_settings);
            m_runs->push_back(
                {static_cast<std::uint32_t>(blur.GetAlgorithm()), blur.GetDevX(), blur.GetDevY()});
        }

    private:
        std::shared_ptr<std::vector<Run>> m_runs;
        std::unique_ptr<Proc::Settings> m_settings;
    };

    std::shared_ptr<std::vector<Run>> m_runs = std::make_shared<std::vector<Run>>();
    Proc::ScopedEffectRegistration m_registration;
};

// A copy of a one-byte frame's pixels.
inline cv::Mat Pixels(const SP<Proc::IDataVideo>& mask)
{
    const Proc::ConstPlaneView plane = static_cast<const Proc::IDataVideo&>(*mask).GetPlane(0);
    return cv::Mat(plane.GetHeight(), plane.GetWidth(), CV_8UC1,
                   const_cast<std::uint8_t*>(plane.GetData()), std::size_t(plane.GetPitch()))
        .clone();
}

class PainterLab : public ::testing::Test {
protected:
    static constexpr int WIDTH = 40;
    static constexpr int HEIGHT = 30;
    static constexpr unsigned CURRENT = 0xFFFFFFFF;

    // The history's one step: a BGRA picture of a gradient, or of colours (BGR, the picture's
    // size) when given; opaque, or with alphaPlane as its alpha.
    void UsePicture(const cv::Mat& alphaPlane = cv::Mat(), const cv::Mat& colours = cv::Mat())
    {
        SP<Proc::IDataVideo> picture =
            Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(WIDTH, HEIGHT));
        const Proc::PlaneView plane = picture->GetPlane(0);
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                std::uint8_t* pixel = plane.GetData() + y * plane.GetPitch() + 4 * x;
                const cv::Vec3b colour =
                    colours.empty() ? cv::Vec3b(std::uint8_t(x * 6), std::uint8_t(y * 8), 128)
                                    : colours.at<cv::Vec3b>(y, x);
                pixel[0] = colour[0];
                pixel[1] = colour[1];
                pixel[2] = colour[2];
                pixel[3] = alphaPlane.empty() ? 255 : alphaPlane.at<std::uint8_t>(y, x);
            }
        undo = Daxen::IDaxenUndo::Create(ioPath(), [] { return std::string("unused.raw"); });
        undo->Add(Daxen::SettingsCore(), picture, nullptr, Daxen::MaskInfo());
        drawer.picture = picture;
    }

    // A round brush of the engine's kind.
    void UseBrush(std::uint32_t size, std::uint32_t smooth,
                  int index = Daxen::IDaxenBrush::INDEX_DEFAULT)
    {
        Daxen::SettingsBrush settings;
        settings.size = size;
        settings.smooth = smooth;
        settings.index = index;
        brush = Daxen::CoreUtil::DaxenBrush::Create(settings);
    }

    // A brush of one pixel whose stamp byte is value.
    void UseStamp(std::uint8_t value)
    {
        SP<Proc::IDataVideo> stamp =
            Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(1, 1));
        stamp->FillPlane(0, value);
        brush = Daxen::CoreUtil::DaxenBrush::Create(stamp);
    }

    // The stroke starts from this mask (every byte value).
    void StartFrom(std::uint8_t value)
    {
        startMask = Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(WIDTH, HEIGHT));
        startMask->FillPlane(0, value);
    }

    template <class Settings>
    SP<Settings> Tool()
    {
        SP<Settings> tool(&dynamic_cast<Settings&>(
            *Daxen::ISettingsPainter::CreatePainterSettings(Settings::CLASS_ID)));
        settings = tool;
        return tool;
    }

    Daxen::IDaxenPainter::Initializer Init()
    {
        return {settings, brush, undo, drawer, blenders, startMask, progress, cache, false};
    }

    // What the engine sends: Start and PaintXY at the first point, PaintXY at the others.
    static void Drive(Daxen::IDaxenPainter& painter, const std::vector<std::pair<int, int>>& points)
    {
        painter.Start(points.front().first, points.front().second);
        for (const auto& point : points)
            painter.PaintXY(point.first, point.second);
    }

    SP<const Daxen::ISettingsPainter> settings;
    SP<Daxen::IDaxenBrush> brush;
    SP<Daxen::IDaxenUndo> undo;
    FakeDrawer drawer;
    SP<Daxen::Blender::IBlendersFactory> blenders =
        Daxen::Blender::BlendersFactory::Create(Core::CoreManager::Instance()->GetEffectFactory());
    SP<Proc::IDataVideo> startMask;
    SP<Core::IProgressController> progress;
    std::shared_ptr<Daxen::ICacheInfo> cache;
};

// A painter whose working state the tests read.
template <class Painter>
class Opened : public Painter {
public:
    explicit Opened(const Kelvor::Daxen::IDaxenPainter::Initializer& init)
        : Kelvor::Daxen::Painters::DaxenPainterImpl(init), Painter(init)
    {
    }
    bool Changed() const { return this->changed; }
    cv::Mat Mask() const { return Pixels(this->alpha); }
    const Kelvor::Proc::CropInfo& ChangedRect() const { return this->changedRect; }
};

} // namespace DaxenTest

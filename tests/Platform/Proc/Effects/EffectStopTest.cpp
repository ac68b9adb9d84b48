// The built-in effects that loop end early on a stop request of their progress controller, and
// on an interrupt of the boost::thread they run on; either way the frame stays as it was.
#include "EffectTestSupport.h"

#include "Platform/Proc/EffectSettings/TableSettings.h"

#include "tests/Support/Gate.h"
#include "tests/Support/ProgressRecorder.h"

#include <boost/thread/thread.hpp>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace EffectTest;
using namespace Kelvor::Proc;

namespace {

struct Case {
    const char* name;
    std::function<std::unique_ptr<Settings>()> settings;
    std::function<SP<IDataVideo>()> frame;
    // What a finished run would have left in the settings (the outlines found); null when the
    // effect keeps nothing there.
    std::function<bool(const Settings&)> holdsResults;
};

template <class S>
std::unique_ptr<Settings> Own(const S& settings)
{
    return std::make_unique<S>(settings);
}

std::vector<Case> LoopingEffects()
{
    SettingsEffectBlur blur(SettingsEffectBlur::Algorithm(1));
    blur.SetIterations(3);
    blur.SetDevX(1.0);
    blur.SetDevY(1.0);
    SettingsEffectRotate rotate;
    rotate.SetAngle(30);
    SettingsResizer resize;
    resize.SetFrameSizeMode(4);
    resize.SetMode(SettingsResizer::ResizeMode(1));
    resize.SetWidth(3);
    resize.SetHeight(5);
    SettingsEffectFloodFill fill;
    fill.SetColor(Color(7, 0, 0, 255));
    const SettingsEffectMorphology dilate(SettingsEffectMorphology::Operation(2), 1,
                                          SettingsEffectMorphology::Kernel(0), 1);
    const SettingsEffectFindContours contours({255}, SettingsEffectFindContours::Approx(0));
    const auto ring = [] { return Mask(5, 3, {"#####", "#...#", "#####"}); };
    return {
        {"morphology", [=] { return Own(dilate); }, ring, nullptr},
        {"blur", [=] { return Own(blur); }, [] { return PatternFrame(PIX_FMT_RGB24, 6, 6); },
         nullptr},
        {"rotate", [=] { return Own(rotate); }, [] { return PatternFrame(PIX_FMT_RGB24, 6, 4); },
         nullptr},
        {"resizer", [=] { return Own(resize); }, [] { return PatternFrame(PIX_FMT_RGB24, 6, 4); },
         nullptr},
        // Holes are what the loop walks.
        {"find contours", [=] { return Own(contours); }, ring,
         [](const Settings& s) {
             return !dynamic_cast<const SettingsEffectFindContours&>(s).GetOutlines().empty();
         }},
        // Polled every 65536 pixels of the area, so the area is larger.
        {"flood fill", [=] { return Own(fill); }, [] { return Mask(300, 300); }, nullptr},
    };
}

SP<IOneInputEffectVideo> Create(const Settings& settings)
{
    const auto effect = Factory()->CreateOneInputEffect(settings.GetClassId(), ImplNames::DEFAULT);
    effect->SetSettings(settings);
    return effect;
}

} // namespace

TEST(EffectStop, EachLoopingEffectRunsToTheEndWhenNoStopIsAsked)
{
    // The cases do work, so the stop tests below show a difference.
    for (const Case& c : LoopingEffects()) {
        SCOPED_TRACE(c.name);
        const auto effect = Create(*c.settings());
        effect->SetProgressController(MakeSP<Testing::ProgressRecorder>());
        const SP<IDataVideo> frame = c.frame();
        SP<IDataVideo> result = frame;
        effect->Process(result);
        if (c.holdsResults) {
            EXPECT_TRUE(c.holdsResults(effect->GetSettings()));
        } else {
            EXPECT_TRUE(result != frame || PixelsOf(frame) != PixelsOf(c.frame()));
        }
    }
}

TEST(EffectStop, AStopThroughCheckForStopLeavesTheFrame)
{
    for (const Case& c : LoopingEffects()) {
        SCOPED_TRACE(c.name);
        const auto effect = Create(*c.settings());
        const auto progress = MakeSP<Testing::ProgressRecorder>();
        progress->RequestStop();
        effect->SetProgressController(progress);
        const SP<IDataVideo> frame = c.frame();
        SP<IDataVideo> result = frame;
        effect->Process(result);
        EXPECT_EQ(result, frame);
        EXPECT_EQ(PixelsOf(frame), PixelsOf(c.frame()));
        if (c.holdsResults) {
            EXPECT_FALSE(c.holdsResults(effect->GetSettings()));
        }
    }
}

TEST(EffectStop, AnInterruptOfItsBoostThreadEndsTheRunAndLeavesTheFrame)
{
    for (const Case& c : LoopingEffects()) {
        SCOPED_TRACE(c.name);
        const auto effect = Create(*c.settings());
        // The stub never asks for a stop: only the interrupt can end the run.
        effect->SetProgressController(Core::ProgressControllerStub::Create());
        const SP<IDataVideo> frame = c.frame();
        SP<IDataVideo> result = frame;
        Testing::Gate start;
        bool interrupted = false;
        boost::thread worker([&] {
            // A plain wait, not an interruption point: the interrupt stays pending until the
            // effect polls.
            start.Pass();
            try {
                effect->Process(result);
            } catch (const boost::thread_interrupted&) {
                interrupted = true;
            }
        });
        worker.interrupt();
        start.Open();
        worker.join();
        EXPECT_TRUE(interrupted);
        EXPECT_EQ(result, frame);
        EXPECT_EQ(PixelsOf(frame), PixelsOf(c.frame()));
    }
}

// One pass of a long filter is a single library call unless it is cut into stripes: each of
// these takes many stripes, and the stop at the second poll must end it with the frame as it
// was.
TEST(EffectStop, AStopInsideOneLongPassIsHeardBetweenItsStripes)
{
    SettingsEffectBlur gaussian(SettingsEffectBlur::Algorithm(1));
    gaussian.SetKernelLength(1001);
    SettingsEffectBlur median(SettingsEffectBlur::Algorithm(2));
    median.SetKernelLength(101);
    const SettingsEffectMorphology dilate(SettingsEffectMorphology::Operation(2), 50,
                                          SettingsEffectMorphology::Kernel(0), 1);
    SettingsResizer enlarge;
    enlarge.SetFrameSizeMode(4);
    enlarge.SetMode(SettingsResizer::ResizeMode(1));
    enlarge.SetWidth(4000);
    enlarge.SetHeight(4000);
    enlarge.SetMethod(SettingsResizer::ResizeMethods(3));
    const std::vector<Case> cases = {
        {"a Gaussian of a long kernel", [=] { return Own(gaussian); },
         [] { return PatternFrame(PIX_FMT_GRAY8, 2000, 300); }, nullptr},
        {"a median of a wide window", [=] { return Own(median); },
         [] { return PatternFrame(PIX_FMT_GRAY8, 2000, 6000); }, nullptr},
        {"a dilation of a large square", [=] { return Own(dilate); },
         [] { return PatternFrame(PIX_FMT_GRAY8, 2000, 6000); }, nullptr},
        {"an enlargement", [=] { return Own(enlarge); },
         [] { return PatternFrame(PIX_FMT_BGRA, 1000, 1000); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto effect = Create(*c.settings());
        const auto progress = MakeSP<StopAtPoll>(2);
        effect->SetProgressController(progress);
        const SP<IDataVideo> frame = c.frame();
        SP<IDataVideo> result = frame;
        effect->Process(result);
        EXPECT_EQ(progress->Polls(), 2) << "the run went on past the stop";
        EXPECT_EQ(result, frame);
        EXPECT_EQ(PixelsOf(frame), PixelsOf(c.frame()));
    }
}

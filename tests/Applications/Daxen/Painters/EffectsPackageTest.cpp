// The package painters built straight from an Initializer, with a drawer that records what each
// effect of a preview is given: requests merged while a worker runs, and the two frames of the
// source painters.
#include "Applications/Daxen/Painters/EffectsPackage.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Painters/EffectsPackageBlendSource.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackage.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackageBlendSource.h"
#include "tests/Applications/Daxen/Painters/PainterLab.h"
#include "tests/Support/Gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace DaxenTest {
namespace {

const std::string PACKAGE = "P";

// A sepia effect whose threshold tells one request's settings from another's.
Daxen::IEffectSettings::Ptr Sepia(double threshold)
{
    Daxen::IEffectSettings::Ptr effect =
        Daxen::IEffectSettings::CreateEffectSettings(Proc::SettingsEffectSepia::CLASS_ID);
    Proc::SettingsEffectSepia settings;
    settings.SetThreshold(threshold);
    effect->SetEffectSettings(settings);
    return effect;
}

Daxen::IEffectSettings::Ptr Pixelate()
{
    return Daxen::IEffectSettings::CreateEffectSettings(Proc::SettingsEffectPixelate::CLASS_ID);
}

Daxen::EffectsSettings Request(const Daxen::IEffectSettings::List& effects)
{
    Daxen::EffectsSettings request;
    request.effects = effects;
    request.package.packageName = PACKAGE;
    return request;
}

// One effect as the drawer was asked to run it: its class id, or "sepia 0.5" for a sepia.
std::string Name(const Daxen::SettingsCore& step)
{
    const Daxen::IEffectSettings& effect = *step.effects.effects.at(0);
    if (effect.GetClassId() != Proc::SettingsEffectSepia::CLASS_ID)
        return effect.GetClassId();
    const auto& sepia = dynamic_cast<const Proc::SettingsEffectSepia&>(effect.GetEffectSettings());
    return "sepia " + std::to_string(sepia.GetThreshold()).substr(0, 3);
}

// The previews a painter hands back, by callback, with the threads they came on.
class Previews {
public:
    Daxen::IDaxenPainter::FrameCallback To(int callback)
    {
        return [this, callback](SP<Proc::IDataVideo>) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_calls.push_back({callback, std::this_thread::get_id()});
        };
    }
    std::vector<std::pair<int, std::thread::id>> Calls() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    mutable std::mutex m_mutex; // guards m_calls
    std::vector<std::pair<int, std::thread::id>> m_calls;
};

} // namespace

class EffectsPackage : public PainterLab {
protected:
    // The effects the drawer ran, in order.
    std::vector<std::string> Applied() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return applied;
    }

    mutable std::mutex mutex; // guards applied
    std::vector<std::string> applied;
};

TEST_F(EffectsPackage, RequestsMergedDuringARunAreRenderedOnceMoreByThatRunsWorker)
{
    UsePicture();
    Tool<Daxen::SettingsPainterEffectsPackageOneInput>()->SetPackageName(PACKAGE);
    Kelvor::Testing::Gate gate;
    drawer.applyEffect = [&](Daxen::IDaxenDrawer::IDataVideoList&, Daxen::SettingsCore& step) {
        bool first = false;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            first = applied.empty();
            applied.push_back(Name(step));
        }
        if (first)
            gate.Pass();
    };
    const std::unique_ptr<Daxen::IDaxenPainter> painter(
        Daxen::Painters::DaxenPainterEffectsPackageOneInput::Create(Init()));
    painter->Start(0, 0);
    Previews previews;

    std::thread host([&] { painter->PaintEffect(Request({Sepia(0.1)}), previews.To(1), false); });
    ASSERT_TRUE(gate.WaitForArrivals(1));
    // Both only merge: the first run's worker is still running.
    painter->PaintEffect(Request({Sepia(0.2), Pixelate()}), previews.To(2), false);
    painter->PaintEffect(Request({Sepia(0.4), Sepia(0.5)}), previews.To(3), true);
    EXPECT_EQ(Applied().size(), 1u);
    EXPECT_TRUE(previews.Calls().empty());
    gate.Open();
    host.join();

    // One further run, with one effect per class id (the latest), shown to the last callback.
    std::vector<std::string> second = Applied();
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0], "sepia 0.1");
    second.erase(second.begin());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(second,
              (std::vector<std::string>{Proc::SettingsEffectPixelate::CLASS_ID, "sepia 0.5"}));
    std::vector<std::pair<int, std::thread::id>> calls = previews.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, 1);
    EXPECT_EQ(calls[1].first, 3);
    EXPECT_NE(calls[1].second, std::this_thread::get_id());

    // A request after the worker ended starts a worker of its own and waits for it.
    painter->PaintEffect(Request({Sepia(0.6)}), previews.To(4), false);
    EXPECT_EQ(Applied().size(), 5u);
    calls = previews.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].first, 4);
}

// The source painters work on two history frames: the effect step's as the frame, the source
// step's as every effect's second input, the two exchanged by the invert flag, and cut alike
// when the preview is limited to an area.
TEST_F(EffectsPackage, EachEffectOfASourcePainterGetsTheSourceFrameAsItsSecondInput)
{
    struct Input {
        std::string effect;
        std::size_t count;
        int width;
        int secondWidth;
        // Blue of the first pixel of each input; the source step's pictures add 0, the effect
        // step's 1.
        int first;
        int second;
        int secondAlpha;
    };
    struct Case {
        const char* name;
        bool invert;
        Proc::CropInfo area;
        bool selection;
        int width;
        int first;
        int second;
        int secondAlpha;
    };
    const Case cases[] = {
        {"the frames as stored", false, {}, false, WIDTH, 1, 0, 255},
        {"inverted", true, {}, false, WIDTH, 0, 1, 255},
        {"an area", false, {10, 30, 5, 20}, false, 20, 61, 60, 255},
        {"an area, inverted", true, {10, 30, 5, 20}, false, 20, 60, 61, 255},
        {"a selection", false, {}, true, WIDTH, 1, 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsePicture();
        // The step of the source frame (0), the effect step (1), and the package step on them.
        const auto picture = [](int offset) {
            SP<Proc::IDataVideo> frame =
                Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(WIDTH, HEIGHT));
            const Proc::PlaneView plane = frame->GetPlane(0);
            for (int y = 0; y < HEIGHT; ++y)
                for (int x = 0; x < WIDTH; ++x) {
                    std::uint8_t* pixel = plane.GetData() + y * plane.GetPitch() + 4 * x;
                    pixel[0] = std::uint8_t(x * 6 + offset);
                    pixel[1] = std::uint8_t(y * 8);
                    pixel[2] = 128;
                    pixel[3] = 255;
                }
            return frame;
        };
        undo->Add(Daxen::SettingsCore(), picture(1), nullptr, Daxen::MaskInfo());
        Daxen::SettingsCore package;
        package.effects.package.packageName = PACKAGE;
        package.effects.package.packageIndex = 0;
        package.effects.package.effectIndex = 1;
        SP<Proc::IDataVideo> selection;
        if (c.selection) {
            selection = Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(WIDTH, HEIGHT));
            selection->FillPlane(0, 200);
        }
        undo->Add(package, picture(2), selection, Daxen::MaskInfo());
        SP<Daxen::SettingsPainterEffectsPackageBlendSource> tool =
            Tool<Daxen::SettingsPainterEffectsPackageBlendSource>();
        tool->SetPackageName(PACKAGE);
        tool->SetInvertFrames(c.invert);
        tool->SetProcessingArea(c.area);
        tool->SetMaskMode(c.selection ? 1 : 0);
        std::vector<Input> inputs;
        drawer.applyEffect = [&](Daxen::IDaxenDrawer::IDataVideoList& frames,
                                 Daxen::SettingsCore& step) {
            const auto byte = [](const SP<Proc::IDataVideo>& frame, int index) {
                const Proc::ConstPlaneView plane =
                    static_cast<const Proc::IDataVideo&>(*frame).GetPlane(0);
                return int(plane.GetOffsetPtr(0, 0)[index]);
            };
            Input input{step.effects.effects.at(0)->GetClassId(), frames.size(), 0, 0, -1, -1, -1};
            input.width = frames[0]->GetFrameInfo().width;
            input.first = byte(frames[0], 0);
            if (frames.size() > 1 && frames[1]) {
                input.secondWidth = frames[1]->GetFrameInfo().width;
                input.second = byte(frames[1], 0);
                input.secondAlpha = byte(frames[1], 3);
            }
            inputs.push_back(input);
        };
        {
            const std::unique_ptr<Daxen::IDaxenPainter> painter(
                Daxen::Painters::DaxenPainterEffectsPackageBlendSource::Create(Init()));
            painter->Start(0, 0);
            painter->PaintEffect(
                Request({Sepia(0.5)}), [](SP<Proc::IDataVideo>) {}, false);
        }
        // The sepia, then the blender the painter adds (both of the middle priority).
        ASSERT_EQ(inputs.size(), 2u);
        for (const Input& input : inputs) {
            SCOPED_TRACE(input.effect);
            EXPECT_EQ(input.count, 2u);
            EXPECT_EQ(input.width, c.width);
            EXPECT_EQ(input.secondWidth, c.width);
            EXPECT_EQ(input.first, c.first);
            EXPECT_EQ(input.second, c.second);
            EXPECT_EQ(input.secondAlpha, c.secondAlpha);
        }
        // The selection went into a copy of the source frame, never into the history's.
        const Proc::ConstPlaneView stored =
            static_cast<const Proc::IDataVideo&>(*undo->GetVideo(0)).GetPlane(0);
        EXPECT_EQ(stored.GetOffsetPtr(0, 0)[3], 255);
    }
}

// The two-input painter gives every effect the mask of the step under the package as its second
// input: none when that step has no mask, cut like the frame when the preview has an area.
TEST_F(EffectsPackage, EachEffectOfATwoInputPainterGetsTheMaskUnderThePackage)
{
    struct Case {
        const char* name;
        bool mask;
        Proc::CropInfo area;
        int width;
        // The first mask byte of the second input; -1: no second input.
        int second;
    };
    const Case cases[] = {
        {"no mask", false, {}, WIDTH, -1},
        {"a mask", true, {}, WIDTH, 7},
        {"a mask and an area", true, {10, 30, 5, 20}, 20, 10 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsePicture();
        if (c.mask) {
            // Each mask byte is its column plus its row, so a cut shows where it starts.
            SP<Proc::IDataVideo> mask =
                Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(WIDTH, HEIGHT));
            const Proc::PlaneView plane = mask->GetPlane(0);
            for (int y = 0; y < HEIGHT; ++y)
                for (int x = 0; x < WIDTH; ++x)
                    plane.GetData()[y * plane.GetPitch() + x] = std::uint8_t(x + y);
            plane.GetData()[0] = 7;
            undo->Add(Daxen::SettingsCore(), drawer.picture, mask, Daxen::MaskInfo());
        }
        SP<Daxen::SettingsPainterEffectsPackageTwoInput> tool =
            Tool<Daxen::SettingsPainterEffectsPackageTwoInput>();
        tool->SetPackageName(PACKAGE);
        tool->SetProcessingArea(c.area);
        std::vector<std::pair<int, int>> inputs;
        drawer.applyEffect = [&](Daxen::IDaxenDrawer::IDataVideoList& frames,
                                 Daxen::SettingsCore&) {
            ASSERT_EQ(frames.size(), 2u);
            ASSERT_EQ(frames[0]->GetFrameInfo().width, c.width);
            if (!frames[1]) {
                inputs.push_back({-1, -1});
                return;
            }
            const Proc::ConstPlaneView plane =
                static_cast<const Proc::IDataVideo&>(*frames[1]).GetPlane(0);
            inputs.push_back({frames[1]->GetFrameInfo().width, plane.GetOffsetPtr(0, 0)[0]});
        };
        {
            const std::unique_ptr<Daxen::IDaxenPainter> painter(
                Daxen::Painters::DaxenPainterEffectsPackageTwoInput::Create(Init()));
            painter->Start(0, 0);
            painter->PaintEffect(
                Request({Sepia(0.5), Pixelate()}), [](SP<Proc::IDataVideo>) {}, false);
        }
        ASSERT_EQ(inputs.size(), 2u);
        for (const auto& input : inputs) {
            EXPECT_EQ(input.first, c.second < 0 ? -1 : c.width);
            EXPECT_EQ(input.second, c.second);
        }
    }
}

} // namespace DaxenTest

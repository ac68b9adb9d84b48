// The brush-masked effects-package tools through the engine's painting interface: each tool's
// stroke commits, the package cache spares the effect lists when only the mask changes, a
// failed list run is computed again, and a background step beyond the history is refused.
#include "Applications/Daxen/CoreSettings/EffectsSettings.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/EffectsPackageWithBrushSettings.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterOneInputEffect.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/ImplNames.h"
#include "tests/Applications/Daxen/Core/ApplyFixture.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace Kelvor {
namespace Testing {

namespace {

// Runs of an effect by class id; each run adds 10 to every byte of a new frame, or raises
// while the class id is set to fail.
class ListRecorder {
public:
    explicit ListRecorder(const std::string& classId)
        : m_registration(Proc::ScopedEffectRegistration::One(
              classId, Proc::ImplNames::DEFAULT,
              [this](const Proc::EffectArgument&) { return MakeSP<Effect>(*this); }))
    {
    }
    int Runs() const { return m_runs.load(); }
    std::atomic<bool> fail{false};

private:
    class Effect : public Proc::IOneInputEffectVideo, public RefCountImpl {
    public:
        explicit Effect(ListRecorder& recorder) : m_recorder(recorder) {}
        void SetSettings(const Proc::Settings& settings) override { m_settings = settings.Clone(); }
        const Proc::Settings& GetSettings() const override { return *m_settings; }
        void SetProgressController(const SP<Core::IProgressController>&) override {}
        Core::Property GetStatistics() const override { return {}; }
        void Process(SP<Proc::IDataVideo>& frame) override
        {
            ++m_recorder.m_runs;
            if (m_recorder.fail)
                throw std::runtime_error("the list effect failed");
            SP<Proc::IDataVideo> result = frame->Copy(Proc::IDataVideo::COPY_DEEP);
            const Proc::PlaneView plane = result->GetPlane(0);
            for (int y = 0; y < plane.GetHeight(); ++y)
                for (std::int64_t x = 0; x < plane.GetRowBytes(); ++x) {
                    std::uint8_t& byte = plane.GetData()[y * plane.GetPitch() + x];
                    byte = std::uint8_t(std::min(255, byte + 10));
                }
            frame = result;
        }

    private:
        ListRecorder& m_recorder;
        std::unique_ptr<Proc::Settings> m_settings;
    };

    std::atomic<int> m_runs{0};
    Proc::ScopedEffectRegistration m_registration;
};

Daxen::EffectsSettings Request(const Daxen::SettingsEffectMaskBlender& package)
{
    Daxen::EffectsSettings request;
    request.effects = {MakeSP<Daxen::EffectsPackageWithBrushSettings>(package)};
    return request;
}

Daxen::IEffectSettings::ConstList ListOf(const std::string& classId)
{
    return {Daxen::IEffectSettings::CreateEffectSettings(classId)};
}

} // namespace

class DaxenPackageBrushPaint : public PaintTest {
protected:
    // Foreground EFFECT_A, background EFFECT_B, blended at half strength.
    static Daxen::SettingsEffectMaskBlender Package()
    {
        Daxen::SettingsEffectMaskBlender package;
        package.foregroundEffects = ListOf(EFFECT_A());
        package.backgroundEffects = ListOf(EFFECT_B());
        package.blendingStrength = 128;
        return package;
    }

    ListRecorder foreground{EFFECT_A()};
    ListRecorder background{EFFECT_B()};
};

TEST_F(DaxenPackageBrushPaint, EveryToolCommitsItsStrokeAsOneStep)
{
    const std::vector<SP<const Daxen::ISettingsPainter>> tools = {
        Tool<Daxen::SettingsPainterOneInputEffectBrush>(),
        Tool<Daxen::SettingsPainterOneInputEffectEraser>(),
        Tool<Daxen::SettingsPainterOneInputEffectLasso>(),
        Tool<Daxen::SettingsPainterOneInputEffectPolygon>(),
        Tool<Daxen::SettingsPainterOneInputEffectRectangle>(),
        Tool<Daxen::SettingsPainterOneInputEffectStub>(),
        Tool<Daxen::SettingsPainterOneInputEffectWand>(),
    };
    for (const auto& tool : tools) {
        Open();
        const unsigned before = engine->GetCurrentIndex();
        engine->PaintInit(tool, nullptr);
        engine->PaintStart(5, 5);
        // Back to the first point: the lasso's outline is closed.
        engine->Paint(20, 15);
        engine->Paint(5, 15);
        engine->Paint(5, 5);
        engine->Paint(Request(Package()), false);
        EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false)) << tool->GetClassId();
        EXPECT_EQ(engine->GetCurrentIndex(), before + 1) << tool->GetClassId();
        EXPECT_EQ(engine->GetSettings(CURRENT).effects.effects.size(), 1u) << tool->GetClassId();
    }
}

TEST_F(DaxenPackageBrushPaint, OnlyAChangedListRunsAgain)
{
    Open();
    engine->PaintInit(Tool<Daxen::SettingsPainterOneInputEffectBrush>(), nullptr);
    engine->PaintStart(5, 5);
    engine->Paint(Request(Package()), false);
    engine->Paint(10, 10);
    engine->Paint(Request(Package()), false);
    EXPECT_EQ(foreground.Runs(), 1) << "a mask change reuses the cached foreground";
    EXPECT_EQ(background.Runs(), 1) << "and the cached background";

    Daxen::SettingsEffectMaskBlender changed = Package();
    changed.backgroundEffects = ListOf(EFFECT_A());
    engine->Paint(Request(changed), false);
    EXPECT_EQ(foreground.Runs(), 2) << "the new background list";
    EXPECT_EQ(background.Runs(), 1);
    engine->PaintStopWithoutSaving(false);
}

TEST_F(DaxenPackageBrushPaint, AFailedListRunIsComputedAgainByTheNextRequest)
{
    Open();
    engine->PaintInit(Tool<Daxen::SettingsPainterOneInputEffectBrush>(), nullptr);
    engine->PaintStart(5, 5);
    foreground.fail = true;
    engine->Paint(Request(Package()), false);
    EXPECT_EQ(foreground.Runs(), 1);
    foreground.fail = false;
    engine->Paint(Request(Package()), false);
    EXPECT_EQ(foreground.Runs(), 2) << "the partial foreground is not taken as finished";
    engine->PaintStopWithoutSaving(false);
}

TEST_F(DaxenPackageBrushPaint, ABackgroundStepBeyondTheHistoryCommitsNothing)
{
    Open();
    const unsigned before = engine->GetCurrentIndex();
    Daxen::SettingsEffectMaskBlender package = Package();
    package.backgroundIndex = 99;
    engine->PaintInit(Tool<Daxen::SettingsPainterOneInputEffectBrush>(), nullptr);
    engine->PaintStart(5, 5);
    engine->Paint(Request(package), false);
    EXPECT_FALSE(engine->PaintStop(NO_POINT, NO_POINT, true));
    EXPECT_EQ(engine->GetCurrentIndex(), before);
}

} // namespace Testing
} // namespace Kelvor

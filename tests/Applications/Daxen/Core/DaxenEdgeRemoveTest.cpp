// The edge-removal tool through the engine, with a recording edge-removal effect: when the
// effect runs and for which stretch, what a stroke commits with and without a blend value, the
// reopened package whose blend is changed, and the strokes that commit nothing.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterEffectsPackageBlendSource.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/EffectSettings/All.h"
#include "Platform/Proc/ImplNames.h"
#include "Platform/Proc/PixFmtDescription.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Support/WaitFor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace Kelvor {
namespace Testing {
namespace {

using Daxen::SettingsPainterEdgeRemove;

constexpr std::uint8_t WORKED = 200;
const std::string PACKAGE = "edges";

// One run of the effect. The values are copied out of its settings, so a record stays as it was
// when the effect gets new settings for the next stretch.
struct EdgeRun {
    Proc::Geometry::Point<int> from;
    Proc::Geometry::Point<int> to;
    Proc::CropInfo region;
    unsigned brushSize;
    int brushIndex;
};

// Records every run and paints the whole working frame (the third input) WORKED, in place.
class RecordingEdgeRemove {
public:
    RecordingEdgeRemove()
        : registration(Proc::ScopedEffectRegistration::Var(
              Proc::SettingsEffectEdgeRemove::CLASS_ID, Proc::ImplNames::DEFAULT,
              [this](const Proc::EffectArgument&) { return MakeSP<Effect>(*this); }))
    {
    }

    std::vector<EdgeRun> Runs() const
    {
        // Runs may be recorded on another thread than the test's, so the list is copied under the
        // lock and the caller works on its own copy.
        const std::lock_guard<std::mutex> lock(mutex);
        return runs;
    }

private:
    class Effect : public Proc::IVarInputEffectVideo, public RefCountImpl {
    public:
        explicit Effect(RecordingEdgeRemove& owner) : owner(owner) {}
        void SetSettings(const Proc::Settings& settings) override
        {
            // Keeps a copy of the settings. Settings of another class make the cast throw, which
            // stops the run instead of recording wrong values.
            this->settings = dynamic_cast<const Proc::SettingsEffectEdgeRemove&>(settings);
        }
        const Proc::Settings& GetSettings() const override { return settings; }
        void SetProgressController(const SP<Core::IProgressController>&) override {}
        Core::Property GetStatistics() const override { return {}; }
        SP<Proc::IDataVideo> Process(const Proc::DataVideoList& inputs) override
        {
            // The checks are not fatal ones because GoogleTest's ASSERT macros need a function
            // that returns void, and this one returns a frame.
            EXPECT_EQ(inputs.size(), 3u);
            EXPECT_EQ(inputs[1]->GetPixelFormat(), PIX_FMT_GRAY8);
            inputs[2]->Fill(Proc::Color(WORKED, WORKED, WORKED, 255));
            // The lock covers the list alone; the fill before it touches just the frame of this
            // run.
            const std::lock_guard<std::mutex> lock(owner.mutex);
            owner.runs.push_back({settings.GetFrom(), settings.GetTo(), settings.GetRegion(),
                                  settings.GetBrushSize(), settings.GetBrushIndex()});
            return inputs[2];
        }

    private:
        RecordingEdgeRemove& owner;
        Proc::SettingsEffectEdgeRemove settings;
    };

    mutable std::mutex mutex; // guards runs
    std::vector<EdgeRun> runs;
    // Declared last, so it is made after the mutex and the list and goes before them. The factory
    // it registers captures this object and must not be reachable once those two are gone.
    Proc::ScopedEffectRegistration registration;
};

class Previews : public RecordingDrawerHandler {
public:
    void HandleFrameTemporary(const DrawerEventFrameTemporary&) override { ++count; }
    // Atomic because previews can arrive on another thread while a test waits for the number to
    // grow.
    std::atomic<int> count{0};
};

// Plane 0 of a packed frame, row after row, without padding.
std::vector<std::uint8_t> Bytes(const SP<Proc::IDataVideo>& frame)
{
    const Proc::ConstPlaneView plane = static_cast<const Proc::IDataVideo&>(*frame).GetPlane(0);
    // The length of the pixels in a row, which can be less than the pitch: 40 pixels of 3 bytes
    // are 120 bytes, whatever padding follows. Taking only these bytes makes two frames comparable
    // even when their pitches differ.
    const std::int64_t rowBytes =
        std::int64_t(plane.GetWidth()) *
        Proc::PixFmtDescription::Find(frame->GetPixelFormat())->bytesPerPixel[0];
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < plane.GetHeight(); ++y) {
        const std::uint8_t* row = plane.GetData() + std::int64_t(y) * plane.GetPitch();
        bytes.insert(bytes.end(), row, row + rowBytes);
    }
    return bytes;
}

class DaxenEdgeRemove : public PaintTest {
protected:
    void SetUp() override
    {
        // The stroke must set the default index itself.
        Open(5, 0, Daxen::IDaxenBrush::INDEX_TEST);
        engine->GetEventHandlerRegistrator().RegisterDrawerEventHandler(&previews);
        // Taken before any stroke, as the source picture that each expected blend is calculated
        // from.
        original = Bytes(engine->GetVideoPure());
    }
    void TearDown() override
    {
        engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&previews);
        // The engine belongs to the base class, whose members outlive those of this class.
        // Releasing it here keeps it from living on after previews and the recording effect are
        // gone.
        engine.reset();
    }

    // The blend value is the weight of the original picture out of 255. At 0 the stroke adds no
    // blend step.
    static SP<SettingsPainterEdgeRemove> EdgeTool(std::int32_t blendValue = 0)
    {
        const auto tool = Tool<SettingsPainterEdgeRemove>();
        tool->SetPackageName(PACKAGE);
        tool->SetBlendValue(blendValue);
        return tool;
    }

    // Carries no effect, just the package it is meant for and the new blend value. The package
    // name has to be the tool's own.
    static Daxen::EffectsSettings BlendRequest(std::int32_t blendSource)
    {
        Daxen::EffectsSettings request;
        request.package.packageName = PACKAGE;
        request.package.blendSource = blendSource;
        return request;
    }

    // A stroke without a point, that only changes the blend value to blendSource.
    void Reblend(std::int32_t blendSource)
    {
        // The tool names the same package as the current step, and that is what reopens it. The
        // move to (20, 15) must give no picture because the stroke began without a point. The
        // request then brings the new value, and the stop commits it.
        engine->PaintInit(EdgeTool(), nullptr);
        engine->PaintStart(NO_POINT, NO_POINT);
        EXPECT_FALSE(engine->Paint(20, 15).video);
        engine->Paint(BlendRequest(blendSource), false);
        EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    }

    // Every byte of the current picture is the worked value blended with the original at
    // weight alpha (0: the worked frame alone).
    void ExpectBlendOfWorked(int alpha) const
    {
        const SP<Proc::IDataVideo> picture = engine->GetVideoPure();
        const Proc::PixFmtDescription& description =
            *Proc::PixFmtDescription::Find(picture->GetPixelFormat());
        const int pixelBytes = description.bytesPerPixel[0];
        const std::vector<std::uint8_t> now = Bytes(picture);
        ASSERT_EQ(now.size(), original.size());
        // Wrong bytes are counted and reported once, because a check for each byte would flood the
        // output when a blend is off.
        int wrong = 0;
        for (std::size_t i = 0; i < now.size(); ++i) {
            // The worked frame is opaque.
            const bool alphaByte =
                description.HasAlpha() && int(i % pixelBytes) == description.offsetA;
            const double worked = alphaByte ? 255.0 : WORKED;
            // With alpha 40 and an original byte of 100 this is (200 * 215 + 100 * 40) / 255,
            // about 184.3. The tolerance of 1 below leaves room for the effect's own rounding.
            const double expected =
                (worked * (255.0 - alpha) + original[i] * double(alpha)) / 255.0;
            if (std::abs(now[i] - expected) > 1.0)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "alpha " << alpha;
    }

    // The current step's package record: the step under the strokes, the worked step and the
    // blend value.
    void ExpectPackage(unsigned under, unsigned worked, std::int32_t blendSource) const
    {
        // After a first stroke from step 0 with blend value 40 the record reads 0 for the step
        // under it and 1 for the worked step, while the current step is 2.
        const Daxen::EffectsSettingsPackage& package = engine->GetSettings(CURRENT).effects.package;
        EXPECT_EQ(package.packageName, PACKAGE);
        EXPECT_EQ(package.packageIndex, under);
        EXPECT_EQ(package.effectIndex, worked);
        EXPECT_EQ(package.blendSource, blendSource);
    }

    // As a member it is registered before SetUp opens the engine, so the engine finds this effect
    // and not the real one.
    RecordingEdgeRemove edgeRemove;
    Previews previews;
    std::vector<std::uint8_t> original;
};

TEST_F(DaxenEdgeRemove, TheEffectRunsForEachStretchOfFivePixels)
{
    // Distance is counted as the sum of both axes: from (10, 10) to (13, 12) is 3 + 2 = 5 and
    // runs, although the straight line is only about 3.6. The slow stroke runs at 15 and at 20,
    // and the last two pixels are too few for a third run. The short move makes 2 + 1 = 3.
    const struct {
        const char* name;
        std::vector<Point> points;
        std::vector<std::pair<Point, Point>> runs;
    } cases[] = {
        {"a tap", {{10, 10}, {10, 10}}, {}},
        {"one pixel at a time",
         {{10, 15},
          {11, 15},
          {12, 15},
          {13, 15},
          {14, 15},
          {15, 15},
          {16, 15},
          {17, 15},
          {18, 15},
          {19, 15},
          {20, 15},
          {21, 15},
          {22, 15}},
         {{{10, 15}, {15, 15}}, {{15, 15}, {20, 15}}}},
        {"a diagonal of distance five", {{10, 10}, {13, 12}}, {{{10, 10}, {13, 12}}}},
        {"a short move", {{10, 10}, {12, 11}}, {}},
    };
    for (const auto& c : cases) {
        // The recorder collects the runs of all cases, so each case looks only at those added
        // after this number.
        const std::size_t before = edgeRemove.Runs().size();
        const unsigned stepsBefore = engine->GetCurrentIndex();
        Stroke(EdgeTool(), c.points);
        const std::vector<EdgeRun> all = edgeRemove.Runs();
        const std::vector<EdgeRun> runs(all.begin() + std::ptrdiff_t(before), all.end());
        ASSERT_EQ(runs.size(), c.runs.size()) << c.name;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].from.X, c.runs[i].first.first) << c.name << " run " << i;
            EXPECT_EQ(runs[i].from.Y, c.runs[i].first.second) << c.name << " run " << i;
            EXPECT_EQ(runs[i].to.X, c.runs[i].second.first) << c.name << " run " << i;
            EXPECT_EQ(runs[i].to.Y, c.runs[i].second.second) << c.name << " run " << i;
            EXPECT_EQ(runs[i].brushSize, 5u) << c.name;
            EXPECT_EQ(runs[i].brushIndex, Daxen::IDaxenBrush::INDEX_DEFAULT) << c.name;
            // The region is the band painted so far: it holds the stretch and no more than
            // the brush reaches.
            const Proc::CropInfo& region = runs[i].region;
            // The region is compared with the start of the whole stroke and not of the run, since
            // the band keeps growing from there. The second slow run starts at 15, but its region
            // still has to reach back to 10.
            const Point first = c.points.front();
            const Point end = c.runs[i].second;
            EXPECT_LE(region.left, unsigned(first.first)) << c.name;
            EXPECT_GT(region.right, unsigned(end.first)) << c.name;
            EXPECT_LE(region.top, unsigned(std::min(first.second, end.second))) << c.name;
            EXPECT_GT(region.bottom, unsigned(std::max(first.second, end.second))) << c.name;
            // With brush size 5, a stroke from 10 and a run ending at 15, left has to lie between
            // 5 and 10 and right between 16 and 20.
            EXPECT_GE(region.left, unsigned(first.first - 5)) << c.name;
            EXPECT_LE(region.right, unsigned(end.first + 5)) << c.name;
        }
        // Every stroke at a point commits its working frame, even a tap that ran nothing.
        EXPECT_EQ(engine->GetCurrentIndex(), stepsBefore + 1) << c.name;
        EXPECT_EQ(engine->GetSettings(CURRENT).effects.package.packageName, PACKAGE) << c.name;
    }
}

// The blend with the source takes the selection along; it starts and commits on a picture
// without alpha as on one with it.
TEST_F(DaxenEdgeRemove, AStrokeOverASelectionStartsAndCommitsOnOpaqueAndAlphaPictures)
{
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "alpha" : "opaque");
        // The fixture has already run SetUp once, and it is called again below. The handler leaves
        // the earlier engine first, so that it is not registered a second time there.
        engine->GetEventHandlerRegistrator().UnregisterDrawerEventHandler(&previews);
        if (alpha)
            UseAlphaPicture(cv::Mat(HEIGHT, WIDTH, CV_8UC1, cv::Scalar(255)));
        SetUp();
        const SP<Proc::IDataVideo> mask = engine->CreateEmptyMask();
        // Selects the whole picture, so the selection takes part in the blend without limiting it
        // to an area.
        mask->FillPlane(0, 255);
        Daxen::MaskInfo info;
        info.right = WIDTH;
        info.bottom = HEIGHT;
        engine->Paint(mask, info);
        // Read after the mask has been painted, so that a step made by the selection is not
        // counted as one of the stroke's.
        const unsigned start = engine->GetCurrentIndex();
        engine->PaintInit(EdgeTool(128), nullptr);
        ASSERT_NO_THROW(engine->PaintStart(10, 15));
        engine->Paint(16, 15);
        EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
        EXPECT_EQ(engine->GetCurrentIndex(), start + 2) << "the worked and the blended step";
    }
}

TEST_F(DaxenEdgeRemove, WithoutABlendValueTheStrokeCommitsTheWorkedPictureAsOneStep)
{
    const unsigned start = engine->GetCurrentIndex();
    engine->PaintInit(EdgeTool(), nullptr);
    engine->PaintStart(10, 15);
    EXPECT_TRUE(engine->IsPaintStopSlow());
    // Six pixels from the start, enough for one run of the effect.
    engine->Paint(16, 15);
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));

    EXPECT_EQ(engine->GetCurrentIndex(), start + 1);
    ExpectBlendOfWorked(0);
    // Without a blend the worked step is the current step itself.
    ExpectPackage(start, start + 1, 0);
    // The step is described by its package record alone: it lists no effect to be applied again,
    // and the stroke leaves no mask behind.
    EXPECT_TRUE(engine->GetSettings(CURRENT).effects.effects.empty());
    EXPECT_FALSE(engine->GetMask(CURRENT));
}

TEST_F(DaxenEdgeRemove, ABlendValueAddsTheBlendWithTheSourceAndOneUndoRemovesBoth)
{
    const unsigned start = engine->GetCurrentIndex();
    Stroke(EdgeTool(40), {{10, 15}, {16, 15}});

    EXPECT_EQ(engine->GetCurrentIndex(), start + 2);
    ExpectBlendOfWorked(40);
    // The record keeps pointing at the worked step, although the blend on top of it is current. A
    // later change of the blend value needs that frame.
    ExpectPackage(start, start + 1, 40);

    // One undo goes back over the worked and the blended step together, so the host never stops at
    // the picture in between.
    engine->Undo();
    EXPECT_EQ(engine->GetCurrentIndex(), start);
    EXPECT_EQ(Bytes(engine->GetVideoPure()), original);
}

TEST_F(DaxenEdgeRemove, AReopenedPackageCommitsOnlyItsNewBlend)
{
    const unsigned start = engine->GetCurrentIndex();
    Stroke(EdgeTool(), {{10, 15}, {16, 15}});
    const int shown = previews.count;

    Reblend(40);
    // The preview may come later than the call that caused it, hence the wait instead of a direct
    // comparison.
    EXPECT_TRUE(WaitFor([&] { return previews.count > shown; }));
    EXPECT_EQ(engine->GetCurrentIndex(), start + 2);
    ExpectBlendOfWorked(40);
    ExpectPackage(start, start + 1, 40);

    // Reopened from the blend step, a new value blends the worked picture again.
    Reblend(100);
    // Each new value adds one step, and the worked step is not made again.
    EXPECT_EQ(engine->GetCurrentIndex(), start + 3);
    // For an original byte of 100 the worked value gives (200 * 155 + 100 * 100) / 255, about
    // 160.8. Blending the earlier result of 184.3 once more would give about 151.2, so the check
    // tells the two apart.
    ExpectBlendOfWorked(100);
    ExpectPackage(start, start + 1, 100);
}

TEST_F(DaxenEdgeRemove, ABlendValueOfZeroIsKeptForLaterStrokesButCommitsNothing)
{
    const unsigned start = engine->GetCurrentIndex();
    Stroke(EdgeTool(), {{10, 15}, {16, 15}});
    const int shown = previews.count;

    // The tool starts with 40, so that the 0 in the request below is a real change of its value.
    engine->PaintInit(EdgeTool(40), nullptr);
    engine->PaintStart(NO_POINT, NO_POINT);
    engine->Paint(BlendRequest(0), false);
    // The stop reports success although nothing is committed, so its answer does not tell whether
    // a step was added.
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    EXPECT_EQ(engine->GetCurrentIndex(), start + 1);
    EXPECT_EQ(previews.count, shown);

    // The engine kept 0 as the tool's value: a stroke without PaintInit commits one step.
    engine->PaintStart(10, 20);
    engine->Paint(16, 20);
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
    // One step more than before. Had the tool kept its 40, the stroke would have added a blended
    // step too and ended at start + 3.
    EXPECT_EQ(engine->GetCurrentIndex(), start + 2);
    EXPECT_EQ(engine->GetSettings(CURRENT).effects.package.blendSource, 0);
}

TEST_F(DaxenEdgeRemove, AStrokeWithoutAPointOnAnotherPackageIsInert)
{
    // The current step is the opened picture and not a step of this package, so a stroke without a
    // point has nothing to reopen.
    const unsigned start = engine->GetCurrentIndex();
    engine->PaintInit(EdgeTool(40), nullptr);
    engine->PaintStart(NO_POINT, NO_POINT);
    EXPECT_FALSE(engine->Paint(20, 15).video);
    engine->Paint(BlendRequest(60), false);
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));

    EXPECT_EQ(engine->GetCurrentIndex(), start);
    EXPECT_TRUE(edgeRemove.Runs().empty());
    EXPECT_TRUE(core.ThrowEvents().empty());
}

TEST_F(DaxenEdgeRemove, ALeftoverStrokeWhoseSaveFailsIsDroppedAndTheNextStartWorks)
{
    engine->PaintInit(EdgeTool(40), nullptr);
    engine->PaintStart(10, 15);
    engine->Paint(16, 15);
    // From here on the stroke's blend with the source cannot be made: every save of it fails.
    const Proc::ScopedEffectRegistration failingBlend = Proc::ScopedEffectRegistration::Two(
        Proc::SettingsEffectImageBlender::CLASS_ID, Proc::ImplNames::DEFAULT,
        [](const Proc::EffectArgument&) -> SP<Proc::ITwoInputEffectVideo> {
            // Thrown while the blender is being created, so a save that needs a blend fails before
            // any blending starts.
            throw std::runtime_error("no blend");
        });

    // The next start saves the stroke left open first.
    engine->PaintInit(EdgeTool(), nullptr);
    // The exception comes from saving the open stroke, whose tool had the blend value 40, and not
    // from the new stroke. The same call is then repeated to show that the failed stroke no longer
    // stands in the way.
    EXPECT_ANY_THROW(engine->PaintStart(10, 20));
    EXPECT_NO_THROW(engine->PaintStart(10, 20)) << "the stroke whose save failed was kept";
    engine->Paint(16, 20);
    // The failing blender is still registered here. This stroke can be saved because its tool has
    // the blend value 0 and needs no blend.
    EXPECT_TRUE(engine->PaintStop(NO_POINT, NO_POINT, false));
}

} // namespace
} // namespace Testing
} // namespace Kelvor

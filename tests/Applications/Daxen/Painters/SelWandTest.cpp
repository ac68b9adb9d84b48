// The magic wand: the tolerance scale, the hole filler, the wand tool through the engine's
// painting interface, and the smooth wand built directly from an initializer.
#include "Applications/Daxen/Painters/SelWand.h"
#include "Applications/Daxen/Core/Blender/BlendersFactory.h"
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreUtil/DaxenBrush.h"
#include "Applications/Daxen/Painters/MaskHoles.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelSmooth.h"
#include "Applications/Daxen/Undo/IDaxenUndo.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectFactory.h"
#include "Platform/Proc/ImplNames.h"
#include "tests/Applications/Daxen/Core/PaintFixture.h"
#include "tests/Applications/Daxen/Painters/PainterLab.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Kelvor {
namespace Testing {
namespace {

using Daxen::Painters::DaxenPainterSelWand;

// Checks the magic wand from its parts up to the whole tool: the percent conversion, the hole
// filler on small drawn masks, strokes through the engine, and the smooth wand on its own. For the
// engine tests the fixture registers a wrapper in place of the built-in flood fill; it notes each
// seed and passes the work on, so a test can see whether and from where a fill ran. Results are
// compared pixel by pixel with masks drawn from rectangles, in which a selected pixel holds IDX.
constexpr std::uint8_t IDX = Daxen::IDaxenBrush::INDEX_DEFAULT;

// Returns a copy that later painting cannot alter. cv::Mat takes only a non-const pointer, hence
// the const_cast; the temporary header is just read by clone(). Passing the pitch as the step
// skips any padding at the end of a row.
cv::Mat MatOf(Proc::ConstPlaneView plane)
{
    return cv::Mat(plane.GetHeight(), plane.GetWidth(), CV_8UC1,
                   const_cast<std::uint8_t*>(plane.GetData()), std::size_t(plane.GetPitch()))
        .clone();
}

// ---- The tolerance scale ----

TEST(WandTolerance, PercentMapsOntoTheFillByteScale)
{
    // Up to 50 the value passes through; above that each percent adds 4.1, cut to a whole number:
    // 51 gives 54.1, so 54, and 75 gives 152.5, so 152. That reaches 255 at 100, and nothing
    // clamps beyond it: 101 gives 259.
    const struct {
        int percent;
        int expected;
    } cases[] = {{0, 0},    {50, 50},  {51, 54},   {60, 91},  {75, 152},
                 {90, 214}, {99, 250}, {100, 255}, {101, 259}};
    for (const auto& c : cases)
        EXPECT_EQ(DaxenPainterSelWand::ConvertFromPct(c.percent), c.expected) << c.percent;
}

// ---- The hole filler ----

// A 20 x 16 mask: value drawn over rects, zero elsewhere, then the holes cut as given values.
struct Region {
    cv::Rect rect;
    std::uint8_t value;
};

// Regions are painted in list order and later ones overwrite earlier ones, so a hole must come
// after the area it is cut from. cv::Mat takes rows first: 16 high, 20 wide.
cv::Mat Draw(const std::vector<Region>& regions)
{
    cv::Mat mask = cv::Mat::zeros(16, 20, CV_8UC1);
    for (const Region& region : regions)
        mask(region.rect).setTo(region.value);
    return mask;
}

TEST(FillEnclosedHoles, FillsOnlyTheZerosOfSmallAreasTheValueEncloses)
{
    // A zero area is filled only if neither its width nor its height exceeds maxSize: 6 x 6 passes
    // at 6, 7 x 6 does not, and 2 x 12 fails at 10 by its height alone. The picture's edge does
    // not count as enclosing, so the 3 x 3 notch at x = 0 stays.
    const struct Case {
        const char* name;
        std::vector<Region> mask;
        std::uint32_t maxSize;
        std::vector<Region> expected;
    } cases[] = {
        {"a 3 x 3 hole is filled",
         {{{2, 2, 12, 10}, IDX}, {{6, 5, 3, 3}, 0}},
         10,
         {{{2, 2, 12, 10}, IDX}}},
        {"a one-pixel hole is filled",
         {{{2, 2, 5, 5}, IDX}, {{4, 4, 1, 1}, 0}},
         1,
         {{{2, 2, 5, 5}, IDX}}},
        {"a hole exactly the size is filled",
         {{{2, 2, 8, 8}, IDX}, {{3, 3, 6, 6}, 0}},
         6,
         {{{2, 2, 8, 8}, IDX}}},
        {"a hole one wider than the size stays",
         {{{2, 2, 9, 8}, IDX}, {{3, 3, 7, 6}, 0}},
         6,
         {{{2, 2, 9, 8}, IDX}, {{3, 3, 7, 6}, 0}}},
        {"a hole narrow in one direction only stays",
         {{{1, 1, 6, 14}, IDX}, {{3, 2, 2, 12}, 0}},
         10,
         {{{1, 1, 6, 14}, IDX}, {{3, 2, 2, 12}, 0}}},
        {"a thin stroke leaves the area around it alone",
         {{{5, 2, 2, 12}, IDX}},
         10,
         {{{5, 2, 2, 12}, IDX}}},
        {"an L leaves its inner corner alone",
         {{{3, 2, 2, 12}, IDX}, {{3, 12, 9, 2}, IDX}},
         10,
         {{{3, 2, 2, 12}, IDX}, {{3, 12, 9, 2}, IDX}}},
        {"a notch open to the picture edge stays",
         {{{0, 2, 8, 8}, IDX}, {{0, 4, 3, 3}, 0}},
         10,
         {{{0, 2, 8, 8}, IDX}, {{0, 4, 3, 3}, 0}}},
        {"a gap between two values is no hole",
         {{{2, 2, 12, 10}, IDX}, {{6, 5, 3, 3}, 0}, {{2, 2, 3, 10}, 89}},
         10,
         {{{2, 2, 12, 10}, IDX}, {{2, 2, 3, 10}, 89}}},
        {"other values inside a hole keep theirs",
         {{{2, 2, 12, 10}, IDX}, {{6, 5, 4, 4}, 0}, {{7, 6, 1, 1}, 40}},
         10,
         {{{2, 2, 12, 10}, IDX}, {{7, 6, 1, 1}, 40}}},
        {"size 0 fills nothing",
         {{{2, 2, 12, 10}, IDX}, {{6, 5, 3, 3}, 0}},
         0,
         {{{2, 2, 12, 10}, IDX}, {{6, 5, 3, 3}, 0}}},
    };
    for (const Case& c : cases) {
        const cv::Mat source = Draw(c.mask);
        const SP<Proc::IDataVideo> frame =
            Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(source.cols, source.rows));
        Proc::PlaneView plane = frame->GetPlane(0);
        // The temporary cv::Mat is only a header over the frame's memory. Its size and type match
        // the source, so copyTo keeps that buffer and writes straight into the frame.
        source.copyTo(cv::Mat(plane.GetHeight(), plane.GetWidth(), CV_8UC1, plane.GetData(),
                              std::size_t(plane.GetPitch())));
        const Proc::CropInfo filled = Daxen::Painters::FillEnclosedHoles(plane, IDX, c.maxSize);
        const cv::Mat expected = Draw(c.expected);
        // The cast to const picks the read-only GetPlane, whose view MatOf takes.
        const cv::Mat result = MatOf(static_cast<const Proc::IDataVideo&>(*frame).GetPlane(0));
        EXPECT_EQ(cv::countNonZero(result != expected), 0) << c.name;
        // The returned rectangle must be the tight box of the pixels that really changed. For the
        // 3 x 3 hole at (6, 5) that is left 6, right 9, top 5, bottom 8.
        cv::Mat changedPixels = result != source;
        const cv::Rect changedBox = cv::boundingRect(changedPixels);
        EXPECT_EQ(filled.Width(), std::uint32_t(changedBox.width)) << c.name;
        // When nothing was filled only the zero width is compared, since an empty box has no
        // position to check.
        if (changedBox.width > 0) {
            EXPECT_EQ(filled,
                      Proc::CropInfo(std::uint32_t(changedBox.x), std::uint32_t(changedBox.br().x),
                                     std::uint32_t(changedBox.y), std::uint32_t(changedBox.br().y)))
                << c.name;
        }
    }
}

// ---- The wand tool through the engine ----

// Wraps the built-in flood fill, recording the seed of every run.
class RecordingFill : public Proc::IOneInputEffectVideo, public RefCountImpl {
public:
    // The seed list is held by reference and belongs to the fixture, so it has to outlive this
    // object.
    RecordingFill(SP<Proc::IOneInputEffectVideo> real, std::vector<cv::Point>& seeds)
        : m_real(std::move(real)), m_seeds(seeds)
    {
    }
    void SetSettings(const Proc::Settings& settings) override { m_real->SetSettings(settings); }
    const Proc::Settings& GetSettings() const override { return m_real->GetSettings(); }
    void SetProgressController(const SP<Core::IProgressController>& controller) override
    {
        m_real->SetProgressController(controller);
    }
    Core::Property GetStatistics() const override { return m_real->GetStatistics(); }
    // The seed is read from the wrapped fill's own settings, so SetSettings must have run before.
    // Settings of another class would make the reference cast throw instead of recording a wrong
    // seed.
    void Process(SP<Proc::IDataVideo>& frame) override
    {
        const auto& fill = dynamic_cast<const Proc::SettingsEffectFloodFill&>(GetSettings());
        m_seeds.emplace_back(fill.GetSeedX(), fill.GetSeedY());
        m_real->Process(frame);
    }

private:
    SP<Proc::IOneInputEffectVideo> m_real;
    std::vector<cv::Point>& m_seeds;
};

// Every channel is at least 50 away from the black background, well beyond the tolerance of 10
// that Wand() sets by default.
const cv::Vec3b REGION_COLOUR(200, 50, 50);

class WandTest : public PaintTest {
protected:
    WandTest()
        : m_realFill(Core::CoreManager::Instance()->GetEffectFactory()->FindOneInputCreator(
              Proc::SettingsEffectFloodFill::CLASS_ID, Proc::ImplNames::DEFAULT)),
          m_recording(Proc::ScopedEffectRegistration::One(
              Proc::SettingsEffectFloodFill::CLASS_ID, Proc::ImplNames::DEFAULT,
              [this](const Proc::EffectArgument& argument) {
                  // Each fill the factory hands out wraps a real one made from the same argument.
                  // The lambda captures this, so the registration must not outlast the fixture;
                  // being a member, it ends with it.
                  return SP<Proc::IOneInputEffectVideo>(
                      MakeSP<RecordingFill>(m_realFill(argument), seeds));
              }))
    {
    }

    // A black picture with the given rectangles in the region colour, the rest drawn black
    // again by the rectangles listed as holes.
    void UsePicture(const std::vector<cv::Rect>& regions, const std::vector<cv::Rect>& holes = {})
    {
        cv::Mat picture(HEIGHT, WIDTH, CV_8UC3, cv::Scalar(0, 0, 0));
        for (const cv::Rect& rect : regions)
            picture(rect).setTo(REGION_COLOUR);
        for (const cv::Rect& rect : holes)
            picture(rect).setTo(cv::Vec3b(0, 0, 0));
        // The picture goes to the file at m_image, not to the engine directly, and the tests write
        // it before they call Open.
        cv::imwrite(m_image.utf8string(), picture);
    }

    // Hole size 0 fills nothing, so hole removal stays out of tests that do not ask for it.
    SP<Daxen::SettingsPainterSelWand> Wand(std::uint32_t holeSize = 0, std::int32_t tolerance = 10)
    {
        const auto tool = Tool<Daxen::SettingsPainterSelWand>();
        tool->SetHoleSize(holeSize);
        tool->SetTolerance(tolerance);
        return tool;
    }

    // The unselected rectangles are applied last, so they cut into the selected ones where they
    // overlap.
    static cv::Mat Expected(const std::vector<cv::Rect>& selected,
                            const std::vector<cv::Rect>& unselected = {})
    {
        cv::Mat mask = cv::Mat::zeros(HEIGHT, WIDTH, CV_8UC1);
        for (const cv::Rect& rect : selected)
            mask(rect).setTo(IDX);
        for (const cv::Rect& rect : unselected)
            mask(rect).setTo(0);
        return mask;
    }

    // br() is one past the last pixel, as CropInfo's right and bottom are: a 20 x 15 rectangle at
    // (5, 5) becomes 5, 25, 5, 20.
    static Proc::CropInfo Crop(const cv::Rect& rect)
    {
        return Proc::CropInfo(std::uint32_t(rect.x), std::uint32_t(rect.br().x),
                              std::uint32_t(rect.y), std::uint32_t(rect.br().y));
    }

    std::vector<cv::Point> seeds;

private:
    // This must stay declared before m_recording. Members are initialised in declaration order,
    // and the built-in creator has to be looked up before the wrapper is registered under the same
    // id and name; otherwise the lookup could find the wrapper itself.
    Proc::IEffectFactory::OneInputCreator m_realFill;
    Proc::ScopedEffectRegistration m_recording;
};

TEST_F(WandTest, AOnePixelBrushSelectsItsPixelWithoutAFill)
{
    UsePicture({{5, 5, 20, 15}});
    Open(1);
    Stroke(Wand(), {{10, 10}});
    // The point lies inside the 20 x 15 region, so a fill from it would have selected 300 pixels
    // instead of one.
    EXPECT_TRUE(seeds.empty());
    EXPECT_EQ(cv::countNonZero(Mask() != Expected({{10, 10, 1, 1}})), 0);
    EXPECT_EQ(MaskRect(), Proc::CropInfo(10, 11, 10, 11));
}

TEST_F(WandTest, AStrokeSelectsTheRegionAndCommitsOneUndoableStep)
{
    const cv::Rect region(5, 5, 20, 15);
    UsePicture({region});
    Open(5);
    const auto patches = Stroke(Wand(), {{12, 12}, {14, 12}});
    EXPECT_FALSE(seeds.empty());
    EXPECT_EQ(cv::countNonZero(Mask() != Expected({region})), 0);
    EXPECT_EQ(MaskRect(), Crop(region));
    // The second step's seeds are all selected already.
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_TRUE(patches[0].rect.IsEmpty());
    // A single Undo empties the mask and leaves nothing more to undo, so both points of the stroke
    // went into one step.
    engine->Undo();
    EXPECT_EQ(cv::countNonZero(Mask()), 0);
    EXPECT_FALSE(engine->IsUndoEnabled());
}

TEST_F(WandTest, FullyTransparentPixelsAreNeitherSeedsNorSelected)
{
    UsePicture({});
    cv::Mat alpha(HEIGHT, WIDTH, CV_8UC1, cv::Scalar(255));
    // This strip runs the full height and splits the picture in two, with the stroke's centre (10,
    // 10) on it. A fill cannot cross it, so both sides are selected only if the brush finds seeds
    // to the left and to the right.
    alpha(cv::Rect(9, 0, 3, HEIGHT)).setTo(0);
    alpha(cv::Rect(20, 20, 4, 4)).setTo(0);
    UseAlphaPicture(alpha);
    Open(7);
    // Every colour is within a full tolerance: only the transparency stops the selection.
    Stroke(Wand(0, 100), {{10, 10}});
    ASSERT_FALSE(seeds.empty());
    for (const cv::Point& seed : seeds)
        EXPECT_NE(alpha.at<std::uint8_t>(seed), 0) << seed;
    cv::Mat expected(HEIGHT, WIDTH, CV_8UC1, cv::Scalar(0));
    // The alpha serves as the setTo mask: each pixel whose alpha is not 0 is expected to be
    // selected.
    expected.setTo(IDX, alpha);
    EXPECT_EQ(cv::countNonZero(Mask() != expected), 0);
}

TEST_F(WandTest, HoleRemovalFillsEnclosedHolesOnly)
{
    // Holes of three pixels are already closed by the fill's closing pass, so the holes here
    // are larger; FillEnclosedHoles shows the small ones.
    const cv::Rect region(5, 4, 26, 22);
    const cv::Rect hole(15, 12, 6, 6);
    // The bar leaves 10 columns to its left, no more than the hole size of 10 used with it, but it
    // does not enclose them, so they must stay unselected.
    const cv::Rect bar(10, 4, 6, 22);
    const struct Case {
        const char* name;
        std::vector<cv::Rect> regions;
        std::vector<cv::Rect> holes;
        std::uint32_t holeSize;
        Point point;
        cv::Mat expected;
    } cases[] = {
        {"hole size 0 keeps the hole", {region}, {hole}, 0, {8, 8}, Expected({region}, {hole})},
        {"hole size 10 fills it", {region}, {hole}, 10, {8, 8}, Expected({region})},
        {"hole size 5 keeps a 6-pixel hole",
         {region},
         {hole},
         5,
         {8, 8},
         Expected({region}, {hole})},
        {"a thin bar selects nothing beside it", {bar}, {}, 10, {13, 14}, Expected({bar})},
    };
    for (const Case& c : cases) {
        UsePicture(c.regions, c.holes);
        // The picture is opened again for each case; a selection left from the case before would
        // break the exact comparison.
        Open(5);
        Stroke(Wand(c.holeSize), {c.point});
        EXPECT_EQ(cv::countNonZero(Mask() != c.expected), 0) << c.name;
        EXPECT_EQ(MaskRect(), Crop(cv::boundingRect(c.expected))) << c.name;
    }
}

TEST_F(WandTest, AForcedSaveCommitsOnlyWhatChanged)
{
    const cv::Rect region(5, 5, 20, 15);
    UsePicture({region});
    Open(5);
    // Outside the picture: nothing changes, so even a forced save commits nothing.
    Stroke(Wand(), {{-40, -40}}, true);
    EXPECT_FALSE(engine->IsUndoEnabled());
    Stroke(Wand(), {{12, 12}});
    // Again over the selected region: the forced save has no changed rectangle to commit.
    Stroke(Wand(), {{12, 12}}, true);
    // One Undo must be enough to empty the mask. Had the forced save over the selected region
    // committed a step of its own, the region would still be selected here.
    engine->Undo();
    EXPECT_EQ(cv::countNonZero(Mask()), 0);
}

// ---- The smooth wand, built directly ----

class SmoothWandTest : public DaxenTest::PainterLab {
protected:
    SmoothWandTest()
    {
        cv::Mat picture(HEIGHT, WIDTH, CV_8UC3, cv::Scalar(0, 0, 0));
        picture(cv::Rect(5, 5, 20, 15)).setTo(REGION_COLOUR);
        UsePicture(cv::Mat(), picture);
        UseBrush(5, 50);
        Tool<Daxen::SettingsPainterSelWand>();
        // A start mask with a mark away from the region.
        StartFrom(0);
        // The mark at x = 35, y = 25 lies 11 columns and 6 rows past the region's last pixel (24,
        // 19). It lets a test tell merging into the start mask from replacing it.
        startMask->GetPlane(0).GetData()[25 * startMask->GetPlane(0).GetPitch() + 35] = 60;
    }

    std::unique_ptr<DaxenTest::Opened<Daxen::Painters::DaxenPainterSelSmoothWand>> Painter()
    {
        return std::make_unique<DaxenTest::Opened<Daxen::Painters::DaxenPainterSelSmoothWand>>(
            Init());
    }

    cv::Mat StartMask() const { return DaxenTest::Pixels(startMask); }
};

TEST_F(SmoothWandTest, ASoftenedStrokeIsMergedIntoTheStartMask)
{
    const auto painter = Painter();
    painter->PaintXY(12, 12);
    painter->Save(false);
    const cv::Mat result = painter->Mask();
    EXPECT_EQ(result.at<std::uint8_t>(25, 35), 60);
    // at() takes the row first, so this is x = 14, y = 12, seven rows from the region's nearest
    // edge row, where the blur must leave the full value.
    EXPECT_EQ(result.at<std::uint8_t>(12, 14), IDX);
    // The blur spreads the region's edge beyond it, below the brush value.
    const std::uint8_t outside = result.at<std::uint8_t>(12, 4);
    EXPECT_GT(outside, 0);
    EXPECT_LT(outside, IDX);
}

TEST_F(SmoothWandTest, InvertedOrUnchangedStrokesLeaveTheStartMask)
{
    const struct {
        const char* name;
        bool invert;
        bool force;
    } cases[] = {{"inverted", true, true}, {"unchanged, forced", false, true}};
    for (const auto& c : cases) {
        const auto painter = Painter();
        if (c.invert) {
            painter->PaintXY(12, 12);
            painter->Invert();
        }
        // Read after Invert, so the comparison isolates what Save does. For the inverted stroke
        // the start mask cannot serve as the reference, and it is compared only in the other case.
        const cv::Mat before = painter->Mask();
        painter->Save(c.force);
        EXPECT_EQ(cv::countNonZero(painter->Mask() != before), 0) << c.name;
        if (!c.invert) {
            EXPECT_EQ(cv::countNonZero(painter->Mask() != StartMask()), 0) << c.name;
        }
        // Both cases force the save, and still no undo step may appear.
        EXPECT_FALSE(undo->IsUndoEnabled()) << c.name;
    }
}

} // namespace
} // namespace Testing
} // namespace Kelvor

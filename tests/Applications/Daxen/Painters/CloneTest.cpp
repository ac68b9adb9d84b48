// The clone stamp built from an Initializer: its brush opacity, the shifted picture it paints,
// the clip an offset leaves and the step it commits.
#include "Applications/Daxen/Painters/Clone.h"
#include "tests/Applications/Daxen/Painters/PainterLab.h"
#include "tests/Support/Frames.h"
#include "tests/Support/RecordingHandlers.h"

#include <gtest/gtest.h>

#include <climits>

namespace DaxenTest {
namespace {

using Kelvor::Daxen::IToolsId;
using Kelvor::Daxen::SettingsPainterClone;
using Kelvor::Daxen::Painters::DaxenPainterClone;

// The four bytes of a BGRA pixel.
cv::Vec4b Pixel(const SP<Proc::IDataVideo>& frame, int x, int y)
{
    const Proc::ConstPlaneView plane = static_cast<const Proc::IDataVideo&>(*frame).GetPlane(0);
    // Rows are reached by the pitch, since they may be longer than 4 bytes times the width, and
    // the cast comes first so that the product is formed in 64 bits.
    const std::uint8_t* p = plane.GetData() + std::int64_t(y) * plane.GetPitch() + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

class CloneTest : public PainterLab {
protected:
    // Call this before building the painter: the opacity reaches the brush while the painter is
    // constructed.
    SP<SettingsPainterClone> CloneTool(int offsetX, int offsetY, int opacity = 100)
    {
        const auto tool = Tool<SettingsPainterClone>();
        tool->SetOffsetX(offsetX);
        tool->SetOffsetY(offsetY);
        tool->SetOpacity(opacity);
        return tool;
    }

    // A stroke along row y over the whole width.
    static void AcrossRow(Kelvor::Daxen::IDaxenPainter& painter, int y)
    {
        Drive(painter, {{0, y}, {WIDTH - 1, y}});
    }
};

TEST_F(CloneTest, TheOpacityBecomesTheBrushIndex)
{
    // Percents are limited to 0 to 100 and scaled to 255 with rounding: 50 gives 127.5 and so 128,
    // 140 counts as 100 and -5 as 0.
    const struct {
        int percent;
        int index;
    } cases[] = {{100, 255}, {50, 128}, {0, 0}, {140, 255}, {-5, 0}};
    UsePicture();
    for (const auto& c : cases) {
        UseStamp(255);
        CloneTool(0, 0, c.percent);
        DaxenPainterClone painter(Init());
        EXPECT_EQ(brush->GetIndex(), c.index) << c.percent;
    }
}

TEST_F(CloneTest, PaintsThePictureShiftedByTheOffset)
{
    // A column is painted only where its source, x - offsetX, lies within the 40 columns. Offset
    // -10 reads from x + 10 and leaves columns 0 to 29; -39 leaves column 0 alone. The vertical
    // offset 3 takes row 12 for row 15 and loses no column.
    const struct {
        int offsetX;
        int offsetY;
        int firstColumn; // the painted columns of row 15
        int endColumn;
    } cases[] = {{-10, 0, 0, 30}, {10, 0, 10, 40}, {0, 3, 0, 40}, {-39, 0, 0, 1}};
    for (const auto& c : cases) {
        UsePicture();
        UseStamp(255);
        CloneTool(c.offsetX, c.offsetY);
        // Fetched before the stroke, because after saving CURRENT means the new step.
        const SP<Proc::IDataVideo> before = undo->GetVideo(CURRENT);
        {
            Opened<DaxenPainterClone> painter(Init());
            AcrossRow(painter, 15);
            const cv::Mat mask = painter.Mask();
            for (int x = 0; x < WIDTH; ++x)
                EXPECT_EQ(mask.at<std::uint8_t>(15, x) != 0, x >= c.firstColumn && x < c.endColumn)
                    << c.offsetX << " column " << x;
            painter.Save(false);
        }
        const SP<Proc::IDataVideo> after = undo->GetVideo(CURRENT);
        for (int x = c.firstColumn; x < c.endColumn; ++x)
            EXPECT_EQ(Pixel(after, x, 15), Pixel(before, x - c.offsetX, 15 - c.offsetY))
                << c.offsetX << " column " << x;
        // Row 5 lies away from the stroke in row 15 and must come through unchanged.
        EXPECT_EQ(Pixel(after, 5, 5), Pixel(before, 5, 5));
    }
}

TEST_F(CloneTest, APatchShowsTheShiftedPicture)
{
    UsePicture();
    UseStamp(255);
    CloneTool(-7, -2);
    DaxenPainterClone painter(Init());
    const auto patch = painter.PaintXY(12, 20);
    ASSERT_TRUE(patch.video);
    // The stamp covers a single pixel, as the end edges are exclusive. With the offset (-7, -2) it
    // shows the picture at 12 + 7 = 19 and 20 + 2 = 22.
    EXPECT_EQ(patch.rect, Proc::CropInfo(12, 13, 20, 21));
    EXPECT_EQ(Pixel(patch.video, 0, 0), Pixel(undo->GetVideo(CURRENT), 19, 22));
    // The same point again gives no patch, as it is already painted.
    EXPECT_FALSE(painter.PaintXY(12, 20).video);
}

// An offset as large as the picture (or far larger, in either direction) leaves nothing to
// paint; the mask is never written outside its plane.
TEST_F(CloneTest, AnOffsetBeyondThePicturePaintsNothing)
{
    // An offset of exactly 40 columns or 30 rows is the smallest that leaves no overlap. The
    // INT_MIN and INT_MAX rows need care in the arithmetic, since negating INT_MIN overflows an
    // int.
    const std::pair<int, int> offsets[] = {{-40, 0},     {40, 0},       {-150, 0},
                                           {150, 0},     {0, -30},      {0, 1000},
                                           {INT_MIN, 0}, {INT_MAX, -5}, {0, INT_MIN}};
    for (const auto& offset : offsets) {
        UsePicture();
        UseStamp(255);
        CloneTool(offset.first, offset.second);
        Opened<DaxenPainterClone> painter(Init());
        // One number serves as both coordinates; the diagonal stays inside because the picture is
        // wider than high.
        for (int y = 0; y < HEIGHT; y += 3)
            EXPECT_FALSE(painter.PaintXY(y, y).video) << offset.first << ", " << offset.second;
        AcrossRow(painter, 10);
        EXPECT_EQ(cv::countNonZero(painter.Mask()), 0);
        painter.Save(false);
        EXPECT_FALSE(undo->IsUndoEnabled());
    }
}

TEST_F(CloneTest, SavingCommitsOnlyAPaintedOrForcedStroke)
{
    UsePicture();
    UseBrush(5, 0);
    CloneTool(-3, 0, 0);
    {
        // Opacity 0 gives an empty stamp.
        DaxenPainterClone painter(Init());
        AcrossRow(painter, 10);
        painter.Save(false);
    }
    EXPECT_FALSE(undo->IsUndoEnabled());

    const SP<Proc::IDataVideo> before = undo->GetVideo(CURRENT);
    {
        DaxenPainterClone painter(Init());
        // Forced without any stroke: the step is still committed, with a frame of its own that
        // holds the same pixels.
        painter.Save(true);
    }
    ASSERT_TRUE(undo->IsUndoEnabled());
    EXPECT_EQ(undo->GetCurrentIndex(), 1u);
    EXPECT_EQ(undo->GetSettings(CURRENT).effects.package.GetCurrentToolID(),
              IToolsId::OBJECT_ERASE);
    EXPECT_NE(undo->GetVideo(CURRENT), before);
    EXPECT_TRUE(Testing::SamePixels(*undo->GetVideo(CURRENT), *before));
    EXPECT_FALSE(undo->GetMask(CURRENT));
}

TEST_F(CloneTest, ATemporaryFrameIsShownOnlyOverASelection)
{
    for (const bool selected : {false, true}) {
        UsePicture();
        UseStamp(255);
        if (selected) {
            SP<Proc::IDataVideo> mask =
                Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(WIDTH, HEIGHT));
            mask->FillPlane(0, 255);
            Kelvor::Daxen::MaskInfo all;
            all.right = WIDTH;
            all.bottom = HEIGHT;
            undo->AddMask(mask, all);
            ASSERT_TRUE(undo->GetMask(CURRENT));
        }
        Testing::RecordingDrawerHandler handler;
        undo->RegisterEventHandler(&handler);
        // The frame shown goes through the drawer's output conversion; here it stays as it is.
        drawer.applyEffect = [](Kelvor::Daxen::IDaxenDrawer::IDataVideoList&,
                                Kelvor::Daxen::SettingsCore&) {};
        CloneTool(0, 0);
        {
            // Nothing is painted; building and ending the painter is enough to raise the one event
            // expected over a selection.
            DaxenPainterClone painter(Init());
        }
        EXPECT_EQ(handler.Events(), selected ? 1 : 0);
        // The handler is local to this round, so the history must not keep its pointer any longer.
        undo->UnregisterEventHandler(&handler);
    }
}

} // namespace
} // namespace DaxenTest

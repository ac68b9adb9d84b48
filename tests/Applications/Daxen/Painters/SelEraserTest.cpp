// The selection erasers per pixel: the plain one clears every mark, the background-removal one
// only marks above its stamp value; a stamp byte of 0 never changes anything.
#include "Applications/Daxen/Painters/SelEraser.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSel.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterSelRemoveBackground.h"
#include "tests/Applications/Daxen/Painters/PainterLab.h"

#include <gtest/gtest.h>

using namespace DaxenTest;
using namespace Kelvor;
using Kelvor::Daxen::Painters::DaxenPainterSelEraser;
using Kelvor::Daxen::Painters::DaxenPainterSelEraserRemoveBackground;

namespace {

// Opened hands its painter only the Initializer, but the plain eraser's constructor also takes a
// palette, so this subclass passes a default one. It names DaxenPainterImpl itself because a
// virtual base is constructed by the most derived class.
class OpenedEraser : public DaxenPainterSelEraser {
public:
    explicit OpenedEraser(const Daxen::IDaxenPainter::Initializer& init)
        : Daxen::Painters::DaxenPainterImpl(init),
          DaxenPainterSelEraser(init, Daxen::Blender::IBlender::Initializer::Palette())
    {
    }
    cv::Mat Mask() const { return Pixels(alpha); }
};

class SelEraser : public PainterLab {
protected:
    void SetUp() override { UsePicture(); }
};

} // namespace

TEST_F(SelEraser, EachEraserClearsTheMarksItOwns)
{
    // The plain eraser clears whenever the stamp byte is not 0. The other one also needs the mark
    // to be greater than the stamp: with stamp 90, mark 91 becomes 0 while 90 and 89 stay. With
    // stamp 0, mark 91 stays although it is greater.
    const struct {
        const char* name;
        bool removeBackground;
        std::uint8_t stamp;
        std::uint8_t mark;
        bool cleared;
    } cases[] = {
        {"plain clears any mark", false, 255, 89, true},
        {"plain with a low stamp still clears", false, 1, 200, true},
        {"plain with a zero stamp", false, 0, 90, false},
        {"above the stamp: background mark", true, 90, 91, true},
        {"above the stamp: refine edge", true, 90, 92, true},
        {"the stamp's own index stays", true, 90, 90, false},
        {"a found pixel stays", true, 90, 89, false},
        {"a zero stamp", true, 0, 91, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Brush and start mask are set before Init(), which copies the fixture's members as they
        // are at that moment. Both are made anew, so no case sees marks erased by the one before.
        UseStamp(c.stamp);
        StartFrom(c.mark);
        cv::Mat mask;
        if (c.removeBackground) {
            // The returned tool is not needed; the call matters because it stores the settings
            // that Init() passes on.
            Tool<Daxen::SettingsPainterSelEraserRemoveBackground>();
            Opened<DaxenPainterSelEraserRemoveBackground> painter(Init());
            Drive(painter, {{5, 5}, {8, 5}});
            mask = painter.Mask();
        } else {
            Tool<Daxen::SettingsPainterSelEraser>();
            OpenedEraser painter(Init());
            Drive(painter, {{5, 5}, {8, 5}});
            mask = painter.Mask();
        }
        const std::uint8_t expected = c.cleared ? 0 : c.mark;
        // Only x = 5 and x = 8 were sent, so 6 and 7 check that the stroke joins its points.
        for (int x = 5; x <= 8; ++x)
            EXPECT_EQ(mask.at<std::uint8_t>(5, x), expected) << x;
        EXPECT_EQ(mask.at<std::uint8_t>(6, 5), c.mark) << "off the stroke";
    }
}

TEST_F(SelEraser, ThePlainEraserCommitsWhatItClearedAsOneMaskStep)
{
    UseBrush(5, 0);
    Tool<Daxen::SettingsPainterSelEraser>();
    {
        // Over an empty selection there is nothing to erase and nothing to commit.
        const std::unique_ptr<Daxen::IDaxenPainter> painter(DaxenPainterSelEraser::Create(Init()));
        painter->Start(10, 10);
        EXPECT_FALSE(painter->PaintXY(10, 10).video);
        painter->Save(false);
        EXPECT_FALSE(undo->GetMask(CURRENT));
        EXPECT_FALSE(painter->IsSaveSlow());
    }
    // No start mask is set in this test, so the marks reach the second painter through the history
    // and must be added before it is built.
    SP<Proc::IDataVideo> marks =
        Proc::DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(WIDTH, HEIGHT));
    marks->FillPlane(0, 90);
    Daxen::MaskInfo all;
    all.right = WIDTH;
    all.bottom = HEIGHT;
    undo->AddMask(marks, all);

    const std::unique_ptr<Daxen::IDaxenPainter> painter(DaxenPainterSelEraser::Create(Init()));
    Drive(*painter, {{10, 10}, {20, 10}});
    painter->Save(false);
    const cv::Mat mask = Pixels(undo->GetMask(CURRENT));
    // Mat::at takes row, then column: this is x = 15, y = 10, halfway along the stroke.
    EXPECT_EQ(mask.at<std::uint8_t>(10, 15), 0);
    EXPECT_EQ(mask.at<std::uint8_t>(20, 15), 90);
    // A single undo has to bring the 90 back, which shows that the whole stroke was saved as one
    // step.
    undo->Undo();
    EXPECT_EQ(Pixels(undo->GetMask(CURRENT)).at<std::uint8_t>(10, 15), 90);
}

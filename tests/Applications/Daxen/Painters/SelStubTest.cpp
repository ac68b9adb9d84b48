// The stub selection painter keeps the selection it was built with, whatever the stroke does.
#include "Applications/Daxen/Painters/SelStub.h"
#include "Applications/Daxen/Painters/Settings/SettingsPainterOneInputEffect.h"
#include "tests/Applications/Daxen/Painters/PainterLab.h"

#include <gtest/gtest.h>

namespace DaxenTest {

// Runs a stroke, one further point and a forced save through the stub painter and compares its
// mask with the one read before the stroke.
class SelStub : public PainterLab {};

TEST_F(SelStub, PaintingChangesNeitherTheMaskNorTheChangedFlag)
{
    UsePicture();
    UseBrush(7, 0);
    StartFrom(0);
    // One marked pixel makes the start mask uneven, so a painter that cleared the mask would show
    // up in the comparison; over an all-zero mask it would not.
    startMask->GetPlane(0).GetData()[4 * startMask->GetPlane(0).GetPitch() + 3] = 200;
    Tool<Daxen::SettingsPainterOneInputEffectStub>();
    Opened<Daxen::Painters::DaxenPainterSelStub> painter(Init());
    const cv::Mat before = painter.Mask();
    Drive(painter, {{5, 5}, {20, 15}, {30, 25}});
    const Daxen::IDaxenDrawer::PaintPatch patch = painter.PaintXY(10, 10);
    painter.Save(true);
    EXPECT_FALSE(patch.video);
    EXPECT_EQ(patch.rect.right, 0u);
    EXPECT_EQ(patch.rect.bottom, 0u);
    EXPECT_EQ(cv::countNonZero(painter.Mask() != before), 0);
    EXPECT_FALSE(painter.Changed());
    EXPECT_FALSE(painter.IsSaveSlow());
}

} // namespace DaxenTest

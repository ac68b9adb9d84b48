// Test helpers for the effect settings with a stored form of their own: a shape mask and an
// effect base that differ from the defaults in every field, and the check that a base came back.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettings.h"
#include "Platform/Proc/EffectSettings/All.h"

#include <gtest/gtest.h>

namespace DaxenTest {

inline Kelvor::Proc::SettingsEffectShapeMask OddMask()
{
    using Mask = Kelvor::Proc::SettingsEffectShapeMask;
    Mask mask;
    mask.SetShape(Mask::Shape(2));
    mask.SetThresholdMode(Mask::ThresholdMode(1));
    mask.SetX(0.25);
    mask.SetY(0.75);
    mask.SetWidth(0.5);
    mask.SetHeight(0.125);
    mask.SetThreshold(0.3);
    mask.SetRotationAngle(-45.0);
    mask.SetForeground(17);
    mask.SetBackground(201);
    mask.SetForegroundTilt(1.5);
    mask.SetBackgroundTilt(-2.5);
    return mask;
}

constexpr const char* ODD_IMPL_NAME = "oddImpl";

inline void SetOddBase(Kelvor::Daxen::EffectSettings& effect)
{
    effect.SetImplName(ODD_IMPL_NAME);
    effect.HelperSetting().undoSet = true;
    effect.HelperSetting().frameIndex = 7;
    effect.HelperSetting().maxWidth = 640;
}

inline void ExpectOddBase(const Kelvor::Daxen::IEffectSettings& effect)
{
    EXPECT_EQ(effect.GetImplName(), ODD_IMPL_NAME);
    EXPECT_TRUE(effect.GetHelperSettings().undoSet);
    EXPECT_EQ(effect.GetHelperSettings().frameIndex, 7u);
    EXPECT_EQ(effect.GetHelperSettings().maxWidth, 640u);
}

} // namespace DaxenTest

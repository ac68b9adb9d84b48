// The arithmetic of a foreground item over a background: where its posed frame lands on the
// picture, how it is kept inside a new background image, and the composition itself.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ShapeInfo.h"
#include "Applications/Daxen/Helpers/AlphaHelper.h"
#include "Platform/Core/PerformanceTimer.h"
#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/DataVideo.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// The item's pose: its centre as fractions of the picture, its scale and its rotation (degrees).
struct ForegroundPose {
    double x = 0.5;
    double y = 0.5;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double angle = 0.0;
};

// The pose of a foreground item: its position, angle and scale.
ForegroundPose ForegroundPoseOf(const ShapeInfo& item);

// Where the visible part of a posed foreground lands on a picture.
struct ForegroundPlacement {
    // False when nothing of the foreground lies on the picture.
    bool onPicture = false;
    // The part drawn, in the posed foreground's own pixels.
    Proc::CropInfo part;
    // Where the part's top-left corner lands on the picture.
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// The box of the pixels of an alpha plane that are not 0; empty as (width, 0, height, 0) when
// every pixel is transparent.
Proc::CropInfo OpaqueBox(const Proc::IDataVideo& alpha);

// A posed foreground of width x height whose visible pixels fill box, centred at (x, y)
// fractions of a picture of pictureWidth x pictureHeight. Half pixels round up; the part is
// narrowed to the picture. An empty box, or a part with no pixel on the picture, is not on it.
ForegroundPlacement PlaceForeground(std::int64_t width, std::int64_t height,
                                    const Proc::CropInfo& box, std::int64_t pictureWidth,
                                    std::int64_t pictureHeight, double x, double y);

// The pose that keeps a foreground of fgWidth x fgHeight inside a new background of bgWidth x
// bgHeight: each axis that hangs over an edge is moved in (or centred when it is wider than the
// background), and an unscaled, unturned foreground larger than the background is shrunk to
// fit; changed tells whether anything moved or shrank.
struct KeptForeground {
    double x = 0.5;
    double y = 0.5;
    // 1 when the size stays, else the new scale of both axes.
    double scale = 1.0;
    bool changed = false;
};
KeptForeground KeepForegroundInside(std::int64_t fgWidth, std::int64_t fgHeight,
                                    std::int64_t bgWidth, std::int64_t bgHeight,
                                    const ForegroundPose& pose);

// Scale and angle count as 1 and 0 within the item tolerances.
bool IsUnitScale(double scale);
bool IsZeroAngle(double angle);

// The foreground drawn over the picture by its pose and its alpha: resized by its scale
// (rounded), rotated on a transparent canvas, its transparent margin left out and blended where
// it lands, the picture's own transparency kept. Neither input is written. The result is a new
// BGRA frame, or picture itself when nothing of the foreground lies on it. alpha extracts the
// foreground's alpha plane; a foreground without one fails ("Alphachannel not found").
SP<Proc::IDataVideo> ComposeForeground(const SP<Proc::IDataVideo>& picture,
                                       const SP<const Proc::IDataVideo>& foreground,
                                       const ForegroundPose& pose,
                                       const Helpers::AlphaHelper& alpha,
                                       Core::PerformanceTimer* timer);

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

// IRenderingType: how the drawing data of a shape kind follows the picture when it is turned,
// resized or cropped, with the size rules the kinds share.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/PositionType.h"
#include "Applications/Daxen/CoreSettings/ShapeInfo/ROI.h"
#include "Applications/Daxen/Foundation/Export.h"
#include "Platform/Conf/FrameInfo.h"

namespace Kelvor {
namespace Proc {
class SettingsEffectTranspose;
} // namespace Proc

namespace Daxen {

class DAXEN_EXPORT IRenderingType {
public:
    // frame is the frame before the turn.
    virtual void Transpose(const Conf::FrameInfo& frame,
                           const Proc::SettingsEffectTranspose& transpose) = 0;
    virtual void Resize(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                        PositionType& position) = 0;
    virtual void Crop(const Conf::FrameInfo& frame, const ROI& roi) = 0;
    virtual ~IRenderingType() = default;

    // frame.height / frame.width for an odd quarter-turn count: the factor that rescales a
    // size measured in frame widths after the turn. -1.0 when the frame keeps its orientation,
    // and for a frame without area, whose sizes cannot be rescaled.
    static double GetTransposeAspect(const Conf::FrameInfo& frame,
                                     const Proc::SettingsEffectTranspose& transpose);

    // Follows a change of frame size: width and height are fractions of the frame, the angle
    // (degrees) is the position's, stroke is a width in pixels. The extent is scaled along the
    // item's own axes, the angle adjusted to the non-uniform scale, and the stroke scaled and
    // kept at least 1. Frames without area change nothing.
    static void ResizeImpl(const Conf::FrameInfo& oldFrame, const Conf::FrameInfo& newFrame,
                           double& width, double& height, PositionType& position,
                           unsigned int& stroke);

    // The same extent as fractions of the cropped frame. An axis along which roi is empty
    // keeps its size.
    static void CropImpl(const Conf::FrameInfo& frame, const ROI& roi, double& width,
                         double& height);
};

} // namespace Daxen
} // namespace Kelvor

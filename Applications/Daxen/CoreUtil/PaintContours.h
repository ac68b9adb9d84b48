// Drawing outlines into frames with the processing library's draw-contours effect: the painter
// that lasso and selection drawing share, and PaintContours, which tells the outer boundaries of
// a traced selection from its holes by their orientation.
#pragma once

#include "Platform/Core/RefCount.h"
#include "Platform/Proc/Color.h"
#include "Platform/Proc/DataVideo.h"
#include "Platform/Proc/Effect.h"
#include "Platform/Proc/Geometry.h"

#include <cstdint>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace CoreUtil {

// White for outlines that run counter-clockwise on screen (outer boundaries), black for the
// others (holes).
const std::vector<Proc::Color>& DefaultContourColors();

// Twice the signed area of the closed outline; positive when it runs counter-clockwise on screen
// (y grows downwards), 0 for an empty outline. 64-bit: the sums of large pictures pass 2^31.
std::int64_t ContourDoubleArea(const std::vector<Proc::Geometry::Point<int>>& outline);

// Fills outlines, edges included, one after the other through one draw-contours effect.
// drawing asks for 4-connected edges, which the refinement painters need so that no flood
// fill leaks through a diagonal gap; otherwise edges are 8-connected.
class ContourPainter {
public:
    explicit ContourPainter(bool drawing);

    void Paint(const std::vector<Proc::Geometry::Point<int>>& outline, const Proc::Color& color,
               SP<Proc::IDataVideo>& frame);

private:
    SP<Proc::IOneInputEffectVideo> m_effect;
    int m_mode;
};

// Fills each outline with colours[i % n], where i is 1 for an outline of negative orientation
// and 0 otherwise. Outlines are drawn largest area first, so every outline comes after the
// outlines around it: a hole clears its part of the area it lies in, and an island inside the
// hole is filled again afterwards. An empty colour list is a DaxenException.
void PaintContours(const std::vector<std::vector<Proc::Geometry::Point<int>>>& outlines,
                   SP<Proc::IDataVideo>& frame, const std::vector<Proc::Color>& colors,
                   bool drawing);
// With DefaultContourColors().
void PaintContours(const std::vector<std::vector<Proc::Geometry::Point<int>>>& outlines,
                   SP<Proc::IDataVideo>& frame, bool drawing);
// Every outline in color.
void PaintContours(const std::vector<std::vector<Proc::Geometry::Point<int>>>& outlines,
                   SP<Proc::IDataVideo>& frame, const Proc::Color& color, bool drawing);

} // namespace CoreUtil
} // namespace Daxen
} // namespace Kelvor

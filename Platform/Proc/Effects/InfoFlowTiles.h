// Information-flow matting in windows of a bounded size: the solver is one library call that no
// stop reaches, and its work grows faster than the pixels it is given, so a picture is solved a
// square of its unknown pixels at a time, with a poll between two squares.
#pragma once

#include "Platform/Proc/Effects/Stripes.h"

#include <opencv2/core.hpp>

#include <cstdint>

namespace Kelvor {
namespace Proc {
namespace Effects {

// The trimap values of InfoFlowInTiles.
constexpr std::uint8_t FLOW_BACKGROUND = 0;
constexpr std::uint8_t FLOW_UNKNOWN = 128;
constexpr std::uint8_t FLOW_OBJECT = 255;

struct FlowTiles {
    // The side of the squares whose unknown pixels one call solves.
    int tile;
    // The picture around a square that its call sees as well: the known pixels the solver
    // pulls the square's alpha towards, and the unknown ones that keep it continuous with its
    // neighbours'.
    int margin;
    // The largest reduction of a window, a power of two: where a square's window holds known
    // pixels of one side only (inside a wide unknown band), windows that reach twice, four
    // times... as far around it are tried, reduced to the same pixels, until one holds both.
    int coarsest;
};

// At every unknown pixel of sides (one byte: FLOW_BACKGROUND, FLOW_UNKNOWN or FLOW_OBJECT),
// alpha (one byte, sides' size, allocated by the caller) := the information-flow alpha of
// colour (8-bit, one or three channels, sides' size). A picture of at most one window's pixels
// ((tile + 2 * margin) squared) is solved whole, in one call; a larger one in the squares of
// tile pixels that cover its unknown pixels, each from its own window, so that one call never
// sees more than a window's pixels. The squares' results differ from the whole picture's only
// by the known pixels their windows leave out. A square whose widest window still lacks one of
// the sides takes the other side's alpha; one that sees no known pixel at all keeps alpha as it
// was. Known pixels of alpha are never written. stop is polled before each call; false when it
// said true, alpha then partly written.
bool InfoFlowInTiles(const cv::Mat& colour, const cv::Mat& sides, cv::Mat& alpha,
                     const FlowTiles& tiles, const StopPoll& stop);

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

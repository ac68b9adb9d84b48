// The tile effect, which the engine applies itself: the picture becomes a grid of copies, each
// run through its own effect list, assembled on a canvas of at most 8192 pixels a side and
// scaled back to the picture's size.
#include "Applications/Daxen/Core/Daxen.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/TileSettings.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"

#include <cstdint>
#include <string>

namespace Kelvor {
namespace Daxen {

namespace {

// The longest side the assembled grid may have.
constexpr std::int64_t MAX_CANVAS_SIDE = 8192;
// The resizer's "Width x Height with the given aspect" size mode, its stretch mode and its
// quality method.
constexpr unsigned int FRAME_SIZE_EXPLICIT = 4;
constexpr unsigned int RESIZE_STRETCH = 1;
constexpr unsigned int METHOD_QUALITY = 2;

Proc::SettingsResizer ResizeTo(std::int64_t width, std::int64_t height, const Conf::FrameInfo& info)
{
    Proc::SettingsResizer resizer;
    resizer.SetFrameSizeMode(FRAME_SIZE_EXPLICIT);
    resizer.SetMode(Proc::SettingsResizer::ResizeMode(RESIZE_STRETCH));
    resizer.SetMethod(Proc::SettingsResizer::ResizeMethods(METHOD_QUALITY));
    resizer.SetOddWidthAllowed(true);
    resizer.SetOddHeightAllowed(true);
    resizer.SetWidth(static_cast<unsigned int>(width));
    resizer.SetHeight(static_cast<unsigned int>(height));
    resizer.SetAspectX(static_cast<unsigned int>(info.aspectX));
    resizer.SetAspectY(static_cast<unsigned int>(info.aspectY));
    return resizer;
}

// A grid the sizes cannot be computed for is refused before anything runs: no row, no column
// (a division by zero), or rows of unequal length (cells outside the canvas).
void CheckGrid(const TileSettings::Grid& grid)
{
    if (grid.empty())
        DAXEN_THROW(DaxenException("the tile effect's grid has no row"));
    const std::size_t columns = grid.front().size();
    if (columns == 0)
        DAXEN_THROW(DaxenException("the tile effect's grid has no column"));
    for (std::size_t row = 0; row < grid.size(); ++row)
        if (grid[row].size() != columns)
            DAXEN_THROW(DaxenException("the tile effect's grid row " + std::to_string(row) +
                                       " has " + std::to_string(grid[row].size()) +
                                       " cells, the first row " + std::to_string(columns)));
    if (grid.size() > TileSettings::MAX_TILES_PER_SIDE ||
        columns > TileSettings::MAX_TILES_PER_SIDE)
        DAXEN_THROW(DaxenException("the tile effect's grid is larger than " +
                                   std::to_string(TileSettings::MAX_TILES_PER_SIDE) +
                                   " tiles a side"));
}

} // namespace

bool DaxenImpl::ProcessEffectTile(const SP<IEffectSettings>& effect, SettingsCore& step,
                                  IDataVideoList& frames, ProcessEffectSettings& scratch)
{
    const TileSettings& tile = dynamic_cast<const TileSettings&>(*effect);
    CheckGrid(tile.grid);
    if (frames.empty() || !frames.front())
        DAXEN_THROW(DaxenException("the tile effect has no picture"));

    const SP<Proc::IEffectFactory> factory = Core::CoreManager::Instance()->GetEffectFactory();
    const SP<Proc::IOneInputEffectVideo> converter = factory->CreateOneInputEffect(
        Proc::SettingsColorspaceConverter::CLASS_ID, Proc::ImplNames::DEFAULT);
    Proc::SettingsColorspaceConverter backToPicture({frames.front()->GetPixelFormat()});
    backToPicture.SetPadColor(0, 0, 0);
    converter->SetSettings(backToPicture);
    const SP<Proc::IOneInputEffectVideo> resizer =
        factory->CreateOneInputEffect(Proc::SettingsResizer::CLASS_ID, Proc::ImplNames::DEFAULT);

    // Every size product in 64 bits: a side of the grid may reach 2^16 tiles.
    const Conf::FrameInfo info = frames.front()->GetFrameInfo();
    const std::int64_t width = info.width;
    const std::int64_t height = info.height;
    const std::int64_t columns = static_cast<std::int64_t>(tile.grid.front().size());
    const std::int64_t rows = static_cast<std::int64_t>(tile.grid.size());
    std::int64_t totalWidth = columns * width;
    std::int64_t totalHeight = rows * height;
    if (totalWidth < totalHeight) {
        if (totalHeight > MAX_CANVAS_SIDE) {
            totalWidth = totalWidth * MAX_CANVAS_SIDE / totalHeight;
            totalHeight = MAX_CANVAS_SIDE;
        }
    } else if (totalWidth > MAX_CANVAS_SIDE) {
        totalHeight = totalHeight * MAX_CANVAS_SIDE / totalWidth;
        totalWidth = MAX_CANVAS_SIDE;
    }
    const std::int64_t cellWidth = totalWidth / columns;
    const std::int64_t cellHeight = totalHeight / rows;
    if (cellWidth <= 0 || cellHeight <= 0)
        DAXEN_THROW(DaxenException("the tile effect's grid of " + std::to_string(columns) + "x" +
                                   std::to_string(rows) + " leaves no pixel a tile"));

    // A picture larger than the fitted grid is scaled down before anything runs on it.
    if (totalWidth * totalHeight < width * height) {
        resizer->SetSettings(ResizeTo(totalWidth, totalHeight, info));
        resizer->Process(frames.front());
    }
    for (const SP<IEffectSettings>& pre : tile.preEffects)
        if (!ProcessEffect(pre, step, frames, scratch))
            return false;
    if (width != cellWidth || height != cellHeight) {
        resizer->SetSettings(ResizeTo(cellWidth, cellHeight, info));
        resizer->Process(frames.front());
    }

    Conf::FrameInfo canvasInfo = info;
    canvasInfo.width = static_cast<std::int32_t>(cellWidth * columns);
    canvasInfo.height = static_cast<std::int32_t>(cellHeight * rows);
    SP<Proc::IDataVideo> canvas =
        Proc::DataVideoFF::Create(frames.front()->GetPixelFormat(), canvasInfo);
    for (std::int64_t row = 0; row < rows; ++row) {
        for (std::int64_t column = 0; column < columns; ++column) {
            IDataVideoList tileFrames{frames.front()->Copy(Proc::IDataVideo::COPY_CLONE)};
            for (const SP<IEffectSettings>& cell : tile.grid[row][column])
                if (!ProcessEffect(cell, step, tileFrames, scratch))
                    return false;
            converter->Process(tileFrames.front());
            Proc::CopyDataVideo(*tileFrames.front(), *canvas, static_cast<int>(column * cellWidth),
                                static_cast<int>(row * cellHeight));
        }
    }
    resizer->SetSettings(ResizeTo(width, height, info));
    resizer->Process(canvas);

    for (const SP<IEffectSettings>& post : tile.postEffects) {
        IDataVideoList postFrames{canvas};
        if (!ProcessEffect(post, step, postFrames, scratch))
            return false;
        canvas = postFrames.front();
    }
    frames.front() = canvas;
    return true;
}

} // namespace Daxen
} // namespace Kelvor

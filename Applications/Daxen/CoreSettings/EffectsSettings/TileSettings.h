// TileSettings: the effect settings of the tile effect, which cuts the picture into a grid of
// tiles, runs an effect list on every tile and runs lists before the cut and after the tiles
// are put back together.
#pragma once

#include "Applications/Daxen/CoreSettings/EffectSettingsImpl.h"
#include "Applications/Daxen/CoreSettings/EffectsSettings/TileSettingsStub.h"
#include "Applications/Daxen/Foundation/Export.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Kelvor {
namespace Daxen {

class DAXEN_EXPORT TileSettings : public EffectSettingsOneInput<TileSettingsStub, TileSettings> {
    using Layer = EffectSettingsOneInput<TileSettingsStub, TileSettings>;

public:
    KELVOR_SP_ALIASES(TileSettings);
    using Layer::operator==;
    using Row = std::vector<IEffectSettings::List>;
    using Grid = std::vector<Row>;

    // Keys of the stored form.
    static const std::string PRE;
    static const std::string POST;
    static const std::string WIDTH;
    static const std::string HEIGHT;
    // The largest number of tiles along either side that a stored grid may ask for.
    static constexpr std::size_t MAX_TILES_PER_SIDE = 1u << 16;

    TileSettings() = default;
    TileSettings(std::size_t width, std::size_t height);
    // Copies the implementation name and the application settings as well as clones of every
    // list, as for every other effect.
    TileSettings(const TileSettings& other);
    TileSettings& operator=(const TileSettings& other);
    ~TileSettings() override = default;

    // Replaces the three lists by clones of other's; the base part is left as it is.
    void CopyFrom(const TileSettings& other);
    // Replaces the grid by height rows of width empty cells; a grid without rows has width 0.
    void SetSize(std::size_t width, std::size_t height);
    std::size_t GetWidth() const { return grid.empty() ? 0 : grid.front().size(); }
    std::size_t GetHeight() const { return grid.size(); }

    // The lists entry by entry, and the grid's shape and cells; the base part takes no part.
    bool operator==(const TileSettings& other) const override;

    // The base keys, the two lists, width and height, then every cell's list, row by row.
    void Serialize(SP<Quessa::ISerializer> serializer) const override;
    // Replaces the lists and the grid, and the base part where its keys are stored. A negative
    // size, a side above MAX_TILES_PER_SIDE, or fewer stored cells than the grid has is a
    // DaxenException, raised before anything is allocated for the grid; a failed read leaves
    // the object as it was.
    void Deserialize(SP<const Quessa::ISerializer> serializer) override;

    // Open to the builders of a tile effect and to the engine, which applies it. Entries are
    // never null; code that fills tiles changes the lists inside cells, never the grid's shape.
    IEffectSettings::List preEffects;
    IEffectSettings::List postEffects;
    // grid[row][column] is the effect list of one tile.
    Grid grid;
};

} // namespace Daxen
} // namespace Kelvor

// The copy, comparison and stored form of TileSettings.
#include "Applications/Daxen/CoreSettings/EffectsSettings/TileSettings.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Applications/Daxen/Foundation/StoredValue.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {

// Serialize and Deserialize share these four keys, so changing a text leaves values stored under
// the old one unread.
const std::string TileSettings::PRE = "keyTileSettingsPre";
const std::string TileSettings::POST = "keyTileSettingsPost";
const std::string TileSettings::WIDTH = "keyTileSettingsWidth";
const std::string TileSettings::HEIGHT = "keyTileSettingsHeight";

namespace {

// Order matters: the same effects in another sequence are unequal. Checking the sizes first keeps
// b[i] in range.
bool EqualLists(const IEffectSettings::List& a, const IEffectSettings::List& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!IEffectSettings::Equals(a[i], b[i]))
            return false;
    }
    return true;
}

std::size_t ReadSide(const Quessa::ISerializer& node, const std::string& key)
{
    // The bounds refuse negative values, so the cast to an unsigned type below cannot wrap.
    const auto side = ReadStoredInt<std::int32_t>(
        node, key, 0, 0, static_cast<std::int32_t>(TileSettings::MAX_TILES_PER_SIDE));
    return static_cast<std::size_t>(side);
}

} // namespace

TileSettings::TileSettings(std::size_t width, std::size_t height)
{
    SetSize(width, height);
}

// Layer copies the base part, while IRefCountable is default-built rather than copied from other.
// The lists start empty and CopyFrom fills them with clones.
TileSettings::TileSettings(const TileSettings& other) : IRefCountable(), Layer(other)
{
    CopyFrom(other);
}

TileSettings& TileSettings::operator=(const TileSettings& other)
{
    if (this != &other) {
        // The clones are made first, so a failed clone leaves the base part as it was too.
        TileSettings copy(other);
        // This assignment may fail, so it precedes the swaps, which do not throw; the old lists
        // are then released with copy.
        Layer::operator=(other);
        preEffects.swap(copy.preEffects);
        postEffects.swap(copy.postEffects);
        grid.swap(copy.grid);
    }
    return *this;
}

void TileSettings::CopyFrom(const TileSettings& other)
{
    if (this == &other)
        return;
    // All cloning goes into locals, so an exception part-way leaves the three members unchanged.
    IEffectSettings::List pre;
    IEffectSettings::List post;
    EffectSettings::CloneList(other.preEffects, pre);
    EffectSettings::CloneList(other.postEffects, post);
    // Cloned straight from the source cells: one buffer for each row and cell list.
    Grid cells;
    cells.reserve(other.grid.size());
    for (const Row& sourceRow : other.grid) {
        Row& row = cells.emplace_back();
        row.reserve(sourceRow.size());
        for (const IEffectSettings::List& sourceCell : sourceRow)
            EffectSettings::CloneList(sourceCell, row.emplace_back());
    }
    preEffects.swap(pre);
    postEffects.swap(post);
    grid.swap(cells);
}

void TileSettings::SetSize(std::size_t width, std::size_t height)
{
    // SetSize(3, 2) builds two rows of three empty lists. Old cells are discarded even when the
    // size stays the same.
    Grid(height, Row(width)).swap(grid);
}

bool TileSettings::operator==(const TileSettings& other) const
{
    if (!EqualLists(preEffects, other.preEffects) || !EqualLists(postEffects, other.postEffects))
        return false;
    // Width is read from the first row only, so the indexing below relies on all rows being
    // equally long.
    if (GetWidth() != other.GetWidth() || GetHeight() != other.GetHeight())
        return false;
    for (std::size_t r = 0; r < grid.size(); ++r) {
        for (std::size_t c = 0; c < grid[r].size(); ++c) {
            if (!EqualLists(grid[r][c], other.grid[r][c]))
                return false;
        }
    }
    return true;
}

void TileSettings::Serialize(SP<Quessa::ISerializer> serializer) const
{
    EffectSettings::Serialize(serializer);
    EffectSettings::Serialize(serializer, PRE, preEffects);
    EffectSettings::Serialize(serializer, POST, postEffects);
    serializer->WriteInt(WIDTH, static_cast<std::int64_t>(GetWidth()));
    serializer->WriteInt(HEIGHT, static_cast<std::int64_t>(GetHeight()));
    // Row-major: the cell in row r, column c is element r * width + c.
    const SP<Quessa::ISerializerArray> cells = serializer->CreateArray(IEffectSettings::EFFECTS);
    for (const Row& row : grid) {
        for (const IEffectSettings::List& cell : row)
            EffectSettings::Serialize(cells->AddItem(), IEffectSettings::EFFECT, cell);
    }
}

void TileSettings::Deserialize(SP<const Quessa::ISerializer> serializer)
{
    // Everything is read into a fresh object and taken only when the whole record was accepted.
    TileSettings read;
    EffectSettings::Deserialize(serializer, PRE, read.preEffects);
    EffectSettings::Deserialize(serializer, POST, read.postEffects);
    const std::size_t width = ReadSide(*serializer, WIDTH);
    const std::size_t height = ReadSide(*serializer, HEIGHT);
    // Both sides are at most 65536, so the product is at most 4294967296, which fits a 64-bit
    // size_t.
    const std::size_t cellCount = width * height;
    const SP<const Quessa::ISerializerArray> cells = serializer->GetArray(IEffectSettings::EFFECTS);
    // A null array counts as zero cells, which is enough only for a grid with no tiles.
    const std::size_t storedCells = cells ? cells->GetCount() : 0;
    // Only a shortage is refused: for a 3 x 2 grid, five stored cells throw, while of seven the
    // first six are read.
    if (storedCells < cellCount) {
        DAXEN_THROW(DaxenException("Tile settings: a grid of " + std::to_string(width) + " x " +
                                   std::to_string(height) + " tiles holds only " +
                                   std::to_string(storedCells) + " stored cells"));
    }
    read.SetSize(width, height);
    // The index mirrors the row-by-row order Serialize writes: at width 3, row 1, column 2 is
    // element 1 * 3 + 2 = 5.
    for (std::size_t r = 0; r < height; ++r) {
        for (std::size_t c = 0; c < width; ++c)
            EffectSettings::Deserialize(cells->GetItem(r * width + c), IEffectSettings::EFFECT,
                                        read.grid[r][c]);
    }
    // The base part is read straight into this object, so it waits until the lists and grid have
    // been accepted; only swaps follow.
    EffectSettings::Deserialize(serializer);
    preEffects.swap(read.preEffects);
    postEffects.swap(read.postEffects);
    grid.swap(read.grid);
}

} // namespace Daxen
} // namespace Kelvor

// TileSettings: the grid's shape, deep copies that keep the base part, comparison, and the
// stored form with its checks of stored sizes.
#include "Applications/Daxen/CoreSettings/EffectsSettings/TileSettings.h"

#include "Applications/Daxen/CoreSettings/EffectsSettings/Catalogue.h"
#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/ImplNames.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// Tests a grid whose cells hold lists of other effects: its size rules, stored form, refusal of
// bad records, copies and comparison. Acid effects with different radii act as markers that tell
// which effect ended up in which place. Filled builds the reference grid, and ReadBack sends a
// written tree through text into an object made by the effect factory. The refusal tests damage
// the tree between writing and reading, then check that the target still has its earlier state.
IEffectSettings::Ptr Acid(int radius)
{
    Proc::SettingsEffectAcid settings;
    settings.SetRadius(radius);
    return AcidSettings::Create(settings);
}

// A 3 x 2 grid with effects in its lists, one cell and a changed base part.
TileSettings Filled()
{
    // The size comes first because it creates the rows and columns indexed below. The grid is
    // addressed as [row][column], so width 3 and height 2 make [1][2] the last cell.
    TileSettings tile(3, 2);
    tile.preEffects = {Acid(1), Acid(2)};
    tile.postEffects = {Acid(3)};
    tile.grid[1][2] = {Acid(7), Acid(8)};
    tile.grid[0][0] = {Acid(5)};
    tile.SetImplName("tiler");
    tile.HelperSetting().undoSet = true;
    tile.HelperSetting().frameIndex = 4;
    return tile;
}

TileSettings ReadBack(const Core::Property& tree)
{
    // Creating the object from its class id and reading through the interface also tests that the
    // factory knows the type and that the virtual read reaches it.
    const IEffectSettings::Ptr read =
        IEffectSettings::CreateEffectSettings("effectSettingsTileStub");
    DaxenTest::Read(*read, DaxenTest::ThroughText(tree));
    // Returns a copy, since the pointer goes away with this function. The base part checked by
    // callers has therefore passed through the copy constructor too. A wrong type from the factory
    // ends in std::bad_cast.
    return dynamic_cast<const TileSettings&>(*read);
}

int RadiusOf(const IEffectSettings::Ptr& effect)
{
    return dynamic_cast<const AcidSettings&>(*effect).GetTypedSettings().GetRadius();
}

// The tree must contain the cell array, and the returned reference is valid only as long as that
// tree lives.
const Core::Property& Cells(const Core::Property& tree)
{
    return *tree.Find(IEffectSettings::EFFECTS);
}

TEST(TileSettings, ShapeFollowsSetSize)
{
    // Width exists only through the rows: 4 x 0 has no row to hold it and reports 0 x 0, while 0 x
    // 3 keeps three rows without cells.
    struct Case {
        std::size_t width, height, gotWidth, gotHeight;
    } const cases[] = {{3, 2, 3, 2}, {4, 0, 0, 0}, {0, 3, 0, 3}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const TileSettings tile(c.width, c.height);
        EXPECT_EQ(tile.GetWidth(), c.gotWidth);
        EXPECT_EQ(tile.GetHeight(), c.gotHeight);
        const TileSettings read = ReadBack(DaxenTest::Write(tile));
        EXPECT_EQ(read.GetWidth(), c.gotWidth);
        EXPECT_EQ(read.GetHeight(), c.gotHeight);
    }
}

TEST(TileSettings, SetSizeToTheSameSizeEmptiesEveryCell)
{
    TileSettings tile = Filled();
    // Asking for the size the grid already has still clears it, so SetSize must not return early
    // on equal numbers.
    tile.SetSize(3, 2);
    for (const auto& row : tile.grid)
        for (const auto& cell : row)
            EXPECT_TRUE(cell.empty());
}

TEST(TileSettings, WritesTheBaseListsSizeAndOneElementPerCell)
{
    const Core::Property tree = DaxenTest::Write(TileSettings(3, 2));
    EXPECT_EQ(DaxenTest::KeysOf(tree),
              (std::vector<std::string>{"implName", "tagEffectSettingsHelper", "keyTileSettingsPre",
                                        "keyTileSettingsPost", "keyTileSettingsWidth",
                                        "keyTileSettingsHeight", "keyEffectsCollection"}));
    ASSERT_EQ(Cells(tree).GetChildCount(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const Core::Property* cell = Cells(tree).GetChild(i).Find(IEffectSettings::EFFECT);
        // An empty cell still writes its element with an empty array, because a cell's row and
        // column are known only from its position.
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->IsArray());
        EXPECT_EQ(cell->GetChildCount(), 0u);
    }
    EXPECT_EQ(Cells(DaxenTest::Write(TileSettings(0, 3))).GetChildCount(), 0u);
}

TEST(TileSettings, RoundTripKeepsListsCellsAndTheBasePart)
{
    const TileSettings source = Filled();
    const Core::Property tree = DaxenTest::Write(source);
    // Row 1, column 2 of a 3-column grid is element 5.
    const Core::Property& element5 = *Cells(tree).GetChild(5).Find(IEffectSettings::EFFECT);
    EXPECT_EQ(element5.GetChildCount(), 2u);

    const TileSettings read = ReadBack(tree);
    // Equality ignores the base part, so the name and helper values need the separate checks
    // further down.
    EXPECT_TRUE(read == source);
    ASSERT_EQ(read.grid[1][2].size(), 2u);
    EXPECT_EQ(RadiusOf(read.grid[1][2][0]), 7);
    EXPECT_EQ(RadiusOf(read.grid[1][2][1]), 8);
    EXPECT_EQ(RadiusOf(read.grid[0][0][0]), 5);
    EXPECT_EQ(read.GetImplName(), "tiler");
    EXPECT_TRUE(read.GetHelperSettings().undoSet);
    EXPECT_EQ(read.GetHelperSettings().frameIndex, 4u);
}

TEST(TileSettings, ReadingReplacesEverythingAndIgnoresExtraCells)
{
    Core::Property tree = DaxenTest::Write(TileSettings(1, 1));
    // The tree now holds two cell elements for a 1 x 1 grid; surplus elements are accepted and
    // skipped.
    Core::Property& extra = tree[IEffectSettings::EFFECTS].AddChild();
    extra[IEffectSettings::EFFECT].MakeArray();
    TileSettings tile = Filled();
    DaxenTest::Read(tile, tree);
    EXPECT_TRUE(tile.preEffects.empty());
    EXPECT_TRUE(tile.postEffects.empty());
    EXPECT_EQ(tile.GetWidth(), 1u);
    EXPECT_EQ(tile.GetHeight(), 1u);
    EXPECT_TRUE(tile.grid[0][0].empty());

    Core::Property noSize = DaxenTest::Write(Filled());
    // Without sizes the grid becomes 0 x 0 and the six stored cells are all surplus, yet the
    // pre-effects are still read.
    noSize.RemoveChildren(TileSettings::WIDTH);
    noSize.RemoveChildren(TileSettings::HEIGHT);
    DaxenTest::Read(tile, noSize);
    EXPECT_EQ(tile.GetHeight(), 0u);
    EXPECT_EQ(tile.preEffects.size(), 2u);
}

TEST(TileSettings, StoredSizesAreCheckedBeforeTheGridIsBuilt)
{
    // Filled stores 6 cells, so 3 x 3 asks for 9 and is refused. The huge square would wrap to 1
    // in a 32-bit product and seem to fit. With no columns the product is 0 whatever the height,
    // so the height needs a limit of its own. A width of 2^32 would become 0 if cut to 32 bits.
    struct Case {
        const char* name;
        std::int64_t width, height;
        bool dropCells;
    } const cases[] = {
        {"negative width", -1, 2, false},
        {"negative height", 3, -1, false},
        {"huge grid", 0x7FFFFFFF, 0x7FFFFFFF, false},
        {"huge height without columns", 0, 0x7FFFFFFF, false},
        {"more cells than stored", 3, 3, false},
        {"cells missing", 3, 2, true},
        {"beyond 32 bits", std::int64_t{1} << 32, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core::Property tree = DaxenTest::Write(Filled());
        tree[TileSettings::WIDTH].SetInt64(c.width);
        tree[TileSettings::HEIGHT].SetInt64(c.height);
        if (c.dropCells)
            tree.RemoveChildren(IEffectSettings::EFFECTS);
        TileSettings tile(2, 1);
        tile.preEffects = {Acid(9)};
        EXPECT_THROW(DaxenTest::Read(tile, tree), DaxenException);
        EXPECT_EQ(tile.GetWidth(), 2u) << "a refused record changes nothing";
        EXPECT_EQ(tile.preEffects.size(), 1u);
        // The record carries the name "tiler", so the default name shows that the base part was
        // not taken over either.
        EXPECT_EQ(tile.GetImplName(), Proc::ImplNames::DEFAULT);
    }
}

TEST(TileSettings, AnUnknownEffectInACellLeavesTheObjectAsItWas)
{
    Core::Property tree = DaxenTest::Write(Filled());
    // Picks the first effect of the last cell, row 1 column 2, so the rest of the record is valid
    // and could wrongly be kept.
    Core::Property& cell =
        tree[IEffectSettings::EFFECTS].GetChild(5)[IEffectSettings::EFFECT].GetChild(0);
    cell[IEffectSettings::EFFECT].SetClassName("noSuchEffect");
    TileSettings tile(1, 4);
    EXPECT_THROW(DaxenTest::Read(tile, tree), DaxenException);
    EXPECT_EQ(tile.GetHeight(), 4u);
    EXPECT_TRUE(tile.preEffects.empty());
}

TEST(TileSettings, CopiesCloneTheListsAndKeepTheBasePart)
{
    const TileSettings source = Filled();
    const IEffectSettings::Ptr clone = source.Clone();
    const auto& copy = dynamic_cast<const TileSettings&>(*clone);
    EXPECT_TRUE(copy == source);
    EXPECT_EQ(copy.GetImplName(), "tiler");
    EXPECT_EQ(copy.GetHelperSettings().frameIndex, 4u);
    // Equal content at different addresses shows that the effects were cloned and not shared.
    EXPECT_NE(copy.preEffects[0].get(), source.preEffects[0].get());
    EXPECT_NE(copy.grid[1][2][0].get(), source.grid[1][2][0].get());

    TileSettings assigned;
    assigned = source;
    EXPECT_TRUE(assigned == source);
    EXPECT_EQ(assigned.GetImplName(), "tiler");
    EXPECT_NE(assigned.postEffects[0].get(), source.postEffects[0].get());

    TileSettings listsOnly;
    listsOnly.SetImplName("mine");
    // Unlike assignment, CopyFrom takes over the lists and the grid but leaves the target's own
    // base part, hence the name "mine".
    listsOnly.CopyFrom(source);
    EXPECT_TRUE(listsOnly == source);
    EXPECT_EQ(listsOnly.GetImplName(), "mine");
}

TEST(TileSettings, SelfCopiesChangeNothing)
{
    TileSettings tile = Filled();
    // Keeping the address makes a needless clone visible: a self-copy has to leave the very same
    // effect in the cell.
    const IEffectSettings* cell = tile.grid[1][2][0].get();
    TileSettings& alias = tile;
    tile = alias;
    tile.CopyFrom(alias);
    EXPECT_EQ(tile.grid[1][2][0].get(), cell);
    EXPECT_EQ(tile.GetImplName(), "tiler");
}

TEST(TileSettings, ComparesListsInOrderAndIgnoresTheBasePart)
{
    TileSettings swapped = Filled();
    std::swap(swapped.preEffects[0], swapped.preEffects[1]);
    EXPECT_FALSE(swapped == Filled());

    TileSettings otherCell = Filled();
    otherCell.grid[0][1] = {Acid(5)};
    EXPECT_FALSE(otherCell == Filled());

    // Both grids have six empty cells, so the shape itself must be compared. The next pair has no
    // cells at all and differs only in the number of rows.
    EXPECT_FALSE(TileSettings(2, 3) == TileSettings(3, 2));
    EXPECT_FALSE(TileSettings(0, 2) == TileSettings(0, 3));

    TileSettings renamed = Filled();
    renamed.SetImplName("other");
    EXPECT_TRUE(renamed == Filled());
    // Comparing with another effect type gives false and does not throw.
    EXPECT_FALSE(TileSettings() == *Acid(1));
}

TEST(TileSettings, AddAndSetEffectSettingsChangeNothing)
{
    TileSettings tile = Filled();
    tile.Add(static_cast<const IEffectSettings&>(TileSettings(5, 5)));
    tile.SetEffectSettings(TileSettingsStub());
    EXPECT_TRUE(tile == Filled());
    // Nothing is taken from the argument, but its type is still checked, and another effect type
    // ends in std::bad_cast.
    EXPECT_THROW(tile.Add(*Acid(1)), std::bad_cast);
    EXPECT_THROW(tile.SetEffectSettings(CutSettingsStub()), std::bad_cast);
    EXPECT_FALSE(tile.IsEmpty());
    EXPECT_FALSE(tile.IsAdditive());
    EXPECT_EQ(tile.GetClassId(), "effectSettingsTileStub");
}

} // namespace

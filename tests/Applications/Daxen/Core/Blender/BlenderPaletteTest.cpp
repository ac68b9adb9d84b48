/*
 * Checks how BlenderPalette paints mask values over a picture in the colours of the brush palette.
 * Expected pixels are computed from the same palette the brush publishes, and a few fixed
 * expectations pin down single values. The other tests show that the initializer's colour, opacity
 * and range have no influence, that an empty box draws nothing, and that a run is counted in the
 * statistics.
 */
#include "Applications/Daxen/Core/Blender/BlenderPalette.h"

#include "Applications/Daxen/Interfaces/IDaxenBrush.h"
#include "BlenderTestSupport.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <gtest/gtest.h>

namespace {

using namespace BlenderTest;
using Daxen::IDaxenBrush;
using Daxen::Blender::BlenderPalette;

const Proc::Color PICTURE(100, 50, 200, 255);

// No overlay and no drawColour are passed: the palette alone supplies the colours.
SP<Proc::IDataVideo> Blend(const Initializer& initializer, const SP<Proc::IDataVideo>& base,
                           const SP<Proc::IDataVideo>& mask, const Proc::CropInfo& crop)
{
    return BlenderPalette::Create(Effects(), initializer)
        ->Process(base, mask, crop, nullptr, false, 0, 0);
}

const Initializer BLACK(Initializer::MASK_TYPE_PALETTE, Proc::Color::Black(0), false);

} // namespace

TEST(BlenderPalette, ShowsEachMaskValueInItsPaletteColourInsideTheBoxAndThePictureOutside)
{
    // Row 1 holds every palette value and two that have no colour (0 and 128); rows 0 and 2 hold
    // 255 everywhere, but lie outside the box (columns 1..8 of row 1).
    const std::vector<std::uint8_t> values = {0, 88, 89, 90, 91, 92, 255, 128};
    std::vector<std::vector<std::uint8_t>> rows(3, std::vector<std::uint8_t>(10, 255));
    // Shifted by one column, so that columns 0 and 9 stay at 255 outside the box and would turn
    // black if the box were ignored.
    for (std::size_t i = 0; i < values.size(); ++i)
        rows[1][i + 1] = values[i];
    const SP<Proc::IDataVideo> base = Filled(PICTURE, 10, 3);
    const std::vector<std::uint8_t> before = Bytes(base);

    const SP<Proc::IDataVideo> shown = Blend(BLACK, base, MaskOf(rows), Proc::CropInfo(1, 9, 1, 2));

    EXPECT_EQ(Bytes(base), before) << "the picture given is not changed";
    const auto& palette = IDaxenBrush::GetPalette();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto entry = palette.find(values[i]);
        // The weight is the palette entry's own alpha, so an entry with alpha 0 leaves the picture
        // as it was, just like a value without an entry.
        const Proc::Color expected =
            entry == palette.end() ? PICTURE : Mixed(entry->second, PICTURE, entry->second.A());
        EXPECT_EQ(At(shown, static_cast<int>(i) + 1, 1), expected) << int(values[i]);
    }
    // The test value is drawn in solid black, the transparent ones not at all.
    EXPECT_EQ(At(shown, 7, 1), Proc::Color(0, 0, 0, 255));
    // Columns 2 and 3 hold the mask values 88 and 89.
    EXPECT_EQ(At(shown, 2, 1), PICTURE);
    EXPECT_EQ(At(shown, 3, 1), PICTURE);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(At(shown, x, 0), PICTURE) << x;
        EXPECT_EQ(At(shown, x, 2), PICTURE) << x;
    }
    EXPECT_EQ(At(shown, 0, 1), PICTURE);
    EXPECT_EQ(At(shown, 9, 1), PICTURE);
}

TEST(BlenderPalette, DrawsTheSameWhateverTheInitializersColourOpacityAndRange)
{
    const SP<Proc::IDataVideo> base = Filled(PICTURE, 4, 2);
    const SP<Proc::IDataVideo> mask = MaskOf({{90, 255, 91, 0}, {92, 90, 255, 88}});
    const Proc::CropInfo crop(0, 4, 0, 2);
    // These settings would matter to a frame blender: colour alpha 0, honest alpha, a low opacity
    // and an inverted range. The output must still match that of BLACK byte for byte.
    Initializer other(Initializer::MASK_TYPE_PALETTE, Proc::Color(1, 2, 3, 0), true);
    other.SetOpacity(7).SetRangeMin(255).SetRangeMax(0);
    EXPECT_EQ(Bytes(Blend(other, base, mask, crop)), Bytes(Blend(BLACK, base, mask, crop)));
}

TEST(BlenderPalette, AnEmptyBoxShowsThePurePicture)
{
    const SP<Proc::IDataVideo> base = Filled(PICTURE, 3, 2);
    // Left equals right, so the box has no columns, although the mask is 255 everywhere. Contents
    // are compared here, so the result may be a copy.
    const SP<Proc::IDataVideo> shown =
        Blend(BLACK, base, MaskOf({{255, 255, 255}, {255, 255, 255}}), Proc::CropInfo(2, 2, 0, 2));
    EXPECT_EQ(Bytes(shown), Bytes(base));
}

TEST(BlenderPalette, ReportsThePaletteEffectsStatistics)
{
    const auto blender = BlenderPalette::Create(Effects(), BLACK);
    blender->Process(Filled(PICTURE, 2, 2), MaskOf({{255, 0}, {0, 0}}), Proc::CropInfo(0, 2, 0, 2),
                     nullptr, false, 0, 0);
    const Core::Property statistic = blender->GetStatistic();
    // Stops the test before a null entry is dereferenced below.
    ASSERT_NE(statistic.Find("ClassId"), nullptr);
    EXPECT_EQ(statistic.Find("ClassId")->GetString(), Proc::SettingsEffectBlendPalette::CLASS_ID);
    EXPECT_EQ(statistic.Find("Runs")->GetInt64(), 1);
}

// The palette blend: mask values painted over a picture in their palette colours.
#include "EffectTestSupport.h"

#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using namespace Kelvor::Proc;

namespace {

// The palette is taken by value and moved on, so passing the shared PALETTE hands over a copy and
// leaves the constant intact. A blend of 255 is full weight.
SettingsEffectBlendPalette PaletteSettings(SettingsEffectBlendPalette::Palette palette, int x,
                                           int y, int blend = 255)
{
    SettingsEffectBlendPalette settings;
    settings.SetPalette(std::move(palette));
    settings.SetBlend(blend);
    settings.SetPositionX(x);
    settings.SetPositionY(y);
    return settings;
}

SP<IDataVideo> Picture(PixFmt format, const Color& color, int width = 4, int height = 3)
{
    const SP<IDataVideo> picture = DataVideoFF::Create(format, Conf::FrameInfo(width, height));
    picture->Fill(color);
    return picture;
}

// Red and blue differ, so a mix-up of the channel order would show.
const Color BASE(100, 50, 200, 255);
// The keys are mask values and a colour's alpha is its weight: 51 / 255 = 0.2. Value 0 has no
// entry on purpose, to stand for mask pixels that paint nothing.
const SettingsEffectBlendPalette::Palette PALETTE = {
    {1, Color(0, 0, 0, 255)},    // opaque black
    {2, Color(255, 0, 0, 0)},    // transparent: nothing shows
    {3, Color(200, 250, 0, 51)}, // a fifth
};

} // namespace

TEST(BlendPalette, PaintsEachValueInItsColourAtThePosition)
{
    // The 2 x 2 mask lands on (1, 1)..(2, 2); its last column falls beyond the picture's edge
    // only in the clipped case.
    struct Case {
        const char* name;
        int x, y;
        // The digits are x, then y: at21 is the pixel in column 2, row 1.
        Color at11, at21, at12, at22, at00;
    };
    // 0.2 of (200, 250, 0) over (100, 50, 200): (120, 90, 160).
    const Color fifth(120, 90, 160, 255);
    // At (1, 1) the four mask values fall on the four checked pixels. At the origin, value 1 lands
    // on (0, 0) and value 0 on (1, 1). At (-1, -1) just the mask's last pixel, a 0, still lies on
    // the picture, at (0, 0), so nothing is painted.
    const Case cases[] = {
        {"inside", 1, 1, Color(0, 0, 0, 255), BASE, fifth, BASE, BASE},
        {"at the origin", 0, 0, BASE, BASE, BASE, BASE, Color(0, 0, 0, 255)},
        {"above and left", -1, -1, BASE, BASE, BASE, BASE, BASE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SP<IDataVideo> picture = Picture(PIX_FMT_BGRA, BASE);
        // Values: 1 2 / 3 0, so 2 (transparent) and 0 (no entry) leave the picture.
        const SP<IDataVideo> mask = Mask(2, 2, {"12", "30"});
        const SP<IDataVideo> result = RunTwo(PaletteSettings(PALETTE, c.x, c.y), picture, mask);
        EXPECT_NE(result, picture);
        // Looks at the pixel where the mask starts, moved to 0 for a negative position so that the
        // read stays inside the picture.
        EXPECT_EQ(ColorAt(picture, c.x < 0 ? 0 : c.x, c.y < 0 ? 0 : c.y), BASE) << "input kept";
        EXPECT_EQ(ColorAt(result, 1, 1), c.at11);
        EXPECT_EQ(ColorAt(result, 2, 1), c.at21);
        EXPECT_EQ(ColorAt(result, 1, 2), c.at12);
        EXPECT_EQ(ColorAt(result, 2, 2), c.at22);
        EXPECT_EQ(ColorAt(result, 0, 0), c.at00);
        // The last pixel lies beyond the mask in all the cases.
        EXPECT_EQ(ColorAt(result, 3, 2), BASE);
    }
}

TEST(BlendPalette, KeepsItsPaletteWhenLaterSettingsHaveNone)
{
    // The effect is created here rather than through RunTwo because both calls of SetSettings must
    // reach the same object.
    const auto effect =
        Factory()->CreateTwoInputEffect(SettingsEffectBlendPalette::CLASS_ID, ImplNames::DEFAULT);
    effect->SetSettings(PaletteSettings(PALETTE, 0, 0));
    // An empty palette leaves the earlier one in force, but the new position does count: the paint
    // must appear at (2, 1) and no longer at (0, 0).
    effect->SetSettings(PaletteSettings({}, 2, 1));
    SP<IDataVideo> frame = Picture(PIX_FMT_BGRA, BASE);
    effect->Process(frame, Mask(1, 1, {"1"}));
    EXPECT_EQ(ColorAt(frame, 2, 1), Color(0, 0, 0, 255));
    EXPECT_EQ(ColorAt(frame, 0, 0), BASE);
    // GetSettings reports the last settings with their empty palette, so the colours in use must
    // be kept apart from them.
    EXPECT_TRUE(effect->GetSettings().IsEmpty()) << "the settings are the ones given";
}

TEST(BlendPalette, BlendScalesTheWeightAndAlphaComposesOver)
{
    // Half blend of opaque black over a half-transparent picture: colour halves, alpha
    // 128 + 127 * (255 - 128) / 255.
    const SP<IDataVideo> picture = Picture(PIX_FMT_RGBA, Color(200, 100, 50, 127), 1, 1);
    const SP<IDataVideo> result =
        RunTwo(PaletteSettings(PALETTE, 0, 0, 128), picture, Mask(1, 1, {"1"}));
    // The weight is 128 / 255, about 0.502, so 200 becomes 99.6, rounded to 100. The picture's own
    // alpha has no part in mixing the colours; it counts in the alpha alone: 128 + 63.25 gives
    // 191.
    EXPECT_EQ(ColorAt(result, 0, 0), Color(100, 50, 25, 191));
}

TEST(BlendPalette, WorksOnPicturesWithoutAlpha)
{
    for (PixFmt format : {PIX_FMT_BGR24, PIX_FMT_RGB24, PIX_FMT_BGRX, PIX_FMT_GRAY8}) {
        const SP<IDataVideo> result =
            RunTwo(PaletteSettings(PALETTE, 0, 0), Picture(format, BASE), Mask(1, 1, {"1"}));
        EXPECT_EQ(result->GetPixelFormat(), format);
        EXPECT_EQ(ColorAt(result, 0, 0), Color(0, 0, 0, 255)) << format;
        // The expected colour is read back from a new picture of the same format, since a gray one
        // cannot hold BASE itself.
        EXPECT_EQ(ColorAt(result, 1, 0), ColorAt(Picture(format, BASE), 1, 0)) << format;
    }
}

TEST(BlendPalette, RefusesAMaskThatIsNotGrayAndAPlanarPicture)
{
    EXPECT_THROW(RunTwo(PaletteSettings(PALETTE, 0, 0), Picture(PIX_FMT_BGRA, BASE),
                        Picture(PIX_FMT_BGRA, BASE)),
                 EffectException);
    // The mask is a valid gray one here, so the refusal has to come from the planar picture.
    EXPECT_THROW(
        RunTwo(PaletteSettings(PALETTE, 0, 0), Picture(PIX_FMT_YUV420P, BASE), Mask(1, 1, {"1"})),
        EffectException);
}

TEST(BlendPalette, PaintsEveryRowOfATallPictureInStripes)
{
    // Tall enough for several stripes of rows; the mask starts one row down.
    constexpr int height = 2000;
    const SP<IDataVideo> mask = DataVideoFF::Create(PIX_FMT_GRAY8, Conf::FrameInfo(3, height));
    mask->FillPlane(0, 1);
    // Placed at row 1, the mask's last row falls below the picture and is cut off. Row 0 stays
    // bare, and rows 1 to 1999 must be painted without a gap where stripes meet.
    const SP<IDataVideo> result =
        RunTwo(PaletteSettings(PALETTE, 0, 1), Picture(PIX_FMT_BGRA, BASE, 3, height), mask);
    EXPECT_EQ(ColorAt(result, 1, 0), BASE);
    for (int y = 1; y < height; ++y)
        ASSERT_EQ(ColorAt(result, 2, y), Color(0, 0, 0, 255)) << y;
}

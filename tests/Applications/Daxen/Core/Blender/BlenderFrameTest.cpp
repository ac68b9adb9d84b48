/*
 * Checks how BlenderFrame mixes an overlay picture and a flat colour into a base picture through
 * an 8-bit mask. The cases pair an initializer with the weights expected at single pixels, and the
 * helpers run a fresh blender on small filled frames, so a wrong weight shows as a wrong pixel
 * colour. Covered are the inputs that leave nothing to mix, the weights with and without honest
 * alpha, an overlay placed at an offset, and the statistics kept after a run.
 */
#include "Applications/Daxen/Core/Blender/BlenderFrame.h"

#include "BlenderTestSupport.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <gtest/gtest.h>

namespace {

using namespace BlenderTest;
using Daxen::Blender::BlenderFrame;

// The two colours differ in each of red, green and blue, and not all in the same direction, so a
// swapped channel or a wrong weight changes the result.
const Proc::Color PICTURE(100, 50, 200, 255);
const Proc::Color OVERLAY(20, 240, 60, 255);

// The defaults are the neutral settings: full opacity and a range of 0..255 that leaves mask
// values as they are. A rangeMin above rangeMax inverts the mask.
Initializer Frame(const Proc::Color& color, bool honestAlpha, std::uint8_t opacity = 255,
                  std::uint8_t rangeMin = 0, std::uint8_t rangeMax = 255)
{
    Initializer initializer(Initializer::MASK_TYPE_FRAME, color, honestAlpha);
    initializer.SetOpacity(opacity).SetRangeMin(rangeMin).SetRangeMax(rangeMax);
    return initializer;
}

// One row of four pixels with the mask values 0, 128, 255, 0; the box is columns 0..2.
const std::vector<std::uint8_t> VALUES = {0, 128, 255, 0};
// The arguments are left, right, top, bottom, with right and bottom excluded, so the fourth column
// lies outside.
const Proc::CropInfo BOX(0, 3, 0, 1);

// Base and overlay share one size and pixel format; the mask stays the same whatever the format.
struct Inputs {
    explicit Inputs(PixFmt format = PIX_FMT_BGRA)
        : base(Filled(PICTURE, 4, 1, format)), overlay(Filled(OVERLAY, 4, 1, format))
    {
    }
    SP<Proc::IDataVideo> base;
    SP<Proc::IDataVideo> mask = MaskOf({VALUES});
    SP<Proc::IDataVideo> overlay;
};

// A null overlay means that there is none to mix, whatever in.overlay holds. The last two
// arguments of Process place the overlay at the picture's origin.
SP<Proc::IDataVideo> Blend(const Initializer& initializer, const Inputs& in, bool withOverlay,
                           bool drawColour)
{
    return BlenderFrame::Create(Effects(), initializer)
        ->Process(in.base, in.mask, BOX, withOverlay ? in.overlay : nullptr, drawColour, 0, 0);
}

} // namespace

TEST(BlenderFrame, ReturnsTheBaseItselfWhenNothingIsMixed)
{
    struct Case {
        const char* name;
        Initializer initializer;
        bool overlay;
        bool drawColour;
    };
    // The argument of Black and White is a transparency: Black(1) has alpha 0, White(0) is opaque.
    // The second case asks for drawColour and still expects the base, because without honest alpha
    // the colour contributes only its alpha to the overlay's weights.
    const Case cases[] = {
        {"colour alpha 0, everything asked", Frame(Proc::Color::Black(1), true, 255, 255, 0), true,
         true},
        {"full range, opaque colour, no overlay", Frame(Proc::Color::White(0), false), false, true},
        {"honest alpha without drawColour or overlay", Frame(Proc::Color::White(0), true), false,
         false},
    };
    for (const Case& c : cases) {
        const Inputs in;
        // The frame pointers are compared, not the pixels: an equal copy of the base would fail.
        EXPECT_EQ(Blend(c.initializer, in, c.overlay, c.drawColour), in.base) << c.name;
    }
}

TEST(BlenderFrame, WeightsTheOverlayByMaskOpacityColourAlphaAndRange)
{
    // Weights per mask value 0, 128, 255 inside the box; the fourth pixel is outside it.
    struct Case {
        const char* name;
        Initializer initializer;
        int weights[3];
        bool wholeFrame; // a mapped range mixes the whole frames, the box is not looked at
    };
    // An inverted range maps 0 to 255, 128 to 127 and 255 to 0, so unmasked pixels take the
    // overlay in full.
    const Case cases[] = {
        {"full range", Frame(Proc::Color::White(0), false), {0, 128, 255}, false},
        // 255 * 128 / 255.0 + 0.5 is 128; 128 * 128 / 255.0 + 0.5 is 64.
        {"colour alpha 128", Frame(Proc::Color(0, 0, 0, 128), false), {0, 64, 128}, false},
        {"opacity 128", Frame(Proc::Color::White(0), false, 128), {0, 64, 128}, false},
        {"inverted range", Frame(Proc::Color::White(0), false, 255, 255, 0), {255, 127, 0}, true},
        // Mapped onto 100..200: 0 -> 100, 128 -> 150, 255 -> 200, then halved by alpha 128.
        {"range and colour alpha",
         Frame(Proc::Color(0, 0, 0, 128), false, 255, 100, 200),
         {50, 75, 100},
         true},
    };
    for (const PixFmt format : {PIX_FMT_BGRA, PIX_FMT_BGR24})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Inputs in(format);
            const SP<Proc::IDataVideo> shown = Blend(c.initializer, in, true, false);
            EXPECT_EQ(shown->GetPixelFormat(), format);
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(At(shown, x, 0), Mixed(OVERLAY, PICTURE, c.weights[x])) << x;
            // The fourth pixel has mask value 0 like the first. Mixed over the whole frame it gets
            // the first weight, 255 in the inverted case; otherwise the box keeps it at PICTURE.
            EXPECT_EQ(At(shown, 3, 0),
                      c.wholeFrame ? Mixed(OVERLAY, PICTURE, c.weights[0]) : PICTURE);
            // The mapped ranges give this pixel a weight above 0, so blending in place would show
            // here.
            EXPECT_EQ(At(in.base, 0, 0), PICTURE) << "the base is not changed";
        }
}

TEST(BlenderFrame, HonestAlphaMixesTheOverlayThroughTheRawMaskAndTheColourThroughTheWeights)
{
    const Proc::Color white = Proc::Color::White(0);
    struct Case {
        const char* name;
        Initializer initializer;
        bool overlay;
        bool drawColour;
        // A negative weight: nothing is mixed at that pixel (no input, or outside the box).
        int overlayWeights[4];
        // These weights already include opacity, range and the colour's alpha. In the inverted
        // case at opacity 166, mask 128 maps to 127, and 127 * 166 / 255.0 + 0.5 gives 83; mask 0
        // gives 166, also at the fourth pixel outside the box.
        int colourWeights[4];
    };
    const Case cases[] = {
        // The colour's alpha does not scale the overlay's weights with honest alpha.
        {"overlay only",
         Frame(Proc::Color(255, 255, 255, 128), true),
         true,
         false,
         {0, 128, 255, -1},
         {-1, -1, -1, -1}},
        // The background-removal look: inverted range at opacity 166, over the whole frame.
        {"colour only",
         Frame(white, true, 166, 255, 0),
         false,
         true,
         {-1, -1, -1, -1},
         {166, 83, 0, 166}},
        {"overlay, then colour",
         Frame(Proc::Color(255, 255, 255, 128), true),
         true,
         true,
         {0, 128, 255, -1},
         {0, 64, 128, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Inputs in;
        const SP<Proc::IDataVideo> shown = Blend(c.initializer, in, c.overlay, c.drawColour);
        for (int x = 0; x < 4; ++x) {
            Proc::Color expected = PICTURE;
            // The order matters: the colour goes over the result of the overlay, not over the
            // picture. At the third pixel of the last case the overlay first replaces the picture,
            // then white covers it with weight 128.
            if (c.overlayWeights[x] >= 0)
                expected = Mixed(OVERLAY, expected, c.overlayWeights[x]);
            if (c.colourWeights[x] >= 0)
                expected = Mixed(white, expected, c.colourWeights[x]);
            EXPECT_EQ(At(shown, x, 0), expected) << x;
        }
    }
}

TEST(BlenderFrame, TakesTheOverlayFromItsOffsetInsideTheBox)
{
    // A 2 x 1 overlay placed at (1, 1) of a 4 x 3 picture; the box is exactly where it lies.
    const SP<Proc::IDataVideo> base = Filled(PICTURE, 4, 3);
    const SP<Proc::IDataVideo> overlay = Filled(OVERLAY, 2, 1);
    // The second overlay pixel gets its own colour, so reading the overlay from a wrong column is
    // noticed. The bytes are written in the order blue, green, red; alpha keeps its filled value.
    const Proc::Color second(7, 8, 9, 255);
    overlay->GetPlane(0).GetOffsetPtr(1, 0)[0] = second.B();
    overlay->GetPlane(0).GetOffsetPtr(1, 0)[1] = second.G();
    overlay->GetPlane(0).GetOffsetPtr(1, 0)[2] = second.R();
    // The mask is 255 everywhere, so only the box holds the overlay back from the other pixels.
    const SP<Proc::IDataVideo> mask =
        MaskOf(std::vector<std::vector<std::uint8_t>>(3, std::vector<std::uint8_t>(4, 255)));

    const SP<Proc::IDataVideo> shown =
        BlenderFrame::Create(Effects(), Frame(Proc::Color::White(0), false))
            ->Process(base, mask, Proc::CropInfo(1, 3, 1, 2), overlay, false, 1, 1);

    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const Proc::Color expected = y != 1 || x == 0 || x == 3 ? PICTURE
                                         : x == 1                   ? OVERLAY
                                                                    : second;
            EXPECT_EQ(At(shown, x, y), expected) << x << ", " << y;
        }
}

TEST(BlenderFrame, ReportsTheImageBlendersStatistics)
{
    const Inputs in;
    const auto blender = BlenderFrame::Create(Effects(), Frame(Proc::Color::White(0), false));
    // The inputs must really mix something, since a call with nothing to mix just hands back the
    // base.
    blender->Process(in.base, in.mask, BOX, in.overlay, false, 0, 0);
    const Core::Property statistic = blender->GetStatistic();
    // The assertion ends the test here if the entry is absent, before the next line dereferences
    // it.
    ASSERT_NE(statistic.Find("ClassId"), nullptr);
    EXPECT_EQ(statistic.Find("ClassId")->GetString(), Proc::SettingsEffectImageBlender::CLASS_ID);
    EXPECT_EQ(statistic.Find("Runs")->GetInt64(), 1);
}

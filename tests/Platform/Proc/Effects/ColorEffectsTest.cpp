// Colour-space conversion, alpha extraction and insertion, the extra-alpha plane, grayscale and
// blending, run through the process-wide factory.
#include "EffectTestSupport.h"

#include "Platform/Proc/EffectSettings/TableSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace EffectTest;
using namespace Kelvor::Proc;

namespace {

// Leaves the pad colour as the settings class sets it, so tests that depend on the pad build their
// settings themselves. With hasAlpha at its default of true, alpha is kept where the chosen target
// can hold it.
SP<IDataVideo> Convert(const SP<IDataVideo>& frame, std::vector<PixFmt> targets,
                       bool hasAlpha = true)
{
    SettingsColorspaceConverter settings(std::move(targets), hasAlpha);
    return RunOne(settings, frame);
}

// Writes into the frame it is given and returns the same one. The pointer is copied but the pixels
// are not, so pass a frame that nobody else compares against.
SP<IDataVideo> Opaque(SP<IDataVideo> frame)
{
    const auto& d = *PixFmtDescription::Find(frame->GetPixelFormat());
    // Formats without alpha pass through untouched, including the padding byte of the X formats.
    if (d.HasAlpha())
        for (int y = 0; y < frame->GetFrameInfo().height; ++y)
            for (int x = 0; x < frame->GetFrameInfo().width; ++x)
                frame->GetPlane(0).GetOffsetPtr(x, y)[d.offsetA] = 255;
    return frame;
}

// Two formats of three bytes and eight of four. The round-trip test runs every ordered pair, 100
// in all, including a format with itself.
const PixFmt COLOR_FORMATS[] = {PIX_FMT_RGB24, PIX_FMT_BGR24, PIX_FMT_ARGB, PIX_FMT_RGBA,
                                PIX_FMT_ABGR,  PIX_FMT_BGRA,  PIX_FMT_XRGB, PIX_FMT_RGBX,
                                PIX_FMT_XBGR,  PIX_FMT_BGRX};

} // namespace

TEST(ColorspaceConverter, OpaquePixelsSurviveEveryRoundTripBetweenPackedFormats)
{
    for (PixFmt from : COLOR_FORMATS)
        for (PixFmt to : COLOR_FORMATS) {
            // Made through RGBA so that padding bytes of X formats hold 255 from the start.
            const SP<IDataVideo> source = Convert(Opaque(PatternFrame(PIX_FMT_RGBA, 5, 3)), {from});
            // The source has to be opaque: a trip through a format without alpha cannot bring
            // translucent alpha back, and the byte comparison would fail for that reason alone.
            const SP<IDataVideo> there = Convert(source, {to});
            ASSERT_EQ(there->GetPixelFormat(), to);
            const SP<IDataVideo> back = Convert(there, {from});
            EXPECT_EQ(PixelsOf(back), PixelsOf(source)) << from << " -> " << to;
            // Looks at the halfway frame too, since two conversions that swap channels the same
            // way could cancel out and still give the source back. The last pixel of the 5 x 3
            // frame is used.
            EXPECT_EQ(ColorAt(there, 4, 2), ColorAt(source, 4, 2)) << from << " -> " << to;
        }
}

TEST(ColorspaceConverter, AlphaSurvivesRoundTripsBetweenAlphaFormats)
{
    const PixFmt alphaFormats[] = {PIX_FMT_ARGB, PIX_FMT_RGBA, PIX_FMT_ABGR, PIX_FMT_BGRA};
    for (PixFmt from : alphaFormats)
        for (PixFmt to : alphaFormats) {
            // The pattern's alpha is left as it comes, in contrast to the opaque round trip above,
            // so a conversion that forced 255 would show.
            const SP<IDataVideo> source = PatternFrame(from, 4, 3);
            const SP<IDataVideo> back = Convert(Convert(source, {to}), {from});
            EXPECT_EQ(PixelsOf(back), PixelsOf(source)) << from << " -> " << to;
        }
}

TEST(ColorspaceConverter, PicksItsTargetFromTheList)
{
    // The cases pin down the order of choice. A source format found in the list wins even from
    // second place. Otherwise a source with alpha takes the first target that can hold it, so ARGB
    // skips BGR24 for BGRA. Without alpha in the source, with hasAlpha off, or with no alpha
    // target listed, the first entry is taken.
    const struct Case {
        PixFmt source;
        std::vector<PixFmt> targets;
        bool hasAlpha;
        PixFmt expected;
    } cases[] = {
        {PIX_FMT_RGBA, {PIX_FMT_BGRA, PIX_FMT_RGBA, PIX_FMT_ARGB}, true, PIX_FMT_RGBA},
        {PIX_FMT_BGR24, {PIX_FMT_BGRA, PIX_FMT_RGBA}, true, PIX_FMT_BGRA},
        {PIX_FMT_GRAY8, {PIX_FMT_BGR24, PIX_FMT_BGRA}, true, PIX_FMT_BGR24},
        {PIX_FMT_ARGB, {PIX_FMT_BGR24, PIX_FMT_BGRA}, true, PIX_FMT_BGRA},
        {PIX_FMT_ARGB, {PIX_FMT_BGR24, PIX_FMT_BGRA}, false, PIX_FMT_BGR24},
        {PIX_FMT_YUV420P, {PIX_FMT_ARGB}, true, PIX_FMT_ARGB},
        {PIX_FMT_BGRA, {PIX_FMT_GRAY8}, true, PIX_FMT_GRAY8},
    };
    for (const Case& c : cases) {
        const SP<IDataVideo> result = Convert(PatternFrame(c.source, 4, 2), c.targets, c.hasAlpha);
        EXPECT_EQ(result->GetPixelFormat(), c.expected) << "from " << c.source;
        EXPECT_EQ(result->GetFrameInfo(), Conf::FrameInfo(4, 2));
    }
}

TEST(ColorspaceConverter, DroppedAlphaIsComposedOverThePadColor)
{
    const SP<IDataVideo> frame = DataVideoFF::Create(PIX_FMT_RGBA, Conf::FrameInfo(3, 1));
    // Three RGBA pixels of one colour that differ in alpha alone: 0, 255 and 51.
    const std::uint8_t pixels[] = {200, 100, 0, 0, 200, 100, 0, 255, 200, 100, 0, 51};
    std::copy(std::begin(pixels), std::end(pixels), frame->GetPlane(0).GetData());
    SettingsColorspaceConverter settings({PIX_FMT_RGB24});
    settings.SetPadColor(10, 20, 30);
    const SP<IDataVideo> flat = RunOne(settings, frame);
    EXPECT_EQ(ColorAt(flat, 0, 0), Color(10, 20, 30, 255)) << "transparent takes the pad";
    EXPECT_EQ(ColorAt(flat, 1, 0), Color(200, 100, 0, 255)) << "opaque stays";
    // Alpha 51 is a fifth of 255, so red is (200 * 51 + 10 * 204) / 255 = 48, green (100 * 51 + 20
    // * 204) / 255 = 36 and blue (0 * 51 + 30 * 204) / 255 = 24.
    EXPECT_EQ(ColorAt(flat, 2, 0), Color(48, 36, 24, 255)) << "a fifth of the pixel over the pad";

    // Without HasAlpha the result is opaque even in a format that could hold alpha.
    SettingsColorspaceConverter opaque({PIX_FMT_RGBA}, false);
    opaque.SetPadColor(10, 20, 30);
    EXPECT_EQ(ColorAt(RunOne(opaque, frame), 0, 0), Color(10, 20, 30, 255));
    // Checked after both conversions, so neither may compose the pad into the source's own pixels.
    EXPECT_EQ(ColorAt(frame, 0, 0), Color(200, 100, 0, 0)) << "the input is left alone";
}

TEST(ColorspaceConverter, FourByteFormatsKeepEveryChannelAndAlphaOverManyRows)
{
    // Enough rows for the conversion to work in several stripes; translucent alpha throughout.
    const PixFmt formats[] = {PIX_FMT_ARGB, PIX_FMT_RGBA, PIX_FMT_ABGR, PIX_FMT_BGRA,
                              PIX_FMT_XRGB, PIX_FMT_RGBX, PIX_FMT_XBGR, PIX_FMT_BGRX};
    for (PixFmt from : formats)
        for (PixFmt to : formats) {
            const PixFmtDescription& f = *PixFmtDescription::Find(from);
            const PixFmtDescription& t = *PixFmtDescription::Find(to);
            // Of the 64 pairs, 8 are a format with itself and 16 go from alpha to an X format,
            // which leaves 40 that must carry the bytes over unchanged.
            if (from == to || (f.HasAlpha() && !t.HasAlpha()))
                continue; // left as it is, or composed over the pad
            const SP<IDataVideo> source = PatternFrame(from, 37, 300);
            const SP<IDataVideo> result = Convert(source, {to});
            ASSERT_EQ(result->GetPixelFormat(), to);
            // Ends both loops at the first wrong pixel, so a broken pair reports one position and
            // not up to 11,100 of them.
            bool same = true;
            for (int y = 0; y < 300 && same; ++y)
                for (int x = 0; x < 37 && same; ++x) {
                    const std::uint8_t* in = source->GetPlane(0).GetOffsetPtr(x, y);
                    const std::uint8_t* out = result->GetPlane(0).GetOffsetPtr(x, y);
                    // Bytes are compared through the offsets of each format, so the check does not
                    // depend on the channel order. A source without alpha must yield 255 at the
                    // target's offsetA. That covers the X targets too, since only sources without
                    // alpha get that far.
                    same = out[t.offsetR] == in[f.offsetR] && out[t.offsetG] == in[f.offsetG] &&
                           out[t.offsetB] == in[f.offsetB] &&
                           out[t.offsetA] == (f.HasAlpha() ? in[f.offsetA] : 255);
                    EXPECT_TRUE(same) << f.name << " to " << t.name << " at " << x << ", " << y;
                }
        }
}

TEST(ColorspaceConverter, GrayMasksConvertBothWays)
{
    const SP<IDataVideo> mask = Mask(3, 1, {"#5."});
    // A mask value goes into all three colour channels with full alpha. The way back computes the
    // luma of equal channels, which is the value itself, so the mask must return byte for byte.
    const SP<IDataVideo> color = Convert(mask, {PIX_FMT_BGRA});
    EXPECT_EQ(ColorAt(color, 0, 0), Color(255, 255, 255, 255));
    EXPECT_EQ(ColorAt(color, 1, 0), Color(5, 5, 5, 255));
    EXPECT_EQ(PixelsOf(Convert(color, {PIX_FMT_GRAY8})), PixelsOf(mask));

    const SP<IDataVideo> red = DataVideoFF::Create(PIX_FMT_BGR24, Conf::FrameInfo(2, 2));
    red->Fill(Color(255, 0, 0, 255));
    // The red weight of BT.601 is 0.299, and 0.299 * 255 = 76.2.
    EXPECT_EQ(At(Convert(red, {PIX_FMT_GRAY8}), 1, 1), 76) << "BT.601 luma of pure red";
}

TEST(ColorspaceConverter, PlanarFramesMatchTheFillOfTheirColour)
{
    const Color colors[] = {Color(255, 255, 255, 255), Color(0, 0, 0, 255), Color(200, 60, 30, 255),
                            Color(20, 180, 240, 255)};
    for (const Color& color : colors) {
        // The size is odd on purpose: with chroma halved both ways, the last column and row have
        // chroma samples that cover fewer pixels than the others. One colour over the whole frame
        // keeps chroma averaging out of the comparison.
        const SP<IDataVideo> packed = DataVideoFF::Create(PIX_FMT_RGBA, Conf::FrameInfo(5, 3));
        packed->Fill(color);
        const SP<IDataVideo> filled = DataVideoFF::Create(PIX_FMT_YUV420P, Conf::FrameInfo(5, 3));
        filled->Fill(color);
        const SP<IDataVideo> planar = Convert(packed, {PIX_FMT_YUV420P});
        // Converting a packed frame and filling a planar one must agree in all three planes, so
        // Fill and the converter have to use the same colour formula and rounding.
        for (int plane = 0; plane < 3; ++plane)
            EXPECT_EQ(PixelsOf(planar, plane), PixelsOf(filled, plane)) << color;
        const Color back = ColorAt(Convert(planar, {PIX_FMT_RGBA}), 4, 2);
        // Rounding to 8-bit luma and chroma loses a little, so each channel may be off by up to 2
        // after the way back. The pixel read is the last one, in the odd corner.
        EXPECT_LE(std::abs(back.R() - color.R()), 2) << color;
        EXPECT_LE(std::abs(back.G() - color.G()), 2) << color;
        EXPECT_LE(std::abs(back.B() - color.B()), 2) << color;
    }
}

TEST(ColorspaceConverter, RefusesWhatItCannotConvert)
{
    const SP<IDataVideo> frame = PatternFrame(PIX_FMT_RGB24, 2, 2);
    // Three separate refusals: no target to choose from, a target that is only a number cast to
    // the format type, and no frame at all.
    EXPECT_THROW(Convert(frame, {}), EffectException);
    EXPECT_THROW(Convert(frame, {static_cast<PixFmt>(77)}), EffectException);
    EXPECT_THROW(Convert(nullptr, {PIX_FMT_RGB24}), EffectException);
}

TEST(AlphaExtractor, ReturnsTheAlphaBytesOrNullWithoutAlpha)
{
    const struct Case {
        PixFmt format;
        // The position of the alpha byte within a pixel, passed to At to read the expected value
        // straight from the source frame.
        int alphaByte; // -1: no alpha
    } cases[] = {
        {PIX_FMT_ARGB, 0},   {PIX_FMT_RGBA, 3},  {PIX_FMT_ABGR, 0},   {PIX_FMT_BGRA, 3},
        {PIX_FMT_RGB24, -1}, {PIX_FMT_XRGB, -1}, {PIX_FMT_GRAY8, -1}, {PIX_FMT_YUV420P, -1},
    };
    for (const Case& c : cases) {
        const SP<IDataVideo> frame = PatternFrame(c.format, 3, 2);
        const SP<IDataVideo> alpha = RunOne(SettingsEffectAlphaExtractor(), frame);
        if (c.alphaByte < 0) {
            // A missing alpha channel is reported by a null result and not by a plane of 255, so
            // callers have to test the pointer before they use it.
            EXPECT_FALSE(alpha) << c.format;
            continue;
        }
        ASSERT_TRUE(alpha);
        EXPECT_EQ(alpha->GetPixelFormat(), PIX_FMT_GRAY8);
        EXPECT_EQ(alpha->GetFrameInfo(), frame->GetFrameInfo());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(At(alpha, x, y), At(frame, x, y, c.alphaByte)) << c.format;
    }
}

TEST(AlphaExtractor, TakesEveryRowOfATallOrNarrowedFrame)
{
    // Enough rows for several stripes; the narrowed frame keeps the wide one's pitch.
    const SP<IDataVideo> tall = PatternFrame(PIX_FMT_BGRA, 37, 700);
    // The shared copy has its own frame rectangle over the same pixels, so cropping it leaves the
    // tall frame at full size as the reference.
    SP<IDataVideo> narrow = tall->Copy(IDataVideo::COPY_SHARED);
    // Keeps 30 x 690 pixels from column 3 and row 5. A kept row has 30 * 4 = 120 bytes, but the
    // next one starts a full row of the 37-pixel frame further on, at least 148 bytes. Code that
    // took the rows as tightly packed would drift from the second row on.
    narrow->Crop(3, 5, 30, 690);
    const struct Case {
        const char* name;
        SP<IDataVideo> frame;
        int left, top;
    } cases[] = {{"tall", tall, 0, 0}, {"narrowed", narrow, 3, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SP<IDataVideo> alpha = RunOne(SettingsEffectAlphaExtractor(), c.frame);
        ASSERT_TRUE(alpha);
        ASSERT_EQ(alpha->GetFrameInfo(), c.frame->GetFrameInfo());
        for (int y = 0; y < c.frame->GetFrameInfo().height; ++y)
            for (int x = 0; x < c.frame->GetFrameInfo().width; ++x)
                ASSERT_EQ(At(alpha, x, y), At(tall, c.left + x, c.top + y, 3)) << x << ", " << y;
    }
}

TEST(AlphaInserter, InsertedAlphaExtractsAgainAndColoursStay)
{
    const SP<IDataVideo> alpha = Mask(3, 2, {"#0#", "123"});
    // Read in step with the expected formats below. A format that has alpha is kept, while one
    // without it becomes the alpha format with the same channel order: RGB24 gives RGBA, BGR24
    // gives BGRA and XBGR gives ABGR.
    const PixFmt formats[] = {PIX_FMT_BGRA, PIX_FMT_ARGB, PIX_FMT_RGB24, PIX_FMT_BGR24,
                              PIX_FMT_XBGR};
    const PixFmt expected[] = {PIX_FMT_BGRA, PIX_FMT_ARGB, PIX_FMT_RGBA, PIX_FMT_BGRA,
                               PIX_FMT_ABGR};
    for (std::size_t i = 0; i < std::size(formats); ++i) {
        const SP<IDataVideo> frame = PatternFrame(formats[i], 3, 2);
        const SP<IDataVideo> result = RunTwo(SettingsEffectAlphaInserter(), frame, alpha);
        EXPECT_EQ(result->GetPixelFormat(), expected[i]);
        const SP<IDataVideo> back = RunOne(SettingsEffectAlphaExtractor(), result);
        ASSERT_TRUE(back);
        EXPECT_EQ(PixelsOf(back), PixelsOf(alpha));
        const Color before = ColorAt(frame, 2, 1);
        const Color after = ColorAt(result, 2, 1);
        // Alpha is set to 0 on both sides because replacing it is the point of the effect, so only
        // the colour channels have to match.
        EXPECT_EQ(Color(after.R(), after.G(), after.B(), 0),
                  Color(before.R(), before.G(), before.B(), 0));
    }
}

TEST(AlphaInserter, RefusesAnAlphaOfAnotherSizeOrFormat)
{
    const SP<IDataVideo> frame = PatternFrame(PIX_FMT_BGRA, 3, 2);
    EXPECT_THROW(RunTwo(SettingsEffectAlphaInserter(), frame, Mask(2, 2)), EffectException);
    // The size fits here, so the refusal can only come from the format: the second input has to be
    // a single-channel mask, not a colour frame that carries alpha.
    EXPECT_THROW(RunTwo(SettingsEffectAlphaInserter(), frame, PatternFrame(PIX_FMT_BGRA, 3, 2)),
                 EffectException);
    EXPECT_THROW(RunTwo(SettingsEffectAlphaInserter(), frame, nullptr), EffectException);
}

TEST(ExtraAlphaExtractor, GivesAPlaneSizedForItsCompanionFormat)
{
    const SP<IDataVideo> mask = Mask(4, 2, {"####", "...."});
    const SP<IDataVideo> half = RunOne(SettingsEffectExtraAlphaExtractor(PIX_FMT_YUV420P), mask);
    EXPECT_EQ(half->GetFrameInfo(), Conf::FrameInfo(2, 1));
    // The companion format halves its chroma both ways, and the plane is expected at that size.
    // Each byte stands for a 2 x 2 block with two pixels of 255 and two of 0: 510 / 4 = 127.5,
    // rounded up to 128.
    EXPECT_EQ(PixelsOf(half), (Bytes{128, 128}));

    const SP<IDataVideo> same = RunOne(SettingsEffectExtraAlphaExtractor(), mask);
    EXPECT_EQ(PixelsOf(same), PixelsOf(mask)) << "a mask is its own alpha";
    const SP<IDataVideo> opaque =
        RunOne(SettingsEffectExtraAlphaExtractor(PIX_FMT_BGR24), PatternFrame(PIX_FMT_BGR24, 2, 1));
    // A frame without alpha gives a full plane of 255 here, whereas the alpha extractor returns
    // null for it.
    EXPECT_EQ(PixelsOf(opaque), (Bytes{255, 255}));
}

TEST(ImageBlender, LaysTheSecondFrameOverTheFirst)
{
    const struct Case {
        const char* name;
        // The place of the overlay's top left corner on the picture, which may be negative, and a
        // weight from 0 to 255 for the overlay as a whole.
        int x, y, alpha;
        std::uint32_t mode;
        // The alpha given to the overlay's own pixels. Modes 0 and 1 weigh by it, so 0 makes the
        // overlay vanish, while mode 2 copies all bytes alike and the 200 shows in spite of it.
        std::uint8_t overAlpha;
        Bytes expected; // the first frame's red bytes, 3 x 2
    } cases[] = {
        {"opaque over, clipped", 1, 1, 255, 1, 255, {10, 10, 10, 10, 200, 200}},
        {"nothing at weight 0", 0, 0, 0, 1, 255, {10, 10, 10, 10, 10, 10}},
        {"half weight", 0, 0, 128, 0, 255, {105, 105, 10, 105, 105, 10}},
        {"transparent over", 0, 0, 255, 1, 0, {10, 10, 10, 10, 10, 10}},
        {"transparent over in mode 0", 0, 0, 255, 0, 0, {10, 10, 10, 10, 10, 10}},
        {"all bytes alike in mode 2", 0, 0, 255, 2, 0, {200, 200, 10, 200, 200, 10}},
        {"outside", 3, 0, 255, 1, 255, {10, 10, 10, 10, 10, 10}},
        {"above and left", -1, -1, 255, 1, 255, {200, 10, 10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        const SP<IDataVideo> under = DataVideoFF::Create(PIX_FMT_RGBA, Conf::FrameInfo(3, 2));
        under->Fill(Color(10, 10, 10, 255));
        const SP<IDataVideo> over = DataVideoFF::Create(PIX_FMT_RGBA, Conf::FrameInfo(2, 2));
        over->Fill(Color(200, 200, 200, c.overAlpha));
        const SP<IDataVideo> result =
            RunTwo(SettingsEffectImageBlender(c.x, c.y, c.alpha,
                                              SettingsEffectImageBlender::BlendAlphaMode(c.mode)),
                   under, over);
        Bytes reds;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                reds.push_back(ColorAt(result, x, y).R());
        EXPECT_EQ(reds, c.expected) << c.name;
        // Pixel (2, 1) is covered in the first case, so a blend straight into the first frame
        // would be noticed there.
        EXPECT_EQ(ColorAt(under, 2, 1), Color(10, 10, 10, 255)) << c.name << ": input kept";
    }
}

TEST(ImageBlender, ModeZeroWeightsByTheOverlaysAlphaAndKeepsThePicturesAlpha)
{
    const struct Case {
        std::uint32_t mode;
        Color expected;
    } cases[] = {
        // Colour (10 * 153 + 200 * 102 + 127) / 255 = 86 either way; mode 1 composes the alpha:
        // 102 + (60 * 153 + 127) / 255 = 138.
        {0, Color(86, 86, 86, 60)},
        {1, Color(86, 86, 86, 138)},
    };
    for (const Case& c : cases) {
        const SP<IDataVideo> under = DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(2, 1));
        under->Fill(Color(10, 10, 10, 60));
        const SP<IDataVideo> over = DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(1, 1));
        over->Fill(Color(200, 200, 200, 102));
        // The overlay is one pixel wide and placed at column 1, which leaves column 0 as a
        // control: it has to keep its colour and its translucent alpha of 60 in both modes.
        const SP<IDataVideo> result =
            RunTwo(SettingsEffectImageBlender(1, 0, 255,
                                              SettingsEffectImageBlender::BlendAlphaMode(c.mode)),
                   under, over);
        EXPECT_EQ(ColorAt(result, 1, 0), c.expected) << c.mode;
        EXPECT_EQ(ColorAt(result, 0, 0), Color(10, 10, 10, 60)) << c.mode;
    }
}

TEST(ImageBlender, WeightsAnOverlayWithAlphaOverAPictureWithout)
{
    // Alpha 51 of the overlay, a fifth, in mode 0 as in mode 1; the picture keeps its format.
    for (std::uint32_t mode : {0u, 1u}) {
        const SP<IDataVideo> under = DataVideoFF::Create(PIX_FMT_BGR24, Conf::FrameInfo(2, 1));
        under->Fill(Color(100, 50, 200, 255));
        const SP<IDataVideo> over = DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(1, 1));
        over->Fill(Color(200, 250, 0, 51));
        const SP<IDataVideo> result = RunTwo(
            SettingsEffectImageBlender(1, 0, 255, SettingsEffectImageBlender::BlendAlphaMode(mode)),
            under, over);
        EXPECT_EQ(result->GetPixelFormat(), PIX_FMT_BGR24);
        // With alpha 51 red is (200 * 51 + 100 * 204 + 127) / 255 = 120, green (250 * 51 + 50 *
        // 204 + 127) / 255 = 90 and blue (0 * 51 + 200 * 204 + 127) / 255 = 160.
        EXPECT_EQ(ColorAt(result, 1, 0), Color(120, 90, 160, 255)) << mode;
        EXPECT_EQ(ColorAt(result, 0, 0), Color(100, 50, 200, 255)) << mode;
    }
}

TEST(ImageBlender, BlendsEveryRowOfATallOverlay)
{
    // Tall enough for the rows to be blended in several stripes; the overlay starts at row 3,
    // so its last rows fall off the picture. Each overlay row has an alpha of its own.
    constexpr int WIDTH = 3;
    constexpr int HEIGHT = 1300;
    const struct Case {
        PixFmt under;
        std::uint32_t mode;
    } cases[] = {{PIX_FMT_BGRA, 1}, {PIX_FMT_BGR24, 1}};
    for (const Case& c : cases) {
        const SP<IDataVideo> under = DataVideoFF::Create(c.under, Conf::FrameInfo(WIDTH, HEIGHT));
        under->Fill(Color(10, 20, 30, 255));
        const SP<IDataVideo> over =
            DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(WIDTH, HEIGHT));
        over->Fill(Color(250, 240, 230, 0));
        // The alpha runs from 0 to 255 and starts over every 256 rows, so a row blended with a
        // neighbour's data gives a visibly different mix.
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                over->GetPlane(0).GetOffsetPtr(x, y)[3] = static_cast<std::uint8_t>(y % 256);
        const SP<IDataVideo> result =
            RunTwo(SettingsEffectImageBlender(0, 3, 255,
                                              SettingsEffectImageBlender::BlendAlphaMode(c.mode)),
                   under, over);
        // Wrong pixels are counted and reported once per case, since a broken stripe among 3,900
        // pixels would otherwise flood the log.
        int wrong = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            // Picture row y shows overlay row y - 3, and the first three rows are not covered. For
            // those an alpha of 0 makes mix return the picture's own value: (10 * 255 + 127) / 255
            // = 10.
            const int alpha = y < 3 ? 0 : (y - 3) % 256;
            // Integer mix with 127 added for rounding, the same formula as in the mode test above.
            // The blender has to match it exactly, because no tolerance is allowed.
            const auto mix = [alpha](int top, int bottom) {
                return static_cast<std::uint8_t>((top * alpha + bottom * (255 - alpha) + 127) /
                                                 255);
            };
            const Color expected(mix(250, 10), mix(240, 20), mix(230, 30), 255);
            for (int x = 0; x < WIDTH; ++x)
                wrong += ColorAt(result, x, y) == expected ? 0 : 1;
        }
        EXPECT_EQ(wrong, 0) << c.under;
    }
}

TEST(ImageBlender, RefusesFramesOfDifferentFormats)
{
    // The first pair lays an overlay without alpha on a picture with it, the reverse of the mix
    // accepted above. The second pair has alpha on both sides but in different channel orders,
    // which is refused and not converted.
    EXPECT_THROW(RunTwo(SettingsEffectImageBlender(0, 0, 255), PatternFrame(PIX_FMT_BGRA, 2, 2),
                        PatternFrame(PIX_FMT_BGR24, 2, 2)),
                 EffectException);
    EXPECT_THROW(RunTwo(SettingsEffectImageBlender(0, 0, 255), PatternFrame(PIX_FMT_RGBA, 2, 2),
                        PatternFrame(PIX_FMT_BGRA, 2, 2)),
                 EffectException);
}

TEST(Grayscale, EqualisesTheChannelsAndKeepsFormatAndAlpha)
{
    const SP<IDataVideo> frame = PatternFrame(PIX_FMT_ARGB, 3, 2);
    SettingsEffectGrayscale settings;
    settings.SetMethod(SettingsEffectGrayscale::Method(1));
    const SP<IDataVideo> gray = RunOne(settings, frame);
    EXPECT_EQ(gray->GetPixelFormat(), PIX_FMT_ARGB);
    // Only equality between the channels is required, not a particular gray value, so the test
    // does not fix the weights that method 1 uses. Alpha is compared with the source pixel.
    for (int x = 0; x < 3; ++x) {
        const Color c = ColorAt(gray, x, 1);
        EXPECT_EQ(c.R(), c.G());
        EXPECT_EQ(c.G(), c.B());
        EXPECT_EQ(c.A(), ColorAt(frame, x, 1).A());
    }
    // Compares pointers: method 0 has to hand back the same frame object, not an equal copy.
    EXPECT_EQ(RunOne(SettingsEffectGrayscale(), frame), frame) << "method 0 changes nothing";
}

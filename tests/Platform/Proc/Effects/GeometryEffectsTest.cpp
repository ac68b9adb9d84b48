// Crop, quarter turns, mirroring, rotation and padding: sizes and where each pixel lands.
#include "EffectTestSupport.h"

#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/Effects/SettingsAccess.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <functional>

using namespace EffectTest;
using namespace Kelvor::Proc;

namespace {

SettingsEffectTranspose Turns(int quarterTurns)
{
    SettingsEffectTranspose settings;
    settings.SetQuarterTurns(quarterTurns);
    return settings;
}

// The mode goes in as a raw number and is cast, so the case tables can list plain integers. Fill
// colour, width and height keep their defaults here; a test that needs them sets them on the
// returned object.
SettingsEffectRotate Rotation(double angle, std::uint32_t mode, bool bilinear = false)
{
    SettingsEffectRotate settings;
    settings.SetAngle(angle);
    settings.SetOutputSizeMode(SettingsEffectRotate::OutputSizeMode(mode));
    settings.SetBilinear(bilinear);
    return settings;
}

// Expects out(x', y') = in(x, y) for every source pixel, with (x', y') = where(x, y).
void ExpectMoved(const SP<IDataVideo>& in, const SP<IDataVideo>& out,
                 const std::function<cv::Point(int, int)>& where, const char* name)
{
    // Just plane 0 is compared, byte by byte, so planar frames need their own checks. The loops
    // run over the size of in: output pixels that no source pixel maps to are not looked at, which
    // is why callers check the size apart.
    const int bytes = AsConst(in).GetPlane(0).GetBytesPerPixel();
    for (int y = 0; y < in->GetFrameInfo().height; ++y)
        for (int x = 0; x < in->GetFrameInfo().width; ++x) {
            const cv::Point to = where(x, y);
            // A failed ASSERT leaves this helper at the first wrong byte, but the calling test
            // goes on, so a table of cases still runs to its end.
            for (int b = 0; b < bytes; ++b)
                ASSERT_EQ(At(out, to.x, to.y, b), At(in, x, y, b))
                    << name << " pixel (" << x << ", " << y << ")";
        }
}

} // namespace

TEST(Crop, KeepsTheRectangleAsAnIndependentFrame)
{
    const SP<IDataVideo> frame = PatternFrame(PIX_FMT_RGB24, 6, 5);
    // The arguments are left, top, width and height: columns 1 to 3 and rows 2 to 3 of the 6 x 5
    // frame.
    const SP<IDataVideo> crop = RunOne(SettingsEffectCrop(1, 2, 3, 2), frame);
    EXPECT_EQ(crop->GetFrameInfo(), Conf::FrameInfo(3, 2));
    // The crop is passed as the source here, so the mapping runs backwards, from the crop to the
    // frame: crop pixel (2, 1) must equal frame pixel (3, 3).
    ExpectMoved(
        crop, frame, [](int x, int y) { return cv::Point(x + 1, y + 2); }, "crop");
    // Painting the crop black would show in the frame if the two shared memory. The frame is
    // compared with a newly made pattern, which relies on PatternFrame giving the same pixels for
    // the same arguments.
    crop->Fill(Color(0, 0, 0, 255));
    EXPECT_EQ(PixelsOf(frame), PixelsOf(PatternFrame(PIX_FMT_RGB24, 6, 5)));

    const SP<IDataVideo> planar =
        RunOne(SettingsEffectCrop(2, 2, 3, 3), PatternFrame(PIX_FMT_YUV420P, 5, 5));
    // The 3 x 3 result has an odd width, so its chroma planes round up: (3 + 1) / 2 = 2 samples.
    EXPECT_EQ(planar->GetFrameInfo(), Conf::FrameInfo(3, 3));
    EXPECT_EQ(AsConst(planar).GetPlane(1).GetWidth(), 2);
}

TEST(Crop, RefusesRectanglesOutsideOrEmpty)
{
    const SP<IDataVideo> frame = PatternFrame(PIX_FMT_GRAY8, 6, 5);
    // In order: no width, no height, a left edge just past the last column 5, a right edge at 4 +
    // 3 = 7 in a frame 6 wide, and a top offset that does not fit a signed 32-bit int.
    const SettingsEffectCrop bad[] = {
        SettingsEffectCrop(0, 0, 0, 5),           SettingsEffectCrop(0, 0, 6, 0),
        SettingsEffectCrop(6, 0, 1, 1),           SettingsEffectCrop(4, 0, 3, 1),
        SettingsEffectCrop(0, 0x80000000u, 1, 1),
    };
    for (const auto& settings : bad)
        EXPECT_THROW(RunOne(settings, frame), EffectException);
    EXPECT_THROW(RunOne(SettingsEffectCrop(1, 0, 2, 2), PatternFrame(PIX_FMT_YUV420P, 6, 4)),
                 EffectException)
        << "an odd offset splits the chroma samples";
}

TEST(Transpose, TurnsClockwiseByQuarterTurns)
{
    // Constants with constant initialisers, so the lambdas below can use them without a capture.
    const int w = 4, h = 3;
    // Odd turns swap width with height and the aspect 2:3 with 3:2; a half turn keeps both.
    // Clockwise means that one turn takes (0, 0) to (2, 0), the top right corner. Counts outside 0
    // to 3 wrap around by four: -1 expects the same as 3, and 5 the same as 1.
    const struct Case {
        int turns;
        Conf::FrameInfo size;
        std::function<cv::Point(int, int)> where;
    } cases[] = {
        {1, Conf::FrameInfo(3, 4, 3, 2), [](int x, int y) { return cv::Point(h - 1 - y, x); }},
        {2, Conf::FrameInfo(4, 3, 2, 3),
         [](int x, int y) { return cv::Point(w - 1 - x, h - 1 - y); }},
        {3, Conf::FrameInfo(3, 4, 3, 2), [](int x, int y) { return cv::Point(y, w - 1 - x); }},
        {-1, Conf::FrameInfo(3, 4, 3, 2), [](int x, int y) { return cv::Point(y, w - 1 - x); }},
        {5, Conf::FrameInfo(3, 4, 3, 2), [](int x, int y) { return cv::Point(h - 1 - y, x); }},
    };
    for (const Case& c : cases) {
        // The frame is made by hand because the aspect 2:3 has to be on it; the pattern is then
        // copied in at (0, 0).
        const SP<IDataVideo> frame = DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(w, h, 2, 3));
        CopyDataVideo(*PatternFrame(PIX_FMT_BGRA, w, h), *frame, 0, 0);
        const SP<IDataVideo> turned = RunOne(Turns(c.turns), frame);
        EXPECT_EQ(turned->GetFrameInfo(), c.size) << c.turns;
        ExpectMoved(frame, turned, c.where, "transpose");
    }
    const SP<IDataVideo> frame = PatternFrame(PIX_FMT_GRAY8, 2, 2);
    // The result is compared with frame itself, not through PixelsOf, so an equal copy would not
    // do.
    EXPECT_EQ(RunOne(Turns(4), frame), frame) << "a full turn changes nothing";
    // 5 x 3 turns into 3 x 5, and the chroma planes round up on both sides: 2 x 3.
    const SP<IDataVideo> planar = RunOne(Turns(1), PatternFrame(PIX_FMT_YUV420P, 5, 3));
    EXPECT_EQ(AsConst(planar).GetPlane(2).GetWidth(), 2);
    EXPECT_EQ(AsConst(planar).GetPlane(2).GetHeight(), 3);
}

TEST(Flip, MirrorsAlongTheChosenAxes)
{
    const int w = 4, h = 3;
    // Horizontal mirrors x and vertical mirrors y; with a width of 4, column 0 lands in column 3.
    // With both set the result is a half turn, with neither the picture stays as it is.
    const struct Case {
        bool horizontal, vertical;
        std::function<cv::Point(int, int)> where;
    } cases[] = {
        {true, false, [](int x, int y) { return cv::Point(w - 1 - x, y); }},
        {false, true, [](int x, int y) { return cv::Point(x, h - 1 - y); }},
        {true, true, [](int x, int y) { return cv::Point(w - 1 - x, h - 1 - y); }},
        {false, false, [](int x, int y) { return cv::Point(x, y); }},
    };
    for (const Case& c : cases) {
        const SP<IDataVideo> frame = PatternFrame(PIX_FMT_RGB24, w, h);
        ExpectMoved(frame, RunOne(Effects::MakeFlip(c.horizontal, c.vertical), frame), c.where,
                    "flip");
    }
}

TEST(Rotate, QuarterAnglesMatchTheQuarterTurns)
{
    const SP<IDataVideo> frame = PatternFrame(PIX_FMT_BGRA, 5, 3);
    // At right angles each output pixel falls exactly on one source pixel, so bilinear sampling
    // must not blend neighbours and has to match the plain turn byte for byte.
    for (bool bilinear : {false, true}) {
        EXPECT_EQ(PixelsOf(RunOne(Rotation(90, 3, bilinear), frame)),
                  PixelsOf(RunOne(Turns(1), frame)));
        // A negative angle turns the other way: -90 degrees equals three clockwise quarter turns.
        EXPECT_EQ(PixelsOf(RunOne(Rotation(-90, 3, bilinear), frame)),
                  PixelsOf(RunOne(Turns(3), frame)));
        // Mode 0 keeps the source size, which is enough for a half turn; the quarter angles need
        // mode 3, where 5 x 3 grows into 3 x 5.
        EXPECT_EQ(PixelsOf(RunOne(Rotation(180, 0, bilinear), frame)),
                  PixelsOf(RunOne(Turns(2), frame)));
    }
}

TEST(Rotate, OutputSizeFollowsTheMode)
{
    // Mode 3 holds the whole turned picture, rounded up. Mode 0 keeps the source size. Mode 1
    // takes the given sides, and a side of 0 falls back to the source: 7 x 20. The mode 2 sizes
    // fit the largest upright rectangle of the source's proportions inside the turned picture,
    // rounded down: at 45 degrees, w x 2w needs 3w * 0.7071 = 10, so 4.71 x 9.43 becomes 4 x 9.
    const struct Case {
        double angle;
        std::uint32_t mode;
        int width, height; // mode 1 only
        Conf::FrameInfo expected;
    } cases[] = {
        {45, 3, 0, 0, Conf::FrameInfo(15, 15)}, // 10 x 10 turned needs 14.14 on each side
        {90, 3, 0, 0, Conf::FrameInfo(20, 10)}, {30, 0, 0, 0, Conf::FrameInfo(10, 20)},
        {30, 1, 7, 0, Conf::FrameInfo(7, 20)},  {90, 2, 0, 0, Conf::FrameInfo(5, 10)},
        {45, 2, 0, 0, Conf::FrameInfo(4, 9)},
    };
    for (const Case& c : cases) {
        // The 45 degree case in mode 3 uses a 10 x 10 square, the others a 10 x 20 frame.
        const int side = c.angle == 45 && c.mode == 3 ? 10 : 0;
        const SP<IDataVideo> frame =
            PatternFrame(PIX_FMT_GRAY8, side ? side : 10, side ? side : 20);
        SettingsEffectRotate settings = Rotation(c.angle, c.mode);
        settings.SetWidth(c.width);
        settings.SetHeight(c.height);
        EXPECT_EQ(RunOne(settings, frame)->GetFrameInfo(), c.expected)
            << c.angle << " degrees, mode " << c.mode;
    }
}

TEST(Rotate, UncoveredPixelsTakeTheColour)
{
    const SP<IDataVideo> frame = DataVideoFF::Create(PIX_FMT_RGBA, Conf::FrameInfo(8, 8));
    frame->Fill(Color(0, 0, 255, 255));
    SettingsEffectRotate settings = Rotation(45, 3, true);
    settings.SetColor(Color(255, 255, 255, 0));
    const SP<IDataVideo> turned = RunOne(settings, frame);
    // The 8 x 8 square needs 11.3 pixels a side, so the output is 12 x 12 and its corner lies well
    // outside the turned square. The fill must arrive there unblended, with its alpha of 0.
    EXPECT_EQ(ColorAt(turned, 0, 0), Color(255, 255, 255, 0));
    // The middle pixel has blue on all sides, so bilinear sampling gives the exact source colour.
    const int middle = turned->GetFrameInfo().width / 2;
    EXPECT_EQ(ColorAt(turned, middle, middle), Color(0, 0, 255, 255));
}

TEST(Pad, AddsMarginsFilledByTheMode)
{
    const SP<IDataVideo> frame = Mask(2, 2, {"12", "34"});
    // Modes 1 and 3 repeat the nearest edge pixel in a margin one pixel wide, so their expected
    // bytes agree; modes 0 and 2 put 0 there.
    const struct Case {
        int mode;
        Bytes expected; // 4 x 3 after pads left 1, right 1, top 1
    } cases[] = {
        {1, {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4}},
        {2, {0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0}},
        {3, {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4}},
        {0, {0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0}},
    };
    for (const Case& c : cases) {
        SettingsEffectPad settings;
        settings.SetPads(CropInfo(1, 1, 1, 0));
        settings.SetMode(c.mode);
        const SP<IDataVideo> padded = RunOne(settings, frame);
        EXPECT_EQ(padded->GetFrameInfo(), Conf::FrameInfo(4, 3));
        EXPECT_EQ(PixelsOf(padded), c.expected) << "mode " << c.mode;
    }
    SettingsEffectPad opaque;
    opaque.SetPads(CropInfo(0, 1, 0, 0));
    const SP<IDataVideo> color = RunOne(opaque, PatternFrame(PIX_FMT_BGRA, 2, 2));
    // Column 2 is the added right margin. With the mode left at its default the margin is opaque
    // black, while mode 2 below gives zero in all four channels, a difference that a gray mask
    // cannot show.
    EXPECT_EQ(ColorAt(color, 2, 1), Color(0, 0, 0, 255));
    opaque.SetMode(2);
    EXPECT_EQ(ColorAt(RunOne(opaque, PatternFrame(PIX_FMT_BGRA, 2, 2)), 2, 1), Color(0, 0, 0, 0));
}

// The matting effect: the unknown band follows the picture's edge, known pixels are kept.
#include "EffectTestSupport.h"

#include "Platform/Proc/EffectSettings/TableSettings.h"

#include "tests/Support/ProgressRecorder.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using namespace Kelvor::Proc;

namespace {

constexpr int W = 24;
constexpr int H = 8;
// The picture's edge, and the unknown band around it.
constexpr int EDGE = 12;
constexpr int BAND_LEFT = 6;
constexpr int BAND_RIGHT = 18;

SP<IDataVideo> EdgePicture(PixFmt format)
{
    const SP<IDataVideo> picture = DataVideoFF::Create(format, Conf::FrameInfo(W, H));
    picture->FillPlane(0, 30);
    const std::int32_t bytes = PixFmtDescription::Find(format)->bytesPerPixel[0];
    for (int y = 0; y < H; ++y)
        for (int x = EDGE; x < W; ++x)
            for (int b = 0; b < bytes; ++b)
                picture->GetPlane(0).GetOffsetPtr(x, y)[b] = 220;
    return picture;
}

// Background left of the band, object right of it, 128 inside.
SP<IDataVideo> Trimap()
{
    const SP<IDataVideo> trimap = Mask(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            *trimap->GetPlane(0).GetOffsetPtr(x, y) = x < BAND_LEFT    ? 0
                                                      : x < BAND_RIGHT ? 128
                                                                       : 255;
    return trimap;
}

SP<IVarInputEffectVideo> Matting()
{
    return Factory()->CreateVarInputEffect(SettingsEffectMatting::CLASS_ID, ImplNames::DEFAULT);
}

} // namespace

TEST(Matting, TheUnknownBandFollowsThePicturesEdgeAndKnownPixelsStay)
{
    for (const PixFmt format : {PIX_FMT_BGR24, PIX_FMT_BGRA, PIX_FMT_GRAY8}) {
        // The previous mask puts the whole band outside: the picture must win over it.
        const SP<IDataVideo> previous = Mask(W, H);
        const SP<IDataVideo> trimap = Trimap();
        const Bytes trimapBytes = PixelsOf(trimap);
        const SP<IDataVideo> alpha = Matting()->Process({previous, trimap, EdgePicture(format)});
        ASSERT_TRUE(alpha) << format;
        EXPECT_EQ(alpha->GetPixelFormat(), PIX_FMT_GRAY8);
        EXPECT_EQ(PixelsOf(trimap), trimapBytes) << "the inputs are not written";
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int a = At(alpha, x, y);
                if (x < BAND_LEFT)
                    EXPECT_EQ(a, 0) << format << " at " << x << "," << y;
                else if (x >= BAND_RIGHT)
                    EXPECT_EQ(a, 255) << format << " at " << x << "," << y;
                else if (x < EDGE)
                    EXPECT_LT(a, 64) << format << " at " << x << "," << y;
                else
                    EXPECT_GT(a, 192) << format << " at " << x << "," << y;
            }
    }
}

TEST(Matting, RefusesInputsItCannotPair)
{
    const SP<IDataVideo> picture = EdgePicture(PIX_FMT_BGR24);
    const struct Case {
        const char* name;
        DataVideoList inputs;
    } cases[] = {
        {"two inputs", {Mask(W, H), Trimap()}},
        {"sizes differ", {Mask(W / 2, H), Trimap(), picture}},
        {"a colour mask", {EdgePicture(PIX_FMT_BGR24), Trimap(), picture}},
        {"a null input", {Mask(W, H), nullptr, picture}},
    };
    for (const Case& c : cases)
        EXPECT_THROW(Matting()->Process(c.inputs), EffectException) << c.name;
}

TEST(Matting, AStopGivesNoResult)
{
    const auto progress = MakeSP<Kelvor::Testing::ProgressRecorder>();
    progress->RequestStop();
    const SP<IVarInputEffectVideo> matting = Matting();
    matting->SetProgressController(progress);
    EXPECT_FALSE(matting->Process({Mask(W, H), Trimap(), EdgePicture(PIX_FMT_BGR24)}));
}

namespace {

// The inputs of a picture width x height with its edge at edge and the unknown band [left,
// right): the previous mask all background, the trimap, and the picture.
DataVideoList LargeInputs(int width, int height, int edge, int left, int right, bool bothSides)
{
    const SP<IDataVideo> picture =
        DataVideoFF::Create(PIX_FMT_BGR24, Conf::FrameInfo(width, height));
    const SP<IDataVideo> trimap = Mask(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture->GetPlane(0).GetOffsetPtr(x, y);
            p[0] = p[1] = p[2] = std::uint8_t((x < edge ? 30 : 220) + (x * 7 + y * 13) % 5);
            *trimap->GetPlane(0).GetOffsetPtr(x, y) = x < left    ? (bothSides ? 0 : 128)
                                                      : x < right ? 128
                                                                  : 255;
        }
    return {Mask(width, height), trimap, picture};
}

} // namespace

TEST(Matting, APictureLargerThanOneSolveIsSolvedInSquaresThatFollowItsEdge)
{
    const DataVideoList inputs = LargeInputs(160, 200, 80, 70, 90, true);
    const SP<IDataVideo> alpha = Matting()->Process(inputs);
    ASSERT_TRUE(alpha);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 160; ++x) {
            const int a = At(alpha, x, y);
            if (x < 70 || x >= 90) {
                ASSERT_EQ(a, At(inputs[1], x, y)) << "at " << x << "," << y;
            } else if (x < 80) {
                ASSERT_LT(a, 64) << "at " << x << "," << y;
            } else {
                ASSERT_GT(a, 192) << "at " << x << "," << y;
            }
        }
}

// Each long stage of a large picture polls between its squares or stripes: the stop at a poll
// ends the run there, with no result.
TEST(Matting, AStopBetweenTheSquaresOrStripesOfALargePictureEndsTheRun)
{
    const struct Case {
        const char* name;
        DataVideoList inputs;
        int stopAt;
    } cases[] = {
        // Two polls before the work, then one before each square of the band.
        {"information flow", LargeInputs(160, 200, 80, 70, 90, true), 4},
        // Without background the previous mask is filtered by the picture, four passes of three
        // stripes of rows each on 2.4 megapixels: the stop comes inside the second pass.
        {"guided filter", LargeInputs(4000, 600, 2000, 1990, 2010, false), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SP<IVarInputEffectVideo> matting = Matting();
        const auto progress = MakeSP<StopAtPoll>(c.stopAt);
        matting->SetProgressController(progress);
        EXPECT_FALSE(matting->Process(c.inputs));
        EXPECT_EQ(progress->Polls(), c.stopAt) << "the run went on past the stop";
    }
}

// The resizer's size rules and what it does to pixels.
#include "EffectTestSupport.h"

#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/Effects/Resizer.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using namespace Kelvor::Proc;

namespace {

constexpr unsigned int DERIVED = 0xFFFFFFFFu; // -1: the side follows from the other

// The defaults ask for an exact size: frameSizeMode 4 uses width and height, 3 uses scale, and 0
// keeps the source size. In mode 1 the given sides are taken as they are, mode 2 fits the picture
// inside them, and mode 3 also pads to fill them.
struct Request {
    unsigned int frameSizeMode = 4;
    std::uint32_t mode = 1;
    unsigned int width = 0, height = 0;
    bool oddAllowed = true;
    unsigned int aspectX = 0, aspectY = 0;
    double scale = 1.0;
    unsigned int maxWidth = 0, cropLeft = 0;
};

// One oddAllowed flag drives both sides. The method is fixed at 2; a test that needs another sets
// it on the result.
SettingsResizer Make(const Request& r)
{
    SettingsResizer settings;
    settings.SetFrameSizeMode(r.frameSizeMode);
    settings.SetMode(SettingsResizer::ResizeMode(r.mode));
    settings.SetWidth(r.width);
    settings.SetHeight(r.height);
    settings.SetAspectX(r.aspectX);
    settings.SetAspectY(r.aspectY);
    settings.SetOddWidthAllowed(r.oddAllowed);
    settings.SetOddHeightAllowed(r.oddAllowed);
    settings.SetScaleFactor(r.scale);
    settings.SetFrameSizeMaxWidth(r.maxWidth);
    settings.SetCropLeft(r.cropLeft);
    settings.SetMethod(SettingsResizer::ResizeMethods(2));
    return settings;
}

Request Exact(unsigned int width, unsigned int height, std::uint32_t mode = 1)
{
    Request r;
    r.width = width;
    r.height = height;
    r.mode = mode;
    return r;
}

} // namespace

TEST(ResizerPlan, SizesFollowTheRules)
{
    // Both helpers take the request by value and return the changed copy, so they can be nested
    // inside the table.
    const auto odd = [](Request r) {
        r.oddAllowed = false;
        return r;
    };
    const auto with = [](Request r, auto change) {
        change(r);
        return r;
    };
    // A derived side keeps the proportions: a width of 20 from 40 x 30 gives a height of 15. Odd
    // sides go down to even, 15 to 14, but 1 goes up to 2 because 0 would leave no picture.
    // Fitting into 20 x 20 gives 20 x 15, and padding puts 2 of the 5 spare rows above it. The
    // crop comes before the derivation: 10 columns off leaves 30 x 30, so a height of 15 gives a
    // width of 15.
    const struct Case {
        const char* name;
        Conf::FrameInfo source;
        Request request;
        Conf::FrameInfo output;
        cv::Rect content; // empty: the whole output
    } cases[] = {
        {"exact", {40, 30}, Exact(21, 9), {21, 9}, {}},
        {"exact in mode 5", {40, 30}, Exact(7, 30, 5), {7, 30}, {}},
        {"height derived", {40, 30}, Exact(20, DERIVED, 2), {20, 15}, {}},
        {"width derived", {40, 30}, Exact(DERIVED, 12, 2), {16, 12}, {}},
        {"wide preview", {4000, 1000}, Exact(DERIVED, 200, 2), {800, 200}, {}},
        {"small preview", {10, 10}, Exact(16, DERIVED, 2), {16, 16}, {}},
        {"both derived", {40, 30}, Exact(DERIVED, DERIVED), {40, 30}, {}},
        {"odd made even", {40, 30}, odd(Exact(15, 9)), {14, 8}, {}},
        {"one made two", {40, 30}, odd(Exact(1, 2)), {2, 2}, {}},
        {"fit inside", {40, 30}, Exact(20, 20, 2), {20, 15}, {}},
        {"fit and pad", {40, 30}, Exact(20, 20, 3), {20, 20}, {0, 2, 20, 15}},
        {"scaled",
         {40, 30},
         with(Request{},
              [](Request& r) {
                  r.frameSizeMode = 3;
                  r.scale = 0.5;
              }),
         {20, 15},
         {}},
        {"scaled made even",
         {40, 30},
         with(odd(Request{}),
              [](Request& r) {
                  // Half of 40 x 30 is 20 x 15, and the evening happens after the scaling, so 15
                  // becomes 14.
                  r.frameSizeMode = 3;
                  r.scale = 0.5;
              }),
         {20, 14},
         {}},
        {"size kept",
         {40, 30},
         with(Request{}, [](Request& r) { r.frameSizeMode = 0; }),
         {40, 30},
         {}},
        {"limited",
         {40, 30},
         with(Exact(20, 10), [](Request& r) { r.maxWidth = 10; }),
         {10, 5},
         {}},
        {"cropped first",
         {40, 30},
         with(Exact(DERIVED, 15), [](Request& r) { r.cropLeft = 10; }),
         {15, 15},
         {}},
        {"aspect of the result",
         {40, 30},
         with(Exact(20, DERIVED),
              [](Request& r) {
                  // With pixels twice as wide as high, 20 columns look like 40, so 30 rows are
                  // needed to keep the 4:3 shape.
                  r.aspectX = 2;
                  r.aspectY = 1;
              }),
         {20, 30, 2, 1},
         {}},
        {"aspect of the source", {40, 30, 2, 1}, Exact(20, DERIVED), {20, 15, 2, 1}, {}},
    };
    for (const Case& c : cases) {
        const Effects::ResizePlan plan = Effects::PlanResize(Make(c.request), c.source);
        Conf::FrameInfo expected = c.output;
        // An aspect of 0 means that the case does not state one; the plan is then expected to say
        // 1:1.
        if (c.output.aspectX == 0) {
            expected.aspectX = 1;
            expected.aspectY = 1;
        }
        EXPECT_EQ(plan.output, expected)
            << c.name << ": " << plan.output.width << "x" << plan.output.height;
        const cv::Rect whole(0, 0, expected.width, expected.height);
        EXPECT_EQ(plan.content, c.content.empty() ? whole : c.content) << c.name;
    }
}

TEST(ResizerPlan, RefusesSettingsThatLeaveNoPicture)
{
    const Conf::FrameInfo source(40, 30);
    // A side of 0 is refused and not derived; DERIVED is the value that asks for that.
    EXPECT_THROW(Effects::PlanResize(Make(Exact(0, 10)), source), EffectException);
    EXPECT_THROW(Effects::PlanResize(Make(Exact(10, 0)), source), EffectException);
    Request cropped = Exact(10, 10);
    // Cropping 40 columns from a picture 40 wide leaves nothing to resize.
    cropped.cropLeft = 40;
    EXPECT_THROW(Effects::PlanResize(Make(cropped), source), EffectException);
    Request scaled;
    scaled.frameSizeMode = 3;
    scaled.scale = 0.0;
    EXPECT_THROW(Effects::PlanResize(Make(scaled), source), EffectException);
}

TEST(Resizer, NearestEnlargementRepeatsEachPixel)
{
    const SP<IDataVideo> frame = Mask(2, 2, {"12", "34"});
    SettingsResizer settings = Make(Exact(4, 4));
    settings.SetMethod(SettingsResizer::ResizeMethods(1));
    const SP<IDataVideo> big = RunOne(settings, frame);
    // Method 1 copies without blending, so each value fills a 2 x 2 block.
    EXPECT_EQ(PixelsOf(big), (Bytes{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
}

TEST(Resizer, KeepsUniformColoursAndPlaneLayout)
{
    const SP<IDataVideo> planar = DataVideoFF::Create(PIX_FMT_YUV420P, Conf::FrameInfo(5, 3));
    planar->Fill(Color(200, 60, 30, 255));
    const SP<IDataVideo> resized = RunOne(Make(Exact(9, 7)), planar);
    EXPECT_EQ(resized->GetFrameInfo(), Conf::FrameInfo(9, 7));
    // The chroma planes of a 9 x 7 frame round up to 5 x 4.
    EXPECT_EQ(AsConst(resized).GetPlane(1).GetWidth(), 5);
    EXPECT_EQ(AsConst(resized).GetPlane(1).GetHeight(), 4);
    for (int plane = 0; plane < 3; ++plane) {
        const Bytes pixels = PixelsOf(resized, plane);
        // A uniform picture must stay uniform in each plane: all bytes are compared with the
        // source plane's first sample, so rounding or a bad edge would show.
        EXPECT_EQ(pixels, Bytes(pixels.size(), At(planar, 0, 0, 0, plane))) << plane;
    }

    const SP<IDataVideo> padded = RunOne(Make(Exact(8, 8, 3)), PatternFrame(PIX_FMT_BGRA, 8, 4));
    EXPECT_EQ(padded->GetFrameInfo(), Conf::FrameInfo(8, 8));
    // Mode 3 keeps the 8 x 4 picture at its size and centres it, which leaves two rows above and
    // two below; row 0 is in the upper band.
    EXPECT_EQ(ColorAt(padded, 3, 0), Color(0, 0, 0, 255)) << "letterbox in the pad colour";

    const SP<IDataVideo> same = PatternFrame(PIX_FMT_RGB24, 6, 4);
    // The very frame passed in must come back, not a copy with equal pixels.
    EXPECT_EQ(RunOne(Make(Exact(6, 4)), same), same) << "the same size changes nothing";
}

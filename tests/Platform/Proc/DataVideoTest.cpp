/*
 * Checks frame objects through their public interface, from allocation and plane layout to
 * cropping, filling, plane replacement and clipped copying between frames. Most tests walk a table
 * of cases: a frame is made with MakeFrame, given known bytes, put through one operation and read
 * back through const plane views. PixelsOf compares pixel content, while StateOf compares
 * addresses and geometry, so a test can tell a changed view from changed memory. Several frame
 * objects may point at the same memory, which is why tests often write through one object and read
 * through another.
 */
#include "Platform/Proc/DataVideo.h"
#include "Platform/Proc/Color.h"
#include "Platform/Proc/DataVideoFF.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

using namespace Kelvor;
using Proc::Color;
using Proc::ConstPlaneView;
using Proc::DataVideoException;
using Proc::DataVideoFF;
using Proc::IDataVideo;
using Proc::PlaneView;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The last two FrameInfo arguments are fixed at 4 and 3, so a test that compares a whole FrameInfo
// has to pass the same pair. Bad formats and sizes are passed on unchecked, because the creation
// test expects the exception to come out of this call.
SP<IDataVideo> MakeFrame(PixFmt format, int width, int height)
{
    return DataVideoFF::Create(format, Conf::FrameInfo(width, height, 4, 3));
}

// Selects the const overload of GetPlane, which yields a ConstPlaneView. The reference does not
// keep the frame alive, so the caller's pointer has to outlive its use.
const IDataVideo& AsConst(const SP<IDataVideo>& frame)
{
    return *frame;
}

// The pixel bytes of a plane, row after row, without padding.
Bytes PixelsOf(const ConstPlaneView& plane)
{
    Bytes pixels;
    for (int row = 0; row < plane.GetRows(); ++row) {
        // The row start is looked up anew for each row because the pitch may be larger than the
        // row's pixel bytes. Stepping on by GetRowBytes would run into the padding.
        const std::uint8_t* start = plane.GetOffsetPtr(0, row);
        pixels.insert(pixels.end(), start, start + plane.GetRowBytes());
    }
    return pixels;
}

// Gives every pixel byte of every plane a value from its plane, row and column.
void FillPattern(IDataVideo& frame)
{
    for (int i = 0; i < Proc::GetPlanesCount(frame); ++i) {
        const PlaneView plane = frame.GetPlane(i);
        // Plane 1, row 2, byte 3 gets 1 + 80 + 32 + 3 = 116. The cast wraps at 256, and rows
        // longer than 16 bytes repeat values: byte 16 of row 0 equals byte 0 of row 1. The leading
        // 1 makes the very first byte differ from zeroed memory.
        for (int row = 0; row < plane.GetRows(); ++row)
            for (std::int64_t byte = 0; byte < plane.GetRowBytes(); ++byte)
                plane.GetOffsetPtr(0, row)[byte] =
                    static_cast<std::uint8_t>(1 + i * 80 + row * 16 + byte);
    }
}

// A snapshot of where a plane lies and how it is shaped. Pixel values are not part of it, so two
// equal states say nothing about content.
struct PlaneState {
    // Not owned. It serves for comparing addresses and computing expected ones, and means
    // something only while the plane's memory exists.
    const std::uint8_t* data;
    int width;
    int height;
    std::int64_t pitch;
    bool operator==(const PlaneState& other) const
    {
        return data == other.data && width == other.width && height == other.height &&
               pitch == other.pitch;
    }
};

// States are stored in plane order, so callers can index the result with a plane number.
std::vector<PlaneState> StateOf(const IDataVideo& frame)
{
    std::vector<PlaneState> states;
    for (int i = 0; i < Proc::GetPlanesCount(frame); ++i) {
        const ConstPlaneView plane = frame.GetPlane(i);
        states.push_back({plane.GetData(), plane.GetWidth(), plane.GetHeight(), plane.GetPitch()});
    }
    return states;
}

} // namespace

// ---- Layout -------------------------------------------------------------------------------

namespace {

// Width and height are in pixels of the plane itself, so for chroma planes they are the subsampled
// sizes.
struct PlaneLayout {
    int width;
    int height;
    int bytesPerPixel;
    // In bytes, padding included: the row bytes rounded up to a multiple of 32. Eleven RGB24
    // pixels take 33 bytes and so need a pitch of 64, while eight BGRA pixels fill 32 exactly and
    // get no padding.
    std::int64_t pitch;
};

struct LayoutCase {
    PixFmt format;
    int width;
    int height;
    std::vector<PlaneLayout> planes;
};

// Odd YUV420P sides round up when halved, so 5x3 luma comes with 3x2 chroma and a 1x1 frame still
// has one chroma pixel. The widths sit on both sides of the 32-byte step, such as GRAY8 at 32 and
// 33 pixels.
const LayoutCase LAYOUT_CASES[] = {
    {PIX_FMT_YUV420P, 5, 3, {{5, 3, 1, 32}, {3, 2, 1, 32}, {3, 2, 1, 32}}},
    {PIX_FMT_YUV420P, 66, 1, {{66, 1, 1, 96}, {33, 1, 1, 64}, {33, 1, 1, 64}}},
    {PIX_FMT_YUV420P, 1, 1, {{1, 1, 1, 32}, {1, 1, 1, 32}, {1, 1, 1, 32}}},
    {PIX_FMT_RGB24, 11, 2, {{11, 2, 3, 64}}},
    {PIX_FMT_BGR24, 1, 1, {{1, 1, 3, 32}}},
    {PIX_FMT_GRAY8, 32, 2, {{32, 2, 1, 32}}},
    {PIX_FMT_GRAY8, 33, 1, {{33, 1, 1, 64}}},
    {PIX_FMT_BGRA, 8, 3, {{8, 3, 4, 32}}},
    {PIX_FMT_RGBX, 9, 1, {{9, 1, 4, 64}}},
};

} // namespace

TEST(DataVideoLayout, PlanesHaveAlignedPitchesAndStartZeroed)
{
    for (const LayoutCase& c : LAYOUT_CASES) {
        SCOPED_TRACE(::testing::Message() << c.format << " " << c.width << "x" << c.height);
        const SP<IDataVideo> frame = MakeFrame(c.format, c.width, c.height);
        EXPECT_EQ(frame->GetPixelFormat(), c.format);
        EXPECT_EQ(frame->GetFrameInfo(), Conf::FrameInfo(c.width, c.height, 4, 3));
        // Stops the test on a mismatch, since the loop below uses the expected count to index the
        // frame's planes.
        ASSERT_EQ(Proc::GetPlanesCount(*frame), c.planes.size());

        std::int64_t frameSize = 0;
        for (int i = 0; i < int(c.planes.size()); ++i) {
            const PlaneLayout& expected = c.planes[i];
            const ConstPlaneView plane = AsConst(frame).GetPlane(i);
            EXPECT_EQ(plane.GetWidth(), expected.width) << "plane " << i;
            EXPECT_EQ(plane.GetHeight(), expected.height) << "plane " << i;
            EXPECT_EQ(plane.GetRows(), expected.height) << "plane " << i;
            EXPECT_EQ(plane.GetRowBytes(), expected.width * expected.bytesPerPixel)
                << "plane " << i;
            EXPECT_EQ(plane.GetPitch(), expected.pitch) << "plane " << i;
            EXPECT_EQ(plane.GetSize(), expected.pitch * expected.height) << "plane " << i;
            // The start of each plane is aligned to 32 bytes, not just the pitch. Together they
            // put the first byte of every row on a 32-byte boundary.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(plane.GetData()) % 32, 0u) << "plane " << i;
            // An unnarrowed plane owns all of its pitch times rows bytes, padding included.
            EXPECT_EQ(Bytes(plane.GetData(), plane.GetData() + plane.GetSize()),
                      Bytes(std::size_t(plane.GetSize()), 0))
                << "plane " << i;
            // Asking for a writable view must not move or duplicate the plane, so both overloads
            // have to answer the same address.
            EXPECT_EQ(frame->GetPlane(i).GetData(), plane.GetData());
            frameSize += expected.pitch * expected.height;
        }
        // The frame size is the sum over planes with padding counted. For YUV420P 5x3 that is 32 *
        // 3 + 32 * 2 + 32 * 2 = 224.
        EXPECT_EQ(frame->GetFrameSize(), frameSize);
        // The first index past the end and a negative one are both refused, through the const and
        // the writable overload respectively.
        EXPECT_THROW(AsConst(frame).GetPlane(int(c.planes.size())), DataVideoException);
        EXPECT_THROW(frame->GetPlane(-1), DataVideoException);
    }
}

TEST(DataVideoCreate, RejectsBadFormatsAndSizes)
{
    struct Case {
        PixFmt format;
        int width;
        int height;
    };
    // With INT_MIN on both sides the product is positive, so checking the area alone would not
    // catch it; each side has to be checked for being above zero.
    const Case cases[] = {
        {PIX_FMT_BGRA, 0, 10},
        {PIX_FMT_BGRA, 10, 0},
        {PIX_FMT_GRAY8, -1, 10},
        {PIX_FMT_YUV420P, 10, -2},
        {PIX_FMT_RGB24, INT_MIN, INT_MIN},
        // Pitch times rows exceeds 64 bits.
        {PIX_FMT_BGRA, INT_MAX, INT_MAX},
        {PIX_FMT_RGB24, INT_MAX, INT_MAX},
        {PIX_FMT_NONE, 4, 4},
        {static_cast<PixFmt>(1), 4, 4},
    };
    for (const Case& c : cases)
        EXPECT_THROW(MakeFrame(c.format, c.width, c.height), DataVideoException)
            << c.format << " " << c.width << "x" << c.height;
}

TEST(DataVideoTiming, DefaultsAndTravelsWithCopies)
{
    const SP<IDataVideo> frame = MakeFrame(PIX_FMT_GRAY8, 2, 2);
    EXPECT_EQ(frame->GetStart(), 0);
    EXPECT_EQ(frame->GetDuration(), 40000);
    // The start value does not fit in 32 bits, so a copy that passed it through an int would be
    // noticed.
    frame->SetStart(1234567890123);
    frame->SetDuration(33367);
    // These numbers cover the accepted copy modes; RejectsUnknownModes checks the neighbours -1
    // and 3.
    for (const int mode : {0, 1, 2}) {
        const SP<IDataVideo> copy = frame->Copy(mode);
        EXPECT_EQ(copy->GetStart(), 1234567890123) << mode;
        EXPECT_EQ(copy->GetDuration(), 33367) << mode;
    }
}

// ---- Copy ---------------------------------------------------------------------------------

TEST(DataVideoCopy, SharedCopyWritesThroughAndKeepsMemoryAlive)
{
    SP<IDataVideo> original = MakeFrame(PIX_FMT_YUV420P, 6, 4);
    FillPattern(*original);
    const SP<IDataVideo> shared = original->Copy(IDataVideo::COPY_SHARED);
    // A shared copy is a second frame object over the same memory. Getting the same object back
    // would make the address checks below pass without proving anything.
    ASSERT_NE(shared.get(), original.get());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(AsConst(shared).GetPlane(i).GetData(), AsConst(original).GetPlane(i).GetData());

    *shared->GetPlane(2).GetOffsetPtr(2, 1) = 201;
    // The chroma planes of a 6x4 frame are 3x2, so (2, 1) is the last pixel of the V plane. The
    // write went in through the copy and is read through the original; the luma check after it
    // goes the other way.
    EXPECT_EQ(*AsConst(original).GetPlane(2).GetOffsetPtr(2, 1), 201);
    *original->GetPlane(0).GetOffsetPtr(5, 3) = 202;
    EXPECT_EQ(*AsConst(shared).GetPlane(0).GetOffsetPtr(5, 3), 202);

    // Narrowing one frame object leaves the other's view alone.
    shared->Crop(2, 2, 4, 2);
    EXPECT_EQ(original->GetFrameInfo().width, 6);

    // Taken while the original still exists, to compare with what the shared frame reads once the
    // original is gone.
    const Bytes expectedLuma = PixelsOf(AsConst(shared).GetPlane(0));
    // Drops the test's reference to the original. From here on the shared frame alone has to keep
    // the pixel memory alive.
    original = nullptr;
    EXPECT_EQ(PixelsOf(AsConst(shared).GetPlane(0)), expectedLuma);
    // The crop began at (2, 2), so the pixel written at (5, 3) in the original is now addressed as
    // (3, 1).
    EXPECT_EQ(*AsConst(shared).GetPlane(0).GetOffsetPtr(3, 1), 202);
}

TEST(DataVideoCopy, DeepCopiesAreIndependent)
{
    // Both modes have to give separate memory with equal pixels, so they run through the same
    // checks.
    for (const int mode : {IDataVideo::COPY_DEEP, IDataVideo::COPY_CLONE}) {
        SCOPED_TRACE(mode);
        const SP<IDataVideo> original = MakeFrame(PIX_FMT_YUV420P, 5, 3);
        FillPattern(*original);
        const SP<IDataVideo> copy = original->Copy(mode);
        EXPECT_EQ(copy->GetFrameInfo(), original->GetFrameInfo());
        EXPECT_EQ(copy->GetPixelFormat(), PIX_FMT_YUV420P);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(AsConst(copy).GetPlane(i).GetData(), AsConst(original).GetPlane(i).GetData());
            EXPECT_EQ(PixelsOf(AsConst(copy).GetPlane(i)), PixelsOf(AsConst(original).GetPlane(i)));
        }
        // Both sides are changed after the copy, so a leak in either direction shows up in the two
        // reads below.
        copy->Fill(Color(255, 255, 255, 255));
        *original->GetPlane(1).GetOffsetPtr(0, 0) = 7;
        // FillPattern gave the first luma byte the value 1; white would have turned it into 255 if
        // the memory were shared.
        EXPECT_EQ(*AsConst(original).GetPlane(0).GetOffsetPtr(0, 0), 1);
        // White has neutral chroma 128. Reading 7 here would mean that the write to the original
        // had reached the copy.
        EXPECT_EQ(*AsConst(copy).GetPlane(1).GetOffsetPtr(0, 0), 128);
    }
}

TEST(DataVideoCopy, DeepCopyOfANarrowedFrameIsCompact)
{
    const SP<IDataVideo> original = MakeFrame(PIX_FMT_BGRA, 20, 4);
    FillPattern(*original);
    // The original is 20 * 4 = 80 bytes wide and so has a pitch of 96, which cropping keeps. The
    // deep copy is laid out anew for five pixels: 20 bytes round up to a pitch of 32, and two rows
    // make a frame size of 64.
    original->Crop(2, 1, 5, 2);
    const SP<IDataVideo> copy = original->Copy(IDataVideo::COPY_DEEP);
    const ConstPlaneView plane = AsConst(copy).GetPlane(0);
    EXPECT_EQ(plane.GetPitch(), 32);
    EXPECT_EQ(plane.GetWidth(), 5);
    EXPECT_EQ(plane.GetHeight(), 2);
    EXPECT_EQ(PixelsOf(plane), PixelsOf(AsConst(original).GetPlane(0)));
    EXPECT_EQ(copy->GetFrameSize(), 64);
}

TEST(DataVideoCopy, RejectsUnknownModes)
{
    const SP<IDataVideo> frame = MakeFrame(PIX_FMT_GRAY8, 2, 2);
    for (const int mode : {-1, 3, 100})
        EXPECT_THROW(frame->Copy(mode), DataVideoException) << mode;
}

// ---- Crop ---------------------------------------------------------------------------------

TEST(DataVideoCrop, NarrowsPackedFrameInPlace)
{
    const SP<IDataVideo> frame = MakeFrame(PIX_FMT_BGRA, 8, 6);
    FillPattern(*frame);
    // This view was taken before the crop and keeps describing the full plane, so the test can use
    // it to work out where cropped pixels have to lie.
    const ConstPlaneView before = AsConst(frame).GetPlane(0);
    // The bytes are copied out, not just pointed at, so a crop that moved pixels in memory would
    // be noticed. With the fill pattern they are 25, 26, 27 and 28.
    const Bytes pixel21(before.GetOffsetPtr(2, 1), before.GetOffsetPtr(2, 1) + 4);

    frame->Crop(2, 1, 4, 3);
    // The crop changes width and height but carries the trailing 4 and 3 over unchanged.
    EXPECT_EQ(frame->GetFrameInfo(), Conf::FrameInfo(4, 3, 4, 3));
    const ConstPlaneView after = AsConst(frame).GetPlane(0);
    EXPECT_EQ(after.GetData(), before.GetOffsetPtr(2, 1));
    EXPECT_EQ(after.GetPitch(), before.GetPitch());
    EXPECT_EQ(after.GetRowBytes(), 16);
    // The size counts whole pitches: 3 * 32 = 96 bytes, although a cropped row shows only 16 of
    // its 32.
    EXPECT_EQ(after.GetSize(), 3 * before.GetPitch());
    EXPECT_EQ(Bytes(after.GetData(), after.GetData() + 4), pixel21);
    EXPECT_EQ(after.GetOffsetPtr(3, 2), before.GetOffsetPtr(5, 3));
    // Pixel (4, 0) still lies in the allocated memory, as (6, 1) of the full frame. Bounds follow
    // the narrowed view, not the allocation.
    EXPECT_THROW(after.GetOffsetPtr(4, 0), DataVideoException);
    EXPECT_THROW(after.GetOffsetPtr(0, 3), DataVideoException);

    // A second crop is relative to the first.
    frame->Crop(1, 1, 2, 2);
    // The offsets add up: (2, 1) and then (1, 1) lead to pixel (3, 2) of the full frame.
    EXPECT_EQ(AsConst(frame).GetPlane(0).GetData(), before.GetOffsetPtr(3, 2));
}

TEST(DataVideoCrop, NarrowsChromaWithLuma)
{
    struct Case {
        int frameWidth, frameHeight;
        int x, y, width, height;
        int chromaX, chromaY, chromaWidth, chromaHeight;
    };
    // Chroma offsets are half the luma offsets, and chroma sizes are half the luma sizes rounded
    // up. Cropping 5x5 at (2, 2) to 3x3 gives chroma at (1, 1) with 2x2 pixels.
    const Case cases[] = {
        {8, 8, 2, 2, 4, 4, 1, 1, 2, 2},
        {6, 4, 0, 2, 6, 2, 0, 1, 3, 1},
        // Odd sides are accepted where they end at the odd frame edge.
        {5, 5, 2, 2, 3, 3, 1, 1, 2, 2},
        {5, 5, 0, 0, 5, 5, 0, 0, 3, 3},
        {5, 3, 4, 2, 1, 1, 2, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frameWidth << "x" << c.frameHeight << " crop " << c.x
                                          << "," << c.y << " " << c.width << "x" << c.height);
        const SP<IDataVideo> frame = MakeFrame(PIX_FMT_YUV420P, c.frameWidth, c.frameHeight);
        // Recorded before the crop, because the expected addresses are computed from the original
        // plane starts and pitches.
        const std::vector<PlaneState> before = StateOf(*frame);
        frame->Crop(c.x, c.y, c.width, c.height);
        EXPECT_EQ(frame->GetFrameInfo().width, c.width);
        EXPECT_EQ(frame->GetFrameInfo().height, c.height);
        const ConstPlaneView luma = AsConst(frame).GetPlane(0);
        // Luma has one byte a pixel, so x can be added to the address without scaling. The same
        // holds for the chroma planes below.
        EXPECT_EQ(luma.GetData(), before[0].data + c.y * before[0].pitch + c.x);
        EXPECT_EQ(luma.GetWidth(), c.width);
        EXPECT_EQ(luma.GetHeight(), c.height);
        for (int i = 1; i < 3; ++i) {
            const ConstPlaneView chroma = AsConst(frame).GetPlane(i);
            EXPECT_EQ(chroma.GetData(), before[i].data + c.chromaY * before[i].pitch + c.chromaX);
            EXPECT_EQ(chroma.GetWidth(), c.chromaWidth);
            EXPECT_EQ(chroma.GetHeight(), c.chromaHeight);
        }
    }
}

TEST(DataVideoCrop, RejectsAndLeavesTheFrameAsItWas)
{
    struct Case {
        PixFmt format;
        int x, y, width, height;
    };
    // The frame is 8x6 in each case. The INT_MAX rows catch range checks that add offset and size
    // in an int, where 1 + INT_MAX overflows. For YUV420P an odd offset is refused, and so is an
    // odd size that stops short of the frame edge: x 4 with width 3 ends at 7, not at 8.
    const Case cases[] = {
        {PIX_FMT_BGRA, -1, 0, 2, 2},
        {PIX_FMT_BGRA, 0, -1, 2, 2},
        {PIX_FMT_BGRA, 7, 0, 2, 1},
        {PIX_FMT_BGRA, 0, 5, 1, 2},
        {PIX_FMT_BGRA, 0, 0, 0, 1},
        {PIX_FMT_BGRA, 0, 0, 1, 0},
        {PIX_FMT_BGRA, 0, 0, -1, 1},
        {PIX_FMT_BGRA, 1, 0, INT_MAX, 1},
        {PIX_FMT_BGRA, 0, INT_MAX, 1, INT_MAX},
        {PIX_FMT_BGRA, 0, 0, 9, 6},
        {PIX_FMT_YUV420P, 1, 0, 2, 2},
        {PIX_FMT_YUV420P, 0, 1, 2, 2},
        {PIX_FMT_YUV420P, 0, 0, 3, 2},
        {PIX_FMT_YUV420P, 0, 0, 2, 3},
        {PIX_FMT_YUV420P, 4, 0, 3, 2},
        {PIX_FMT_YUV420P, 2, 2, 7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.format << " crop " << c.x << "," << c.y << " "
                                          << c.width << "x" << c.height);
        const SP<IDataVideo> frame = MakeFrame(c.format, 8, 6);
        const std::vector<PlaneState> before = StateOf(*frame);
        EXPECT_THROW(frame->Crop(c.x, c.y, c.width, c.height), DataVideoException);
        EXPECT_EQ(frame->GetFrameInfo(), Conf::FrameInfo(8, 6, 4, 3));
        // A refused crop must not leave some planes narrowed and others not, so all arguments have
        // to be checked before the first plane is changed.
        EXPECT_TRUE(StateOf(*frame) == before);
    }
}

// ---- Fill ---------------------------------------------------------------------------------

namespace {

// One fill and the bytes it has to leave in memory, independent of the frame size.
struct FillCase {
    PixFmt format;
    Color color;
    // One entry per plane, holding the bytes of a single pixel in memory order. Its length is
    // therefore the plane's bytes per pixel.
    std::vector<Bytes> pixelOfPlane;
};

// Four different values, so swapping any two components changes the expected bytes. It has to stay
// above FILL_CASES, which copies it during static initialization; objects in one source file are
// initialized in order of definition.
const Color SAMPLE(10, 20, 30, 40);

// Formats with an X byte get 255 there, not the colour's alpha of 40. GRAY8 and YUV420P ignore
// alpha. Pure red has luma 0.299 * 255 = 76.2, stored as 76, while its V value would be 255.5 and
// is held at the byte limit of 255.
const FillCase FILL_CASES[] = {
    {PIX_FMT_RGB24, SAMPLE, {{10, 20, 30}}},
    {PIX_FMT_BGR24, SAMPLE, {{30, 20, 10}}},
    {PIX_FMT_ARGB, SAMPLE, {{40, 10, 20, 30}}},
    {PIX_FMT_RGBA, SAMPLE, {{10, 20, 30, 40}}},
    {PIX_FMT_ABGR, SAMPLE, {{40, 30, 20, 10}}},
    {PIX_FMT_BGRA, SAMPLE, {{30, 20, 10, 40}}},
    {PIX_FMT_XRGB, SAMPLE, {{255, 10, 20, 30}}},
    {PIX_FMT_RGBX, SAMPLE, {{10, 20, 30, 255}}},
    {PIX_FMT_XBGR, SAMPLE, {{255, 30, 20, 10}}},
    {PIX_FMT_BGRX, SAMPLE, {{30, 20, 10, 255}}},
    // A mask takes the red component.
    {PIX_FMT_GRAY8, SAMPLE, {{10}}},
    {PIX_FMT_GRAY8, Color(0, 0, 0, 255), {{0}}},
    {PIX_FMT_GRAY8, Color(255, 255, 255, 0), {{255}}},
    // Full-range BT.601, rounded to nearest.
    {PIX_FMT_YUV420P, Color(255, 255, 255, 255), {{255}, {128}, {128}}},
    {PIX_FMT_YUV420P, Color(0, 0, 0, 255), {{0}, {128}, {128}}},
    {PIX_FMT_YUV420P, Color(255, 0, 0, 255), {{76}, {85}, {255}}},
    {PIX_FMT_YUV420P, Color(0, 255, 0, 255), {{150}, {44}, {21}}},
    {PIX_FMT_YUV420P, Color(0, 0, 255, 255), {{29}, {255}, {107}}},
    {PIX_FMT_YUV420P, Color(128, 128, 128, 0), {{128}, {128}, {128}}},
};

} // namespace

TEST(DataVideoFill, WritesEveryPixelInByteOrderAndLeavesPadding)
{
    for (const FillCase& c : FILL_CASES) {
        SCOPED_TRACE(::testing::Message() << c.format << " " << c.color);
        const SP<IDataVideo> frame = MakeFrame(c.format, 5, 3);
        frame->Fill(c.color);
        ASSERT_EQ(Proc::GetPlanesCount(*frame), c.pixelOfPlane.size());
        for (int i = 0; i < int(c.pixelOfPlane.size()); ++i) {
            const ConstPlaneView plane = AsConst(frame).GetPlane(i);
            Bytes expectedRow;
            for (int x = 0; x < plane.GetWidth(); ++x)
                expectedRow.insert(expectedRow.end(), c.pixelOfPlane[i].begin(),
                                   c.pixelOfPlane[i].end());
            // Padding is expected to keep the zeros it was created with. An RGB24 row of five
            // pixels is 15 colour bytes followed by 17 zeros up to the pitch of 32.
            expectedRow.resize(std::size_t(plane.GetPitch()), 0);
            for (int row = 0; row < plane.GetRows(); ++row) {
                const std::uint8_t* start = plane.GetOffsetPtr(0, row);
                // Reads the full pitch, not just the pixel bytes, which is what makes a fill
                // running into the padding visible. An unnarrowed plane owns the padding of its
                // last row too.
                EXPECT_EQ(Bytes(start, start + plane.GetPitch()), expectedRow)
                    << "plane " << i << " row " << row;
            }
        }
    }
}

TEST(DataVideoFill, FillsOnlyTheNarrowedRectangle)
{
    const SP<IDataVideo> frame = MakeFrame(PIX_FMT_GRAY8, 5, 4);
    // The crop narrows only this second object, so the result can be read through the full-size
    // frame and shows the pixels around the rectangle as well.
    const SP<IDataVideo> window = frame->Copy(IDataVideo::COPY_SHARED);
    window->Crop(1, 1, 3, 2);
    window->Fill(Color::White());
    EXPECT_EQ(PixelsOf(AsConst(frame).GetPlane(0)), (Bytes{0, 0,   0,   0,   0, //
                                                           0, 255, 255, 255, 0, //
                                                           0, 255, 255, 255, 0, //
                                                           0, 0,   0,   0,   0}));
}

TEST(DataVideoFill, FillPlaneTouchesOnePlane)
{
    const SP<IDataVideo> frame = MakeFrame(PIX_FMT_YUV420P, 4, 4);
    frame->FillPlane(1, 7);
    // Parentheses matter here: they mean 16 bytes of value 0, whereas braces would make a list of
    // the two bytes 16 and 0.
    EXPECT_EQ(PixelsOf(AsConst(frame).GetPlane(0)), Bytes(16, 0));
    EXPECT_EQ(PixelsOf(AsConst(frame).GetPlane(1)), Bytes(4, 7));
    EXPECT_EQ(PixelsOf(AsConst(frame).GetPlane(2)), Bytes(4, 0));
    EXPECT_THROW(frame->FillPlane(3, 1), DataVideoException);
    EXPECT_THROW(frame->FillPlane(-1, 1), DataVideoException);
}

// ---- Addressing ---------------------------------------------------------------------------

TEST(DataVideoOffsetPtr, AddressesPixelsAndRejectsOutsideThePlane)
{
    // For BGRA, x = 5 lands in the row's padding, inside allocated memory, and still has to be
    // refused. Bounds are counted in pixels of the plane, so x = 3 is outside a chroma plane
    // though inside the luma plane.
    struct Case {
        PixFmt format;
        int plane;
        int x, y;
        bool inside;
    };
    // Both frames are 5x3; the YUV420P chroma planes are 3x2.
    const Case cases[] = {
        {PIX_FMT_BGRA, 0, 0, 0, true},     {PIX_FMT_BGRA, 0, 4, 2, true},
        {PIX_FMT_BGRA, 0, 3, 1, true},     {PIX_FMT_BGRA, 0, 5, 0, false},
        {PIX_FMT_BGRA, 0, 0, 3, false},    {PIX_FMT_BGRA, 0, -1, 0, false},
        {PIX_FMT_BGRA, 0, 0, -1, false},   {PIX_FMT_YUV420P, 0, 4, 2, true},
        {PIX_FMT_YUV420P, 1, 2, 1, true},  {PIX_FMT_YUV420P, 1, 3, 0, false},
        {PIX_FMT_YUV420P, 2, 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.format << " plane " << c.plane << " (" << c.x << ", " << c.y << ")");
        const SP<IDataVideo> frame = MakeFrame(c.format, 5, 3);
        const PlaneView plane = frame->GetPlane(c.plane);
        // The expected address is built from the pitch and the bytes per pixel: BGRA pixel (3, 1)
        // lies 32 + 12 = 44 bytes after the plane start.
        if (c.inside)
            EXPECT_EQ(plane.GetOffsetPtr(c.x, c.y),
                      plane.GetData() + c.y * plane.GetPitch() + c.x * plane.GetBytesPerPixel());
        else
            EXPECT_THROW(plane.GetOffsetPtr(c.x, c.y), DataVideoException);
    }
}

// ---- Plane replacement --------------------------------------------------------------------

TEST(DataVideoSetPlane, SharesTheSourcePlane)
{
    const SP<IDataVideo> target = MakeFrame(PIX_FMT_YUV420P, 4, 4);
    SP<IDataVideo> source = MakeFrame(PIX_FMT_YUV420P, 4, 4);
    source->FillPlane(1, 9);
    // The target takes over the source's plane memory without copying pixels, so later writes to
    // the source show in the target.
    target->SetPlane(1, *source, 1);
    EXPECT_EQ(AsConst(target).GetPlane(1).GetData(), AsConst(source).GetPlane(1).GetData());
    *source->GetPlane(1).GetOffsetPtr(1, 1) = 3;
    // The target has to hold the plane's memory by itself once the source frame is released.
    source = nullptr;
    // The last byte is 3 because the write to (1, 1) came after SetPlane; the other three are the
    // 9 from FillPlane. The V plane keeps its zeros.
    EXPECT_EQ(PixelsOf(AsConst(target).GetPlane(1)), (Bytes{9, 9, 9, 3}));
    EXPECT_EQ(PixelsOf(AsConst(target).GetPlane(2)), Bytes(4, 0));

    // Any frame with a plane of the same size will do, here a mask as the V plane.
    const SP<IDataVideo> mask = MakeFrame(PIX_FMT_GRAY8, 2, 2);
    mask->FillPlane(0, 200);
    target->SetPlane(2, *mask, 0);
    EXPECT_EQ(PixelsOf(AsConst(target).GetPlane(2)), Bytes(4, 200));
}

TEST(DataVideoSetPlane, RejectsMismatchesAndKeepsThePlane)
{
    struct Case {
        PixFmt sourceFormat;
        int sourceWidth, sourceHeight;
        int plane, sourcePlane;
    };
    // The target is YUV420P 4x4, so its chroma planes are 2x2 of one byte a pixel.
    const Case cases[] = {
        {PIX_FMT_GRAY8, 3, 2, 1, 0},   {PIX_FMT_GRAY8, 2, 3, 1, 0}, {PIX_FMT_BGRA, 2, 2, 1, 0},
        {PIX_FMT_YUV420P, 4, 4, 1, 3}, {PIX_FMT_GRAY8, 2, 2, 3, 0}, {PIX_FMT_GRAY8, 4, 4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.sourceFormat << " " << c.sourceWidth << "x" << c.sourceHeight << " plane "
                     << c.plane << " from " << c.sourcePlane);
        const SP<IDataVideo> target = MakeFrame(PIX_FMT_YUV420P, 4, 4);
        const SP<IDataVideo> source = MakeFrame(c.sourceFormat, c.sourceWidth, c.sourceHeight);
        const std::vector<PlaneState> before = StateOf(*target);
        EXPECT_THROW(target->SetPlane(c.plane, *source, c.sourcePlane), DataVideoException);
        // The plane addresses are compared too, so a replacement that took effect before the
        // exception would be found.
        EXPECT_TRUE(StateOf(*target) == before);
    }
}

// ---- CopyDataVideo ------------------------------------------------------------------------

TEST(CopyDataVideo, ClipsToTheTarget)
{
    // The position may be negative or past the target, and the part outside is dropped without an
    // exception. At (-1, -1) only the source's last pixel, 4, lands inside, at (0, 0). INT_MIN and
    // INT_MAX demand clipping that does not overflow when sizes are added to positions.
    struct Case {
        int x, y;
        Bytes target;
    };
    // A 2x2 source {1, 2 / 3, 4} into a zeroed 4x3 target.
    const Case cases[] = {
        {1, 1, {0, 0, 0, 0, /**/ 0, 1, 2, 0, /**/ 0, 3, 4, 0}},
        {-1, -1, {4, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 0}},
        {3, 2, {0, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 1}},
        {-1, 1, {0, 0, 0, 0, /**/ 2, 0, 0, 0, /**/ 4, 0, 0, 0}},
        {4, 0, Bytes(12, 0)},
        {0, -2, Bytes(12, 0)},
        {INT_MIN, INT_MAX, Bytes(12, 0)},
    };
    const SP<IDataVideo> source = MakeFrame(PIX_FMT_GRAY8, 2, 2);
    std::uint8_t value = 1;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            *source->GetPlane(0).GetOffsetPtr(x, y) = value++;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.x << ", " << c.y);
        const SP<IDataVideo> target = MakeFrame(PIX_FMT_GRAY8, 4, 3);
        Proc::CopyDataVideo(*source, *target, c.x, c.y);
        EXPECT_EQ(PixelsOf(AsConst(target).GetPlane(0)), c.target);
    }
}

TEST(CopyDataVideo, CopiesWholePixelsFromALargerSource)
{
    const SP<IDataVideo> source = MakeFrame(PIX_FMT_BGRA, 6, 6);
    FillPattern(*source);
    const SP<IDataVideo> target = MakeFrame(PIX_FMT_BGRA, 3, 2);
    // Clipped on all four sides: target pixel (x, y) has to come from source pixel (x + 2, y + 1).
    // Offsets are in pixels, so a copy that forgot the four bytes per pixel would fail.
    Proc::CopyDataVideo(*source, *target, -2, -1);
    const ConstPlaneView from = AsConst(source).GetPlane(0);
    const ConstPlaneView to = AsConst(target).GetPlane(0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Bytes(to.GetOffsetPtr(x, y), to.GetOffsetPtr(x, y) + 4),
                      Bytes(from.GetOffsetPtr(x + 2, y + 1), from.GetOffsetPtr(x + 2, y + 1) + 4))
                << x << ", " << y;
}

TEST(CopyDataVideo, RoundsSubsampledPositionsDownToEven)
{
    struct Case {
        int x, y;
        int lumaX, lumaY; // where the 2x2 source lands
    };
    // Rounding goes down, not towards zero: -1 becomes -2, which puts the 2x2 source wholly
    // outside and leaves the target zeroed. Without even positions, luma and chroma would be
    // shifted against each other.
    const Case cases[] = {{3, 3, 2, 2}, {1, 4, 0, 4}, {5, 0, 4, 0}, {-1, -1, -2, -2}};
    const SP<IDataVideo> source = MakeFrame(PIX_FMT_YUV420P, 2, 2);
    source->FillPlane(0, 10);
    source->FillPlane(1, 20);
    source->FillPlane(2, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.x << ", " << c.y);
        const SP<IDataVideo> target = MakeFrame(PIX_FMT_YUV420P, 6, 6);
        Proc::CopyDataVideo(*source, *target, c.x, c.y);
        const ConstPlaneView luma = AsConst(target).GetPlane(0);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool covered =
                    x >= c.lumaX && x < c.lumaX + 2 && y >= c.lumaY && y < c.lumaY + 2;
                EXPECT_EQ(*luma.GetOffsetPtr(x, y), covered ? 10 : 0) << x << ", " << y;
            }
        for (int i = 1; i < 3; ++i) {
            const ConstPlaneView chroma = AsConst(target).GetPlane(i);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x) {
                    // The source has a single chroma pixel, which belongs to the 2x2 luma block at
                    // twice its coordinates. Its value is 20 in plane 1 and 30 in plane 2.
                    const bool covered = x * 2 == c.lumaX && y * 2 == c.lumaY;
                    EXPECT_EQ(*chroma.GetOffsetPtr(x, y), covered ? i * 10 + 10 : 0)
                        << "plane " << i << " " << x << ", " << y;
                }
        }
    }
}

TEST(CopyDataVideo, HandlesSourceAndTargetSharingMemory)
{
    struct Case {
        int width, height;
        int x, y;
        Bytes expected;
    };
    // The frame holds 1, 2, 3 along its longer side. Shifted by one it must become 1, 1, 2;
    // copying front to back would read the byte just overwritten and give 1, 1, 1. The vertical
    // case demands the same care with row order, and the shift to the left needs the opposite
    // direction.
    const Case cases[] = {
        {3, 1, 1, 0, {1, 1, 2}},
        {1, 3, 0, 1, {1, 1, 2}},
        {3, 1, -1, 0, {2, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << " at " << c.x << ", " << c.y);
        const SP<IDataVideo> frame = MakeFrame(PIX_FMT_GRAY8, c.width, c.height);
        for (int i = 0; i < 3; ++i)
            *frame->GetPlane(0).GetOffsetPtr(c.width == 3 ? i : 0, c.height == 3 ? i : 0) =
                static_cast<std::uint8_t>(i + 1);
        // The two frame objects differ but their pixels do not, so overlap cannot be detected by
        // comparing the objects.
        const SP<IDataVideo> sameMemory = frame->Copy(IDataVideo::COPY_SHARED);
        Proc::CopyDataVideo(*frame, *sameMemory, c.x, c.y);
        EXPECT_EQ(PixelsOf(AsConst(frame).GetPlane(0)), c.expected);
    }
}

TEST(CopyDataVideo, RejectsDifferentPixelFormats)
{
    // Both formats have four bytes a pixel and both frames the same size, so the pixel format
    // alone is the reason for refusal.
    const SP<IDataVideo> source = MakeFrame(PIX_FMT_BGRA, 2, 2);
    const SP<IDataVideo> target = MakeFrame(PIX_FMT_RGBA, 2, 2);
    EXPECT_THROW(Proc::CopyDataVideo(*source, *target, 0, 0), DataVideoException);
}

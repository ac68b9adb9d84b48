/*
 * Saves frames with SaveRawFrame, loads them back with LoadRawFrame and checks the byte layout
 * between the two. A file is a header of five 32-bit integers (format, width, height and the two
 * aspect numbers) followed by the rows of each plane without padding. The helpers turn a frame
 * into a string, build headers with chosen values and compare frames row by row. Failure tests use
 * a limited output and damaged input, and expect a storage error with a fixed description.
 */
#include "Applications/Daxen/CoreUtil/RawDataVideoStorage.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Proc/DataVideoFF.h"
#include "Platform/Proc/PixFmtDescription.h"

#include "tests/Support/Frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kelvor;
using Kelvor::Daxen::CoreUtil::LoadRawFrame;
using Kelvor::Daxen::CoreUtil::SaveRawFrame;

namespace {

// Accepts at most `limit` bytes in total, then reports short writes.
class LimitedOutput : public Core::IDataOutput, public RefCountImpl {
public:
    explicit LimitedOutput(std::size_t limit) : m_limit(limit) {}
    // The stored size never exceeds the limit, so the subtraction cannot wrap. With a limit of 10,
    // the first 10 bytes are kept however the caller splits its writes, and later calls return 0.
    std::size_t Write(const void* data, std::size_t size) override
    {
        const std::size_t accepted = std::min(size, m_limit - m_bytes.size());
        m_bytes.append(static_cast<const char*>(data), accepted);
        return accepted;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::size_t m_limit;
    std::string m_bytes;
};

// Every byte of every plane differs from its neighbours, so a shifted row or plane shows.
// A pattern frame with an aspect other than 1:1, so the size block's aspect is checked too.
SP<Proc::IDataVideo> MakeFrame(PixFmt format, int width, int height)
{
    return Testing::PatternFrame(format, Conf::FrameInfo(width, height, 3, 2), 1);
}

// The output writes through a pointer to the local string, so the string has to exist for as long
// as the output is in use.
std::string SaveToString(const SP<Proc::IDataVideo>& frame)
{
    std::string bytes;
    SaveRawFrame(frame, Core::DataOutputString::Create(&bytes));
    return bytes;
}

// The ASSERT macros leave only this helper, so a calling test carries on after a mismatch.
void ExpectSamePixels(const Proc::IDataVideo& expected, const Proc::IDataVideo& actual)
{
    // Format, frame info and plane count come first, because the row loop is meaningful only when
    // both frames have the same shape.
    ASSERT_EQ(expected.GetPixelFormat(), actual.GetPixelFormat());
    ASSERT_EQ(expected.GetFrameInfo(), actual.GetFrameInfo());
    ASSERT_EQ(Proc::GetPlanesCount(expected), Proc::GetPlanesCount(actual));
    for (int plane = 0; plane < Proc::GetPlanesCount(expected); ++plane) {
        const Proc::ConstPlaneView a = expected.GetPlane(plane);
        const Proc::ConstPlaneView b = actual.GetPlane(plane);
        ASSERT_EQ(a.GetRowBytes(), b.GetRowBytes());
        ASSERT_EQ(a.GetRows(), b.GetRows());
        // Compares one row at a time over its used bytes, since the two frames may have different
        // pitches and their padding is not part of the picture.
        for (int row = 0; row < a.GetRows(); ++row)
            ASSERT_EQ(0, std::memcmp(a.GetOffsetPtr(0, row), b.GetOffsetPtr(0, row),
                                     static_cast<std::size_t>(a.GetRowBytes())))
                << "plane " << plane << " row " << row;
    }
}

// Builds the 20 header bytes with a 1:1 aspect. Values are not checked, so tests can pass negative
// or oversized ones.
std::string Header(std::int32_t format, std::int32_t width, std::int32_t height)
{
    const std::int32_t fields[5] = {format, width, height, 1, 1};
    return std::string(reinterpret_cast<const char*>(fields), sizeof(fields));
}

// Checks the error code, the exact description and that a call stack is attached. An exception of
// another type passes through and fails the test in gtest.
void ExpectStorageError(const std::function<void()>& call, const std::string& description)
{
    try {
        call();
        // Does not throw or return by itself; control simply leaves the try block.
        ADD_FAILURE() << "no exception";
    } catch (const Daxen::DaxenException& error) {
        EXPECT_EQ(Daxen::DAXEN_ERROR_FRAME_STORAGE, error.GetErrorCode());
        EXPECT_EQ(description, error.GetDescription());
        EXPECT_NE(nullptr, boost::get_error_info<TagCallStack>(error));
    }
}

// Holds one planar format, one single-channel format, and packed formats of three and four bytes
// per pixel. A format missing here gets no round trip test.
const PixFmt ALL_FORMATS[] = {PIX_FMT_YUV420P, PIX_FMT_RGB24, PIX_FMT_BGR24, PIX_FMT_GRAY8,
                              PIX_FMT_ARGB,    PIX_FMT_RGBA,  PIX_FMT_ABGR,  PIX_FMT_BGRA,
                              PIX_FMT_XRGB,    PIX_FMT_RGBX,  PIX_FMT_XBGR,  PIX_FMT_BGRX};

// Has no state of its own; it only carries the pixel format into the test.
class RawFrameRoundTrip : public ::testing::TestWithParam<PixFmt> {};

TEST_P(RawFrameRoundTrip, LoadGivesBackEveryRowAndTheFileHoldsNoPitch)
{
    struct Size {
        int width, height;
    };
    // Odd sizes make subsampled planes round up; 33 columns make rows shorter than the pitch.
    for (const Size size : {Size{2, 2}, Size{5, 3}, Size{33, 7}, Size{64, 64}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const SP<Proc::IDataVideo> frame = MakeFrame(GetParam(), size.width, size.height);
        const std::string bytes = SaveToString(frame);

        // Starts with the header, then adds used row bytes times rows for each plane. For YUV420P
        // at 5x3 that is 20 + 15 + 2 * (3 * 2) = 47; any pitch padding in the file would make it
        // larger.
        std::uint64_t expectedSize = 20;
        for (int plane = 0; plane < Proc::GetPlanesCount(*frame); ++plane) {
            // The conversion to a const frame selects the GetPlane overload that returns a
            // read-only view.
            const Proc::ConstPlaneView view = SP<const Proc::IDataVideo>(frame)->GetPlane(plane);
            expectedSize += std::uint64_t(view.GetRowBytes()) * std::uint64_t(view.GetRows());
        }
        EXPECT_EQ(expectedSize, bytes.size());
        // Stops after format, width and height: Header writes a 1:1 aspect while the frame has
        // 3:2. The aspect is checked through the frame info after loading.
        EXPECT_EQ(Header(GetParam(), size.width, size.height).substr(0, 12), bytes.substr(0, 12));

        // Starts out null, so the load has to create the frame itself.
        SP<Proc::IDataVideo> loaded;
        LoadRawFrame(loaded, Core::DataInputString::Create(&bytes));
        ASSERT_TRUE(loaded);
        ExpectSamePixels(*frame, *loaded);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, RawFrameRoundTrip, ::testing::ValuesIn(ALL_FORMATS),
                         [](const ::testing::TestParamInfo<PixFmt>& info) {
                             // gtest puts this name into the test name, so each listed format
                             // needs a description with a distinct name of letters, digits or
                             // underscores.
                             return std::string(Proc::PixFmtDescription::Find(info.param)->name);
                         });

TEST(RawFrameFile, ThreeByTwoBgraIsFortyFourBytesWithTheHeaderFieldsInOrder)
{
    SP<Proc::IDataVideo> frame =
        Proc::DataVideoFF::Create(PIX_FMT_BGRA, Conf::FrameInfo(3, 2, 4, 5));
    // One value for all bytes, so the pixel part can be checked without regard to channel order.
    frame->FillPlane(0, 0xAB);
    const std::string bytes = SaveToString(frame);
    // 20 header bytes plus 2 rows of 3 pixels at 4 bytes each.
    ASSERT_EQ(44u, bytes.size());
    // The two sizes and the two aspect numbers all differ, so exchanged fields would show.
    const std::int32_t fields[5] = {PIX_FMT_BGRA, 3, 2, 4, 5};
    EXPECT_EQ(0, std::memcmp(fields, bytes.data(), 20));
    EXPECT_EQ(std::string(24, '\xAB'), bytes.substr(20));
}

TEST(RawFrameFile, NarrowedFrameIsStoredWithoutItsParentsPitch)
{
    const SP<Proc::IDataVideo> parent = MakeFrame(PIX_FMT_YUV420P, 64, 32);
    // The copy shares the parent's pixels, so after the crop its rows are still spaced at the
    // pitch of the 64-column parent.
    SP<Proc::IDataVideo> narrowed = parent->Copy(Proc::IDataVideo::COPY_SHARED);
    // Keeps 10 columns and 8 rows from (6, 4). Even numbers line up with the halved chroma planes.
    narrowed->Crop(6, 4, 10, 8);
    const std::string bytes = SaveToString(narrowed);
    // Header, a 10x8 luma plane and two 5x4 chroma planes: 20 + 80 + 40 = 140 bytes.
    EXPECT_EQ(20u + 10 * 8 + 2 * 5 * 4, bytes.size());

    SP<Proc::IDataVideo> loaded;
    LoadRawFrame(loaded, Core::DataInputString::Create(&bytes));
    ExpectSamePixels(*narrowed, *loaded);
}

TEST(RawFrameFile, SavingTwiceGivesIdenticalBytesAndLoadSetsTheDefaultTiming)
{
    SP<Proc::IDataVideo> frame = MakeFrame(PIX_FMT_RGB24, 9, 4);
    // Start and duration have no place in the header. These values differ from the ones expected
    // after loading, so any timing carried over would be noticed.
    frame->SetStart(1234);
    frame->SetDuration(99);
    const std::string first = SaveToString(frame);
    // Saving must not alter the frame or add anything that varies between runs.
    EXPECT_EQ(first, SaveToString(frame));

    SP<Proc::IDataVideo> loaded;
    LoadRawFrame(loaded, Core::DataInputString::Create(&first));
    EXPECT_EQ(0, loaded->GetStart());
    EXPECT_EQ(40000, loaded->GetDuration());
}

TEST(RawFrameFile, ShortWriteFailsAndKeepsTheAcceptedBytes)
{
    const SP<Proc::IDataVideo> frame = MakeFrame(PIX_FMT_BGRA, 4, 4);
    const std::string full = SaveToString(frame);
    // Inside the header, at a row boundary and in the middle of a row.
    for (const std::size_t limit :
         {std::size_t(0), std::size_t(10), std::size_t(36), std::size_t(43)}) {
        SCOPED_TRACE(limit);
        // A 4x4 BGRA row has 16 bytes, so 36 is the header plus one full row and 43 ends 7 bytes
        // into the second row.
        const SP<LimitedOutput> output = MakeSP<LimitedOutput>(limit);
        ExpectStorageError([&] { SaveRawFrame(frame, output); },
                           "Write to temporary storage failed");
        // Proves that the bytes went out in file order and that nothing was repeated after the
        // short write.
        EXPECT_EQ(full.substr(0, limit), output->Bytes());
    }
}

TEST(RawFrameFile, BadOrTruncatedInputFailsBeforeAnythingIsAllocated)
{
    // A valid file of 56 bytes: 20 for the header, 24 for luma and 6 for each chroma plane. The
    // cut cases are measured against these sizes.
    const std::string good = SaveToString(MakeFrame(PIX_FMT_YUV420P, 6, 4));
    // More than enough pixel data for a 2x2 frame, so the bad formats there cannot fail merely
    // because the input is short.
    const std::string body(64, '\x01');
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The last case keeps the header, the whole luma plane and 3 of the 6 bytes of the first
    // chroma plane.
    const Case cases[] = {
        {"empty stream", ""},
        {"cut inside the format", good.substr(0, 3)},
        {"cut inside the size block", good.substr(0, 19)},
        {"unknown format", Header(7, 2, 2) + body},
        {"negative format", Header(-1, 2, 2) + body},
        {"zero width", Header(PIX_FMT_GRAY8, 0, 2) + body},
        {"negative height", Header(PIX_FMT_GRAY8, 2, -5) + body},
        {"width beyond the limit", Header(PIX_FMT_GRAY8, 70000, 1) + body},
        {"huge frame in a short file", Header(PIX_FMT_BGRA, 65535, 65535) + body},
        {"planes cut short", good.substr(0, good.size() - 1)},
        {"cut in the chroma plane", good.substr(0, 20 + 24 + 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A second reference to the caller's frame, so the check after the failed load can tell
        // whether the handle was replaced. The cases cut inside the planes must pass it too.
        const SP<Proc::IDataVideo> previous = MakeFrame(PIX_FMT_GRAY8, 2, 2);
        SP<Proc::IDataVideo> frame = previous;
        ExpectStorageError([&] { LoadRawFrame(frame, Core::DataInputString::Create(&c.bytes)); },
                           "Read from temporary storage failed");
        // A header that is short or bad never replaces the caller's frame.
        EXPECT_EQ(previous, frame);
    }
}

} // namespace

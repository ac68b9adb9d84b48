// Resolution helpers: the creator tables and their fallbacks, reading BMP, JPEG and PNG files,
// patching encoded BMP and JPEG bytes in place and giving encoded PNG bytes a pHYs chunk.
#include "Applications/Daxen/Helpers/FormatHelper.h"

#include "Applications/Daxen/Helpers/FormatHelperBmp.h"
#include "Applications/Daxen/Helpers/FormatHelperJpeg.h"
#include "Applications/Daxen/Helpers/FormatHelperPng.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "tests/Applications/Daxen/Helpers/FormatBytes.h"
#include "tests/Platform/Core/TempDirectory.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Kelvor;
using namespace Kelvor::Daxen::Helpers;
using Conf::IFormatCodecVideo;
using DaxenTest::Bmp;
using DaxenTest::BmpFileHeader;
using DaxenTest::BmpInfoHeader;
using DaxenTest::Jfif;
using DaxenTest::PhysData;
using DaxenTest::Png;
using DaxenTest::PngChunk;
using Resolution = FormatHelper::Resolution;

namespace {

// The pair that a helper reports whenever its source gives no usable resolution. Cases that expect
// a successful read therefore use at least one other number, so that the two outcomes cannot be
// confused.
const Resolution DEFAULT_PAIR(72, 72);

// Makes a copy, so a text taken before a change to the blob can be compared with one taken after
// it. The size is passed along because the bytes contain zeros.
std::string Bytes(const SP<IBlob>& blob)
{
    return std::string(reinterpret_cast<const char*>(blob->GetData()), blob->GetSize());
}

SP<IBlob> BlobOf(const std::string& bytes)
{
    return Blob::Create(bytes.data(), bytes.size());
}

TEST(FormatHelper, CreatorTablesHoldBmpJpegAndPng)
{
    for (const auto* codec : {&IFormatCodecVideo::CODEC_ID_BMP, &IFormatCodecVideo::CODEC_ID_MJPEG,
                              &IFormatCodecVideo::CODEC_ID_PNG}) {
        EXPECT_EQ(FormatHelper::s_createrFromFileList.count(*codec), 1u) << *codec;
        EXPECT_EQ(FormatHelper::s_createrFromBlobList.count(*codec), 1u) << *codec;
    }
    // Together with the lookups above, the sizes pin the tables exactly: a fourth codec must be
    // added to both tables and to this test.
    EXPECT_EQ(FormatHelper::s_createrFromFileList.size(), 3u);
    EXPECT_EQ(FormatHelper::s_createrFromBlobList.size(), 3u);

    const SP<IBlob> bmp = BlobOf(Bmp(40, 0, 0));
    EXPECT_NE(dynamic_cast<FormatHelperBmp*>(
                  FormatHelper::Create(IFormatCodecVideo::CODEC_ID_BMP, bmp).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<FormatHelperJpeg*>(
                  FormatHelper::Create(IFormatCodecVideo::CODEC_ID_MJPEG, BlobOf(Jfif())).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<FormatHelperPng*>(
                  FormatHelper::Create(IFormatCodecVideo::CODEC_ID_PNG, BlobOf(Png({}))).get()),
              nullptr);
}

// A codec without its own entry is a normal case, not a failure, so the plain helper comes without
// a warning. It remembers the pair it is given and leaves the encoded bytes alone.
TEST(FormatHelper, OtherCodecGivesThePlainHelperThatOnlyKeepsThePair)
{
    Testing::WarningLog warnings("FormatHelper.cpp");
    const std::string tiff = "II*\0" + std::string("0123456789");
    const SP<IBlob> blob = BlobOf(tiff);
    const auto helper = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_TIFF, blob);
    ASSERT_TRUE(helper);
    EXPECT_EQ(dynamic_cast<FormatHelperBmp*>(helper.get()), nullptr);
    EXPECT_EQ(dynamic_cast<FormatHelperJpeg*>(helper.get()), nullptr);
    EXPECT_EQ(helper->GetResolution(), DEFAULT_PAIR);

    helper->SetResolution(Resolution(300, 200));
    EXPECT_EQ(helper->GetResolution(), Resolution(300, 200));
    EXPECT_EQ(Bytes(blob), tiff);
    EXPECT_TRUE(warnings.Lines().empty());
}

// ---- BMP files -----------------------------------------------------------------------------

struct BmpFileCase {
    const char* name;
    std::string bytes;
    Resolution expected;
};

TEST(FormatHelperBmp, ReadsResolutionFromFile)
{
    // Dots per inch are pixels per metre times 0.0254, rounded: 2835 gives 72.009, so 72, and
    // 11811 gives 299.9994, so 300, where cutting off would give 299. A zero in either field drops
    // both values. That test is on the field, not on the result: in the largest-field case the 1
    // becomes 0.0254, rounds to 0 and is still reported.
    const BmpFileCase cases[] = {
        {"72 and 96 dpi", Bmp(40, 2835, 3780), Resolution(72, 96)},
        {"300 dpi in a V5 header", Bmp(124, 11811, 11811), Resolution(300, 300)},
        {"no vertical resolution", Bmp(40, 2835, 0), DEFAULT_PAIR},
        {"no horizontal resolution", Bmp(40, 0, 3780), DEFAULT_PAIR},
        {"core header", Bmp(12, 0, 0), DEFAULT_PAIR},
        // A 16-byte header: what follows it is not its resolution.
        {"short OS/2 header", Bmp(16, 0, 0), DEFAULT_PAIR},
        {"bitmap array", BmpFileHeader("BA") + Bmp(40, 3780, 3780), Resolution(96, 96)},
        {"largest field", Bmp(40, 0xFFFFFFFFu, 1), Resolution(109092169, 0)},
        {"truncated info header", Bmp(40, 2835, 2835).substr(0, 30), DEFAULT_PAIR},
    };
    Testing::TempDirectory directory;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const ioPath file = directory.WriteFile("picture.bmp", each.bytes);
        const auto helper = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_BMP, file);
        // A bitmap without a usable resolution still gets the BMP helper. The default pair alone
        // does not mean that the file was refused.
        EXPECT_NE(dynamic_cast<FormatHelperBmp*>(helper.get()), nullptr);
        EXPECT_EQ(helper->GetResolution(), each.expected);
    }
}

TEST(FormatHelperBmp, AcceptsExactlyTheFiveSignatures)
{
    Testing::TempDirectory directory;
    for (const char* signature : {"BM", "BA", "CI", "CP", "IC", "PT", "MB", "\0\0"}) {
        SCOPED_TRACE(signature);
        // The length is given because the last signature is two zero bytes, which would become an
        // empty string if read as ordinary text. The array signature needs a complete bitmap after
        // its own 14-byte header, while the others are followed directly by the info header.
        const std::string bytes =
            std::string(signature, 2) == "BA"
                ? BmpFileHeader("BA") + Bmp(40, 3780, 3780)
                : BmpFileHeader(std::string(signature, 2)) + BmpInfoHeader(40, 3780, 3780);
        const ioPath file = directory.WriteFile("picture.bmp", bytes);
        const bool accepted = std::string(signature) == "BM" || std::string(signature) == "BA" ||
                              std::string(signature) == "CI" || std::string(signature) == "CP" ||
                              std::string(signature) == "IC";
        // 3780 pixels per metre are 96 dpi, different from the default 72, so the pair tells
        // whether the signature was accepted.
        EXPECT_EQ(FormatHelper::Create(IFormatCodecVideo::CODEC_ID_BMP, file)->GetResolution(),
                  accepted ? Resolution(96, 96) : DEFAULT_PAIR);
    }
}

TEST(FormatHelperBmp, UnreadableFileGivesPlainHelperAndAWarningNamingIt)
{
    Testing::TempDirectory directory;
    const ioPath wrong =
        directory.WriteFile("wrong.bmp", BmpFileHeader("PT") + BmpInfoHeader(40, 1, 1));
    const ioPath missing = directory.Path() / "missing.bmp";
    // Has to exist before the two helpers are created, since the warnings are written during
    // creation.
    Testing::WarningLog warnings("FormatHelper.cpp");

    const auto fromWrong = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_BMP, wrong);
    const auto fromMissing = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_BMP, missing);

    EXPECT_EQ(dynamic_cast<FormatHelperBmp*>(fromWrong.get()), nullptr);
    EXPECT_EQ(dynamic_cast<FormatHelperBmp*>(fromMissing.get()), nullptr);
    EXPECT_EQ(fromMissing->GetResolution(), DEFAULT_PAIR);
    const auto lines = warnings.Lines();
    // Stops the test before the lines are indexed. There is one warning per file, in the order of
    // creation.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], wrong.utf8string() + ": File is not a bitmap: wrong signature");
    // For the missing file just the path in front is checked; the reason after it is left open.
    EXPECT_EQ(lines[1].rfind(missing.utf8string() + ": ", 0), 0u) << lines[1];
}

// ---- BMP bytes -----------------------------------------------------------------------------

struct BmpPatchCase {
    // One encoded bitmap, the resolution to set and the outcome expected in its bytes.
    const char* name;
    std::string bytes;
    Resolution dpi;
    // Pixels per metre expected at offsets 38 and 42; 0 and 0 with patched false: untouched.
    bool patched;
    std::uint32_t xPpm;
    std::uint32_t yPpm;
};

TEST(FormatHelperBmp, PatchesPixelsPerMetreInPlace)
{
    // The way back divides by 0.0254 and rounds: 300 gives 11811.02, so 11811; 72 gives 2834.6, so
    // 2835; 96 gives 3779.5, so 3780; and 1 gives 39. A negative resolution is held at 0 without
    // affecting the other direction, so -300 by 72 writes 0 and 2835.
    const BmpPatchCase cases[] = {
        {"300 dpi", Bmp(40, 0, 0), Resolution(300, 300), true, 11811, 11811},
        {"72 dpi", Bmp(40, 1, 1), Resolution(72, 72), true, 2835, 2835},
        {"two directions", Bmp(108, 0, 0), Resolution(72, 96), true, 2835, 3780},
        // Past the field's range the value is held at its largest, not wrapped.
        {"too large", Bmp(40, 0, 0), Resolution(2147483647, 1), true, 0xFFFFFFFFu, 39},
        {"negative", Bmp(40, 5, 5), Resolution(-300, 72), true, 0, 2835},
        {"core header", Bmp(12, 0, 0) + std::string(40, '\0'), Resolution(300, 300), false, 0, 0},
        // 46 bytes hold the fields, but the header must be at least 47 bytes long.
        {"too short for the fields", Bmp(40, 7, 7).substr(0, 46), Resolution(300, 300), false, 0,
         0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const SP<IBlob> blob = BlobOf(each.bytes);
        const auto helper = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_BMP, blob);
        // Expected even where the bytes cannot be patched: creation accepts these bitmaps, and it
        // is SetResolution that leaves the unsuitable ones as they are.
        ASSERT_NE(dynamic_cast<FormatHelperBmp*>(helper.get()), nullptr);
        helper->SetResolution(each.dpi);

        const std::string after = Bytes(blob);
        // The patch must never change the length. The check also guards the fixed offsets used
        // below.
        ASSERT_EQ(after.size(), each.bytes.size());
        if (!each.patched) {
            EXPECT_EQ(after, each.bytes);
            continue;
        }
        const auto* data = blob->GetData();
        // The horizontal field lies at 38: 14 bytes of file header plus 24 bytes of info header
        // before it. The vertical one follows at 42, and both are stored with the lowest byte
        // first.
        EXPECT_EQ(DaxenTest::GetLe32(data + FormatHelperBmp::OFFSET_X_PELS_PER_METER), each.xPpm);
        EXPECT_EQ(DaxenTest::GetLe32(data + FormatHelperBmp::OFFSET_Y_PELS_PER_METER), each.yPpm);
        // Nothing but the eight bytes of the two fields changes.
        std::string expected = each.bytes;
        // Copies the patched fields into the original text, so the comparison that follows can
        // fail only through a byte outside them. Their values were checked just above.
        expected.replace(38, 8, after.substr(38, 8));
        EXPECT_EQ(after, expected);
    }
}

TEST(FormatHelperBmp, BytesThatAreNoBitmapGiveThePlainHelper)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* warning;
    };
    // The cases fail at successive steps: fewer bytes than a signature, a wrong signature, and 17
    // bytes, which hold the 14-byte file header but just three of the four bytes that give the
    // info header's size. The warnings carry no path in front, because bytes in memory have no
    // name.
    const Case cases[] = {
        {"one byte", "B", "File is not a bitmap: too short"},
        {"empty", "", "File is not a bitmap: too short"},
        {"wrong signature", "PT" + std::string(60, '\0'), "File is not a bitmap: wrong signature"},
        {"no info header", Bmp(40, 0, 0).substr(0, 17), "File is not a bitmap: header not found"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Testing::WarningLog warnings("FormatHelper.cpp");
        const SP<IBlob> blob = BlobOf(each.bytes);
        const auto helper = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_BMP, blob);
        EXPECT_EQ(dynamic_cast<FormatHelperBmp*>(helper.get()), nullptr);
        EXPECT_EQ(warnings.Lines(), std::vector<std::string>{each.warning});
        // After a refusal the caller can still use the helper as usual; the pair is recorded and
        // the bytes are not written to.
        helper->SetResolution(Resolution(300, 300));
        EXPECT_EQ(Bytes(blob), each.bytes);
    }
    Testing::WarningLog warnings("FormatHelper.cpp");
    // A null blob is handled like an empty one: the same warning, and a usable helper instead of a
    // null pointer.
    EXPECT_TRUE(FormatHelper::Create(IFormatCodecVideo::CODEC_ID_BMP, SP<IBlob>()));
    EXPECT_EQ(warnings.Lines(), std::vector<std::string>{"File is not a bitmap: too short"});
}

// A helper made from a file has no encoded bytes to patch. The new pair lives in the helper alone,
// which a second helper proves by reading 72 from the same file again.
TEST(FormatHelperBmp, HelperFromFileOnlyRecordsThePair)
{
    Testing::TempDirectory directory;
    const std::string bytes = Bmp(40, 2835, 2835);
    const ioPath file = directory.WriteFile("picture.bmp", bytes);
    const auto helper = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_BMP, file);
    helper->SetResolution(Resolution(300, 300));
    EXPECT_EQ(helper->GetResolution(), Resolution(300, 300));
    EXPECT_EQ(FormatHelper::Create(IFormatCodecVideo::CODEC_ID_BMP, file)->GetResolution(),
              Resolution(72, 72));
}

// ---- JPEG files ----------------------------------------------------------------------------

TEST(FormatHelperJpeg, ReadsTheDensityOfAFile)
{
    struct Case {
        const char* name;
        std::string bytes;
        Resolution expected;
    };
    // Unit 1 means dots per inch, so the numbers are taken as they are. With unit 0 the density 2
    // by 1 is merely an aspect ratio and must not be reported as a resolution. Bytes without a
    // JFIF segment, or that are no JPEG at all, end in the default pair as well.
    const Case cases[] = {
        {"dots per inch", DaxenTest::JfifWithDensity(1, 200, 150), Resolution(200, 150)},
        {"no unit", DaxenTest::JfifWithDensity(0, 2, 1), DEFAULT_PAIR},
        {"no JFIF segment", "\xFF\xD8\xFF\xE1\x00\x02\xFF\xD9", DEFAULT_PAIR},
        {"not a JPEG", Bmp(40, 3780, 3780), DEFAULT_PAIR},
    };
    Testing::TempDirectory directory;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const ioPath file = directory.WriteFile("picture.jpg", each.bytes);
        const auto helper = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_MJPEG, file);
        EXPECT_EQ(helper->GetResolution(), each.expected);
    }
    // A file that cannot be opened still gives a helper that can be asked, so callers need no null
    // check.
    EXPECT_EQ(FormatHelper::Create(IFormatCodecVideo::CODEC_ID_MJPEG, directory.Path() / "absent")
                  ->GetResolution(),
              DEFAULT_PAIR);
}

// ---- JPEG bytes ----------------------------------------------------------------------------

struct JpegPatchCase {
    // One encoded picture and the place where the five density bytes, one for the unit and two for
    // each direction, should change.
    const char* name;
    std::string bytes;
    // Offset of the units byte when the bytes are patched, else -1: left as they are.
    int unitsOffset;
};

TEST(FormatHelperJpeg, PatchesTheJfifDensityInPlace)
{
    // The EXIF segment is 16 bytes long by its own count: 2 for the length, 6 for the identifier
    // and 8 of filler. The JFIF part is added without its first two bytes, since the start marker
    // may appear just once. A valid JFIF segment is thus present, but not first, and it is left
    // alone.
    const std::string exifFirst = "\xFF\xD8\xFF\xE1\x00\x10" + std::string("Exif\0\0", 6) +
                                  std::string(8, '\0') + Jfif().substr(2);
    const std::string noJfif =
        "\xFF\xD8\xFF\xE0\x00\x10" + std::string("JFXX\0", 5) + std::string(9, '\0');
    // The units byte follows 2 bytes of start marker, 2 of segment marker, 2 of length, 5 of
    // identifier and 2 of version, which makes 13; three fill bytes move it to 16. A segment
    // length of 9 covers the length, the identifier and the version, so the density would lie
    // outside the segment and is not written.
    const JpegPatchCase cases[] = {
        {"usual layout", Jfif(), 13},
        {"fill bytes before the marker", Jfif(3), 16},
        {"EXIF segment first", exifFirst, -1},
        {"other APP0 segment", noJfif, -1},
        {"not a JPEG", "\x89PNG\r\n\x1a\n" + std::string(20, '\0'), -1},
        {"segment too short for the density", Jfif(0, 9), -1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const SP<IBlob> blob = BlobOf(each.bytes);
        const auto helper = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_MJPEG, blob);
        helper->SetResolution(Resolution(300, 200));
        // The pair is remembered whether or not the bytes could be patched, so reading it back
        // does not tell that the picture was changed.
        EXPECT_EQ(helper->GetResolution(), Resolution(300, 200));

        std::string expected = each.bytes;
        // JPEG stores the high byte first: unit 1, then 300 as 01 2C and 200 as 00 C8.
        if (each.unitsOffset >= 0)
            expected.replace(static_cast<std::size_t>(each.unitsOffset), 5,
                             std::string("\x01\x01\x2C\x00\xC8", 5));
        EXPECT_EQ(Bytes(blob), expected);
    }
}

TEST(FormatHelperJpeg, DensityIsHeldToSixteenBits)
{
    const SP<IBlob> blob = BlobOf(Jfif());
    const auto helper = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_MJPEG, blob);
    // 70000 is above 65535 and is held there, giving FF FF, where plain truncation would leave
    // 4464. The negative value becomes 0.
    helper->SetResolution(Resolution(70000, -5));
    EXPECT_EQ(Bytes(blob).substr(13, 5), std::string("\x01\xFF\xFF\x00\x00", 5));
}

TEST(FormatHelperJpeg, BytesEndingInsideTheHeaderRaiseAndStayUnchanged)
{
    // The last density byte has index 17, so 18 bytes are the least that can be patched, and each
    // size in the list falls short of that.
    const std::string full = Jfif();
    // Cut inside the markers, inside the identifier, right after the version (where the
    // patch would write past the end) and one byte short of the last density byte.
    for (const std::size_t size : {0u, 1u, 3u, 8u, 13u, 15u, 17u}) {
        SCOPED_TRACE(size);
        const std::string cut = full.substr(0, size);
        const SP<IBlob> blob = BlobOf(cut);
        // Outside the try block on purpose: creating a helper from cut bytes must succeed, and the
        // error belongs to SetResolution.
        const auto helper = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_MJPEG, blob);
        try {
            helper->SetResolution(Resolution(300, 300));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Unexpected end of stream");
        }
        // The end has to be noticed before the first byte is written; otherwise a cut inside the
        // density would leave a half-patched header.
        EXPECT_EQ(Bytes(blob), cut);
        // The pair is already stored when the error is raised, so a caller that catches it finds
        // the new resolution in the helper.
        EXPECT_EQ(helper->GetResolution(), Resolution(300, 300));
    }
}

// ---- PNG files -----------------------------------------------------------------------------

TEST(FormatHelperPng, ReadsThePhysicalSizeOfAFile)
{
    struct Case {
        const char* name;
        std::string bytes;
        Resolution expected;
    };
    std::string wrongChecksum = Png({{"pHYs", PhysData(11811, 11811, 1)}});
    // Flips one bit of the first checksum byte of the pHYs chunk: 8 bytes of signature, 25 of
    // IHDR, 8 for this chunk's length and type, then 9 of data. The data itself stays intact, so
    // the checksum alone decides.
    wrongChecksum[8 + 25 + 8 + 9] ^= 0x01;
    // Inserts the chunk between IDAT and IEND: the 10 data bytes of IDAT plus 12 for length, type
    // and checksum make 22. PNG requires pHYs before the pixel data, so it is ignored here.
    const std::string afterPixels =
        Png({}).insert(8 + 25 + 22, PngChunk("pHYs", PhysData(11811, 11811, 1)));
    // Metre-based sizes are rounded as for BMP, so 11811 gives 300 and 2835 gives 72. Any pHYs
    // that cannot be used, whether through its unit, a zero, its length or its place, leads to the
    // default pair and not to a partial result.
    const Case cases[] = {
        {"300 dpi", Png({{"pHYs", PhysData(11811, 11811, 1)}}), Resolution(300, 300)},
        {"72 and 96 dpi after another chunk",
         Png({{"gAMA", std::string("\0\0\xB1\x8F", 4)}, {"pHYs", PhysData(2835, 3780, 1)}}),
         Resolution(72, 96)},
        {"unit unknown: only the aspect", Png({{"pHYs", PhysData(1, 1, 0)}}), DEFAULT_PAIR},
        {"no vertical size", Png({{"pHYs", PhysData(11811, 0, 1)}}), DEFAULT_PAIR},
        {"no pHYs", Png({}), DEFAULT_PAIR},
        {"pHYs of the wrong length", Png({{"pHYs", PhysData(11811, 11811, 1) + "x"}}),
         DEFAULT_PAIR},
        // Readers discard an ancillary chunk whose checksum is wrong.
        {"wrong checksum", wrongChecksum, DEFAULT_PAIR},
        {"pHYs after the pixels", afterPixels, DEFAULT_PAIR},
    };
    Testing::TempDirectory directory;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const ioPath file = directory.WriteFile("picture.png", each.bytes);
        const auto helper = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_PNG, file);
        // Problems limited to pHYs do not make the file unreadable, so the PNG helper itself is
        // still expected.
        EXPECT_NE(dynamic_cast<FormatHelperPng*>(helper.get()), nullptr);
        EXPECT_EQ(helper->GetResolution(), each.expected);
    }
}

TEST(FormatHelperPng, DamagedFilesAndBytesGiveThePlainHelperAndAWarning)
{
    std::string endless = Png({});
    // IHDR claims more bytes than the file holds.
    endless[8] = '\x10';
    std::string tooLong = Png({});
    // Sets the top bit of the length, giving 0x8000000D. PNG limits a chunk length to 2^31 - 1,
    // and as a signed number this one would be negative.
    tooLong[8] = '\x80';
    // The cut at 40 bytes leaves the complete IHDR, which ends at 33, and 7 bytes of the next
    // chunk. The last two cases have a valid signature but no IHDR right after it: one has no
    // chunks at all, and the other starts with pHYs.
    const std::string cases[] = {
        Bmp(40, 3780, 3780),
        Png({{"pHYs", PhysData(11811, 11811, 1)}}).substr(0, 40),
        endless,
        tooLong,
        "\x89PNG\r\n\x1a\n",
        Png({}).substr(0, 8) + PngChunk("pHYs", PhysData(11811, 11811, 1)),
    };
    Testing::TempDirectory directory;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        Testing::WarningLog warnings("FormatHelper.cpp");
        const ioPath file = directory.WriteFile("damaged.png", bytes);
        const auto fromFile = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_PNG, file);
        const SP<IBlob> blob = BlobOf(bytes);
        const auto fromBlob = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_PNG, blob);
        for (const auto* helper : {fromFile.get(), fromBlob.get()}) {
            EXPECT_EQ(dynamic_cast<const FormatHelperPng*>(helper), nullptr);
            EXPECT_EQ(helper->GetResolution(), DEFAULT_PAIR);
        }
        // One warning from the file and one from the blob. Their texts are not compared, since the
        // cases fail for different reasons.
        EXPECT_EQ(warnings.Lines().size(), 2u);
        fromBlob->SetResolution(Resolution(300, 300));
        EXPECT_EQ(Bytes(blob), bytes);
    }
}

// The new chunk goes between IHDR and gAMA in both cases. In the second, the old pHYs behind gAMA
// has to be removed as well, because PNG allows just one; both inputs therefore end in identical
// bytes.
TEST(FormatHelperPng, WritesOnePhysChunkRightAfterTheHeader)
{
    const std::string gamma = PngChunk("gAMA", std::string("\0\0\xB1\x8F", 4));
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"no pHYs yet", Png({{"gAMA", std::string("\0\0\xB1\x8F", 4)}})},
        {"an aspect-only pHYs replaced",
         Png({{"gAMA", std::string("\0\0\xB1\x8F", 4)}, {"pHYs", PhysData(2, 1, 0)}})},
    };
    Testing::TempDirectory directory;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const SP<IBlob> blob = BlobOf(each.bytes);
        const auto helper = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_PNG, blob);
        helper->SetResolution(Resolution(300, 200));

        // Unlike BMP and JPEG, PNG bytes are not patched in place: a pHYs chunk adds 21 bytes, 9
        // of data and 12 around them. The source blob stays as it was, and callers must take the
        // result from GetBlob() after SetResolution.
        EXPECT_EQ(Bytes(blob), each.bytes);
        ASSERT_TRUE(helper->GetBlob());
        const std::string written = Bytes(helper->GetBlob());
        // 300 dpi are 11811 pixels per metre, and 200 dpi are 7874.02, stored as 7874. Comparing
        // whole files also checks the checksum of the new chunk and that the remaining chunks are
        // carried over.
        const std::string expected =
            Png({{"pHYs", PhysData(11811, 7874, 1)}, {"gAMA", std::string("\0\0\xB1\x8F", 4)}});
        EXPECT_EQ(written, expected);
        const ioPath file = directory.WriteFile("written.png", written);
        // Reading the result back closes the circle: 7874 * 0.0254 is 199.9996, which rounds to
        // 200 again.
        EXPECT_EQ(FormatHelper::Create(IFormatCodecVideo::CODEC_ID_PNG, file)->GetResolution(),
                  Resolution(300, 200));
    }

    // One direction at zero, or negative values, cannot be expressed as a physical size, so no
    // chunk is written for the pair. GetBlob() must still give the complete picture, and the
    // helper keeps the pair exactly as it was set.
    for (const Resolution& none : {Resolution(0, 300), Resolution(-72, -72)}) {
        const SP<IBlob> blob = BlobOf(Png({}));
        const auto helper = FormatHelper::Create(IFormatCodecVideo::CODEC_ID_PNG, blob);
        helper->SetResolution(none);
        EXPECT_EQ(helper->GetResolution(), none);
        EXPECT_EQ(Bytes(helper->GetBlob()), Png({}));
    }
}

} // namespace

/*
 * Checks how MetadataSettings stores, copies and changes its two parts, the image metadata and the
 * list of format settings. Most tests build a record with WithMetadata and the fixture's JPEG and
 * compression list, send it through the text form or a hand-written record, and compare metadata
 * by its text and lists by their entries. The two parts follow different rules: a read replaces
 * the metadata even without a key for it but then keeps the list, and a copy clones the metadata
 * but shares the list's objects. Later tests change metadata in place from a codec, by clearing,
 * or from an image file.
 */
#include "Applications/Daxen/CoreSettings/MetadataSettings.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Quessa/CompressionSettings.h"
#include "Platform/Quessa/JpegFormatSettings.h"
#include "tests/Applications/Daxen/CoreSettings/FormatSettingsFixture.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

using namespace Kelvor;
using Daxen::MetadataSettings;
using Proc::IImageMetadata;

namespace {

// Values no JSON string can hold as they are: a zero byte, bytes that are not UTF-8, newlines.
const std::string ODD_BYTES = std::string("a\0b\xff\xfe\n\"\\", 8) + "\xc3\xa9";

// Each array holds the four arguments of SetValue: kind, block, tag and value. An empty list gives
// a metadata object without values, which differs from the null metadata of a fresh record.
MetadataSettings WithMetadata(const std::vector<std::array<std::string, 4>>& values)
{
    MetadataSettings settings;
    settings.imageMetadata = Proc::ImageMetadata::Create();
    for (const auto& value : values)
        settings.imageMetadata->SetValue(value[0], value[1], value[2], value[3]);
    return settings;
}

// Passes the tree through its text form first, so a value that survives only in memory does not
// count as stored.
MetadataSettings ReadFromText(const Core::Property& tree)
{
    MetadataSettings read;
    DaxenTest::Read(read, DaxenTest::ThroughText(tree));
    return read;
}

} // namespace

TEST(MetadataSettings, FreshRecordWritesEmptyTextAndAnEmptyArray)
{
    const MetadataSettings settings;
    EXPECT_TRUE(settings.formatSettings.empty());
    EXPECT_FALSE(settings.imageMetadata);
    EXPECT_TRUE(settings.GetClassId().empty());

    const Core::Property tree = DaxenTest::Write(settings);
    EXPECT_EQ(DaxenTest::KeysOf(tree),
              (std::vector<std::string>{"imageMetadata", "formatSettings"}));
    // Null metadata is written as empty text, so the key is present even when there is no object.
    EXPECT_EQ(tree.Find("imageMetadata")->GetString(), "");
    // The empty array must survive the text form, or a reader would keep its old entries.
    const Core::Property back = DaxenTest::ThroughText(tree);
    ASSERT_TRUE(back.Find("formatSettings"));
    EXPECT_TRUE(back.Find("formatSettings")->IsArray());
}

TEST(MetadataSettings, MetadataAndFormatSettingsRoundTripThroughText)
{
    // Covers valid UTF-8, bytes that text cannot carry mixed with ordinary values, and metadata
    // that exists but is empty.
    const std::vector<std::array<std::string, 4>> cases[] = {
        {{IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE, "Make", "Camera \xc3\xa9"}},
        {{IImageMetadata::ICC_PROFILE, "", "", ODD_BYTES},
         {IImageMetadata::COMMENT, "", "", "line\none"},
         {IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE, "Model", "x"}},
        {},
    };
    for (const auto& values : cases) {
        MetadataSettings written = WithMetadata(values);
        written.formatSettings = DaxenTest::JpegAndCompression(55, "LZW");
        const MetadataSettings read = ReadFromText(DaxenTest::Write(written));
        ASSERT_TRUE(read.imageMetadata);
        EXPECT_EQ(DaxenTest::MetadataText(*read.imageMetadata),
                  DaxenTest::MetadataText(*written.imageMetadata));
        DaxenTest::ExpectJpegAndCompression(read.formatSettings, 55, "LZW");
    }
    // Looks at the value itself. Comparing two metadata texts would miss bytes that were changed
    // in the same way on both sides.
    EXPECT_EQ(*ReadFromText(DaxenTest::Write(
                                WithMetadata({{IImageMetadata::ICC_PROFILE, "", "", ODD_BYTES}})))
                   .imageMetadata->GetValue(IImageMetadata::ICC_PROFILE, "", ""),
              ODD_BYTES);
}

TEST(MetadataSettings, TextMetadataIsStoredAsItIs)
{
    const MetadataSettings settings = WithMetadata({{IImageMetadata::XMP, "", "t", "plain"}});
    const Core::Property tree = DaxenTest::Write(settings);
    EXPECT_EQ(tree.Find("imageMetadata")->GetString(),
              DaxenTest::MetadataText(*settings.imageMetadata));
    // The Base64 key is left out when the plain text can hold the metadata.
    EXPECT_FALSE(tree.HasChild("imageMetadataBase64"));
}

TEST(MetadataSettings, ReadingTwiceReplacesTheListInsteadOfAppending)
{
    MetadataSettings written;
    written.formatSettings = DaxenTest::JpegAndCompression(70, "Deflate");
    const Core::Property tree = DaxenTest::ThroughText(DaxenTest::Write(written));
    MetadataSettings read;
    DaxenTest::Read(read, tree);
    // The second read meets a list that already has two entries; appending would give four and
    // fail the size check in ExpectJpegAndCompression.
    DaxenTest::Read(read, tree);
    DaxenTest::ExpectJpegAndCompression(read.formatSettings, 70, "Deflate");

    // A stored empty array clears the list; an absent one keeps it.
    DaxenTest::ReadText(read, R"({"imageMetadata": ""})");
    EXPECT_EQ(read.formatSettings.size(), 2u);
    DaxenTest::ReadText(read, R"({"formatSettings": []})");
    EXPECT_TRUE(read.formatSettings.empty());
}

TEST(MetadataSettings, ReadingAlwaysLeavesFreshMetadata)
{
    // An absent key and an empty text have the same result: the old metadata is dropped for a new,
    // empty object.
    for (const char* record : {R"({})", R"({"imageMetadata": ""})"}) {
        MetadataSettings read = WithMetadata({{IImageMetadata::XMP, "", "t", "old"}});
        // Holding the old object keeps its memory in use, so the new one cannot get the same
        // address and upset the pointer comparison.
        const SP<IImageMetadata> before = read.imageMetadata;
        DaxenTest::ReadText(read, record);
        ASSERT_TRUE(read.imageMetadata) << record;
        EXPECT_NE(read.imageMetadata, before) << record;
        EXPECT_EQ(read.imageMetadata->GetTree().GetChildCount(), 0u) << record;
    }
}

TEST(MetadataSettings, FailedReadLeavesTheRecordAsItWas)
{
    // A valid list with quality 5, paired with bad metadata below. The record starts with quality
    // 70, so storing the list before the metadata has been checked would show.
    const std::string goodList =
        R"("formatSettings": [{"formatSetting": {"@class": "jpegFormatSettings", "quality": 5}}])";
    // The first three records have a bad list: an unknown class, an entry without formatSetting,
    // and an object in place of the array. The others have bad metadata: text that does not parse,
    // text with something after its end, a number, and three faulty Base64 strings. "AB=A" has
    // padding in the middle and "QUJ" is not a multiple of four long. "QR==" decodes to the byte
    // 0x41 with leftover bits 0001, which must be zero, as in "QQ==".
    const std::string cases[] = {
        R"({"imageMetadata": "", "formatSettings": [{"formatSetting": {"@class": "nope\n"}}]})",
        R"({"imageMetadata": "", "formatSettings": [{"other": 1}]})",
        R"({"imageMetadata": "", "formatSettings": {}})",
        R"({"imageMetadata": "garbage", )" + goodList + "}",
        R"({"imageMetadata": "imageMetadata 1 0\nextra", )" + goodList + "}",
        R"({"imageMetadata": 5, )" + goodList + "}",
        R"({"imageMetadata": "", "imageMetadataBase64": "AB=A", )" + goodList + "}",
        R"({"imageMetadata": "", "imageMetadataBase64": "QUJ", )" + goodList + "}",
        R"({"imageMetadata": "", "imageMetadataBase64": "QR==", )" + goodList + "}",
    };
    for (const std::string& record : cases) {
        MetadataSettings read = WithMetadata({{IImageMetadata::XMP, "", "t", "old"}});
        read.formatSettings = DaxenTest::JpegAndCompression(70, "LZW");
        // Keeps the old object alive for the identity check after the failed read.
        const SP<IImageMetadata> metadataBefore = read.imageMetadata;
        const Daxen::FormatSettingsList listBefore = read.formatSettings;
        EXPECT_THROW(DaxenTest::ReadText(read, record), Exception) << record;
        EXPECT_EQ(read.imageMetadata, metadataBefore) << record;
        // Compares the entries as pointers, so a list rebuilt with equal values would fail too.
        EXPECT_EQ(read.formatSettings, listBefore) << record;
    }
}

TEST(MetadataSettings, UnknownFormatSettingsClassIsNamedSafely)
{
    MetadataSettings read;
    try {
        // The JSON escape puts a real newline into the class name.
        DaxenTest::ReadText(read, R"({"formatSettings": [{"formatSetting": {"@class": "a\nb"}}]})");
        FAIL() << "no exception";
    } catch (const Daxen::DaxenException& error) {
        const std::string what = error.what();
        // The message must show the newline as the four characters \x0A, so that a name taken from
        // a record cannot break the message into two lines.
        EXPECT_NE(what.find("a\\x0Ab"), std::string::npos) << what;
    }
}

TEST(MetadataSettings, CopiesCloneTheMetadataAndShareTheFormatSettings)
{
    MetadataSettings original = WithMetadata({{IImageMetadata::XMP, "", "t", "old"}});
    original.formatSettings = DaxenTest::JpegAndCompression(70, "LZW");

    // Copy construction and copy assignment are separate paths, so both go through the same
    // checks.
    MetadataSettings constructed(original);
    MetadataSettings assigned;
    assigned = original;
    for (MetadataSettings* copy : {&constructed, &assigned}) {
        ASSERT_TRUE(copy->imageMetadata);
        EXPECT_NE(copy->imageMetadata, original.imageMetadata);
        EXPECT_EQ(copy->formatSettings, original.formatSettings);
        // Writes through each copy; the original must still read "old" below, which a shared
        // metadata object would not allow.
        copy->imageMetadata->SetValue(IImageMetadata::XMP, "", "t", "new");
    }
    EXPECT_EQ(*original.imageMetadata->GetValue(IImageMetadata::XMP, "", "t"), "old");

    const MetadataSettings empty;
    // The assigned record holds metadata at this point, so this also shows that assigning null
    // metadata drops the old object.
    assigned = empty;
    EXPECT_FALSE(assigned.imageMetadata);
    EXPECT_FALSE(MetadataSettings(empty).imageMetadata);
}

TEST(MetadataSettings, CodecParametersAddBaseInfoAndCodecMetadata)
{
    const SP<Conf::IFormatCodecVideo> codec = Conf::FormatCodecVideo::Create("png");
    // Cut to 32 bits and written signed.
    codec->GetProperties()[Conf::IFormatCodecVideo::TAG_WIDTH].SetInt64(0x100000005LL);
    codec->GetProperties()[Conf::IFormatCodecVideo::TAG_HEIGHT].SetInt64(0xFFFFFFFFLL);
    // Kind, block and tag are joined with dots into one key, which is split again when it is taken
    // over. This one has exactly three pieces and is copied; the keys below do not fit that form
    // and are skipped.
    codec->SetMetadataValue(IImageMetadata::XMP, "blk", "tag", "three");
    codec->SetMetadataValue("two", "pieces", "", "skipped");    // "two.pieces."
    codec->SetMetadataValue("four", "pie.ces", "x", "skipped"); // four pieces
    codec->SetMetadataValue("", "no", "kind", "skipped");

    MetadataSettings settings = WithMetadata({});
    settings.SetFormatCodecParameters(codec);
    const IImageMetadata& metadata = *settings.imageMetadata;
    const std::string& main = IImageMetadata::BASE_INFO_MAIN;
    const std::string& base = IImageMetadata::BASE_INFO;
    // 0x100000005 keeps its low 32 bits, 0x00000005, and gives "5". 0xFFFFFFFF has all 32 bits set
    // and reads as -1 when signed.
    EXPECT_EQ(metadata.GetValue(main, base, Conf::IFormatCodecVideo::TAG_WIDTH), "5");
    EXPECT_EQ(metadata.GetValue(main, base, Conf::IFormatCodecVideo::TAG_HEIGHT), "-1");
    EXPECT_EQ(metadata.GetValue(main, base, Conf::IFormatCodec::TAG_CODEC_ID), "png");
    EXPECT_EQ(metadata.GetValue(IImageMetadata::XMP, "blk", "tag"), "three");
    // The two children are the base info and XMP, so the skipped keys have not left even an empty
    // node.
    EXPECT_EQ(metadata.GetTree().GetChildCount(), 2u);

    // Metadata that came with EXIF from the file takes only the base values.
    MetadataSettings withExif = WithMetadata({{IImageMetadata::EXIF, "b", "t", "v"}});
    withExif.SetFormatCodecParameters(codec);
    // Existing EXIF holds back the codec's own metadata, while the codec id below is still
    // written.
    EXPECT_FALSE(withExif.imageMetadata->GetValue(IImageMetadata::XMP, "blk", "tag"));
    EXPECT_EQ(withExif.imageMetadata->GetValue(main, base, Conf::IFormatCodec::TAG_CODEC_ID),
              "png");
}

TEST(MetadataSettings, CodecParametersNeedCodecAndMetadata)
{
    MetadataSettings noMetadata;
    noMetadata.SetFormatCodecParameters(Conf::FormatCodecVideo::Create("png"));
    // A record without metadata is left alone; no object is created to hold the codec's values.
    EXPECT_FALSE(noMetadata.imageMetadata);

    MetadataSettings noCodec = WithMetadata({});
    // A null codec is accepted and adds nothing.
    noCodec.SetFormatCodecParameters(nullptr);
    EXPECT_EQ(noCodec.imageMetadata->GetTree().GetChildCount(), 0u);

    // A width the metadata cannot take as a number fails without a half-written result.
    const SP<Conf::IFormatCodecVideo> codec = Conf::FormatCodecVideo::Create("png");
    // The height is the value that fails, as it is text, while the width of 3 is valid. Finding no
    // children afterwards shows that the good values were not written ahead of the bad one.
    codec->GetProperties()[Conf::IFormatCodecVideo::TAG_HEIGHT].SetString("tall");
    MetadataSettings failing = WithMetadata({});
    codec->GetProperties()[Conf::IFormatCodecVideo::TAG_WIDTH].SetInt64(3);
    EXPECT_THROW(failing.SetFormatCodecParameters(codec), Exception);
    EXPECT_EQ(failing.imageMetadata->GetTree().GetChildCount(), 0u);
}

TEST(MetadataSettings, ClearMetadataRemovesTheKindsAndOnlyTheNamedExifTags)
{
    MetadataSettings settings = WithMetadata({
        {IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE, "Make", "m"},
        {IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE, "Model", "n"},
        {IImageMetadata::COMMENT, "", "", "c"},
        {IImageMetadata::IPTC, "b", "t", "i"},
        {IImageMetadata::XMP, "b", "t", "x"},
        {IImageMetadata::XMP_PACKET, "", "", "p"},
        {IImageMetadata::ICC_PROFILE, "", "", ODD_BYTES},
        {IImageMetadata::BASE_INFO_MAIN, IImageMetadata::BASE_INFO, "width", "4"},
    });
    // Comment, IPTC, XMP, XMP packet and ICC profile go as whole kinds. EXIF loses just the tags
    // listed, so Make goes and Model stays, and the base info is not touched.
    settings.ClearMetadata({"Make"});
    const MetadataSettings expected = WithMetadata({
        {IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE, "Model", "n"},
        {IImageMetadata::BASE_INFO_MAIN, IImageMetadata::BASE_INFO, "width", "4"},
    });
    EXPECT_EQ(DaxenTest::MetadataText(*settings.imageMetadata),
              DaxenTest::MetadataText(*expected.imageMetadata));

    MetadataSettings none;
    // Clearing a record that has no metadata does nothing and creates none.
    none.ClearMetadata({"Make"});
    EXPECT_FALSE(none.imageMetadata);
}

TEST(MetadataSettings, CreateMetadataKeepsTheOldMetadataWhenTheFileIsMissing)
{
    // The process id in the name keeps test runs at the same time from using each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("daxen-metadata-settings-" + std::to_string(::getpid()) + ".png");
    // Opening for writing and closing at once leaves an existing file of zero bytes.
    std::FILE* handle = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(handle);
    std::fclose(handle);

    MetadataSettings settings = WithMetadata({{IImageMetadata::XMP, "", "t", "old"}});
    const SP<IImageMetadata> before = settings.imageMetadata;
    EXPECT_THROW(settings.CreateMetadata(ioPath(file) + ".missing", nullptr), Exception);
    // The old object must still be in place, so the new metadata may be stored only after the file
    // has been opened.
    EXPECT_EQ(settings.imageMetadata, before);

    // An empty file holds no metadata to find but is no error: the record gets a new object in
    // place of the old one.
    settings.CreateMetadata(ioPath(file), nullptr);
    ASSERT_TRUE(settings.imageMetadata);
    EXPECT_NE(settings.imageMetadata, before);
    std::filesystem::remove(file);
}

/*
 * Checks that image metadata, a text value stored under a kind, a block and a tag, survives being
 * set, cleared, cloned and written out and read back. A fixture fills one object with six tags,
 * and most tests change it and then compare either its property tree or a flat list of tag names.
 * The serialised form is tested from both sides: arbitrary bytes must round-trip, and malformed
 * text must throw while leaving both the object and the input position as they were. Creation from
 * a file path is tested at the end without the fixture.
 */
#include "Platform/Proc/ImageMetadata.h"

#include "tests/Platform/Core/TempDirectory.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using Proc::IImageMetadata;

namespace {

using Tags = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so a test may change the metadata freely
// without affecting the next one. XResolution is stored in two Exif blocks on purpose: clearing a
// tag within one block can then be told apart from clearing it in every block.
class ImageMetadataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order of these calls matters. The expected lists in ClearTable follow it, with Image
        // before Thumbnail before Photo, which is insertion order and not alphabetical order.
        metadata->SetValue(IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE,
                           IImageMetadata::TAG_XRESOLUTION, "300/1");
        metadata->SetValue(IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE,
                           IImageMetadata::TAG_YRESOLUTION, "300/1");
        metadata->SetValue(IImageMetadata::EXIF, IImageMetadata::BLOCK_IMAGE,
                           IImageMetadata::TAG_RESOLUTION_UOM,
                           IImageMetadata::VAL_RESOLUTION_UOM_PPI);
        metadata->SetValue(IImageMetadata::EXIF, "Thumbnail", IImageMetadata::TAG_XRESOLUTION,
                           "72/1");
        metadata->SetValue(IImageMetadata::EXIF, "Photo", "ExposureTime", "1/250");
        metadata->SetValue(IImageMetadata::IPTC, "Application2", "Caption", "harbour");
    }

    // Flattens the three tree levels into names such as "Exif.Image.XResolution", in tree order.
    // Comparing two listings therefore checks both which tags exist and their order, but not their
    // values.
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> entries;
        const Core::Property tree = metadata->GetTree();
        for (std::size_t k = 0; k < tree.GetChildCount(); ++k)
            for (std::size_t b = 0; b < tree.GetChild(k).GetChildCount(); ++b)
                for (std::size_t t = 0; t < tree.GetChild(k).GetChild(b).GetChildCount(); ++t)
                    entries.push_back(tree.GetChild(k).GetName() + "." +
                                      tree.GetChild(k).GetChild(b).GetName() + "." +
                                      tree.GetChild(k).GetChild(b).GetChild(t).GetName());
        return entries;
    }

    SP<IImageMetadata> metadata = Proc::ImageMetadata::Create();
};

} // namespace

TEST_F(ImageMetadataTest, ValuesAndTheirTree)
{
    EXPECT_EQ(metadata->GetValue("Exif", "Image", "XResolution"),
              std::optional<std::string>("300/1"));
    // A missing tag and a missing kind both give an empty optional and do not throw.
    EXPECT_EQ(metadata->GetValue("Exif", "Image", "Missing"), std::nullopt);
    EXPECT_EQ(metadata->GetValue("Xmp", "Image", "XResolution"), std::nullopt);

    // Setting an existing tag replaces its value in place: the tree below still has XResolution as
    // the first child of Image, now with the new text.
    metadata->SetValue("Exif", "Image", "XResolution", "240/1");
    EXPECT_EQ(metadata->GetValue("Exif", "Image", "XResolution"),
              std::optional<std::string>("240/1"));

    const Core::Property tree = metadata->GetTree();
    ASSERT_EQ(tree.GetChildCount(), 2u);
    EXPECT_EQ(tree.GetChild(0).GetName(), "Exif");
    const Core::Property& image = tree.GetChild(0).GetChild(0);
    EXPECT_EQ(image.GetName(), "Image");
    EXPECT_EQ(image.GetChild(0).GetName(), "XResolution");
    EXPECT_EQ(image.GetChild(0).Find(IImageMetadata::TEXT_VALUE)->GetString(), "240/1");

    // An empty kind is rejected, whereas an empty block or tag is legal, as the ICC profile entry
    // in the round-trip test shows.
    EXPECT_THROW(metadata->SetValue("", "Image", "XResolution", "1"), std::invalid_argument);
}

TEST_F(ImageMetadataTest, ClearTable)
{
    // The first four strings and the keys are passed to Clear as they stand; left is the complete
    // listing expected afterwards, in tree order.
    struct Case {
        const char* what;
        std::string kind;
        std::string block;
        std::string tag;
        Tags keys;
        Tags left;
    };
    // An empty block with a tag means that tag in every block of the kind, and an empty block, tag
    // and key list together mean the whole kind. Keys are further tags removed along with the
    // named one: tag XResolution with keys YResolution and Absent leaves just ResolutionUnit in
    // Image, and the unknown key is ignored. With keys but no tag, the block is not cleared as a
    // whole; its listed tags go.
    const Case cases[] = {
        {"the whole kind", "Exif", "", "", {}, {"Iptc.Application2.Caption"}},
        {"one block",
         "Exif",
         "Image",
         "",
         {},
         {"Exif.Thumbnail.XResolution", "Exif.Photo.ExposureTime", "Iptc.Application2.Caption"}},
        {"one tag",
         "Exif",
         "Image",
         "XResolution",
         {},
         {"Exif.Image.YResolution", "Exif.Image.ResolutionUnit", "Exif.Thumbnail.XResolution",
          "Exif.Photo.ExposureTime", "Iptc.Application2.Caption"}},
        {"a tag in every block, emptied blocks go",
         "Exif",
         "",
         "XResolution",
         {},
         {"Exif.Image.YResolution", "Exif.Image.ResolutionUnit", "Exif.Photo.ExposureTime",
          "Iptc.Application2.Caption"}},
        {"the tag and the keys",
         "Exif",
         "Image",
         "XResolution",
         {"YResolution", "Absent"},
         {"Exif.Image.ResolutionUnit", "Exif.Thumbnail.XResolution", "Exif.Photo.ExposureTime",
          "Iptc.Application2.Caption"}},
        {"only keys",
         "Exif",
         "Photo",
         "",
         {"ExposureTime"},
         {"Exif.Image.XResolution", "Exif.Image.YResolution", "Exif.Image.ResolutionUnit",
          "Exif.Thumbnail.XResolution", "Iptc.Application2.Caption"}},
        {"an absent kind",
         "Xmp",
         "",
         "",
         {},
         {"Exif.Image.XResolution", "Exif.Image.YResolution", "Exif.Image.ResolutionUnit",
          "Exif.Thumbnail.XResolution", "Exif.Photo.ExposureTime", "Iptc.Application2.Caption"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clone is taken before Clear and becomes the fixture's object at the end of the pass,
        // so each case starts from the full six tags whatever the previous one removed.
        const SP<IImageMetadata> saved = metadata->Clone();
        metadata->Clear(c.kind, c.block, c.tag, c.keys);
        EXPECT_EQ(Listing(), c.left);
        metadata = saved;
    }
}

TEST_F(ImageMetadataTest, ClearingEverythingLeavesEmptyMetadata)
{
    metadata->Clear("Exif", "", "", {});
    // Iptc is emptied through its single tag and not as a kind. The tree must still equal that of
    // a new object, so a block and a kind that lose their last tag have to disappear with it.
    metadata->Clear("Iptc", "Application2", "Caption", {});
    EXPECT_EQ(metadata->GetTree(), Proc::ImageMetadata::Create()->GetTree());
    EXPECT_THROW(metadata->Clear("", "", "", {}), std::invalid_argument);
}

TEST_F(ImageMetadataTest, CloneIsIndependent)
{
    const SP<IImageMetadata> clone = metadata->Clone();
    EXPECT_EQ(clone->GetTree(), metadata->GetTree());

    // Changes are made on both sides after cloning, because shared storage would show up in either
    // direction: a replaced value, a cleared kind and a newly added kind.
    clone->SetValue("Exif", "Image", "XResolution", "1/1");
    clone->Clear("Iptc", "", "", {});
    metadata->SetValue("Xmp", "dc", "title", "t");
    EXPECT_EQ(metadata->GetValue("Exif", "Image", "XResolution"),
              std::optional<std::string>("300/1"));
    EXPECT_TRUE(metadata->GetValue("Iptc", "Application2", "Caption"));
    EXPECT_FALSE(clone->GetValue("Xmp", "dc", "title"));
}

TEST_F(ImageMetadataTest, TextRoundTripKeepsAnyBytes)
{
    // The explicit length is needed because the literal contains a zero byte, at which a plain C
    // string would end. The text also holds a line break, spaces and "12:34", which look like the
    // format's own separators and length prefixes.
    const std::string odd("line\nbreak \0zero \xFF\xFE 12:34 ", 26);
    metadata->SetValue(IImageMetadata::ICC_PROFILE, "", "", odd);
    // Names need the same care as values: this block has spaces, the tag has a colon and a line
    // break, and the value is empty.
    metadata->SetValue(IImageMetadata::COMMENT, "block with spaces", "tag:colon\n", "");
    metadata->SetValue(IImageMetadata::XMP_PACKET, "x", "y", std::string(70000, '\n'));
    // These seven bytes are the ones spelled out in decimal by the text value below, and they
    // include a zero, a line break and a colon.
    const IImageMetadata::RawValue raw{7, std::string("\0\n\xFF 1:2", 7)};
    metadata->SetValue(IImageMetadata::EXIF, "Image", "0xc6d2", "0 10 255 32 49 58 50", raw);

    // Text before and after the metadata shows that it can be embedded in a larger stream. The
    // prefix is six bytes long, which is why reading starts at position 6.
    std::string text = "prefix";
    metadata->WriteTo(Core::DataOutputString::Create(&text));
    text += "trailer";

    const SP<IImageMetadata> read = Proc::ImageMetadata::Create();
    // Reading must replace the old content and not merge with it; if this entry survived, the tree
    // comparison below would fail.
    read->SetValue("Xmp", "stale", "value", "replaced by the read");
    const auto input = Core::DataInputString::Create(&text);
    input->SetPosition(6);
    read->ReadFrom(input);

    EXPECT_EQ(read->GetTree(), metadata->GetTree());
    EXPECT_EQ(read->GetValue(IImageMetadata::ICC_PROFILE, "", ""), odd);
    EXPECT_EQ(read->GetRawValue(IImageMetadata::EXIF, "Image", "0xc6d2"), raw);
    // This entry was set without a raw value, so it must come back without one even though another
    // entry in the same text has one.
    EXPECT_EQ(read->GetRawValue(IImageMetadata::COMMENT, "block with spaces", "tag:colon\n"),
              std::nullopt);
    // ReadFrom must stop right after the last entry, otherwise part of the trailer would be
    // missing here.
    EXPECT_EQ(Core::ReadAll(*input), "trailer");
}

// A raw value says what the file held; once the text is set anew it no longer does.
TEST_F(ImageMetadataTest, SettingTheTextDropsTheRawValueAndPlainMetadataKeepsTheFirstForm)
{
    const SP<IImageMetadata> plain = metadata->Clone();
    std::string plainText;
    plain->WriteTo(Core::DataOutputString::Create(&plainText));

    metadata->SetValue(IImageMetadata::EXIF, "Image", "0x8895", "0", {3, std::string(2, '\0')});
    EXPECT_EQ(metadata->GetRawValue(IImageMetadata::EXIF, "Image", "0x8895"),
              (IImageMetadata::RawValue{3, std::string(2, '\0')}));
    // The overload without a raw value also discards the one stored earlier, so the text and the
    // raw bytes cannot disagree.
    metadata->SetValue(IImageMetadata::EXIF, "Image", "0x8895", "1");
    EXPECT_EQ(metadata->GetRawValue(IImageMetadata::EXIF, "Image", "0x8895"), std::nullopt);
    EXPECT_EQ(metadata->GetValue(IImageMetadata::EXIF, "Image", "0x8895"),
              std::optional<std::string>("1"));

    std::string text;
    metadata->WriteTo(Core::DataOutputString::Create(&text));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // With its one raw value gone, the metadata is written as version 1 again, like the clone that
    // never had one.
    EXPECT_EQ(text.rfind("imageMetadata 1 ", 0), 0u) << text;
    EXPECT_EQ(plainText.rfind("imageMetadata 1 ", 0), 0u) << plainText;
}

TEST_F(ImageMetadataTest, MalformedTextChangesNothing)
{
    std::string valid;
    Proc::ImageMetadata::Create()->WriteTo(Core::DataOutputString::Create(&valid));
    EXPECT_EQ(valid, "imageMetadata 1 0\n");

    struct Case {
        const char* what;
        std::string text;
    };
    // After the name come the version and the entry count, then one line per entry. Each field is
    // a byte count, a colon and that many bytes: "4:Exif 5:Image 1:X 1:1" sets tag X to "1".
    // Version 2 adds two fields, the raw type and the raw bytes, so "5:65536 0:" is type 65536,
    // one above the 16-bit maximum, with no bytes. The last case ends in a space where the line
    // break belongs, and its valid first entry must not be kept either.
    const Case cases[] = {
        {"nothing", ""},
        {"another format", "imageMetadataX 1 0\n"},
        {"another version", "imageMetadata 3 0\n"},
        {"an entry without raw fields in the raw form",
         "imageMetadata 2 1\n4:Exif 5:Image 1:X 1:1\n"},
        {"a raw type that is no number", "imageMetadata 2 1\n4:Exif 5:Image 1:X 1:1 1:x 0:\n"},
        {"a raw type beyond 16 bits", "imageMetadata 2 1\n4:Exif 5:Image 1:X 1:1 5:65536 0:\n"},
        {"raw bytes without a type", "imageMetadata 2 1\n4:Exif 5:Image 1:X 1:1 0: 1:a\n"},
        {"a missing entry", "imageMetadata 1 1\n"},
        {"more entries than bytes", "imageMetadata 1 99999999\n4:Exif 5:Image 1:X 1:1\n"},
        {"a cut value", "imageMetadata 1 1\n4:Exif 5:Image 1:X 9:12"},
        {"a length past the end", "imageMetadata 1 1\n4:Exif 5:Image 1:X 99999999999:1\n"},
        {"a length that is no number", "imageMetadata 1 1\n4:Exif 5:Image x:X 1:1\n"},
        {"a length too long to be one",
         "imageMetadata 1 1\n4:Exif 5:Image 1:X 000000000000000000001:1\n"},
        {"a missing separator", "imageMetadata 1 1\n4:Exif5:Image 1:X 1:1\n"},
        {"an empty kind", "imageMetadata 1 1\n0: 5:Image 1:X 1:1\n"},
        {"a good entry then a bad one",
         "imageMetadata 1 2\n4:Exif 5:Image 1:X 1:1\n4:Exif 5:Image 1:Y 1:1 "},
    };
    const Core::Property before = metadata->GetTree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two leading bytes make the starting position differ from zero, so an input that was
        // rewound to its beginning after the failure would be noticed.
        const std::string text = "ab" + c.text;
        const auto input = Core::DataInputString::Create(&text);
        input->SetPosition(2);
        EXPECT_THROW(metadata->ReadFrom(input), Proc::ImageMetadataException);
        EXPECT_EQ(metadata->GetTree(), before);
        EXPECT_EQ(input->GetPosition(), 2u);
    }
}

TEST(ImageMetadataFile, ExistingFileGivesEmptyMetadataAndMissingFileThrows)
{
    const Testing::TempDirectory dir;
    // The content is no valid PNG, yet creation succeeds with an empty tree: unreadable metadata
    // is not an error, while a missing file or a directory is.
    const ioPath image = dir.WriteFile("image.png", "not really a png");
    const auto codec = Conf::FormatCodecVideo::Create(Conf::IFormatCodecVideo::CODEC_ID_PNG);

    const SP<IImageMetadata> metadata = Proc::ImageMetadata::Create(image, codec);
    EXPECT_EQ(metadata->GetTree().GetChildCount(), 0u);

    EXPECT_THROW(Proc::ImageMetadata::Create(dir.Path() / "missing.png", codec), Core::IOException);
    EXPECT_THROW(Proc::ImageMetadata::Create(dir.Path(), nullptr), Core::IOException);
}

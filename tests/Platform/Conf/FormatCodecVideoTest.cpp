/*
 * Exercises a video codec description: an id and picture parameters held as properties, with
 * metadata entries handed back separately. A codec is created from an id, filled in through its
 * properties and SetMetadataValue, and read back through the getters. One test sends the
 * description through text and builds a second codec from it, which must carry the same content.
 * Malformed descriptions must fail at creation, so a codec never exists without a usable id.
 */
#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Conf/FormatFile.h"
#include "Platform/Core/PropertySerializer.h"

#include <gtest/gtest.h>
#include <set>

using namespace Kelvor;
using Conf::IFormatCodecVideo;

TEST(FormatCodecVideo, HoldsItsIdAndParameters)
{
    const SP<IFormatCodecVideo> codec =
        Conf::FormatCodecVideo::Create(IFormatCodecVideo::CODEC_ID_PNG);
    EXPECT_EQ(codec->GetCodecId(), "png");
    codec->GetProperties()[IFormatCodecVideo::TAG_WIDTH].SetInt64(640);
    codec->GetProperties()[IFormatCodecVideo::TAG_HEIGHT].SetInt64(480);

    const SP<const IFormatCodecVideo> view = codec;
    // Find gives a pointer, null for an absent tag, so dereferencing it directly is only right for
    // tags known to be present.
    EXPECT_EQ(view->GetProperties().Find(IFormatCodecVideo::TAG_WIDTH)->GetInt64(), 640);
    EXPECT_EQ(view->GetProperties().Find(IFormatCodecVideo::TAG_HEIGHT)->GetInt64(), 480);
    // No line above sets this tag: Create stores the id among the properties itself.
    EXPECT_EQ(view->GetProperties().Find(Conf::IFormatCodec::TAG_CODEC_ID)->GetString(), "png");

    // An empty id passed as an argument raises std::invalid_argument, while a bad stored
    // description raises Core::PropertyException.
    EXPECT_THROW(Conf::FormatCodecVideo::Create(""), std::invalid_argument);
}

TEST(FormatCodecVideo, MetadataNamesJoinKindBlockAndTag)
{
    const auto codec = Conf::FormatCodecVideo::Create(IFormatCodecVideo::CODEC_ID_TIFF);
    codec->SetMetadataValue("Exif", "Image", "XResolution", "300/1");
    // The same three name parts as the line before, so this replaces "300/1" and the three calls
    // leave two entries.
    codec->SetMetadataValue("Exif", "Image", "XResolution", "72/1");
    codec->SetMetadataValue("Iptc", "Envelope", "CharacterSet", "utf8");

    const Core::Property metadata = codec->GetMetadataProperties();
    ASSERT_EQ(metadata.GetChildCount(), 2u);
    EXPECT_EQ(metadata.GetChild(0).GetName(), "Exif.Image.XResolution");
    EXPECT_EQ(metadata.GetChild(0).GetString(), "72/1");
    EXPECT_EQ(metadata.GetChild(1).GetName(), "Iptc.Envelope.CharacterSet");
}

TEST(FormatCodecVideo, KeysAndCodecIdsAreDistinct)
{
    const std::string* texts[] = {
        &Conf::IFormatCodec::TAG_CODEC_ID,
        &Conf::IFormatCodec::TAG_GLOBAL_HEADER,
        &IFormatCodecVideo::TAG_WIDTH,
        &IFormatCodecVideo::TAG_HEIGHT,
        &IFormatCodecVideo::TAG_ASPECTX,
        &IFormatCodecVideo::TAG_ASPECTY,
        &IFormatCodecVideo::TAG_MAX_I_FRAME_INTERVAL,
        &IFormatCodecVideo::TAG_MAX_B_FRAME_SEQUENCE,
        &Conf::IFormatFile::TAG_FILENAME,
    };
    std::set<std::string> keys;
    for (const std::string* text : texts) {
        EXPECT_FALSE(text->empty());
        // insert reports false in second when an equal text is already in the set, which exposes
        // two tags sharing one key.
        EXPECT_TRUE(keys.insert(*text).second) << *text << " is used twice";
    }
    const std::set<std::string> ids = {
        IFormatCodecVideo::CODEC_ID_MJPEG, IFormatCodecVideo::CODEC_ID_BMP,
        IFormatCodecVideo::CODEC_ID_PNG,   IFormatCodecVideo::CODEC_ID_TIFF,
        IFormatCodecVideo::CODEC_ID_PBM,   IFormatCodecVideo::CODEC_ID_PGM,
        IFormatCodecVideo::CODEC_ID_PPM,   IFormatCodecVideo::CODEC_ID_PNM,
        IFormatCodecVideo::CODEC_ID_WEBP};
    // The set drops equal texts, so two ids with the same text would leave 8.
    EXPECT_EQ(ids.size(), 9u);
}

TEST(FormatCodecVideo, ADescriptionReadBackThroughTheTextFormIsTheSameCodec)
{
    const auto codec = Conf::FormatCodecVideo::Create(IFormatCodecVideo::CODEC_ID_TIFF);
    codec->GetProperties()[IFormatCodecVideo::TAG_WIDTH].SetInt64(640);
    codec->SetMetadataValue("Exif", "Image", "XResolution", "300/1");

    const std::string text = Core::PropertySerializer::ToText(codec->GetDescription(), false);
    const auto read = Conf::FormatCodecVideo::Create(Core::PropertySerializer::FromText(text));
    EXPECT_EQ(read->GetCodecId(), "tiff");
    EXPECT_EQ(read->GetProperties().Find(IFormatCodecVideo::TAG_WIDTH)->GetInt64(), 640);
    // Metadata travels inside the description but is taken out when it is read, so it shows up
    // only in GetMetadataProperties.
    EXPECT_EQ(read->GetProperties().Find(Conf::IFormatCodec::TAG_METADATA), nullptr);
    const Core::Property metadata = read->GetMetadataProperties();
    ASSERT_EQ(metadata.GetChildCount(), 1u);
    EXPECT_EQ(metadata.GetChild(0).GetName(), "Exif.Image.XResolution");
    EXPECT_EQ(metadata.GetChild(0).GetString(), "300/1");
}

TEST(FormatCodecVideo, AStoredDescriptionThatIsNotACodecIsRefused)
{
    // In order: no object at all, no id, an empty id, a numeric id, metadata that is text, a
    // metadata entry with children, and a metadata entry that is a number.
    const char* texts[] = {
        "7",
        "{}",
        R"({"codecId":""})",
        R"({"codecId":12})",
        R"({"codecId":"png","metadata":"x"})",
        R"({"codecId":"png","metadata":{"Exif.Image.Make":{"inner":"x"}}})",
        R"({"codecId":"png","metadata":{"Exif.Image.Make":3}})",
    };
    for (const char* text : texts)
        EXPECT_THROW(Conf::FormatCodecVideo::Create(Core::PropertySerializer::FromText(text)),
                     Core::PropertyException)
            << text;
}

/*
 * Checks a save request: which fields are stored, how reads merge into an existing request and
 * what copies share. File name, extension, codec, thumbnail flag and format settings go through
 * the tree, while the remaining fields live in memory and must survive a read. Requests are built
 * by the helpers, written, usually passed through text and read into another request. A read that
 * throws must leave its target as it was, and a repeated read replaces the format list.
 */
#include "Applications/Daxen/CoreSettings/SettingsSave.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Quessa/FormatHelper.h"
#include "tests/Applications/Daxen/CoreSettings/FormatSettingsFixture.h"
#include "tests/Applications/Daxen/StoredForm.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using Daxen::SettingsSave;

namespace {

// The settings of one effect, for the list that is copied but never stored.
class FilterStub : public Proc::Settings {
public:
    // Returns a reference to the member, so the result is valid as long as the stub lives.
    const std::string& GetClassId() const override { return id; }
    std::unique_ptr<Proc::Settings> Clone() const override
    {
        return std::make_unique<FilterStub>(*this);
    }
    std::string id = "filterStub";
};

SettingsSave Request()
{
    SettingsSave request;
    request.fileName = "/home/someone/pictures/beach.jpg";
    request.fileExtension = "jpg";
    request.codecId = "mjpeg";
    // The default is true, so false shows that the flag really was written and read.
    request.saveThumbnail = false;
    // The quality of 42 and the PackBits name mark the two settings, and ExpectJpegAndCompression
    // looks for the same values after a read.
    request.formatSettings = DaxenTest::JpegAndCompression(42, "PackBits");
    return request;
}

// A reader whose unstored fields differ from the defaults, to see that reads never touch them.
SettingsSave ReaderWithUnstoredFields()
{
    SettingsSave reader;
    // A fresh request has synchronous true, customFrameSet false, no filters and null metadata.
    // Each value set here is the opposite, so a read that reset one of them would be noticed.
    reader.synchronous = false;
    reader.customFrameSet = true;
    reader.filterSettings.push_back(std::make_shared<FilterStub>());
    reader.metadataSettings.imageMetadata = Proc::ImageMetadata::Create();
    return reader;
}

// The filter and metadata are compared by pointer with what the caller took before the read, so
// replacing them by equal clones also fails.
void ExpectUnstoredFieldsKept(const SettingsSave& read,
                              const std::shared_ptr<Proc::Settings>& filter,
                              const SP<Proc::IImageMetadata>& metadata)
{
    EXPECT_FALSE(read.synchronous);
    EXPECT_TRUE(read.customFrameSet);
    ASSERT_EQ(read.filterSettings.size(), 1u);
    EXPECT_EQ(read.filterSettings[0], filter);
    EXPECT_EQ(read.metadataSettings.imageMetadata, metadata);
}

} // namespace

TEST(SettingsSave, FreshRequestWritesItsStoredFieldsInOrder)
{
    const SettingsSave request;
    EXPECT_TRUE(request.fileName.empty());
    EXPECT_TRUE(request.fileExtension.empty());
    EXPECT_TRUE(request.codecId.empty());
    EXPECT_TRUE(request.saveThumbnail);
    EXPECT_TRUE(request.synchronous);
    EXPECT_FALSE(request.customFrameSet);
    EXPECT_TRUE(request.filterSettings.empty());
    EXPECT_TRUE(request.formatSettings.empty());
    EXPECT_FALSE(request.metadataSettings.imageMetadata);
    EXPECT_TRUE(request.GetClassId().empty());

    // The unstored fields never reach the tree, whatever they hold.
    const Core::Property tree = DaxenTest::Write(ReaderWithUnstoredFields());
    // The writer is a request with all unstored fields changed, yet the tree holds just these five
    // keys, in this order.
    EXPECT_EQ(DaxenTest::KeysOf(tree),
              (std::vector<std::string>{"FormatSaveFileName", "FormatSaveFileExtension",
                                        "FormatSaveCodecID", "FormatSaveSaveThumbnail",
                                        "formatSettings"}));
    // The list is empty here and is still written as an array, not left out.
    EXPECT_TRUE(tree.Find("formatSettings")->IsArray());
}

TEST(SettingsSave, StoredFieldsRoundTripThroughText)
{
    const SettingsSave written = Request();
    SettingsSave read = ReaderWithUnstoredFields();
    // Taken before the read, so that the check at the end can tell the original objects from new
    // ones.
    const std::shared_ptr<Proc::Settings> filter = read.filterSettings[0];
    const SP<Proc::IImageMetadata> metadata = read.metadataSettings.imageMetadata;
    DaxenTest::Read(read, DaxenTest::ThroughText(DaxenTest::Write(written)));
    EXPECT_EQ(read.fileName, written.fileName);
    EXPECT_EQ(read.fileExtension, "jpg");
    EXPECT_EQ(read.codecId, "mjpeg");
    EXPECT_FALSE(read.saveThumbnail);
    DaxenTest::ExpectJpegAndCompression(read.formatSettings, 42, "PackBits");
    // New objects, not the writer's.
    EXPECT_NE(read.formatSettings[0], written.formatSettings[0]);
    ExpectUnstoredFieldsKept(read, filter, metadata);
}

TEST(SettingsSave, AbsentKeysKeepTheirValues)
{
    // Starts from changed values and gives a single key, so a reader that filled absent keys with
    // defaults would clear the name or turn the thumbnail flag back to true.
    SettingsSave read = Request();
    DaxenTest::ReadText(read, R"({"FormatSaveCodecID": "png"})");
    EXPECT_EQ(read.fileName, Request().fileName);
    EXPECT_EQ(read.fileExtension, "jpg");
    EXPECT_EQ(read.codecId, "png");
    EXPECT_FALSE(read.saveThumbnail);
    DaxenTest::ExpectJpegAndCompression(read.formatSettings, 42, "PackBits");

    // The opposite direction: the flag is true by default, and a missing key must not turn it to
    // false.
    SettingsSave fresh;
    DaxenTest::ReadText(fresh, R"({"FormatSaveFileName": "a.png"})");
    EXPECT_TRUE(fresh.saveThumbnail);
}

TEST(SettingsSave, ReadingTwiceReplacesTheListInsteadOfAppending)
{
    const Core::Property tree = DaxenTest::ThroughText(DaxenTest::Write(Request()));
    SettingsSave read;
    // The second read meets a list that is already filled. A reader that appended would leave each
    // setting in it twice.
    DaxenTest::Read(read, tree);
    DaxenTest::Read(read, tree);
    DaxenTest::ExpectJpegAndCompression(read.formatSettings, 42, "PackBits");
}

TEST(SettingsSave, ExtensionIsStoredWithoutTheDot)
{
    SettingsSave dotted = Request();
    // The dot is removed on writing even though the request itself still holds ".jpg".
    dotted.fileExtension = ".jpg";
    EXPECT_EQ(DaxenTest::Write(dotted).Find("FormatSaveFileExtension")->GetString(), "jpg");

    struct Case {
        const char* stored;
        const char* expected;
    };
    // Reading removes a dot at the front and no other: ".png" becomes "png", "tar.gz" keeps its
    // inner dot and an empty extension is accepted.
    const Case cases[] = {{"png", "png"}, {".png", "png"}, {"", ""}, {"tar.gz", "tar.gz"}};
    for (const Case& c : cases) {
        SettingsSave read = Request();
        DaxenTest::ReadText(read,
                            std::string(R"({"FormatSaveFileExtension": ")") + c.stored + "\"}");
        EXPECT_EQ(read.fileExtension, c.expected) << c.stored;
    }
}

TEST(SettingsSave, FailedReadLeavesTheRequestAsItWas)
{
    // Valid values come first in each record and end with a comma, so the bad key can follow. If
    // fields were assigned one by one, "other" or "png" would remain after the failure.
    const std::string good = R"("FormatSaveFileName": "other", "FormatSaveCodecID": "png", )";
    const std::string cases[] = {
        "{" + good + R"("FormatSaveFileExtension": "../../x"})",
        "{" + good + R"("FormatSaveFileExtension": "a\\b"})",
        "{" + good + R"("FormatSaveFileExtension": "a\u0000"})",
        "{" + good + R"("FormatSaveSaveThumbnail": "yes"})",
        "{" + good + R"("formatSettings": [{"formatSetting": {"@class": "unknown"}}]})",
        "{" + good + R"("formatSettings": [{"formatSetting": 3}]})",
    };
    for (const std::string& record : cases) {
        SettingsSave read = Request();
        // Copying the list copies pointers, so the comparison below asks for the same setting
        // objects and not merely equal ones.
        const Daxen::FormatSettingsList listBefore = read.formatSettings;
        EXPECT_THROW(DaxenTest::ReadText(read, record), Exception) << record;
        EXPECT_EQ(read.fileName, Request().fileName) << record;
        EXPECT_EQ(read.fileExtension, "jpg") << record;
        EXPECT_EQ(read.codecId, "mjpeg") << record;
        EXPECT_FALSE(read.saveThumbnail) << record;
        EXPECT_EQ(read.formatSettings, listBefore) << record;
    }
}

TEST(SettingsSave, OnlyTheProjectCodecIsNotEncodeMode)
{
    struct Case {
        std::string codecId;
        bool encode;
    };
    // The match is exact: a trailing space or a missing first character makes it another codec. An
    // empty codec also counts as encode mode.
    const Case cases[] = {
        {Quessa::FormatHelper::FORMAT_PROJECT, false},
        {"", true},
        {"mjpeg", true},
        {Quessa::FormatHelper::FORMAT_PROJECT + " ", true},
        {Quessa::FormatHelper::FORMAT_PROJECT.substr(1), true},
    };
    for (const Case& c : cases) {
        SettingsSave request;
        request.codecId = c.codecId;
        EXPECT_EQ(request.IsEncodeMode(), c.encode) << "'" << c.codecId << "'";
    }
}

TEST(SettingsSave, CopiesAreIndependentButShareTheirListObjects)
{
    SettingsSave original = ReaderWithUnstoredFields();
    original.fileName = "a.jpg";
    original.formatSettings = DaxenTest::JpegAndCompression(42, "LZW");
    // Set before the copies are made, so each copy starts with "old" and a later write through
    // shared metadata would be visible in the original.
    original.metadataSettings.imageMetadata->SetValue(Proc::IImageMetadata::XMP, "", "t", "old");

    SettingsSave constructed(original);
    SettingsSave assigned;
    assigned = original;
    // The loop runs over pointers, so the changes at its end reach the two copies themselves.
    for (SettingsSave* copy : {&constructed, &assigned}) {
        EXPECT_EQ(copy->fileName, "a.jpg");
        EXPECT_FALSE(copy->synchronous);
        EXPECT_TRUE(copy->customFrameSet);
        // The lists hold pointers, so equality here means that the copies refer to the same filter
        // and format objects. Changing such an object through one request changes it for all of
        // them.
        EXPECT_EQ(copy->filterSettings, original.filterSettings);
        EXPECT_EQ(copy->formatSettings, original.formatSettings);
        ASSERT_TRUE(copy->metadataSettings.imageMetadata);
        // Unlike the lists, the metadata is cloned, which is why a copy can be given its own
        // values below.
        EXPECT_NE(copy->metadataSettings.imageMetadata, original.metadataSettings.imageMetadata);
        copy->metadataSettings.imageMetadata->SetValue(Proc::IImageMetadata::XMP, "", "t", "new");
        copy->fileName = "b.png";
    }
    EXPECT_EQ(original.fileName, "a.jpg");
    EXPECT_EQ(
        *original.metadataSettings.imageMetadata->GetValue(Proc::IImageMetadata::XMP, "", "t"),
        "old");
}

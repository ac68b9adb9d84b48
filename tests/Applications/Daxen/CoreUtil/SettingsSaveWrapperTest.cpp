// A save job's copy of its settings: independent of the caller's object, shared by the job's
// events, and gone with the last of them.
#include "Applications/Daxen/CoreUtil/SettingsSaveWrapper.h"

#include "Applications/Daxen/Interfaces/ICoreEventHandler.h"
#include "Platform/Quessa/CompressionSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

// The least concrete filter settings that can be put in a request. Tests compare its address and
// count its owners, so its content does not matter.
class FilterStub : public Proc::Settings {
public:
    const std::string& GetClassId() const override { return id; }
    std::unique_ptr<Proc::Settings> Clone() const override
    {
        return std::make_unique<FilterStub>(*this);
    }
    std::string id = "filterStub";
};

const std::string& Tag()
{
    return Proc::IImageMetadata::TAG_XRESOLUTION;
}

// Reads the resolution tag through the metadata object, which must be set. Tests use it to see
// whether two settings share one metadata object.
std::optional<std::string> XResolution(const SettingsSave& settings)
{
    return settings.metadataSettings.imageMetadata->GetValue(
        Proc::IImageMetadata::EXIF, Proc::IImageMetadata::BLOCK_IMAGE, Tag());
}

class SettingsSaveWrapperTest : public ::testing::Test {
protected:
    // The vectors take their own shares of the filter and the compression settings, so the filter
    // has two owners before a test begins: the fixture's member and the request.
    void SetUp() override
    {
        request.fileName = "/tmp/a.jpg";
        request.fileExtension = "jpg";
        request.codecId = "mjpeg";
        request.synchronous = false;
        request.filterSettings.push_back(filter);
        request.formatSettings.push_back(compression);
        request.metadataSettings.imageMetadata = Proc::ImageMetadata::Create();
        request.metadataSettings.imageMetadata->SetValue(
            Proc::IImageMetadata::EXIF, Proc::IImageMetadata::BLOCK_IMAGE, Tag(), "300/1");
    }

    std::shared_ptr<Proc::Settings> filter = std::make_shared<FilterStub>();
    SP<Quessa::IFormatSettings> compression = Quessa::CompressionSettings::Create();
    SettingsSave request;
};

// Checks which parts of the copy are separate and which are shared. Strings, flags, lists and
// metadata must be independent, while the list elements remain the same objects.
TEST_F(SettingsSaveWrapperTest, LaterChangesOfTheCallersSettingsDoNotReachTheJob)
{
    const SP<const ISettingsSave> wrapper = CoreUtil::SettingsSaveWrapper::Create(request);

    request.fileName = "/tmp/b.png";
    request.codecId = "png";
    request.synchronous = true;
    request.filterSettings.clear();
    request.formatSettings.push_back(Quessa::CompressionSettings::Create());
    // Changes the metadata object in place. Had the wrapper copied just the pointer, the job would
    // read "72/1" here instead of "300/1".
    request.metadataSettings.imageMetadata->SetValue(
        Proc::IImageMetadata::EXIF, Proc::IImageMetadata::BLOCK_IMAGE, Tag(), "72/1");

    const SettingsSave& kept = wrapper->GetSettings();
    EXPECT_EQ(kept.fileName, "/tmp/a.jpg");
    EXPECT_EQ(kept.fileExtension, "jpg");
    EXPECT_EQ(kept.codecId, "mjpeg");
    EXPECT_FALSE(kept.synchronous);
    ASSERT_EQ(kept.filterSettings.size(), 1u);
    // Compares pointers: the filter is shared with the caller, not cloned.
    EXPECT_EQ(kept.filterSettings[0], filter);
    ASSERT_EQ(kept.formatSettings.size(), 1u);
    EXPECT_EQ(kept.formatSettings[0], compression);
    EXPECT_EQ(XResolution(kept), std::optional<std::string>("300/1"));
}

TEST_F(SettingsSaveWrapperTest, DroppingTheCallersSettingsKeepsTheJobsCopy)
{
    auto owned = std::make_unique<SettingsSave>(request);
    const SP<const ISettingsSave> wrapper = CoreUtil::SettingsSaveWrapper::Create(*owned);
    // The source is destroyed before the first read, so a wrapper that merely referred to it would
    // have nothing left to read.
    owned.reset();
    EXPECT_EQ(wrapper->GetSettings().fileName, "/tmp/a.jpg");
    EXPECT_EQ(XResolution(wrapper->GetSettings()), std::optional<std::string>("300/1"));
}

TEST_F(SettingsSaveWrapperTest, IsDeletedWithTheLastEventThatHoldsIt)
{
    // Starts at 2, for the member and the request. The wrapper's copy raises it to 3, where it
    // stays until the last event is gone.
    const long filterOwners = filter.use_count();
    std::vector<ICoreEventHandler::SavedEvent> events;
    {
        SP<const ISettingsSave> wrapper = CoreUtil::SettingsSaveWrapper::Create(request);
        EXPECT_EQ(filter.use_count(), filterOwners + 1);
        events.emplace_back(nullptr, wrapper, true);
        events.push_back(events.front());
        // One reference is the local pointer and two belong to the events. Leaving the block drops
        // it to 2, and pop_back to 1, which still keeps the filter's third owner.
        EXPECT_EQ(wrapper->GetRefCount(), 3);
    }
    EXPECT_EQ(events.front().settings->GetRefCount(), 2);
    events.pop_back();
    EXPECT_EQ(filter.use_count(), filterOwners + 1);
    // The wrapper's copy of the request, with its share of the filter, goes with it.
    events.clear();
    EXPECT_EQ(filter.use_count(), filterOwners);
}

} // namespace

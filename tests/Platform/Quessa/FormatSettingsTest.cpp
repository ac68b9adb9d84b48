/*
 * Exercises the per-format save settings: creating them by class id, keeping one per class in a
 * list, limiting the JPEG quality, cloning, and saving and reading them back. WriteList and
 * ReadList stand in for a caller's save and load code and must agree on the layout. Reading needs
 * a fixed order, because the class name stored with an item decides which object to create before
 * its values can be read into it. The tests share no state, as each builds its own settings and
 * records.
 */
#include "Platform/Quessa/FormatSettings.h"
#include "Platform/Quessa/CompressionSettings.h"
#include "Platform/Quessa/FormatHelper.h"
#include "Platform/Quessa/JpegFormatSettings.h"
#include "Platform/Quessa/SerializerProperty.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using Quessa::CompressionSettings;
using Quessa::IFormatSettings;
using Quessa::JpegFormatSettings;
namespace Tiff = Quessa::Settings::SaveOptions::Tiff;

namespace {

// The save record's layout: an array under FORMAT_SETTINGS, one FORMAT_SETTING object per item.
void WriteList(Quessa::ISerializer& record, const std::vector<SP<IFormatSettings>>& list)
{
    const auto array = record.CreateArray(IFormatSettings::FORMAT_SETTINGS);
    for (const auto& settings : list)
        array->AddItem()->WriteObject(IFormatSettings::FORMAT_SETTING, *settings);
}

// An item whose class the factory does not know is skipped, so the result can be shorter than the
// stored array. The other items keep their order.
std::vector<SP<IFormatSettings>> ReadList(const Quessa::ISerializer& record)
{
    std::vector<SP<IFormatSettings>> list;
    const auto array = record.GetArray(IFormatSettings::FORMAT_SETTINGS);
    // A record without the array gives a null pointer here, which ends the loop at once and yields
    // an empty list.
    for (std::size_t i = 0; array && i < array->GetCount(); ++i) {
        const auto item = array->GetItem(i);
        const auto node = item->GetChild(IFormatSettings::FORMAT_SETTING);
        SP<IFormatSettings> settings = IFormatSettings::CreateFormatSettings(node->GetClassName());
        if (settings) {
            item->ReadObject(IFormatSettings::FORMAT_SETTING, *settings);
            list.push_back(settings);
        }
    }
    return list;
}

} // namespace

TEST(FormatSettings, FactoryByClassId)
{
    struct Case {
        std::string classId;
        bool known;
    };
    const Case cases[] = {
        {"jpegFormatSettings", true},
        {"compressionSettings", true},
        {"pngFormatSettings", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classId);
        const SP<IFormatSettings> settings = IFormatSettings::CreateFormatSettings(c.classId);
        ASSERT_EQ(settings != nullptr, c.known);
        if (settings) {
            EXPECT_EQ(settings->GetClassId(), c.classId);
        }
    }
    const auto jpeg = IFormatSettings::CreateFormatSettings(JpegFormatSettings::CLASS_ID);
    // The cast to a reference throws if the factory built another type, so a wrong class fails the
    // test instead of being read through a null pointer.
    EXPECT_EQ(dynamic_cast<JpegFormatSettings&>(*jpeg).GetQuality(), 90);
    const auto compression = IFormatSettings::CreateFormatSettings(CompressionSettings::CLASS_ID);
    EXPECT_EQ(dynamic_cast<CompressionSettings&>(*compression).GetCompressionAlgorithm(), "raw");
}

TEST(FormatSettings, SetFormatSettingReplacesTheSameClassElseAppends)
{
    std::vector<SP<IFormatSettings>> list;
    const auto jpeg = JpegFormatSettings::Create();
    const auto compression = CompressionSettings::Create();
    IFormatSettings::SetFormatSetting(list, jpeg);
    IFormatSettings::SetFormatSetting(list, compression);
    ASSERT_EQ(list.size(), 2u);

    const auto newerJpeg = JpegFormatSettings::Create();
    newerJpeg->SetQuality(40);
    IFormatSettings::SetFormatSetting(list, newerJpeg);
    ASSERT_EQ(list.size(), 2u);
    // Comparing the pointers shows that the list holds the very object passed in, and that it took
    // over the old entry's position instead of moving to the end.
    EXPECT_EQ(list[0], newerJpeg);
    EXPECT_EQ(list[1], compression);

    EXPECT_THROW(IFormatSettings::SetFormatSetting(list, nullptr), std::invalid_argument);
}

TEST(FormatSettings, JpegQualityIsClamped)
{
    struct Case {
        int set;
        int stored;
    };
    // Values inside 1 to 100 stay as they are and others move to the nearer end: 0 and -20 become
    // 1, 101 becomes 100.
    const Case cases[] = {{1, 1}, {55, 55}, {100, 100}, {0, 1}, {-20, 1}, {101, 100}};
    const auto jpeg = JpegFormatSettings::Create();
    for (const Case& c : cases) {
        jpeg->SetQuality(c.set);
        EXPECT_EQ(jpeg->GetQuality(), c.stored) << c.set;
    }
}

TEST(FormatSettings, CloneIsIndependent)
{
    const auto jpeg = JpegFormatSettings::Create();
    jpeg->SetQuality(70);
    const auto clone = jpeg->Clone();
    jpeg->SetQuality(20);
    EXPECT_EQ(dynamic_cast<JpegFormatSettings&>(*clone).GetQuality(), 70);

    const auto compression = CompressionSettings::Create();
    compression->SetCompressionAlgorithm(Tiff::VAL_COMPRESSION_ALGORITHM_LZW);
    const auto compressionClone = compression->Clone();
    compression->SetCompressionAlgorithm(Tiff::VAL_COMPRESSION_ALGORITHM_DEFLATE);
    EXPECT_EQ(dynamic_cast<CompressionSettings&>(*compressionClone).GetCompressionAlgorithm(),
              "lzw");
}

TEST(FormatSettings, ListRoundTripThroughTheSerializer)
{
    const auto jpeg = JpegFormatSettings::Create();
    jpeg->SetQuality(33);
    const auto compression = CompressionSettings::Create();
    compression->SetCompressionAlgorithm(Tiff::VAL_COMPRESSION_ALGORITHM_PACKBITS);

    Core::Property record;
    WriteList(*Quessa::SerializerProperty::Create(record), {jpeg, compression});
    // Reads the property tree directly, so a mistake made alike in writing and reading cannot
    // cancel itself out.
    EXPECT_EQ(record[IFormatSettings::FORMAT_SETTINGS]
                  .GetChild(0)[IFormatSettings::FORMAT_SETTING][JpegFormatSettings::QUALITY]
                  .GetInt64(),
              33);

    const auto list =
        ReadList(*Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(record)));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(dynamic_cast<JpegFormatSettings&>(*list[0]).GetQuality(), 33);
    EXPECT_EQ(dynamic_cast<CompressionSettings&>(*list[1]).GetCompressionAlgorithm(), "packbits");
}

TEST(FormatSettings, ReadersKeepTheCurrentValueAndClampStoredQuality)
{
    struct Case {
        std::optional<std::int64_t> stored;
        int quality;
    };
    // The last value, 2 to the power 40, has only zeros in its low 32 bits. Narrowed to int before
    // clamping it would become 0 and then 1, so expecting 100 requires clamping at full width.
    const Case cases[] = {
        {std::nullopt, 64}, {80, 80}, {1000, 100}, {-5, 1}, {std::int64_t{1} << 40, 100}};
    for (const Case& c : cases) {
        Core::Property record;
        if (c.stored)
            record[JpegFormatSettings::QUALITY].SetInt64(*c.stored);
        const auto jpeg = JpegFormatSettings::Create();
        // 64 differs from the default of 90, so the case without a stored value tells keeping the
        // current quality from resetting it.
        jpeg->SetQuality(64);
        jpeg->Deserialize(
            Quessa::SerializerProperty::Create(static_cast<const Core::Property&>(record)));
        EXPECT_EQ(jpeg->GetQuality(), c.quality);
    }

    const Core::Property empty;
    const auto compression = CompressionSettings::Create();
    compression->SetCompressionAlgorithm("lzw");
    compression->Deserialize(Quessa::SerializerProperty::Create(empty));
    EXPECT_EQ(compression->GetCompressionAlgorithm(), "lzw");
}

TEST(FormatSettings, ConstantTexts)
{
    // The first two texts are keys in the written record. Changing one would make readers miss the
    // data stored under the old key.
    EXPECT_EQ(IFormatSettings::FORMAT_SETTINGS, "formatSettings");
    EXPECT_EQ(IFormatSettings::FORMAT_SETTING, "formatSetting");
    EXPECT_EQ(Quessa::FormatHelper::FORMAT_PROJECT, "project");
}

// Test helpers for the save records: a format settings list of a JPEG and a compression entry,
// its check after a read, and image metadata as its text form for comparisons.
#pragma once

#include "Applications/Daxen/CoreSettings/MetadataSettings.h"
#include "Platform/Core/DataStream.h"
#include "Platform/Quessa/CompressionSettings.h"
#include "Platform/Quessa/JpegFormatSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace DaxenTest {

inline Kelvor::Daxen::FormatSettingsList JpegAndCompression(int quality,
                                                            const std::string& algorithm)
{
    const auto jpeg = Kelvor::Quessa::JpegFormatSettings::Create();
    jpeg->SetQuality(quality);
    const auto compression = Kelvor::Quessa::CompressionSettings::Create();
    compression->SetCompressionAlgorithm(algorithm);
    return {jpeg, compression};
}

// New objects of their own classes, in order, with the values written.
inline void ExpectJpegAndCompression(const Kelvor::Daxen::FormatSettingsList& list, int quality,
                                     const std::string& algorithm)
{
    ASSERT_EQ(list.size(), 2u);
    const auto* jpeg = dynamic_cast<const Kelvor::Quessa::JpegFormatSettings*>(list[0].get());
    const auto* compression =
        dynamic_cast<const Kelvor::Quessa::CompressionSettings*>(list[1].get());
    ASSERT_TRUE(jpeg);
    ASSERT_TRUE(compression);
    EXPECT_EQ(jpeg->GetQuality(), quality);
    EXPECT_EQ(compression->GetCompressionAlgorithm(), algorithm);
}

inline std::string MetadataText(const Kelvor::Proc::IImageMetadata& metadata)
{
    std::string text;
    metadata.WriteTo(Kelvor::Core::DataOutputString::Create(&text));
    return text;
}

} // namespace DaxenTest

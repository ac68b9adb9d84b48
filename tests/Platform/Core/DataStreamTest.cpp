/*
 * Checks the string streams: output appends to the caller's string and keeps what it held, while
 * input returns a short count near the end, then 0, and can be read again after SetPosition.
 */
#include "Platform/Core/DataStream.h"

#include <gtest/gtest.h>

using namespace Kelvor;

TEST(DataStreamString, WritesAppendAndReadsStopAtTheEnd)
{
    std::string text = "ab";
    auto output = Core::DataOutputString::Create(&text);
    Core::WriteAll(*output, "cde", 3);
    EXPECT_EQ(text, "abcde");

    auto input = Core::DataInputString::Create(&text);
    char buffer[4] = {};
    EXPECT_EQ(input->Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(input->Read(buffer, 4), 1u);
    EXPECT_EQ(input->Read(buffer, 4), 0u);
    input->SetPosition(1);
    EXPECT_EQ(Core::ReadAll(*input), "bcde");
}

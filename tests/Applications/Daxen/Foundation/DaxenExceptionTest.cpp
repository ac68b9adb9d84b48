/*
 * Tests the engine's exception type through the macro that throws it. One helper throws a tagged
 * error, and the tests catch it by reference and read back what travelled with it: description,
 * code, level, call stack and throw site. Attached data is read through boost::get_error_info,
 * which gives a null pointer for an absent tag, so presence is asserted before a pointer is
 * followed. Standard exceptions thrown by the same macro must keep their own type and carry the
 * stack in their message. The last tests pin the numeric side: zero for exceptions without a code,
 * and fixed numbers for the named codes.
 */
#include "Applications/Daxen/Foundation/DaxenException.h"

#include <gtest/gtest.h>

using namespace Kelvor;
using namespace Kelvor::Daxen;

namespace {

[[noreturn]] void ThrowStorageFailure()
{
    // The level tag is streamed into the exception inside the macro's argument, so it is part of
    // the object before the macro adds the stack and the throw site.
    DAXEN_THROW(DaxenException(DAXEN_ERROR_FRAME_STORAGE, "cannot load frame")
                << TagLevelID(MESSAGE_LEVEL_DEFAULT));
}

} // namespace

TEST(DaxenException, CarriesItsInformationAndTheThrowSite)
{
    try {
        ThrowStorageFailure();
        FAIL() << "nothing thrown";
    } catch (const DaxenException& error) {
        const std::string* description = boost::get_error_info<TagDescription>(error);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(*description, "cannot load frame");
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_FRAME_STORAGE);
        ASSERT_NE(boost::get_error_info<TagLevelID>(error), nullptr);
        const CallStack* stack = boost::get_error_info<TagCallStack>(error);
        ASSERT_NE(stack, nullptr);
        EXPECT_FALSE(stack->Empty());
        // The frames are printed with the error, as a log line of it shows them.
        const std::string frames = stack->ToString();
        // rfind with position 0 can match at the start alone, which makes it a "starts with" test;
        // the text must begin with frame 0.
        EXPECT_EQ(frames.rfind(" 0# ", 0), 0u) << frames;
        EXPECT_NE(boost::diagnostic_information(error).find(frames), std::string::npos);
        const char* const* file = boost::get_error_info<boost::throw_file>(error);
        ASSERT_NE(file, nullptr);
        // The recorded path depends on how the build names the source, so a part of the file name
        // is looked for instead of the whole path.
        EXPECT_NE(std::string(*file).find("DaxenExceptionTest"), std::string::npos);
        EXPECT_NE(boost::get_error_info<boost::throw_line>(error), nullptr);
        EXPECT_STREQ(error.what(), "cannot load frame");
    }
}

TEST(DaxenException, SubclassesAreCaughtAsTheEngineException)
{
    try {
        DAXEN_THROW(IOExceptionGrelvin(DAXEN_ERROR_SAVE_SHORT_WRITE));
    } catch (const DaxenException& error) {
        EXPECT_EQ(error.GetErrorCode(), DAXEN_ERROR_SAVE_SHORT_WRITE);
        // This exception was built from a code alone, so no description tag may be present, not
        // even an empty one.
        EXPECT_EQ(boost::get_error_info<TagDescription>(error), nullptr);
        EXPECT_NE(dynamic_cast<const IOExceptionGrelvin*>(&error), nullptr);
    }
    EXPECT_THROW(DAXEN_THROW(DaxenShapeInfoBadCast("not a text item")), std::exception);
}

TEST(AddStack, StandardErrorsKeepTheirTypeAndGainTheStack)
{
    try {
        DAXEN_THROW(std::logic_error("Undefined operation"));
    } catch (const std::logic_error& error) {
        const std::string message = error.what();
        // The stack is appended after the original text and a newline. The size check below then
        // proves that something follows that newline.
        EXPECT_EQ(message.rfind("Undefined operation\n", 0), 0u);
        EXPECT_GT(message.size(), std::string("Undefined operation\n").size());
        EXPECT_NE(dynamic_cast<const boost::exception*>(&error), nullptr);
    }
    EXPECT_THROW(DAXEN_THROW(std::runtime_error("Trying to call null function")),
                 std::runtime_error);
}

TEST(ErrorCodeOf, IsZeroForExceptionsWithoutACode)
{
    EXPECT_EQ(ErrorCodeOf(std::runtime_error("x")), 0);
    // A DaxenException built from text alone also reports 0, so 0 has to stay free and cannot be
    // given to a named error.
    EXPECT_EQ(ErrorCodeOf(DaxenException("no code")), 0);
}

// Hosts receive the codes as numbers through ThrowEvent, so every name keeps its number.
TEST(DaxenError, NamesKeepTheNumbersHostsKnow)
{
    struct Case {
        DaxenError code;
        int number;
    };
    // The numbers have gaps (4 is followed by 6, and 12 by 18), so plain counting in the enum
    // would shift the later ones.
    const Case cases[] = {
        {DAXEN_ERROR_MISSING_SECOND_INPUT, 1},
        {DAXEN_ERROR_SELECTION_TOO_LARGE, 2},
        {DAXEN_ERROR_MASK_SIZE, 3},
        {DAXEN_ERROR_FRAME_STORAGE, 4},
        {DAXEN_ERROR_INPAINT_FAILED, 6},
        {DAXEN_ERROR_NEGATIVE_CROP, 7},
        {DAXEN_ERROR_EMPTY_CROP, 8},
        {DAXEN_ERROR_NOT_ENOUGH_MEMORY, 9},
        {DAXEN_ERROR_OPEN, 10},
        {DAXEN_ERROR_SAVE_IO, 11},
        {DAXEN_ERROR_SAVE_SHORT_WRITE, 12},
        {DAXEN_ERROR_FRAME_TOO_SMALL, 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(c.code), c.number);
}

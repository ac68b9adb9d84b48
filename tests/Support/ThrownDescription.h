// The description of the engine error that a call throws, for tests of error texts.
#pragma once

#include "Applications/Daxen/Foundation/DaxenException.h"

#include <gtest/gtest.h>

#include <string>

namespace Kelvor {
namespace Testing {

// Calls call and answers the description of the DaxenException it throws, after checking what
// every thrown engine error carries: a call stack and error code 0. A call that throws nothing
// is a test failure naming what.
template <class Call>
std::string ThrownDescription(Call call, const std::string& what)
{
    try {
        call();
    } catch (const Daxen::DaxenException& error) {
        EXPECT_NE(boost::get_error_info<TagCallStack>(error), nullptr);
        EXPECT_EQ(error.GetErrorCode(), 0);
        return error.GetDescription();
    }
    ADD_FAILURE() << "no exception for " << what;
    return std::string();
}

} // namespace Testing
} // namespace Kelvor

// A fresh directory per test, removed with everything in it when the test ends.
#pragma once

#include "Platform/Core/Path.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace Kelvor {
namespace Testing {

class TempDirectory {
public:
    TempDirectory()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string("daxen-") + test->test_suite_name() + "-" +
                                 test->name() + "-" + std::to_string(::getpid());
        std::string safe;
        for (const char c : name)
            safe += (c == '/' ? '_' : c);
        m_path = ioPath(std::filesystem::temp_directory_path() / safe);
        std::filesystem::remove_all(m_path.path());
        std::filesystem::create_directories(m_path.path());
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    ~TempDirectory()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path.path(), error);
    }

    const ioPath& Path() const { return m_path; }

    // Writes bytes to a file below the directory and returns its path.
    ioPath WriteFile(const std::string& relative, const std::string& bytes) const
    {
        const ioPath file = m_path / relative;
        std::filesystem::create_directories(file.path().parent_path());
        std::ofstream(file.path(), std::ios::binary) << bytes;
        return file;
    }

private:
    ioPath m_path;
};

} // namespace Testing
} // namespace Kelvor

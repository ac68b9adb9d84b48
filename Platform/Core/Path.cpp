/*
 * Wraps std::filesystem::path so that text enters through u8path and leaves through u8string, both
 * UTF-8. Joining and splitting are left to the standard path, and removal goes to
 * Core::RemoveFile.
 */
#include "Platform/Core/Path.h"

#include "Platform/Core/Files.h"

#include <ostream>
#include <system_error>

namespace Kelvor {

ioPath::ioPath(const std::string& utf8) : m_path(std::filesystem::u8path(utf8)) {}

// A null pointer gives an empty path.
ioPath::ioPath(const char* utf8) : ioPath(std::string(utf8 ? utf8 : "")) {}

std::string ioPath::utf8string() const
{
    return m_path.u8string();
}

ioPath ioPath::operator/(const ioPath& other) const
{
    return ioPath(m_path / other.m_path);
}

ioPath& ioPath::operator/=(const ioPath& other)
{
    m_path /= other.m_path;
    return *this;
}

ioPath ioPath::operator+(const std::string& text) const
{
    ioPath joined(*this);
    joined += text;
    return joined;
}

ioPath& ioPath::operator+=(const std::string& text)
{
    m_path += std::filesystem::u8path(text);
    return *this;
}

bool ioPath::exists() const
{
    std::error_code error;
    return std::filesystem::exists(m_path, error);
}

bool ioPath::remove() const
{
    return Core::RemoveFile(*this);
}

// Empty for a path ending in a separator: "a/b/" has no file name, and its parent_path is "a/b".
ioPath ioPath::filename() const
{
    return ioPath(m_path.filename());
}

ioPath ioPath::parent_path() const
{
    return ioPath(m_path.parent_path());
}

// Only the last suffix counts: "a.tar.gz" gives ".gz", and ".profile" gives an empty text.
std::string ioPath::extension() const
{
    return m_path.extension().u8string();
}

std::ostream& operator<<(std::ostream& out, const ioPath& path)
{
    return out << path.utf8string();
}

bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the test
        // against 0x20; the cast lets them pass.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

} // namespace Kelvor

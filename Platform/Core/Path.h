// Kelvor::ioPath: a file-system path that callers hand around as UTF-8 text, whatever the
// platform's own encoding of file names.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace Kelvor {

class ioPath {
public:
    ioPath() = default;
    ioPath(const std::string& utf8);
    ioPath(const char* utf8);
    explicit ioPath(std::filesystem::path path) : m_path(std::move(path)) {}

    std::string utf8string() const;
    const std::filesystem::path& path() const { return m_path; }

    // Joins with one separator: "a" / "b" is "a/b"; an absolute right side replaces the left.
    ioPath operator/(const ioPath& other) const;
    ioPath& operator/=(const ioPath& other);
    // Appends text as it is, with no separator: "a/b" + ".tmp" is "a/b.tmp".
    ioPath operator+(const std::string& text) const;
    ioPath& operator+=(const std::string& text);

    bool empty() const { return m_path.empty(); }
    void clear() { m_path.clear(); }

    // Never throw: a path that cannot be examined does not exist.
    bool exists() const;
    // Removes the file; true when no file is left at the path. Directories are not removed.
    bool remove() const;

    ioPath filename() const;
    bool has_parent_path() const { return m_path.has_parent_path(); }
    ioPath parent_path() const;
    // The extension with its dot (".png"), or empty.
    std::string extension() const;

    // Element-wise comparison: "a//b" equals "a/b", "a/b/" does not.
    friend bool operator==(const ioPath& left, const ioPath& right)
    {
        return left.m_path == right.m_path;
    }
    friend bool operator!=(const ioPath& left, const ioPath& right) { return !(left == right); }
    friend bool operator<(const ioPath& left, const ioPath& right)
    {
        return left.m_path < right.m_path;
    }

private:
    std::filesystem::path m_path;
};

// Non-empty, not "." or "..", and free of '/', '\\', NUL and other control bytes: a name that
// cannot leave the directory it is opened in, and that fits on one line of text.
bool IsPlainFileName(const std::string& name);

// Prints the UTF-8 text unquoted, so that log lines show the path as typed.
std::ostream& operator<<(std::ostream& out, const ioPath& path);

} // namespace Kelvor

#include "Platform/Proc/OpenCV/JpegDensity.h"

#include "Platform/Core/Files.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>

namespace Kelvor {
namespace Proc {
namespace OpenCV {

namespace {

constexpr std::uint8_t MARKER = 0xFF;
constexpr std::uint8_t SOI = 0xD8;
constexpr std::uint8_t APP0 = 0xE0;
constexpr std::uint8_t SOS = 0xDA;
constexpr std::uint8_t EOI = 0xD9;
// Identifier, version, units and the two densities.
constexpr std::size_t JFIF_FIELDS = 5 + 2 + 1 + 2 + 2;
constexpr int UNIT_PER_INCH = 1;
constexpr int UNIT_PER_CM = 2;

// Reads a file opened as a regular one, so that a FIFO or a device never makes it wait; a path
// that is none reads as an empty file.
class SegmentReader {
public:
    explicit SegmentReader(const ioPath& path)
    {
        Core::RegularFile file(path, O_RDONLY);
        if (file.IsOpen())
            m_file = ::fdopen(file.Get(), "rb");
        if (m_file)
            file.Release();
    }
    SegmentReader(const SegmentReader&) = delete;
    SegmentReader& operator=(const SegmentReader&) = delete;
    ~SegmentReader()
    {
        if (m_file)
            std::fclose(m_file);
    }

    bool Byte(std::uint8_t& value)
    {
        const int byte = m_file ? std::fgetc(m_file) : EOF;
        if (byte == EOF)
            return false;
        value = static_cast<std::uint8_t>(byte);
        return true;
    }

    bool Word(std::uint16_t& value)
    {
        std::uint8_t high = 0;
        std::uint8_t low = 0;
        if (!Byte(high) || !Byte(low))
            return false;
        value = static_cast<std::uint16_t>(high << 8 | low);
        return true;
    }

    // The code of the next marker, skipping fill bytes; false at the end of the file or when
    // the bytes there are no marker.
    bool Marker(std::uint8_t& code)
    {
        std::uint8_t byte = 0;
        if (!Byte(byte) || byte != MARKER)
            return false;
        do {
            if (!Byte(byte))
                return false;
        } while (byte == MARKER);
        code = byte;
        return true;
    }

    bool Read(std::uint8_t* data, std::size_t size)
    {
        return m_file && std::fread(data, 1, size, m_file) == size;
    }

    bool Skip(std::size_t size)
    {
        return m_file && ::fseeko(m_file, static_cast<off_t>(size), SEEK_CUR) == 0;
    }

private:
    std::FILE* m_file = nullptr;
};

std::pair<int, int> InDotsPerInch(int unit, int x, int y)
{
    if (unit == UNIT_PER_INCH)
        return {x, y};
    if (unit == UNIT_PER_CM)
        return {static_cast<int>(std::lround(x * 2.54)), static_cast<int>(std::lround(y * 2.54))};
    // Unit 0 gives only the pixel aspect, no density.
    return {0, 0};
}

} // namespace

std::pair<int, int> GetJpegDensity(const ioPath& path)
{
    SegmentReader reader(path);
    std::uint8_t code = 0;
    if (!reader.Marker(code) || code != SOI)
        return {0, 0};
    // Walks the segments before the image data; the JFIF header is normally the first.
    while (reader.Marker(code) && code != SOS && code != EOI) {
        std::uint16_t length = 0;
        // The length counts its own two bytes.
        if (!reader.Word(length) || length < 2)
            return {0, 0};
        const std::size_t body = length - 2u;
        if (code != APP0 || body < JFIF_FIELDS) {
            if (!reader.Skip(body))
                return {0, 0};
            continue;
        }
        std::uint8_t fields[JFIF_FIELDS] = {};
        if (!reader.Read(fields, JFIF_FIELDS))
            return {0, 0};
        if (fields[0] == 'J' && fields[1] == 'F' && fields[2] == 'I' && fields[3] == 'F' &&
            fields[4] == 0)
            return InDotsPerInch(fields[7], fields[8] << 8 | fields[9],
                                 fields[10] << 8 | fields[11]);
        if (!reader.Skip(body - JFIF_FIELDS))
            return {0, 0};
    }
    return {0, 0};
}

} // namespace OpenCV
} // namespace Proc
} // namespace Kelvor

#include "Platform/Proc/OpenCV/JpegDensity.h"

#include <cmath>
#include <cstdint>
#include <fstream>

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

class SegmentReader {
public:
    explicit SegmentReader(const ioPath& path) : m_file(path.path(), std::ios::binary) {}

    bool Byte(std::uint8_t& value)
    {
        char byte = 0;
        if (!m_file.get(byte))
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
        return static_cast<bool>(
            m_file.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(size)));
    }

    bool Skip(std::size_t size)
    {
        return static_cast<bool>(m_file.seekg(static_cast<std::streamoff>(size), std::ios::cur));
    }

private:
    std::ifstream m_file;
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

#include "Applications/Daxen/Helpers/FormatHelperJpeg.h"

#include "Platform/Core/DataStream.h"
#include "Platform/Proc/OpenCV/JpegDensity.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

namespace {

constexpr unsigned char MARKER_PREFIX = 0xFF;
constexpr unsigned char MARKER_SOI = 0xD8;
constexpr unsigned char MARKER_APP0 = 0xE0;
constexpr std::array<unsigned char, 5> JFIF_IDENTIFIER = {'J', 'F', 'I', 'F', 0};
// JFIF units: dots per inch.
constexpr unsigned char UNITS_DPI = 1;
// Units byte and two 16-bit densities.
constexpr std::uint64_t DENSITY_FIELDS_SIZE = 5;
// Length field, identifier, version and the density fields: what a segment must hold for the
// patch to stay inside it.
constexpr std::uint64_t MIN_SEGMENT_LENGTH = 2 + JFIF_IDENTIFIER.size() + 2 + DENSITY_FIELDS_SIZE;

// Reads one byte at a time through the blob's bytes; every read past the end is an error.
class ByteWalker {
public:
    explicit ByteWalker(const IBlob& blob)
        : m_input(Core::DataInputMemory::Create(blob.GetData(), blob.GetSize()))
    {
    }

    unsigned char Next()
    {
        unsigned char byte = 0;
        if (m_input->Read(&byte, 1) != 1)
            throw std::runtime_error("Unexpected end of stream");
        return byte;
    }

    void Skip(std::uint64_t count) { m_input->SetPosition(m_input->GetPosition() + count); }
    std::uint64_t Position() const { return m_input->GetPosition(); }

private:
    SP<Core::IDataInput> m_input;
};

void StoreU16BigEndian(unsigned char* bytes, int value)
{
    const auto held = static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF));
    bytes[0] = static_cast<unsigned char>(held >> 8);
    bytes[1] = static_cast<unsigned char>(held & 0xFF);
}

} // namespace

std::unique_ptr<FormatHelper> FormatHelperJpeg::CreateFromFile(const ioPath& file)
{
    return std::make_unique<FormatHelperJpeg>(file);
}

std::unique_ptr<FormatHelper> FormatHelperJpeg::CreateFromBlob(const SP<IBlob>& blob)
{
    return std::make_unique<FormatHelperJpeg>(blob);
}

FormatHelperJpeg::FormatHelperJpeg(const ioPath& file)
{
    const std::pair<int, int> density = Proc::OpenCV::GetJpegDensity(file);
    if (density.first != 0 && density.second != 0)
        m_resolution = density;
}

FormatHelperJpeg::FormatHelperJpeg(const SP<IBlob>& blob)
{
    m_blob = blob;
}

void FormatHelperJpeg::SetResolution(const Resolution& resolution)
{
    m_resolution = resolution;
    if (!m_blob)
        return;

    ByteWalker walker(*m_blob);
    if (walker.Next() != MARKER_PREFIX || walker.Next() != MARKER_SOI)
        return;
    // Up to the next marker prefix, then over any fill bytes to the marker code.
    while (walker.Next() != MARKER_PREFIX) {
    }
    unsigned char marker = MARKER_PREFIX;
    while (marker == MARKER_PREFIX)
        marker = walker.Next();
    if (marker != MARKER_APP0)
        return;

    const unsigned char lengthHigh = walker.Next();
    const unsigned char lengthLow = walker.Next();
    const std::uint64_t segmentLength = (static_cast<std::uint64_t>(lengthHigh) << 8) | lengthLow;
    for (const unsigned char expected : JFIF_IDENTIFIER) {
        if (walker.Next() != expected)
            return;
    }
    // A segment too short for the density fields is not a JFIF header we may write into.
    if (segmentLength < MIN_SEGMENT_LENGTH)
        return;
    walker.Skip(2);

    const std::uint64_t position = walker.Position();
    if (position + DENSITY_FIELDS_SIZE > m_blob->GetSize())
        throw std::runtime_error("Unexpected end of stream");
    unsigned char* fields = m_blob->GetData() + position;
    fields[0] = UNITS_DPI;
    StoreU16BigEndian(fields + 1, resolution.first);
    StoreU16BigEndian(fields + 3, resolution.second);
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

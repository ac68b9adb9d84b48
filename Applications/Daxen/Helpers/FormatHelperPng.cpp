/*
 * Reads a PNG file's density from its pHYs chunk, or puts such a chunk into encoded bytes. Unlike
 * the BMP and JPEG helpers, SetResolution does not patch the caller's blob but replaces m_blob, so
 * the result must be fetched with GetBlob afterwards.
 */
#include "Applications/Daxen/Helpers/FormatHelperPng.h"

#include "Platform/Core/DataStream.h"
#include "Platform/Proc/Codec/PngChunks.h"

#include <stdexcept>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

namespace {

// Two 32-bit densities and one unit byte: 4 + 4 + 1.
constexpr std::uint32_t PHYS_SIZE = 9;

} // namespace

std::unique_ptr<FormatHelper> FormatHelperPng::CreateFromFile(const ioPath& file)
{
    return std::make_unique<FormatHelperPng>(file);
}

std::unique_ptr<FormatHelper> FormatHelperPng::CreateFromBlob(const SP<IBlob>& blob)
{
    return std::make_unique<FormatHelperPng>(blob);
}

FormatHelperPng::FormatHelperPng(const ioPath& file)
{
    const SP<Core::IDataInput> input = Core::DataInputFile::Create(file);
    const std::optional<std::string> data =
        Proc::ReadPngChunk(*input, Proc::PNG_CHUNK_PHYS, PHYS_SIZE);
    const std::optional<Proc::PngPhysicalSize> size =
        data ? Proc::ParsePngPhys(*data) : std::nullopt;
    // If a condition fails, the default 72 x 72 stays. 2835 pixels per metre gives (2835 * 127 +
    // 2500) / 5000 = 72.
    if (size && size->perMetre && size->x > 0 && size->y > 0)
        m_resolution = Resolution(DpiFromPelsPerMeter(size->x), DpiFromPelsPerMeter(size->y));
}

FormatHelperPng::FormatHelperPng(const SP<IBlob>& blob)
{
    if (!blob)
        throw std::runtime_error("damaged PNG file: no bytes");
    // Checked now, so that bytes that are not PNG give the plain helper.
    const SP<Core::IDataInput> input =
        Core::DataInputMemory::Create(blob->GetData(), blob->GetSize());
    Proc::ListPngHeaderChunks(*input);
    m_blob = blob;
}

void FormatHelperPng::SetResolution(const Resolution& resolution)
{
    m_resolution = resolution;
    Proc::PngPhysicalSize size;
    size.x = PelsPerMeterFromDpi(resolution.first);
    size.y = PelsPerMeterFromDpi(resolution.second);
    size.perMetre = true;
    // With a density of 0 the bytes keep whatever pHYs chunk they had, though m_resolution already
    // holds the new pair.
    if (!m_blob || size.x == 0 || size.y == 0)
        return;
    m_blob = Proc::WithPngChunk(*m_blob, Proc::PNG_CHUNK_PHYS, Proc::PngPhysData(size),
                                {Proc::PNG_CHUNK_PHYS});
}

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

// The chunks of a PNG file that come before its pixels, read and replaced byte by byte: the
// physical pixel size (pHYs) and the colour profile (iCCP), which OpenCV's encoder leaves out.
#pragma once

#include "Platform/Core/Blob.h"
#include "Platform/Core/DataStream.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kelvor {
namespace Proc {

struct PngChunkPlace {
    std::string type;
    // Where the chunk starts (its length field) in the file, and the length of its data.
    std::uint64_t start = 0;
    std::uint32_t length = 0;
};

// The chunks before the first IDAT, in file order, read from the input's start. Bytes without
// the PNG signature, a chunk longer than PNG allows or one that runs past the end raise
// std::runtime_error.
std::vector<PngChunkPlace> ListPngHeaderChunks(Core::IDataInput& input);

// The data of the first header chunk of the type, when there is one of at most maxLength
// bytes whose checksum is right (a chunk with a wrong checksum counts as absent, as PNG readers
// discard it). Raises as ListPngHeaderChunks.
std::optional<std::string> ReadPngChunk(Core::IDataInput& input, const std::string& type,
                                        std::uint32_t maxLength);

// A copy of the PNG bytes without their header chunks of the types in removed and with a new
// chunk of the type and data right after IHDR. Raises as ListPngHeaderChunks, and
// std::invalid_argument for a type that is not four letters or data longer than PNG allows.
SP<IBlob> WithPngChunk(const IBlob& png, const std::string& type, const std::string& data,
                       const std::vector<std::string>& removed);

// pHYs: pixels per unit in each direction; the unit is the metre, or unknown (only the
// pixels' aspect is given).
struct PngPhysicalSize {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    bool perMetre = false;
};

extern const char* const PNG_CHUNK_PHYS;
extern const char* const PNG_CHUNK_ICCP;
extern const char* const PNG_CHUNK_SRGB;

std::string PngPhysData(const PngPhysicalSize& size);
// nullopt for data that is not nine bytes with a known unit.
std::optional<PngPhysicalSize> ParsePngPhys(const std::string& data);

// iCCP data: a profile name, the deflate method and the compressed profile.
std::string PngIccData(const std::string& profile);

} // namespace Proc
} // namespace Kelvor

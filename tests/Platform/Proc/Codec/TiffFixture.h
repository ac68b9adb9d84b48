// Hand-made TIFF files written straight through libtiff, for the tests of the readers and the
// save path: any sample layout, alpha kind, orientation and resolution; and the tags and rows of
// a TIFF read back the same way.
#pragma once

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace Kelvor {
namespace Testing {

// The defaults describe one row of three uncompressed 8-bit RGBA pixels with unassociated alpha.
// The fields are not checked against each other: samples must count the extra sample, and extra
// must be cleared when no sample follows the colours.
struct TiffSpec {
    std::uint32_t width = 3;
    std::uint32_t height = 1;
    std::uint16_t samples = 4;
    std::uint16_t bits = 8;
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    // What the sample after the colours is; none: no ExtraSamples tag.
    std::optional<std::uint16_t> extra = EXTRASAMPLE_UNASSALPHA;
    bool separatePlanes = false;
    // Side of square tiles; 0: strips of one row.
    std::uint32_t tile = 0;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    std::uint16_t compression = COMPRESSION_NONE;
    // At 0 no resolution tag is written at all; yResolution and resolutionUnit are then ignored,
    // whatever they hold.
    float xResolution = 0;
    float yResolution = 0;
    std::uint16_t resolutionUnit = RESUNIT_INCH;
    // Red, green and blue entries of a palette picture, 2^bits each.
    std::vector<std::uint16_t> colourMap;
};

// A path in the test's temporary directory that no other test uses.
inline std::string TiffScratchPath(const char* name)
{
    // There is no current test outside a running one, so this may be called only from within a
    // test. The process id keeps test processes running at the same time apart, and name separates
    // the files of one test.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "/" + test->name() + "-" + std::to_string(::getpid()) + "-" +
           name + ".tiff";
}

// The whole file is in memory before it is deleted, so the result does not depend on the path any
// more. A file that cannot be opened gives an empty string.
inline std::string ReadAndRemove(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return bytes;
}

// samples: every sample of every pixel, contiguous, rows from the top as stored.
inline std::string WriteTiff(const TiffSpec& spec, const std::vector<std::uint16_t>& samples)
{
    const std::string path = TiffScratchPath("fixture");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    // The tags describing the layout must all be set before the first pixel is written, because
    // libtiff derives the scanline and tile sizes from them.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, spec.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, spec.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, spec.bits);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, spec.photometric);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, spec.compression);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, spec.orientation);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                 spec.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    if (spec.extra) {
        // The tag takes a count and a pointer to that many values, hence the named variable for a
        // single one.
        const std::uint16_t kind = *spec.extra;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    if (spec.xResolution > 0) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, spec.xResolution);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, spec.yResolution);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, spec.resolutionUnit);
    }
    if (!spec.colourMap.empty()) {
        // The map holds all reds, then all greens, then all blues. Twelve values make four
        // entries, so green starts at index 4 and blue at 8.
        const std::size_t entries = spec.colourMap.size() / 3;
        std::vector<std::uint16_t> map = spec.colourMap;
        TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data() + entries,
                     map.data() + 2 * entries);
    }
    // RGBA in separate planes means four planes of one sample per pixel; contiguous, it is one
    // plane with four samples per pixel.
    const std::uint16_t planes = spec.separatePlanes ? spec.samples : 1;
    const std::uint16_t perBlock = spec.separatePlanes ? 1 : spec.samples;
    const std::size_t sampleBytes = spec.bits == 16 ? 2 : 1;
    // index counts samples, not bytes. The buffer must start zeroed, since samples below 8 bits
    // are ORed into place.
    const auto put = [&](std::vector<unsigned char>& buffer, std::size_t index, std::uint16_t v) {
        if (sampleBytes == 2) {
            std::uint16_t value = v;
            std::memcpy(buffer.data() + 2 * index, &value, 2);
        } else if (spec.bits == 8) {
            buffer[index] = static_cast<unsigned char>(v);
        } else {
            // Fewer than 8 bits: packed from the high bits of each byte.
            const std::size_t bit = index * spec.bits;
            // With 2 bits the shifts run 6, 4, 2, 0 within a byte, so the samples 0, 1, 3 pack
            // into 0x1C.
            buffer[bit / 8] |= static_cast<unsigned char>(v << (8 - spec.bits - bit % 8));
        }
    };
    // The input is interleaved whatever layout the file gets, so the index is the same for planes,
    // strips and tiles.
    const auto sample = [&](std::uint32_t x, std::uint32_t y, std::uint16_t s) {
        return samples[(std::size_t(y) * spec.width + x) * spec.samples + s];
    };
    if (spec.tile == 0) {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1u);
        for (std::uint16_t plane = 0; plane < planes; ++plane)
            for (std::uint32_t y = 0; y < spec.height; ++y) {
                std::vector<unsigned char> row(TIFFScanlineSize(tiff) + 8, 0);
                // With separate planes s stays 0 and plane selects the sample; contiguous, plane
                // stays 0 and s does.
                for (std::uint32_t x = 0; x < spec.width; ++x)
                    for (std::uint16_t s = 0; s < perBlock; ++s)
                        put(row, std::size_t(x) * perBlock + s,
                            sample(x, y, spec.separatePlanes ? plane : s));
                TIFFWriteScanline(tiff, row.data(), y, plane);
            }
    } else {
        // Both tile sides must be set before TIFFTileSize is asked for the size of a block.
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, spec.tile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, spec.tile);
        for (std::uint16_t plane = 0; plane < planes; ++plane)
            for (std::uint32_t ty = 0; ty < spec.height; ty += spec.tile)
                for (std::uint32_t tx = 0; tx < spec.width; tx += spec.tile) {
                    // Tiles have their full size even at the picture's edge, and the zeros remain
                    // as padding there.
                    std::vector<unsigned char> block(TIFFTileSize(tiff), 0);
                    // x and y run over the picture and stop at its edge, while the position in the
                    // block uses the tile's side. With tiles of 16, the pixel (17, 1) lies in the
                    // tile at (16, 0), at place 1 * 16 + 1 = 17.
                    for (std::uint32_t y = ty; y < std::min(ty + spec.tile, spec.height); ++y)
                        for (std::uint32_t x = tx; x < std::min(tx + spec.tile, spec.width); ++x)
                            for (std::uint16_t s = 0; s < perBlock; ++s)
                                put(block,
                                    (std::size_t(y - ty) * spec.tile + (x - tx)) * perBlock + s,
                                    sample(x, y, spec.separatePlanes ? plane : s));
                    TIFFWriteTile(tiff, block.data(), tx, ty, 0, plane);
                }
    }
    // Closing writes the directory and whatever is still buffered, so the file is complete only
    // after this and must not be read earlier.
    TIFFClose(tiff);
    return ReadAndRemove(path);
}

// What a TIFF says about itself, read straight through libtiff.
struct TiffTags {
    // Fields keep their zero or empty value when the file lacks the tag, which lets a test check
    // that a tag is absent.
    std::uint16_t samples = 0;
    std::uint16_t photometric = 0;
    std::vector<std::uint16_t> extra;
    float xResolution = 0;
    float yResolution = 0;
    std::uint16_t resolutionUnit = 0;
    std::uint16_t compression = 0;
    std::string iccProfile;
    // Every row's bytes as stored.
    std::vector<std::string> rows;
};

inline TiffTags ReadTiffTags(const std::string& bytes)
{
    const std::string path = TiffScratchPath("read");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before libtiff opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    TiffTags tags;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    // A file that does not open is recorded as a failure, and the caller gets empty tags, so it
    // should check rows before indexing into it.
    EXPECT_NE(tiff, nullptr);
    if (tiff) {
        // The defaulted getter gives 1 when the tag is missing, as TIFF prescribes, where the
        // plain one would leave 0.
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &tags.samples);
        TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &tags.photometric);
        TIFFGetField(tiff, TIFFTAG_COMPRESSION, &tags.compression);
        std::uint16_t count = 0;
        // libtiff owns the array this will point to, so the values are copied into tags before
        // TIFFClose. The same goes for the profile below.
        std::uint16_t* kinds = nullptr;
        if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) == 1)
            tags.extra.assign(kinds, kinds + count);
        TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &tags.xResolution);
        TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &tags.yResolution);
        TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &tags.resolutionUnit);
        std::uint32_t profileSize = 0;
        void* profile = nullptr;
        if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileSize, &profile) == 1)
            tags.iccProfile.assign(static_cast<const char*>(profile), profileSize);
        std::uint32_t height = 0;
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        for (std::uint32_t y = 0; y < height; ++y) {
            // Reading plane 0 gives all samples of a contiguous file, but just the first sample of
            // each pixel when the planes are separate.
            std::string row(static_cast<std::size_t>(TIFFScanlineSize(tiff)), '\0');
            TIFFReadScanline(tiff, row.data(), y, 0);
            tags.rows.push_back(row);
        }
        TIFFClose(tiff);
    }
    std::remove(path.c_str());
    return tags;
}

} // namespace Testing
} // namespace Kelvor

// Helpers::FormatHelperBmp: the resolution of BMP files, read from the info header of a file
// and written into the info header of encoded bytes.
#pragma once

#include "Applications/Daxen/Helpers/FormatHelper.h"

#include <cstdint>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class FormatHelperBmp : public virtual FormatHelper {
public:
    // Byte offsets of the horizontal and vertical pixels per metre in a file whose info header
    // is at least INFO_HEADER_MIN_SIZE bytes long: the 14-byte file header plus 24 and 28.
    static constexpr std::uint64_t OFFSET_X_PELS_PER_METER = 38;
    static constexpr std::uint64_t OFFSET_Y_PELS_PER_METER = 42;
    static constexpr std::uint32_t INFO_HEADER_MIN_SIZE = 40;

    // Each raises DaxenException for bytes that are not a bitmap.
    static std::unique_ptr<FormatHelper> CreateFromFile(const ioPath& file);
    static std::unique_ptr<FormatHelper> CreateFromBlob(const SP<IBlob>& blob);

    explicit FormatHelperBmp(const ioPath& file);
    explicit FormatHelperBmp(const SP<IBlob>& blob);

    // Stores the pair and, when the bytes have room for a resolution, writes it as pixels per
    // metre in place. A helper made from a file only stores it.
    void SetResolution(const Resolution& resolution) override;

    // Takes pixels per metre, rounded to whole dots per inch; nothing when either is 0.
    void ParseResolution(unsigned int xPelsPerMeter, unsigned int yPelsPerMeter);

private:
    // The header holds the resolution fields (an info header of 40 bytes or more).
    bool m_hasResolution = false;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

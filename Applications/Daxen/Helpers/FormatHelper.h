// Helpers::FormatHelper: the resolution (dots per inch) of an encoded picture, read from a file
// when it is opened or written into freshly encoded bytes before they are saved. This plain
// helper only keeps the pair; FormatHelperBmp, FormatHelperJpeg and FormatHelperPng work on
// their formats' bytes.
#pragma once

#include "Platform/Core/Blob.h"
#include "Platform/Core/Path.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class FormatHelper {
public:
    // Horizontal and vertical dots per inch.
    using Resolution = std::pair<int, int>;
    using CreatorFromFile = std::unique_ptr<FormatHelper> (*)(const ioPath& file);
    using CreatorFromBlob = std::unique_ptr<FormatHelper> (*)(const SP<IBlob>& blob);

    // The resolution of a picture that names none.
    static constexpr int RESOLUTION_DEFAULT = 72;

    // Keyed by codec id. They read only platform constants, which exist before this library's
    // initialisers run.
    static const std::map<std::string, CreatorFromFile> s_createrFromFileList;
    static const std::map<std::string, CreatorFromBlob> s_createrFromBlobList;

    // For reading the resolution of an encoded picture file. Never null and never throws: a
    // codec without a helper of its own, or a file its helper cannot read (logged as a
    // WARNING), gives the plain helper with the default resolution.
    static std::unique_ptr<FormatHelper> Create(const std::string& codecId, const ioPath& file);
    // For patching encoded bytes in place; the same fallbacks as above.
    static std::unique_ptr<FormatHelper> Create(const std::string& codecId, const SP<IBlob>& blob);

    FormatHelper();
    virtual ~FormatHelper();
    FormatHelper(const FormatHelper&) = delete;
    FormatHelper& operator=(const FormatHelper&) = delete;

    virtual const Resolution& GetResolution() const;
    // Stores the pair; helpers that hold encoded bytes also write it into them.
    virtual void SetResolution(const Resolution& resolution);

    // The encoded picture as SetResolution left it: the bytes it was made from, patched in
    // place, or new bytes where the header had to grow (PNG). Null for a helper made from a
    // file and for the plain helper.
    const SP<IBlob>& GetBlob() const;

protected:
    // Both ways rounded to the nearest whole value; a resolution not above zero is none (0),
    // and pixels per metre past the field's range are held at its largest.
    static std::uint32_t PelsPerMeterFromDpi(int dpi);
    static int DpiFromPelsPerMeter(std::uint32_t pelsPerMeter);

    Resolution m_resolution;
    SP<IBlob> m_blob;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

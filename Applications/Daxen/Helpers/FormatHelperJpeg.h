// Helpers::FormatHelperJpeg: the resolution of JPEG files, read from a file's JFIF density and
// written into the JFIF segment of encoded bytes.
#pragma once

#include "Applications/Daxen/Helpers/FormatHelper.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class FormatHelperJpeg : public virtual FormatHelper {
public:
    static std::unique_ptr<FormatHelper> CreateFromFile(const ioPath& file);
    static std::unique_ptr<FormatHelper> CreateFromBlob(const SP<IBlob>& blob);

    // Takes the file's density when it records one in both directions.
    explicit FormatHelperJpeg(const ioPath& file);
    explicit FormatHelperJpeg(const SP<IBlob>& blob);

    // Stores the pair and, when the bytes start with a JFIF segment, overwrites its unit and
    // densities in place (dots per inch, each held to 0..65535). Bytes that start otherwise
    // are left as they are; bytes that end inside the walked header raise std::runtime_error
    // "Unexpected end of stream" and are left as they are too.
    void SetResolution(const Resolution& resolution) override;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

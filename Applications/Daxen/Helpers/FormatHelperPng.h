// Helpers::FormatHelperPng: the resolution of PNG files, read from the pHYs chunk of a file and
// written as a pHYs chunk into encoded bytes, which OpenCV's encoder leaves without one.
#pragma once

#include "Applications/Daxen/Helpers/FormatHelper.h"

namespace Kelvor {
namespace Daxen {
namespace Helpers {

class FormatHelperPng : public virtual FormatHelper {
public:
    // Each raises std::runtime_error for bytes that are not PNG.
    static std::unique_ptr<FormatHelper> CreateFromFile(const ioPath& file);
    static std::unique_ptr<FormatHelper> CreateFromBlob(const SP<IBlob>& blob);

    // Takes the file's pixels per metre, rounded to whole dots per inch, when its pHYs chunk
    // gives them in both directions; a chunk of unknown unit gives no resolution.
    explicit FormatHelperPng(const ioPath& file);
    explicit FormatHelperPng(const SP<IBlob>& blob);

    // Stores the pair and, when both are above zero, gives the bytes a pHYs chunk of pixels per
    // metre in place of any they had; GetBlob then returns the new bytes.
    void SetResolution(const Resolution& resolution) override;
};

} // namespace Helpers
} // namespace Daxen
} // namespace Kelvor

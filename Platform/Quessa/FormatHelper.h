// Quessa::FormatHelper: the one table of the file formats pictures are opened from and saved to,
// with their extensions, codec ids, whether they can be written, and a description of each.
#pragma once

#include <string>
#include <vector>

namespace Kelvor {
namespace Quessa {

// One row of the table. A format the table does not know has an empty codec id, no
// extensions, no description, and is read-only: nothing here can write it.
struct FormatDescription {
    std::string codecId;
    // Lower case; the first is the one a saved file gets.
    std::vector<std::string> extensions;
    bool readOnly = true;
    std::string description;

    bool IsKnown() const { return !codecId.empty(); }
};

class FormatHelper {
public:
    // The codec id of a project archive, as the engine saves it: the current picture flattened
    // into a fresh history of one step (a second for the custom frame of a collage) with the
    // shape items in depth order; the earlier steps and their undo are not kept.
    static const std::string FORMAT_PROJECT;

    // In each lookup withDot says whether the extensions of the description carry their leading
    // "." (as ioPath::extension gives them) or come bare. An extension is looked up in any case,
    // with or without its one leading "."; an empty one is unknown. Codec ids are compared
    // exactly.
    static FormatDescription GetFormatDescriptionForExtension(const std::string& extension,
                                                              bool withDot);
    static FormatDescription GetFormatDescriptionForCodec(const std::string& codecId, bool withDot);

    // Every row, in table order.
    static std::vector<FormatDescription> GetFormatDescriptions(bool withDot);
    // The extensions of every format that can be opened, and of those that can also be saved,
    // in table order.
    static std::vector<std::string> GetReadableExtensions(bool withDot);
    static std::vector<std::string> GetWritableExtensions(bool withDot);

    // True for a read-only format and for a codec id the table does not know.
    static bool IsReadOnly(const std::string& codecId);
};

} // namespace Quessa
} // namespace Kelvor

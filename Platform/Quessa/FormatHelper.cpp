/*
 * Answers which file formats can be opened or saved from one table, which Rows builds once.
 * Lookups by extension pass through Normalised first, while codec ids are compared as given. As
 * hands out a copy of the row, with dots added if asked, and ExtensionsOf flattens the rows into
 * the readable and writable lists. A lookup that finds nothing returns a default
 * FormatDescription, which is unknown and read-only.
 */
#include "Platform/Quessa/FormatHelper.h"

#include "Platform/Conf/FormatCodecVideo.h"

namespace Kelvor {
namespace Quessa {

const std::string FormatHelper::FORMAT_PROJECT = "project";

namespace {

using Codec = Conf::IFormatCodecVideo;

// Built on first use, when the codec id constants of the other files exist. Extensions are
// lower case and bare.
const std::vector<FormatDescription>& Rows()
{
    // clang-format off
    static const std::vector<FormatDescription> rows = {
        // codec id                     extensions (first: default)   read-only  description
        {Codec::CODEC_ID_MJPEG,         {"jpg", "jpeg", "jpe"},       false,     "JPEG image"},
        {Codec::CODEC_ID_PNG,           {"png"},                      false,     "PNG image"},
        {Codec::CODEC_ID_BMP,           {"bmp"},                      false,     "Bitmap image"},
        {Codec::CODEC_ID_TIFF,          {"tif", "tiff"},              false,     "TIFF image"},
        {Codec::CODEC_ID_PBM,           {"pbm"},                      true,      "Portable bitmap"},
        {Codec::CODEC_ID_PGM,           {"pgm"},                      true,      "Portable graymap"},
        {Codec::CODEC_ID_PPM,           {"ppm"},                      true,      "Portable pixmap"},
        {Codec::CODEC_ID_PNM,           {"pnm"},                      true,      "Portable any-map"},
        {Codec::CODEC_ID_WEBP,          {"webp"},                     true,      "WebP image"},
        {FormatHelper::FORMAT_PROJECT,  {"dxp"},                      false,     "Daxen project"},
    };
    // clang-format on
    return rows;
}

// Changes A to Z alone, whatever the locale, so the bytes of a UTF-8 extension outside ASCII stay
// as they are.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Normalised(const std::string& extension)
{
    // Takes off one dot at most: ".JPG" becomes "jpg" and is found, while "..jpg" becomes ".jpg"
    // and matches no row.
    std::string bare =
        !extension.empty() && extension.front() == '.' ? extension.substr(1) : extension;
    for (char& c : bare)
        c = LowerAscii(c);
    return bare;
}

FormatDescription As(const FormatDescription& row, bool withDot)
{
    // The dots go into a copy, because the table is shared by all lookups and must keep its
    // extensions bare for the comparison.
    FormatDescription description = row;
    if (withDot)
        for (std::string& extension : description.extensions)
            extension.insert(0, 1, '.');
    return description;
}

// Keeps the order of the table and of the extensions in each row. Duplicates are not removed, so
// an extension entered in two rows would be listed twice.
std::vector<std::string> ExtensionsOf(bool writableOnly, bool withDot)
{
    std::vector<std::string> extensions;
    for (const FormatDescription& row : Rows())
        if (!writableOnly || !row.readOnly)
            for (const std::string& extension : As(row, withDot).extensions)
                extensions.push_back(extension);
    return extensions;
}

} // namespace

FormatDescription FormatHelper::GetFormatDescriptionForExtension(const std::string& extension,
                                                                 bool withDot)
{
    const std::string wanted = Normalised(extension);
    // Normalised also turns a lone "." into an empty string, so the check comes after it. The
    // first row that has the extension wins.
    if (!wanted.empty())
        for (const FormatDescription& row : Rows())
            for (const std::string& known : row.extensions)
                if (known == wanted)
                    return As(row, withDot);
    return FormatDescription();
}

FormatDescription FormatHelper::GetFormatDescriptionForCodec(const std::string& codecId,
                                                             bool withDot)
{
    for (const FormatDescription& row : Rows())
        if (row.codecId == codecId)
            return As(row, withDot);
    return FormatDescription();
}

std::vector<FormatDescription> FormatHelper::GetFormatDescriptions(bool withDot)
{
    std::vector<FormatDescription> descriptions;
    for (const FormatDescription& row : Rows())
        descriptions.push_back(As(row, withDot));
    return descriptions;
}

std::vector<std::string> FormatHelper::GetReadableExtensions(bool withDot)
{
    return ExtensionsOf(false, withDot);
}

std::vector<std::string> FormatHelper::GetWritableExtensions(bool withDot)
{
    return ExtensionsOf(true, withDot);
}

bool FormatHelper::IsReadOnly(const std::string& codecId)
{
    // An unknown id gives the default description, whose readOnly is true, so no separate check is
    // needed.
    return GetFormatDescriptionForCodec(codecId, false).readOnly;
}

} // namespace Quessa
} // namespace Kelvor

/*
 * Checks the table that links file extensions, codec ids and the read-only flag. Lookups by
 * extension and by codec are compared with expected rows, then the table is walked to show that it
 * has no duplicates and agrees with the image encoders. The last test fixes the exact lists of
 * readable and writable extensions.
 */
#include "Platform/Quessa/FormatHelper.h"

#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/Codec/ImageEncoders.h"

#include <gtest/gtest.h>
#include <set>

using namespace Kelvor;
using Conf::IFormatCodecVideo;
using Quessa::FormatDescription;
using Quessa::FormatHelper;

TEST(FormatHelper, ExtensionsAreFoundInAnyCaseWithOrWithoutTheirDot)
{
    struct Case {
        const char* extension;
        // A reference suffices here because the ids are named constants that outlive the table of
        // cases.
        const std::string& codecId;
        bool readOnly;
        const char* defaultExtension;
    };
    const Case cases[] = {
        {"jpg", IFormatCodecVideo::CODEC_ID_MJPEG, false, "jpg"},
        {".JPEG", IFormatCodecVideo::CODEC_ID_MJPEG, false, "jpg"},
        {"Jpe", IFormatCodecVideo::CODEC_ID_MJPEG, false, "jpg"},
        {".png", IFormatCodecVideo::CODEC_ID_PNG, false, "png"},
        {"BMP", IFormatCodecVideo::CODEC_ID_BMP, false, "bmp"},
        {".TIFF", IFormatCodecVideo::CODEC_ID_TIFF, false, "tif"},
        {"tif", IFormatCodecVideo::CODEC_ID_TIFF, false, "tif"},
        {".pbm", IFormatCodecVideo::CODEC_ID_PBM, true, "pbm"},
        {"PGM", IFormatCodecVideo::CODEC_ID_PGM, true, "pgm"},
        {".ppm", IFormatCodecVideo::CODEC_ID_PPM, true, "ppm"},
        {"pnm", IFormatCodecVideo::CODEC_ID_PNM, true, "pnm"},
        {".WebP", IFormatCodecVideo::CODEC_ID_WEBP, true, "webp"},
        {".dxp", FormatHelper::FORMAT_PROJECT, false, "dxp"},
        {"DXP", FormatHelper::FORMAT_PROJECT, false, "dxp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        // The flag affects the returned extensions and not the matching: ".JPEG" without dots
        // still finds "jpg", and "DXP" with dots gives ".dxp".
        for (const bool withDot : {false, true}) {
            const FormatDescription found =
                FormatHelper::GetFormatDescriptionForExtension(c.extension, withDot);
            ASSERT_TRUE(found.IsKnown());
            EXPECT_EQ(found.codecId, c.codecId);
            EXPECT_EQ(found.readOnly, c.readOnly);
            EXPECT_FALSE(found.description.empty());
            ASSERT_FALSE(found.extensions.empty());
            // The first extension of a row is its default one, whichever alias was asked for:
            // "Jpe" gives "jpg" and ".TIFF" gives "tif".
            EXPECT_EQ(found.extensions.front(),
                      (withDot ? "." : "") + std::string(c.defaultExtension));
            EXPECT_EQ(FormatHelper::IsReadOnly(c.codecId), c.readOnly);
        }
    }
}

TEST(FormatHelper, UnknownExtensionsAndCodecsAreReadOnlyAndEmpty)
{
    // At most one leading dot is accepted, spaces are not trimmed, and neither a shortened nor a
    // lengthened extension matches, as "..jpg", " jpg", "jp" and "jpgx" show.
    const char* extensions[] = {"", ".", "gif", ".heic", "jpgx", "..jpg", " jpg", "jp", "psd"};
    for (const char* extension : extensions) {
        const FormatDescription found =
            FormatHelper::GetFormatDescriptionForExtension(extension, true);
        EXPECT_FALSE(found.IsKnown()) << '"' << extension << '"';
        // Unknown formats count as read-only, so a caller that checks nothing but this flag will
        // not try to write one.
        EXPECT_TRUE(found.readOnly) << extension;
        EXPECT_TRUE(found.extensions.empty()) << extension;
    }
    // Codec ids are ours, compared exactly.
    for (const std::string codecId : {"", "unknown", "MJPEG", "jpg", "project "}) {
        EXPECT_FALSE(FormatHelper::GetFormatDescriptionForCodec(codecId, false).IsKnown())
            << codecId;
        EXPECT_TRUE(FormatHelper::IsReadOnly(codecId)) << codecId;
    }
}

TEST(FormatHelper, TheTableAgreesWithItselfAndWithTheEncoders)
{
    std::set<std::string> codecIds;
    std::set<std::string> extensions;
    for (const FormatDescription& row : FormatHelper::GetFormatDescriptions(false)) {
        SCOPED_TRACE(row.codecId);
        // Inserting into a set reports false for a value already present. The sets span all rows,
        // so an extension claimed by two codecs is caught as well, which would make the lookup by
        // extension ambiguous.
        EXPECT_TRUE(codecIds.insert(row.codecId).second) << "a codec id twice";
        for (const std::string& extension : row.extensions) {
            EXPECT_TRUE(extensions.insert(extension).second) << extension << " twice";
            EXPECT_EQ(FormatHelper::GetFormatDescriptionForExtension(extension, false).codecId,
                      row.codecId);
        }
        const FormatDescription withDots =
            FormatHelper::GetFormatDescriptionForCodec(row.codecId, true);
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same counter.
        ASSERT_EQ(withDots.extensions.size(), row.extensions.size());
        for (std::size_t i = 0; i < row.extensions.size(); ++i)
            EXPECT_EQ(withDots.extensions[i], "." + row.extensions[i]);
        // What is not read-only is written: images by an encoder, projects by the engine. The
        // grey map has an encoder for mask files only; no picture is saved as one.
        if (row.codecId != FormatHelper::FORMAT_PROJECT &&
            row.codecId != Conf::IFormatCodecVideo::CODEC_ID_PGM) {
            EXPECT_EQ(Proc::IsImageCodec(row.codecId), !row.readOnly);
        }
    }
    EXPECT_TRUE(codecIds.count(FormatHelper::FORMAT_PROJECT));
}

TEST(FormatHelper, ExtensionListsOfReadableAndWritableFormats)
{
    // The vectors are compared in order, so moving a row or an extension in the table breaks this
    // test. The writable list is the readable one without the five read-only formats pbm, pgm,
    // ppm, pnm and webp; the project extension is in both.
    EXPECT_EQ(FormatHelper::GetWritableExtensions(false),
              (std::vector<std::string>{"jpg", "jpeg", "jpe", "png", "bmp", "tif", "tiff", "dxp"}));
    EXPECT_EQ(FormatHelper::GetReadableExtensions(true),
              (std::vector<std::string>{".jpg", ".jpeg", ".jpe", ".png", ".bmp", ".tif", ".tiff",
                                        ".pbm", ".pgm", ".ppm", ".pnm", ".webp", ".dxp"}));
}

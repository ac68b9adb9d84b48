// Pictures as other programs write them, opened and saved through the engine: EXIF tags the
// metadata library does not know or of types whose text does not read back, resolutions stored
// as large unsigned rationals.
#include "Applications/Daxen/CoreSettings/SettingsCore.h"
#include "Applications/Daxen/CoreSettings/SettingsSave.h"
#include "Applications/Daxen/Helpers/FormatHelper.h"
#include "Platform/Conf/FormatCodecVideo.h"
#include "tests/Applications/Daxen/Core/EngineFixture.h"
#include "tests/Platform/Proc/Codec/TiffFixture.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace Kelvor;
using namespace Kelvor::Daxen;
using namespace Kelvor::Testing;

namespace {

constexpr unsigned CURRENT = 0xFFFFFFFF;

// One EXIF entry as a file holds it: its type and its bytes in little-endian units.
struct ExifEntry {
    Exiv2::TypeId type;
    long count;
    std::string bytes;

    bool operator==(const ExifEntry& other) const
    {
        return type == other.type && count == other.count && bytes == other.bytes;
    }
};

std::ostream& operator<<(std::ostream& out, const ExifEntry& entry)
{
    out << Exiv2::TypeInfo::typeName(entry.type) << " x" << entry.count << ":";
    for (const unsigned char byte : entry.bytes)
        out << ' ' << static_cast<int>(byte);
    return out;
}

using ExifEntries = std::map<std::string, ExifEntry>;

ExifEntries ReadExif(const ioPath& file)
{
    const Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(file.utf8string());
    image->readMetadata();
    ExifEntries entries;
    for (const Exiv2::Exifdatum& datum : image->exifData()) {
        std::string bytes(static_cast<std::size_t>(datum.size()), '\0');
        if (!bytes.empty())
            datum.copy(reinterpret_cast<Exiv2::byte*>(&bytes[0]), Exiv2::littleEndian);
        entries[datum.key()] = {datum.typeId(), datum.count(), bytes};
    }
    return entries;
}

// Sets key to a value of type read from little-endian bytes.
void Put(Exiv2::ExifData& exif, const std::string& key, Exiv2::TypeId type,
         const std::string& bytes)
{
    const Exiv2::Value::AutoPtr value = Exiv2::Value::create(type);
    ASSERT_EQ(value->read(reinterpret_cast<const Exiv2::byte*>(bytes.data()),
                          static_cast<long>(bytes.size()), Exiv2::littleEndian),
              0)
        << key;
    exif.add(Exiv2::ExifKey(key), value.get());
}

std::string Little16(std::uint16_t value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string Little32(std::uint32_t value)
{
    return Little16(static_cast<std::uint16_t>(value & 0xFFFF)) +
           Little16(static_cast<std::uint16_t>(value >> 16));
}

class DaxenForeignFiles : public EngineTest {
protected:
    // The engine on the picture at file.
    SP<IDaxen> Open(const ioPath& file, const std::string& sessionId = "s1")
    {
        IDaxen::Initializer initializer = MakeInitializer(sessionId);
        initializer.filePath = file;
        return Create(initializer);
    }

    // Saves the current picture as a JPEG named name beside the picture; the path.
    ioPath SaveJpeg(IDaxen& engine, const std::string& name)
    {
        SettingsSave request;
        request.fileName = (m_dir.Path() / name).utf8string();
        request.fileExtension = "jpg";
        request.codecId = Conf::IFormatCodecVideo::CODEC_ID_MJPEG;
        request.metadataSettings = engine.GetIOEngine().GetMetadataSettings();
        EXPECT_EQ(engine.GetIOEngine().Save(request), 0);
        return m_dir.Path() / name;
    }
};

TEST_F(DaxenForeignFiles, ExifTagsKeepTheirTypesAndBytesThroughSavesAndResumes)
{
    // A camera photo's tags that the metadata library does not know, or whose text does not
    // read back as the same value.
    const std::string zeros(16, '\0');
    const std::vector<std::pair<std::string, std::pair<Exiv2::TypeId, std::string>>> tags = {
        {"Exif.Image.0xc6d2", {Exiv2::undefined, zeros}},
        {"Exif.Image.0xc6d3", {Exiv2::undefined, std::string("\x01\x02\x00\xff\x20", 5)}},
        {"Exif.Image.0x8895", {Exiv2::unsignedShort, Little16(0)}},
        {"Exif.Image.0xabcd", {Exiv2::signedLong, Little32(0xFFFFFFFF) + Little32(7)}},
        {"Exif.Image.Artist", {Exiv2::asciiString, std::string("Ann\0", 4)}},
        {"Exif.Photo.ExposureTime", {Exiv2::unsignedRational, Little32(1) + Little32(250)}},
        {"Exif.Photo.UserComment",
         {Exiv2::undefined, std::string("ASCII\0\0\0harbour at dusk", 23)}},
        {"Exif.GPSInfo.GPSVersionID", {Exiv2::unsignedByte, std::string("\x02\x02\x00\x00", 4)}},
        {"Exif.GPSInfo.GPSProcessingMethod",
         {Exiv2::undefined, std::string("ASCII\0\0\0NETWORK", 15)}},
    };
    const ioPath photo = m_dir.Path() / "photo.jpg";
    cv::imwrite(photo.utf8string(), cv::Mat(HEIGHT, WIDTH, CV_8UC3, cv::Scalar(40, 90, 160)));
    {
        const Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(photo.utf8string());
        image->readMetadata();
        for (const auto& tag : tags)
            Put(image->exifData(), tag.first, tag.second.first, tag.second.second);
        image->writeMetadata();
    }
    const ExifEntries written = ReadExif(photo);

    std::vector<ioPath> saved;
    {
        const SP<IDaxen> engine = Open(photo);
        saved.push_back(SaveJpeg(*engine, "saved.jpg"));
        engine->GetIOEngine().SaveSession();
    }
    // The session keeps the metadata as text; a resumed engine saves it the same.
    saved.push_back(SaveJpeg(*Open(photo), "resumed.jpg"));

    for (const ioPath& file : saved) {
        SCOPED_TRACE(file.utf8string());
        const ExifEntries read = ReadExif(file);
        for (const auto& tag : tags) {
            SCOPED_TRACE(tag.first);
            ASSERT_EQ(written.count(tag.first), 1u);
            const auto entry = read.find(tag.first);
            ASSERT_NE(entry, read.end());
            EXPECT_EQ(entry->second, written.at(tag.first));
        }
    }
    EXPECT_TRUE(core.ThrowEvents().empty());
}

// The resolution of a TIFF of another program: 4294967295/36364128 pixels per centimetre,
// which is 300 dots per inch and has a numerator beyond the signed 32-bit range.
TEST_F(DaxenForeignFiles, ATiffResolutionOfLargeUnsignedRationalsIsReadAndSaved)
{
    TiffSpec spec;
    spec.width = WIDTH;
    spec.height = HEIGHT;
    spec.samples = 3;
    spec.extra.reset();
    spec.xResolution = 118.11f;
    spec.yResolution = 118.11f;
    spec.resolutionUnit = RESUNIT_CENTIMETER;
    std::string tiff = WriteTiff(spec, std::vector<std::uint16_t>(WIDTH * HEIGHT * 3, 100));
    // libtiff writes its own fraction of the float; both entries get the other program's. The
    // metadata library leaves a TIFF's resolution entries alone, so the bytes are replaced.
    const std::string libtiffs = Little32(7740457) + Little32(65536);
    const std::string others = Little32(4294967295u) + Little32(36364128u);
    int replaced = 0;
    for (std::size_t at = tiff.find(libtiffs); at != std::string::npos;
         at = tiff.find(libtiffs, at + others.size()), ++replaced)
        tiff.replace(at, others.size(), others);
    ASSERT_EQ(replaced, 2);
    const ioPath photo = m_dir.Path() / "dpi.tiff";
    WriteText(photo, tiff);

    const SP<IDaxen> engine = Open(photo);

    EXPECT_NEAR(engine->GetSettings(CURRENT).passThrough.resolution, 300.0, 0.01);
    const ioPath saved = SaveJpeg(*engine, "saved.jpg");
    EXPECT_EQ(Helpers::FormatHelper::Create(Conf::IFormatCodecVideo::CODEC_ID_MJPEG, saved)
                  ->GetResolution(),
              Helpers::FormatHelper::Resolution(300, 300));
    const ExifEntries read = ReadExif(saved);
    ASSERT_EQ(read.count("Exif.Image.XResolution"), 1u);
    const Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(saved.utf8string());
    image->readMetadata();
    const Exiv2::Exifdatum& x = image->exifData()["Exif.Image.XResolution"];
    EXPECT_NEAR(x.toFloat(0), 300.0, 0.01);
    EXPECT_EQ(image->exifData()["Exif.Image.ResolutionUnit"].toLong(0), 2);
    EXPECT_TRUE(core.ThrowEvents().empty());
}

} // namespace

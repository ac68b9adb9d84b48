/*
 * Finds an archive's central directory from its end and turns the records into a list of entries.
 * Locate reads the tail, picks the end record with FindEnd and, when a ZIP64 locator stands before
 * it, takes the directory's place from the ZIP64 record instead. ReadZipCentralDirectory then
 * loads the whole directory and walks its variable-length records, asking AesField for the
 * encryption details in each one's extra data. Offsets and lengths from the archive are checked
 * against the bytes available before they are used, and a directory that does not fit raises
 * ZipException.
 */
#include "Platform/Quessa/ZipCentralDirectory.h"

#include "Platform/Quessa/ZipFormat.h"

#include <algorithm>

namespace Kelvor {
namespace Quessa {

namespace {

using namespace ZipFormat;

[[noreturn]] void ThrowDirectory(const std::string& what)
{
    BOOST_THROW_EXCEPTION(AddStack(ZipException("zip archive: central directory: " + what)));
}

struct DirectoryPlace {
    std::uint64_t entries = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The last end record whose comment reaches exactly to the end of the archive; failing that,
// the last one whose comment fits.
std::optional<std::size_t> FindEnd(const std::vector<unsigned char>& tail)
{
    std::optional<std::size_t> fitting;
    // Goes from the last position where a whole record fits down to 0. The tail must hold at least
    // END_BYTES or the start value would wrap; Locate checks this first.
    for (std::size_t at = tail.size() - END_BYTES + 1; at-- > 0;) {
        if (Load32(tail.data() + at) != END_SIGNATURE)
            continue;
        const std::size_t commentEnd = at + END_BYTES + Load16(tail.data() + at + 20);
        if (commentEnd == tail.size())
            return at;
        // Kept as second choice, for an archive with extra bytes after its comment. Scanning
        // backwards, the first one met is the last in the archive.
        if (commentEnd < tail.size() && !fitting)
            fitting = at;
    }
    return fitting;
}

DirectoryPlace Locate(const ZipArchiveBytes& bytes, std::uint64_t archiveSize)
{
    if (archiveSize < END_BYTES)
        ThrowDirectory("the archive is too short for an end record");
    // The longest comment still leaves the end record inside this tail; a shorter archive is read
    // whole, from offset 0.
    const std::uint64_t tailStart =
        archiveSize - std::min<std::uint64_t>(archiveSize, END_BYTES + MAX_COMMENT_BYTES);
    std::vector<unsigned char> tail(static_cast<std::size_t>(archiveSize - tailStart));
    bytes(tailStart, tail.data(), tail.size());
    const std::optional<std::size_t> end = FindEnd(tail);
    if (!end)
        ThrowDirectory("no end record");
    const unsigned char* record = tail.data() + *end;
    // The record stores the size at 12 and the offset at 16, while DirectoryPlace has the offset
    // first, hence the order of the loads.
    DirectoryPlace place{Load16(record + 10), Load32(record + 16), Load32(record + 12)};

    const std::uint64_t endOffset = tailStart + *end;
    // The locator, if there is one, stands directly before the end record. An end record too near
    // the start leaves no room for it, and the subtraction below would wrap.
    if (endOffset >= ZIP64_LOCATOR_BYTES) {
        unsigned char locator[ZIP64_LOCATOR_BYTES];
        bytes(endOffset - ZIP64_LOCATOR_BYTES, locator, sizeof(locator));
        if (Load32(locator) == ZIP64_LOCATOR_SIGNATURE) {
            const std::uint64_t zip64Offset = Load64(locator + 8);
            // Compared by subtraction, because adding ZIP64_END_BYTES to an offset near the 64-bit
            // limit would wrap and pass.
            if (zip64Offset > archiveSize || archiveSize - zip64Offset < ZIP64_END_BYTES)
                ThrowDirectory("the ZIP64 end record lies outside the archive");
            unsigned char zip64[ZIP64_END_BYTES];
            bytes(zip64Offset, zip64, sizeof(zip64));
            if (Load32(zip64) != ZIP64_END_SIGNATURE)
                ThrowDirectory("no ZIP64 end record where its locator points");
            // Replaces all three values, even when the short fields could have held them.
            place = {Load64(zip64 + 32), Load64(zip64 + 48), Load64(zip64 + 40)};
        }
    }
    // The offset is tested first, so the subtraction cannot wrap. It also bounds the buffer for
    // the directory by the size of the archive.
    if (place.offset > archiveSize || place.size > archiveSize - place.offset)
        ThrowDirectory("it lies outside the archive");
    return place;
}

std::optional<ZipAesExtraField> AesField(const unsigned char* extra, std::size_t size)
{
    // Each field is a two-byte id, a two-byte length and that many bytes of data, so a field of
    // length 5 moves at on by 9. Fewer than four bytes at the end are ignored, and a length beyond
    // the extra data ends the search as if no field were found.
    for (std::size_t at = 0; at + 4 <= size;) {
        const std::uint16_t id = Load16(extra + at);
        const std::size_t length = Load16(extra + at + 2);
        const unsigned char* data = extra + at + 4;
        if (length > size - at - 4)
            break;
        // The length is tested before data is read, and a field with the right id but without the
        // letters AE is passed over like any other.
        if (id == EXTRA_AES && length >= EXTRA_AES_BYTES && data[2] == 'A' && data[3] == 'E')
            return ZipAesExtraField{Load16(data), data[4], Load16(data + 5)};
        at += 4 + length;
    }
    return std::nullopt;
}

} // namespace

std::vector<ZipCentralEntry> ReadZipCentralDirectory(const ZipArchiveBytes& bytes,
                                                     std::uint64_t archiveSize)
{
    const DirectoryPlace place = Locate(bytes, archiveSize);
    // Every record takes at least its fixed part, which bounds the count by the bytes at hand.
    if (place.entries > place.size / CENTRAL_HEADER_BYTES)
        ThrowDirectory(std::to_string(place.entries) + " entries do not fit in its " +
                       std::to_string(place.size) + " bytes");
    std::vector<unsigned char> directory(static_cast<std::size_t>(place.size));
    // An archive without entries may have an empty directory, and then there is nothing to read.
    if (!directory.empty())
        bytes(place.offset, directory.data(), directory.size());

    std::vector<ZipCentralEntry> entries;
    entries.reserve(static_cast<std::size_t>(place.entries));
    std::size_t at = 0;
    for (std::uint64_t index = 0; index < place.entries; ++index) {
        const unsigned char* record = directory.data() + at;
        // The length test comes first, so the signature is not read past the end of the buffer. at
        // never exceeds directory.size(), because each record is checked whole before at moves
        // past it.
        if (directory.size() - at < CENTRAL_HEADER_BYTES ||
            Load32(record) != CENTRAL_HEADER_SIGNATURE)
            ThrowDirectory("record " + std::to_string(index) + " is missing");
        const std::size_t nameBytes = Load16(record + 28);
        const std::size_t extraBytes = Load16(record + 30);
        // The last term is the length of the record's comment, which is not kept but must be
        // counted to reach the next record.
        const std::size_t recordBytes =
            CENTRAL_HEADER_BYTES + nameBytes + extraBytes + Load16(record + 32);
        if (directory.size() - at < recordBytes)
            ThrowDirectory("record " + std::to_string(index) + " is cut off");
        const unsigned char* name = record + CENTRAL_HEADER_BYTES;
        // The name has no terminator, so its length is passed along; the extra data begins right
        // after it.
        entries.push_back({std::string(reinterpret_cast<const char*>(name), nameBytes),
                           Load32(record + 16), AesField(name + nameBytes, extraBytes)});
        at += recordBytes;
    }
    // The entry count decides where reading stops; directory bytes after the last counted record
    // are not looked at.
    return entries;
}

} // namespace Quessa
} // namespace Kelvor

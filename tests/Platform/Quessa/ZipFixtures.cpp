/*
 * Makes zip archives in memory with libzip and rewrites single header fields in them, for tests
 * that need archives of another writer's form. ZipEntryPlaces walks from the end record through
 * the central directory and yields offsets; the archive-wide ForEachAesField turns these into
 * extra field ranges, and the two With functions patch through it. A patch overwrites bytes
 * without changing a length, so offsets found before it still hold afterwards. Offsets go through
 * At, which throws out_of_range when one lies past the archive.
 */
#include "tests/Platform/Quessa/ZipFixtures.h"

#include "Platform/Quessa/ZipFormat.h"

#include <stdexcept>
#include <zip.h>

namespace Kelvor {
namespace Testing {

namespace {

using namespace Quessa::ZipFormat;

const unsigned char* At(const std::string& bytes, std::size_t offset)
{
    if (offset > bytes.size())
        throw std::out_of_range("zip fixture: offset outside the archive");
    return reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
}

unsigned char* At(std::string& bytes, std::size_t offset)
{
    if (offset > bytes.size())
        throw std::out_of_range("zip fixture: offset outside the archive");
    return reinterpret_cast<unsigned char*>(&bytes[0]) + offset;
}

// Calls patch with each AES extra field's data in extra[0, size).
template <class Patch>
void ForEachAesField(std::string& bytes, std::size_t extra, std::size_t size, const Patch& patch)
{
    // An id and a length take 4 bytes, so the walk stops when fewer remain. In an 11-byte extra
    // with one AES field, 4 + 7 moves at to the end and the loop is over.
    for (std::size_t at = extra; at + 4 <= extra + size;) {
        const std::uint16_t id = Load16(At(bytes, at));
        const std::size_t length = Load16(At(bytes, at + 2));
        if (id == EXTRA_AES)
            patch(At(bytes, at + 4));
        at += 4 + length;
    }
}

} // namespace

std::string PseudoRandomBytes(std::size_t size, std::uint32_t seed)
{
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        // The unsigned product wraps modulo 2^32, so a seed gives the same bytes on every run. The
        // top byte is taken because the low bits of such a generator repeat after short periods.
        // Seed 0 gives 1013904223 >> 24 = 60 first.
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<char>(seed >> 24);
    }
    return bytes;
}

std::string LibzipArchive(const std::vector<NamedBytes>& entries, std::int32_t method,
                          const std::string& password)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    // zip_close gives up the archive's reference to target. The one added here keeps the written
    // buffer alive to be read back below, until zip_source_free.
    zip_source_keep(target);
    for (const NamedBytes& entry : entries) {
        // libzip reads the entry's bytes only in zip_close, and the last 0 leaves their ownership
        // with the caller, so entries must stay unchanged until then.
        const zip_int64_t index =
            zip_file_add(archive, entry.name.c_str(),
                         zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0), 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0);
        if (!password.empty())
            zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                    password.c_str());
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("zip fixture: libzip cannot write the archive");
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_source_stat(target, &stat);
    std::string bytes(stat.size, '\0');
    zip_source_open(target);
    zip_source_read(target, &bytes[0], stat.size);
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

std::vector<ZipEntryPlace> ZipEntryPlaces(const std::string& archive)
{
    if (archive.size() < END_BYTES)
        throw std::out_of_range("zip fixture: no end record");
    const unsigned char* end = At(archive, archive.size() - END_BYTES);
    if (Load32(end) != END_SIGNATURE)
        throw std::runtime_error("zip fixture: the archive ends in a comment");
    std::vector<ZipEntryPlace> places;
    std::size_t central = Load32(end + 16);
    for (std::uint16_t index = 0; index < Load16(end + 10); ++index) {
        const unsigned char* record = At(archive, central);
        ZipEntryPlace place;
        place.centralHeader = central;
        place.localHeader = Load32(record + 42);
        place.storedSize = Load32(record + 20);
        const unsigned char* local = At(archive, place.localHeader);
        // The lengths come from the local header, as its extra field may differ in size from the
        // central one. For a header at 0 with a 5-byte name and 11 bytes of extra, the data starts
        // at 30 + 5 + 11 = 46.
        place.data =
            place.localHeader + LOCAL_HEADER_BYTES + Load16(local + 26) + Load16(local + 28);
        places.push_back(place);
        central +=
            CENTRAL_HEADER_BYTES + Load16(record + 28) + Load16(record + 30) + Load16(record + 32);
    }
    return places;
}

// Calls patch with the data of every AES extra field, central and local, of every entry.
template <class Patch>
void ForEachAesField(std::string& archive, const Patch& patch)
{
    for (const ZipEntryPlace& place : ZipEntryPlaces(archive)) {
        const unsigned char* central = At(archive, place.centralHeader);
        ForEachAesField(archive, place.centralHeader + CENTRAL_HEADER_BYTES + Load16(central + 28),
                        Load16(central + 30), patch);
        const unsigned char* local = At(archive, place.localHeader);
        ForEachAesField(archive, place.localHeader + LOCAL_HEADER_BYTES + Load16(local + 26),
                        Load16(local + 28), patch);
    }
}

std::string WithAesVersion(std::string archive, std::uint16_t version, bool zeroCrc)
{
    ForEachAesField(archive, [version](unsigned char* field) { Store16(field, version); });
    for (const ZipEntryPlace& place : ZipEntryPlaces(archive)) {
        if (zeroCrc) {
            Store32(At(archive, place.centralHeader + 16), 0);
            Store32(At(archive, place.localHeader + 14), 0);
        }
    }
    return archive;
}

std::string WithAesMethod(std::string archive, std::uint16_t method)
{
    // The field's data starts with the version (2 bytes), vendor id (2) and key strength (1), so
    // the method lies at 5.
    ForEachAesField(archive, [method](unsigned char* field) { Store16(field + 5, method); });
    return archive;
}

} // namespace Testing
} // namespace Kelvor

/*
 * Builds the headers and closing records of a zip archive as byte strings, which the caller places
 * around the entries' data. Local and central headers share one block of fields and end with the
 * same AES field, but choose their ZIP64 values differently. A value over the given limits leaves
 * a mark in its plain field and goes in full into a ZIP64 one. Nothing is kept between calls, so
 * an entry's offset must be known before its central header is built, and the directory's count,
 * offset and size before the end records.
 */
#include "Platform/Quessa/ZipRecords.h"

#include "Platform/Quessa/ZipFormat.h"

#include <vector>

namespace Kelvor {
namespace Quessa {

namespace {

using namespace ZipFormat;

// Made by version 6.3 on a Unix host, so that the external attributes carry a file mode.
constexpr std::uint16_t VERSION_MADE_BY = (3 << 8) | 63;
// AES entries need 5.1, which also covers ZIP64 (4.5) and deflate (2.0).
constexpr std::uint16_t VERSION_NEEDED = 51;
// A regular file with mode 0644, in the upper 16 bits where Unix hosts keep it: octal 0100644 is
// 0x81A4, which gives 0x81A40000. The literal is unsigned because that result does not fit in a
// signed 32-bit int.
constexpr std::uint32_t EXTERNAL_ATTRIBUTES = 0100644u << 16;
constexpr std::uint16_t FLAGS = FLAG_ENCRYPTED | FLAG_UTF8_NAME;

// The comparison is strict: under the default limit 0xFFFFFFFE is stored plainly, while 0xFFFFFFFF
// becomes the mark, as a reader could not tell the two apart. A caller that may get a mark has to
// write the full value into a ZIP64 field or record by the same test.
std::uint32_t Field32(std::uint64_t value, const ZipRecordLimits& limits)
{
    return value > limits.maxField32 ? ZIP64_MARK_32 : static_cast<std::uint32_t>(value);
}

std::uint16_t Count16(std::uint64_t value, const ZipRecordLimits& limits)
{
    return value > limits.maxCount16 ? ZIP64_MARK_16 : static_cast<std::uint16_t>(value);
}

// Appends 11 bytes: id and length (4), then the 7 that EXTRA_AES_BYTES declares: version 2, vendor
// 2, strength 1, method 2. Both headers count this field as 4 + EXTRA_AES_BYTES in their extra
// length, so a change of layout must reach those sums too.
void AppendAesExtra(std::string& out, std::uint16_t method)
{
    Append16(out, EXTRA_AES);
    Append16(out, EXTRA_AES_BYTES);
    Append16(out, AES_VERSION_AE2);
    out += "AE";
    out += static_cast<char>(AES_STRENGTH_256);
    Append16(out, method);
}

// The ZIP64 field with the given values, or nothing when there are none.
std::string Zip64Extra(const std::vector<std::uint64_t>& values)
{
    std::string extra;
    if (values.empty())
        return extra;
    Append16(extra, EXTRA_ZIP64);
    // The declared length leaves out the id and the length itself: two values give 16 here and a
    // string of 20 bytes.
    Append16(extra, static_cast<std::uint16_t>(8 * values.size()));
    for (const std::uint64_t value : values)
        Append64(extra, value);
    return extra;
}

// Fields shared by both headers, from the version needed to the name's length.
void AppendCommon(std::string& out, const ZipEntryRecord& entry, const ZipDosTime& when,
                  std::uint32_t storedField, std::uint32_t sizeField)
{
    Append16(out, VERSION_NEEDED);
    Append16(out, FLAGS);
    Append16(out, METHOD_AES);
    Append16(out, when.time);
    Append16(out, when.date);
    Append32(out, 0);
    Append32(out, storedField);
    Append32(out, sizeField);
    // The field has 16 bits, so the name's size limit must hold before the call. The name itself
    // is left to the callers, since the extra length, and in the central header several more
    // fields, come before it.
    Append16(out, static_cast<std::uint16_t>(entry.name.size()));
}

} // namespace

// Packs the date as year since 1980, month, day and the time as hour, minute, half seconds. For
// 2024-03-15 13:45:30 the date is 44 << 9 | 3 << 5 | 15 = 0x586F and the time 13 << 11 | 45 << 5 |
// 15 = 0x6DAF; odd seconds round down.
ZipDosTime DosTimeOf(std::time_t when)
{
    std::tm local{};
    // tm_year counts from 1900, so 80 is 1980. A failed conversion takes the same fallback, whose
    // month and day are 1 because neither counts from 0.
    if (!localtime_r(&when, &local) || local.tm_year < 80)
        return {0, static_cast<std::uint16_t>((1 << 5) | 1)};
    return {static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                       (local.tm_sec / 2)),
            static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                       local.tm_mday)};
}

std::string LocalHeader(const ZipEntryRecord& entry, const ZipDosTime& when,
                        const ZipRecordLimits& limits)
{
    // A local header that needs ZIP64 sizes carries both of them.
    const bool zip64 = entry.size > limits.maxField32 || entry.storedSize > limits.maxField32;
    const std::string zip64Extra =
        zip64 ? Zip64Extra({entry.size, entry.storedSize}) : std::string();
    std::string out;
    out.reserve(LOCAL_HEADER_BYTES + entry.name.size() + zip64Extra.size() + 4 + EXTRA_AES_BYTES);
    Append32(out, LOCAL_HEADER_SIGNATURE);
    // Both sizes are marked even if only one is over the limit: 5 GiB packed into 1 GiB still puts
    // two values in the ZIP64 field, the plain size first.
    AppendCommon(out, entry, when, zip64 ? ZIP64_MARK_32 : Field32(entry.storedSize, limits),
                 zip64 ? ZIP64_MARK_32 : Field32(entry.size, limits));
    Append16(out, static_cast<std::uint16_t>(zip64Extra.size() + 4 + EXTRA_AES_BYTES));
    out += entry.name;
    out += zip64Extra;
    AppendAesExtra(out, entry.method);
    return out;
}

std::string CentralHeader(const ZipEntryRecord& entry, const ZipDosTime& when,
                          const ZipRecordLimits& limits)
{
    // Only the fields that pass their plain field, in this order.
    std::vector<std::uint64_t> large;
    // A reader matches these values to the marked fields by order alone, so the test must agree
    // with Field32. With small sizes and an offset of 5 GiB, the ZIP64 field holds just the offset
    // and takes 12 bytes.
    for (const std::uint64_t value : {entry.size, entry.storedSize, entry.offset})
        if (value > limits.maxField32)
            large.push_back(value);
    const std::string zip64Extra = Zip64Extra(large);
    std::string out;
    out.reserve(CENTRAL_HEADER_BYTES + entry.name.size() + zip64Extra.size() + 4 + EXTRA_AES_BYTES);
    Append32(out, CENTRAL_HEADER_SIGNATURE);
    Append16(out, VERSION_MADE_BY);
    AppendCommon(out, entry, when, Field32(entry.storedSize, limits), Field32(entry.size, limits));
    Append16(out, static_cast<std::uint16_t>(zip64Extra.size() + 4 + EXTRA_AES_BYTES));
    Append16(out, 0); // comment
    Append16(out, 0); // disk
    Append16(out, 0); // internal attributes
    Append32(out, EXTERNAL_ATTRIBUTES);
    Append32(out, Field32(entry.offset, limits));
    out += entry.name;
    out += zip64Extra;
    AppendAesExtra(out, entry.method);
    return out;
}

std::string EndRecords(std::uint64_t count, std::uint64_t offset, std::uint64_t size,
                       const ZipRecordLimits& limits)
{
    std::string out;
    const bool zip64 =
        count > limits.maxCount16 || offset > limits.maxField32 || size > limits.maxField32;
    if (zip64) {
        // The ZIP64 end record starts right where the directory stops, so the returned string must
        // be written there with nothing in between; the locator points back to this position.
        const std::uint64_t zip64Offset = offset + size;
        Append32(out, ZIP64_END_SIGNATURE);
        Append64(out, ZIP64_END_BYTES - 12); // the record's size after this field
        Append16(out, VERSION_MADE_BY);
        Append16(out, VERSION_NEEDED);
        Append32(out, 0); // this disk
        Append32(out, 0); // the directory's disk
        Append64(out, count);
        Append64(out, count);
        Append64(out, size);
        Append64(out, offset);
        Append32(out, ZIP64_LOCATOR_SIGNATURE);
        Append32(out, 0); // the ZIP64 end record's disk
        Append64(out, zip64Offset);
        Append32(out, 1); // disks
    }
    Append32(out, END_SIGNATURE);
    Append16(out, 0); // this disk
    Append16(out, 0); // the directory's disk
    // Each plain field is marked on its own: 70000 headers in a small directory give 0xFFFF for
    // both counts but plain size and offset, while the ZIP64 record above holds all the real
    // values.
    Append16(out, Count16(count, limits));
    Append16(out, Count16(count, limits));
    Append32(out, Field32(size, limits));
    Append32(out, Field32(offset, limits));
    Append16(out, 0); // comment
    return out;
}

} // namespace Quessa
} // namespace Kelvor

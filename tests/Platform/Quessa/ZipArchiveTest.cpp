/*
 * Tests the encrypted zip writer and reader against each other and against archives made with
 * libzip. BuildArchive writes entries and returns the finished archive as a blob; the tests open
 * it with a password and extract by name or index. For damaged or foreign archives, helpers change
 * the raw bytes between writing and reading. The error type matters throughout: a wrong password
 * has its own exception, and other failures must not be reported as one.
 */
#include "Platform/Quessa/BlobDeserializerZip.h"
#include "Platform/Quessa/BlobSerializerZip.h"
#include "Platform/Quessa/ZipFormat.h"

#include "tests/Platform/Core/TempDirectory.h"
#include "tests/Platform/Quessa/LargestAllocation.h"
#include "tests/Platform/Quessa/ZipFixtures.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <zip.h>

using namespace Kelvor;
using Testing::NamedBytes;
using Testing::PseudoRandomBytes;

namespace {

const std::string PASSWORD = "correct horse battery staple";

std::string AllByteValues()
{
    std::string bytes;
    // The counter is an int because a char could not reach 256 to end the loop.
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    return bytes;
}

// Binary, empty, large, compressible and a UTF-8 name; entries written through outputs in
// uneven chunks alternate with entries added as blobs.
std::vector<NamedBytes> SampleEntries()
{
    // Order matters: BuildArchive picks the way of writing by position, and the round trip test
    // looks at index 3 for compression.
    return {
        {"frame-0001.raw", AllByteValues()},
        {"empty", ""},
        {"large.bin", PseudoRandomBytes(3 * 1024 * 1024 + 17, 7)},
        {"Session", std::string(100000, 'a') + "end"},
        {"b\xC3\xA4r.txt", "utf-8 name"},
    };
}

SP<IBlob> BuildArchive(const std::vector<NamedBytes>& entries, const std::string& password,
                       const Quessa::ZipCompressionSettings& compression = {})
{
    const auto zip = Quessa::BlobSerializerZip::Create(password, ioPath(), compression);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const NamedBytes& entry = entries[i];
        // Of the sample entries, 1 and 3 are added as blobs while 0, 2 and 4 go through an output.
        if (i % 2 == 1) {
            zip->AddEntry(entry.name, Blob::Create(entry.bytes.data(), entry.bytes.size()));
            continue;
        }
        const SP<Core::IDataOutput> output = zip->CreateEntry(entry.name);
        // 70000 bytes become seven chunks of 9999 and a last one of 7. An empty entry skips the
        // loop and is still created.
        for (std::size_t at = 0; at < entry.bytes.size(); at += 9999)
            Core::WriteAll(*output, entry.bytes.data() + at,
                           std::min<std::size_t>(9999, entry.bytes.size() - at));
    }
    return zip->Finish();
}

SP<const IBlob> Const(const SP<IBlob>& blob)
{
    return blob;
}

std::string AsString(const SP<IBlob>& blob)
{
    // Built from pointer and size, since the data may hold NUL bytes.
    return std::string(reinterpret_cast<const char*>(blob->GetData()),
                       static_cast<std::size_t>(blob->GetSize()));
}

// Replaces every occurrence of from by to (same length) in the archive bytes: entry names sit
// unencrypted in the local headers and the central directory.
SP<IBlob> Patched(const SP<IBlob>& archive, const std::string& from, const std::string& to)
{
    std::string bytes = AsString(archive);
    // The search resumes at the place just replaced, so from and to must differ or the loop would
    // not end. Equal lengths keep the offsets stored in the archive valid.
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
        bytes.replace(at, from.size(), to);
    return Blob::Create(std::move(bytes));
}

} // namespace

TEST(ZipArchive, RoundTripKeepsNamesOrderAndBytes)
{
    const Quessa::ZipCompression methods[] = {Quessa::ZipCompression::Deflate,
                                              Quessa::ZipCompression::Store};
    for (const Quessa::ZipCompression method : methods) {
        const std::vector<NamedBytes> entries = SampleEntries();
        const SP<IBlob> archive = BuildArchive(entries, PASSWORD, {method, 0});
        const auto reader = Quessa::BlobDeserializerZip::Create(Const(archive), PASSWORD);
        ASSERT_EQ(reader->GetEntries().size(), entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Quessa::ZipEntryInfo& info = reader->GetEntries()[i];
            EXPECT_EQ(info.index, i);
            EXPECT_EQ(info.name, entries[i].name);
            EXPECT_EQ(info.size, entries[i].bytes.size());
            EXPECT_EQ(info.encryption, Quessa::ZipEncryption::Aes256);
            EXPECT_EQ(AsString(reader->ExtractBlob(entries[i].name)), entries[i].bytes)
                << entries[i].name;
        }
        // 100003 bytes, nearly all the same letter, must shrink below a tenth; stored entries do
        // not shrink, so the check is for Deflate alone.
        if (method == Quessa::ZipCompression::Deflate) {
            EXPECT_LT(reader->GetEntries()[3].compressedSize, 10000u);
        }
    }
}

TEST(ZipArchive, FileRoundTripAndEmptyArchive)
{
    const Testing::TempDirectory directory;
    // The directory object must outlive every use of this path.
    const ioPath file = directory.Path() / "project.zip";
    const auto zip = Quessa::BlobSerializerZip::Create(PASSWORD, file);
    Core::WriteAll(*zip->CreateEntry("one"), "1", 1);
    const SP<IBlob> archive = zip->Finish();
    // Opened after Finish, so that the reader finds a complete file.
    const auto reader = Quessa::BlobDeserializerZip::Create(file, PASSWORD);
    EXPECT_EQ(reader->GetEntryNames(), std::vector<std::string>{"one"});
    std::string bytes;
    reader->Extract("one", *Core::DataOutputString::Create(&bytes));
    EXPECT_EQ(bytes, "1");
    // With a path given, Finish leaves the archive in the file and also returns it as a blob; both
    // must have the same length.
    EXPECT_EQ(std::filesystem::file_size(file.path()), archive->GetSize());

    // Finishing without any entry must still give an archive that opens.
    const SP<IBlob> empty = Quessa::BlobSerializerZip::Create(PASSWORD, ioPath())->Finish();
    EXPECT_TRUE(Quessa::BlobDeserializerZip::Create(Const(empty), PASSWORD)->GetEntries().empty());
}

TEST(ZipArchive, WrongPasswordIsRefusedWithoutShowingAnyPassword)
{
    const SP<IBlob> archive = BuildArchive(SampleEntries(), PASSWORD);
    const std::string wrong = "correct horse battery stapler";
    try {
        Quessa::BlobDeserializerZip::Create(Const(archive), wrong);
        FAIL() << "opened with a wrong password";
    } catch (const Quessa::ZipWrongPasswordException& error) {
        // Covers the whole diagnostic text, with whatever details are attached to the exception,
        // and not just its message.
        const std::string text = boost::diagnostic_information(error);
        EXPECT_NE(text.find("password"), std::string::npos) << text;
        EXPECT_EQ(text.find(PASSWORD), std::string::npos);
        EXPECT_EQ(text.find(wrong), std::string::npos);
    }
}

TEST(ZipArchive, EntriesAreAes256AndHideTheirPlaintext)
{
    const std::string marker = "PLAINTEXT-MARKER-that-must-not-appear-in-the-archive-bytes";
    std::string repeated;
    for (int i = 0; i < 100; ++i)
        repeated += marker;
    // Stored entries would show the plaintext verbatim if encryption were missing.
    const SP<IBlob> archive = BuildArchive({{"a", repeated}, {"b", marker}}, PASSWORD,
                                           {Quessa::ZipCompression::Store, 0});
    // The first 16 characters, "PLAINTEXT-MARKER", are enough to find a leak even where the rest
    // of the marker is broken up.
    EXPECT_EQ(AsString(archive).find(marker.substr(0, 16)), std::string::npos);

    zip_error_t error;
    zip_error_init(&error);
    // Opened with libzip directly, so the encryption is confirmed by something other than the
    // project's own reader. The 0 tells libzip not to free the buffer, so archive must stay alive
    // until raw is discarded.
    zip_source_t* source =
        zip_source_buffer_create(archive->GetData(), archive->GetSize(), 0, &error);
    ASSERT_NE(source, nullptr);
    // On success the archive handle takes over the source, which is why only raw is released
    // below.
    zip_t* raw = zip_open_from_source(source, ZIP_RDONLY, &error);
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(zip_get_num_entries(raw, 0), 2);
    for (zip_uint64_t index = 0; index < 2; ++index) {
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(raw, index, 0, &stat), 0);
        EXPECT_EQ(stat.encryption_method, ZIP_EM_AES_256);
        EXPECT_EQ(stat.comp_method, ZIP_CM_STORE);
        // Without the password libzip cannot read the entry.
        EXPECT_EQ(zip_fopen_index(raw, index, 0), nullptr);
    }
    // Discarding closes the handle without trying to write anything back.
    zip_discard(raw);
    zip_error_fini(&error);
}

TEST(ZipArchive, UnencryptedEntriesAreNotExtracted)
{
    std::string bytes = Testing::LibzipArchive({{"plain", "plain"}}, ZIP_CM_DEFLATE, "");
    const auto reader =
        Quessa::BlobDeserializerZip::Create(Const(Blob::Create(std::move(bytes))), PASSWORD);
    ASSERT_EQ(reader->GetEntries().at(0).encryption, Quessa::ZipEncryption::None);
    // Must stay empty: the refusal has to come before any byte is handed to the output.
    std::string out;
    EXPECT_THROW(reader->Extract(0, *Core::DataOutputString::Create(&out)), Quessa::ZipException);
    EXPECT_TRUE(out.empty());
}

TEST(ZipArchive, DuplicateNamesAreListedButNotLookedUp)
{
    // The writer refuses a name it already has, so the duplicate is made by renaming the second
    // entry in the finished bytes.
    const SP<IBlob> archive =
        Patched(BuildArchive({{"dupA", "first"}, {"dupB", "second"}}, PASSWORD), "dupB", "dupA");
    const auto reader = Quessa::BlobDeserializerZip::Create(Const(archive), PASSWORD);
    EXPECT_EQ(reader->GetEntryNames(), (std::vector<std::string>{"dupA", "dupA"}));
    // A name shared by two entries is ambiguous and is an error, not a silent choice of the first.
    // The index still reaches each of them.
    EXPECT_THROW(reader->ExtractBlob("dupA"), Quessa::ZipException);
    std::string second;
    reader->Extract(1, *Core::DataOutputString::Create(&second));
    EXPECT_EQ(second, "second");
}

TEST(ZipArchive, ExtractionNeverExceedsTheDeclaredSize)
{
    const std::string bytes = PseudoRandomBytes(70000, 3);
    const SP<IBlob> archive = BuildArchive({{"entry", bytes}}, PASSWORD);
    // Lower the declared size of the entry (little-endian 70000 = 0x011170) in both headers.
    const std::string declared("\x70\x11\x01\x00", 4);
    const std::string smaller("\x10\x00\x00\x00", 4);
    const auto reader =
        Quessa::BlobDeserializerZip::Create(Const(Patched(archive, declared, smaller)), PASSWORD);
    // Confirms that the patch reached the header the reader uses; without it the checks below
    // would prove nothing.
    ASSERT_EQ(reader->GetEntries().at(0).size, 16u);
    std::string out;
    EXPECT_THROW(reader->Extract(0, *Core::DataOutputString::Create(&out)), Quessa::ZipException);
    // Up to 16 bytes may have been written before the error shows, since output is passed on while
    // extraction runs.
    EXPECT_LE(out.size(), 16u);
}

TEST(ZipArchive, WriterRules)
{
    EXPECT_THROW(Quessa::BlobSerializerZip::Create("", ioPath()), Quessa::ZipException);
    EXPECT_THROW(Quessa::BlobSerializerZip::Create(PASSWORD, ioPath(), {{}, 10}),
                 Quessa::ZipException);
    const auto zip = Quessa::BlobSerializerZip::Create(PASSWORD, ioPath());
    // Kept open through the refused calls below, to show that they do not disturb the entry being
    // written.
    const SP<Core::IDataOutput> output = zip->CreateEntry("name");
    EXPECT_THROW(zip->CreateEntry("name"), Quessa::ZipException);
    EXPECT_THROW(zip->AddEntry("name", Blob::Create(1)), Quessa::ZipException);
    EXPECT_THROW(zip->CreateEntry(""), Quessa::ZipException);
    // The length of 3 keeps the NUL inside the name.
    EXPECT_THROW(zip->CreateEntry(std::string("a\0b", 3)), Quessa::ZipException);
    EXPECT_THROW(zip->AddEntry("null", nullptr), Quessa::ZipException);
    // 65536 characters, one more than the 16-bit name length in a zip header can express.
    EXPECT_THROW(zip->CreateEntry(std::string(0x10000, 'n')), Quessa::ZipException);
    EXPECT_THROW(zip->CreateEntry("level", {Quessa::ZipCompression::Deflate, 10}),
                 Quessa::ZipException);
    EXPECT_EQ(output->Write("abc", 3), 3u);
    zip->Finish();
    // After Finish a leftover output accepts nothing and returns 0, whereas calls on the archive
    // itself throw.
    EXPECT_EQ(output->Write("def", 3), 0u);
    EXPECT_THROW(zip->CreateEntry("late"), Quessa::ZipException);
    EXPECT_THROW(zip->Finish(), Quessa::ZipException);
}

TEST(ZipArchive, UnreadableArchivesAreZipErrors)
{
    const Testing::TempDirectory directory;
    EXPECT_THROW(Quessa::BlobDeserializerZip::Create(directory.Path() / "missing.zip", PASSWORD),
                 Quessa::ZipException);
    const SP<IBlob> junk = Blob::Create(std::string("this is not a zip archive"));
    EXPECT_THROW(Quessa::BlobDeserializerZip::Create(Const(junk), PASSWORD), Quessa::ZipException);
    EXPECT_THROW(Quessa::BlobDeserializerZip::Create(Const(junk), ""), Quessa::ZipException);
}

namespace {

SP<const IBlob> ConstBlob(std::string bytes)
{
    return Blob::Create(std::move(bytes));
}

void Flip(std::string& archive, std::size_t offset)
{
    // Changes the lowest bit alone, so the byte is sure to differ. at() throws for an offset
    // outside the archive instead of damaging other memory.
    archive.at(offset) = static_cast<char>(archive.at(offset) ^ 0x01);
}

// Declared plain size in both headers.
void Declare(std::string& archive, const Testing::ZipEntryPlace& place, std::uint32_t size)
{
    // The size field lies two bytes further in the central header because that one starts with an
    // extra 16-bit version field. Both copies are changed so that they agree with each other.
    Quessa::ZipFormat::Store32(reinterpret_cast<unsigned char*>(&archive[place.centralHeader + 24]),
                               size);
    Quessa::ZipFormat::Store32(reinterpret_cast<unsigned char*>(&archive[place.localHeader + 22]),
                               size);
}

} // namespace

// Other tools write AE-2 entries, whose CRC fields are 0, or AE-1 entries with a CRC; both open.
// The entries span several read chunks, and the deflated one many inflate buffers.
TEST(ZipArchive, AesEntriesOfOtherToolsOpen)
{
    const std::vector<NamedBytes> entries = {
        {"frame.raw", PseudoRandomBytes(2500000, 5)},
        {"Session", std::string(3000000, 's') + "end"},
        {"empty", ""},
    };
    struct Case {
        const char* label;
        std::int32_t method;
        std::uint16_t version;
        bool zeroCrc;
    };
    const Case cases[] = {
        {"AE-2 stored", ZIP_CM_STORE, 2, true},
        {"AE-2 deflated", ZIP_CM_DEFLATE, 2, true},
        {"AE-1 stored", ZIP_CM_STORE, 1, false},
        {"AE-1 deflated", ZIP_CM_DEFLATE, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // libzip makes the archive, then the AES version and the CRC fields are rewritten in the
        // bytes to match the case.
        const SP<const IBlob> archive = ConstBlob(Testing::WithAesVersion(
            Testing::LibzipArchive(entries, c.method, PASSWORD), c.version, c.zeroCrc));
        const auto reader = Quessa::BlobDeserializerZip::Create(archive, PASSWORD);
        ASSERT_EQ(reader->GetEntries().size(), entries.size());
        for (const NamedBytes& entry : entries)
            EXPECT_EQ(AsString(reader->ExtractBlob(entry.name)), entry.bytes) << entry.name;
        // The same archive must still recognise a wrong password, whichever version its entries
        // carry.
        EXPECT_THROW(Quessa::BlobDeserializerZip::Create(archive, PASSWORD + "!"),
                     Quessa::ZipWrongPasswordException);
    }
}

// Only a verifier that does not match means a wrong password; every other failure says the entry
// is damaged.
TEST(ZipArchive, DamagedEntriesAreNeverTakenForAWrongPassword)
{
    const std::string victim = PseudoRandomBytes(70000, 9);
    // The first entry stays intact, so the archive opens with the right password and the failure
    // comes from the second one alone.
    const auto ae2 = [&](std::int32_t method) {
        return Testing::WithAesVersion(
            Testing::LibzipArchive({{"first", "opens the archive"}, {"victim", victim}}, method,
                                   PASSWORD),
            2, true);
    };
    struct Case {
        const char* label;
        std::string archive;
        std::string reason;
    };
    std::vector<Case> cases;
    const auto add = [&](const char* label, std::string archive, auto&& damage,
                         const char* reason) {
        // Damages entry 1, the victim, in place before the archive is moved into the list of
        // cases.
        damage(archive, Testing::ZipEntryPlaces(archive).at(1));
        cases.push_back({label, std::move(archive), reason});
    };
    // With AES-256 the entry data starts with a 16-byte salt and a 2-byte verifier. Skipping them
    // leaves the verifier intact, so the password still matches and the damage lies in the
    // encrypted bytes.
    const std::size_t header = 18;
    add(
        "stored ciphertext", ae2(ZIP_CM_STORE),
        [&](std::string& a, const auto& place) { Flip(a, place.data + header + 1000); },
        "authentication code");
    // Changed compressed data can fail in inflate as well as in the authentication check, so only
    // the general word is expected here.
    add(
        "deflated ciphertext", ae2(ZIP_CM_DEFLATE),
        [&](std::string& a, const auto& place) { Flip(a, place.data + header + 1000); }, "damaged");
    // The authentication code ends the entry data, so the last stored byte belongs to it and the
    // encrypted bytes stay correct.
    add(
        "authentication code", ae2(ZIP_CM_DEFLATE),
        [&](std::string& a, const auto& place) { Flip(a, place.data + place.storedSize - 1); },
        "authentication code");
    // Nothing is flipped: the entry claims AE-1, which promises a CRC, while its CRC field was set
    // to 0. That mismatch is the damage.
    add(
        "AE-1 without its CRC",
        Testing::WithAesVersion(
            Testing::LibzipArchive({{"first", "x"}, {"victim", victim}}, ZIP_CM_STORE, PASSWORD), 1,
            true),
        [](std::string&, const auto&) {}, "CRC");
    // One more than the 70000 real bytes. The content passes its authentication code, so only
    // comparing the final count can reveal the difference.
    add(
        "larger declared size", ae2(ZIP_CM_STORE),
        [&](std::string& a, const auto& place) { Declare(a, place, 70001); },
        "not its declared 70001");
    add(
        "deflated, larger declared size", ae2(ZIP_CM_DEFLATE),
        [&](std::string& a, const auto& place) { Declare(a, place, 70001); },
        "not its declared 70001");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto reader = Quessa::BlobDeserializerZip::Create(ConstBlob(c.archive), PASSWORD);
        std::string out;
        try {
            reader->Extract(1, *Core::DataOutputString::Create(&out));
            ADD_FAILURE() << "extracted";
        } catch (const Quessa::ZipWrongPasswordException& error) {
            ADD_FAILURE() << "taken for a wrong password: " << error.GetDescription();
        } catch (const Quessa::ZipException& error) {
            const std::string text = error.GetDescription();
            EXPECT_NE(text.find("damaged"), std::string::npos) << text;
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        }
    }
}

// An AES entry in a method the reader does not decode (here LZMA) is refused when extracted, not
// taken for a wrong password; the archive still opens.
TEST(ZipArchive, AesEntriesInOtherMethodsAreNotExtracted)
{
    // The content is still stored, not LZMA; only the recorded method number is changed, as the
    // reader has to refuse by that number before it decodes anything.
    const std::string archive = Testing::WithAesMethod(
        Testing::LibzipArchive({{"lzma", "bytes"}}, ZIP_CM_STORE, PASSWORD), 14);
    const auto reader = Quessa::BlobDeserializerZip::Create(ConstBlob(archive), PASSWORD);
    try {
        reader->ExtractBlob("lzma");
        ADD_FAILURE() << "extracted";
    } catch (const Quessa::ZipWrongPasswordException& error) {
        ADD_FAILURE() << "taken for a wrong password: " << error.GetDescription();
    } catch (const Quessa::ZipException& error) {
        // The message has to give the method number, so a user can see why the entry cannot be
        // extracted.
        EXPECT_NE(error.GetDescription().find("method 14"), std::string::npos)
            << error.GetDescription();
    }
}

// A few hundred bytes that declare almost 4 GiB of plain bytes must not make the reader
// allocate them.
TEST(ZipArchive, ADeclaredSizeIsNotReservedBeforeTheBytesArrive)
{
    for (const std::int32_t method : {ZIP_CM_STORE, ZIP_CM_DEFLATE}) {
        std::string archive =
            Testing::LibzipArchive({{"huge", std::string(1000, 'h')}}, method, PASSWORD);
        // 4294967280, just below 0xFFFFFFFF, which in a zip header means that the size is kept in
        // a ZIP64 field instead.
        const std::uint32_t declared = 0xFFFFFFF0;
        Declare(archive, Testing::ZipEntryPlaces(archive).at(0), declared);
        const auto reader = Quessa::BlobDeserializerZip::Create(ConstBlob(archive), PASSWORD);
        ASSERT_EQ(reader->GetEntries().at(0).size, declared);

        // Made after the archive and the reader, so their allocations do not count. Its scope is
        // the loop body, so each method starts again from 0.
        const Testing::LargestAllocation largest;
        EXPECT_THROW(reader->ExtractBlob("huge"), Quessa::ZipException) << method;
        // 64 MiB leaves room for working buffers and is still far below the declared size. The
        // cast makes the shift happen in size_t.
        EXPECT_LT(largest.Get(), std::size_t(64) << 20) << method;
    }
}

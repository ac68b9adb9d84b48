// The archives the writer makes, opened by other readers: libzip, and 7z where it is installed.
#include "Platform/Quessa/BlobDeserializerZip.h"
#include "Platform/Quessa/BlobSerializerZip.h"
#include "Platform/Quessa/ZipFormat.h"

#include "tests/Platform/Core/TempDirectory.h"
#include "tests/Platform/Quessa/ZipFixtures.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

// POSIX leaves this declaration to the program. SevenZip hands it to posix_spawnp, so that 7z runs
// in the test's own environment.
extern char** environ;

using namespace Kelvor;
using Testing::NamedBytes;

namespace {

const std::string PASSWORD = "correct horse battery staple";

// Stored and deflated, large, empty, and a UTF-8 name.
std::vector<NamedBytes> SampleEntries()
{
    // The order and names matter: LoweredLimitsWriteZip64Records reads the local header at offset
    // 0 and needs a large entry there, and the name "Session" selects Deflate in Build and in the
    // method check of LibzipReadsTheContainer.
    return {
        {"frame_1.raw", Testing::PseudoRandomBytes(3 * 1024 * 1024 + 5, 11)},
        {"Session", std::string(200000, 's') + "end"},
        {"empty", ""},
        {"b\xC3\xA4r.txt", "utf-8 name"},
    };
}

std::string Build(const std::vector<NamedBytes>& entries, const Quessa::ZipRecordLimits& limits)
{
    const auto zip = Quessa::BlobSerializerZip::Create(PASSWORD, ioPath(),
                                                       {Quessa::ZipCompression::Store, 0}, limits);
    for (const NamedBytes& entry : entries) {
        // Compression is chosen by name for each entry, so one archive holds both stored and
        // deflated data.
        const Quessa::ZipCompressionSettings compression{entry.name == "Session"
                                                             ? Quessa::ZipCompression::Deflate
                                                             : Quessa::ZipCompression::Store,
                                                         0};
        zip->AddEntry(entry.name, Blob::Create(entry.bytes.data(), entry.bytes.size()),
                      compression);
    }
    const SP<IBlob> archive = zip->Finish();
    return std::string(reinterpret_cast<const char*>(archive->GetData()),
                       static_cast<std::size_t>(archive->GetSize()));
}

// Lowered limits, so that every size, offset and the count pass their plain fields.
Quessa::ZipRecordLimits Zip64Limits()
{
    // The four sample entries exceed a count of 1, and the first entry's 3145733 bytes exceed 100,
    // so ZIP64 records appear without gigabytes of data.
    Quessa::ZipRecordLimits limits;
    limits.maxField32 = 100;
    limits.maxCount16 = 1;
    return limits;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // An empty file inserts nothing and sets failbit on bytes, yet str() still returns the empty
    // string, which is what the "empty" entry must compare equal to.
    bytes << in.rdbuf();
    return bytes.str();
}

bool SevenZipInstalled()
{
    const char* path = std::getenv("PATH");
    std::istringstream directories(path ? path : "");
    std::string directory;
    // An unset PATH gives an empty stream and so false; empty elements between colons are skipped.
    while (std::getline(directories, directory, ':'))
        if (!directory.empty() && ::access((directory + "/7z").c_str(), X_OK) == 0)
            return true;
    return false;
}

// Runs 7z with arguments, its output into log; returns its exit status, -1 when it did not end.
int SevenZip(const std::vector<std::string>& arguments, const std::filesystem::path& log)
{
    std::vector<std::string> all{"7z"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of all, so all must not grow or change from here until the
    // spawn. The list must end in a null pointer.
    for (std::string& argument : all)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With /dev/null as input, a password or overwrite prompt meets end of file instead of waiting
    // for the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // File actions run in the order they were added: output 1 must already be the log when 2 is
    // made its copy. O_APPEND lets several runs share one log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "7z", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    // A child ended by a signal has no exit status, so it also yields -1.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

struct ArchiveCase {
    const char* label;
    Quessa::ZipRecordLimits limits;
};

const ArchiveCase ARCHIVES[] = {
    {"plain records", Quessa::ZipRecordLimits()},
    {"ZIP64 records", Zip64Limits()},
};

} // namespace

TEST(ZipTools, SevenZipTestsAndExtractsTheArchive)
{
    if (!SevenZipInstalled())
        GTEST_SKIP() << "7z is not installed";
    const std::vector<NamedBytes> entries = SampleEntries();
    for (const ArchiveCase& c : ARCHIVES) {
        SCOPED_TRACE(c.label);
        const Testing::TempDirectory directory;
        const std::filesystem::path file = directory.Path().path() / "project.zip";
        const std::filesystem::path log = directory.Path().path() / "7z.log";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before 7z opens it.
        std::ofstream(file, std::ios::binary) << Build(entries, c.limits);

        EXPECT_EQ(SevenZip({"t", "-p" + PASSWORD, file.string()}, log), 0) << ReadFile(log);
        EXPECT_NE(SevenZip({"t", "-pwrong", file.string()}, log), 0);
        const std::filesystem::path out = directory.Path().path() / "out";
        // 7z wants -o joined to its path without a space; -y answers its questions. A failure ends
        // the test here, before files that may not exist are compared.
        ASSERT_EQ(SevenZip({"x", "-y", "-p" + PASSWORD, "-o" + out.string(), file.string()}, log),
                  0)
            << ReadFile(log);
        for (const NamedBytes& entry : entries)
            EXPECT_EQ(ReadFile(out / entry.name), entry.bytes) << entry.name;
    }
}

// libzip, on which the reader rides, reads the container: names, sizes, methods, and the stored
// bytes where the records put them.
TEST(ZipTools, LibzipReadsTheContainer)
{
    const std::vector<NamedBytes> entries = SampleEntries();
    for (const ArchiveCase& c : ARCHIVES) {
        SCOPED_TRACE(c.label);
        const std::string archive = Build(entries, c.limits);
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
        // ZIP_CHECKCONS makes libzip apply stricter consistency checks on opening. The source does
        // not own archive's bytes, which must outlive raw.
        zip_t* raw = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        ASSERT_NE(raw, nullptr) << zip_error_strerror(&error);
        ASSERT_EQ(zip_get_num_entries(raw, 0), static_cast<zip_int64_t>(entries.size()));
        for (std::size_t index = 0; index < entries.size(); ++index) {
            const NamedBytes& entry = entries[index];
            zip_stat_t stat;
            ASSERT_EQ(zip_stat_index(raw, index, 0, &stat), 0);
            EXPECT_EQ(stat.name, entry.name);
            EXPECT_EQ(stat.size, entry.bytes.size());
            EXPECT_EQ(stat.encryption_method, ZIP_EM_AES_256);
            EXPECT_EQ(stat.comp_method, entry.name == "Session" ? ZIP_CM_DEFLATE : ZIP_CM_STORE);
            if (stat.comp_method == ZIP_CM_STORE) {
                // AES-256 adds a 16-byte salt, a 2-byte verifier and a 10-byte MAC, and its
                // counter mode keeps the length: 28 stored bytes for the empty entry, 3145761 for
                // the first. Deflated size is not predictable this way.
                EXPECT_EQ(stat.comp_size, entry.bytes.size() + 28);
            }
            // ZIP_FL_ENCRYPTED returns the bytes as stored, so no password is needed here;
            // decryption is checked by the reader below.
            zip_file_t* file = zip_fopen_index(raw, index, ZIP_FL_ENCRYPTED);
            ASSERT_NE(file, nullptr) << zip_strerror(raw);
            std::string stored(stat.comp_size, '\0');
            EXPECT_EQ(zip_fread(file, &stored[0], stored.size()),
                      static_cast<zip_int64_t>(stored.size()));
            zip_fclose(file);
        }
        zip_close(raw);
        zip_error_fini(&error);

        const auto reader = Quessa::BlobDeserializerZip::Create(
            SP<const IBlob>(Blob::Create(archive.data(), archive.size())), PASSWORD);
        for (const NamedBytes& entry : entries) {
            const SP<IBlob> bytes = reader->ExtractBlob(entry.name);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->GetData()),
                                  static_cast<std::size_t>(bytes->GetSize())),
                      entry.bytes)
                << entry.name;
        }
    }
}

// With the lowered limits the ZIP64 layout is really taken: the end record defers to the ZIP64
// end record, and the local headers to their ZIP64 fields.
TEST(ZipTools, LoweredLimitsWriteZip64Records)
{
    using namespace Quessa::ZipFormat;
    const std::string archive = Build(SampleEntries(), Zip64Limits());
    const auto* bytes = reinterpret_cast<const unsigned char*>(archive.data());
    const unsigned char* end = bytes + archive.size() - END_BYTES;
    ASSERT_EQ(Load32(end), END_SIGNATURE);
    EXPECT_EQ(Load16(end + 10), ZIP64_MARK_16);
    EXPECT_EQ(Load32(end - ZIP64_LOCATOR_BYTES), ZIP64_LOCATOR_SIGNATURE);
    // The locator stands directly before the end record and holds the ZIP64 end record's absolute
    // offset in its 8 bytes at offset 8.
    const std::uint64_t zip64End = Load64(end - ZIP64_LOCATOR_BYTES + 8);
    ASSERT_EQ(Load32(bytes + zip64End), ZIP64_END_SIGNATURE);
    EXPECT_EQ(Load64(bytes + zip64End + 32), SampleEntries().size());
    // The first entry is larger than the lowered limit.
    EXPECT_EQ(Load32(bytes + 18), ZIP64_MARK_32);
    EXPECT_EQ(Load32(bytes + 22), ZIP64_MARK_32);
    // The name "frame_1.raw" has 11 bytes, so the first extra field starts at 30 + 11 = 41. The
    // check asks for the ZIP64 field there, ahead of the AES one.
    EXPECT_EQ(Load16(bytes + LOCAL_HEADER_BYTES + Load16(bytes + 26)), EXTRA_ZIP64);
}

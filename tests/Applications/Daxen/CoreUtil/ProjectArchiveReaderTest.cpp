/*
 * Builds password-protected ZIP archives in memory, extracts them into temporary directories and
 * checks both the outcome and what is left on disk. A test archive goes from BuildArchive,
 * sometimes through Patched to spoil it, to Open and then Extract. Accepted archives become one
 * file per entry, with the "Session" entry stored under the session id. Refused ones must leave
 * the disk as it was, whether the refusal comes before the first write or halfway through, and
 * files that were there earlier must survive.
 */
#include "Applications/Daxen/CoreUtil/ProjectArchiveReader.h"

#include "Applications/Daxen/Foundation/DaxenException.h"
#include "Platform/Quessa/BlobSerializerZip.h"
#include "Platform/Quessa/SaltPassword.h"
#include "tests/Platform/Core/TempDirectory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

using namespace Kelvor;
using Daxen::CoreUtil::ProjectArchiveReader;
using Daxen::CoreUtil::ProjectArchiveReaderSettings;

namespace {

// BuildArchive uses this password by default and Open always does, so an archive built with
// another one has to be read through the overload that takes a file and a product name.
const std::string PASSWORD = "test archive password";
// The session entry is extracted as "sess.json", which is why the refusal cases use that name for
// an ordinary entry.
const std::string SESSION_ID = "sess";

struct NamedBytes {
    std::string name;
    std::string bytes;
};

std::string AsString(const SP<IBlob>& blob)
{
    // The explicit size keeps zero bytes, which a plain C string conversion would stop at.
    return std::string(reinterpret_cast<const char*>(blob->GetData()),
                       static_cast<std::size_t>(blob->GetSize()));
}

std::string BuildArchive(const std::vector<NamedBytes>& entries,
                         const std::string& password = PASSWORD)
{
    const auto zip = Quessa::BlobSerializerZip::Create(password, ioPath());
    // Entries are added in list order, which lets a test decide what is extracted before a bad
    // entry is reached.
    for (const NamedBytes& entry : entries)
        zip->AddEntry(entry.name, Blob::Create(entry.bytes.data(), entry.bytes.size()));
    return AsString(zip->Finish());
}

// Entry names sit unencrypted in the archive; rewriting them crafts archives that the writer
// itself refuses to produce (duplicates).
std::string Patched(std::string bytes, const std::string& from, const std::string& to)
{
    // Every occurrence is replaced, because a ZIP stores a name both in the entry's local header
    // and in the central directory. The replacement must be as long as the original, or the stored
    // offsets no longer fit. The search resumes at the replaced spot, so the new text must not
    // contain the old one, or the loop would never end.
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
        bytes.replace(at, from.size(), to);
    return bytes;
}

SP<Quessa::BlobDeserializerZip> Open(const std::string& archive)
{
    return Quessa::BlobDeserializerZip::Create(SP<const IBlob>(Blob::Create(std::string(archive))),
                                               PASSWORD);
}

std::string ReadFile(const ioPath& path)
{
    // Binary mode keeps line-end bytes unchanged. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> Listing(const ioPath& directory)
{
    std::vector<std::string> names;
    // A missing directory and an empty one both give an empty list; tests that need to tell them
    // apart ask exists().
    if (!std::filesystem::exists(directory.path()))
        return names;
    for (const auto& item : std::filesystem::directory_iterator(directory.path()))
        names.push_back(item.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ValidSessionText()
{
    return "{\"DaxenDump\":{}}";
}

// Runs the extraction expecting a refusal; returns its description.
std::string RefusalOf(const std::function<void()>& extract)
{
    try {
        extract();
    } catch (const Daxen::DaxenException& error) {
        // A wrong code is recorded but does not stop the test, so the description can still be
        // checked by the caller. Exceptions of other types are not caught here and fail the test.
        EXPECT_EQ(error.GetErrorCode(), Daxen::DAXEN_ERROR_OPEN);
        return error.GetDescription();
    }
    ADD_FAILURE() << "the archive was accepted";
    return std::string();
}

} // namespace

TEST(ProjectArchiveReader, ExtractsTheSessionAndEveryFrame)
{
    const Testing::TempDirectory directory;
    const ioPath target = directory.Path() / "tmp";
    std::string binary;
    // All 256 byte values go through, so a stop at a zero byte or a line-end conversion would
    // show.
    for (int value = 0; value < 256; ++value)
        binary += static_cast<char>(value);
    const std::string archive = BuildArchive(
        {{"frame_0001.raw", binary}, {"frame_0002.raw", ""}, {"Session", ValidSessionText()}});

    const std::vector<ioPath> written =
        ProjectArchiveReader().Extract(*Open(archive), target, SESSION_ID);

    EXPECT_EQ(written, (std::vector<ioPath>{target / "frame_0001.raw", target / "frame_0002.raw",
                                            target / "sess.json"}));
    EXPECT_EQ(Listing(target),
              (std::vector<std::string>{"frame_0001.raw", "frame_0002.raw", "sess.json"}));
    EXPECT_EQ(ReadFile(target / "frame_0001.raw"), binary);
    // ReadFile also returns an empty string for a missing file; the listing above is what proves
    // that the empty frame was created.
    EXPECT_EQ(ReadFile(target / "frame_0002.raw"), "");
    EXPECT_EQ(ReadFile(target / "sess.json"), ValidSessionText());
}

TEST(ProjectArchiveReader, UnsafeArchivesAreRefusedBeforeAnythingIsWritten)
{
    // Every case but "no session" carries this entry, so a refusal cannot come from a missing
    // session by accident.
    const NamedBytes session{"Session", ValidSessionText()};
    const NamedBytes frame{"frame.raw", "pixels"};
    struct Case {
        std::string label;
        std::string archive;
        ProjectArchiveReaderSettings settings;
        std::string reason;
    };
    const ProjectArchiveReaderSettings defaults;
    ProjectArchiveReaderSettings fewEntries;
    fewEntries.maxEntries = 2;
    ProjectArchiveReaderSettings fewBytes;
    // The session text has 16 bytes, so the limit is 21; with the 6 bytes of "pixels" the archive
    // holds 22, one too many.
    fewBytes.maxTotalBytes = ValidSessionText().size() + 5;
    // Names that differ only in case count as equal, since a file system that ignores case would
    // put both entries into one file. The duplicates are first built under different names of
    // equal length and then patched.
    const Case cases[] = {
        {"parent", BuildArchive({frame, {"../evil", "x"}, session}), defaults, "plain file name"},
        {"absolute", BuildArchive({{"/tmp/evil", "x"}, session}), defaults, "plain file name"},
        {"subfolder", BuildArchive({{"sub/frame", "x"}, session}), defaults, "plain file name"},
        {"backslash", BuildArchive({{"..\\evil", "x"}, session}), defaults, "plain file name"},
        {"dot", BuildArchive({{".", "x"}, session}), defaults, "plain file name"},
        {"dotdot", BuildArchive({{"..", "x"}, session}), defaults, "plain file name"},
        {"control", BuildArchive({{"a\nb", "x"}, session}), defaults, "plain file name"},
        {"session file", BuildArchive({frame, {"sess.json", "x"}, session}), defaults,
         "session file"},
        {"session file, other case", BuildArchive({{"SESS.JSON", "x"}, session}), defaults,
         "session file"},
        {"duplicate",
         Patched(BuildArchive({{"dupA", "1"}, {"dupB", "2"}, session}), "dupB", "dupA"), defaults,
         "twice"},
        {"duplicate, other case", BuildArchive({{"Frame", "1"}, {"frame", "2"}, session}), defaults,
         "twice"},
        {"session twice", Patched(BuildArchive({session, {"SessioX", "{}"}}), "SessioX", "Session"),
         defaults, "twice"},
        {"no session", BuildArchive({frame}), defaults, "no entry"},
        {"too many entries", BuildArchive({frame, {"b", ""}, session}), fewEntries, "entries"},
        {"too large", BuildArchive({frame, session}), fewBytes, "bytes"},
    };
    for (const Case& c : cases) {
        const Testing::TempDirectory directory;
        const ioPath target = directory.Path() / "tmp";
        const std::string reason = RefusalOf([&] {
            ProjectArchiveReader(c.settings).Extract(*Open(c.archive), target, SESSION_ID);
        });
        // The reason is only a part of the description, enough to show that the intended check
        // refused the archive and not another one.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.label << ": " << reason;
        // Not even the temporary directory is left, and nothing beside it appeared.
        EXPECT_EQ(Listing(directory.Path()), std::vector<std::string>{}) << c.label;
    }
}

// The second entry is the one that fails in each case, so "first.raw" is already written and has
// to be removed again. For the damaged archive, the size bytes 88 13 00 00, little-endian for
// 5000, become 08 00 00 00, which is 8.
TEST(ProjectArchiveReader, FailuresDuringExtractionRemoveWhatWasWritten)
{
    const Testing::TempDirectory root;
    // The link in the second case points to this file; writing through the link would replace its
    // text.
    const ioPath victim = root.WriteFile("outside/victim", "keep me");
    const std::string good = BuildArchive(
        {{"first.raw", "1111"}, {"second.raw", "2222"}, {"Session", ValidSessionText()}});
    // The second entry claims fewer bytes than it holds, so its extraction fails midway.
    const std::string damaged =
        Patched(BuildArchive({{"first.raw", "1111"},
                              {"second.raw", std::string(5000, 'z')},
                              {"Session", ValidSessionText()}}),
                std::string("\x88\x13\x00\x00", 4), std::string("\x08\x00\x00\x00", 4));
    struct Case {
        std::string label;
        std::string archive;
        std::function<void(const ioPath&)> prepare;
        // A file or link in the way is a storage error, while bad archive content is an open
        // error. RefusalOf accepts only the latter, so this test catches the exception itself.
        Daxen::DaxenError code;
    };
    const Case cases[] = {
        {"existing file", good,
         [](const ioPath& dir) { std::ofstream((dir / "second.raw").path()) << "old"; },
         Daxen::DAXEN_ERROR_FRAME_STORAGE},
        {"symbolic link", good,
         [&](const ioPath& dir) {
             std::filesystem::create_symlink(victim.path(), (dir / "second.raw").path());
         },
         Daxen::DAXEN_ERROR_FRAME_STORAGE},
        {"damaged entry", damaged, [](const ioPath&) {}, Daxen::DAXEN_ERROR_OPEN},
    };
    for (const Case& c : cases) {
        const ioPath target = root.Path() / c.label;
        // Creating the directory beforehand is what obliges the extraction to leave it in place
        // after a failure.
        std::filesystem::create_directories(target.path());
        c.prepare(target);
        // Taken after prepare, so the planted file or link counts as content that must survive the
        // cleanup.
        const std::vector<std::string> before = Listing(target);
        try {
            ProjectArchiveReader().Extract(*Open(c.archive), target, SESSION_ID);
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const Daxen::DaxenException& error) {
            EXPECT_EQ(error.GetErrorCode(), c.code) << c.label << ": " << error.GetDescription();
        }
        // The directory existed before, so it stays, holding only what it held.
        EXPECT_EQ(Listing(target), before) << c.label;
        EXPECT_EQ(ReadFile(victim), "keep me") << c.label;
    }
    // The listing compares names only; this shows that the old file's content was not replaced
    // either.
    EXPECT_EQ(ReadFile(root.Path() / "existing file" / "second.raw"), "old");
    // A temporary directory that the extraction made goes with the files.
    const ioPath fresh = root.Path() / "fresh";
    EXPECT_ANY_THROW(ProjectArchiveReader().Extract(*Open(damaged), fresh, SESSION_ID));
    EXPECT_FALSE(fresh.exists());
}

TEST(ProjectArchiveReader, OnlyTheWritingProductOpensTheArchive)
{
    const Testing::TempDirectory directory;
    const ioPath file = directory.Path() / "project.zip";
    const std::string archive = BuildArchive({{"frame.raw", "pixels"}, {"Session", "{}"}},
                                             Quessa::SaltPassword("product-a"));
    // The temporary stream closes at the end of this statement, so the whole archive is on disk
    // before it is read.
    std::ofstream(file.path(), std::ios::binary) << archive;
    const ioPath target = directory.Path() / "tmp";

    const std::string reason =
        RefusalOf([&] { ProjectArchiveReader().Extract(file, "product-b", target, SESSION_ID); });
    EXPECT_NE(reason.find("password"), std::string::npos) << reason;
    EXPECT_FALSE(target.exists());
    // A file that does not exist is refused with the same error code as one that cannot be opened
    // with the product's password.
    RefusalOf([&] {
        ProjectArchiveReader().Extract(directory.Path() / "missing.zip", "product-a", target,
                                       SESSION_ID);
    });

    // The same file opens for its own product, so the earlier refusal was due to the product name
    // alone. The two paths are the frame and the session.
    EXPECT_EQ(ProjectArchiveReader().Extract(file, "product-a", target, SESSION_ID).size(), 2u);
    EXPECT_EQ(ReadFile(target / "frame.raw"), "pixels");
}

// Only a password that does not match is reported as one; damaged bytes are named as such.
TEST(ProjectArchiveReader, DamagedEntryIsNotTakenForAWrongPassword)
{
    const Testing::TempDirectory directory;
    std::string archive =
        BuildArchive({{"frame.raw", std::string(5000, 'p')}, {"Session", ValidSessionText()}});
    // The first entry's stored bytes follow its local header; its ciphertext follows the 16-byte
    // salt and the 2-byte password verifier.
    const auto field = [&](std::size_t at) {
        // The two bytes form a little-endian number. The casts matter where char is signed: a byte
        // from 0x80 up would otherwise turn negative and spoil the sum.
        return static_cast<std::size_t>(static_cast<unsigned char>(archive[at]) |
                                        (static_cast<unsigned char>(archive[at + 1]) << 8));
    };
    // A local header has 30 fixed bytes, with the name length at offset 26 and the extra field
    // length at 28. The name "frame.raw" has 9 bytes, so the ciphertext starts at 30 + 9 + 18 = 57
    // plus the length of the extra field.
    const std::size_t ciphertext = 30 + field(26) + field(28) + 18;
    // One flipped bit keeps all lengths intact and leaves the salt and verifier alone, so the
    // password still matches and only the content check can fail.
    archive.at(ciphertext + 2) = static_cast<char>(archive.at(ciphertext + 2) ^ 0x01);

    const ioPath target = directory.Path() / "tmp";
    const std::string reason =
        RefusalOf([&] { ProjectArchiveReader().Extract(*Open(archive), target, SESSION_ID); });
    EXPECT_NE(reason.find("damaged"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("password"), std::string::npos) << reason;
    EXPECT_FALSE(target.exists());
}

TEST(ProjectArchiveReader, SessionIdMustBeAPlainName)
{
    const Testing::TempDirectory directory;
    const std::string archive = BuildArchive({{"Session", "{}"}});
    // The archive itself is valid, so only the id can cause the refusal. The id becomes part of a
    // file name, and a separator or ".." in it could lead out of the target directory.
    for (const std::string sessionId : {"", "../up", "a/b", ".."})
        RefusalOf(
            [&] { ProjectArchiveReader().Extract(*Open(archive), directory.Path(), sessionId); });
    EXPECT_EQ(Listing(directory.Path()), std::vector<std::string>{});
}

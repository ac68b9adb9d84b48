/*
 * Opens a zip archive with libzip and also reads its central directory separately, then accepts
 * the archive only if both readings agree entry by entry. libzip finds the stored bytes, the
 * separate reading supplies the AES field and CRC, and ZipAesEntryReader turns these into plain
 * bytes. Both Create functions end in the same constructor, which fills the entry lists and then
 * tries the password. Extraction by name finds an index first and then takes the same path as
 * extraction by index.
 */
#include "Platform/Quessa/BlobDeserializerZip.h"

#include "Platform/Core/Files.h"
#include "Platform/Quessa/ZipAesEntryReader.h"
#include "Platform/Quessa/ZipCentralDirectory.h"
#include "Platform/Quessa/ZipFormat.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <openssl/crypto.h>
#include <optional>
#include <zip.h>

namespace Kelvor {
namespace Quessa {

namespace {

// ExtractBlob reserves at most this much beyond an entry's stored bytes before any plain byte
// arrives: a declared size is only a claim, and a few hundred bytes may declare gigabytes.
constexpr std::uint64_t RESERVE_BYTES = std::uint64_t(4) << 20;

[[noreturn]] void ThrowZip(const std::string& what)
{
    BOOST_THROW_EXCEPTION(AddStack(ZipException("zip archive: " + what)));
}

// Entries of the other two kinds are still listed, but Extract refuses them.
ZipEncryption EncryptionOf(zip_uint16_t method)
{
    if (method == ZIP_EM_NONE)
        return ZipEncryption::None;
    return method == ZIP_EM_AES_256 ? ZipEncryption::Aes256 : ZipEncryption::Other;
}

// zip_discard closes without writing anything back and returns no error, which suits a destructor.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using FileHandle = std::unique_ptr<zip_file_t, FileCloser>;

// zip_fdopen reports only a number, so an error object is built around it to get a text. The text
// is copied before zip_error_fini, which may free the string it came from.
std::string ErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

class BlobDeserializerZipImpl : public BlobDeserializerZip, public RefCountImpl {
public:
    // central is the archive's directory as ReadZipCentralDirectory gives it; archiveSize is
    // the size of the whole archive.
    BlobDeserializerZipImpl(ArchiveHandle archive, SP<const IBlob> bytes,
                            const std::string& password,
                            const std::vector<ZipCentralEntry>& central, std::uint64_t archiveSize)
        : m_archive(std::move(archive)), m_bytes(std::move(bytes)), m_password(password),
          m_archiveSize(archiveSize)
    {
        // The order matters: CheckPassword searches the entries and details that ReadDirectory
        // fills.
        ReadDirectory(central);
        CheckPassword();
    }

    ~BlobDeserializerZipImpl() override
    {
        // Members are destroyed in reverse order of declaration, so m_bytes would go before
        // m_archive. Closing the archive here keeps libzip from holding a source whose memory is
        // already gone.
        m_archive.reset();
        // OPENSSL_cleanse is not optimised away, as a plain overwrite just before the memory is
        // freed could be.
        if (!m_password.empty())
            OPENSSL_cleanse(&m_password[0], m_password.size());
    }

    const std::vector<ZipEntryInfo>& GetEntries() const override { return m_entries; }

    std::vector<std::string> GetEntryNames() const override
    {
        std::vector<std::string> names;
        names.reserve(m_entries.size());
        for (const ZipEntryInfo& entry : m_entries)
            names.push_back(entry.name);
        return names;
    }

    void Extract(std::uint64_t index, Core::IDataOutput& output) const override
    {
        if (index >= m_entries.size())
            ThrowZip("no entry at index " + std::to_string(index));
        const ZipEntryInfo& entry = m_entries[static_cast<std::size_t>(index)];
        if (entry.encryption != ZipEncryption::Aes256)
            ThrowZip("entry '" + entry.name + "' is not AES-256 encrypted");
        // The reader's callback holds the raw pointer, so the handle has to live until Extract
        // returns.
        const FileHandle file = OpenStored(entry);
        ZipAesEntryReader(Layout(entry), StoredBytes(entry, file.get()))
            .Extract(m_password, output);
    }

    void Extract(const std::string& name, Core::IDataOutput& output) const override
    {
        Extract(Locate(name), output);
    }

    SP<IBlob> ExtractBlob(const std::string& name) const override
    {
        const std::uint64_t index = Locate(name);
        const ZipEntryInfo& entry = m_entries[static_cast<std::size_t>(index)];
        // Plain bytes beyond the stored ones are deflated, and take space as they arrive.
        const std::uint64_t reserve =
            std::min(entry.size, std::min(entry.compressedSize, m_archiveSize) + RESERVE_BYTES);
        std::string bytes;
        // An entry declaring 10 GiB with 300 stored bytes reserves 300 + 4194304 = 4194604 bytes;
        // one declaring 100 bytes reserves 100. The stored size is a declared value too, so it is
        // capped by the archive's size, which also keeps the sum from wrapping.
        bytes.reserve(static_cast<std::size_t>(reserve));
        const SP<Core::IDataOutput> output = Core::DataOutputString::Create(&bytes);
        // The output writes into bytes, so bytes is moved out only after this returns. If it
        // throws, the partial content is dropped with the local string.
        Extract(index, *output);
        return Blob::Create(std::move(bytes));
    }

private:
    // Builds m_entries from libzip's view and m_details from the separate directory reading. The
    // two are paired by index alone, so any disagreement in count or name ends the opening.
    void ReadDirectory(const std::vector<ZipCentralEntry>& central)
    {
        const zip_int64_t count = zip_get_num_entries(m_archive.get(), 0);
        if (count < 0)
            ThrowZip("cannot count its entries");
        if (static_cast<std::uint64_t>(count) != central.size())
            ThrowZip("its directory lists " + std::to_string(central.size()) +
                     " entries, libzip reads " + std::to_string(count));
        m_entries.reserve(static_cast<std::size_t>(count));
        m_details.reserve(static_cast<std::size_t>(count));
        for (zip_int64_t index = 0; index < count; ++index) {
            const auto position = static_cast<zip_uint64_t>(index);
            zip_stat_t stat;
            zip_stat_init(&stat);
            if (zip_stat_index(m_archive.get(), position, 0, &stat) != 0)
                ThrowZip("cannot read entry " + std::to_string(index) + ": " +
                         zip_strerror(m_archive.get()));
            // libzip marks which stat fields it filled in; a field without its bit must not be
            // used.
            const zip_uint64_t needed =
                ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_ENCRYPTION_METHOD;
            if ((stat.valid & needed) != needed || !stat.name)
                ThrowZip("entry " + std::to_string(index) + " is incomplete");
            // stat.name is converted to UTF-8, while the directory record holds the name as
            // stored, so the comparison needs the raw form.
            const char* rawName = zip_get_name(m_archive.get(), position, ZIP_FL_ENC_RAW);
            const ZipCentralEntry& record = central[static_cast<std::size_t>(index)];
            if (!rawName || record.rawName != rawName)
                ThrowZip("entry " + std::to_string(index) +
                         " is named differently in its directory");
            // Both lists grow in the same pass, which makes an entry's index its position in each
            // of them. Extract, Layout and Locate rely on this.
            m_entries.push_back({static_cast<std::uint64_t>(index), stat.name, stat.size,
                                 stat.comp_size, EncryptionOf(stat.encryption_method)});
            m_details.push_back({record.aes, record.crc});
        }
    }

    // A wrong password is reported when the archive is opened, not at the first extraction.
    void CheckPassword() const
    {
        // Tries only the first AES-256 entry. A later entry encrypted with another password is
        // noticed when it is extracted itself.
        const auto encrypted =
            std::find_if(m_entries.begin(), m_entries.end(), [](const ZipEntryInfo& entry) {
                return entry.encryption == ZipEncryption::Aes256;
            });
        // With no AES-256 entry there is nothing to try the password on. The archive still opens
        // and can be listed, but Extract refuses its entries.
        if (encrypted == m_entries.end())
            return;
        const FileHandle file = OpenStored(*encrypted);
        if (!ZipAesEntryReader(Layout(*encrypted), StoredBytes(*encrypted, file.get()))
                 .PasswordOpens(m_password))
            BOOST_THROW_EXCEPTION(AddStack(ZipWrongPasswordException(
                "zip archive: the password does not open entry '" + encrypted->name + "'")));
    }

    // What the entry's AES extra field says, which libzip keeps to itself.
    ZipAesEntryLayout Layout(const ZipEntryInfo& entry) const
    {
        // libzip calling the entry AES-256 is not enough: the directory record must carry the
        // extra field and name the same strength.
        const EntryDetails& details = m_details[static_cast<std::size_t>(entry.index)];
        if (!details.aes || details.aes->strength != ZipFormat::AES_STRENGTH_256)
            ThrowZip("entry '" + entry.name + "' has no AES-256 extra field");
        const std::uint16_t version = details.aes->version;
        if (version != ZipFormat::AES_VERSION_AE1 && version != ZipFormat::AES_VERSION_AE2)
            ThrowZip("entry '" + entry.name + "' has AES version " + std::to_string(version) +
                     ", which is not read");
        // The method comes from the extra field because the zip header of an AES entry holds a
        // marker for AES there, not the real compression method. The flag before the CRC is true
        // for AE-1 only, the version whose entries carry a CRC of the plain bytes.
        return {entry.name,
                entry.size,
                entry.compressedSize,
                details.aes->method,
                version == ZipFormat::AES_VERSION_AE1,
                details.crc};
    }

    // The entry's bytes as stored: libzip finds them in the container, and decryption and
    // decompression happen here, since libzip checks a CRC that AE-2 entries do not carry.
    FileHandle OpenStored(const ZipEntryInfo& entry) const
    {
        // ZIP_FL_ENCRYPTED returns the bytes undecrypted, so libzip needs no password for this.
        FileHandle file(zip_fopen_index(m_archive.get(), entry.index, ZIP_FL_ENCRYPTED));
        if (!file)
            ThrowZip("cannot open entry '" + entry.name + "': " + zip_strerror(m_archive.get()));
        return file;
    }

    // Reads exactly what is asked and never asks past the stored bytes: at their end libzip
    // would check the CRC of stored entries against the encrypted bytes.
    static ZipAesEntryReader::StoredBytes StoredBytes(const ZipEntryInfo& entry, zip_file_t* file)
    {
        // The callback captures the entry by reference and the file as a raw pointer, so both must
        // outlive it. Callers pass elements of m_entries, which does not change after
        // construction.
        return [&entry, file](unsigned char* data, std::size_t size) {
            // zip_fread may deliver less than asked, so the loop goes on until the request is
            // filled. A read of 0 while bytes are still wanted means the stored data is shorter
            // than needed.
            while (size > 0) {
                const zip_int64_t read = zip_fread(file, data, size);
                if (read < 0)
                    ThrowZip("cannot read entry '" + entry.name + "': " + zip_file_strerror(file));
                if (read == 0)
                    ThrowZip("entry '" + entry.name + "' is damaged: its stored bytes end early");
                data += read;
                size -= static_cast<std::size_t>(read);
            }
        };
    }

    // Goes through all entries instead of stopping at the first match, because a repeated name is
    // refused rather than settled by position. Such entries can still be extracted by index.
    std::uint64_t Locate(const std::string& name) const
    {
        std::uint64_t found = 0;
        std::size_t matches = 0;
        for (const ZipEntryInfo& entry : m_entries)
            if (entry.name == name) {
                found = entry.index;
                ++matches;
            }
        if (matches == 0)
            ThrowZip("no entry '" + name + "'");
        if (matches > 1)
            ThrowZip("entry '" + name + "' appears " + std::to_string(matches) + " times");
        return found;
    }

    ArchiveHandle m_archive;
    // Keeps the bytes of an archive opened from memory alive.
    SP<const IBlob> m_bytes;
    std::string m_password;
    const std::uint64_t m_archiveSize;
    std::vector<ZipEntryInfo> m_entries;
    // Beside m_entries, index for index.
    struct EntryDetails {
        std::optional<ZipAesExtraField> aes;
        std::uint32_t crc = 0;
    };
    std::vector<EntryDetails> m_details;
};

// Runs before anything is opened, so an empty password is a ZipException and is not reported as a
// wrong password.
void RequirePassword(const std::string& password)
{
    if (password.empty())
        ThrowZip("a password is required");
}

} // namespace

SP<BlobDeserializerZip> BlobDeserializerZip::Create(const ioPath& file, const std::string& password)
{
    RequirePassword(password);
    // Opened as a regular file first, so that a FIFO or a device never makes the library wait;
    // the library takes the descriptor over once it opened the archive.
    Core::RegularFile opened(file, O_RDONLY);
    if (!opened.IsOpen())
        ThrowZip("cannot open '" + file.utf8string() + "': " + opened.Why());
    int code = 0;
    ArchiveHandle archive(zip_fdopen(opened.Get(), 0, &code));
    if (!archive)
        ThrowZip("cannot open '" + file.utf8string() + "': " + ErrorText(code));
    // Until here the descriptor belongs to opened, also when zip_fdopen fails. Releasing it after
    // success keeps two owners from closing the same descriptor.
    opened.Release();
    // A second opening of the path, used only to read the directory, so that its seeks do not move
    // the position of libzip's descriptor. It is let go when Create returns. I/O errors are turned
    // into ZipException, the type callers are told to expect.
    SP<Core::IDataInput> input;
    try {
        input = Core::DataInputFile::Create(file);
    } catch (const Core::IOException& error) {
        ThrowZip("cannot open '" + file.utf8string() + "': " + DescriptionOf(error));
    }
    const std::uint64_t size = input->GetSize();
    std::vector<ZipCentralEntry> central;
    try {
        central = ReadZipCentralDirectory(
            [&](std::uint64_t offset, unsigned char* data, std::size_t bytes) {
                input->SetPosition(offset);
                if (input->Read(data, bytes) != bytes)
                    ThrowZip("cannot read '" + file.utf8string() + "'");
            },
            size);
    } catch (const Core::IOException& error) {
        ThrowZip("cannot read '" + file.utf8string() + "': " + DescriptionOf(error));
    }
    // An archive opened from a file has no memory to keep alive, hence the null blob.
    return MakeSP<BlobDeserializerZipImpl>(std::move(archive), nullptr, password, central, size);
}

SP<BlobDeserializerZip> BlobDeserializerZip::Create(const SP<const IBlob>& archive,
                                                    const std::string& password)
{
    RequirePassword(password);
    if (!archive)
        ThrowZip("no archive bytes");
    zip_error_t error;
    zip_error_init(&error);
    // The 0 before the error argument tells libzip not to free the data. The blob keeps ownership,
    // which is why it is handed to the reader below.
    zip_source_t* source = zip_source_buffer_create(
        archive->GetSize() == 0 ? nullptr : archive->GetData(), archive->GetSize(), 0, &error);
    if (!source) {
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        ThrowZip("cannot read the archive bytes: " + text);
    }
    ArchiveHandle handle(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!handle) {
        // libzip takes the source over only when opening succeeds, so it must be freed here on
        // failure.
        zip_source_free(source);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        ThrowZip("cannot open the archive bytes: " + text);
    }
    const std::vector<ZipCentralEntry> central = ReadZipCentralDirectory(
        [&](std::uint64_t offset, unsigned char* data, std::size_t bytes) {
            // Locations are checked against the size before they are read.
            std::memcpy(data, archive->GetData() + offset, bytes);
        },
        archive->GetSize());
    return MakeSP<BlobDeserializerZipImpl>(std::move(handle), archive, password, central,
                                           archive->GetSize());
}

} // namespace Quessa
} // namespace Kelvor

#include "Platform/Quessa/BlobDeserializerZip.h"

#include <algorithm>
#include <memory>
#include <openssl/crypto.h>
#include <zip.h>

namespace Kelvor {
namespace Quessa {

namespace {

// Extraction reads in chunks of this size, so memory does not grow with the entry.
constexpr std::size_t CHUNK_BYTES = 1 << 20;

[[noreturn]] void ThrowZip(const std::string& what)
{
    BOOST_THROW_EXCEPTION(AddStack(ZipException("zip archive: " + what)));
}

[[noreturn]] void ThrowWrongPassword(const std::string& name)
{
    BOOST_THROW_EXCEPTION(AddStack(
        ZipWrongPasswordException("zip archive: the password does not open entry '" + name + "'")));
}

ZipEncryption EncryptionOf(zip_uint16_t method)
{
    if (method == ZIP_EM_NONE)
        return ZipEncryption::None;
    return method == ZIP_EM_AES_256 ? ZipEncryption::Aes256 : ZipEncryption::Other;
}

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using FileHandle = std::unique_ptr<zip_file_t, FileCloser>;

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
    BlobDeserializerZipImpl(ArchiveHandle archive, SP<const IBlob> bytes,
                            const std::string& password)
        : m_archive(std::move(archive)), m_bytes(std::move(bytes)), m_password(password)
    {
        ReadDirectory();
        CheckPassword();
    }

    ~BlobDeserializerZipImpl() override
    {
        m_archive.reset();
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
        const FileHandle file = Open(entry);
        std::vector<unsigned char> chunk(
            static_cast<std::size_t>(std::min<std::uint64_t>(CHUNK_BYTES, entry.size + 1)));
        std::uint64_t total = 0;
        for (;;) {
            const zip_int64_t read = zip_fread(file.get(), chunk.data(), chunk.size());
            if (read < 0)
                ThrowRead(entry, file.get());
            if (read == 0)
                break;
            total += static_cast<std::uint64_t>(read);
            // The declared size is what callers bound their extraction by; never exceed it.
            if (total > entry.size)
                ThrowZip("entry '" + entry.name + "' holds more than its declared " +
                         std::to_string(entry.size) + " bytes");
            Core::WriteAll(output, chunk.data(), static_cast<std::size_t>(read));
        }
        if (total != entry.size)
            ThrowZip("entry '" + entry.name + "' holds " + std::to_string(total) +
                     " bytes, not its declared " + std::to_string(entry.size));
    }

    void Extract(const std::string& name, Core::IDataOutput& output) const override
    {
        Extract(Locate(name), output);
    }

    SP<IBlob> ExtractBlob(const std::string& name) const override
    {
        const std::uint64_t index = Locate(name);
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(m_entries[index].size));
        const SP<Core::IDataOutput> output = Core::DataOutputString::Create(&bytes);
        Extract(index, *output);
        return Blob::Create(std::move(bytes));
    }

private:
    void ReadDirectory()
    {
        const zip_int64_t count = zip_get_num_entries(m_archive.get(), 0);
        if (count < 0)
            ThrowZip("cannot count its entries");
        m_entries.reserve(static_cast<std::size_t>(count));
        for (zip_int64_t index = 0; index < count; ++index) {
            zip_stat_t stat;
            zip_stat_init(&stat);
            if (zip_stat_index(m_archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0)
                ThrowZip("cannot read entry " + std::to_string(index) + ": " +
                         zip_strerror(m_archive.get()));
            const zip_uint64_t needed =
                ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_ENCRYPTION_METHOD;
            if ((stat.valid & needed) != needed || !stat.name)
                ThrowZip("entry " + std::to_string(index) + " is incomplete");
            m_entries.push_back({static_cast<std::uint64_t>(index), stat.name, stat.size,
                                 stat.comp_size, EncryptionOf(stat.encryption_method)});
        }
    }

    // A wrong password is reported when the archive is opened, not at the first extraction.
    void CheckPassword() const
    {
        const auto encrypted =
            std::find_if(m_entries.begin(), m_entries.end(), [](const ZipEntryInfo& entry) {
                return entry.encryption == ZipEncryption::Aes256;
            });
        if (encrypted != m_entries.end())
            Open(*encrypted);
    }

    FileHandle Open(const ZipEntryInfo& entry) const
    {
        FileHandle file(
            zip_fopen_index_encrypted(m_archive.get(), entry.index, 0, m_password.c_str()));
        if (file)
            return file;
        if (zip_error_code_zip(zip_get_error(m_archive.get())) == ZIP_ER_WRONGPASSWD)
            ThrowWrongPassword(entry.name);
        ThrowZip("cannot open entry '" + entry.name + "': " + zip_strerror(m_archive.get()));
    }

    [[noreturn]] static void ThrowRead(const ZipEntryInfo& entry, zip_file_t* file)
    {
        // AES entries end with an authentication code: a mismatch means a wrong password or
        // altered bytes, and the two cannot be told apart.
        const int code = zip_error_code_zip(zip_file_get_error(file));
        if (code == ZIP_ER_CRC || code == ZIP_ER_WRONGPASSWD)
            BOOST_THROW_EXCEPTION(AddStack(ZipWrongPasswordException(
                "zip archive: entry '" + entry.name +
                "' fails its authentication: wrong password or damaged data")));
        ThrowZip("cannot read entry '" + entry.name + "': " + zip_file_strerror(file));
    }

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
    std::vector<ZipEntryInfo> m_entries;
};

void RequirePassword(const std::string& password)
{
    if (password.empty())
        ThrowZip("a password is required");
}

} // namespace

SP<BlobDeserializerZip> BlobDeserializerZip::Create(const ioPath& file, const std::string& password)
{
    RequirePassword(password);
    int code = 0;
    ArchiveHandle archive(zip_open(file.path().c_str(), ZIP_RDONLY, &code));
    if (!archive)
        ThrowZip("cannot open '" + file.utf8string() + "': " + ErrorText(code));
    return MakeSP<BlobDeserializerZipImpl>(std::move(archive), nullptr, password);
}

SP<BlobDeserializerZip> BlobDeserializerZip::Create(const SP<const IBlob>& archive,
                                                    const std::string& password)
{
    RequirePassword(password);
    if (!archive)
        ThrowZip("no archive bytes");
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(
        archive->GetSize() == 0 ? nullptr : archive->GetData(), archive->GetSize(), 0, &error);
    if (!source) {
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        ThrowZip("cannot read the archive bytes: " + text);
    }
    ArchiveHandle handle(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!handle) {
        zip_source_free(source);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        ThrowZip("cannot open the archive bytes: " + text);
    }
    return MakeSP<BlobDeserializerZipImpl>(std::move(handle), archive, password);
}

} // namespace Quessa
} // namespace Kelvor

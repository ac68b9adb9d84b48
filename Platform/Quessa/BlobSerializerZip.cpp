#include "Platform/Quessa/BlobSerializerZip.h"

#include <memory>
#include <openssl/crypto.h>
#include <set>
#include <vector>
#include <zip.h>

namespace Kelvor {
namespace Quessa {

namespace {

[[noreturn]] void ThrowZip(const std::string& what)
{
    BOOST_THROW_EXCEPTION(AddStack(ZipException("zip archive: " + what)));
}

// The bytes written through one entry's output; sealed at Finish, after which writes fail.
struct EntryBuffer {
    std::string bytes;
    bool sealed = false;
};

class EntryOutput : public Core::IDataOutput, public RefCountImpl {
public:
    explicit EntryOutput(std::shared_ptr<EntryBuffer> buffer) : m_buffer(std::move(buffer)) {}

    std::size_t Write(const void* data, std::size_t size) override
    {
        if (m_buffer->sealed || size == 0)
            return 0;
        m_buffer->bytes.append(static_cast<const char*>(data), size);
        return size;
    }

private:
    std::shared_ptr<EntryBuffer> m_buffer;
};

struct Entry {
    std::string name;
    // Exactly one of the two holds the bytes.
    std::shared_ptr<EntryBuffer> written;
    SP<const IBlob> blob;
};

// Owns the archive handle until it is closed or discarded.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourceHandle = std::unique_ptr<zip_source_t, SourceFreer>;

zip_int32_t LibzipMethod(ZipCompression method)
{
    return method == ZipCompression::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
}

// The end-of-central-directory record alone: libzip writes nothing for an archive without
// entries, but the result must still be a complete zip file.
SP<IBlob> EmptyArchive()
{
    std::string record(22, '\0');
    record[0] = 'P';
    record[1] = 'K';
    record[2] = 5;
    record[3] = 6;
    return Blob::Create(std::move(record));
}

class BlobSerializerZipImpl : public BlobSerializerZip, public RefCountImpl {
public:
    BlobSerializerZipImpl(const std::string& password, const ioPath& path,
                          const ZipCompressionSettings& compression)
        : m_password(password), m_path(path), m_compression(compression)
    {
        if (m_password.empty())
            ThrowZip("a password is required");
        if (compression.level > 9)
            ThrowZip("compression level " + std::to_string(compression.level) + " is not 0 to 9");
    }

    ~BlobSerializerZipImpl() override { ForgetPassword(); }

    SP<Core::IDataOutput> CreateEntry(const std::string& name) override
    {
        Reserve(name);
        auto buffer = std::make_shared<EntryBuffer>();
        m_entries.push_back({name, buffer, nullptr});
        return MakeSP<EntryOutput>(buffer);
    }

    void AddEntry(const std::string& name, const SP<const IBlob>& bytes) override
    {
        if (!bytes)
            ThrowZip("entry '" + name + "' has no bytes");
        Reserve(name);
        m_entries.push_back({name, nullptr, bytes});
    }

    SP<IBlob> Finish() override
    {
        if (m_finished)
            ThrowZip("Finish called twice");
        m_finished = true;
        for (Entry& entry : m_entries)
            if (entry.written)
                entry.written->sealed = true;
        SP<IBlob> archive = m_entries.empty() ? EmptyArchive() : BuildArchive();
        // Outputs may outlive the serializer's use of their bytes; free them now.
        for (Entry& entry : m_entries)
            if (entry.written)
                std::string().swap(entry.written->bytes);
        m_entries.clear();
        ForgetPassword();
        if (!m_path.empty()) {
            const SP<Core::IDataOutput> file = Core::DataOutputFile::Create(m_path);
            Core::WriteAll(*file, archive->GetData(), static_cast<std::size_t>(archive->GetSize()));
            file->Flush();
        }
        return archive;
    }

private:
    void Reserve(const std::string& name)
    {
        if (m_finished)
            ThrowZip("entry '" + name + "' added after Finish");
        if (name.empty())
            ThrowZip("an entry name must not be empty");
        if (name.find('\0') != std::string::npos)
            ThrowZip("an entry name must not hold a NUL byte");
        if (!m_names.insert(name).second)
            ThrowZip("entry '" + name + "' added twice");
    }

    SP<IBlob> BuildArchive()
    {
        zip_error_t error;
        zip_error_init(&error);
        SourceHandle target(zip_source_buffer_create(nullptr, 0, 0, &error));
        if (!target)
            ThrowError("cannot create the memory buffer", error);
        ArchiveHandle archive(zip_open_from_source(target.get(), ZIP_TRUNCATE, &error));
        if (!archive)
            ThrowError("cannot open the memory buffer", error);
        // The archive now holds one reference; ours lets the bytes be read after the close.
        zip_source_keep(target.get());
        for (const Entry& entry : m_entries)
            AddToArchive(archive.get(), entry);
        if (zip_close(archive.get()) != 0)
            ThrowZip(std::string("cannot write the archive: ") + zip_strerror(archive.get()));
        archive.release();
        return ReadBack(target.get());
    }

    void AddToArchive(zip_t* archive, const Entry& entry) const
    {
        const void* data = entry.blob ? static_cast<const void*>(entry.blob->GetData())
                                      : static_cast<const void*>(entry.written->bytes.data());
        const zip_uint64_t size = entry.blob ? entry.blob->GetSize() : entry.written->bytes.size();
        SourceHandle source(zip_source_buffer(archive, size == 0 ? nullptr : data, size, 0));
        if (!source)
            ThrowEntry(archive, entry.name, "cannot wrap its bytes");
        const zip_int64_t index =
            zip_file_add(archive, entry.name.c_str(), source.get(), ZIP_FL_ENC_UTF_8);
        if (index < 0)
            ThrowEntry(archive, entry.name, "cannot add it");
        source.release();
        const auto position = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, position, LibzipMethod(m_compression.method),
                                     m_compression.level) != 0)
            ThrowEntry(archive, entry.name, "cannot set its compression");
        if (zip_file_set_encryption(archive, position, ZIP_EM_AES_256, m_password.c_str()) != 0)
            ThrowEntry(archive, entry.name, "cannot set its encryption");
    }

    static SP<IBlob> ReadBack(zip_source_t* target)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_source_stat(target, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            ThrowZip("cannot measure the finished archive");
        if (zip_source_open(target) != 0)
            ThrowZip("cannot read the finished archive");
        SP<IBlob> archive = Blob::Create(stat.size);
        const zip_int64_t read = zip_source_read(target, archive->GetData(), stat.size);
        zip_source_close(target);
        if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
            ThrowZip("cannot read the finished archive");
        return archive;
    }

    [[noreturn]] static void ThrowError(const std::string& what, zip_error_t& error)
    {
        const std::string text = what + ": " + zip_error_strerror(&error);
        zip_error_fini(&error);
        ThrowZip(text);
    }

    [[noreturn]] static void ThrowEntry(zip_t* archive, const std::string& name,
                                        const std::string& what)
    {
        ThrowZip("entry '" + name + "': " + what + ": " + zip_strerror(archive));
    }

    void ForgetPassword()
    {
        if (!m_password.empty())
            OPENSSL_cleanse(&m_password[0], m_password.size());
        m_password.clear();
    }

    std::string m_password;
    const ioPath m_path;
    const ZipCompressionSettings m_compression;
    std::vector<Entry> m_entries;
    std::set<std::string> m_names;
    bool m_finished = false;
};

} // namespace

SP<BlobSerializerZip> BlobSerializerZip::Create(const std::string& password, const ioPath& path,
                                                const ZipCompressionSettings& compression)
{
    return MakeSP<BlobSerializerZipImpl>(password, path, compression);
}

} // namespace Quessa
} // namespace Kelvor

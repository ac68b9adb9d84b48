/*
 * Collects entries in memory and turns them at Finish into one AES-encrypted zip archive, returned
 * as a blob and also written to a file if a path was given. An entry comes either through an
 * output the caller writes to or as a ready blob. BuildArchive compresses first and settles all
 * sizes and offsets, then allocates the archive once and encrypts each entry into its place.
 * Finish can run only once: it seals the outputs, and the entries and password are dropped whether
 * it succeeds or throws.
 */
#include "Platform/Quessa/BlobSerializerZip.h"

#include "Platform/Quessa/ChunkedBytes.h"
#include "Platform/Quessa/LargeBuffer.h"
#include "Platform/Quessa/ZipAesCipher.h"
#include "Platform/Quessa/ZipAesEntryWriter.h"
#include "Platform/Quessa/ZipFormat.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <openssl/crypto.h>
#include <set>
#include <vector>
#include <zlib.h>

namespace Kelvor {
namespace Quessa {

namespace {

constexpr std::size_t MAX_NAME_BYTES = 0xFFFF;
// Deflate output is gathered this much at a time.
constexpr std::size_t DEFLATED_BYTES = std::size_t(256) << 10;

[[noreturn]] void ThrowZip(const std::string& what)
{
    BOOST_THROW_EXCEPTION(AddStack(ZipException("zip archive: " + what)));
}

// Level 0 passes and does not mean uncompressed: Deflate replaces it with zlib's default level.
void CheckLevel(const ZipCompressionSettings& compression)
{
    if (compression.level > 9)
        ThrowZip("compression level " + std::to_string(compression.level) + " is not 0 to 9");
}

// The bytes written through one entry's output; sealed at Finish, after which writes fail.
struct EntryBuffer {
    ChunkedBytes bytes;
    bool sealed = false;
};

class EntryOutput : public Core::IDataOutput, public RefCountImpl {
public:
    explicit EntryOutput(std::shared_ptr<EntryBuffer> buffer) : m_buffer(std::move(buffer)) {}

    std::size_t Write(const void* data, std::size_t size) override
    {
        // Taking 0 bytes is how a write after Finish shows its failure; nothing is thrown. An
        // empty write gives the same result.
        if (m_buffer->sealed || size == 0)
            return 0;
        m_buffer->bytes.Append(data, size);
        return size;
    }

private:
    // Shared with the serializer's Entry, so an output the caller still holds stays usable memory
    // after the serializer is gone.
    std::shared_ptr<EntryBuffer> m_buffer;
};

struct Entry {
    std::string name;
    ZipCompressionSettings compression;
    // Exactly one of the two holds the bytes.
    std::shared_ptr<EntryBuffer> written;
    SP<const IBlob> blob;

    // The spans point into the buffer or the blob and copy nothing, so they hold only until those
    // bytes are cleared or released. An empty blob gives no span at all.
    std::vector<ByteSpan> Plain() const
    {
        if (written)
            return written->bytes.GetSpans();
        if (blob->GetSize() == 0)
            return {};
        return {{blob->GetData(), static_cast<std::size_t>(blob->GetSize())}};
    }
};

// The archive's bytes, left uninitialised until they are written: every byte is.
class ArchiveBlob : public IBlob, public RefCountImpl {
public:
    explicit ArchiveBlob(std::uint64_t size) : m_bytes(static_cast<std::size_t>(size)) {}
    const unsigned char* GetData() const override { return m_bytes.GetData(); }
    unsigned char* GetData() override { return m_bytes.GetData(); }
    std::uint64_t GetSize() const override { return m_bytes.GetSize(); }

private:
    const LargeBuffer m_bytes;
};

struct DeflaterEnd {
    void operator()(z_stream* stream) const { deflateEnd(stream); }
};

// Negative window bits make zlib write raw deflate data without its own header and checksum, which
// is the form zip entries use.
ChunkedBytes Deflate(const std::vector<ByteSpan>& plain, std::uint32_t level)
{
    z_stream stream{};
    if (deflateInit2(&stream, level == 0 ? Z_DEFAULT_COMPRESSION : static_cast<int>(level),
                     Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        ThrowZip("cannot start deflating");
    const std::unique_ptr<z_stream, DeflaterEnd> end(&stream);
    ChunkedBytes deflated;
    std::vector<unsigned char> out(DEFLATED_BYTES);
    const auto run = [&](const unsigned char* data, std::size_t size, int flush) {
        // zlib declares its input pointer non-const by default, but deflate only reads from it.
        stream.next_in = const_cast<unsigned char*>(data);
        stream.avail_in = static_cast<uInt>(size);
        int result = Z_OK;
        // A full output buffer may mean that more output is waiting, so the call is repeated.
        // Without a flush, room left over means the input is used up; with Z_FINISH only
        // Z_STREAM_END ends the loop. If the last call filled the buffer exactly, the next may
        // return Z_BUF_ERROR, which is harmless and appends nothing.
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            result = deflate(&stream, flush);
            if (result == Z_STREAM_ERROR)
                ThrowZip("deflate failed");
            deflated.Append(out.data(), out.size() - stream.avail_out);
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    };
    // zlib counts input in unsigned ints.
    constexpr std::size_t MAX_PIECE = std::size_t(1) << 30;
    // A span of 2.5 GiB goes in as pieces of 1, 1 and 0.5 GiB.
    for (const ByteSpan& span : plain)
        for (std::size_t at = 0; at < span.size; at += MAX_PIECE)
            run(span.data + at, std::min(MAX_PIECE, span.size - at), Z_NO_FLUSH);
    // Needed for an empty entry too, since even an empty deflate stream has an end that must be
    // written.
    run(nullptr, 0, Z_FINISH);
    return deflated;
}

// One entry on its way into the archive.
struct PlannedEntry {
    ZipEntryRecord record;
    std::string localHeader;
    // The bytes to encrypt: the entry's own, or deflated ones held by deflated.
    std::vector<ByteSpan> plain;
    ChunkedBytes deflated;
};

class BlobSerializerZipImpl : public BlobSerializerZip, public RefCountImpl {
public:
    BlobSerializerZipImpl(const std::string& password, const ioPath& path,
                          const ZipCompressionSettings& compression, const ZipRecordLimits& limits)
        : m_password(password), m_path(path), m_compression(compression), m_limits(limits)
    {
        if (m_password.empty())
            ThrowZip("a password is required");
        CheckLevel(compression);
    }

    ~BlobSerializerZipImpl() override { ForgetPassword(); }

    SP<Core::IDataOutput> CreateEntry(const std::string& name) override
    {
        return CreateEntry(name, m_compression);
    }

    SP<Core::IDataOutput> CreateEntry(const std::string& name,
                                      const ZipCompressionSettings& compression) override
    {
        // Checked before Reserve, so a refused level does not use up the name.
        CheckLevel(compression);
        Reserve(name);
        auto buffer = std::make_shared<EntryBuffer>();
        m_entries.push_back({name, compression, buffer, nullptr});
        return MakeSP<EntryOutput>(buffer);
    }

    void AddEntry(const std::string& name, const SP<const IBlob>& bytes) override
    {
        AddEntry(name, bytes, m_compression);
    }

    void AddEntry(const std::string& name, const SP<const IBlob>& bytes,
                  const ZipCompressionSettings& compression) override
    {
        if (!bytes)
            ThrowZip("entry '" + name + "' has no bytes");
        CheckLevel(compression);
        Reserve(name);
        // The blob is shared, not copied, and is read only in Finish, so its content must stay
        // unchanged until then.
        m_entries.push_back({name, compression, nullptr, bytes});
    }

    SP<IBlob> Finish() override
    {
        if (m_finished)
            ThrowZip("Finish called twice");
        // Set before the work starts, so a Finish that failed cannot be repeated: its entries and
        // password are already gone.
        m_finished = true;
        // Sealing comes before building because the headers record sizes that a later write would
        // make wrong.
        for (Entry& entry : m_entries)
            if (entry.written)
                entry.written->sealed = true;
        SP<IBlob> archive;
        try {
            archive = BuildArchive();
        } catch (...) {
            Forget();
            throw;
        }
        // The sources are released before the file is written. If that write throws, the caller
        // gets no archive and has to start with a new serializer.
        Forget();
        if (!m_path.empty()) {
            const SP<Core::IDataOutput> file = Core::DataOutputFile::Create(m_path);
            Core::WriteAll(*file, archive->GetData(), static_cast<std::size_t>(archive->GetSize()));
            file->Flush();
        }
        return archive;
    }

private:
    // Every way of adding an entry passes through here. The name is recorded in the last check, so
    // a name refused for another reason is not remembered.
    void Reserve(const std::string& name)
    {
        if (m_finished)
            ThrowZip("entry '" + name + "' added after Finish");
        if (name.empty())
            ThrowZip("an entry name must not be empty");
        if (name.find('\0') != std::string::npos)
            ThrowZip("an entry name must not hold a NUL byte");
        // Zip headers store the name's length in 16 bits, which ends at 65535.
        if (name.size() > MAX_NAME_BYTES)
            ThrowZip("an entry name must not be longer than " + std::to_string(MAX_NAME_BYTES) +
                     " bytes");
        if (!m_names.insert(name).second)
            ThrowZip("entry '" + name + "' added twice");
    }

    // Sizes first, so that the archive is one allocation that each entry is encrypted into.
    SP<IBlob> BuildArchive()
    {
        // Taken once, so that an entry's local and central headers carry the same time.
        const ZipDosTime when = DosTimeOf(std::time(nullptr));
        std::vector<PlannedEntry> planned(m_entries.size());
        std::uint64_t offset = 0;
        for (std::size_t index = 0; index < m_entries.size(); ++index) {
            const Entry& entry = m_entries[index];
            PlannedEntry& plan = planned[index];
            const bool deflate = entry.compression.method == ZipCompression::Deflate;
            plan.plain = entry.Plain();
            plan.record.name = entry.name;
            plan.record.method = deflate ? ZipFormat::METHOD_DEFLATE : ZipFormat::METHOD_STORE;
            // Must be measured before deflating, because plan.plain is then pointed at the
            // compressed bytes.
            plan.record.size = SizeOf(plan.plain);
            if (deflate) {
                plan.deflated = Deflate(plan.plain, entry.compression.level);
                plan.plain = plan.deflated.GetSpans();
                // The plain bytes are in the deflated ones now.
                if (entry.written)
                    entry.written->bytes.Clear();
            }
            // The encryption's extra bytes count as stored data. If the first entry has an 80-byte
            // local header and a stored size of 1000, the second starts at offset 1080.
            plan.record.storedSize = SizeOf(plan.plain) + ZipAesLayout::OVERHEAD_BYTES;
            plan.record.offset = offset;
            plan.localHeader = LocalHeader(plan.record, when, m_limits);
            offset += plan.localHeader.size() + plan.record.storedSize;
        }
        std::string directory;
        // Central headers hold each entry's offset and sizes, so they are built after the loop has
        // settled them. When it ends, offset is also where the directory begins.
        for (const PlannedEntry& plan : planned)
            directory += CentralHeader(plan.record, when, m_limits);
        const std::string end = EndRecords(planned.size(), offset, directory.size(), m_limits);

        const SP<IBlob> archive = MakeSP<ArchiveBlob>(offset + directory.size() + end.size());
        unsigned char* out = archive->GetData();
        for (std::size_t index = 0; index < planned.size(); ++index) {
            PlannedEntry& plan = planned[index];
            out = std::copy(plan.localHeader.begin(), plan.localHeader.end(), out);
            WriteZipAesEntry(m_password, plan.plain, out);
            // The writer fills exactly storedSize bytes, so the next local header lands on the
            // offset already recorded for it.
            out += plan.record.storedSize;
            // Freed as soon as encrypted, so that the archive and its sources are not all held.
            plan.deflated.Clear();
            if (m_entries[index].written)
                m_entries[index].written->bytes.Clear();
        }
        out = std::copy(directory.begin(), directory.end(), out);
        std::copy(end.begin(), end.end(), out);
        return archive;
    }

    // Outputs may outlive the serializer's use of their bytes; free them now.
    void Forget()
    {
        for (Entry& entry : m_entries)
            if (entry.written)
                entry.written->bytes.Clear();
        m_entries.clear();
        ForgetPassword();
    }

    // The bytes are overwritten first because clear() only resets the length. Finish and the
    // destructor both come here, and the second call finds an empty string.
    void ForgetPassword()
    {
        if (!m_password.empty())
            OPENSSL_cleanse(&m_password[0], m_password.size());
        m_password.clear();
    }

    std::string m_password;
    const ioPath m_path;
    const ZipCompressionSettings m_compression;
    // Goes to all three record builders, so they judge sizes and offsets by the same limits.
    const ZipRecordLimits m_limits;
    std::vector<Entry> m_entries;
    std::set<std::string> m_names;
    bool m_finished = false;
};

} // namespace

SP<BlobSerializerZip> BlobSerializerZip::Create(const std::string& password, const ioPath& path,
                                                const ZipCompressionSettings& compression)
{
    return Create(password, path, compression, ZipRecordLimits());
}

SP<BlobSerializerZip> BlobSerializerZip::Create(const std::string& password, const ioPath& path,
                                                const ZipCompressionSettings& compression,
                                                const ZipRecordLimits& limits)
{
    return MakeSP<BlobSerializerZipImpl>(password, path, compression, limits);
}

} // namespace Quessa
} // namespace Kelvor

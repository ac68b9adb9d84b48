/*
 * Turns an entry's stored bytes into plain ones in a single pass. Start takes the salt and
 * verifier from the stored stream and builds the cipher; Extract then pulls chunks, authenticates
 * and decrypts them, and passes them to a PlainSink, through an Inflater when the entry is
 * deflated. The stored stream only moves forward, so the reads must follow the stored order and a
 * reader serves one call. The MAC, the end of the deflate data, the length and the CRC are settled
 * after the last chunk, when output already has the bytes.
 */
#include "Platform/Quessa/ZipAesEntryReader.h"

#include "Platform/Quessa/ZipAesCipher.h"
#include "Platform/Quessa/ZipFormat.h"

#include <algorithm>
#include <memory>
#include <openssl/crypto.h>
#include <optional>
#include <vector>
#include <zlib.h>

namespace Kelvor {
namespace Quessa {

namespace {

// Stored bytes are read, authenticated and decrypted this much at a time, so memory does not
// grow with the entry.
constexpr std::size_t CHUNK_BYTES = std::size_t(1) << 20;
// One buffer of this size is reused for all inflated output, so highly compressed data does not
// raise memory use.
constexpr std::size_t INFLATED_BYTES = std::size_t(256) << 10;

[[noreturn]] void ThrowDamaged(const std::string& name, const std::string& what)
{
    BOOST_THROW_EXCEPTION(
        AddStack(ZipException("zip archive: entry '" + name + "' is damaged: " + what)));
}

// Plain bytes on their way out: counted against the declared size before they are written, and
// summed into the CRC for entries that carry one.
class PlainSink {
public:
    PlainSink(const ZipAesEntryLayout& layout, Core::IDataOutput& output)
        : m_layout(layout), m_output(output)
    {
    }

    void Write(const unsigned char* data, std::size_t size)
    {
        // m_written never passes the declared size, so the subtraction cannot wrap. With 100
        // declared and 90 written, a piece of 11 exceeds the 10 left and raises before any of it
        // is written.
        if (size > m_layout.size - m_written)
            ThrowDamaged(m_layout.name, "it holds more than its declared " +
                                            std::to_string(m_layout.size) + " bytes");
        if (m_layout.checkCrc)
            m_crc = crc32_z(m_crc, data, size);
        Core::WriteAll(m_output, data, size);
        m_written += size;
    }

    void Finish() const
    {
        // Write has already refused a surplus, so a difference here means too few bytes.
        if (m_written != m_layout.size)
            ThrowDamaged(m_layout.name, "it holds " + std::to_string(m_written) +
                                            " bytes, not its declared " +
                                            std::to_string(m_layout.size));
        if (m_layout.checkCrc && m_crc != m_layout.crc)
            ThrowDamaged(m_layout.name, "its CRC does not match");
    }

private:
    // Refers to the reader's own layout, so the sink must not outlive the reader.
    const ZipAesEntryLayout& m_layout;
    Core::IDataOutput& m_output;
    std::uint64_t m_written = 0;
    unsigned long m_crc = crc32_z(0, nullptr, 0);
};

// Raw deflate data in, plain bytes out to the sink.
class Inflater {
public:
    explicit Inflater(const std::string& name) : m_name(name), m_inflated(INFLATED_BYTES)
    {
        // Negative window bits select raw deflate data, which is what zip entries hold: no zlib
        // header and no checksum at the end.
        if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
            BOOST_THROW_EXCEPTION(AddStack(ZipException("zip archive: cannot start inflating")));
    }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    void Feed(const unsigned char* data, std::size_t size, PlainSink& sink)
    {
        if (size == 0)
            return;
        // Catches surplus bytes that arrive in a later chunk; the check after Z_STREAM_END catches
        // those in the same chunk.
        if (m_ended)
            ThrowDamaged(m_name, "bytes follow the end of its deflate data");
        // zlib's field is not const by default, but inflate does not write to its input. The
        // narrowing below loses nothing, as Extract feeds at most CHUNK_BYTES, 1 MiB.
        m_stream.next_in = const_cast<unsigned char*>(data);
        m_stream.avail_in = static_cast<uInt>(size);
        for (;;) {
            m_stream.next_out = m_inflated.data();
            m_stream.avail_out = static_cast<uInt>(m_inflated.size());
            const uInt before = m_stream.avail_in;
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                ThrowDamaged(m_name, std::string("bad deflate data: ") +
                                         (m_stream.msg ? m_stream.msg : "inflate failed"));
            const std::size_t produced = m_inflated.size() - m_stream.avail_out;
            if (produced == 0 && m_stream.avail_in == before && result != Z_STREAM_END)
                ThrowDamaged(m_name, "bad deflate data: no progress");
            sink.Write(m_inflated.data(), produced);
            if (result == Z_STREAM_END) {
                m_ended = true;
                if (m_stream.avail_in > 0)
                    ThrowDamaged(m_name, "bytes follow the end of its deflate data");
                return;
            }
            if (m_stream.avail_in == 0 && m_stream.avail_out > 0)
                return;
        }
    }

    void Finish() const
    {
        // Also raised for a deflated entry without any ciphertext, since even empty deflate data
        // has an end marker.
        if (!m_ended)
            ThrowDamaged(m_name, "its deflate data ends early");
    }

private:
    const std::string& m_name;
    z_stream m_stream{};
    std::vector<unsigned char> m_inflated;
    bool m_ended = false;
};

} // namespace

ZipAesEntryReader::ZipAesEntryReader(ZipAesEntryLayout layout, StoredBytes stored)
    : m_layout(std::move(layout)), m_stored(std::move(stored))
{
}

std::unique_ptr<ZipAesCipher> ZipAesEntryReader::Start(const std::string& password,
                                                       bool& passwordOpens)
{
    if (m_started)
        BOOST_THROW_EXCEPTION(AddStack(ZipException("zip archive: entry read twice")));
    // Set before anything is read: after a failed or finished start the stored stream has moved
    // on, and a second one would take later bytes for the salt.
    m_started = true;
    // The overhead is 16 + 2 + 10 = 28 bytes. Extract relies on this check when it subtracts them
    // from storedSize.
    if (m_layout.storedSize < ZipAesLayout::OVERHEAD_BYTES)
        ThrowDamaged(m_layout.name, "it is too short for its encryption header");
    ZipAesSalt salt;
    ZipAesVerifier verifier;
    m_stored(salt.data(), salt.size());
    m_stored(verifier.data(), verifier.size());
    auto cipher = std::make_unique<ZipAesCipher>(password, salt);
    // The time CRYPTO_memcmp takes does not depend on where the bytes differ. The result goes back
    // to the caller instead of raising, because PasswordOpens treats a mismatch as an ordinary
    // answer.
    passwordOpens =
        CRYPTO_memcmp(verifier.data(), cipher->GetVerifier().data(), verifier.size()) == 0;
    return cipher;
}

bool ZipAesEntryReader::PasswordOpens(const std::string& password)
{
    bool opens = false;
    Start(password, opens);
    return opens;
}

void ZipAesEntryReader::Extract(const std::string& password, Core::IDataOutput& output)
{
    // Comes before Start, so an unreadable method costs no key derivation and does not use up the
    // reader.
    if (m_layout.method != ZipFormat::METHOD_STORE && m_layout.method != ZipFormat::METHOD_DEFLATE)
        BOOST_THROW_EXCEPTION(AddStack(
            ZipException("zip archive: entry '" + m_layout.name + "' uses compression method " +
                         std::to_string(m_layout.method) + ", which is not read")));
    bool opens = false;
    const std::unique_ptr<ZipAesCipher> cipher = Start(password, opens);
    if (!opens)
        BOOST_THROW_EXCEPTION(AddStack(ZipWrongPasswordException(
            "zip archive: the password does not open entry '" + m_layout.name + "'")));

    PlainSink sink(m_layout, output);
    std::optional<Inflater> inflater;
    if (m_layout.method == ZipFormat::METHOD_DEFLATE)
        inflater.emplace(m_layout.name);
    // What is left is ciphertext alone: a storedSize of 1000 gives 972. At 0 the chunk is empty,
    // the loop is skipped and the MAC is read next.
    std::uint64_t remaining = m_layout.storedSize - ZipAesLayout::OVERHEAD_BYTES;
    std::vector<unsigned char> chunk(
        static_cast<std::size_t>(std::min<std::uint64_t>(CHUNK_BYTES, remaining)));
    while (remaining > 0) {
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), remaining));
        m_stored(chunk.data(), size);
        // Must come before Crypt, which overwrites the ciphertext in the same buffer; the MAC
        // covers the ciphertext, not the plain bytes.
        cipher->Authenticate(chunk.data(), size);
        cipher->Crypt(chunk.data(), chunk.data(), size);
        if (inflater)
            inflater->Feed(chunk.data(), size, sink);
        else
            sink.Write(chunk.data(), size);
        remaining -= size;
    }
    ZipAesMac stored;
    // The loop consumed exactly the ciphertext, so the next stored bytes are the MAC.
    m_stored(stored.data(), stored.size());
    const ZipAesMac computed = cipher->FinishMac();
    // Checked ahead of the end, length and CRC checks below, so altered ciphertext that got this
    // far is reported as a wrong authentication code.
    if (CRYPTO_memcmp(stored.data(), computed.data(), stored.size()) != 0)
        ThrowDamaged(m_layout.name, "its authentication code does not match");
    if (inflater)
        inflater->Finish();
    sink.Finish();
}

} // namespace Quessa
} // namespace Kelvor

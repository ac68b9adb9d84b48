/*
 * Encodes a frame into an in-memory image and keeps the bytes for GetBlob. SetSettings comes
 * first, since Process takes the operation, codec and quality from the stored settings; GetBlob
 * and GetStatistics then report on the last frame that was encoded successfully. Process only
 * reads the frame, although it receives it by non-const reference.
 */
#include "Platform/Proc/Codec/EffectVideoIO.h"

#include "Platform/Conf/FormatCodecVideo.h"
#include "Platform/Proc/Codec/ImageEncoders.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"
#include "Platform/Proc/ImplNames.h"
#include "Platform/Quessa/FormatHelper.h"
#include "Platform/Quessa/JpegFormatSettings.h"

#include <chrono>

namespace Kelvor {
namespace Proc {

namespace {

// The codec of a file extension, with or without its dot; empty when no image encoder is built
// in for it.
std::string CodecOfExtension(const std::string& extension)
{
    const std::string codecId =
        Quessa::FormatHelper::GetFormatDescriptionForExtension(extension, false).codecId;
    // An extension may be known to the format table and still belong to a codec that is no image
    // codec; that case also gives an empty id.
    return IsImageCodec(codecId) ? codecId : std::string();
}

class EffectVideoIOImpl : public IEffectVideoIO, public RefCountImpl {
public:
    void SetSettings(const Settings& settings) override
    {
        // The cast is to a reference, so settings of another type raise std::bad_cast and the
        // stored ones stay unchanged.
        m_settings = dynamic_cast<const SettingsEffectVideoIO&>(settings);
    }
    const Settings& GetSettings() const override { return m_settings; }
    void SetProgressController(const SP<Core::IProgressController>& controller) override
    {
        m_progress = controller;
    }
    Core::Property GetStatistics() const override
    {
        Core::Property statistics;
        statistics.MakeObject();
        statistics["microseconds"].SetInt64(m_microseconds);
        statistics["bytes"].SetInt64(m_blob ? static_cast<std::int64_t>(m_blob->GetSize()) : 0);
        return statistics;
    }

    void Process(SP<IDataVideo>& frame) override
    {
        if (m_settings.GetOperation() != OPERATION_WRITE_IMAGE)
            BOOST_THROW_EXCEPTION(AddStack(
                EffectException("video IO: operation " + std::to_string(m_settings.GetOperation()) +
                                " is not supported")));
        if (!frame)
            BOOST_THROW_EXCEPTION(AddStack(EffectException("video IO: no frame to write")));
        // An explicit codec id wins; the extension is consulted only when it is empty.
        const std::string codecId = m_settings.GetCodecId().empty()
                                        ? CodecOfExtension(m_settings.GetExtension())
                                        : m_settings.GetCodecId();
        Core::Property description;
        description.MakeObject();
        // With zero or a negative parameter the key is left out altogether, so no quality is
        // passed on.
        if (m_settings.GetParameter() > 0)
            description[Quessa::JpegFormatSettings::QUALITY].SetInt64(m_settings.GetParameter());
        const auto started = std::chrono::steady_clock::now();
        // Encoder failures are rethrown as EffectException, the type the other refusals here use;
        // exceptions of other types pass through. After any failure m_blob and m_microseconds
        // still hold the results of the previous success.
        try {
            m_blob = EncodeImage(*frame, codecId, description);
        } catch (const CodecException& error) {
            BOOST_THROW_EXCEPTION(AddStack(EffectException("video IO: " + error.GetDescription())));
        }
        m_microseconds = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - started)
                             .count();
    }

    SP<IBlob> GetBlob() const override { return m_blob; }

private:
    SettingsEffectVideoIO m_settings;
    SP<Core::IProgressController> m_progress;
    SP<IBlob> m_blob;
    std::int64_t m_microseconds = 0;
};

} // namespace

void RegisterVideoIOEffect(IEffectFactory& factory)
{
    // Each call of the creator makes a separate effect, so settings and encoded bytes are not
    // shared between instances.
    factory.RegisterOneInput(SettingsEffectVideoIO::CLASS_ID, ImplNames::DEFAULT,
                             [](const EffectArgument&) { return MakeSP<EffectVideoIOImpl>(); });
}

} // namespace Proc
} // namespace Kelvor

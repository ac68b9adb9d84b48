/*
 * Keeps a mutex-guarded map from codec id to encoder creator, filled with the image encoders when
 * the factory is made. ScopedEncoderRegistration swaps a creator into the process-wide factory
 * and, on destruction, puts the earlier one back or removes the id. Nested scopes for the same id
 * must end in reverse order, or an outer creator is restored after its scope is over.
 */
#include "Platform/Core/CoreManager.h"
#include "Platform/Proc/Codec/Encoder.h"
#include "Platform/Proc/Codec/ImageEncoders.h"

#include <map>
#include <mutex>
#include <stdexcept>

namespace Kelvor {
namespace Proc {

namespace {

// Encoders are created on the save worker while tests or the host may register others.
class CodecFactoryImpl : public ICodecFactory, public RefCountImpl {
public:
    SP<IEncoderVideo> CreateEncoder(const SP<IVideoStream>& stream, const std::string& codecId,
                                    const Core::Property& description) const override
    {
        if (!stream)
            BOOST_THROW_EXCEPTION(AddStack(std::invalid_argument("CreateEncoder: null stream")));
        // The creator is copied under the lock and called after its release, so a creator may use
        // this factory without deadlock, and unregistering it meanwhile does not disturb the call.
        EncoderCreator creator;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            const auto found = m_creators.find(codecId);
            if (found != m_creators.end())
                creator = found->second;
        }
        if (!creator)
            BOOST_THROW_EXCEPTION(
                AddStack(CodecException("no encoder for codec '" + codecId + "'")));
        return creator(stream, description);
    }

    std::vector<std::string> GetEncoderCodecIds() const override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> ids;
        for (const auto& entry : m_creators)
            ids.push_back(entry.first);
        return ids;
    }

    EncoderCreator RegisterEncoder(const std::string& codecId, EncoderCreator creator) override
    {
        if (!creator)
            BOOST_THROW_EXCEPTION(
                AddStack(std::invalid_argument("RegisterEncoder: empty creator")));
        const std::lock_guard<std::mutex> lock(m_mutex);
        // A new id gets an empty slot here, so the swap hands back an empty creator. Since empty
        // creators are refused above, an empty result can only mean that nothing was replaced.
        EncoderCreator& slot = m_creators[codecId];
        std::swap(slot, creator);
        return creator;
    }

    bool UnregisterEncoder(const std::string& codecId) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_creators.erase(codecId) > 0;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, EncoderCreator> m_creators;
};

} // namespace

SP<ICodecFactory> CreateCodecFactory()
{
    const SP<ICodecFactory> factory = MakeSP<CodecFactoryImpl>();
    RegisterImageEncoders(*factory);
    return factory;
}

// m_codecId is declared before m_previous and so is initialized first; the registration has to use
// the member, because the parameter has been moved from by then.
ScopedEncoderRegistration::ScopedEncoderRegistration(std::string codecId,
                                                     ICodecFactory::EncoderCreator creator)
    : m_codecId(std::move(codecId)),
      m_previous(
          Core::CoreManager::Instance()->GetCodecFactory()->RegisterEncoder(m_codecId, creator))
{
}

ScopedEncoderRegistration::~ScopedEncoderRegistration()
{
    const SP<ICodecFactory> factory = Core::CoreManager::Instance()->GetCodecFactory();
    if (m_previous)
        factory->RegisterEncoder(m_codecId, m_previous);
    else
        factory->UnregisterEncoder(m_codecId);
}

} // namespace Proc
} // namespace Kelvor

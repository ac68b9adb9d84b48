/*
 * Hands out blenders from a small cache ordered by last use. A request is checked against the
 * creator table, looked up by its whole initializer, and on a miss built and put at the front, all
 * under one lock.
 */
#include "Applications/Daxen/Core/Blender/BlendersFactory.h"

#include "Applications/Daxen/Core/Blender/BlenderCreators.h"
#include "Applications/Daxen/Foundation/DaxenException.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Kelvor {
namespace Daxen {
namespace Blender {

namespace {

class BlendersFactoryImpl : public IBlendersFactory, public RefCountImpl {
public:
    explicit BlendersFactoryImpl(SP<const Proc::IEffectFactory> effectFactory)
        : m_effectFactory(std::move(effectFactory))
    {
    }

    SP<IBlender> CreateBlender(const IBlender::Initializer& initializer) const override
    {
        // As an unsigned value a negative type becomes huge, so the one comparison below refuses
        // it too.
        const auto maskType = static_cast<std::size_t>(initializer.GetMaskType());
        if (maskType >= BLENDER_CREATOR_COUNT)
            DAXEN_THROW(DaxenException("unknown blender mask type " + std::to_string(maskType)));
        // Held while a blender is built as well, so two threads asking for equal initializers
        // cannot both build one.
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = std::find_if(m_cache.begin(), m_cache.end(), [&](const Entry& entry) {
            return entry.first == initializer;
        });
        if (found != m_cache.end()) {
            // Most recently used first, so the oldest is the one dropped.
            std::rotate(m_cache.begin(), found, found + 1);
            return m_cache.front().second;
        }
        SP<IBlender> blender = g_blenderCreators[maskType](m_effectFactory, initializer);
        // Evicts after the creator has returned, so a creator that throws leaves the cache
        // unchanged. Callers still holding the dropped blender keep it alive.
        if (m_cache.size() == BlendersFactory::CACHE_SIZE)
            m_cache.pop_back();
        m_cache.insert(m_cache.begin(), Entry(initializer, blender));
        return blender;
    }

private:
    using Entry = std::pair<IBlender::Initializer, SP<IBlender>>;

    const SP<const Proc::IEffectFactory> m_effectFactory;
    mutable std::mutex m_mutex; // guards m_cache
    mutable std::vector<Entry> m_cache;
};

} // namespace

SP<IBlendersFactory> BlendersFactory::Create(const SP<const Proc::IEffectFactory>& effectFactory)
{
    return MakeSP<BlendersFactoryImpl>(effectFactory);
}

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor

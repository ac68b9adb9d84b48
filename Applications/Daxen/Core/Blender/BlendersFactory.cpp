#include "Applications/Daxen/Core/Blender/BlendersFactory.h"

#include <utility>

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

    SP<IBlender> CreateBlender(const IBlender::Initializer& /*initializer*/) const override
    {
        return nullptr;
    }

private:
    SP<const Proc::IEffectFactory> m_effectFactory;
};

} // namespace

SP<IBlendersFactory> BlendersFactory::Create(const SP<const Proc::IEffectFactory>& effectFactory)
{
    return MakeSP<BlendersFactoryImpl>(effectFactory);
}

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor

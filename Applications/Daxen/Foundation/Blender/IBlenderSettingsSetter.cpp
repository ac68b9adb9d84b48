/*
 * Supplies one shared default object to providers that do not override GetBlenderInitializer.
 */
#include "Applications/Daxen/Foundation/Blender/IBlenderSettingsSetter.h"

namespace Kelvor {
namespace Daxen {
namespace Blender {

const IBlender::Initializer& IBlenderSettingsProvider::GetBlenderInitializer() const
{
    return DefaultInitializer();
}

const IBlender::Initializer& IBlenderSettingsProvider::DefaultInitializer()
{
    // A local static: concurrent first calls wait for a single construction, and the returned
    // reference stays valid until the program exits.
    static const IBlender::Initializer initializer(IBlender::Initializer::MASK_TYPE_FRAME,
                                                   Proc::Color(31, 132, 204, 120), false);
    return initializer;
}

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor

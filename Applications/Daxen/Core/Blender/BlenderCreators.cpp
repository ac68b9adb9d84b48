#include "Applications/Daxen/Core/Blender/BlenderCreators.h"

#include "Applications/Daxen/Core/Blender/BlenderFrame.h"
#include "Applications/Daxen/Core/Blender/BlenderPalette.h"

namespace Kelvor {
namespace Daxen {
namespace Blender {

const BlenderCreator g_blenderCreators[2] = {
    &BlenderPalette::Create, // MASK_TYPE_PALETTE
    &BlenderFrame::Create,   // MASK_TYPE_FRAME
};

} // namespace Blender
} // namespace Daxen
} // namespace Kelvor

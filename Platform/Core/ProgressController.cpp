/*
 * Makes the do-nothing controller through MakeSP, because its constructor is protected.
 */
#include "Platform/Core/ProgressController.h"

namespace Kelvor {
namespace Core {

SP<IProgressController> ProgressControllerStub::Create()
{
    return MakeSP<ProgressControllerStub>();
}

} // namespace Core
} // namespace Kelvor

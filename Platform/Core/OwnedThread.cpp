#include "Platform/Core/OwnedThread.h"

namespace Kelvor {
namespace Core {

namespace {

// Defined once here, so that the engine's library and this one read the same mark.
thread_local int t_ownedMarks = 0;

} // namespace

bool IsOwnedThread()
{
    return t_ownedMarks > 0;
}

OwnedThreadMark::OwnedThreadMark()
{
    ++t_ownedMarks;
}

OwnedThreadMark::~OwnedThreadMark()
{
    --t_ownedMarks;
}

} // namespace Core
} // namespace Kelvor

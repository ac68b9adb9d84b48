/*
 * Puts the calling thread to sleep for a positive number of milliseconds, otherwise returning.
 */
#include "Platform/Core/SleepFor.h"

#include <chrono>
#include <thread>

namespace Kelvor {
namespace Core {

void SleepFor(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace Core
} // namespace Kelvor

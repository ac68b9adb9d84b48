// Core::SleepFor: a plain wait of the calling thread, for polls that look again after a pause.
#pragma once

namespace Kelvor {
namespace Core {

// Blocks the calling thread for at least milliseconds; zero or less returns at once. It is not
// cut short by a stop request or a thread interrupt: waits that must be are StopToken::WaitFor.
void SleepFor(int milliseconds);

} // namespace Core
} // namespace Kelvor

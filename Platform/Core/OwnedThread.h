// Core::IsOwnedThread: whether the calling thread belongs to an object that joins it. Code that
// would end such an owner must not run there: the owner's teardown would wait for the thread
// it runs on.
#pragma once

namespace Kelvor {
namespace Core {

// True while an OwnedThreadMark lives on the calling thread: in every JoiningThread's body, and
// on the threads their starters mark.
bool IsOwnedThread();

// Marks the calling thread as owned for the mark's life; marks nest.
class OwnedThreadMark {
public:
    OwnedThreadMark();
    ~OwnedThreadMark();
    OwnedThreadMark(const OwnedThreadMark&) = delete;
    OwnedThreadMark& operator=(const OwnedThreadMark&) = delete;
};

} // namespace Core
} // namespace Kelvor

// OpenCV's own threads under ThreadSanitizer.
#pragma once

#include <opencv2/core/utility.hpp>

#if defined(__SANITIZE_THREAD__)
#define DAXEN_OPENCV_ON_ONE_THREAD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DAXEN_OPENCV_ON_ONE_THREAD 1
#endif
#endif

namespace Kelvor {
namespace Proc {
namespace Effects {

// Under ThreadSanitizer OpenCV works on the calling thread from the first call on: its thread
// pool hands results back through synchronisation the sanitizer does not see, and suppressing
// what it then reports would hide races of the engine's own as well. Elsewhere it does nothing.
inline void OpenCvOnOneThreadUnderThreadSanitizer()
{
#if defined(DAXEN_OPENCV_ON_ONE_THREAD)
    static const bool single = [] {
        cv::setNumThreads(0);
        return true;
    }();
    (void)single;
#endif
}

} // namespace Effects
} // namespace Proc
} // namespace Kelvor

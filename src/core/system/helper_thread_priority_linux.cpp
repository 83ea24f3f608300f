#include "system/helper_thread_priority.h"

#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace kadrum {

void LowerThisHelperThreadPriority()
{
    // Linux keeps a nice value for each thread, and its normal scheduling knows no other priority
    // (a pthread priority has no effect there). Raising it needs no privilege; a failure leaves the
    // thread as it was, which costs only speed.
    constexpr int kNiceSteps = 4;
    const pid_t thread = gettid();
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(thread));
    if (errno == 0) setpriority(PRIO_PROCESS, id_t(thread), nice + kNiceSteps);
}

}  // namespace kadrum

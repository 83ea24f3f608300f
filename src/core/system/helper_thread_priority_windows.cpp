#include "system/helper_thread_priority.h"

#include <windows.h>

namespace kadrum {

void LowerThisHelperThreadPriority()
{
    // A failure leaves the thread as it was, which costs only speed.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace kadrum

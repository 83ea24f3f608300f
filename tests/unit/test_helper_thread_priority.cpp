// The threads that read rows and record the history run below the worker's priority; the worker
// and the rest of the program keep theirs.
#include "system/helper_thread_priority.h"

#include <gtest/gtest.h>

#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace kadrum {
namespace {

// The calling thread's priority, higher for a thread that the system runs first.
int ThisThreadPriority()
{
#ifdef _WIN32
    return GetThreadPriority(GetCurrentThread());
#else
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(gettid()));
    EXPECT_EQ(errno, 0);
    return -nice;
#endif
}

TEST(HelperThreadPriority, LowersTheCallingThreadAlone)
{
    const int programBefore = ThisThreadPriority();
    int helperBefore = 0;
    int helperAfter = 0;
    int helperSibling = 0;
    std::thread helper([&] {
        helperBefore = ThisThreadPriority();
        LowerThisHelperThreadPriority();
        helperAfter = ThisThreadPriority();
    });
    helper.join();
    std::thread sibling([&] { helperSibling = ThisThreadPriority(); });
    sibling.join();

    EXPECT_LT(helperAfter, helperBefore);
    EXPECT_EQ(ThisThreadPriority(), programBefore);
    EXPECT_EQ(helperSibling, programBefore) << "a thread started later by the program keeps its priority";
}

}  // namespace
}  // namespace kadrum

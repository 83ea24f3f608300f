#include "system/uptime_clock.h"

#include <time.h>

namespace kadrum {

std::int64_t SystemUptimeMs()
{
    // CLOCK_BOOTTIME keeps counting while the machine sleeps, as the Windows tick count does.
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace kadrum

/*
 * The 64-bit tick count avoids the 32-bit counter's wrap after 49.7 days.
 */
#include "system/uptime_clock.h"

#include <windows.h>

namespace kadrum {

std::int64_t SystemUptimeMs() { return std::int64_t(GetTickCount64()); }

}  // namespace kadrum

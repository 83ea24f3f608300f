#pragma once

#include <cstdint>

namespace kadrum {

// Milliseconds since the system started (the log file's number is made from it).
std::int64_t SystemUptimeMs();

}  // namespace kadrum

#pragma once

#include <string_view>

namespace kadrum {

// Where `pattern` (not empty) first occurs in `text`, or nullptr. glibc's memmem skips ahead on
// pairs of bytes, which beats a scan for a first byte that occurs everywhere; elsewhere a
// Boyer-Moore-Horspool search does the same job.
const char* SearchBytes(std::string_view text, std::string_view pattern);

}  // namespace kadrum

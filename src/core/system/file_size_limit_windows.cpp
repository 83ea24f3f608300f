/*
 * Does nothing, so callers need no platform check.
 */
#include "system/file_size_limit.h"

namespace kadrum {

void ReportFileSizeLimitAsError() {}

}  // namespace kadrum

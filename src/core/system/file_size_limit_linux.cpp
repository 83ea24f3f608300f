/*
 * Ignores SIGXFSZ, whose default action ends the process, so the write fails instead.
 */
#include "system/file_size_limit.h"

#include <csignal>

namespace kadrum {

void ReportFileSizeLimitAsError() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace kadrum

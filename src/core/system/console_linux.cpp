/*
 * Tells whether standard error is a terminal, without changing any terminal setting.
 */
#include "system/console.h"

#include <unistd.h>

namespace kadrum {

bool PrepareConsole() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace kadrum

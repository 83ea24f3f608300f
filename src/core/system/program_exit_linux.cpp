/*
 * Ends through std::exit, which runs atexit handlers and flushes C streams.
 */
#include "system/program_exit.h"

#include <cstdlib>

namespace kadrum {

void ExitProgram(int exitCode) { std::exit(exitCode); }

}  // namespace kadrum

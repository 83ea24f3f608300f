#include "system/program_exit.h"

#include <cstdio>
#include <cstdlib>

#include <windows.h>

namespace kadrum {

void ExitProgram(int exitCode)
{
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(exitCode));
    std::_Exit(exitCode);  // not reached: a process that ends itself does not come back
}

}  // namespace kadrum
